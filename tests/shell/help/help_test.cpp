// Help and the splash window in a real main window.
#include "shell/frame/frame_fixture.h"

#include "dialogs/macro_dialog.h"
#include "dialogs/modal_driver.h"
#include "shell/help.h"
#include "shell/splash.h"

#include <QHelpContentWidget>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// A main window whose language file has the help texts and the given
// language name; the help files are copied beside the program on request.
class HelpTest : public FrameTest {
protected:
    QString CommandLine() override
    {
        WriteLanguageFile(dir.filePath("Languages/English.lng"), language, "A");
        QFile f(dir.filePath("Languages/English.lng"));
        EXPECT_TRUE(f.open(QIODevice::Append));
        // Goes in after WriteLanguageFile has made the file. A20021 is the text of the warning for
        // a missing help file, which Warnings() counts.
        f.write("20021 = A20021\n");
        return {};
    }

    // An old copy is removed first because QFile::copy does not overwrite and would return false.
    // A failed ASSERT leaves just this method, and the calling test goes on.
    void InstallHelpFile(const QString& name, const QString& folder)
    {
        QFile::remove(QDir(folder).filePath(name));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZEFT_HELP_DIR "/") + name, QDir(folder).filePath(name)))
            << "the build makes " << name.toStdString();
    }

    // May be null as long as no help has been shown, which the test of the missing file allows
    // for. The other tests use it after a help command.
    HelpViewer* Viewer() const { return frame->HelpService(); }

    // The help window takes the focus when it opens; the user comes back.
    void Refocus()
    {
        frame->raise();
        frame->activateWindow();
        // The wait comes before the menu choice or key that follows, which would otherwise be sent
        // while the help window is still the active one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }

    // Chooses Help > Contents.
    void ChooseContents()
    {
        Refocus();
        ChooseMenuItem(kMenuHelp, kCmdHelpContents);
    }

    // Presses F1 in the construction window.
    void PressF1()
    {
        Refocus();
        // With no construction window left, the frame itself gets the key; that is the case in
        // which F1 opens the contents page.
        QWidget* client = frame->ActiveWindow() != nullptr ? frame->ActiveWindow()->widget() : frame.get();
        client->setFocus();
        QTest::keyClick(client, Qt::Key_F1);
        QApplication::processEvents();
    }

    // The help window's contents, once its entries are there.
    QHelpContentWidget* Contents() const
    {
        auto* contents = Viewer()->Window()->findChild<QHelpContentWidget*>(QStringLiteral("HelpContents"));
        // ASSERT can't be used in a function that returns a value, so a missing widget is reported
        // here and null goes back for the caller to check.
        EXPECT_NE(contents, nullptr);
        if (contents != nullptr) {
            QAbstractItemModel* model = contents->model();
            // The entries arrive some time after the window opens. The root index is asked for
            // anew on each try, since it is invalid while the model is empty; more than one row
            // below it means the groups are there.
            EXPECT_TRUE(WaitFor([model] { return model->rowCount(model->index(0, 0)) > 1; }));
        }
        return contents;
    }

    // A click as the window system delivers it to the window (where a modal
    // dialog may block it), on an entry of the contents.
    static void ClickEntry(QHelpContentWidget* contents, const QModelIndex& entry)
    {
        contents->scrollTo(entry);  // as the user scrolls to it
        QWidget* top = contents->window();
        // visualRect is relative to the viewport, but the click goes to the top-level window, so
        // the centre of the entry is mapped to that.
        const QPoint at = contents->viewport()->mapTo(top, contents->visualRect(entry).center());
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    // A click on the link of the page shown that leads to href.
    static void ClickLink(QTextBrowser* browser, const QString& href)
    {
        QTextDocument* doc = browser->document();
        // Goes through the text fragment by fragment and takes the first whose link is exactly
        // href, written as in the page: "index.html" does not match a full address.
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().anchorHref() != href)
                    continue;
                QTextCursor cursor(doc);
                // The middle of the fragment lies within the link's text: one at position 100 with
                // 8 characters gives 104.
                cursor.setPosition(fragment.position() + fragment.length() / 2);
                // The text cursor is moved first, so that ensureCursorVisible scrolls the link
                // into view before cursorRect is read for the click.
                browser->setTextCursor(cursor);
                browser->ensureCursorVisible();
                QWidget* top = browser->window();
                const QPoint at = browser->viewport()->mapTo(top, browser->cursorRect(cursor).center());
                QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
                QApplication::processEvents();
                // The click may have loaded another page, after which block and it would refer to
                // the old text, so the loop can't go on.
                return;
            }
        }
        ADD_FAILURE() << "no link to " << href.toStdString();
    }

    // The title of the contents' current entry and of each entry above it,
    // with whether each of those is expanded.
    static QStringList CurrentEntryPath(QHelpContentWidget* contents)
    {
        auto* model = static_cast<QHelpContentModel*>(contents->model());
        QStringList path;
        const QModelIndex current = contents->currentIndex();
        // With no current entry the path is empty, so a wait that compares the joined path simply
        // tries again.
        if (!current.isValid())
            return path;
        path << model->contentItemAt(current)->title();
        // Parents go in front, so the path reads from the root down. "+" marks an expanded parent
        // and "-" a closed one, as in "ZEFT 3D Help + / Lines and curves + / Segment".
        for (QModelIndex p = current.parent(); p.isValid(); p = p.parent())
            path.prepend(model->contentItemAt(p)->title() + (contents->isExpanded(p) ? " +" : " -"));
        return path;
    }

    // Icon and text must both match, so another message does not raise the count.
    int Warnings() const
    {
        int n = 0;
        for (const MessageRequest& m : messages)
            n += m.icon == MessageIcon::Warning && m.text == QStringLiteral("A20021") ? 1 : 0;
        return n;
    }

    // Read when CommandLine writes the language file, so a derived fixture has to set it in its
    // constructor.
    QString language = QStringLiteral("English");
};

