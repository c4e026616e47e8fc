// The application object: start-up order and its fall-backs, the command
// line, the open constructions and their macro numbers, idle and exit.
#include "shell_fakes.h"

#include "model/element_list.h"
#include "platform/win1252.h"

#include <QFileInfo>

#include <algorithm>

using shellfakes::FakeHost;
using shellfakes::ShellTest;
using shellfakes::Store;

namespace {

// The tests drive the application object through a fixture that owns it together with a fake host,
// the settings store and the recorded messages and icons. The fake writes the calls it receives to
// a log and answers with results a test sets beforehand, so each start-up test arranges files,
// settings and answers first, runs InitInstance once or twice, then reads the log. The tests on
// open constructions skip InitInstance: their fixture prepares the state and loads a language
// itself, then creates, closes and numbers constructions directly. Null ends both the list of
// constructions and the macros within one, and the numbering tests rely on that.
int Count(const std::vector<std::string>& log, const std::string& entry)
{
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

}  // namespace

// Leaves InitInstance to each test, because fake answers, settings and language files must be in
// place before it runs.
class StartUp : public ShellTest {};

TEST_F(StartUp, WithoutCommandLineOpensOneNewConstruction)
{
    AddEnglish();
    ASSERT_TRUE(app->InitInstance(QString()));
    ASSERT_EQ(app->CountConstructions(), 1);
    EXPECT_EQ(app->Constructions[0]->title,
              (app->GetLangText(20005) + QStringLiteral(" 1")).toStdString());
    // Without this check a missing text 20005 would make both sides of the title comparison " 1"
    // and let it pass.
    EXPECT_FALSE(app->GetLangText(20005).isEmpty());
    EXPECT_EQ(host.children.size(), 1u);
    EXPECT_EQ(app->LanguageTable.entries[0].text, QStringLiteral("English.lng"));
    // The whole log is compared, so an extra, missing or reordered call fails. The new
    // construction has to exist before the main window is shown.
    const std::vector<std::string> expected = {"CreateMainFrame",  "ShowSplash", "BuildMenus",
                                               "SetWindowPlacement", "ApplyBarSettings",
                                               "OnFileNew",        "ShowMainWindow"};
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(host.enabled, std::vector<bool>{true});
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(app->VersionText, QStringLiteral("7.0.1.2"));
    EXPECT_EQ(app->model.programVersion, 7001);
}

TEST_F(StartUp, MainFrameThatCannotBeCreatedEndsSilently)
{
    AddEnglish();
    host.createResult = false;
    EXPECT_FALSE(app->InitInstance(QString()));
    EXPECT_EQ(app->CountConstructions(), 0);
    // A frame that fails gives no message, unlike missing language files, which are reported to
    // the user.
    EXPECT_TRUE(messages.empty());
}

TEST_F(StartUp, LanguageFallBackOrder)
{
    // The order is the stored name, then English.lng, then another file. Row two has aaa.lng,
    // which sorts before English.lng, and still loads English.lng, so that name has priority. Row
    // four writes zzz.lng before bbb.lng and loads bbb.lng, so the order of writing does not
    // decide.
    struct Case {
        const char* stored;
        std::vector<const char*> files;
        const char* loaded;   // null: start-up fails
    } cases[] = {
        {"Mine.lng", {"Mine.lng", "English.lng", "aaa.lng"}, "Mine.lng"},
        {"Gone.lng", {"English.lng", "aaa.lng"}, "English.lng"},
        {"", {"English.lng", "aaa.lng"}, "English.lng"},
        {"Gone.lng", {"zzz.lng", "bbb.lng"}, "bbb.lng"},
        {"", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The framework runs SetUp and TearDown once around the whole test, so each row closes the
        // previous state by hand and builds a new one. The last SetUp is matched by the
        // framework's own TearDown. The language folder is emptied because a file left by an
        // earlier row could satisfy a later one.
        TearDown();
        app.reset();
        host = FakeHost{};
        messages.clear();
        icons.clear();
        QDir(program.path() + "/Languages").removeRecursively();
        SetUp();
        for (const char* f : c.files)
            AddLanguage(f, QByteArray("Language = ") + f + "\n20005 = Untitled\n");
        // A row with an empty name writes no key, so it covers a first start without a stored
        // language.
        if (*c.stored) {
            QSettings s = Store();
            s.setValue("Settings/Language", QString::fromLatin1(c.stored));
            s.sync();
        }
        // The splash is up in each row so that the failing one can show that it is closed exactly
        // once before start-up gives up.
        host.splashShown = true;
        const bool started = app->InitInstance(QString());
        if (c.loaded != nullptr) {
            EXPECT_TRUE(started);
            EXPECT_EQ(StartupFailure, 0);
            EXPECT_EQ(app->LanguageTable.entries[0].text, QString::fromLatin1(c.loaded));
            EXPECT_EQ(app->GetLangText(1), QString::fromLatin1(c.loaded));
        } else {
            EXPECT_FALSE(started);
            EXPECT_EQ(StartupFailure, 1);
            EXPECT_EQ(messages, std::vector<std::string>{"No language files found"});
            EXPECT_EQ(icons, std::vector<MessageIcon>{MessageIcon::Error});
            EXPECT_EQ(Count(host.log, "CloseSplash"), 1);
            EXPECT_EQ(app->CountConstructions(), 0);
        }
    }
}

TEST_F(StartUp, RelativeCommandLinePathIsTakenFromTheStartingFolder)
{
    AddEnglish();
    // The program starts in one folder while the settings name another as the last one used. If
    // the relative path were resolved after the change of folder, it would point into the second
    // and both counts below would be 0.
    QTemporaryDir work, last;
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    {
        QSettings s = Store();
        s.setValue("Last Dir/Default", last.path());
        s.sync();
    }
    // Result 1 from the macro reader means the file is not a macro file, so start-up goes on to
    // open it as a construction.
    host.macroResult = 1;
    host.openResult = 1;
    // The outer blanks and the quotes must go, while the blank inside the folder name must stay.
    ASSERT_TRUE(app->InitInstance(QStringLiteral("  \"sub dir/file.z3d\"  ")));
    // The settings moved the current directory; the path still names the file the user meant.
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(),
              QFileInfo(last.path()).canonicalFilePath());
    const std::string expected = QDir(work.path()).filePath("sub dir/file.z3d").toStdString();
    EXPECT_EQ(Count(host.log, "OpenMacroFile " + expected), 1);
    EXPECT_EQ(Count(host.log, "OpenConstructionFile " + expected), 1);
    EXPECT_EQ(Count(host.log, "OnFileNew"), 0);
    EXPECT_EQ(Count(host.log, "RebuildRecentFilesMenu"), 1);
}

TEST_F(StartUp, CommandLineFileOutcomes)
{
    // A macro result of 0 ends the search even if the macro could not be taken. In the last row
    // openResult is 1, yet no construction is tried and an empty one is made instead.
    struct Case {
        int macroResult, macroFailed, openResult;
        bool triesConstruction;
        int newConstructions;
    } cases[] = {
        {1, 0, 1, true, 0},    // a construction file
        {1, 0, 0, true, 1},    // neither: one new empty construction
        {0, 0, 1, false, 0},   // a macro file that was added
        {0, 1, 1, false, 1},   // a macro file that could not be taken
    };
    for (const Case& c : cases) {
        // Packs the three inputs into one number for the failure trace: row one shows as 101, row
        // four as 11.
        SCOPED_TRACE(c.macroResult * 100 + c.macroFailed * 10 + c.openResult);
        TearDown();
        app.reset();
        host = FakeHost{};
        QDir(program.path() + "/Languages").removeRecursively();
        SetUp();
        AddEnglish();
        host.macroResult = c.macroResult;
        host.macroFailed = c.macroFailed;
        host.openResult = c.openResult;
        ASSERT_TRUE(app->InitInstance(QStringLiteral("/tmp/x.z3d")));
        EXPECT_EQ(Count(host.log, "OpenConstructionFile /tmp/x.z3d"), c.triesConstruction ? 1 : 0);
        EXPECT_EQ(Count(host.log, "OnFileNew"), c.newConstructions);
    }
}

TEST_F(StartUp, SplashStillShownKeepsTheWindowDisabled)
{
    AddEnglish();
    host.splashShown = true;
    host.splashFired = false;
    ASSERT_TRUE(app->InitInstance(QString()));
    EXPECT_EQ(host.enabled, std::vector<bool>{false});
    EXPECT_EQ(Count(host.log, "CloseSplash"), 0);

    // Assigning a new value keeps the host at the same address, so the application's pointer to it
    // stays valid, but the host's own link back is cleared and has to be set again.
    host = FakeHost{};
    host.app = app.get();
    host.splashShown = true;
    host.splashFired = true;
    // The same application starts a second time. Its construction is removed first, and the active
    // pointer is cleared so that it cannot refer to the deleted object.
    app->DeleteConstruction(app->Constructions[0]);
    app->ActiveConstruction = nullptr;
    ASSERT_TRUE(app->InitInstance(QString()));
    EXPECT_EQ(Count(host.log, "CloseSplash"), 1);
    EXPECT_EQ(host.enabled, std::vector<bool>{true});
}

// Starts with no constructions and an untitled counter of 0, which the counts and titles in these
// tests build on.
class Constructions : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddEnglish();
        app->InitApplicationState();
        ASSERT_TRUE(app->LoadLanguageFile("English.lng"));
    }
    // Open constructions fill the slots from 0 without gaps, so the count taken before the call is
    // the index of the new one. First argument 1 asks for an untitled construction, 0 for one read
    // from a file.
    CConstructionDoc* New()
    {
        const int n = app->CountConstructions();
        EXPECT_EQ(app->CreateConstruction(1, QString()), 1);
        return app->Constructions[n];
    }
    // A macro slot counts as used when its body is set, and the first null body ends the list. The
    // count must therefore leave at least one slot free.
    static void AddMacros(CConstructionDoc* c, int count)
    {
        for (int i = 0; i < count; ++i) {
            c->macros[i].body = new CElementList;
            c->macros[i].macroName = "m" + std::to_string(i);
        }
    }
};

