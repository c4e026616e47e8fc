// The desktop scales the program works at: the scale settings of the
// environment, bounded before the application object reads them, and the
// screen the application finds, checked before any window is made.
#pragma once

#include <QString>

// Device pixels per logical pixel that a screen can have.
inline constexpr double kMinDesktopScale = 0.5;
inline constexpr double kMaxDesktopScale = 8.0;
// The smallest screen, in logical pixels, that the main window fits on.
inline constexpr int kMinScreenWidth = 400;
inline constexpr int kMinScreenHeight = 300;

// Brings QT_SCALE_FACTOR and each factor of QT_SCREEN_SCALE_FACTORS within
// the scales above (a value that is no scale is dropped), with a warning on
// standard error for each value changed.
void BoundScaleSettings();

// Why the program cannot work on the primary screen at its scale; empty when it can.
QString UnusableScreen();
