// The settings store and what a write of it that never ended leaves: the
// program killed at each step of its write at exit (under a file-size limit,
// on an ordinary disk and on FAT), or those leftovers laid out by hand, and
// then one ordinary run: the old store is back whole, with every key and
// value, and nothing is left beside it. Stores behind odd symbolic links are
// written through them or, where the system cannot follow them, left alone.
#include "program_harness.h"
#include "shell/vfat_mount.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

namespace {

const QString kStoreName = QStringLiteral("ZEFT 3D 7.conf");
// With the program's values the new store stays below the 16 KB that
// QSaveFile holds back until it commits: a write that fails then is not
// seen, and the cut file is put in place.
constexpr int kForeignKeys = 180;

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QString FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).join(QLatin1Char(' '));
}

// The id of a process that has ended.
pid_t EndedPid()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// QSaveFile's name for the file it writes first: the name, a dot, six letters.
bool IsSaveFileName(const QString& name)
{
    if (name.size() != kStoreName.size() + 7 || !name.startsWith(kStoreName + QLatin1Char('.')))
        return false;
    for (QChar c : name.mid(kStoreName.size() + 1))
        if (!c.isLetter() || c.unicode() > 127)
            return false;
    return true;
}

// A store of the program's values and many of no one it knows; its keys
// and values.
using KeyValues = std::map<QString, QString>;

KeyValues ReadKeys(const QString& path)
{
    QSettings s(path, QSettings::IniFormat);
    KeyValues keys;
    for (const QString& k : s.allKeys())
        keys[k] = s.value(k).toString();
    return keys;
}

class StoreTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        channels = QProcess::MergedChannels;
    }

    QString Folder() const { return QFileInfo(StorePath()).path(); }

    // The store's folder on an ordinary disk, or a link to a folder on FAT.
    void PlaceStore(bool onFat)
    {
        if (!onFat) {
            ASSERT_TRUE(QDir().mkpath(Folder()));
            return;
        }
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("fatdisk"))));
        fat = std::make_unique<VfatMount>(dir.filePath(QStringLiteral("fatdisk")));
        ASSERT_TRUE(fat->Mounted()) << fat->WhyNot();
        ASSERT_TRUE(QDir().mkpath(fat->Path() + QStringLiteral("/ZEFT")));
        ASSERT_TRUE(QFile::link(fat->Path() + QStringLiteral("/ZEFT"), Folder()));
    }

    // The old store: 10 KB, the decimals 5.
    void WriteOldStore(const QString& path)
    {
        {
            QSettings s(path, QSettings::IniFormat);
            s.clear();
            s.setValue(QStringLiteral("Settings/ndec_nn"), 5);
            s.setValue(QStringLiteral("Settings/mwState"), 1);
            for (int i = 0; i < kForeignKeys; ++i)
                s.setValue(QStringLiteral("Kept/key%1").arg(i, 3, 10, QLatin1Char('0')),
                           QStringLiteral("value %1 ").arg(i) + QString(40, QLatin1Char('a' + i % 26)));
        }
        old = Bytes(path);
        oldKeys = ReadKeys(path);
        ASSERT_GT(old.size(), 10000);
        ASSERT_LT(old.size(), 12000);
    }

    // The new store a killed run was writing: the decimals 7.
    QByteArray NewStore() const
    {
        QByteArray bytes = old;
        bytes.replace("ndec_nn=5", "ndec_nn=7");
        return bytes;
    }

    void Limit(rlim_t bytes)
    {
        rlimit limit{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
        limit.rlim_cur = bytes;
        childSetup = [limit] {
            std::signal(SIGXFSZ, SIG_DFL);
            setrlimit(RLIMIT_FSIZE, &limit);
        };
    }

    // The program started and quit with File > Exit, without a limit.
    void OrdinaryRun()
    {
        // The process keeps the last modifier it was given.
        childSetup = [] {};
        const xcb_window_t main = StartProgram();
        ASSERT_NE(main, 0u);
        QuitWithTheMenu(main);
        output = program.readAll();
    }

    // The old store's keys and values, in its place, and nothing beside it.
    void ExpectTheOldStore(const QString& path)
    {
        const KeyValues now = ReadKeys(path);
        int lost = 0, changed = 0;
        for (const auto& [key, value] : oldKeys) {
            const auto found = now.find(key);
            lost += found == now.end();
            changed += found != now.end() && found->second != value;
        }
        EXPECT_EQ(lost, 0) << "keys of the old store lost, of " << oldKeys.size();
        EXPECT_EQ(changed, 0) << "values of the old store changed";
        EXPECT_EQ(now.count(QStringLiteral("Settings/z3dver")), 1u)
            << "the program wrote its values; " << output.toStdString();
        EXPECT_TRUE(Bytes(path).endsWith('\n'));
        EXPECT_EQ(FilesIn(Folder()).toStdString(), kStoreName.toStdString()) << "the files beside the store";
    }

    std::unique_ptr<VfatMount> fat;
    QByteArray old, output;
    KeyValues oldKeys;
};