TEST_F(Constructions, NewTitlesKeepCountingAfterACloseAndColoursComeFromTheSettings)
{
    // Three different values, so that a colour copied to the wrong field is noticed.
    app->ndBckCol.current = 0x102030;
    app->EOCol.current = 0x405060;
    app->ESCol.current = 0x708090;
    CConstructionDoc* first = New();
    New();
    app->DeleteConstruction(first);
    // The second construction moves down to slot 0 and the freed slot becomes null. The counter
    // does not go back, so the next title ends in 3 although only two are open.
    EXPECT_EQ(app->CountConstructions(), 1);
    EXPECT_EQ(app->Constructions[1], nullptr);
    CConstructionDoc* third = New();
    const QString title = app->GetLangText(20005);
    EXPECT_EQ(third->title, (title + " 3").toStdString());
    EXPECT_EQ(app->Constructions[0]->title, (title + " 2").toStdString());
    EXPECT_EQ(third->backgroundColour, 0x102030u);
    EXPECT_EQ(third->hiddenColour, 0x405060u);
    EXPECT_EQ(third->selectedColour, 0x708090u);
    EXPECT_EQ(app->ConstructionIndex(third), 1);
    // The closed one is gone from the slots (its pointer is dangling, so it is
    // found by its title, never compared).
    for (int i = 0; i < kConstructionSlots && app->Constructions[i] != nullptr; ++i)
        EXPECT_NE(app->Constructions[i]->title, (title + " 1").toStdString());
}