TEST(HelpTopics, FollowTheToolModeTable)
{
    struct Case {
        bool construction;
        int mode;
        bool macro;
        int topic;
    };
    // Without a construction the contents come up whatever the mode. Mode 1 has two topics, 8012
    // when the macro flag is set and 8010 otherwise; modes 2 and 3 share 8011; 55 and -1 lie
    // outside the tool table and fall back to the contents.
    const Case cases[] = {
        {false, 11, false, kHelpContents}, {true, 0, false, 1001},  {true, 1, false, 8010},
        {true, 1, true, 8012},             {true, 2, false, 8011},  {true, 3, false, 8011},
        {true, 11, false, 3002},           {true, 25, false, 4500}, {true, 42, false, 2005},
        {true, 54, false, 8007},           {true, 55, false, kHelpContents}, {true, -1, false, kHelpContents},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContextHelpTopic(c.construction, c.mode, c.macro), c.topic) << "mode " << c.mode;
}

TEST(HelpFiles, AreSearchedInTheProgramFolderTheCurrentFolderAndThePath)
{
    QTemporaryDir program, current, onPath, elsewhere;
    const QString name = HelpFileName(false);
    EXPECT_EQ(name, QStringLiteral("zeft3d_en.qch"));
    EXPECT_EQ(HelpFileName(true), QStringLiteral("zeft3d_es.qch"));
    // PATH and the current folder belong to the whole process. Both are put back at the end,
    // before the temporary folders are deleted, so later tests don't run with them.
    const QString savedPath = qEnvironmentVariable("PATH");
    const QString savedCurrent = QDir::currentPath();
    // The folder without the file comes first, so the search has to go on to the second entry of
    // PATH.
    qputenv("PATH", (elsewhere.path() + ":" + onPath.path()).toLocal8Bit());
    QDir::setCurrent(current.path());
    // An empty file will do, as the search goes by name and place.
    const auto put = [&](const QTemporaryDir& d) {
        QFile f(QDir(d.path()).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    };
    EXPECT_TRUE(FindHelpFile(name, program.path() + "/").isEmpty());
    // The file is added from the last place searched to the first, so each new copy has to win
    // over those already there.
    put(onPath);
    EXPECT_EQ(FindHelpFile(name, program.path() + "/"), QDir(onPath.path()).filePath(name));
    put(current);
    EXPECT_EQ(FindHelpFile(name, program.path() + "/"), QDir(current.path()).filePath(name));
    put(program);
    EXPECT_EQ(FindHelpFile(name, program.path() + "/"), QDir(program.path()).filePath(name));
    // A folder of that name is no help file.
    QDir(elsewhere.path()).mkdir("zeft3d_es.qch");
    EXPECT_TRUE(FindHelpFile("zeft3d_es.qch", program.path() + "/").isEmpty());
    QDir::setCurrent(savedCurrent);
    qputenv("PATH", savedPath.toLocal8Bit());
}

TEST_F(HelpTest, AMissingFileGivesTheWarningEachTimeAndNoWindow)
{
    ChooseContents();
    EXPECT_EQ(Warnings(), 1);
    PressF1();
    EXPECT_EQ(Warnings(), 2);
    // The total is checked too, so that nothing besides the two warnings was shown.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].buttons, MessageButtons::Ok);
    // No viewer at all is as good here as a viewer without a window.
    if (Viewer() != nullptr) {
        EXPECT_EQ(Viewer()->Window(), nullptr);
    }
}

TEST_F(HelpTest, ContentsOpenTheHelpWindowAtTheContentsPage)
{
    ASSERT_TRUE(HelpViewer::Available()) << "built with Qt Help";
    InstallHelpFile("zeft3d_en.qch", dir.path());
    ChooseContents();
    EXPECT_EQ(Warnings(), 0);
    ASSERT_NE(Viewer()->Window(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Viewer()->Window()));
    EXPECT_EQ(Viewer()->CurrentPage().toString(), QStringLiteral("qthelp://org.zeft3d.help.en/doc/index.html"));
    EXPECT_TRUE(Viewer()->PageText().contains(QStringLiteral("ZEFT 3D Help")));
    EXPECT_TRUE(Viewer()->PageText().contains(QStringLiteral("Regular polyhedron")));
    // A link of the contents page leads to its topic.
    auto* browser = Viewer()->Window()->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
    ASSERT_NE(browser, nullptr);
    // A relative address is resolved against the page shown, as it would be for a link on that
    // page.
    browser->setSource(QUrl(QStringLiteral("topic4004.html")));
    EXPECT_TRUE(Viewer()->PageText().startsWith(QStringLiteral("Sphere")));
}

TEST_F(HelpTest, F1OpensThePageOfTheCurrentToolAndTheContentsWithoutAConstruction)
{
    InstallHelpFile("zeft3d_en.qch", dir.path());
    // Command 5015 chooses mode 11, whose topic is 3002 in the cases above; the page's file name
    // is built from that number.
    frame->OnCommand(5015);  // the segment tool
    ASSERT_EQ(app->ToolMode, 11);
    PressF1();
    ASSERT_NE(Viewer()->Window(), nullptr);
    EXPECT_EQ(Viewer()->CurrentPage().fileName(), QStringLiteral("topic3002.html"));
    EXPECT_TRUE(Viewer()->PageText().startsWith(QStringLiteral("Segment")));

    Refocus();
    ChooseMenuItem(kMenuWindow, kCmdCloseAll);
    ASSERT_EQ(Active(), nullptr);
    PressF1();
    EXPECT_EQ(Viewer()->CurrentPage().fileName(), QStringLiteral("index.html"));
}

TEST_F(HelpTest, TheHelpWindowClosesWithTheMainWindow)
{
    InstallHelpFile("zeft3d_en.qch", dir.path());
    ChooseContents();
    // A QPointer turns null when its widget is deleted, so the check after the close shows that
    // the window is gone and not just hidden.
    QPointer<QWidget> window = Viewer()->Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    frame->close();
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(Viewer()->Window(), nullptr);
}

TEST_F(HelpTest, ASingleClickOnAContentsEntryOpensItsPage)
{
    InstallHelpFile("zeft3d_en.qch", dir.path());
    ChooseContents();
    QHelpContentWidget* contents = Contents();
    ASSERT_NE(contents, nullptr);
    Viewer()->Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Viewer()->Window()));
    // The first top-level entry is the root of the help file, and its rows are the groups.
    const QModelIndex groups = contents->model()->index(0, 0);
    for (int row : {1, 3}) {
        const QModelIndex entry = contents->model()->index(row, 0, groups);
        const QUrl page = static_cast<QHelpContentModel*>(contents->model())->contentItemAt(entry)->url();
        // The entry must lead to another page than the one shown, or a click without effect would
        // pass.
        ASSERT_NE(page, Viewer()->CurrentPage());
        ClickEntry(contents, entry);
        EXPECT_EQ(Viewer()->CurrentPage(), page) << row;
    }
    // The page left open by the loop is that of row 3.
    EXPECT_TRUE(Viewer()->PageText().startsWith(QStringLiteral("Plane")));
}

