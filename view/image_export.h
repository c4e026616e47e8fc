// The picture of a construction out of the program: the values of the
// selected numbers and coordinates and the view's picture on the clipboard,
// a bitmap file rendered at the export scale, a printed page and a DXF
// drawing. The construction window's commands call these.
#pragma once

#include "model/font.h"
#include "platform/render_target.h"
#include "view/file_dialog.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <GL/gl.h>

#include <functional>
#include <string>

class CElementList;
class QPrinter;
class QWidget;

inline constexpr int kCmdCopyImage = 32780;
inline constexpr int kCmdSaveBitmap = 32782;
inline constexpr int kCmdPrintOptions = 32783;
inline constexpr int kCmdSaveDxf = 32881;
inline constexpr int kCmdPrintView = 57607;

// The largest side of an exported picture.
inline constexpr int kMaxExportSide = 16384;

// The program's own message texts (not language texts).
QString CannotCreateFileText();   // 117
QString NoDrawingSurfaceText();   // 57638
QString CannotPrintText();        // a printer that does not start

// The save-file and print dialogs of the exports (Qt's unless a test
// scripts them).
struct ExportDialogs {
    // The save-file dialogs' hook for RunFileDialog (empty: Qt's dialog).
    FileDialogHook saveFile;
    // The print dialog (setup false) or the printer set-up (setup true) on
    // the shared printer; true on OK.
    std::function<bool(QPrinter& printer, QWidget* parent, bool setup)> print;
};
ExportDialogs& ExportDialogHooks();

// The application's one print dialog, shared by the print options and
// printing: the printer and the settings chosen in it (printing or set-up)
// stay for the next print. The dialog itself is ExportDialogs::print.
QPrinter& PrintDialog();

// ---- Values

// The values of the defined, selected numbers (each with its decimals) and
// coordinates (three values with the first component's decimals, two
// blanks apart), each line ended by a carriage return alone.
std::string SelectedValuesText(CElementList& list);
// Puts that text on the clipboard (empty when nothing is selected).
void CopyValuesToClipboard(CElementList& list);

// ---- Pictures

// The w x h picture of a client of that size: w rounded down to a multiple
// of 4, the picture's left part.
QImage ClipboardPicture(const QImage& picture);
void PutImageOnClipboard(const QImage& picture);

// The client size times the export scale (a scale below 1 counts as 1),
// truncated.
QSize ScaledExportSize(QSize client, int scale);
// False for an empty size, a side above kMaxExportSide, or one above what
// the current context's framebuffers can hold.
bool ExportSizeAllowed(QSize size);

// Draws one frame of w x h pixels with the current context.
using SceneDrawer = std::function<void(const RenderTarget& dc, int w, int h)>;
// Makes the context on an export target of that size, builds the label
// charset there from the font, draws and reads the picture back. A null
// image when the surface cannot be made. The caller gives the context back
// to its window afterwards in every case.
QImage RenderExportPicture(QSize size, GLuint* charsetBase, const CFont* labelFont, const SceneDrawer& draw);

// Writes the picture as a bitmap file; on failure text 117 is shown and
// any older file stays.
bool SaveBitmapFile(const QString& path, const QImage& picture);

// ---- Printing

struct PrintPlacement {
    QRect picture;   // on the page, in device units from the printable origin
    QPoint title;    // the baseline start of the title
};
// Left and top margins of 10 % of the page width, a width of 80 % of it,
// the height from the picture's proportions; the title 20 units below.
PrintPlacement PlacePrintedPicture(int pageWidth, QSize picture);
// One page with the picture stretched to its place and the title under it;
// false when the printer cannot start or its file cannot be written whole
// (an old file of that name then stays as it was).
bool PrintPicture(QPrinter& printer, const QImage& picture, const QString& title);
