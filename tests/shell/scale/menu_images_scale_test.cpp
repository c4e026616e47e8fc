// The 16 x 16 menu images and the toolbars' images at 200 %, as X shows the
// File menu and the tools toolbar: each pixel doubled, sharp, not smoothed up.
#include "program_harness.h"

#include <QDeadlineTimer>

#include <cstdio>
#include <map>

namespace {

constexpr int kScale = 2;

// The share of the pairs of neighbouring device columns (and rows), in the
// phase of the doubling, that are equal where they are not the menu's
// background; pixels doubled give 1.
double DoubledShare(const QImage& part)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            ++counts[part.pixel(x, y) & 0xFFFFFF];
    QRgb background = 0;
    int most = 0;
    for (const auto& [colour, n] : counts)
        if (n > most)
            most = n, background = colour;
    double best = 0;
    for (int phase = 0; phase < kScale; ++phase) {
        int inked = 0, equal = 0;
        const auto pair = [&](QRgb a, QRgb b) {
            if (a == background && b == background)
                return;
            ++inked;
            equal += a == b ? 1 : 0;
        };
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                const QRgb a = part.pixel(x, y) & 0xFFFFFF;
                if ((x - phase) % kScale == 0 && x + 1 < part.width())
                    pair(a, part.pixel(x + 1, y) & 0xFFFFFF);
                if ((y - phase) % kScale == 0 && y + 1 < part.height())
                    pair(a, part.pixel(x, y + 1) & 0xFFFFFF);
            }
        if (inked >= 100)
            best = std::max(best, double(equal) / inked);
    }
    return best;
}

class MenuImagesScale : public ProgramTest {
protected:
    // A part of the screen as X shows it; null when X gives nothing.
    QImage Read(const QRect& part)
    {
        const std::vector<std::uint32_t> pixels = x.Pixels(part);
        if (pixels.size() != std::size_t(part.width()) * std::size_t(part.height()))
            return QImage();
        QImage image(part.size(), QImage::Format_RGB32);
        for (int y = 0; y < part.height(); ++y)
            std::memcpy(image.scanLine(y), pixels.data() + std::size_t(y) * std::size_t(part.width()),
                        std::size_t(part.width()) * 4);
        return image;
    }

    // The program at 200 % in a restored 800 x 500 window, the pointer in
    // the screen's far corner; its main window.
    xcb_window_t StartAtTwoHundredPercent()
    {
        adjustEnvironment = [](QProcessEnvironment& env) {
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(kScale));
        };
        WriteSettings("mwLeft=0\nmwTop=0\nmwRight=800\nmwBottom=500\nmwState=1\n");
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("2550"), QStringLiteral("1430")});
        return StartProgram();
    }
};

}  // namespace

TEST_F(MenuImagesScale, AtTwoHundredPercentEachPixelIsDoubled)
{
    const xcb_window_t main = StartAtTwoHundredPercent();
    ASSERT_NE(main, 0u);
    Activate(main);
    Keys(QStringLiteral("alt+f"));
    ASSERT_TRUE(WaitForMenu(true)) << "the File menu opened";
    QRect menu;
    for (xcb_window_t w : x.WindowsOf(Pid()))
        if (x.OverrideRedirect(w) && x.Read(w).viewable)
            menu = x.Read(w).client;
    ASSERT_GT(menu.height(), 100);

    // The column of the images, left of the items' texts. Until the menu has
    // drawn itself X shows there what lay under it, however long the program
    // waits for a processor; the highlight moved one item down is the menu's
    // own drawing, after its first. Then two readings agree.
    const QRect images(menu.x(), menu.y(), 24 * kScale, menu.height());
    const auto read = [&] { return Read(images); };
    const QImage opened = read();
    ASSERT_FALSE(opened.isNull());
    Keys(QStringLiteral("Down"));
    QImage part, last;
    bool settled = false;
    for (QDeadlineTimer deadline(30000); !settled && !deadline.hasExpired(); program.waitForFinished(20)) {
        part = read();
        settled = !part.isNull() && part != opened && part == last;
        last = part;
    }
    ASSERT_TRUE(settled) << "the menu drew its highlight one item down";
    const double share = DoubledShare(part);
    std::printf("doubled pairs in the File menu's images: %.2f\n", share);
    EXPECT_GE(share, 0.98) << "the images' pixels doubled";
}

// The toolbars' images too: the tools toolbar at the main window's left,
// below the main toolbar, from its second row (the first has the pressed
// Pointer button's frame). Its separators leave a share a little below 1;
// smoothed up, it is 0.88.
TEST_F(MenuImagesScale, AtTwoHundredPercentTheToolbarImagesAreDoubled)
{
    const xcb_window_t main = StartAtTwoHundredPercent();
    ASSERT_NE(main, 0u);
    const QRect client = x.Read(main).client;
    const QRect tools(client.x(), client.y() + 115 * kScale, 115 * kScale, 180 * kScale);
    // Drawn once two readings agree and show more than one colour.
    QImage part, last;
    bool drawn = false;
    for (QDeadlineTimer deadline(30000); !drawn && !deadline.hasExpired(); program.waitForFinished(20)) {
        part = Read(tools);
        drawn = !part.isNull() && part == last && part.convertToFormat(QImage::Format_Indexed8).colorCount() > 8;
        last = part;
    }
    ASSERT_TRUE(drawn) << "the tools toolbar is drawn";
    const double share = DoubledShare(part);
    std::printf("doubled pairs in the tools toolbar's images: %.3f\n", share);
    EXPECT_GE(share, 0.98) << "the images' pixels doubled";
}
