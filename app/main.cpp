// zeft3d: the main window and its message loop.
#include "shell/app.h"
#include "shell/main_frame.h"
#include "shell/splash.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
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
