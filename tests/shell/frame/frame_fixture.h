// A real main window under the virtual X server: the application object with
// a language file of its own, scripted file dialogs and message boxes, and
// helpers that open menus and choose items with mouse and key events.
#pragma once

#include "model/document.h"
#include "model/elements/point.h"
#include "platform/message_hook.h"
#include "shell/app.h"
#include "view/child_frame.h"
#include "view/construction_window.h"
#include "shell/main_frame.h"
#include "shell/menus.h"
#include "tools/tool_click.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

// Every text number the frame asks for.
inline std::set<int> FrameTextIds()
{
    std::set<int> ids;
    for (const MenuEntry& e : MenuTable())
        if (e.textId != 0)
            ids.insert(e.textId);
    for (int id : {10004, 10005, 10040, 10915, 10925, 10950, 20000, 20005, 20006, 20007, 20008, 20009, 20010,
                   20020, 20025, 20300, 20310, 20580, 20590, 20600, 20610, 20620, 20660,
                   20315, 30496, 40000, 40040, 40045, 40080, 40085, 40200, 50000})
        ids.insert(id);
    return ids;
}

// A language file whose every text is the prefix and the number.
inline void WriteLanguageFile(const QString& path, const QString& language, const QString& prefix)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray bytes = "Language = " + language.toUtf8() + "\n";
    for (int id : FrameTextIds())
        bytes += QByteArray::number(id) + " = " + prefix.toUtf8() + QByteArray::number(id) + "\n";
    f.write(bytes);
}

inline bool WaitFor(const std::function<bool()>& condition, int ms = 20000)
{
    for (int waited = 0; waited < ms; waited += 10) {
        if (condition())
            return true;
        QTest::qWait(10);
    }
    return condition();
}

// Click steps for tools that are not built yet, so that their commands are
// enabled while a test looks at the tool change itself.
// The client area of a construction window as painted through the
// off-screen target (a maximised window is restored to 500 x 400 first).
inline QImage PaintedClient(CChildFrame* w)
{
    if (w->isMaximized()) {
        w->showNormal();
        w->resize(500, 400);
    }
    QApplication::processEvents();
    return w->Client()->grab().toImage();
}

// The frames a construction window has drawn once nothing more comes.
inline int SettledFrames(CChildFrame* w)
{
    int frames = w->FramesDrawn();
    for (int quiet = 0; quiet < 40; ++quiet) {
        QTest::qWait(10);
        if (w->FramesDrawn() != frames) {
            frames = w->FramesDrawn();
            quiet = 0;
        }
    }
    return frames;
}

// Closes the program a test started, its constructions unmodified, and
// puts the hooks back.
inline void EndProgram(std::unique_ptr<CMainFrame>& frame, std::unique_ptr<CGeometryApp>& app, bool shownOnly = false)
{
    if (frame != nullptr && app != nullptr && (!shownOnly || frame->isVisible())) {
        for (int i = 0; i < kConstructionSlots && app->Constructions[i] != nullptr; ++i)
            app->Constructions[i]->SetModified(0);
        frame->close();
    }
    app.reset();
    frame.reset();
    Hooks() = ShellHooks{};
    SetMessageHook({});
    InstallConstructionWindowMaker({});
}

// Opens a top-level pop-up of the frame with a click on the menu bar.
inline QMenu* OpenMenuPopup(CMainFrame& frame, int position)
{
    QMenuBar* bar = frame.menuBar();
    QMenu* menu = frame.Menus().Popup(position);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    EXPECT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
    return menu;
}

// Chooses an item of an open menu with a click.
inline void ClickMenuItem(QMenu* menu, QAction* action)
{
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    WaitFor([menu] { return !menu->isVisible(); });
    QApplication::processEvents();
}

inline void ChooseFrameMenuItem(CMainFrame& frame, int position, int command)
{
    ClickMenuItem(OpenMenuPopup(frame, position), frame.Menus().Action(command));
}

class PlaceholderToolSteps {
public:
    PlaceholderToolSteps(std::initializer_list<int> modes) : modes_(modes)
    {
        for (int mode : modes_)
            InstallToolStep(mode, [](ToolClick&) {});
    }
    ~PlaceholderToolSteps()
    {
        for (int mode : modes_)
            InstallToolStep(mode, nullptr);
    }

private:
    std::vector<int> modes_;
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "ZEFT", "ZEFT 3D 7").clear();
        ASSERT_TRUE(QDir(dir.path()).mkpath("Languages"));
        WriteLanguageFile(dir.filePath("Languages/English.lng"), "English", "A");
        Hooks().programDirectory = [this] { return dir.path() + "/"; };
        Hooks().fileDialog = [this](const FileDialogRequest& r) {
            dialogs.push_back(r);
            if (dialogAnswers.empty())
                return QString();
            QString answer = dialogAnswers.front();
            dialogAnswers.pop_front();
            return answer;
        };
        SetMessageHook([this](const MessageRequest& r) {
            messages.push_back(r);
            if (!answers.empty()) {
                MessageResult a = answers.front();
                answers.pop_front();
                return a;
            }
            return r.buttons == MessageButtons::YesNoCancel ? MessageResult::No : MessageResult::Ok;
        });
        frame = std::make_unique<CMainFrame>();
        app = std::make_unique<CGeometryApp>(frame.get());
        ASSERT_TRUE(app->InitInstance(CommandLine()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }

    void TearDown() override { EndProgram(frame, app); }

    // The command line of the start; files it names are made here.
    virtual QString CommandLine() { return {}; }

    CConstructionDoc* Active() const { return app->ActiveConstruction; }
    int OpenCount() const { return app->CountConstructions(); }

    // A free point committed into the construction.
    CElement* AddPoint(CConstructionDoc* doc)
    {
        return doc->AddNewElements(new CPointElement(10000, doc->kindDefaults[1], 0), nullptr);
    }

    QMenu* OpenPopup(int position) { return OpenMenuPopup(*frame, position); }
    void ClickItem(QMenu* menu, QAction* action) { ClickMenuItem(menu, action); }
    void ChooseMenuItem(int position, int command) { ChooseFrameMenuItem(*frame, position, command); }

    void CloseMenus()
    {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    QTemporaryDir dir;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CGeometryApp> app;
    std::vector<MessageRequest> messages;
    std::deque<MessageResult> answers;
    std::vector<FileDialogRequest> dialogs;
    std::deque<QString> dialogAnswers;
};
