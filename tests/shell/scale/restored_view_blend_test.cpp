// At 150 % a construction window's frame is magnified to the device by one
// rule, maximised or restored: blended. Read from X: nearest-neighbour
// magnification by 1.5 repeats every second pixel, so one phase of device
// column (and row) pairs is all equal; a blended picture has no such phase.
#include "program_harness.h"

#include <QDeadlineTimer>

#include <cstdio>

namespace {

constexpr int kBackground = 0x00336699;  // 0x00BBGGRR
constexpr QRgb kBackgroundRgb = 0x996633;
constexpr double kScale = 1.5;

// The largest share, over the phases of 3 device pixels, of the pairs of
// neighbouring columns (and rows) with ink on the view that are equal.
double RepeatedShare(const QImage& shot, const QRect& view)
{
    const QRect r = view.adjusted(4, 4, -4, -4);
    double most = 0;
    for (int axis = 0; axis < 2; ++axis)
        for (int phase = 0; phase < 3; ++phase) {
            int inked = 0, equal = 0;
            for (int y = r.top(); y < r.bottom(); ++y)
                for (int x = r.left(); x < r.right(); ++x) {
                    if (((axis == 0 ? x : y) - phase) % 3 != 0)
                        continue;
                    const QRgb a = shot.pixel(x, y) & 0xFFFFFF;
                    const QRgb b = (axis == 0 ? shot.pixel(x + 1, y) : shot.pixel(x, y + 1)) & 0xFFFFFF;
                    if (a == kBackgroundRgb && b == kBackgroundRgb)
                        continue;
                    ++inked;
                    equal += a == b ? 1 : 0;
                }
            if (inked >= 50)
                most = std::max(most, double(equal) / inked);
        }
    return most;
}

// The view: the rows and columns with 200 pixels of its background or more.
QRect ViewBox(const QImage& shot) { return ColourBox(shot, kBackgroundRgb, 200); }

class RestoredViewBlend : public ProgramTest {
protected:
    QImage Screen()
    {
        const std::vector<std::uint32_t> pixels = x.Pixels(area_);
        if (pixels.size() != std::size_t(area_.width()) * std::size_t(area_.height()))
            return {};
        QImage image(area_.size(), QImage::Format_RGB32);
        for (int y = 0; y < area_.height(); ++y)
            std::memcpy(image.scanLine(y), pixels.data() + std::size_t(y) * std::size_t(area_.width()),
                        std::size_t(area_.width()) * 4);
        return image;
    }

    // The view's background box once `wanted` holds of it and two readings
    // agree; the shot in `shot`.
    QRect WaitForView(const std::function<bool(const QRect&)>& wanted, QImage* shot)
    {
        QRect last;
        for (QDeadlineTimer deadline(60000); !deadline.hasExpired(); program.waitForFinished(20)) {
            *shot = Screen();
            if (shot->isNull())
                continue;
            const QRect view = ViewBox(*shot);
            seen_ = view;
            if (view == last && wanted(view))
                return view;
            last = view;
        }
        return {};
    }

    QRect area_;
    QRect seen_;  // the last view box read
};

}  // namespace

TEST_F(RestoredViewBlend, RestoredWindowIsBlendedLikeTheMaximisedOne)
{
    adjustEnvironment = [](QProcessEnvironment& env) {
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(kScale));
    };
    WriteSettings(QByteArray("ndBckCol=" + QByteArray::number(kBackground) +
                             "\nmwLeft=0\nmwTop=0\nmwRight=800\nmwBottom=500\nmwState=1\n")
                      .constData());
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("2550"), QStringLiteral("1430")});
    const xcb_window_t main = StartProgram();
    ASSERT_NE(main, 0u);
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), QStringLiteral("--sync"), Hex(main),
                                        QString::number(qRound(1100 * kScale)), QString::number(qRound(700 * kScale))});
    area_ = x.Read(main).client;

    QImage shot;
    const QRect maximised = WaitForView([](const QRect& v) { return v.width() > 600 && v.height() > 400; }, &shot);
    ASSERT_FALSE(maximised.isEmpty()) << "the maximised view is shown";
    const double maximisedShare = RepeatedShare(shot, maximised);

    // Window > Cascade restores it: its title bar shows above the view.
    Activate(main);
    Keys(QStringLiteral("alt+w"));
    ASSERT_TRUE(WaitForMenu(true)) << "the Window menu opened";
    Keys(QStringLiteral("c"));
    ASSERT_TRUE(WaitForMenu(false)) << "the Window menu closed";
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("2550"), QStringLiteral("1430")});
    const QRect restored = WaitForView(
        [&](const QRect& v) { return v.width() > 300 && v.height() > 200 && v.top() > maximised.top() + 10; }, &shot);
    ASSERT_FALSE(restored.isEmpty()) << "the restored view is shown; seen at " << seen_.x() << "," << seen_.y() << " "
                                     << seen_.width() << "x" << seen_.height() << ", maximised at " << maximised.x()
                                     << "," << maximised.y() << " " << maximised.width() << "x" << maximised.height();
    const double restoredShare = RepeatedShare(shot, restored);

    std::printf("repeated pairs: maximised %.2f, restored %.2f\n", maximisedShare, restoredShare);
    // Nearest-neighbour magnification repeats all of them (1.0).
    EXPECT_LT(maximisedShare, 0.8) << "maximised";
    EXPECT_LT(restoredShare, 0.8) << "restored";
    EXPECT_NEAR(restoredShare, maximisedShare, 0.3);
}