TEST_F(Constructions, At99OpenAnotherIsRefused)
{
    for (int i = 0; i < kMaxConstructions; ++i)
        New();
    ASSERT_EQ(app->CountConstructions(), 99);
    EXPECT_EQ(app->CreateConstruction(1, QString()), 0);
    // The file does not exist, but the message is still the one about the limit, so the limit is
    // tested before the file is read.
    EXPECT_EQ(app->CreateConstruction(0, QStringLiteral("/nonexistent.z3d")), 0);
    EXPECT_EQ(app->CountConstructions(), 99);
    // The slot after the last construction must stay null, since loops over the slots stop there.
    EXPECT_EQ(app->Constructions[99], nullptr);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_FALSE(app->GetLangText(20006).isEmpty());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(messages[i], app->GetLangText(20006).toStdString());
        EXPECT_EQ(icons[i], MessageIcon::Error);
    }
    // A refused request does not use up an untitled number.
    EXPECT_EQ(app->UntitledCounter, 99);
}

TEST_F(Constructions, FileThatIsNotReadIsNotAdded)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.z3d");
    shellfakes::WriteBytes(bad, "not a construction file at all");
    EXPECT_EQ(app->CreateConstruction(0, QStringLiteral("/nonexistent/x.z3d")), 0);
    const int r = app->CreateConstruction(0, bad);
    // Either code is accepted for unreadable content; what matters is that it is not 1 and that no
    // construction, child window or untitled number is left behind.
    EXPECT_TRUE(r == 3 || r == 0) << r;
    EXPECT_EQ(app->CountConstructions(), 0);
    EXPECT_TRUE(host.children.empty());
    EXPECT_EQ(app->UntitledCounter, 0);
}

