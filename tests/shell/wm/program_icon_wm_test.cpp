// The program's own icon as the desktop and the screen show it: the main
// window and a dialog offer every size of it in _NET_WM_ICON, and a restored
// construction window's title bar shows it, not Qt's logo.
#include "program_harness.h"

#include "shell/program_icon.h"

#include <QIcon>

#include <cstdlib>
#include <limits>

namespace {

// The pictures of a window's _NET_WM_ICON: width, height, then the pixels
// as 0xAARRGGBB, for each size.
std::vector<QImage> OfferedIcons(XServer& x, xcb_window_t w)
{
    const std::vector<std::uint32_t> data = x.Longs(w, "_NET_WM_ICON", XCB_ATOM_CARDINAL, 1u << 20);
    std::vector<QImage> icons;
    for (std::size_t at = 0; at + 2 <= data.size();) {
        const std::uint32_t width = data[at], height = data[at + 1];
        if (width == 0 || height == 0 || width > 1024 || height > 1024 || data.size() - at - 2 < width * height)
            break;
        QImage picture(int(width), int(height), QImage::Format_ARGB32);
        for (int y = 0; y < int(height); ++y)
            for (int x0 = 0; x0 < int(width); ++x0)
                picture.setPixel(x0, y, data[at + 2 + std::size_t(y) * width + std::size_t(x0)]);
        icons.push_back(picture);
        at += 2 + std::size_t(width) * height;
    }
    return icons;
}

// The generated picture of a size, as the resources hold it.
QImage Generated(int size)
{
    return ProgramIcon().pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Pixels whose premultiplied channels differ by more than 2.
int DifferentIconPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return std::numeric_limits<int>::max();
    const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int differ = 0;
    for (int y = 0; y < pa.height(); ++y)
        for (int x = 0; x < pa.width(); ++x) {
            const QRgb p = pa.pixel(x, y), q = pb.pixel(x, y);
            if (std::abs(qAlpha(p) - qAlpha(q)) > 2 || std::abs(qRed(p) - qRed(q)) > 2 ||
                std::abs(qGreen(p) - qGreen(q)) > 2 || std::abs(qBlue(p) - qBlue(q)) > 2)
                ++differ;
        }
    return differ;
}

// Every generated size is offered, pixel for pixel.
void ExpectEverySize(XServer& x, xcb_window_t w, const char* what)
{
    const std::vector<QImage> offered = OfferedIcons(x, w);
    for (int size : ProgramIconSizes()) {
        const auto found = std::find_if(offered.begin(), offered.end(),
                                        [size](const QImage& i) { return i.size() == QSize(size, size); });
        if (found == offered.end()) {
            ADD_FAILURE() << what << " offers no icon of " << size << " x " << size << " (" << offered.size()
                          << " offered)";
            continue;
        }
        EXPECT_EQ(DifferentIconPixels(*found, Generated(size)), 0) << what << ", size " << size;
    }
}

// Where the icon, at some size the title bar may use, is drawn best inside a
// part of the screen: the share of its opaque pixels that the screen shows
// (each channel within 24), at the best place and size.
double BestIconMatch(const QImage& screen, const QRect& part, QString* where)
{
    double best = 0;
    for (int size = 12; size <= 24; ++size) {
        const QImage icon = Generated(size).convertToFormat(QImage::Format_ARGB32);
        std::vector<QPoint> opaque;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (qAlpha(icon.pixel(x, y)) == 255)
                    opaque.emplace_back(x, y);
        if (opaque.empty())
            continue;
        for (int top = part.top(); top + size <= part.bottom() + 1; ++top)
            for (int left = part.left(); left + size <= part.right() + 1; ++left) {
                int same = 0;
                for (const QPoint& p : opaque) {
                    const QRgb s = screen.pixel(left + p.x(), top + p.y()), i = icon.pixel(p);
                    same += std::abs(qRed(s) - qRed(i)) <= 24 && std::abs(qGreen(s) - qGreen(i)) <= 24 &&
                            std::abs(qBlue(s) - qBlue(i)) <= 24;
                }
                const double share = double(same) / double(opaque.size());
                if (share > best) {
                    best = share;
                    *where = QStringLiteral("%1 x %1 at %2,%3").arg(size).arg(left).arg(top);
                }
            }
    }
    return best;
}

}  // namespace

TEST_F(ProgramTest, TheMainWindowAndADialogOfferTheProgramsIconToTheDesktop)
{
    ASSERT_FALSE(ProgramIcon().isNull()) << "the icon is compiled in";
    const xcb_window_t main = StartProgram();
    ASSERT_NE(main, 0u);
    ExpectEverySize(x, main, "the main window");

    // Help > About ZEFT 3D, the menu's last item, with the keys.
    Settle(main);
    Activate(main);
    Keys(QStringLiteral("alt+h"));
    ASSERT_TRUE(WaitForMenu(true)) << "the Help menu opened";
    Keys(QStringLiteral("Up"));
    Keys(QStringLiteral("Return"));
    const xcb_window_t about = WaitForWindow([&](xcb_window_t w) {
        return w != main && !x.OverrideRedirect(w) && x.HasType(w, "_NET_WM_WINDOW_TYPE_DIALOG") && x.Read(w).viewable;
    });
    ASSERT_NE(about, 0u) << "the About box opened";
    ExpectEverySize(x, about, "the About box");
    Keys(QStringLiteral("Escape"));
    QuitWithTheMenu(main);
}

TEST_F(ProgramTest, TheTitleBarOfARestoredConstructionWindowShowsTheProgramsIcon)
{
    ASSERT_FALSE(ProgramIcon().isNull()) << "the icon is compiled in";
    // New constructions in a colour that shows where the view lies.
    WriteSettings(QByteArray("ndBckCol=" + QByteArray::number(kFirstBackground) + "\n").constData());
    const xcb_window_t main = StartProgram();
    ASSERT_NE(main, 0u);
    Settle(main);
    const QRgb background = Rgb(kFirstBackground) & 0xFFFFFF;
    const QRect maximised = PatchOf(RootShot(), background).box;
    ASSERT_TRUE(maximised.isValid()) << "the new construction shows maximised";

    // Window > Cascade restores it: its title bar shows above the view.
    Activate(main);
    Keys(QStringLiteral("alt+w"));
    ASSERT_TRUE(WaitForMenu(true)) << "the Window menu opened";
    Keys(QStringLiteral("c"));
    QRect view;
    for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); QThread::msleep(20)) {
        view = PatchOf(RootShot(), background).box;
        if (view.isValid() && view.top() > maximised.top() + 10)
            break;
    }
    ASSERT_TRUE(view.isValid() && view.top() > maximised.top() + 10) << "the window is restored";

    // The icon lies at the left end of the title bar, just above the view.
    const QRect bar(view.left() - 8, view.top() - 34, 56, 34);
    QString where;
    double match = 0;
    QImage shot;
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired() && match < 0.9; QThread::msleep(50)) {
        shot = RootShot();
        match = BestIconMatch(shot, bar, &where);
    }
    if (match < 0.9)
        shot.copy(bar.adjusted(-20, -20, 200, 20)).save(QStringLiteral("/tmp/zeft_title_bar_icon_wrong.png"));
    EXPECT_GE(match, 0.9) << "the title bar shows the program's icon; best " << match << " at "
                          << where.toStdString();
    QuitWithTheMenu(main);
}
