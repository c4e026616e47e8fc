// zeft3d: the main window and its message loop.
#include "platform/open_files.h"
#include "shell/app.h"
#include "shell/main_frame.h"
#include "shell/program_icon.h"
#include "shell/screen_scale.h"
#include "shell/splash.h"

#include <QApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>

namespace {

// Where an X server is there (on a Wayland desktop, its XWayland), the program
// is an X client: the window manager places its windows as everywhere under X.
// Without one it is a Wayland client. A platform the user names is kept.
bool PreferX()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    return true;
}

// The end of a start the program cannot work in, before any window shows.
int Refuse(const QString& why)
{
    std::fprintf(stderr, "zeft3d: %s\n", why.toLocal8Bit().constData());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
#ifdef SIGXFSZ
    // A write past the file-size limit fails with an error that each writer
    // reports; the signal would end the program and lose the unsaved work.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // GLib makes its pipes with the application object and ends the program
    // when it cannot: too few open files end it here, with the reason.
    const QString files = RaiseOpenFileLimit();
    if (!files.isEmpty())
        return Refuse(files);
    const bool preferredX = PreferX();
    const QStringList namedScaleEntries = BoundScaleSettings();
    QApplication qt(argc, argv);
    WarnOfEntriesForNoScreen(namedScaleEntries);
    // Every window takes the program's icon: the main window, the splash,
    // the dialogs, and the desktop's task list through them.
    QApplication::setWindowIcon(ProgramIcon());
    // A screen the main window cannot fit on ends the program before any window shows.
    const QString unusable = UnusableScreen();
    if (!unusable.isEmpty())
        return Refuse(unusable);
    // Programs started from here choose their own way.
    if (preferredX)
        qunsetenv("QT_QPA_PLATFORM");
    // Only the widgets that need a window of their own get one (the OpenGL
    // window's container and its ancestors, and what stands over the view:
    // StandOverTheView), not their siblings: Qt's Wayland
    // plugin shows native child widgets with stale pictures, and at fractional
    // desktop scales Qt rounds the place and the size of each native window
    // apart, so a native toolbar area beside the view reached a device row
    // into it and hid the view's top row.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // The whole command line after the program name is one path.
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);

    SetSplashPeriod(1000);
    CMainFrame frame;
    CGeometryApp app(&frame);
    InstallWidgetMessageBoxes();
    if (!app.InitInstance(words.join(QLatin1Char(' '))))
        return app.ExitInstance(1);
    return app.ExitInstance(qt.exec());
}
