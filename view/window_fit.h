// A top-level window kept inside the screen it is on.
#pragma once

class QWidget;

// Fits the window, frame included, into the available area of the screen
// under its centre (its own screen where none is): no larger than the area
// and no smaller than its minimum size, moved inside where positions are
// known. A window already inside stays as it is.
void FitIntoItsScreen(QWidget* window);
