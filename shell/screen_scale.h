// The desktop scales the program works at: the scale settings of the
// environment, bounded before the application object reads them, and the
// screen the application finds, checked before any window is made.
#pragma once

#include <QString>
#include <QStringList>

// Device pixels per logical pixel that a screen can have.
inline constexpr double kMinDesktopScale = 0.5;
inline constexpr double kMaxDesktopScale = 8.0;
// The font resolutions, in dots per inch, that a screen can have: Qt takes a
// DPI d above 96 as the desktop scale d / 96 (bounded above by the scales),
// and a lower one as fonts d / 96 of their size, which is never below the
// smallest scale's.
inline constexpr int kMinFontDpi = 48;
// The main window's smallest inside, in logical pixels at 96 dots per inch,
// as its layout gives it: the menu bar, the main toolbar, the tools bar in
// two bands beside a view of 196 x 339, the status bar.
inline constexpr int kMainWindowMinWidth = 432;
inline constexpr int kMainWindowMinHeight = 425;
// The smallest screen, in logical pixels, that the main window fits on, with
// room for a window manager's title bar and borders.
inline constexpr int kMinScreenWidth = kMainWindowMinWidth + 8;
inline constexpr int kMinScreenHeight = kMainWindowMinHeight + 32;

// Brings QT_SCALE_FACTOR and each factor of QT_SCREEN_SCALE_FACTORS within
// the scales above (a value that is no scale is ignored; in the list it
// keeps its place, so that its screen keeps its own scale), and the font DPI
// (QT_FONT_DPI, or the X resource Xft.dpi) up to kMinFontDpi, with a warning
// on standard error for each value changed or ignored. Gives the entries of
// the list that name their screen ("name=factor"), as given, for
// WarnOfEntriesForNoScreen.
QStringList BoundScaleSettings();

// Once the application has its screens: a warning on standard error for each
// of these entries whose name no screen has, which Qt ignores.
void WarnOfEntriesForNoScreen(const QStringList& namedEntries);

// Why the program cannot work on the primary screen at its scale, or at the
// desktop's font DPI; empty when it can. A screen of a fractional logical
// size counts as that size.
QString UnusableScreen();
