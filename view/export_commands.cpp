/*
 * Hands the window's construction out as a clipboard picture, a bitmap file, a DXF file or a
 * printed page. The clipboard gets the pixels the window drew last, the bitmap and the page are
 * drawn anew through DrawerOf, and the DXF is written from the document without drawing. Drawing
 * for a bitmap or a page may leave another render target selected, so both paths select target 0
 * again before they report a failure. File and print dialogs run through ExportDialogHooks.
 */
#include "view/export_commands.h"

#include "model/document.h"
#include "model/files/dxf_export.h"
#include "platform/gl_context.h"
#include "platform/message_hook.h"
#include "platform/win1252.h"
#include "view/app_state.h"
#include "view/child_frame.h"
#include "view/commands.h"
#include "view/image_export.h"
#include "view/render_targets.h"
#include "view/scene.h"
#include "view/view_frame.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QPrinter>

namespace {

// The wait cursor for the life of the object.
struct WaitCursor {
    // Tied to scope so that every early return of a handler restores the cursor.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QSize ClientSize(CChildFrame& window) { return window.Client()->size(); }

// One frame of the window's construction drawn w x h on the current target.
SceneDrawer DrawerOf(CChildFrame& window, ViewFrame& frame)
{
    // Holds window and frame by reference, so the drawer must not outlive them; the callers here
    // use it at once. Size and target come from the call, which lets one drawer serve both the
    // scaled bitmap and the page.
    return [&window, &frame](const RenderTarget& dc, int w, int h) {
        SceneFrame scene;
        scene.w = w;
        scene.h = h;
        scene.dc = &dc;
        scene.onGLWindow = dc.isWindow() ? 1 : 0;
        const QPoint mouse = window.CursorClientPos();
        scene.mouseX = mouse.x();
        scene.mouseY = mouse.y();
        DrawScene(*window.Construction(), frame.State(), scene);
    };
}

// The w x h picture the window drew last: on the OpenGL window the canvas
// the frame was drawn on (the front buffer where frames go straight to the
// window), else the off-screen picture.
QImage LastPicture(CChildFrame& window, ViewFrame& frame, int w, int h)
{
    RenderTargets& targets = TargetsOf(frame);
    if (window.DrawsOnGLWindow()) {
        // The kept picture comes first. The front buffer is read only if that is null, frames go
        // straight to the window and the context can be made current; otherwise the null picture
        // tells the caller there is none.
        QImage picture = window.MaximisedPicture(w, h);
        if (!picture.isNull() || !targets.OnWindow() || !MakeGLContextCurrent())
            return picture;
        picture = QImage(w, h, QImage::Format_RGB888);
        if (picture.isNull())
            return {};
        PixelStoreScope pack(true, 4);  // rows padded to 4 bytes, as QImage lays them out
        // The front buffer holds the frame on show; after a swap the back buffer's content is not
        // defined. Reading is set to the back buffer again afterwards.
        glReadBuffer(GL_FRONT);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, picture.bits());
        glReadBuffer(GL_BACK);
        // OpenGL delivers the bottom row first, QImage expects the top row first.
        picture.mirror();
        return picture;
    }
    // The frame fills the lower left corner of an off-screen picture that may be larger, so its
    // rows are counted from the bottom: height 1080 and h = 600 take rows 480 to 1079.
    const QImage& offscreen = targets.Offscreen().image();
    return offscreen.copy(0, offscreen.height() - h, w, h);
}

QString TitleOf(CChildFrame& window) { return Win1252ToQString(window.Construction()->title); }

// The path of an export file, chosen as every file is: the dialog starts in
// the current directory and moves it to the chosen file's folder.
QString ChooseExportFile(CChildFrame& window, ViewFrame& frame, const QString& filter, const QString& suffix)
{
    // The construction's title is offered as the file name. The callers take an empty path as a
    // cancelled dialog and stop without a message.
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.parent = frame.FrameWidget();
    request.filter = filter;
    request.defaultSuffix = suffix;
    request.initialName = TitleOf(window);
    request.overwritePrompt = true;
    return RunFileDialog(request, ExportDialogHooks().saveFile);
}

}  // namespace

void CopyImageToClipboard(CChildFrame& window, ViewFrame& frame)
{
    WaitCursor wait;
    // Draws a fresh frame first, since LastPicture copies what was drawn last.
    window.Redraw();
    const QSize client = ClientSize(window);
    // Rounded down to a multiple of 4, so 1003 becomes 1000 and rows of 3-byte pixels need no
    // padding. A client narrower than 4 pixels gives 0 and nothing is copied.
    const int w = client.width() - client.width() % 4;
    if (w <= 0 || client.height() <= 0)
        return;
    PutImageOnClipboard(ClipboardPicture(LastPicture(window, frame, w, client.height())));
}

