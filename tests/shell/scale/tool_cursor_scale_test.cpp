// The program's own cursors at 200 % against 100 %, as X shows them
// (XFixes): the same size to the eye, so twice the device pixels, the hot
// spot at the same logical point, and each pixel doubled, sharp.
#include "program_harness.h"

#include <QDeadlineTimer>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

constexpr int kMainWidth = 1000;
constexpr int kMainHeight = 640;

// The cursor X shows now.
struct CursorSeen {
    unsigned long serial = 0;
    QImage image;  // ARGB
    QPoint hot;
    bool operator==(const CursorSeen& o) const { return serial == o.serial; }
};

class XCursorReader {
public:
    XCursorReader() : display_(XOpenDisplay(nullptr)) {}
    ~XCursorReader()
    {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    XCursorReader(const XCursorReader&) = delete;
    XCursorReader& operator=(const XCursorReader&) = delete;

    bool Usable()
    {
        int event = 0, error = 0;
        return display_ != nullptr && XFixesQueryExtension(display_, &event, &error);
    }

    CursorSeen Now()
    {
        CursorSeen seen;
        XFixesCursorImage* c = XFixesGetCursorImage(display_);
        if (c == nullptr)
            return seen;
        seen.serial = c->cursor_serial;
        seen.hot = QPoint(c->xhot, c->yhot);
        seen.image = QImage(c->width, c->height, QImage::Format_ARGB32);
        for (int y = 0; y < c->height; ++y)
            for (int x = 0; x < c->width; ++x)
                seen.image.setPixel(x, y, static_cast<QRgb>(c->pixels[std::size_t(y) * c->width + x]));
        XFree(c);
        return seen;
    }

private:
    Display* display_;
};

struct Cursors {
    CursorSeen arrow;  // the pointer tool's over the view
    CursorSeen cross;  // the Point tool's
};

class ToolCursorScale : public ProgramTest {
protected:
    // A cursor other than `other` that stays the same for two readings.
    CursorSeen WaitForCursor(const CursorSeen& other, QPoint near)
    {
        CursorSeen last;
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); program.waitForFinished(20)) {
            // A move of a pixel makes the program set its cursor again.
            RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(near.x()),
                                                QString::number(near.y() + int(deadline.remainingTime() / 20 % 2))});
            const CursorSeen now = cursors_.Now();
            if (!(now == other) && now == last)
                return now;
            last = now;
        }
        return {};
    }

    void Run(const char* factor, Cursors* out)
    {
        adjustEnvironment = [factor](QProcessEnvironment& env) {
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(factor));
        };
        const double s = QByteArray(factor).toDouble();
        WriteSettings("mwLeft=0\nmwTop=0\nmwRight=800\nmwBottom=500\nmwState=1\n");
        const xcb_window_t main = StartProgram();
        ASSERT_NE(main, 0u);
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), QStringLiteral("--sync"), Hex(main),
                                            QString::number(qRound(kMainWidth * s)),
                                            QString::number(qRound(kMainHeight * s))});
        const QRect client = x.Read(main).client;
        // The theme's arrow over the menu bar, the program's own over the
        // maximised construction window, right of the palette.
        const CursorSeen theme = WaitForCursor({}, client.topLeft() + QPoint(client.width() * 3 / 4, qRound(8 * s)));
        const QPoint view = client.topLeft() + QPoint(client.width() * 3 / 4, client.height() / 2);
        out->arrow = WaitForCursor(theme, view);
        ASSERT_FALSE(out->arrow.image.isNull()) << "a cursor over the view";

        // Construct > Point.
        Activate(main);
        Keys(QStringLiteral("alt+c"));
        ASSERT_TRUE(WaitForMenu(true)) << "the Construct menu opened";
        Keys(QStringLiteral("Return"));
        ASSERT_TRUE(WaitForMenu(false)) << "the Construct menu closed";
        out->cross = WaitForCursor(out->arrow, view);
        ASSERT_FALSE(out->cross.image.isNull()) << "the Point tool's cursor over the view";
        program.kill();
        program.waitForFinished(60000);
    }

    XCursorReader cursors_;
};

// Each pixel of `small` as a square of `n` x `n`.
QImage Repeated(const QImage& small, int n)
{
    return small.scaled(small.size() * n, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace

TEST_F(ToolCursorScale, AtTwoHundredPercentTwiceTheDevicePixelsEachDoubled)
{
    ASSERT_TRUE(cursors_.Usable()) << "X answers XFixes";
    Cursors at100, at200;
    {
        SCOPED_TRACE("100 %");
        Run("1", &at100);
    }
    if (HasFatalFailure())
        return;
    {
        SCOPED_TRACE("200 %");
        Run("2", &at200);
    }
    if (HasFatalFailure())
        return;
    const std::pair<const char*, std::pair<CursorSeen, CursorSeen>> cases[] = {
        {"the arrow", {at100.arrow, at200.arrow}},
        {"the crosshair", {at100.cross, at200.cross}},
    };
    for (const auto& [name, seen] : cases) {
        SCOPED_TRACE(name);
        const CursorSeen& one = seen.first;
        const CursorSeen& two = seen.second;
        EXPECT_EQ(two.image.size(), one.image.size() * 2)
            << "at 100 % " << one.image.width() << "x" << one.image.height() << ", at 200 % " << two.image.width()
            << "x" << two.image.height();
        EXPECT_EQ(two.hot, one.hot * 2) << "hot spot at 100 % " << one.hot.x() << "," << one.hot.y() << ", at 200 % "
                                        << two.hot.x() << "," << two.hot.y();
        EXPECT_TRUE(two.image == Repeated(one.image, 2)) << "each pixel of 100 % doubled";
    }
}