// What a killed write left beside the store, as it was left.
enum class Left { StoreCutInALine, StoreCutAtALineEnd, OnlyTheKeptFile };

struct LeftCase {
    const char* name;
    bool onFat;
    Left left;
};

void PrintTo(const LeftCase& c, std::ostream* os) { *os << c.name; }

class StoreLeftByAKilledWrite : public StoreTest, public ::testing::WithParamInterface<LeftCase> {};

}  // namespace

TEST_P(StoreLeftByAKilledWrite, IsTheOldStoreAfterAnOrdinaryRun)
{
    const LeftCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(PlaceStore(c.onFat));
    ASSERT_NO_FATAL_FAILURE(WriteOldStore(StorePath()));
    const QByteArray cut = NewStore();
    const QString kept = StorePath() + QStringLiteral(".kept.") + QString::number(EndedPid());
    ASSERT_TRUE(QFile::rename(StorePath(), kept));
    switch (c.left) {
    case Left::StoreCutInALine:
        ASSERT_NE(cut[5119], '\n');
        WriteFile(StorePath(), cut.left(5120));
        break;
    case Left::StoreCutAtALineEnd:
        WriteFile(StorePath(), cut.left(cut.lastIndexOf('\n', 2047) + 1));
        break;
    case Left::OnlyTheKeptFile:
        // And the file QSaveFile had begun to write.
        WriteFile(StorePath() + QStringLiteral(".lDwhCl"), cut.left(2048));
        break;
    }
    OrdinaryRun();
    ExpectTheOldStore(StorePath());
    EXPECT_FALSE(output.contains("cannot")) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Leftovers, StoreLeftByAKilledWrite,
                         ::testing::Values(LeftCase{"StoreCutInALine", false, Left::StoreCutInALine},
                                           LeftCase{"StoreCutAtALineEnd", false, Left::StoreCutAtALineEnd},
                                           LeftCase{"OnlyTheKeptFile", false, Left::OnlyTheKeptFile},
                                           LeftCase{"StoreCutInALineOnFat", true, Left::StoreCutInALine},
                                           LeftCase{"StoreCutAtALineEndOnFat", true, Left::StoreCutAtALineEnd},
                                           LeftCase{"OnlyTheKeptFileOnFat", true, Left::OnlyTheKeptFile}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// A system call of the program's main thread that has just returned.
struct Call {
    long number = -1;
    std::int64_t result = 0;
    QString first, second;  // the file names it was given
    std::uint64_t flags = 0;
};

// The program's main thread, stopped by the test at each of its system
// calls, each looked at after it returns: the program goes on only when the
// test lets it, so it can be ended right after the call wanted.
class CallWatch {
public:
    explicit CallWatch(pid_t pid) : pid_(pid)
    {
        if (ptrace(PTRACE_SEIZE, pid_, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD)) != 0 ||
            ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr) != 0)
            return;
        int status = 0;
        attached_ = Wait(&status) && WIFSTOPPED(status) && ptrace(PTRACE_SYSCALL, pid_, nullptr, nullptr) == 0;
    }

    bool Attached() const { return attached_; }
    // Why RunUntil came back without the call.
    std::string why;

    // Lets the program run until a call that `wanted` picks has returned;
    // the program stays stopped there. False when it ends first.
    bool RunUntil(const std::function<bool(const Call&)>& wanted)
    {
        Call call;
        for (;;) {
            int status = 0;
            if (!Wait(&status)) {
                why = "no stop came: " + std::string(std::strerror(errno));
                return false;
            }
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                why = "the program ended";
                return false;
            }
            int pass = 0;
            if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
                __ptrace_syscall_info info{};
                if (ptrace(PTRACE_GET_SYSCALL_INFO, pid_, reinterpret_cast<void*>(sizeof info), &info) <= 0) {
                    why = "no system call information: " + std::string(std::strerror(errno));
                    return false;
                }
                if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
                    call = Describe(info.entry.nr, info.entry.args);
                } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
                    call.result = info.exit.rval;
                    if (wanted(call))
                        return true;
                }
            } else if (status >> 16 == 0) {
                pass = WSTOPSIG(status);  // a signal for the program
            }
            if (ptrace(PTRACE_SYSCALL, pid_, nullptr, reinterpret_cast<void*>(static_cast<long>(pass))) != 0) {
                why = "the program cannot go on: " + std::string(std::strerror(errno));
                return false;
            }
        }
    }

