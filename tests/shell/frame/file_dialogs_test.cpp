// The program's real file dialogs (no hook), opened from the menus as the
// user opens them: browsing a folder that holds a FIFO and files whose type a
// look inside would tell, and typing paths under /proc, never reads a file,
// and the interface keeps running and answering keys.
#include "frame_fixture.h"

#include "dialogs/macro_dialog.h"
#include "dialogs/modal_driver.h"
#include "view/commands.h"
#include "view/image_export.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kCmdMacros = 5300;
constexpr int kMacroAddButton = 1145;

// Ends the process when the interface stays blocked far beyond any wait of
// the test: a guard, so that a blocked test fails instead of hanging.
class HangGuard {
public:
    explicit HangGuard(const char* what)
        : thread_([this, what] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!ended_.wait_for(lock, std::chrono::minutes(2), [this] { return done_; })) {
                  std::fprintf(stderr, "the interface stayed blocked: %s\n", what);
                  std::_Exit(1);
              }
          })
    {
    }
    ~HangGuard()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

// The names of the files in a folder that anything opens or reads while it
// lives (the folder itself being listed is not counted).
class FileOpenings {
public:
    explicit FileOpenings(const QString& folder)
    {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
    }
    ~FileOpenings()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    bool Watching() const { return fd_ >= 0; }
    QStringList Names()
    {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((e->mask & IN_ISDIR) == 0 && e->len > 0 && !names.contains(QString::fromLocal8Bit(e->name)))
                    names << QString::fromLocal8Bit(e->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return names;
    }

private:
    int fd_ = -1;
};

// Runs the event loop until the condition holds, waiting for events at most
// a number of times.
bool Spin(const std::function<bool()>& condition, int rounds = 20000)
{
    for (int i = 0; i < rounds && !condition(); ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return condition();
}

// Keys as the user types them, the events of each handled before the next.
void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    for (QChar c : text) {
        QTest::keyClick(edit, c.toLatin1());
        QCoreApplication::processEvents();
    }
}

class FileDialogsTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure())
            return;
        Hooks().fileDialog = nullptr;  // the real dialog
        // Away from /tmp, whose changes by other programs keep a dialog
        // listing it busy; the dialogs start in the quiet folder.
        ASSERT_TRUE(quiet.isValid());
        previousDirectory = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(quiet.path()));
        folder = quiet.filePath("browsed");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(mkfifo(QFile::encodeName(folder + "/pipe").constData(), 0600), 0);
        ASSERT_EQ(mkfifo(QFile::encodeName(folder + "/pipe.z3d").constData(), 0600), 0);
        // Files whose names tell nothing of their type, and one for each
        // dialog's filter.
        for (const char* name : {"notes", "picture.z3d", "data.m3d", "image.bmp"}) {
            QFile f(folder + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4 not really\n");
        }
        ASSERT_NE(Active(), nullptr);
        AddPoint(Active());
        elements = Active()->elements->Count();
    }

    void TearDown() override
    {
        FrameTest::TearDown();
        QDir::setCurrent(previousDirectory);
    }

    // The script for a file dialog: into the folder, then paths under /proc,
    // then the loop's progress and the keys; Esc closes it.
    void Browse(QFileDialog* d)
    {
        HangGuard guard("a file dialog");
        auto* model = d->findChild<QFileSystemModel*>();
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(model, nullptr);
        ASSERT_NE(edit, nullptr);
        FileOpenings opened(folder);
        ASSERT_TRUE(opened.Watching());
        // The folders the dialog's model has gathered, each entry's type
        // and icon looked up.
        QStringList loaded;
        QObject context;
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &context,
                         [&loaded](const QString& path) { loaded << path; });
        // The entries a folder shows, each with its type.
        const auto listed = [model](const QString& path) {
            const QModelIndex parent = model->index(path);
            const int rows = model->rowCount(parent);
            for (int row = 0; row < rows; ++row)
                if (model->type(model->index(row, 0, parent)).isEmpty())
                    return false;
            return rows > 0;
        };

        // The folder's path typed and Enter go into it.
        TypeInto(edit, folder);
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_TRUE(Spin([d, this] { return d->directory().absolutePath() == folder; }));
        EXPECT_TRUE(Spin([&listed, this] { return listed(folder); })) << "the folder listed";
        const QStringList read = opened.Names();
        EXPECT_TRUE(read.isEmpty()) << "files opened to be listed: " << read.join(", ").toStdString();

        // Paths under /proc, as the freeze was met: the completion lists
        // /proc, /proc/kmsg in it.
        for (const char* path : {"/proc/x.bmp", "/proc/kmsg"}) {
            TypeInto(edit, QString::fromLatin1(path));
            EXPECT_TRUE(Spin([&loaded] { return loaded.contains(QStringLiteral("/proc")); })) << path;
            EXPECT_EQ(edit->text(), QString::fromLatin1(path));
        }

        // The loop keeps running: a timer goes on firing.
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(0);
        EXPECT_TRUE(Spin([&ticks] { return ticks >= 50; }));
        timer.stop();
        // And the dialog answers keys: a name typed, then Esc (the first may
        // close the completion's list) closes it.
        TypeInto(edit, QStringLiteral("answer"));
        EXPECT_EQ(edit->text(), QStringLiteral("answer"));
        for (int i = 0; i < 3 && d->isVisible(); ++i) {
            QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : edit,
                            Qt::Key_Escape);
            Spin([d] { return !d->isVisible(); }, 20);
        }
        EXPECT_FALSE(d->isVisible()) << "Esc closes the dialog";
        if (d->isVisible())
            d->reject();
    }

    // The construction is there as it was, and nothing was said.
    void ExpectNothingLost()
    {
        ASSERT_NE(Active(), nullptr);
        EXPECT_EQ(Active()->elements->Count(), elements);
        EXPECT_EQ(messages.size(), 0u);
        EXPECT_TRUE(frame->isEnabled());
    }

    QTemporaryDir quiet{QCoreApplication::applicationDirPath() + QStringLiteral("/file-dialogs-XXXXXX")};
    QString previousDirectory;
    QString folder;
    int elements = 0;
};

}  // namespace

TEST_F(FileDialogsTest, BrowsingAndTypingPathsNeverReadsAFileNorBlocks)
{
    const std::pair<int, const char*> commands[] = {
        {kCmdOpen, "Open"},
        {kCmdSaveAs, "Save as"},
        {kCmdSaveBitmap, "Save as bitmap"},
    };
    for (const auto& [command, name] : commands) {
        SCOPED_TRACE(name);
        bool shown = false;
        WhenDialog<QFileDialog>([this, &shown](QFileDialog* d) {
            shown = true;
            Browse(d);
        });
        QDir::setCurrent(quiet.path());
        ChooseMenuItem(kMenuFile, command);
        ASSERT_TRUE(Spin([&shown] { return shown && QApplication::activeModalWidget() == nullptr; }, 100));
        ExpectNothingLost();
    }
}

TEST_F(FileDialogsTest, TheMacroFileDialogNeverReadsAFileNorBlocks)
{
    app->MacroDirectory = quiet.path();
    bool shown = false;
    WhenDialog<CMacroDlg>([this, &shown](CMacroDlg* macros) {
        WhenDialog<QFileDialog>([this, &shown](QFileDialog* d) {
            shown = true;
            Browse(d);
        });
        // "Load from a file" in the Add button's menu.
        QTimer::singleShot(0, [macros] {
            auto* menu = macros->findChild<QMenu*>(QStringLiteral("MacroAddMenu"));
            ASSERT_NE(menu, nullptr);
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        Click(Control<QWidget>(macros, kMacroAddButton));
        EXPECT_TRUE(macros->isVisible()) << "the macro dialog stays";
        QTest::keyClick(macros, Qt::Key_Escape);
    });
    ChooseMenuItem(kMenuMacros, kCmdMacros);
    EXPECT_TRUE(shown);
    ExpectNothingLost();
}

// The filters as the user sees them in the dialog's file types, with the
// patterns as the user knows them; the file view still lists a construction
// in either letter case, and no other file.
TEST_F(FileDialogsTest, FiltersShowThePlainPatternsAndMatchEitherLetterCase)
{
    const QString cases = quiet.filePath("cases");
    ASSERT_TRUE(QDir().mkpath(cases));
    for (const char* name : {"a.z3d", "B.Z3D", "notes.txt"}) {
        QFile f(cases + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct {
        int command;
        const char* name;
        QStringList filters;
    } commands[] = {
        {kCmdOpen, "Open", {"A20009 (*.z3d)", "A20010 (*.m3d)", "A20008 (*)"}},
        {kCmdSaveAs, "Save as", {"A20009 (*.z3d)"}},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        bool shown = false;
        WhenDialog<QFileDialog>([&](QFileDialog* d) {
            shown = true;
            auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            QStringList filters;
            for (int i = 0; i < types->count(); ++i)
                filters << types->itemText(i);
            EXPECT_EQ(filters.join(" | ").toStdString(), c.filters.join(" | ").toStdString());
            // The names the shown file view lists in the folder.
            QAbstractItemView* view = nullptr;
            for (auto* v : d->findChildren<QAbstractItemView*>())
                if ((v->objectName() == "listView" || v->objectName() == "treeView") && v->isVisible())
                    view = v;
            ASSERT_NE(view, nullptr);
            const auto listed = [view] {
                QStringList names;
                const QModelIndex root = view->rootIndex();
                for (int row = 0; row < view->model()->rowCount(root); ++row)
                    names << view->model()->index(row, 0, root).data().toString();
                names.sort();
                return names;
            };
            EXPECT_TRUE(Spin([&] { return listed() == QStringList{"B.Z3D", "a.z3d"}; }))
                << "listed: " << listed().join(", ").toStdString();
            d->reject();
        });
        QDir::setCurrent(cases);
        ChooseMenuItem(kMenuFile, c.command);
        ASSERT_TRUE(Spin([&shown] { return shown && QApplication::activeModalWidget() == nullptr; }, 100));
    }
}

// Save as DXF and Save image as bitmap start in the current directory, as
// Open and Save as do, and the file chosen moves it to its folder. A
// construction is saved into one folder and saved as into another first.
TEST_F(FileDialogsTest, ExportDialogsStartInTheCurrentDirectoryAndMoveIt)
{
    QStringList folders;
    for (const char* name : {"w", "w2", "w3", "w4"}) {
        ASSERT_TRUE(QDir().mkpath(quiet.filePath(name)));
        folders << QDir(quiet.filePath(name)).canonicalPath();
    }
    // Each dialog in turn: the folder it starts in, then a path typed and Enter.
    QStringList started;
    const auto choose = [&](const QString& path) {
        WhenDialog<QFileDialog>([&started, path](QFileDialog* d) {
            started << d->directory().canonicalPath();
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            TypeInto(edit, path);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    };
    const auto wait = [] { return Spin([] { return QApplication::activeModalWidget() == nullptr; }, 100); };
    const auto current = [] { return QDir::current().canonicalPath().toStdString(); };

    choose(folders[0] + "/a.z3d");
    QTest::keyClick(frame.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(wait());
    ASSERT_TRUE(QFile::exists(folders[0] + "/a.z3d"));
    choose(folders[1] + "/b.z3d");
    ChooseMenuItem(kMenuFile, kCmdSaveAs);
    ASSERT_TRUE(wait());
    ASSERT_TRUE(QFile::exists(folders[1] + "/b.z3d"));
    ASSERT_EQ(current(), folders[1].toStdString());

    choose(folders[2] + "/picture.bmp");
    ChooseMenuItem(kMenuFile, kCmdSaveBitmap);
    ASSERT_TRUE(wait());
    EXPECT_TRUE(QFile::exists(folders[2] + "/picture.bmp"));
    EXPECT_EQ(current(), folders[2].toStdString()) << "after Save image as bitmap";

    choose(folders[3] + "/drawing.dxf");
    ChooseMenuItem(kMenuFile, kCmdSaveDxf);
    ASSERT_TRUE(wait());
    EXPECT_TRUE(QFile::exists(folders[3] + "/drawing.dxf"));
    EXPECT_EQ(current(), folders[3].toStdString()) << "after Save as DXF";

    const QStringList expected{QDir(quiet.path()).canonicalPath(), folders[0], folders[1], folders[2]};
    EXPECT_EQ(started.join(" | ").toStdString(), expected.join(" | ").toStdString())
        << "the folders the dialogs started in: Save, Save as, bitmap, DXF";
    ExpectNothingLost();
}

// The path chosen for Open is looked at without blocking: a /proc file says
// it is empty, and reading /proc/kmsg waits for the kernel's next message.
// (The widget dialog adds ".z3d" to a name without one, so the path comes as
// the dialog's answer here; the command line and the recent list give such
// paths as they are.)
TEST_F(FileDialogsTest, OpeningAProcFileDoesNotBlock)
{
    HangGuard guard("Open of /proc/kmsg");
    Hooks().fileDialog = [](const FileDialogRequest&) { return QStringLiteral("/proc/kmsg"); };
    ChooseMenuItem(kMenuFile, kCmdOpen);
    ASSERT_EQ(messages.size(), 1u) << "not a construction, or not allowed";
    EXPECT_EQ(OpenCount(), 1);
    EXPECT_EQ(Active()->elements->Count(), elements);
}
