// The program started under a limit on the size of the files it may write,
// with the file-size signal at its default: every writer whose file grows
// past the limit reports it in a message, the old file keeps its bytes, the
// program runs on and the construction stays unsaved; the settings it cannot
// write at exit leave the stored ones as they were.
#include "program_harness.h"
#include "shell/vfat_mount.h"

#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "model/files/construction_file.h"
#include "view/image_export.h"

#include <QApplication>
#include <QMessageBox>

#include <sys/resource.h>

namespace {

// Files may grow to this many bytes (ulimit -f 4): less than the program's
// settings and the construction need.
constexpr rlim_t kLimit = 2048;

const char* const kStored = "mwLeft=100\nmwTop=50\nmwRight=900\nmwBottom=550\nmwState=1\n";

const char* const kCannotWriteConstruction = "The construction cannot be written to this file.";

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(cannot be read)");
}

// A construction whose file is larger than the limit.
QString WriteLesson(const QTemporaryDir& dir)
{
    InstallConstructionFileHandlers();
    int result = 0;
    CConstructionDoc doc(1, "lesson", kFirstBackground, 0, 0, &result);
    EXPECT_EQ(result, 1);
    doc.backgroundColour = kFirstBackground;
    // Segments between free points: drawn in a DXF file too.
    const KindDefaultStyle row = doc.kindDefaults[1];
    for (int i = 0; i < 40; ++i) {
        auto* a = new CPointElement(10000, row, 0);
        auto* b = new CPointElement(10000, row, 0);
        a->position = Point3{-1.0, 0.05 * i - 1.0, 0.0};
        b->position = Point3{1.0, 1.0 - 0.05 * i, 0.0};
        auto* segment = new CStraightElement(10015, row, 2);
        segment->parents[0] = a;
        segment->parents[1] = b;
        for (CElement* e : {static_cast<CElement*>(a), static_cast<CElement*>(b), static_cast<CElement*>(segment)})
            doc.elements->Append(e);
    }
    doc.elements->RecomputeAll(doc.angleMode, doc.unitScale, 0, nullptr, nullptr);
    const QString path = dir.filePath(QStringLiteral("lesson.z3d"));
    EXPECT_EQ(doc.WriteDocumentFile(path.toStdString()), 1);
    return path;
}

// How the file is written: the keys that start it, and the file dialog's answer.
enum class Route { Save, FileDialog, PrintDialog, None };

struct WriterCase {
    const char* name;
    const char* file;  // the old file, in the test's folder
    Route route;
    const char* keys;  // after the construction was changed with F9
    QMessageBox::Icon icon;
    QString message;
};

void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

const WriterCase kWriters[] = {
    {"ConstructionSavedWithCtrlS", "lesson.z3d", Route::Save, "ctrl+s", QMessageBox::Critical,
     QString::fromLatin1(kCannotWriteConstruction)},
    {"SavedAsDxf", "old.dxf", Route::FileDialog, "alt+f d", QMessageBox::NoIcon, CannotCreateFileText()},
    {"ImageSavedAsBitmap", "old.bmp", Route::FileDialog, "alt+f b", QMessageBox::NoIcon, CannotCreateFileText()},
    {"PrintedToAPdfFile", "print.pdf", Route::PrintDialog, "ctrl+p", QMessageBox::NoIcon, CannotCreateFileText()},
    // No writer but the settings' at exit.
    {"SettingsAtExit", "lesson.z3d", Route::None, "", QMessageBox::NoIcon, QString()},
};