private:
    // Waits for the next stop; the deadline only bounds a failure.
    bool Wait(int* status)
    {
        for (QDeadlineTimer deadline(120000); !deadline.hasExpired();) {
            for (int i = 0; i < 2000; ++i) {
                const pid_t got = waitpid(pid_, status, __WALL | WNOHANG);
                if (got == pid_)
                    return true;
                if (got < 0 && errno != EINTR)
                    return false;
                sched_yield();
            }
            QThread::msleep(1);
        }
        return false;
    }

    QString Text(std::uint64_t address) const
    {
        QByteArray text;
        for (int i = 0; i < 512; ++i) {
            errno = 0;
            const long word =
                ptrace(PTRACE_PEEKDATA, pid_, reinterpret_cast<void*>(address + i * sizeof(long)), nullptr);
            if (errno != 0)
                break;
            const QByteArray bytes(reinterpret_cast<const char*>(&word), sizeof word);
            const qsizetype end = bytes.indexOf('\0');
            text += end < 0 ? bytes : bytes.left(end);
            if (end >= 0)
                break;
        }
        return QFileInfo(QFile::decodeName(text)).fileName();
    }

    Call Describe(std::uint64_t nr, const std::uint64_t* args) const
    {
        Call c;
        c.number = static_cast<long>(nr);
        switch (c.number) {
#ifdef SYS_rename
        case SYS_rename:
            c.first = Text(args[0]);
            c.second = Text(args[1]);
            break;
#endif
        case SYS_renameat:
        case SYS_renameat2:
            c.first = Text(args[1]);
            c.second = Text(args[3]);
            break;
        case SYS_linkat:
            c.first = Text(args[1]);
            c.second = Text(args[3]);
            break;
#ifdef SYS_open
        case SYS_open:
            c.first = Text(args[0]);
            c.flags = args[1];
            break;
#endif
        case SYS_openat:
            c.first = Text(args[1]);
            c.flags = args[2];
            break;
        default:
            break;
        }
        return c;
    }

    pid_t pid_;
    bool attached_ = false;
};

bool IsRename(const Call& c)
{
    return
#ifdef SYS_rename
        c.number == SYS_rename ||
#endif
        c.number == SYS_renameat || c.number == SYS_renameat2;
}

bool IsOpen(const Call& c)
{
    return
#ifdef SYS_open
        c.number == SYS_open ||
#endif
        c.number == SYS_openat;
}

// The moments of the write at exit the program is killed at.
enum class Moment { CopyOfTheOldStoreBegun, SaveFileMade, StoreMovedAside, SaveFileInPlace };

bool IsMoment(Moment m, const Call& c)
{
    if (c.result < 0)
        return false;
    switch (m) {
    case Moment::CopyOfTheOldStoreBegun:
        return IsOpen(c) && (c.flags & O_CREAT) != 0 && c.first.startsWith(kStoreName + QLatin1Char('.')) &&
               (c.first.contains(QLatin1String(".kept.")) || c.first.contains(QLatin1String(".copy.")));
    case Moment::SaveFileMade:
        // Made with its name, or first without one and named once written.
        return (IsOpen(c) && (c.flags & O_CREAT) != 0 && IsSaveFileName(c.first)) ||
               (c.number == SYS_linkat && IsSaveFileName(c.second));
    case Moment::StoreMovedAside:
        return IsRename(c) && c.first == kStoreName && c.second.startsWith(kStoreName + QStringLiteral(".kept."));
    case Moment::SaveFileInPlace:
        return IsRename(c) && c.second == kStoreName && IsSaveFileName(c.first);
    }
    return false;
}

struct KillCase {
    const char* name;
    bool onFat;
    Moment moment;
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class StoreWriteKilled : public StoreTest, public ::testing::WithParamInterface<KillCase> {};

}  // namespace

