// The program started under a limit on the files it may have open: below
// what it needs it ends at once with a message that names the limit and
// shows no window; at that limit, and under a low soft limit with a high hard
// one (which it raises), it shows its main window, opens Save As and closes
// it with Esc, saves, and ends from its File menu.
#include "program_harness.h"

#include "model/document.h"
#include "model/files/construction_file.h"
#include "platform/open_files.h"

#include <sys/resource.h>

namespace {

// A case's limits; a hard limit of 0 is the test's own.
struct FileLimit {
    const char* name;
    rlim_t soft;
    rlim_t hard;
};

void PrintTo(const FileLimit& c, std::ostream* os)
{
    *os << "ulimit -Sn " << c.soft << " -Hn ";
    if (c.hard != 0)
        *os << c.hard;
    else
        *os << "as the test's";
}

constexpr auto kNeed = static_cast<rlim_t>(kNeededOpenFiles);

class OpenFileLimit : public ProgramTest, public ::testing::WithParamInterface<FileLimit> {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        rlimit own{};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
        const FileLimit& c = GetParam();
        limit_ = rlimit{c.soft, c.hard != 0 ? c.hard : own.rlim_max};
        if (c.hard == 0 && own.rlim_max != RLIM_INFINITY && own.rlim_max < kNeed)
            GTEST_SKIP() << "this test's hard limit on open files is " << own.rlim_max;
        const rlimit limit = limit_;
        childSetup = [limit] { setrlimit(RLIMIT_NOFILE, &limit); };
    }

    // The soft limit the program runs under, as the system shows it.
    rlim_t SoftLimitNow() const
    {
        QFile f(QStringLiteral("/proc/%1/limits").arg(Pid()));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("Max open files"))
                return line.mid(14).simplified().split(' ').front().toULongLong();
        return 0;
    }

    rlimit limit_{};
};

class TooFewOpenFiles : public OpenFileLimit {};

const FileLimit kTooFew[] = {
    {"Twelve", 12, 12},
    {"Sixteen", 16, 16},
    {"JustBelowTheNeed", kNeed - 1, kNeed - 1},
};

TEST_P(TooFewOpenFiles, EndsAtOnceWithAMessageThatNamesTheLimit)
{
    channels = QProcess::MergedChannels;
    Launch();
    // The program ends, or shows a window, or runs on past the bound.
    bool anyShown = false;
    for (QDeadlineTimer deadline(60000); !deadline.hasExpired() && !Ended() && !anyShown; QThread::msleep(10))
        for (xcb_window_t w : x.WindowsOf(Pid()))
            anyShown = anyShown || x.Read(w).viewable;
    program.waitForReadyRead(0);
    const QString said = QString::fromLocal8Bit(program.readAll());
    SCOPED_TRACE("it said: " + said.toStdString());
    EXPECT_FALSE(anyShown) << "no window showed";
    ASSERT_TRUE(Ended()) << "the program ended at once";
    EXPECT_EQ(HowItEnded(), "the program ended with code 1");
    EXPECT_TRUE(said.contains(QLatin1String("ulimit -n"))) << "the message names the limit";
    EXPECT_TRUE(said.contains(QStringLiteral(" %1 ").arg(limit_.rlim_cur))) << "and its value";
    EXPECT_TRUE(said.contains(QStringLiteral(" %1 ").arg(kNeededOpenFiles))) << "and the need";
}

INSTANTIATE_TEST_SUITE_P(Limits, TooFewOpenFiles, ::testing::ValuesIn(kTooFew),
                         [](const auto& info) { return std::string(info.param.name); });

class EnoughOpenFiles : public OpenFileLimit {};

const FileLimit kEnough[] = {
    {"AtTheNeed", kNeed, kNeed},
    {"LowSoftUnderAHighHard", 12, 0},
};

TEST_P(EnoughOpenFiles, ShowsItsWindowsSavesAndEnds)
{
    const xcb_window_t main = StartProgram();
    ASSERT_NE(main, 0u) << HowItEnded();
    // A soft limit below the need is raised as far as a desktop's usual one.
    const rlim_t raised = std::max(limit_.rlim_cur, std::min<rlim_t>(limit_.rlim_max, kRaisedOpenFiles));
    EXPECT_EQ(SoftLimitNow(), limit_.rlim_cur < kNeed ? raised : limit_.rlim_cur);
    Settle(main);

    KeysTo(main, QStringLiteral("alt+f a"));
    xcb_window_t dialog = WaitForBox(QStringLiteral("Save As"));
    ASSERT_NE(dialog, 0u) << "the file dialog shows; " << HowItEnded();
    KeysTo(dialog, QStringLiteral("Escape"));
    ASSERT_TRUE(WaitUntilGone(dialog)) << "Esc closed the file dialog";
    ASSERT_FALSE(Ended()) << HowItEnded();

    const QString path = dir.filePath(QStringLiteral("saved.z3d"));
    KeysTo(main, QStringLiteral("alt+f a"));
    dialog = WaitForBox(QStringLiteral("Save As"));
    ASSERT_NE(dialog, 0u) << "the file dialog shows again; " << HowItEnded();
    KeysTo(dialog, QStringLiteral("ctrl+a"));
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), path});
    Keys(QStringLiteral("Return"));
    ASSERT_TRUE(WaitUntilGone(dialog)) << "the file dialog closed";
    // The title names the file once it is saved.
    for (QDeadlineTimer deadline(30000); !deadline.hasExpired() && !x.Name(main).contains(QLatin1String("[saved"));)
        QThread::msleep(10);
    ASSERT_TRUE(x.Name(main).contains(QLatin1String("[saved"))) << x.Name(main).toStdString() << "; " << HowItEnded();
    InstallConstructionFileHandlers();
    int result = 0;
    CConstructionDoc doc(1, "check", kFirstBackground, 0, 0, &result);
    EXPECT_EQ(doc.ReadDocumentFile(path.toStdString()), 1) << "the saved file reads back";

    QuitWithTheMenu(main);
}

INSTANTIATE_TEST_SUITE_P(Limits, EnoughOpenFiles, ::testing::ValuesIn(kEnough),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
