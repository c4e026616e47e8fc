// A main frame that records what the application asks of it, a fixture with a
// fresh settings store and a language folder of its own, and scripted
// message boxes.
#pragma once

#include "platform/message_hook.h"
#include "shell/app.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace shellfakes {

// Stands in for the real frame: each override appends to a record, stores its argument, or answers
// from a public field that a test can set beforehand. The records are separate vectors, so order
// is kept within log or within menuTexts, but not between them.
class FakeHost : public FrameHost {
public:
    bool CreateMainFrame(CGeometryApp& a) override
    {
        // Stored before createResult is returned, so app is set even when the creation is scripted
        // to fail.
        app = &a;
        log.push_back("CreateMainFrame");
        return createResult;
    }
    void BuildMenus() override { log.push_back("BuildMenus"); }
    void ShowSplash() override
    {
        // splashShown is the script and splashVisible the running state. With the default false,
        // this call is logged but IsSplashVisible still answers false.
        splashVisible = splashShown;
        log.push_back("ShowSplash");
    }
    bool IsSplashVisible() override { return splashVisible; }
    bool SplashTimerFired() override { return splashFired; }
    void CloseSplash() override
    {
        splashVisible = false;
        log.push_back("CloseSplash");
    }
    void SetWindowPlacement(const WindowPlacement& p) override
    {
        placed = p;
        log.push_back("SetWindowPlacement");
    }
    WindowPlacement GetWindowPlacement() override { return windowNow; }
    void ShowMainWindow() override { log.push_back("ShowMainWindow"); }
    void SetMainWindowEnabled(bool e) override { enabled.push_back(e); }
    QByteArray SaveBarState() override { return barState; }
    bool RestoreBarState(const QByteArray& b) override
    {
        restoredBars = b;
        return true;
    }
    void ApplyBarSettings() override { log.push_back("ApplyBarSettings"); }
    void ApplyLanguageToMenus() override
    {
        ++languageApplied;
        // Copied at the moment of the call, so a test can check which names were loaded when the
        // menus were translated, whatever changes later. Without an app it becomes an empty
        // string.
        kindNameAtApply = app != nullptr ? app->KindNames[1] : QString();
    }
    void SetMenuText(int command, const QString& text) override
    {
        // The three setters share one list and differ by prefix: command 12 with text Open gives
        // "12:Open", pop-up 2 gives "@2:Open", and item 3 of pop-up 2 gives "@2,3:Open".
        menuTexts.push_back(std::to_string(command) + ":" + text.toStdString());
    }
    void SetPopupText(int position, const QString& text) override
    {
        menuTexts.push_back("@" + std::to_string(position) + ":" + text.toStdString());
    }
    void SetOwnerDrawnText(int popup, int item, const QString& text) override
    {
        menuTexts.push_back("@" + std::to_string(popup) + "," + std::to_string(item) + ":" +
                            text.toStdString());
    }
    void RebuildRecentFilesMenu() override { log.push_back("RebuildRecentFilesMenu"); }
    void CreateChildWindow(CConstructionDoc* c) override { children.push_back(c); }
    void EnterViewerMode(CConstructionDoc*) override { log.push_back("EnterViewerMode"); }
    bool IsAnimationPaused() override { return paused; }
    void AnimationTick() override { ++ticks; }
    void OnFileNew() override
    {
        log.push_back("OnFileNew");
        // The newest construction is taken from the end of the list, and only after a result of 1;
        // any other result leaves the active construction as it was.
        if (app != nullptr && app->CreateConstruction(1, QString()) == 1)
            app->ActiveConstruction = app->Constructions[app->CountConstructions() - 1];
    }
    int OpenConstructionFile(const QString& path) override
    {
        log.push_back("OpenConstructionFile " + path.toStdString());
        return openResult;
    }
    // The result and the failure count are scripted independently, so a test of a partly failed
    // load sets both macroResult and macroFailed. The count is written on each call, so failed
    // must point to an int.
    int OpenMacroFile(const QString& path, int* failed) override
    {
        log.push_back("OpenMacroFile " + path.toStdString());
        *failed = macroFailed;
        return macroResult;
    }

    CGeometryApp* app = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> menuTexts;
    std::vector<CConstructionDoc*> children;
    std::vector<bool> enabled;
    bool createResult = true;
    bool splashShown = false;
    bool splashVisible = false;
    bool splashFired = true;
    bool paused = true;
    int ticks = 0;
    int languageApplied = 0;
    QString kindNameAtApply;
    int openResult = 1;
    int macroResult = 1;
    int macroFailed = 0;
    WindowPlacement placed;
    WindowPlacement windowNow;
    QByteArray barState;
    QByteArray restoredBars;
};

// Returns void because the ASSERT macros need it. A failed one leaves only this function, and the
// caller runs on with the failure recorded. The file is closed when f goes out of scope.
inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// QSettings cannot be copied; returning the temporary directly works because it is built in the
// caller's variable.
inline QSettings Store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZEFT"),
                     QStringLiteral("ZEFT 3D 7"));
}

// An application with a fake frame, an empty settings store, a program
// folder of its own (with an empty Languages/ folder) and message boxes that
// are recorded and answered with the first button.
class ShellTest : public ::testing::Test {
protected:
    ShellTest()
        : messages_(
              [this](const MessageRequest& r) {
                  messages.push_back(r.text.toStdString());
                  icons.push_back(r.icon);
                  return DefaultMessageAnswer(r.buttons);
              })
    {
    }
    void SetUp() override
    {
        {
            // The inner block ends this QSettings before the application is built, and sync writes
            // the cleared store out first.
            QSettings s = Store();
            s.clear();
            s.sync();
        }
        startDir = QDir::currentPath();
        ASSERT_TRUE(QDir(program.path()).mkdir("Languages"));
        // Set before the application is constructed, so its constructor already sees the test
        // folder. QTemporaryDir::path has no trailing slash, hence the added one.
        Hooks().programDirectory = [this] { return program.path() + QLatin1Char('/'); };
        Hooks().currentTime = [] { return std::int64_t{1000}; };
        app = std::make_unique<CGeometryApp>(&host);
        // Set by hand so that overrides which use app work in tests that never call
        // CreateMainFrame.
        host.app = app.get();
    }
    void TearDown() override
    {
        // The application goes first, while its hooks are still in place. The store is cleared
        // last, so settings written during that destruction do not reach the next test.
        app.reset();
        Hooks() = ShellHooks{};
        QDir::setCurrent(startDir);
        QSettings s = Store();
        s.clear();
        s.sync();
    }
    QString LanguagePath(const char* name) const
    {
        return program.path() + QStringLiteral("/Languages/") + QString::fromLatin1(name);
    }
    void AddLanguage(const char* name, const QByteArray& bytes) { WriteBytes(LanguagePath(name), bytes); }
    // The real English file of the program.
    void AddEnglish()
    {
        // QFile::copy does not overwrite, so this fails if English.lng is already in the folder,
        // for instance after a second call.
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZEFT_SOURCE_DIR "/Languages/English.lng"),
                                LanguagePath("English.lng")));
    }

    QTemporaryDir program;
    QString startDir;
    FakeHost host;
    std::unique_ptr<CGeometryApp> app;
    std::vector<std::string> messages;
    std::vector<MessageIcon> icons;

private:
    // Declared after messages and icons, so it is built after the vectors its lambda fills and
    // destroyed before them.
    ScopedMessageHook messages_;
};

}  // namespace shellfakes