TEST_F(HelpTest, TheContentsSelectTheEntryOfThePageShownWithItsParentsOpen)
{
    InstallHelpFile("zeft3d_en.qch", dir.path());
    frame->OnCommand(5022);  // the sphere tool
    PressF1();
    ASSERT_NE(Viewer()->Window(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Viewer()->Window()));
    QHelpContentWidget* contents = Contents();
    ASSERT_NE(contents, nullptr);
    // The tool's own entry, not its group's, which opens the same page.
    const QString sphere = "ZEFT 3D Help + / Surfaces and solids + / Sphere";
    // Waited for, because the window can select an entry no earlier than the contents have been
    // filled.
    EXPECT_TRUE(WaitFor([&] { return CurrentEntryPath(contents).join(" / ") == sphere; }))
        << CurrentEntryPath(contents).join(" / ").toStdString();

    // An entry clicked that shows the page keeps its place.
    auto* model = static_cast<QHelpContentModel*>(contents->model());
    const QModelIndex root = model->index(0, 0);
    const QModelIndex pointerGroup = model->index(0, 0, root);
    ASSERT_EQ(model->contentItemAt(pointerGroup)->title(), "Pointer and view");
    ClickEntry(contents, pointerGroup);
    EXPECT_EQ(Viewer()->CurrentPage().fileName(), "topic1001.html");
    EXPECT_EQ(CurrentEntryPath(contents).join(" / "), "ZEFT 3D Help + / Pointer and view");

    // Links of the pages: the page's own contents link, then a tool of a
    // group that is still closed.
    auto* browser = Viewer()->Window()->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
    ASSERT_NE(browser, nullptr);
    ClickLink(browser, "index.html");
    ASSERT_EQ(Viewer()->CurrentPage().fileName(), "index.html");
    // The root entry has no parent, so its path is a single title without a mark.
    EXPECT_EQ(CurrentEntryPath(contents).join(" / "), "ZEFT 3D Help");
    const QModelIndex measures = model->index(6, 0, root);
    ASSERT_EQ(model->contentItemAt(measures)->title(), "Measures and calculator");
    // Closed before the click, so the "+" after this group in the path below shows that following
    // the link opened it.
    EXPECT_FALSE(contents->isExpanded(measures));
    ClickLink(browser, "topic7010.html");
    ASSERT_EQ(Viewer()->CurrentPage().fileName(), "topic7010.html");
    EXPECT_EQ(CurrentEntryPath(contents).join(" / "), "ZEFT 3D Help + / Measures and calculator + / Calculate");
    EXPECT_TRUE(contents->visualRect(contents->currentIndex()).intersects(contents->viewport()->rect()))
        << "the entry is scrolled into view";

    // F1 again with another tool: the window already open follows too.
    Refocus();
    frame->OnCommand(5015);  // segment
    PressF1();
    EXPECT_EQ(Viewer()->CurrentPage().fileName(), "topic3002.html");
    EXPECT_EQ(CurrentEntryPath(contents).join(" / "), "ZEFT 3D Help + / Lines and curves + / Segment");
}