TEST_F(Constructions, GlobalMacroNumbersOverSeveralConstructions)
{
    CConstructionDoc* a = New();
    CConstructionDoc* b = New();
    CConstructionDoc* c = New();
    CConstructionDoc* d = New();
    AddMacros(a, 2);
    AddMacros(c, 3);
    AddMacros(d, 1);
    (void)b;
    // Numbers start at 1 and run through the constructions in slot order: a has 1 and 2, b none, c
    // 3 to 5 and d 6. The loop therefore ends with 7, the first number without a macro.
    int expected = 1;
    for (int i = 0; i < app->CountConstructions(); ++i)
        for (int k = 0; app->Constructions[i]->macros[k].body != nullptr; ++k) {
            EXPECT_EQ(app->GlobalMacroNumber(i, k), expected);
            EXPECT_EQ(app->MacroByGlobalNumber(expected), &app->Constructions[i]->macros[k]);
            ++expected;
        }
    EXPECT_EQ(expected, 7);
    EXPECT_EQ(app->MacroByGlobalNumber(0), nullptr);
    EXPECT_EQ(app->MacroByGlobalNumber(-3), nullptr);
    EXPECT_EQ(app->MacroByGlobalNumber(7), nullptr);
    EXPECT_EQ(app->MacroByGlobalNumber(3), &c->macros[0]);

    // Closing a construction renumbers the macros after it.
    app->DeleteConstruction(a);
    EXPECT_EQ(app->MacroByGlobalNumber(1), &c->macros[0]);
    // The index of d is looked up again because closing a moved it from 3 to 2. Now c has 1 to 3
    // and d has 4.
    EXPECT_EQ(app->GlobalMacroNumber(app->ConstructionIndex(d), 0), 4);
    EXPECT_EQ(app->MacroByGlobalNumber(4), &d->macros[0]);
    EXPECT_EQ(app->MacroByGlobalNumber(5), nullptr);
}