// The program started under the limit, and what it shows.
class LimitedProgramTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        rlimit limit{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
        limit.rlim_cur = kLimit;
        // A signal this process ignores would stay ignored in the program.
        childSetup = [limit] {
            std::signal(SIGXFSZ, SIG_DFL);
            setrlimit(RLIMIT_FSIZE, &limit);
        };
        // The print dialog offers a file in the home folder.
        adjustEnvironment = [this](QProcessEnvironment& env) { env.insert(QStringLiteral("HOME"), dir.path()); };
    }

    // The box X shows against a message box of the same text made here.
    void ExpectMessage(xcb_window_t box, QMessageBox::Icon icon, const QString& text,
                       QMessageBox::StandardButtons buttons = QMessageBox::Ok)
    {
        // Laid out as it is shown, and drawn here, never on the screen.
        QMessageBox reference(icon, QStringLiteral("ZEFT 3D 7"), text, buttons);
        reference.setAttribute(Qt::WA_DontShowOnScreen);
        reference.show();
        QApplication::processEvents();
        const QImage want = reference.grab().toImage().convertToFormat(QImage::Format_RGB32);
        reference.hide();
        // The window manager may still place the box once it is mapped, and
        // it draws after: the screen is read until it shows the box wanted.
        const int allowed = want.width() * want.height() / 100;
        QRect shown;
        QImage got;
        int differ = -1;
        for (int waited = 0; waited < 20000 && (differ < 0 || differ > allowed); waited += 50) {
            if (waited > 0)
                QThread::msleep(50);
            shown = x.Read(box).client;
            if (shown.size() != want.size())
                continue;
            got = RootShot().copy(shown);
            differ = DifferentPixels(got, want);
        }
        ASSERT_EQ(shown.size(), want.size()) << "the message box's size";
        // The shown box has the focus on its button.
        if (differ > allowed) {
            got.save(QStringLiteral("/tmp/zeft_limit_message_shown.png"));
            want.save(QStringLiteral("/tmp/zeft_limit_message_wanted.png"));
        }
        EXPECT_LE(differ, allowed) << "pixels that differ from the message wanted";
    }
};

class FileSizeLimit : public LimitedProgramTest, public ::testing::WithParamInterface<WriterCase> {};

}  // namespace

TEST_P(FileSizeLimit, TheWriteFailsWithAMessageAndTheOldFileAndTheUnsavedConstructionStay)
{
    const WriterCase& c = GetParam();
    const QString lesson = WriteLesson(dir);
    const QString old = dir.filePath(QString::fromLatin1(c.file));
    if (old != lesson) {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the old file's own bytes\n");
    }
    const QByteArray oldBytes = Bytes(old);
    ASSERT_GT(Bytes(lesson).size(), qsizetype(kLimit)) << "the construction is larger than the limit";
    WriteSettings(kStored);
    const QByteArray storeBytes = Bytes(StorePath());

    const xcb_window_t main = StartProgram({lesson});
    ASSERT_NE(main, 0u);
    Settle(main);
    const QString box = QStringLiteral("ZEFT 3D 7");
    if (c.route != Route::None) {
        // The axes shown: the construction changes.
        KeysTo(main, QStringLiteral("F9"));
        KeysTo(main, QString::fromLatin1(c.keys));
        if (c.route == Route::FileDialog) {
            const xcb_window_t dialog = WaitForBox(QStringLiteral("Save As"));
            ASSERT_NE(dialog, 0u) << "the file dialog shows";
            KeysTo(dialog, QStringLiteral("ctrl+a"));
            RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), old});
            Keys(QStringLiteral("Return"));
            const xcb_window_t replace = WaitForBox(QStringLiteral("Save As"), {dialog});
            ASSERT_NE(replace, 0u) << "the dialog asks whether to replace the file";
            KeysTo(replace, QStringLiteral("y"));
        } else if (c.route == Route::PrintDialog) {
            const xcb_window_t dialog = WaitForBox(QStringLiteral("Print"));
            ASSERT_NE(dialog, 0u) << "the print dialog shows";
            KeysTo(dialog, QStringLiteral("Return"));
            const xcb_window_t replace = WaitForBox(QStringLiteral("Print"), {dialog});
            ASSERT_NE(replace, 0u) << "the dialog asks whether to replace the file";
            KeysTo(replace, QStringLiteral("y"));
        }
        const xcb_window_t message = WaitForBox(box);
        if (message == 0)
            RootShot().save(QStringLiteral("/tmp/zeft_limit_%1.png").arg(QString::fromLatin1(c.name)));
        ASSERT_NE(message, 0u) << "a message shows; " << HowItEnded();
        ExpectMessage(message, c.icon, c.message);
        EXPECT_TRUE(Bytes(old) == oldBytes) << "the old file's bytes while the message shows";
        KeysTo(message, QStringLiteral("Return"));
        ASSERT_TRUE(WaitUntilGone(message)) << "the message closed";
        ASSERT_FALSE(Ended()) << HowItEnded();

        // Still unsaved: quitting asks, and is answered with No.
        KeysTo(main, QStringLiteral("alt+f x"));
        const xcb_window_t question = WaitForBox(box, {message});
        ASSERT_NE(question, 0u) << "quitting asks whether to save the construction; " << HowItEnded();
        ExpectMessage(question, QMessageBox::Warning, QStringLiteral("Save the changes to lesson ?"),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        KeysTo(question, QStringLiteral("n"));
    } else {
        KeysTo(main, QStringLiteral("alt+f x"));
    }
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program ended";
    EXPECT_EQ(HowItEnded(), "the program ended with code 0");
    EXPECT_TRUE(Bytes(old) == oldBytes) << "the old file's bytes: " << Bytes(old).size() << " now, "
                                        << oldBytes.size() << " before";
    const QByteArray store = Bytes(StorePath());
    EXPECT_TRUE(store == storeBytes) << "the stored settings' bytes: " << store.size() << " now, "
                                     << storeBytes.size() << " before";
    const QString left = QDir(dir.path()).entryList({QStringLiteral("*.*.*")}, QDir::Files | QDir::Hidden).join(' ');
    EXPECT_EQ(left.toStdString(), "") << "files left beside the old ones";
    const QString stored = QDir(dir.filePath(QStringLiteral("ZEFT"))).entryList(QDir::Files | QDir::Hidden).join(' ');
    EXPECT_EQ(stored.toStdString(), "ZEFT 3D 7.conf") << "the files beside the stored settings";
}