TEST_F(HelpTest, HelpFromTheMacroDialogCanBeUsedWhileTheDialogStaysOpen)
{
    InstallHelpFile("zeft3d_en.qch", dir.path());
    // Set inside the callback: if the dialog did not open, its checks would be skipped, and this
    // flag makes the test fail.
    bool ran = false;
    WhenDialog<CMacroDlg>([&](CMacroDlg* dialog) {
        ran = true;
        Click(Control<QAbstractButton>(dialog, 1142));  // Help
        ASSERT_NE(Viewer()->Window(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Viewer()->Window()));
        // The topic is the one of mode 1 without a running macro in the topic cases above.
        EXPECT_EQ(Viewer()->CurrentPage().fileName(), QStringLiteral("topic8010.html"));
        QHelpContentWidget* contents = Contents();
        ASSERT_NE(contents, nullptr);
        // The contents follow the page the Help button opened.
        EXPECT_TRUE(WaitFor([&] {
            return CurrentEntryPath(contents).join(" / ") ==
                   "ZEFT 3D Help + / Editing, text, macros, animation and iteration + / Apply macro";
        })) << CurrentEntryPath(contents).join(" / ").toStdString();
        // Row 2 is not the entry the contents have just selected, so finding it current afterwards
        // can come from nothing but the click.
        const QModelIndex entry = contents->model()->index(2, 0, contents->model()->index(0, 0));
        ClickEntry(contents, entry);
        EXPECT_EQ(contents->currentIndex(), entry) << "the click reached the help window";
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);
        // The frame's keys stay out of the modal dialog.
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // In the two dialogs of the next test the same key switches ShowHidden to 1, so 0 here
        // shows that it did not get through to the frame.
        Key(dialog, Qt::Key_F8);
        EXPECT_EQ(app->ShowHidden, 0);
        // Closes the dialog, which lets the key press below return.
        Click(Control<QAbstractButton>(dialog, 1));
    });
    Refocus();
    QWidget* client = frame->ActiveWindow()->widget();
    client->setFocus();
    // Opens the macro dialog and comes back when it is closed; the callback above runs in between.
    QTest::keyClick(client, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(ran);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_NE(Viewer()->Window(), nullptr);
    EXPECT_TRUE(Viewer()->Window()->isVisible()) << "help outlives the dialog";
}

TEST_F(HelpTest, F1AndF8WorkInTheCalculatorAndTheAnimationDialog)
{
    InstallHelpFile("zeft3d_en.qch", dir.path());
    struct Case {
        int menu;
        int command;
    };
    for (const Case c : {Case{kMenuMeasure, 5200}, Case{kMenuView, 5095}}) {
        Refocus();
        ChooseMenuItem(c.menu, c.command);
        auto* dialog = dynamic_cast<QWidget*>(c.command == 5200 ? frame->Calculator() : frame->AnimationDialog());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible()) << c.command;
        // Taken before any key is sent: the page F1 should open follows from it, and typing a
        // letter must leave it as it is.
        const int mode = app->ToolMode;
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods = {}) {
            // Activated before each key, because F1 opens the help window, which takes the focus
            // from the dialog.
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            Key(dialog, key, mods);
            QApplication::processEvents();
        };
        press(Qt::Key_F1);
        ASSERT_NE(Viewer()->Window(), nullptr) << c.command;
        EXPECT_EQ(Viewer()->CurrentPage().fileName(),
                  QStringLiteral("topic%1.html").arg(ContextHelpTopic(true, mode, false)));
        EXPECT_TRUE(dialog->isVisible());
        // Pressed twice, on and off again, so the second round also starts from ShowHidden at 0.
        press(Qt::Key_F8);
        EXPECT_EQ(app->ShowHidden, 1) << c.command;
        EXPECT_TRUE(dialog->isVisible());
        press(Qt::Key_F8);
        EXPECT_EQ(app->ShowHidden, 0);
        // The dialog's own keys stay its own: a capital A is typed, not the animation tool.
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // With no widget in focus the dialog itself gets the key.
        QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : dialog;
        QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_A, QStringLiteral("A"), Qt::ShiftModifier);
        EXPECT_EQ(app->ToolMode, mode);
        // The typed text can be checked just when the focus is in a line edit; otherwise the
        // unchanged mode above is the whole check.
        if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
            EXPECT_TRUE(edit->text().endsWith(QLatin1Char('A'))) << edit->text().toStdString();
        }
        press(Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible()) << c.command;
        // Closed so that the page checked in the next round comes from that round's own F1.
        Viewer()->CloseAll();
    }
}

class SpanishHelpTest : public HelpTest {
protected:
    // The blanks around the name are part of the test: it has to be recognised as Spanish with
    // them.
    SpanishHelpTest() { language = QStringLiteral(u" ESPAÑOL "); }
};

TEST_F(SpanishHelpTest, TheSpanishInterfaceOpensTheSpanishFile)
{
    InstallHelpFile("zeft3d_es.qch", dir.path());
    frame->OnCommand(5022);  // the sphere tool
    PressF1();
    EXPECT_EQ(Warnings(), 0);
    ASSERT_NE(Viewer()->Window(), nullptr);
    // The host of a qthelp address is the namespace of the help file, so this tells the Spanish
    // file from the English one.
    EXPECT_EQ(Viewer()->CurrentPage().host(), QStringLiteral("org.zeft3d.help.es"));
    EXPECT_TRUE(Viewer()->PageText().startsWith(QStringLiteral("Esfera")));
    // Only the English file present: the Spanish interface still asks for its own.
    QFile::remove(dir.filePath("zeft3d_es.qch"));
    InstallHelpFile("zeft3d_en.qch", dir.path());
    // The window on the Spanish page is closed first, so F1 has to look for the file again and
    // finds it gone.
    Viewer()->CloseAll();
    PressF1();
    EXPECT_EQ(Warnings(), 1);
}

