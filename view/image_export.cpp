/*
 * Turns a construction into text, pictures and printed pages. RenderExportPicture checks the size,
 * draws on an off-screen target and reads the frame back as an image, which the clipboard, bitmap
 * and printing functions can take. PrintPicture paints straight to a printer, but a file target
 * goes through a temporary file that WholePdf must accept first. The dialog hooks and the printer
 * are function statics, so a change made through one caller is seen by the next. Failures come
 * back as a null image or false; only SaveBitmapFile also shows a message.
 */
#include "view/image_export.h"

#include "model/element.h"
#include "model/element_list.h"
#include "model/elements/number.h"
#include "model/files/construction_file.h"
#include "platform/bmp_writer.h"
#include "platform/gl_context.h"
#include "platform/message_hook.h"
#include "platform/offscreen_target.h"
#include "render/text.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryFile>

namespace {

// The cast holds only for a CNumber, so callers pass a number or a component of coordinates.
int NumberDecimals(const CElement* e) { return static_cast<const CNumber*>(e)->decimals; }

}  // namespace

QString CannotCreateFileText()
{
    return QStringLiteral("Cannot create the requested file. Please ensure that the path name is valid and that you "
                          "have write access to the destination drive and try again");
}

QString NoDrawingSurfaceText() { return QStringLiteral("Cannot create required drawing surface."); }

QString CannotPrintText()
{
    return QStringLiteral("Cannot print on the chosen printer. Please ensure that the printer is installed and "
                          "ready, or print to a file, and try again");
}

ExportDialogs& ExportDialogHooks()
{
    // The file hook starts empty, which makes RunFileDialog show Qt's dialog; the print hook
    // starts with a working dialog. Callers get a reference, so a replaced hook stays in force.
    static ExportDialogs hooks{
        FileDialogHook(),
        [](QPrinter& printer, QWidget* parent, bool setup) {
            QPrintDialog dialog(&printer, parent);
            // No selection and no page numbers. Printing to a PDF file stays
            // offered: without a printer it is the only way to print.
            dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
            // The set-up chooses the printer and its paper for the next
            // prints and prints nothing: its button is OK.
            if (setup)
                if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
                    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                        ok->setText(QCoreApplication::translate("QPlatformTheme", "OK"));
            return dialog.exec() == QDialog::Accepted;
        },
    };
    return hooks;
}

QPrinter& PrintDialog()
{
    // Built on the first call and not at program start, since a QPrinter needs the application
    // object to exist.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

// ---- Values

std::string SelectedValuesText(CElementList& list)
{
    std::string text;
    for (CElement* e = list.head; e != nullptr; e = list.NextTopLevel(e, 0, 0)) {
        if (!e->defined || !e->selected)
            continue;
        std::string value;
        if (e->kind == kKindNumber) {
            FormatNumberValue(&value, e, NumberDecimals(e));
            text += value;
            text += '\r';
        } else if (e->kind == kKindCoordinates) {
            // The components are the three elements that follow the coordinates in the list; the
            // first one's decimals serve all three.
            const CElement* first = NthNextElement(e, 1);
            const int decimals = first != nullptr ? NumberDecimals(first) : 0;
            for (int i = 1; i <= 3; ++i) {
                const CElement* component = NthNextElement(e, i);
                // Cleared so that a missing component leaves an empty field instead of repeating
                // the one before. The blanks are still written: with the second missing, the line
                // is the first value, four blanks and the third.
                value.clear();
                if (component != nullptr)
                    FormatNumberValue(&value, component, decimals);
                if (i > 1)
                    text += "  ";
                text += value;
            }
            text += '\r';
        }
    }
    return text;
}

void CopyValuesToClipboard(CElementList& list)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return;
    // The clipboard takes ownership of the data, so it is not deleted here.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), QByteArray::fromStdString(SelectedValuesText(list)));
    clipboard->setMimeData(data);
}

// ---- Pictures

QImage ClipboardPicture(const QImage& picture)
{
    // A width of 1023 becomes 1020; one below 4 becomes 0 and gives a null image.
    const int w = picture.width() - picture.width() % 4;
    if (w <= 0 || picture.height() <= 0)
        return {};
    // A copy only where rows are cut or converted.
    const QImage cut = w == picture.width() ? picture : picture.copy(0, 0, w, picture.height());
    return cut.convertToFormat(QImage::Format_RGB888);
}

void PutImageOnClipboard(const QImage& picture)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A null picture leaves the clipboard's content as it was.
    if (clipboard != nullptr && !picture.isNull())
        clipboard->setImage(picture);
}

QSize ScaledExportSize(QSize client, int scale)
{
    // The product is taken in 64 bits and capped: 100000 times 30000 would overflow an int, but
    // comes out as INT32_MAX, which ExportSizeAllowed then refuses.
    const std::int64_t s = scale < 1 ? 1 : scale;
    const auto side = [s](int v) { return int(std::min<std::int64_t>(std::int64_t(v) * s, INT32_MAX)); };
    return QSize(side(client.width()), side(client.height()));
}

