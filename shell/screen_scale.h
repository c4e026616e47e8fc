// The desktop scales the program works at: the scale settings of the
// environment, bounded before the application object reads them, and the
// screen the application finds, checked before any window is made.
#pragma once

#include <QString>

// Device pixels per logical pixel that a screen can have.
inline constexpr double kMinDesktopScale = 0.5;
inline constexpr double kMaxDesktopScale = 8.0;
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
// the scales above (a value that is no scale is dropped), with a warning on
// standard error for each value changed.
void BoundScaleSettings();

// Why the program cannot work on the primary screen at its scale; empty when
// it can. A screen of a fractional logical size counts as that size.
QString UnusableScreen();
