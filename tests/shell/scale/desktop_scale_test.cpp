// The program on a 2560 x 1440 screen under openbox at the desktop scales a
// user sets (QT_SCALE_FACTOR, or Xft.dpi as the desktops set it), against
// 100 %: what the construction view shows, where the mouse acts on it, and
// the file it saves. Only what X shows and the saved bytes are read; the
// mouse and the keys are X's (xdotool).
#include "program_harness.h"

#include "model/element_list.h"
#include "model/elements/number.h"
#include "model/elements/point.h"
#include "model/files/construction_file.h"

#include <QDeadlineTimer>

#include <cmath>

namespace {

constexpr COLORREF kBackground = kFirstBackground;
constexpr COLORREF kPointColour = 0x000000FF;   // red
constexpr COLORREF kNumberColour = 0x00FF0000;  // blue

// The main window's client area in logical pixels, the same at every scale,
// so the view has one logical size and a click one pick ray.
constexpr int kMainWidth = 1100;
constexpr int kMainHeight = 640;

struct ScaleCase {
    const char* name;
    double scale;       // device pixels per logical pixel
    const char* factor; // QT_SCALE_FACTOR, or null
    bool xftDpi;        // Xft.dpi: 192 set with xrdb
};

const ScaleCase kScales[] = {
    {"At100", 1.0, nullptr, false},
    {"At150", 1.5, "1.5", false},
    {"At200", 2.0, "2", false},
    {"At200ByXftDpi", 2.0, nullptr, true},
};

QString WriteConstruction(const QString& path)
{
    InstallConstructionFileHandlers();
    int result = 0;
    CConstructionDoc doc(1, "x", kBackground, 0, 0, &result);
    EXPECT_EQ(result, 1);
    doc.backgroundColour = kBackground;
    doc.axesShown = 0;
    doc.antialiasing = 0;
    // Points, the file's and the clicked ones: flat, 8 pixels wide.
    KindDefaultStyle& row = doc.kindDefaults[1];
    row.colour = kPointColour;
    row.size = 4;
    row.shape = 1;
    auto* p = new CPointElement(10000, row, 0);
    p->position = Point3{0.0, 0.0, 0.0};
    doc.elements->Append(p);
    auto* n = new CFreeNumber(doc.kindDefaults[18], kNumberColour, nullptr, 2);
    n->SetInitialValue(1.5);
    n->x = 100;
    n->y = 50;
    doc.elements->Append(n);
    EXPECT_EQ(doc.WriteDocumentFile(path.toStdString()), 1);
    return path;
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool IsBackground(QRgb c)
{
    return (c & 0xFFFFFF) == (qRgb(int(kBackground & 0xFF), int((kBackground >> 8) & 0xFF), int(kBackground >> 16)) & 0xFFFFFF);
}
bool IsPointColour(QRgb c) { return qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 110; }
bool IsNumberColour(QRgb c) { return qBlue(c) > 180 && qRed(c) < 90 && qGreen(c) < 90; }

// What one case measured, in logical pixels of the view (device / scale).
struct Measured {
    QSizeF numberInk;
    QSizeF pointSize;
    QByteArray saved;
};

class DesktopScale : public ProgramTest {
protected:
    void TearDown() override
    {
        ProgramTest::TearDown();
        if (xrdbSet_)
            RunTool(QStringLiteral("xrdb"), {QStringLiteral("-remove")});
    }

    // The root window's pixels over the main window's client area now.
    QImage Screen()
    {
        const std::vector<std::uint32_t> pixels = x.Pixels(area_);
        QImage image(area_.size(), QImage::Format_RGB32);
        if (pixels.size() != std::size_t(area_.width()) * std::size_t(area_.height()))
            return {};
        for (int y = 0; y < area_.height(); ++y)
            std::memcpy(image.scanLine(y), pixels.data() + std::size_t(y) * std::size_t(area_.width()),
                        std::size_t(area_.width()) * 4);
        return image;
    }

    // Reads the screen until `wanted` holds for it.
    bool WaitForScreen(const std::function<bool(const QImage&)>& wanted, int ms = 20000)
    {
        for (QDeadlineTimer deadline(ms); !deadline.hasExpired(); QThread::msleep(20)) {
            const QImage shot = Screen();
            if (!shot.isNull() && wanted(shot))
                return true;
        }
        return false;
    }

    // xdotool's mouse steps; points in the pixels of Screen().
    void MoveTo(QPointF p)
    {
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), N(area_.x() + p.x()), N(area_.y() + p.y())});
    }
    void Button(bool down)
    {
        RunTool(QStringLiteral("xdotool"), {down ? QStringLiteral("mousedown") : QStringLiteral("mouseup"),
                                            QStringLiteral("1")});
    }
    void MoveAway() { RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("2550"), QStringLiteral("1430")}); }

    static QString N(double v) { return QString::number(qRound(v)); }

    // The hover caption beside the mouse (below and to the right of it).
    bool CaptionShown(const QImage& shot, QPointF mouse) const
    {
        const QRect beside = QRectF(mouse + QPointF(12, 18) * s_, QSizeF(40, 10) * s_).toRect();
        return PatchOf(shot, beside, [](QRgb c) { return !IsBackground(c); }).count > 0;
    }

    // A drag with the left button as a user makes it, each step once the
    // program has shown its answer: the element under `from` is hovered (its
    // caption shows), the press and a first move start the drag (the caption
    // goes), and the element is held at `to` (`arrived`) before the release.
    // False, with a failure, when a step is not answered.
    bool Drag(QPointF from, QPointF to, bool shake, const std::function<bool(const QImage&)>& arrived)
    {
        MoveTo(from - QPointF(10, 0) * s_);
        MoveTo(from);
        if (!WaitForScreen([&](const QImage& shot) { return CaptionShown(shot, from); }, 10000)) {
            ADD_FAILURE() << "nothing hovered under the mouse at " << from.x() << "," << from.y();
            MoveAway();
            return false;
        }
        Button(true);
        const QPointF first = from + QPointF(3, 2) * s_;
        MoveTo(first);
        if (!WaitForScreen([&](const QImage& shot) { return !CaptionShown(shot, from) && !CaptionShown(shot, first); })) {
            ADD_FAILURE() << "the drag did not start";
            Button(false);
            return false;
        }
        MoveTo((from + to) / 2);
        MoveTo(to);
        // A dragged point takes each step of the 3D cursor at the next move:
        // with `shake` the mouse shakes by a pixel until it has taken the last.
        bool there = shake ? false : WaitForScreen(arrived);
        for (int i = 0; shake && i < 100; ++i) {
            there = WaitForScreen(arrived, 200);
            if (there)
                break;
            MoveTo(to + QPointF(i % 2 == 0 ? 1 : 0, 0));
        }
        Button(false);
        MoveAway();
        return there;
    }

    // Runs one case start to end; the figures of what it measured.
    void Run(const ScaleCase& c, Measured* out);

    QRect area_;
    double s_ = 1.0;
    bool xrdbSet_ = false;
};

