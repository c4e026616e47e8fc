// What the screen shows of a construction window, as X shows it on the root
// window, against a frame of its construction drawn afresh off-screen.
#pragma once

#include "frame_fixture.h"

#include "model/element_list.h"
#include "model/elements/point.h"
#include "view/child_frame.h"
#include "view/image_export.h"
#include "view/scene.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

// The client area of a window on the screen.
inline QImage ScreenOfView(CChildFrame* w)
{
    QWidget* client = w->Client();
    const QPoint at = client->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, at.x(), at.y(), client->width(), client->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A frame of the window's construction at its client size, drawn now on an
// export target as the bitmap export draws; the window's context comes back.
inline QImage FreshFrame(CChildFrame* w, ViewFrame& frame)
{
    CConstructionDoc& doc = *w->Construction();
    const SceneDrawer draw = [&](const RenderTarget& dc, int width, int height) {
        SceneFrame scene;
        scene.w = width;
        scene.h = height;
        scene.dc = &dc;
        const QPoint mouse = w->CursorClientPos();
        scene.mouseX = mouse.x();
        scene.mouseY = mouse.y();
        DrawScene(doc, frame.State(), scene);
    };
    const QImage picture = RenderExportPicture(w->Client()->size(), &doc.labelListBase, &doc.labelFont, draw);
    w->SelectRenderTarget(0);
    return picture.convertToFormat(QImage::Format_RGB32);
}

// The pixels of two pictures of one size that differ by more than a little in
// some channel; every pixel when the sizes differ.
inline int DifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return std::max(a.width() * a.height(), b.width() * b.height()) + 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = std::max({std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                                    std::abs(qBlue(p[col]) - qBlue(q[col]))});
            n += d > 24 ? 1 : 0;
        }
    }
    return n;
}

// At most one pixel in a thousand may differ (a driver's rounding).
inline bool AlmostSame(const QImage& a, const QImage& b)
{
    return DifferentPixels(a, b) * 1000 <= a.width() * a.height();
}

// The screen shows the active window's construction as a fresh frame draws
// it, once the events the program has asked for are handled; the pictures
// are saved under /tmp when it does not.
inline ::testing::AssertionResult ScreenShowsItsConstruction(CChildFrame* w, ViewFrame& frame, const std::string& what)
{
    if (w == nullptr)
        return ::testing::AssertionFailure() << what << ": no window";
    QApplication::processEvents();
    const QImage fresh = FreshFrame(w, frame);
    QImage shown;
    // A stale screen stays stale: the wait ends early only when it is right.
    const bool same = WaitFor([&] {
        shown = ScreenOfView(w);
        return AlmostSame(shown, fresh);
    });
    if (same)
        return ::testing::AssertionSuccess();
    std::string name = what;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    shown.save(QStringLiteral("/tmp/zeft_screen_%1_shown.png").arg(QString::fromStdString(name)));
    fresh.save(QStringLiteral("/tmp/zeft_screen_%1_fresh.png").arg(QString::fromStdString(name)));
    return ::testing::AssertionFailure() << what << ": " << DifferentPixels(shown, fresh) << " of "
                                         << fresh.width() * fresh.height() << " pixels differ from a fresh frame ("
                                         << shown.width() << " x " << shown.height() << " shown)";
}

// Colours that are not black and not the factory's, one per construction.
inline constexpr COLORREF kFirstBackground = 0x00F0C8A0;   // light blue
inline constexpr COLORREF kOtherBackground = 0x0090E0F0;   // light yellow

// A few points of a colour, put where the view shows them; committed into a
// construction with a window, else appended as a file's are read.
inline void AddPointsTo(CConstructionDoc* doc, COLORREF colour, double x0)
{
    KindDefaultStyle row = doc->kindDefaults[1];
    row.colour = colour;
    row.size = 4;
    for (int i = 0; i < 4; ++i) {
        auto* p = new CPointElement(10000, row, 0);
        p->position = Point3{x0 + i * 0.7, 0.3 * i, 0.0};
        if (doc->view != nullptr)
            doc->AddNewElements(p, nullptr);
        else
            doc->elements->Append(p);
    }
}