void SaveImageAsBitmap(CChildFrame& window, ViewFrame& frame)
{
    CConstructionDoc& doc = *window.Construction();
    // Keeps a scale of 0 or less from giving an empty picture.
    const int scale = std::max(1, frame.State().ExportScale());
    const QString path = ChooseExportFile(window, frame, frame.State().GetLangText(20011) + QStringLiteral("|*.bmp|"),
                                          QStringLiteral("BMP"));
    if (path.isEmpty())
        return;
    // Set only after the dialog has closed, so the user chooses the file with the normal cursor.
    WaitCursor wait;
    window.Redraw();
    const QSize size = ScaledExportSize(ClientSize(window), scale);
    // Refused before the window's context is touched.
    if (!ExportSizeAllowed(size)) {
        ShowMessage(NoDrawingSurfaceText(), MessageIcon::Error);
        return;
    }
    const QImage picture = RenderExportPicture(size, &doc.labelListBase, &doc.labelFont, DrawerOf(window, frame));
    // Done before the null test, so the window has its own target back on the failure path too.
    window.SelectRenderTarget(0);
    if (picture.isNull()) {
        ShowMessage(NoDrawingSurfaceText(), MessageIcon::Error);
        return;
    }
    SaveBitmapFile(path, picture);
}

void SaveAsDxf(CChildFrame& window, ViewFrame& frame)
{
    const QString path = ChooseExportFile(window, frame, frame.State().GetLangText(20012) + QStringLiteral("|*.dxf|"),
                                          QStringLiteral("DXF"));
    if (path.isEmpty())
        return;
    WaitCursor wait;
    // Any result but 0 is reported as a file that could not be created.
    if (ExportDxf(window.Construction(), path.toStdString()) != 0)
        ShowMessage(CannotCreateFileText(), MessageIcon::None);
}

void PrintView(CChildFrame& window, ViewFrame& frame)
{
    // A reference to the shared printer, so what the print options command sets applies here as
    // well.
    QPrinter& printer = PrintDialog();
    if (!ExportDialogHooks().print(printer, frame.FrameWidget(), false))
        return;
    const QSize client = ClientSize(window);
    RenderTargets& targets = TargetsOf(frame);
    const QSize screen = targets.Offscreen().size();
    // The page is drawn on the off-screen picture and cannot exceed it: a 2000 x 900 client on a
    // 1920 x 1080 picture prints 1920 x 900, cutting the rest off.
    const int w = std::min(client.width(), screen.width());
    const int h = std::min(client.height(), screen.height());
    if (w <= 0 || h <= 0)
        return;
    window.SelectRenderTarget(2);
    QImage picture;
    // Selecting target 2 may not have led to the off-screen picture. The picture then stays null,
    // as it does when the read back fails, and both end in the message below.
    if (targets.OnOffscreen()) {
        DrawerOf(window, frame)(CurrentRenderTarget(), w, h);
        if (targets.Offscreen().ReadBack(w, h))
            picture = targets.Offscreen().image().copy(0, screen.height() - h, w, h);
    }
    window.SelectRenderTarget(0);
    if (picture.isNull()) {
        ShowMessage(NoDrawingSurfaceText(), MessageIcon::Error);
        return;
    }
    if (PrintPicture(printer, picture, TitleOf(window)))
        return;
    // A printer that cannot start: a file that cannot be made, or no printer.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        ShowMessage(CannotCreateFileText(), MessageIcon::None);
    else
        ShowMessage(CannotPrintText(), MessageIcon::Error);
}

void RegisterExportCommands(CChildFrame& window, ViewFrame& frame, CommandMap& m)
{
    // The handlers use window.Construction() without testing it, so the commands are enabled only
    // while there is one.
    auto active = [&window](CommandState& s) { s.enabled = window.Construction() != nullptr; };
    m.Add(kCmdCopyImage, [&window, &frame](std::uint32_t) { CopyImageToClipboard(window, frame); }, active);
    m.Add(kCmdSaveBitmap, [&window, &frame](std::uint32_t) { SaveImageAsBitmap(window, frame); }, active);
    m.Add(kCmdSaveDxf, [&window, &frame](std::uint32_t) { SaveAsDxf(window, frame); }, active);
    m.Add(kCmdPrintView, [&window, &frame](std::uint32_t) { PrintView(window, frame); }, active);
}

void RegisterPrintSetupCommand(ViewFrame& frame, CommandMap& m)
{
    // Registered without a state function, as the set-up needs no construction. The final true
    // asks the print hook for the set-up, where PrintView passes false to print.
    m.Add(kCmdPrintOptions, [&frame](std::uint32_t) {
        frame.SetToolMode(0, 1, 1, 0);
        ExportDialogHooks().print(PrintDialog(), frame.FrameWidget(), true);
    });
}