// ---- Splash

// The splash's timer ticks when the test says so.
class SplashTest : public FrameTest {
protected:
    void SetUp() override
    {
        // Period and hook must be in place before FrameTest::SetUp, because the main window made
        // there shows the splash, which asks for its timer at once.
        SetSplashPeriod(1000);
        // Stores the splash and its period and starts no timer, so the splash stays up until the
        // test calls Tick().
        Hooks().splashTimer = [this](CSplashDlg& splash, int periodMs) {
            ticking = &splash;
            period = periodMs;
        };
        FrameTest::SetUp();
    }
    void TearDown() override
    {
        // The period is kept outside the fixture and would otherwise carry over to the tests that
        // follow.
        SetSplashPeriod(0);
        FrameTest::TearDown();
    }
    void Tick()
    {
        ASSERT_NE(ticking, nullptr);
        ticking->OnTimer();
    }
    // Turns null once the splash is deleted, so a late Tick() fails its ASSERT instead of calling
    // a deleted window.
    QPointer<CSplashDlg> ticking;
    int period = 0;
};

TEST_F(SplashTest, KeepsTheMainWindowDisabledUntilItsTimerClosesIt)
{
    QPointer<CSplashDlg> splash = frame->Splash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash, ticking);
    EXPECT_EQ(period, 1000);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(500, 350));
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(frame->isEnabled());
    // A click on the menu bar does nothing while the splash is up.
    QTest::mouseClick(frame->menuBar(), Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The picture is painted as it is.
    const QImage shown = splash->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, splash->Picture().toImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(frame->IsSplashVisible());

    // The first tick with the main window shown closes it.
    Tick();
    EXPECT_FALSE(frame->IsSplashVisible());
    // IsSplashVisible is false right after the tick, while the deletion of the window may come
    // later and is waited for.
    EXPECT_TRUE(WaitFor([&] { return splash == nullptr; }));
    EXPECT_TRUE(frame->isEnabled());
    // The same menu bar now opens a menu, which shows that the earlier click failed because of the
    // splash.
    OpenPopup(kMenuFile);
    EXPECT_NE(QApplication::activePopupWidget(), nullptr);
    CloseMenus();
}

TEST_F(SplashTest, ATimerWhileTheMainWindowIsHiddenOnlyMarksThePendingClose)
{
    // Gets rid of the first splash, so that ticking refers to the one created below.
    Tick();  // the splash of the start
    ASSERT_TRUE(WaitFor([&] { return frame->Splash() == nullptr; }));
    frame->hide();
    // The test does not delete it: the window deletes itself when it closes, which the wait at the
    // end relies on.
    QPointer<CSplashDlg> splash = new CSplashDlg(frame.get(), 50);
    EXPECT_EQ(ticking, splash);
    // The period comes from the constructor's argument, not from the 1000 set in SetUp.
    EXPECT_EQ(period, 50);
    splash->show();
    EXPECT_EQ(splash->PendingClose(), 0);
    Tick();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->PendingClose(), 1);
    EXPECT_TRUE(splash->isVisible());
    frame->show();
    Tick();  // the next tick closes it
    EXPECT_TRUE(WaitFor([&] { return splash == nullptr; }));
    EXPECT_TRUE(frame->isEnabled());
}

// Without the hook the window's own timer closes it.
class SplashOwnTimerTest : public FrameTest {
protected:
    void SetUp() override
    {
        // Short but not 0, and no hook is set here, so a real timer runs from the start of the
        // main window.
        SetSplashPeriod(100);
        FrameTest::SetUp();
    }
    void TearDown() override
    {
        SetSplashPeriod(0);
        FrameTest::TearDown();
    }
};

TEST_F(SplashOwnTimerTest, ItsTimerClosesIt)
{
    // The wait is far longer than the period of 100, so a slow machine does not fail the test.
    EXPECT_TRUE(WaitFor([&] { return frame->Splash() == nullptr; }, 10000));
    EXPECT_FALSE(frame->IsSplashVisible());
    EXPECT_TRUE(frame->isEnabled());
}

}  // namespace