TEST_P(StoreWriteKilled, AtAnyStepLeavesTheOldStoreForTheNextRun)
{
    const KillCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(PlaceStore(c.onFat));
    ASSERT_NO_FATAL_FAILURE(WriteOldStore(StorePath()));
    // The new store is cut at 2 KB; on FAT the old one cannot be copied and
    // is moved aside.
    Limit(2048);
    const xcb_window_t main = StartProgram();
    ASSERT_NE(main, 0u);
    Activate(main);
    Keys(QStringLiteral("alt+f"));
    ASSERT_TRUE(WaitForMenu(true)) << "the File menu opened";
    CallWatch watch(static_cast<pid_t>(Pid()));
    ASSERT_TRUE(watch.Attached()) << "the program's system calls can be watched: " << std::strerror(errno);
    Keys(QStringLiteral("x"));
    ASSERT_TRUE(watch.RunUntil([&c](const Call& call) { return IsMoment(c.moment, call); }))
        << "the write came to that step: " << watch.why;
    kill(static_cast<pid_t>(Pid()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(60000));

    // What the kill left.
    const QStringList left = QDir(Folder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    const bool kept = std::any_of(left.begin(), left.end(), [](const QString& n) {
        return n.startsWith(kStoreName + QStringLiteral(".kept.")) ||
               n.startsWith(kStoreName + QStringLiteral(".copy."));
    });
    EXPECT_TRUE(kept) << left.join(' ').toStdString();
    if (c.moment == Moment::CopyOfTheOldStoreBegun) {
        EXPECT_TRUE(Bytes(StorePath()) == old) << "the store is whole";
    } else if (c.moment == Moment::StoreMovedAside) {
        EXPECT_FALSE(left.contains(kStoreName));
    } else if (c.moment == Moment::SaveFileInPlace) {
        EXPECT_LE(Bytes(StorePath()).size(), 2048) << "the store is cut";
    } else {
        EXPECT_TRUE(std::any_of(left.begin(), left.end(), IsSaveFileName)) << left.join(' ').toStdString();
    }

    OrdinaryRun();
    ExpectTheOldStore(StorePath());
}

INSTANTIATE_TEST_SUITE_P(Moments, StoreWriteKilled,
                         ::testing::Values(KillCase{"CopyOfTheOldStoreBegunOnFat", true,
                                                    Moment::CopyOfTheOldStoreBegun},
                                           KillCase{"SaveFileMade", false, Moment::SaveFileMade},
                                           KillCase{"SaveFileInPlace", false, Moment::SaveFileInPlace},
                                           KillCase{"StoreMovedAsideOnFat", true, Moment::StoreMovedAside},
                                           KillCase{"SaveFileMadeOnFat", true, Moment::SaveFileMade},
                                           KillCase{"SaveFileInPlaceOnFat", true, Moment::SaveFileInPlace}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Where the store's name leads.
enum class Links { Chain, LinkToItself, Loop, DanglingIntoAMissingFolder };

struct LinkCase {
    const char* name;
    Links links;
    int chain;  // links in a chain; -1 the most the system follows, -2 one more
    rlim_t limit;  // 0: none
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class StoreBehindLinks : public StoreTest, public ::testing::WithParamInterface<LinkCase> {};

// The most symbolic links the system follows in a chain made in `folder`.
int LongestChain(const QString& folder)
{
    const QString target = folder + QStringLiteral("/probe");
    WriteFile(target, "x");
    QString last = target;
    int n = 0;
    for (; n < 1000; ++n) {
        const QString link = folder + QStringLiteral("/probe%1").arg(n);
        QFile::link(last, link);
        struct stat st {};
        if (stat(QFile::encodeName(link).constData(), &st) != 0)
            break;
        last = link;
    }
    QDir(folder).removeRecursively();
    return n;
}

struct LinkShape {
    QString path;
    QString target;
};

// Every link from the store on, with where it leads.
std::vector<LinkShape> LinksFrom(const QString& store)
{
    std::vector<LinkShape> links;
    QString at = store;
    for (int i = 0; i < 300 && QFileInfo(at).isSymLink(); ++i) {
        const QString target = QFile::symLinkTarget(at);
        links.push_back({at, target});
        if (target == store)
            break;
        at = target;
    }
    return links;
}

}  // namespace

TEST_P(StoreBehindLinks, IsWrittenThroughThemOrLeftAsItIs)
{
    const LinkCase& c = GetParam();
    ASSERT_TRUE(QDir().mkpath(Folder()));
    const QString links = dir.filePath(QStringLiteral("links"));
    ASSERT_TRUE(QDir().mkpath(links));
    const QString target = dir.filePath(QStringLiteral("dotfiles/zeft.conf"));
    switch (c.links) {
    case Links::Chain: {
        int chain = c.chain;
        if (chain < 0) {
            ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("probe"))));
            chain = LongestChain(dir.filePath(QStringLiteral("probe"))) + (chain == -1 ? 0 : 1);
        }
        ASSERT_GT(chain, 1);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        ASSERT_NO_FATAL_FAILURE(WriteOldStore(target));
        QString next = target;
        for (int i = chain - 1; i >= 1; --i) {
            const QString link = links + QStringLiteral("/link%1").arg(i);
            ASSERT_TRUE(QFile::link(next, link));
            next = link;
        }
        ASSERT_TRUE(QFile::link(next, StorePath()));
        break;
    }
    case Links::LinkToItself:
        ASSERT_TRUE(QFile::link(StorePath(), StorePath()));
        break;
    case Links::Loop:
        ASSERT_TRUE(QFile::link(links + QStringLiteral("/other"), StorePath()));
        ASSERT_TRUE(QFile::link(StorePath(), links + QStringLiteral("/other")));
        break;
    case Links::DanglingIntoAMissingFolder:
        ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("missing/folder/zeft.conf")), StorePath()));
        break;
    }
    struct stat st {};
    errno = 0;
    const bool reached = stat(QFile::encodeName(StorePath()).constData(), &st) == 0 || errno != ELOOP;
    const bool followed = c.links == Links::Chain && c.chain == -1;
    ASSERT_EQ(reached, followed || c.links == Links::DanglingIntoAMissingFolder)
        << "the system follows the links to the store";
    const std::vector<LinkShape> before = LinksFrom(StorePath());

    if (c.limit != 0)
        Limit(c.limit);
    const xcb_window_t main = StartProgram();
    ASSERT_NE(main, 0u);
    QuitWithTheMenu(main);
    output = program.readAll();

    const std::vector<LinkShape> after = LinksFrom(StorePath());
    ASSERT_EQ(after.size(), before.size()) << "links from the store";
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].path.toStdString(), before[i].path.toStdString());
        EXPECT_EQ(after[i].target.toStdString(), before[i].target.toStdString());
    }
    EXPECT_EQ(FilesIn(Folder()).toStdString(), kStoreName.toStdString()) << "the files beside the store";
    if (followed) {
        // Written through the links.
        const KeyValues now = ReadKeys(target);
        EXPECT_EQ(now.count(QStringLiteral("Settings/z3dver")), 1u);
        EXPECT_EQ(now.at(QStringLiteral("Kept/key000")), oldKeys.at(QStringLiteral("Kept/key000")));
        EXPECT_EQ(now.at(QStringLiteral("Settings/ndec_nn")), QStringLiteral("5"));
        EXPECT_FALSE(output.contains("cannot")) << output.toStdString();
    } else if (c.links == Links::DanglingIntoAMissingFolder) {
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
        EXPECT_TRUE(output.contains("zeft3d: the settings cannot be written; none are stored\n"))
            << output.toStdString();
    } else {
        if (c.links == Links::Chain) {
            EXPECT_TRUE(Bytes(target) == old) << "the file at the chain's end";
        }
        EXPECT_TRUE(output.contains("zeft3d: the settings can be neither read nor written: the symbolic links to "
                                    "them go round in a loop or are more than the system follows; they are left as "
                                    "they are\n"))
            << output.toStdString();
    }
    EXPECT_FALSE(output.contains("the stored ones are kept")) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Links, StoreBehindLinks,
    ::testing::Values(LinkCase{"ChainOf131", Links::Chain, 131, 0},
                      LinkCase{"ChainOf131UnderALimit", Links::Chain, 131, 1024},
                      LinkCase{"TheLongestChainTheSystemFollows", Links::Chain, -1, 0},
                      LinkCase{"OneLinkMore", Links::Chain, -2, 0},
                      LinkCase{"LinkToItself", Links::LinkToItself, 0, 0},
                      LinkCase{"LinkToItselfUnderALimit", Links::LinkToItself, 0, 1024},
                      LinkCase{"LoopOfTwo", Links::Loop, 0, 0},
                      LinkCase{"DanglingIntoAMissingFolder", Links::DanglingIntoAMissingFolder, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });
