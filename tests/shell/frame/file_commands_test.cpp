// New, Open, Save, Save as, Close all and the recent files through the real
// main window, with scripted file dialogs and message boxes.
#include "frame_fixture.h"

#include "model/files/macro_file.h"
#include "model/files/macro_record.h"
#include "shell/file_commands.h"

#include <QFileInfo>
#include <QMdiArea>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// An unreadable file and an empty one both give an empty array, so comparing two results proves
// something only when the expected bytes are known not to be empty.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content, since WriteOnly truncates an existing file. The bytes reach the disk
// when f closes at the end of the function, so a caller may read or open the file at once. A
// failed ASSERT leaves only this helper, not the test that called it.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A construction file written by the model itself.
void WriteConstruction(const QString& path)
{
    int result = 0;
    // The constructor reports through its last argument, where 1 means success; starting from 0
    // keeps an untouched result from passing as one.
    CConstructionDoc doc(1, "x", 0, 0, 0, &result);
    ASSERT_EQ(result, 1);
    ASSERT_EQ(doc.WriteDocumentFile(path.toStdString()), 1);
}

// A macro file with one point input and an empty body.
void WriteMacro(const QString& path, const char* name)
{
    MacroSlot slot;
    slot.body = new CElementList();
    slot.inputCount = 1;
    // One kind for each input: the list's length has to agree with inputCount.
    slot.inputKinds = {1};
    slot.macroName = name;
    ASSERT_TRUE(WriteMacroFile(path.toStdString(), slot));
    FreeMacroSlot(&slot);
}

// Writes are refused beyond this many bytes while the object lives.
class FileSizeLimit {
public:
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without privileges. The limit holds for every file the process writes, so keep the
    // object's scope down to the one save under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        // By default SIGXFSZ ends the process. Ignored, it lets the write beyond the limit fail
        // with an error that the saving code can report, so this must come before the limit is
        // lowered.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the old signal handling returns, so no write can meet the
        // limit with the default action in force.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

// Adds scripted answers to the frame fixture: a test queues a path, runs a command, then checks
// the constructions, the dialogs asked for and the messages shown. Each test starts with one new
// construction open, which is why a successful Open gives a count of 2 and a failed one leaves 1.
class FileTest : public FrameTest {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QStringList Texts() const
    {
        QStringList out;
        for (const MessageRequest& m : messages)
            out << m.text;
        return out;
    }
    void Open(const QString& path)
    {
        // The answer is queued first because the dialog is asked for while the menu command runs.
        dialogAnswers.push_back(path);
        ChooseMenuItem(kMenuFile, kCmdOpen);
    }
};

}  // namespace

TEST_F(FileTest, OpenReadsAConstructionIntoANewWindowAndTheRecentList)
{
    const QString path = Path("first.z3d");
    WriteConstruction(path);
    Open(path);
    ASSERT_EQ(OpenCount(), 2);
    EXPECT_EQ(Active()->title, "first");
    EXPECT_EQ(frame->WindowOf(Active())->windowTitle(), "first");
    EXPECT_EQ(app->RecentFiles, QStringList{path});
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, FileDialogRequest::Open);
    // Texts and patterns alternate, each ended by a bar, with constructions first.
    EXPECT_EQ(dialogs[0].filter, "A20009|*.z3d|A20010|*.m3d|A20008|*|");
    EXPECT_EQ(dialogs[0].defaultSuffix.toLower(), "z3d");
    EXPECT_TRUE(messages.empty());
    // The current directory follows the chosen file.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(dir.path()).canonicalPath());
}

TEST_F(FileTest, OpeningAnOpenFileInOtherLetterCaseActivatesIt)
{
    const QString a = Path("a.z3d"), b = Path("b.z3d");
    WriteConstruction(a);
    WriteConstruction(b);
    Open(a);
    CConstructionDoc* first = Active();
    Open(b);
    ASSERT_EQ(OpenCount(), 3);
    // Blanks and quotes around the path are dropped before it is compared. On a file system that
    // tells letter case apart no A.Z3D exists, so the result 1 comes from finding the open
    // construction and not from reading a file.
    EXPECT_EQ(OpenConstructionFile(*frame, "  \"" + dir.path() + "/A.Z3D\" "), 1);
    EXPECT_EQ(Active(), first);
    EXPECT_EQ(OpenCount(), 3);
    // Activating an open file leaves the recent list as it was: b, opened last, stays in front of
    // a.
    EXPECT_EQ(app->RecentFiles, (QStringList{b, a}));
}

TEST_F(FileTest, FilesThatCannotBeReadLeaveNoWindowBehind)
{
    WriteBytes(Path("short.z3d"), "abc");  // not a macro file, then not a construction
    QByteArray newer = FileBytes(Path("short.z3d"));
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a plain
    // blocking open would hang the test.
    ASSERT_EQ(mkfifo(Path("fifo.z3d").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.z3d"));
    // The short file can be read and is refused for its content, with a text of its own. The other
    // three are absent or not regular files and share the plain message.
    const std::pair<QString, QString> cases[] = {
        {Path("short.z3d"), "A20315"},
        {Path("missing.z3d"), "A20007"},
        {Path("fifo.z3d"), "A20007"},
        {Path("folder.z3d"), "A20007"},
    };
    for (const auto& [path, text] : cases) {
        messages.clear();
        Open(path);
        EXPECT_EQ(OpenCount(), 1) << path.toStdString();
        ASSERT_EQ(messages.size(), 1u) << path.toStdString();
        EXPECT_EQ(messages[0].text, text);
    }
    EXPECT_TRUE(app->RecentFiles.isEmpty());
    // Counts the windows themselves as well, since a window could be left behind without a
    // construction.
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);
}

TEST_F(FileTest, NewerMajorVersionIsRefusedWithItsOwnMessage)
{
    const QString path = Path("newer.z3d");
    WriteConstruction(path);
    QByteArray bytes = FileBytes(path);
    // The version follows the magic and the "ZEFT3D" text (4 + 4 + 7 bytes).
    const int at = 4 + 4 + 7;
    const std::uint32_t version = 9001;
    // Lowest byte first: 9001 is 0x2329, so the bytes at offsets 15 to 18 become 0x29, 0x23, 0 and
    // 0.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(version >> (8 * i));
    WriteBytes(path, bytes);
    Open(path);
    EXPECT_EQ(OpenCount(), 1);
    EXPECT_EQ(Texts(), QStringList{"A20310"});
    EXPECT_EQ(messages[0].icon, MessageIcon::Error);
}

TEST_F(FileTest, MacroFileBecomesAMacroOfTheActiveConstruction)
{
    // The upper case suffix checks that a macro file is taken as one in either letter case.
    const QString path = Path("tool.M3D");
    WriteMacro(path, "mac");
    CConstructionDoc* doc = Active();
    Open(path);
    EXPECT_EQ(OpenCount(), 1);
    ASSERT_EQ(CountMacros(doc), 1);
    EXPECT_EQ(doc->macros[0].macroName, "mac");
    EXPECT_TRUE(app->RecentFiles.isEmpty());  // macro files stay out of the list
    EXPECT_TRUE(messages.empty());
}

TEST_F(FileTest, MacroFileWithNoConstructionOpenMakesOne)
{
    const QString path = Path("tool.m3d");
    WriteMacro(path, "mac");
    frame->OnCommand(kCmdClose);
    ASSERT_EQ(OpenCount(), 0);
    Open(path);
    ASSERT_EQ(OpenCount(), 1);
    EXPECT_EQ(CountMacros(Active()), 1);
}

TEST_F(FileTest, DamagedMacroFileShowsThePlainMessageAndMakesNothing)
{
    const QString path = Path("bad.m3d");
    WriteMacro(path, "mac");
    QByteArray bytes = FileBytes(path);
    // Cutting three bytes off the end keeps the beginning intact, so the file still starts as a
    // macro file and fails only while being read.
    WriteBytes(path, bytes.left(bytes.size() - 3));
    // An unmodified construction closes without a question, so the one message expected below
    // comes from the failed Open. With nothing open, a count of 0 also shows that no construction
    // was made for the macro.
    frame->OnCommand(kCmdClose);
    Open(path);
    EXPECT_EQ(OpenCount(), 0);
    ASSERT_EQ(Texts(), QStringList{"A20007"});
    EXPECT_EQ(messages[0].icon, MessageIcon::None);
}

TEST_F(FileTest, SaveAsNamesTheConstructionAndSaveThenWritesWithoutADialog)
{
    CConstructionDoc* doc = Active();
    AddPoint(doc);
    ASSERT_TRUE(doc->IsModified());
    // Cancelled: nothing changes.
    ChooseMenuItem(kMenuFile, kCmdSave);
    // No answer was queued, which counts as Cancel. Save asks for a name here because the
    // construction has never had a file.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, FileDialogRequest::Save);
    EXPECT_EQ(dialogs[0].initialName, "A20005 1");
    EXPECT_TRUE(dialogs[0].overwritePrompt);
    EXPECT_TRUE(doc->isNew);
    EXPECT_TRUE(doc->IsModified());

    const QString path = Path("named.z3d");
    dialogAnswers.push_back(path);
    ChooseMenuItem(kMenuFile, kCmdSaveAs);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->isNew);
    EXPECT_EQ(doc->title, "named");
    EXPECT_EQ(frame->WindowOf(doc)->windowTitle(), "named");
    EXPECT_EQ(app->RecentFiles, QStringList{path});

    AddPoint(doc);
    // With the file gone, its existence after Ctrl+S proves that the second save really wrote it.
    QFile::remove(path);
    QTest::keyClick(frame.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs.size(), 2u);  // no new dialog
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(messages.empty());
}

TEST_F(FileTest, FailedSaveKeepsTheConstructionModifiedAndTheOldFile)
{
    const QString path = Path("kept.z3d");
    CConstructionDoc* doc = Active();
    AddPoint(doc);
    dialogAnswers.push_back(path);
    ASSERT_EQ(SaveConstructionAs(*frame, doc), 1);
    const QByteArray old = FileBytes(path);
    // The old file must be larger than the 64 bytes allowed below, or the save might succeed. This
    // also rules out an empty result from a failed read, which would make the later comparisons
    // meaningless.
    ASSERT_GT(old.size(), 64);
    AddPoint(doc);
    AddPoint(doc);
    int result = -1;
    {
        FileSizeLimit limit(64);
        result = SaveConstruction(*frame, doc);
    }
    EXPECT_EQ(result, 0);
    ASSERT_EQ(Texts(), QStringList{"A20300"});
    EXPECT_EQ(messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(FileBytes(path), old);
    // The pattern also matches names with something added after the suffix, so a partly written
    // file left beside the old one would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.z3d*"}, QDir::Files), QStringList{"kept.z3d"});

    // The close prompt answered Yes with a failing save keeps the window.
    messages.clear();
    answers = {MessageResult::Yes};
    {
        FileSizeLimit limit(64);
        frame->OnCommand(kCmdClose);
    }
    EXPECT_EQ(OpenCount(), 1);
    // The question comes first, with the title in its text, then the error of the save that the
    // answer Yes started.
    EXPECT_EQ(Texts(), (QStringList{"A20025 kept ?", "A20300"}));
    EXPECT_EQ(FileBytes(path), old);
}

TEST_F(FileTest, FailedSaveAsKeepsPathAndTitle)
{
    CConstructionDoc* doc = Active();
    AddPoint(doc);
    dialogAnswers.push_back(Path("nowhere/deeper/x.z3d"));  // the folder does not exist
    EXPECT_EQ(SaveConstructionAs(*frame, doc), 0);
    EXPECT_EQ(Texts(), QStringList{"A20300"});
    EXPECT_TRUE(doc->isNew);
    EXPECT_EQ(doc->title, "A20005 1");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(app->RecentFiles.isEmpty());
}

TEST_F(FileTest, CloseAllStopsAtAConstructionTheUserKeeps)
{
    frame->OnCommand(kCmdNew);
    frame->OnCommand(kCmdNew);
    ASSERT_EQ(OpenCount(), 3);
    // Each construction is modified, so closing each one has to ask.
    for (int i = 0; i < 3; ++i)
        AddPoint(app->Constructions[i]);
    // No discards the first construction and Cancel stops at the second. That leaves two of three
    // open, with two questions asked and the third never reached.
    answers = {MessageResult::No, MessageResult::Cancel};
    EXPECT_FALSE(CloseAllConstructions(*frame));
    EXPECT_EQ(OpenCount(), 2);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_NE(Active(), nullptr);

    messages.clear();
    ChooseMenuItem(kMenuWindow, kCmdCloseAll);  // the default answer No discards
    EXPECT_EQ(OpenCount(), 0);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(Active(), nullptr);
    // The subwindows may go only once the event loop runs, later than the constructions, hence the
    // wait.
    EXPECT_TRUE(WaitFor([&] { return frame->MdiArea()->subWindowList().isEmpty(); }));
    EXPECT_FALSE(frame->CommandStateOf(kCmdCloseAll).enabled);
}

TEST_F(FileTest, NewConstructionsAreNumberedOnAfterCloses)
{
    frame->OnCommand(kCmdNew);
    ASSERT_EQ(OpenCount(), 2);
    frame->ActivateWindow(frame->WindowOf(app->Constructions[0]));
    frame->OnCommand(kCmdClose);
    frame->OnCommand(kCmdNew);
    // Numbers are not reused: with 1 closed and 2 still open the next is 3, neither the free 1 nor
    // the count of 2.
    EXPECT_EQ(Active()->title, "A20005 3");
}

TEST_F(FileTest, RecentListKeepsTenNewestFirstWithoutDuplicates)
{
    QStringList paths;
    for (int i = 0; i < 11; ++i) {
        paths << Path(QStringLiteral("f%1.z3d").arg(i));
        WriteConstruction(paths.back());
        ASSERT_EQ(OpenConstructionFile(*frame, paths.back()), 1);
    }
    // Eleven files, f0 to f10, went in, so the list holds f10 down to f1.
    ASSERT_EQ(app->RecentFiles.size(), 10);
    EXPECT_EQ(app->RecentFiles.front(), paths[10]);
    EXPECT_FALSE(app->RecentFiles.contains(paths[0]));  // the oldest dropped
    // Reopening after a close moves an entry to the front.
    frame->ActivateWindow(frame->WindowOf(app->Constructions[5]));
    // Index 5 is f4, as the fixture's own construction has index 0 and f0 has index 1. It must be
    // closed first, because opening a file that is still open only activates it and leaves the
    // list's order alone.
    frame->OnCommand(kCmdClose);
    ASSERT_EQ(OpenConstructionFile(*frame, paths[4]), 1);
    EXPECT_EQ(app->RecentFiles.size(), 10);
    EXPECT_EQ(app->RecentFiles.front(), paths[4]);
    EXPECT_EQ(app->RecentFiles.count(paths[4]), 1);

    QMenu* recent = frame->Menus().RecentMenu();
    const QList<QAction*> items = recent->actions();
    // Ten files, a separator and the item that clears the list.
    ASSERT_EQ(items.size(), 12);
    EXPECT_EQ(items[0]->text(), "&0 " + paths[4]);
    EXPECT_EQ(items[9]->text(), "&9 " + app->RecentFiles[9]);
    EXPECT_TRUE(items[10]->isSeparator());
    EXPECT_EQ(items[11]->text(), "A10005");
}

TEST_F(FileTest, RecentItemsOpenAndTheClearItemAsksFirst)
{
    const QString path = Path("r.z3d");
    WriteConstruction(path);
    ASSERT_EQ(OpenConstructionFile(*frame, path), 1);
    frame->OnCommand(kCmdClose);
    ASSERT_EQ(OpenCount(), 1);

    QMenu* file = OpenPopup(kMenuFile);
    QMenu* recent = frame->Menus().RecentMenu();
    // The submenu is opened by a click on its item in the File menu, as a user would, so its
    // entries are tested in the state they have when shown.
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(recent->menuAction()).center());
    ASSERT_TRUE(WaitFor([recent] { return recent->isVisible(); }));
    ASSERT_TRUE(recent->actions()[0]->isEnabled());
    ClickItem(recent, recent->actions()[0]);
    CloseMenus();
    EXPECT_EQ(OpenCount(), 2);
    EXPECT_EQ(Active()->title, "r");

    answers = {MessageResult::No};
    frame->OnCommand(kCmdClearRecent);
    EXPECT_EQ(app->RecentFiles.size(), 1);
    EXPECT_EQ(Texts(), QStringList{"A20020"});
    answers = {MessageResult::Yes};
    frame->OnCommand(kCmdClearRecent);
    EXPECT_TRUE(app->RecentFiles.isEmpty());
    // The same menu is filled again in place, and an empty list shows as a single disabled item.
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(recent->actions()[0]->text(), "A10004");
    EXPECT_FALSE(recent->actions()[0]->isEnabled());
}

TEST_F(FileTest, AtTheLimitOfNinetyNineNothingMoreOpens)
{
    // The ASSERT in the loop also ends it: if a creation failed, the count would stop growing and
    // the loop would never finish.
    while (OpenCount() < kMaxConstructions)
        ASSERT_EQ(app->CreateConstruction(1, QString()), 1);
    const QString path = Path("one.z3d");
    WriteConstruction(path);
    messages.clear();
    frame->OnCommand(kCmdNew);
    EXPECT_EQ(Texts(), QStringList{"A20006"});
    messages.clear();
    Open(path);
    EXPECT_EQ(OpenCount(), kMaxConstructions);
    // New reports the limit alone, while Open adds the plain message that the file could not be
    // opened. The file is valid, so the limit is the only reason for the refusal.
    EXPECT_EQ(Texts(), (QStringList{"A20006", "A20007"}));
    EXPECT_TRUE(app->RecentFiles.isEmpty());
}

namespace {

// A start with a macro file on the command line.
class MacroStartTest : public FileTest {
protected:
    // The file is written here because it has to exist before the program starts with this command
    // line. The quotes keep a path with blanks together as one argument.
    QString CommandLine() override
    {
        const QString path = dir.filePath("start.m3d");
        WriteMacro(path, "started");
        return "\"" + path + "\"";
    }
};

}  // namespace

TEST_F(MacroStartTest, MacroFileOnTheCommandLineGoesIntoOneNewConstruction)
{
    // The macro goes into the only construction, so the start does not open an empty one beside
    // it.
    ASSERT_EQ(OpenCount(), 1);
    ASSERT_EQ(CountMacros(Active()), 1);
    EXPECT_EQ(Active()->macros[0].macroName, "started");
    EXPECT_TRUE(messages.empty());
}