INSTANTIATE_TEST_SUITE_P(Writers, FileSizeLimit, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the store is: a symbolic link to a file elsewhere (as dotfile
// managers make them), or a file in a folder on a filesystem without hard
// links (a USB stick).
enum class StorePlace { SymbolicLink, FolderWithoutHardLinks };

class StoreUnderLimit : public LimitedProgramTest, public ::testing::WithParamInterface<StorePlace> {
protected:
    std::unique_ptr<VfatMount> fat;
};

TEST_P(StoreUnderLimit, TheSettingsAtExitLeaveTheStoredOnesInTheirPlace)
{
    const QString store = StorePath();
    QString target = store;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("dotfiles"))));
    if (GetParam() == StorePlace::SymbolicLink) {
        target = dir.filePath(QStringLiteral("dotfiles/zeft.conf"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(store).path()));
        ASSERT_TRUE(QFile::link(target, store));
    } else {
        fat = std::make_unique<VfatMount>(dir.filePath(QStringLiteral("dotfiles")));
        ASSERT_TRUE(fat->Mounted()) << fat->WhyNot();
        ASSERT_TRUE(QDir().mkpath(fat->Path() + QStringLiteral("/ZEFT")));
        ASSERT_TRUE(QFile::link(fat->Path() + QStringLiteral("/ZEFT"), QFileInfo(store).path()));
    }
    // A store larger than the limit: the program's own values and those of
    // no one it knows.
    WriteSettings(kStored);
    {
        QSettings more(store, QSettings::IniFormat);
        for (int i = 0; i < 30; ++i)
            more.setValue(QStringLiteral("Kept/key%1").arg(i), QString(80, QLatin1Char('a' + i % 26)));
    }
    const QByteArray storeBytes = Bytes(target);
    ASSERT_GT(storeBytes.size(), qsizetype(kLimit));
    const int storeKeys = int(QSettings(target, QSettings::IniFormat).allKeys().size());

    channels = QProcess::MergedChannels;
    const xcb_window_t main = StartProgram();
    ASSERT_NE(main, 0u);
    Settle(main);
    KeysTo(main, QStringLiteral("alt+f x"));
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program ended";
    EXPECT_EQ(HowItEnded(), "the program ended with code 0");
    EXPECT_TRUE(program.readAll().contains("the settings cannot be written; the stored ones are kept"));

    const QByteArray now = Bytes(target);
    EXPECT_TRUE(now == storeBytes) << "the stored settings' bytes: " << now.size() << " now, " << storeBytes.size()
                                   << " before";
    EXPECT_EQ(QSettings(target, QSettings::IniFormat).allKeys().size(), storeKeys);
    if (GetParam() == StorePlace::SymbolicLink) {
        EXPECT_EQ(QFileInfo(store).symLinkTarget(), target) << "the store is a link to its file";
    }
    const auto files = [](const QString& path) {
        return QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden | QDir::System).join(' ').toStdString();
    };
    EXPECT_EQ(files(store), "ZEFT 3D 7.conf") << "the files beside the store";
    EXPECT_EQ(files(target), QFileInfo(target).fileName().toStdString()) << "the files beside the store's file";
}

INSTANTIATE_TEST_SUITE_P(Places, StoreUnderLimit,
                         ::testing::Values(StorePlace::SymbolicLink, StorePlace::FolderWithoutHardLinks),
                         [](const auto& info) {
                             return std::string(info.param == StorePlace::SymbolicLink ? "SymbolicLink"
                                                                                       : "FolderWithoutHardLinks");
                         });