bool ExportSizeAllowed(QSize size)
{
    if (size.width() <= 0 || size.height() <= 0 || size.width() > kMaxExportSide || size.height() > kMaxExportSide)
        return false;
    // A limit of 0 counts as none, leaving only kMaxExportSide to hold.
    const int maxSide = MaxFramebufferSide();
    return maxSide == 0 || (size.width() <= maxSide && size.height() <= maxSide);
}

QImage RenderExportPicture(QSize size, GLuint* charsetBase, const CFont* labelFont, const SceneDrawer& draw)
{
    if (!ExportSizeAllowed(size))
        return {};
    ExportTarget target(size);
    if (!InitOpenGL(target))
        return {};
    // Taken after InitOpenGL, so that it describes the export target and not the window drawn
    // before.
    const RenderTarget dc = CurrentRenderTarget();
    if (charsetBase != nullptr)
        PrepareCharset2D(&dc, charsetBase, labelFont);
    draw(dc, size.width(), size.height());
    // The frame is read back while its context still exists.
    QImage picture = target.ReadBack();
    // The export target goes with this scope: its context first.
    DeleteGLContext();
    return picture;
}

bool SaveBitmapFile(const QString& path, const QImage& picture)
{
    if (WriteBmpFile(path, picture))
        return true;
    ShowMessage(CannotCreateFileText(), MessageIcon::None);
    return false;
}

// ---- Printing

PrintPlacement PlacePrintedPicture(int pageWidth, QSize picture)
{
    // On a page 5000 wide, an 800 x 600 picture gets margins of 500, a width of 4000 and a height
    // of 3000, with the title at y = 3520. A picture without width gets height 0 instead of a
    // division by zero.
    PrintPlacement p;
    const int margin = int(pageWidth * 0.1);
    const int width = int(pageWidth * 0.8);
    const int height = picture.width() > 0 ? int(width * (double(picture.height()) / double(picture.width()))) : 0;
    p.picture = QRect(margin, margin, width, height);
    p.title = QPoint(margin, margin + height + 20);
    return p;
}

namespace {

bool PaintPicture(QPrinter& printer, const QImage& picture, const QString& title)
{
    // The name is set before begin(), which starts the print job.
    printer.setDocName(title);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int pageWidth = printer.paperRect(QPrinter::DevicePixel).toRect().width();
    const PrintPlacement place = PlacePrintedPicture(pageWidth, picture.size());
    painter.drawImage(place.picture, picture);
    // The title's top at its place, in the printer's default font.
    painter.drawText(place.title + QPoint(0, painter.fontMetrics().ascent()), title);
    return painter.end();
}

// A PDF file written to its end: its last cross-reference offset, before the
// end mark, points at the cross-reference table.
bool WholePdf(const QByteArray& bytes)
{
    // Trimming allows for a line break after the end mark.
    const QByteArray tail = bytes.right(64).trimmed();
    if (!tail.endsWith("%%EOF"))
        return false;
    const qsizetype at = bytes.lastIndexOf("startxref");
    if (at < 0)
        return false;
    // simplified() turns line breaks into single blanks, so the keyword is words[0] and the offset
    // words[1]. A missing or unreadable number leaves ok false.
    const QList<QByteArray> words = bytes.mid(at).simplified().split(' ');
    bool ok = false;
    const qlonglong offset = words.size() >= 2 ? words[1].toLongLong(&ok) : -1;
    // The offset must lie before the keyword and the bytes there must read "xref", which fails
    // when earlier parts of the file were lost or shifted.
    return ok && offset >= 0 && offset < at && bytes.mid(offset, 4) == "xref";
}

}  // namespace

bool PrintPicture(QPrinter& printer, const QImage& picture, const QString& title)
{
    // Kept because the printer's file name is changed below. An empty name means a real printer,
    // with no file to check.
    const QString target = printer.outputFileName();
    if (target.isEmpty())
        return PaintPicture(printer, picture, title);
    // The PDF engine empties the file first and reports no failed write: the
    // page is printed into a file beside it and saved in its place once whole.
    QTemporaryFile part(target + QStringLiteral(".XXXXXX"));
    if (!part.open())
        return false;
    // Opening created the file under a unique name; it is closed so that the printer can write to
    // it by that name. It is removed when part goes out of scope.
    part.close();
    printer.setOutputFileName(part.fileName());
    const bool painted = PaintPicture(printer, picture, title);
    // Put back before any return, as the caller's printer keeps its settings for later prints.
    printer.setOutputFileName(target);
    QFile printed(part.fileName());
    if (!painted || !printed.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = printed.readAll();
    printed.close();
    // The target is replaced only after the check has passed; until then an older file is
    // untouched.
    return WholePdf(bytes) && SaveFileAtomically(target.toStdString(), bytes);
}