void DesktopScale::Run(const ScaleCase& c, Measured* out)
{
    const double s = s_ = c.scale;
    adjustEnvironment = [c](QProcessEnvironment& env) {
        env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        if (c.factor != nullptr)
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(c.factor));
        // Qt takes the resolution that QT_FONT_DPI forces over Xft.dpi.
        if (c.xftDpi)
            env.remove(QStringLiteral("QT_FONT_DPI"));
    };
    if (c.xftDpi) {
        QFile resources(dir.filePath(QStringLiteral("Xresources")));
        ASSERT_TRUE(resources.open(QIODevice::WriteOnly));
        resources.write("Xft.dpi: 192\n");
        resources.close();
        RunTool(QStringLiteral("xrdb"), {QStringLiteral("-merge"), resources.fileName()});
        xrdbSet_ = true;
    }
    const QString path = WriteConstruction(dir.filePath(QStringLiteral("scale.z3d")));
    const QByteArray written = Bytes(path);
    WriteSettings("mwLeft=0\nmwTop=0\nmwRight=800\nmwBottom=500\nmwState=1\n");
    MoveAway();
    const xcb_window_t main = StartProgram({path});
    ASSERT_NE(main, 0u);
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("windowsize"), QStringLiteral("--sync"), Hex(main), N(kMainWidth * s), N(kMainHeight * s)});
    area_ = x.Read(main).client;
    ASSERT_EQ(area_.size(), QSize(qRound(kMainWidth * s), qRound(kMainHeight * s)));

    // The view: the rectangle of its background, with the number and the point on it.
    // The program draws it at the window's new size once it has its resize:
    // the view reaches the right edge, and two readings agree.
    QRect view;
    Patch number, point;
    QRect last[3];
    WaitForScreen([&](const QImage& shot) {
        view = PatchOf(shot, shot.rect(), IsBackground).box;
        number = PatchOf(shot, view, IsNumberColour);
        point = PatchOf(shot, view, IsPointColour);
        const bool same = last[0] == view && last[1] == number.box && last[2] == point.box;
        last[0] = view;
        last[1] = number.box;
        last[2] = point.box;
        return same && view.right() >= area_.width() - 8 * s && number.count > 0 && point.count > 0;
    });
    ASSERT_GT(view.width(), 500) << "the view is shown";
    ASSERT_GT(number.count, 0) << "the number is shown";
    ASSERT_GT(point.count, 0) << "the point is shown";
    const QPointF origin = view.topLeft();
    const auto at = [&](double lx, double ly) { return QPointF(origin.x() + lx * s, origin.y() + ly * s); };

    // The number placed at 100,50 shows its text from there, at its size.
    const QPointF numberAt = (QPointF(number.box.topLeft()) - origin) / s;
    EXPECT_NEAR(numberAt.x(), 100.0, 4.0) << "the number's left, logical pixels from the view's corner";
    EXPECT_GE(numberAt.y(), 49.0) << "the number's top";
    EXPECT_LE(numberAt.y(), 62.0) << "the number's top";
    out->numberInk = QSizeF(number.box.size()) / s;
    out->pointSize = QSizeF(point.box.size()) / s;

    // The number dragged by 40,30 logical pixels moves by as much.
    const QPoint shift = (QPointF(40, 30) * s).toPoint();
    Patch moved;
    Drag(number.Centre(), number.Centre() + shift, false, [&](const QImage& shot) {
        moved = PatchOf(shot, view, IsNumberColour);
        return moved.count > 0 && (moved.box.topLeft() - number.box.topLeft() - shift).manhattanLength() <= 2;
    });
    EXPECT_LE((moved.box.topLeft() - number.box.topLeft() - shift).manhattanLength(), 2)
        << "the number went from " << number.box.x() << "," << number.box.y() << " to " << moved.box.x() << ","
        << moved.box.y() << " (device pixels), not by " << shift.x() << "," << shift.y();

    // Point tool (Construct > Point): each click makes a point under the mouse.
    Activate(main);
    Keys(QStringLiteral("alt+c"));
    ASSERT_TRUE(WaitForMenu(true)) << "the Construct menu opened";
    Keys(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForMenu(false)) << "the Construct menu closed";
    const QPointF clicks[] = {at(760, 150), at(300, 420)};
    for (const QPointF& click : clicks) {
        MoveTo(click - QPointF(10, 0) * s);
        MoveTo(click);
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
    }
    MoveAway();
    const auto near = [&](const QPointF& p) {
        const double r = 6 * s;
        return QRectF(p.x() - r, p.y() - r, 2 * r, 2 * r).toRect();
    };
    Patch made[2];
    WaitForScreen([&](const QImage& shot) {
        for (int i = 0; i < 2; ++i)
            made[i] = PatchOf(shot, near(clicks[i]), IsPointColour);
        return made[0].count > 0 && made[1].count > 0 && QLineF(made[0].Centre(), clicks[0]).length() <= 2 * s &&
               QLineF(made[1].Centre(), clicks[1]).length() <= 2 * s;
    });
    for (int i = 0; i < 2; ++i) {
        EXPECT_GT(made[i].count, 0) << "a point under click " << i + 1 << " at " << clicks[i].x() << ","
                                    << clicks[i].y();
        EXPECT_LE(QLineF(made[i].Centre(), clicks[i]).length(), 2 * s) << "click " << i + 1;
    }

    // Saved (Ctrl+S: the file it was opened from).
    Activate(main);
    Keys(QStringLiteral("Escape"));
    Keys(QStringLiteral("ctrl+s"));
    for (QDeadlineTimer deadline(20000); !deadline.hasExpired() && Bytes(path) == written; QThread::msleep(20)) {
    }
    // The write is whole once the program answers again.
    Settle(main);
    out->saved = Bytes(path);
    EXPECT_NE(out->saved, written) << "the construction was saved";

    // The pointer tool again.
    Activate(main);
    Keys(QStringLiteral("Escape"));

    // The file's point, grabbed where it is drawn, follows the mouse.
    const QPointF pointDrop = point.Centre() + QPointF(80, -60) * s;
    // Where it goes; the clicked points lie elsewhere.
    const QRect way = QRectF(point.Centre(), pointDrop).normalized().adjusted(-20 * s, -20 * s, 20 * s, 20 * s).toRect();
    Patch dragged;
    const auto pointAt = [&](const QImage& shot, QPointF p) {
        dragged = PatchOf(shot, way, IsPointColour);
        return dragged.count > 0 && QLineF(dragged.Centre(), p).length() <= 2.5 * s;
    };
    Drag(point.Centre(), pointDrop, true, [&](const QImage& shot) { return pointAt(shot, pointDrop); });
    EXPECT_TRUE(WaitForScreen([&](const QImage& shot) { return pointAt(shot, pointDrop); }, 5000))
        << "the point was dropped at " << pointDrop.x() << "," << pointDrop.y() << " and shows at "
        << dragged.Centre().x() << "," << dragged.Centre().y();
}

}  // namespace

// One table of scales in one test: every scale is held against the run at
// 100 % just before it, which needs no state kept between test processes.
TEST_F(DesktopScale, TheViewIsDrawnPickedDraggedAndSavedAsAt100Percent)
{
    Measured reference;
    for (const ScaleCase& c : kScales) {
        SCOPED_TRACE(c.name);
        Measured m;
        Run(c, &m);
        EndProgram();
        if (HasFatalFailure())
            return;
        if (c.scale == 1.0) {
            reference = m;
            continue;
        }
        const Measured& r = reference;
        // The same logical sizes (within the rounding of a device pixel).
        EXPECT_NEAR(m.numberInk.width(), r.numberInk.width(), 2.0) << "the number's text width";
        EXPECT_NEAR(m.numberInk.height(), r.numberInk.height(), 2.0) << "the number's text height";
        EXPECT_NEAR(m.pointSize.width(), r.pointSize.width(), 1.5) << "the point's width";
        EXPECT_NEAR(m.pointSize.height(), r.pointSize.height(), 1.5) << "the point's height";
        EXPECT_TRUE(m.saved == r.saved) << "the saved file's " << m.saved.size()
                                        << " bytes are those saved at 100 % (" << r.saved.size() << ")";
    }
}
