// The program under a real window manager (openbox, started by this folder's
// main on a display of its own): the main window as X shows it, read with the
// X tools, and a start-up of the program with a settings store of the test's.
#pragma once

#include "shell/frame/screen_check.h"
#include "wm_control.h"
#include "x_server.h"

#include <QGuiApplication>
#include <QMargins>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <ostream>

inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }

inline QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

inline XWindow ReadXWindow(WId id)
{
    // A connection per display: a test may point DISPLAY at a server of its
    // own, and a later one may take the same name once that has ended.
    static std::map<std::string, std::unique_ptr<XServer>> servers;
    const char* display = std::getenv("DISPLAY");
    std::unique_ptr<XServer>& x = servers[display != nullptr ? display : ""];
    if (x != nullptr && x->Connected()) {
        const XWindow w = x->Read(static_cast<xcb_window_t>(id));
        if (x->Connected())
            return w;
    }
    x = std::make_unique<XServer>();
    return x->Read(static_cast<xcb_window_t>(id));
}

inline QString Describe(const XWindow& w)
{
    const QRect f = w.Frame();
    return QStringLiteral("frame %1,%2 %3x%4 [%5]").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).arg(w.states);
}

// Waits, processing events, until X shows the window as wanted; the last reading.
inline XWindow WaitForXWindow(WId id, const std::function<bool(const XWindow&)>& wanted, int ms = 10000)
{
    XWindow w = ReadXWindow(id);
    for (int waited = 0; waited < ms && !wanted(w); waited += 50) {
        QTest::qWait(50);
        w = ReadXWindow(id);
    }
    return w;
}

// The root window as X shows it now.
inline QImage RootShot()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// The part of the root window that a widget covers, against the widget's own
// rendering of the same part.
inline int ScreenDiffersFromWidget(QWidget* w, const QRect& part)
{
    const QPoint at = w->mapToGlobal(part.topLeft());
    const QImage screen = RootShot().copy(QRect(at, part.size()));
    return DifferentPixels(screen, w->grab(part).toImage());
}

// The program started on a settings store of the test's (the lines of its
// Settings group; none: a first start) with an optional command line.
class WmTest : public ::testing::Test {
protected:
    void TearDown() override { EndProgram(frame, app, true); }

    void Start(const QByteArray& settings = {}, const QString& commandLine = {})
    {
        ASSERT_TRUE(dir.isValid());
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "ZEFT", "ZEFT 3D 7");
        store.clear();
        if (!settings.isEmpty()) {
            for (const QByteArray& line : settings.split('\n')) {
                const QList<QByteArray> kv = line.split('=');
                if (kv.size() == 2)
                    store.setValue(QStringLiteral("Settings/") + QString::fromLatin1(kv[0]), kv[1].toInt());
            }
        }
        store.sync();
        ASSERT_TRUE(QDir(dir.path()).mkpath("Languages"));
        WriteLanguageFile(dir.filePath("Languages/English.lng"), "English", "A");
        Hooks().programDirectory = [this] { return dir.path() + "/"; };
        SetMessageHook([](const MessageRequest& r) {
            return r.buttons == MessageButtons::YesNoCancel ? MessageResult::No : MessageResult::Ok;
        });
        frame = std::make_unique<CMainFrame>();
        app = std::make_unique<CGeometryApp>(frame.get());
        ASSERT_TRUE(app->InitInstance(commandLine));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }

    // The store after the main window closed, as the Settings group holds it.
    QRect StoredRectangle()
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "ZEFT", "ZEFT 3D 7");
        const int left = s.value("Settings/mwLeft").toInt(), top = s.value("Settings/mwTop").toInt();
        return QRect(QPoint(left, top), QPoint(s.value("Settings/mwRight").toInt() - 1,
                                               s.value("Settings/mwBottom").toInt() - 1));
    }

    void CloseFrame()
    {
        for (int i = 0; i < kConstructionSlots && app->Constructions[i] != nullptr; ++i)
            app->Constructions[i]->SetModified(0);
        frame->close();
        ASSERT_FALSE(frame->isVisible());
    }

    // The frame's menus, chosen with clicks.
    QMenu* OpenPopup(int position) { return OpenMenuPopup(*frame, position); }
    void ChooseMenuItem(int position, int command) { ChooseFrameMenuItem(*frame, position, command); }

    QTemporaryDir dir;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CGeometryApp> app;
};