TEST_F(Constructions, IdleTicksOnlyWhileTheClockRuns)
{
    // While paused, the result is just the second argument. Once running, a tick is made and the
    // result is true even if that argument is false.
    EXPECT_FALSE(app->OnIdle(0, false));
    EXPECT_TRUE(app->OnIdle(0, true));
    EXPECT_EQ(host.ticks, 0);
    host.paused = false;
    EXPECT_TRUE(app->OnIdle(0, false));
    EXPECT_EQ(host.ticks, 1);
}

TEST_F(Constructions, ExitDeletesTheInternalClipboard)
{
    app->InternalClipboard = new CElementList;
    EXPECT_EQ(app->ExitInstance(5), 5);
    EXPECT_EQ(app->InternalClipboard, nullptr);
}

TEST_F(Constructions, ModelAsksTheApplicationForTextsAndToolModes)
{
    AddLanguage("Other.lng", "20620 = sin valor \xF1\n");
    ASSERT_TRUE(app->LoadLanguageFile("Other.lng"));
    // The text comes back as the single byte F1 of Windows-1252, not as the two bytes UTF-8 would
    // need.
    EXPECT_EQ(::GetLangText(20620), std::string("sin valor \xF1"));
    EXPECT_EQ(::GetLangText(123456), std::string());

    struct ToolHost : FakeHost {
        void SetToolMode(int mode, int, int, int) override { modes.push_back(mode); }
        std::vector<int> modes;
    } toolHost;
    app->SetFrameHost(&toolHost);
    ::SetToolMode(26, 1, 0, 0);
    EXPECT_EQ(toolHost.modes, std::vector<int>{26});
    // The local host dies at the end of the test, so the application must be given the fixture's
    // host again before that.
    app->SetFrameHost(&host);
}

TEST_F(Constructions, MenuTextOperationsComposeTheirTexts)
{
    AddLanguage("m.lng", "10001 = &New\n10000 = &File\n10079 = Select\n10500 = Pointer\n");
    ASSERT_TRUE(app->LoadLanguageFile("m.lng"));
    app->SetMenuItemTextTab(57600, 10001, "Ctrl+N");
    app->SetMenuItemTextSuffix(32882, 10079, "...");
    app->SetMenuItemText(5000, 10500);
    app->SetMenuItemTextAt(0, 10000);
    app->SetOwnerDrawnItemText(2, 8, 10079);
    // No loaded file has text 77777; the item is still set, with an empty text.
    app->SetMenuItemText(5001, 77777);
    const std::vector<std::string> expected = {"57600:&New\tCtrl+N", "32882:Select...",
                                               "5000:Pointer",       "@0:&File",
                                               "@2,8:Select",        "5001:"};
    EXPECT_EQ(host.menuTexts, expected);
}

TEST_F(Constructions, LoadingALanguageFillsKindNamesBeforeTheMenus)
{
    AddLanguage("k.lng", "50100 = Punkt\n50300 = Text\n");
    // The fixture has already loaded one language, so only the increase is checked.
    const int before = host.languageApplied;
    ASSERT_TRUE(app->LoadLanguageFile("k.lng"));
    EXPECT_EQ(host.languageApplied, before + 1);
    // The fake noted this name during the call that applies the language. Had the kind names been
    // filled afterwards, it would hold the old one.
    EXPECT_EQ(host.kindNameAtApply, QStringLiteral("Punkt"));
    EXPECT_EQ(app->KindNames[22], QStringLiteral("Text"));
    EXPECT_EQ(app->KindNames[0], QString());

    // A file that cannot be loaded changes nothing.
    EXPECT_EQ(app->LoadLanguageFile("missing.lng"), 0);
    EXPECT_EQ(app->LoadLanguageFile(""), 0);
    // This path leads out of the folder and back to a file that has just loaded, and is refused
    // all the same.
    EXPECT_EQ(app->LoadLanguageFile("../Languages/k.lng"), 0);
    EXPECT_EQ(host.languageApplied, before + 1);
    EXPECT_EQ(app->LanguageTable.entries[0].text, QStringLiteral("k.lng"));
}
