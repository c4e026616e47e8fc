// The window a dialog or message box stands over.
#pragma once

class QWidget;

// The modal dialog on top, else the active window, else the main window.
QWidget* DialogOwner();
