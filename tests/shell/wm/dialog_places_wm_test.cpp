// Where the program's dialogs stand under openbox on a screen of 1280 x 800,
// driven with the mouse and the keys and read from X: the text editor over
// rounds of maximise, Restore and resize, an editor stored on a larger screen
// reopened on a 1024 x 600 one, the calculator over its showings, and the
// calculator's message. On the smallest screen the program works on, under
// openbox and xfwm4, every button of the calculator on the screen and
// answering its click.
#include "program_harness.h"

#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/text.h"
#include "model/files/construction_file.h"
#include "shell/screen_scale.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

QString Number(int v) { return QString::number(v); }

// The rectangle lies wholly inside the other.
bool Inside(const QRect& inner, const QRect& outer) { return outer.contains(inner); }

// The two rectangles share their centre (within a pixel).
bool SameCentre(const QRect& a, const QRect& b)
{
    return std::abs((2 * a.left() + a.width()) - (2 * b.left() + b.width())) <= 2 &&
           std::abs((2 * a.top() + a.height()) - (2 * b.top() + b.height())) <= 2;
}

std::string Text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

bool Contrasts(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 48;
}

// The box a button's outline draws around the point: the nearest lines of
// one colour above, below, left and right of it that stand out from the
// pixels on both sides and meet at the corners; empty where none is drawn.
QRect OutlineAround(const QImage& shot, const QPoint& p)
{
    const QRect inner = shot.rect().adjusted(1, 1, -1, -1);
    if (!inner.adjusted(10, 0, -10, 0).contains(p))
        return {};
    auto at = [&](int x, int y) { return shot.pixel(x, y) & 0xFFFFFFu; };
    // A line across the point's column: one colour over 21 pixels, unlike the rows beside it.
    auto across = [&](int y) {
        const QRgb c = at(p.x(), y);
        if (!Contrasts(c, at(p.x(), y - 1)) || !Contrasts(c, at(p.x(), y + 1)))
            return false;
        for (int x = p.x() - 10; x <= p.x() + 10; ++x)
            if (at(x, y) != c)
                return false;
        return true;
    };
    int top = p.y() - 1, bottom = p.y() + 1;
    while (top > inner.top() && !across(top))
        --top;
    while (bottom < inner.bottom() && !across(bottom))
        ++bottom;
    if (!across(top) || !across(bottom) || at(p.x(), top) != at(p.x(), bottom) || bottom - top < 10)
        return {};
    const QRgb line = at(p.x(), top);
    // A column of that colour from the top line to the bottom one, the rounded corners left out.
    auto down = [&](int x) {
        for (int y = top + 3; y <= bottom - 3; ++y)
            if (at(x, y) != line)
                return false;
        return true;
    };
    int left = p.x() - 1, right = p.x() + 1;
    while (left > inner.left() && !down(left))
        --left;
    while (right < inner.right() && !down(right))
        ++right;
    if (!down(left) || !down(right))
        return {};
    for (int x = left + 3; x <= right - 3; ++x)
        if (at(x, top) != line || at(x, bottom) != line)
            return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

class DialogPlaces : public OwnXServer, public ProgramTest {
protected:
    explicit DialogPlaces(const QRect& screen = QRect(0, 0, 1280, 800))
        : OwnXServer({QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()).toStdString()}, 0),
          screen(screen)
    {
    }

    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(StartManagerOn(0));
    }

    void TearDown() override
    {
        EndProgram();
        Leave();
        ProgramTest::TearDown();
    }

    const QRect screen;

    // A window of the program with this title on the screen, framed by the
    // window manager; 0 when none comes.
    xcb_window_t Shown(const QString& title)
    {
        return WaitForWindow(
            [&](xcb_window_t w) {
                if (x.OverrideRedirect(w) || x.Name(w) != title)
                    return false;
                const XWindow r = x.Read(w);
                return r.viewable && !r.extents.isNull();
            },
            20000);
    }

    // The program's windows on the screen, for a failure's message.
    std::string Windows()
    {
        QStringList all;
        for (xcb_window_t w : x.WindowsOf(Pid()))
            if (const XWindow r = x.Read(w); r.viewable)
                all << QStringLiteral("\"%1\" %2").arg(x.Name(w), Describe(r));
        return all.join(QStringLiteral("; ")).toStdString();
    }

    // A part of the screen as X shows it; a null picture when X cannot give it.
    QImage Shot(const QRect& part)
    {
        const std::vector<std::uint32_t> pixels = x.Pixels(part);
        if (part.isEmpty() || pixels.size() != std::size_t(part.width()) * std::size_t(part.height()))
            return {};
        QImage shot(part.size(), QImage::Format_RGB32);
        for (int y = 0; y < part.height(); ++y)
            std::copy_n(pixels.data() + std::size_t(y) * std::size_t(part.width()), part.width(),
                        reinterpret_cast<QRgb*>(shot.scanLine(y)));
        return shot;
    }
    QImage Shot() { return Shot(screen); }

    // The box of a button's outline drawn around a point of the screen.
    QRect ButtonAround(const QPoint& p)
    {
        const QRect part = QRect(p - QPoint(120, 40), QSize(240, 80)).intersected(screen);
        if (part.isEmpty())
            return {};
        const QRect box = OutlineAround(Shot(part), p - part.topLeft());
        return box.isNull() ? box : box.translated(part.topLeft());
    }

    // No window with this title is on the screen.
    bool Gone(const QString& title)
    {
        for (int waited = 0; waited < 30000; waited += 10) {
            bool shown = false;
            for (xcb_window_t w : x.WindowsOf(Pid()))
                shown = shown || (x.Name(w) == title && x.Read(w).viewable);
            if (!shown)
                return true;
            QThread::msleep(10);
        }
        return false;
    }

    // Keys one after the other ("q plus Return").
    void KeysInTurn(const QString& keys)
    {
        RunTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys.split(QLatin1Char(' ')));
    }

    void MoveTo(const QPoint& p) { RunTool(QStringLiteral("xdotool"), {"mousemove", Number(p.x()), Number(p.y())}); }

    void Click(const QPoint& p, int button = 1)
    {
        MoveTo(p);
        RunTool(QStringLiteral("xdotool"), {"click", Number(button)});
    }

    // A drag with the left button from one point by an offset, in steps.
    void Drag(const QPoint& from, const QPoint& by)
    {
        MoveTo(from);
        RunTool(QStringLiteral("xdotool"), {"mousedown", "1"});
        for (int step = 1; step <= 5; ++step)
            MoveTo(from + by * step / 5);
        RunTool(QStringLiteral("xdotool"), {"mouseup", "1"});
    }

    void WindowManagerMaximises(xcb_window_t w, bool on)
    {
        RunTool(QStringLiteral("wmctrl"), {"-i", "-r", Hex(w), "-b",
                                           on ? "add,maximized_vert,maximized_horz"
                                              : "remove,maximized_vert,maximized_horz"});
    }
};

// ---- The text editor

class TextEditor : public DialogPlaces {
protected:
    using DialogPlaces::DialogPlaces;

    const QString title = QStringLiteral("Text");

    // The editor's OK and Cancel buttons, from the window's lower right corner.
    static QPoint OkOf(const XWindow& w) { return w.client.bottomRight() + QPoint(-135, -15); }
    static QPoint CancelOf(const XWindow& w) { return w.client.bottomRight() + QPoint(-45, -15); }

    using Place = QPoint (*)(const XWindow&);

    // The editor once X shows its frame as `settled` wants and, that frame
    // unchanged, a button drawn around the point `button` gives: a user sees
    // the button there. The last reading when that does not come; the
    // button's box as drawn, if any, in `drawn`.
    XWindow Ready(xcb_window_t editor, const std::function<bool(const XWindow&)>& settled, Place button,
                  QRect* drawn = nullptr)
    {
        XWindow w;
        QRect box;
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired();) {
            w = x.Read(editor);
            box = settled(w) ? ButtonAround(button(w)) : QRect();
            if (box.contains(button(w)) && w.client.contains(box) && box.bottom() > w.client.bottom() - 40 &&
                box.width() >= 50 && box.height() >= 18 && x.Read(editor).Frame() == w.Frame())
                break;
            box = QRect();
            QThread::msleep(20);
        }
        if (drawn != nullptr)
            *drawn = box;
        return w;
    }

    // A click on the editor's button once X shows it; true once the editor
    // is gone. A failure says what X showed and keeps a grab of the screen.
    bool Press(xcb_window_t editor, const std::function<bool(const XWindow&)>& settled, Place button,
               const std::string& step)
    {
        QRect box;
        const XWindow w = Ready(editor, settled, button, &box);
        const QPoint p = button(w);
        Click(p);
        const bool gone = Gone(title);
        if (!gone || box.isNull()) {
            const QString grab = QStringLiteral("/tmp/zeft_text_editor_%1.png")
                                     .arg(QString::fromStdString(step).replace(QRegularExpression("\\W+"), "_"));
            Shot().save(grab);
            ADD_FAILURE() << step << ": clicked at " << p.x() << "," << p.y() << " on the editor "
                          << Describe(w).toStdString() << " client " << Text(w.client) << ", the button drawn at "
                          << (box.isNull() ? std::string("none") : Text(box)) << ", closed: " << gone << "; now "
                          << Windows() << "; the screen in " << grab.toStdString();
        }
        return gone;
    }

    // A letter typed into the maximised editor's text, then OK; true once the editor is gone.
    bool TypeAndOk(xcb_window_t editor, const std::string& step)
    {
        const auto filled = [this](const XWindow& r) { return r.Maximised() && r.Frame() == screen; };
        const XWindow w = Ready(editor, filled, OkOf);
        Click(w.client.topLeft() + QPoint(30, 30));
        Keys(QStringLiteral("x"));
        return Press(editor, filled, OkOf, step);
    }

    // The text's editor opened with a right-click on it.
    xcb_window_t Reopen(const QPoint& text)
    {
        Click(text, 3);
        return Shown(title);
    }
};

}  // namespace

TEST_F(TextEditor, EveryReopenStandsOnTheScreenAndRestoreGivesTheStoredRectangle)
{
    const xcb_window_t main = StartProgram();
    ASSERT_NE(main, 0u);
    Settle(main);
    const QRect mainFrame = x.Read(main).Frame();
    // Text tool (the Edit menu's last item), a click in the view, a word, OK.
    Activate(main);
    Keys(QStringLiteral("alt+e"));
    ASSERT_TRUE(WaitForMenu(true)) << "the Edit menu opened";
    Keys(QStringLiteral("Up"));
    Keys(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForMenu(false));
    const QPoint text = x.Read(main).client.topLeft() + QPoint(300, 200);
    Click(text);
    xcb_window_t editor = Shown(title);
    ASSERT_NE(editor, 0u) << "the text tool opened the editor";
    const auto firstPlace = [&](const XWindow& r) {
        return r.Frame().size() == QSize(325, 250) && SameCentre(r.Frame(), mainFrame);
    };
    QRect stored = Ready(editor, firstPlace, OkOf).Frame();
    EXPECT_EQ(stored.size(), QSize(325, 250));
    EXPECT_TRUE(SameCentre(stored, mainFrame)) << Text(stored) << " over " << Text(mainFrame);
    KeysInTurn(QStringLiteral("W W W W"));
    ASSERT_TRUE(Press(editor, firstPlace, OkOf, "new text"));
    // The pointer tool: a right-click edits the text.
    Activate(main);
    Keys(QStringLiteral("Escape"));
    const QPoint onText = text + QPoint(8, 6);

    // A normal reopen: its frame on the screen, centred over the main window,
    // the stored size.
    auto expectCentred = [&](xcb_window_t w, const char* when, int round) {
        XWindow shown;
        WaitForX(w, [&](const XWindow& r) {
            shown = r;
            return !r.Maximised() && r.Frame().size() == stored.size() && SameCentre(r.Frame(), mainFrame);
        }, 10000);
        const QRect f = shown.Frame();
        EXPECT_TRUE(Inside(f, screen)) << when << ", round " << round << ": " << Text(f);
        EXPECT_EQ(f.size(), stored.size()) << when << ", round " << round;
        EXPECT_TRUE(SameCentre(f, mainFrame))
            << when << ", round " << round << ": " << Text(f) << " over " << Text(mainFrame);
    };

    for (int round = 0; round < 3; ++round) {
        // Maximised, a letter, OK: the stored rectangle stays.
        editor = Reopen(onText);
        ASSERT_NE(editor, 0u) << "a right-click on the text opened its editor; " << Windows();
        expectCentred(editor, "reopened", round);
        WindowManagerMaximises(editor, true);
        ASSERT_TRUE(WaitForX(editor, [](const XWindow& r) { return r.Maximised(); }));
        ASSERT_TRUE(TypeAndOk(editor, "maximised, round " + std::to_string(round)));

        // It opens maximised; Restore gives the stored rectangle; OK.
        editor = Reopen(onText);
        ASSERT_NE(editor, 0u);
        EXPECT_TRUE(WaitForX(editor, [](const XWindow& r) { return r.Maximised(); })) << "round " << round;
        WindowManagerMaximises(editor, false);
        XWindow restored;
        WaitForX(editor, [&](const XWindow& r) {
            restored = r;
            return !r.Maximised() && !r.extents.isNull() && r.Frame() == stored;
        }, 10000);
        EXPECT_EQ(restored.Frame(), stored) << "Restore, round " << round << ": " << Describe(restored).toStdString();
        stored = restored.Frame();
        ASSERT_TRUE(Press(editor, [&](const XWindow& r) { return !r.Maximised() && r.Frame() == stored; }, OkOf,
                          "restored, round " + std::to_string(round)));

        // The frame's lower right corner dragged by +50,+50; OK.
        editor = Reopen(onText);
        ASSERT_NE(editor, 0u);
        expectCentred(editor, "reopened after Restore", round);
        const QRect before = x.Read(editor).Frame();
        Drag(before.bottomRight(), QPoint(50, 50));
        XWindow sized;
        WaitForX(editor, [&](const XWindow& r) {
            sized = r;
            return r.Frame().size() == before.size() + QSize(50, 50);
        });
        ASSERT_EQ(sized.Frame().size(), before.size() + QSize(50, 50)) << "the corner's drag resized the editor";
        stored = sized.Frame();
        ASSERT_TRUE(Press(editor, [&](const XWindow& r) { return r.Frame() == stored; }, OkOf,
                          "resized, round " + std::to_string(round)));
    }
    editor = Reopen(onText);
    ASSERT_NE(editor, 0u);
    expectCentred(editor, "reopened after the resize", 3);
}

// ---- A text editor stored on a larger screen

namespace {

constexpr QRgb kViewRgb = 0x20C0A0;

struct StoredEditor {
    const char* name;
    std::array<std::int32_t, 4> rect;  // left, top, right, bottom, frame included
    bool maximised;
    bool ok;  // closed with OK, else with Cancel
};

void PrintTo(const StoredEditor& c, std::ostream* os) { *os << c.name; }

const StoredEditor kStoredEditors[] = {
    {"LargerThanTheScreen", {0, 0, 1200, 730}, false, true},
    {"LargerAndFarRight", {1500, 900, 2700, 1630}, false, false},
    {"LargerAndMaximisedThenRestored", {0, 0, 1200, 730}, true, true},
};

class StoredEditorPlaces : public TextEditor, public ::testing::WithParamInterface<StoredEditor> {
protected:
    StoredEditorPlaces() : TextEditor(QRect(0, 0, 1024, 600)) {}

    // A construction with one text whose editor was last 1200 x 730.
    QString WriteConstruction(const StoredEditor& c)
    {
        InstallConstructionFileHandlers();
        int result = 0;
        CConstructionDoc doc(1, "stored", 0x00A0C020, 0, 0, &result);
        EXPECT_EQ(result, 1);
        doc.backgroundColour = 0x00A0C020;
        auto* text = new CTextElement(20000, doc.kindDefaults[kKindText], "{\\rtf1\\ansi\\fs40 Stored\\par}");
        text->left = 40;
        text->top = 40;
        text->right = 240;
        text->bottom = 100;
        text->editorRect = c.rect;
        text->editorMaximised = c.maximised ? 1 : 0;
        doc.elements->Append(text);
        const QString path = dir.filePath(QStringLiteral("stored.z3d"));
        EXPECT_EQ(doc.WriteDocumentFile(path.toStdString()), 1);
        return path;
    }

    // The view's top left corner on the screen: where its background starts.
    QPoint ViewOrigin()
    {
        for (int waited = 0; waited < 30000; waited += 20) {
            const Patch view = PatchOf(Shot(), kViewRgb);
            if (view.box.width() > 300 && view.box.height() > 200)
                return view.box.topLeft();
            QThread::msleep(20);
        }
        return {-1, -1};
    }
};

}  // namespace

TEST_P(StoredEditorPlaces, ReopensInsideTheScreenAndClosesWithItsButtons)
{
    const StoredEditor& c = GetParam();
    const xcb_window_t main = StartProgram({WriteConstruction(c)});
    ASSERT_NE(main, 0u);
    Settle(main);
    const QPoint view = ViewOrigin();
    ASSERT_NE(view, QPoint(-1, -1)) << "the construction's view on the screen; " << Windows();
    // The pointer tool: a right-click on the text opens its editor.
    const xcb_window_t editor = Reopen(view + QPoint(60, 50));
    ASSERT_NE(editor, 0u) << "a right-click on the text opened its editor; " << Windows();
    if (c.maximised) {
        ASSERT_TRUE(WaitForX(editor, [](const XWindow& r) { return r.Maximised(); })) << "it opens maximised";
        WindowManagerMaximises(editor, false);
    }
    const auto inside = [&](const XWindow& r) {
        return !r.Maximised() && !r.extents.isNull() && Inside(r.Frame(), screen);
    };
    XWindow shown;
    WaitForX(editor, [&](const XWindow& r) {
        shown = r;
        return inside(r);
    }, 10000);
    EXPECT_TRUE(Inside(shown.Frame(), screen)) << Describe(shown).toStdString();
    const Place place = c.ok ? OkOf : CancelOf;
    const QPoint button = place(shown);
    EXPECT_TRUE(shown.client.contains(button) && screen.contains(button))
        << (c.ok ? "OK" : "Cancel") << " at " << button.x() << "," << button.y() << " in "
        << Describe(shown).toStdString();
    EXPECT_TRUE(Press(editor, inside, place, std::string(c.name) + (c.ok ? ", OK" : ", Cancel")));
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredEditorPlaces, ::testing::ValuesIn(kStoredEditors),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The calculator

TEST_F(DialogPlaces, TheCalculatorStandsWhereItsFirstShowingDoesAndItsMessageOverIt)
{
    const xcb_window_t main = StartProgram();
    ASSERT_NE(main, 0u);
    Settle(main);
    const QString title = QStringLiteral("Calculator");
    std::vector<QRect> shows;
    for (int i = 0; i < 3; ++i) {
        Activate(main);
        Keys(QStringLiteral("shift+ctrl+c"));
        const xcb_window_t calculator = Shown(title);
        ASSERT_NE(calculator, 0u) << "showing " << i;
        shows.push_back(x.Read(calculator).Frame());
        if (i < 2) {
            Keys(QStringLiteral("Escape"));
            ASSERT_TRUE(Gone(title));
        }
    }
    EXPECT_TRUE(Inside(shows[0], screen)) << Text(shows[0]);
    EXPECT_EQ(shows[1], shows[0]) << "second showing";
    EXPECT_EQ(shows[2], shows[0]) << "third showing";

    // A letter that names no number: the message stands over the calculator.
    Activate(Shown(title));
    KeysInTurn(QStringLiteral("q plus Return"));
    const xcb_window_t message = Shown(QStringLiteral("ZEFT 3D 7"));
    ASSERT_NE(message, 0u) << "the message came; " << Windows();
    const QRect box = x.Read(message).Frame();
    const QRect calculator = x.Read(Shown(title)).Frame();
    EXPECT_TRUE(calculator.contains(box.center()))
        << "message " << Text(box) << ", calculator " << Text(calculator);
    Keys(QStringLiteral("Return"));
    EXPECT_TRUE(Gone(QStringLiteral("ZEFT 3D 7")));
}

// ---- The calculator on the smallest screen the program works on

namespace {

// The calculator's controls in its grid of six columns: the expression and
// the close button, the result, "=" and "C", then "arc" and the sixteen
// insert buttons, six to a row.
struct CalculatorButton {
    const char* label;
    int row;
    int column;
};

constexpr CalculatorButton kInsertButtons[] = {
    {"sin", 2, 1}, {"cos", 2, 2}, {"tan", 2, 3}, {"log", 2, 4}, {"ln", 2, 5}, {"^", 3, 0},
    {"sqr", 3, 1}, {"abs", 3, 2}, {"int", 3, 3}, {"+", 3, 4},   {"-", 3, 5},  {"x", 4, 0},
    {"/", 4, 1},   {"(", 4, 2},   {")", 4, 3},   {"pi", 4, 4},
};

class SmallestScreenCalculator : public DialogPlaces, public ::testing::WithParamInterface<WindowManager> {
protected:
    SmallestScreenCalculator() : DialogPlaces(QRect(0, 0, kMinScreenWidth, kMinScreenHeight)) {}

    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(StartManagerOn(0, GetParam())) << ManagerName(GetParam());
    }

    // The screen as X shows it in a rectangle (its part on the screen).
    QImage Screen(const QRect& r)
    {
        const QRect part = r.intersected(screen);
        const std::vector<std::uint32_t> pixels = x.Pixels(part);
        if (part.isEmpty() || pixels.size() != std::size_t(part.width()) * std::size_t(part.height()))
            return {};
        QImage image(part.size(), QImage::Format_RGB32);
        for (int y = 0; y < part.height(); ++y)
            std::copy_n(pixels.begin() + std::ptrdiff_t(y) * part.width(), part.width(),
                        reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
        return image;
    }

    // The stretches of a line of the picture that are not the dialog's
    // background, joined across single pixels of it (a letter's), at least 8
    // pixels long: first and last pixel.
    static std::vector<std::pair<int, int>> Stretches(const QImage& picture, bool across, int at, QRgb background)
    {
        std::vector<std::pair<int, int>> out;
        const int length = across ? picture.width() : picture.height();
        int start = -1, gap = 0;
        for (int i = 0; i <= length; ++i) {
            const bool ground =
                i == length || (picture.pixel(across ? i : at, across ? at : i) & 0xFFFFFF) == (background & 0xFFFFFF);
            if (!ground) {
                if (start < 0)
                    start = i;
                gap = 0;
            } else if (start >= 0 && (++gap >= 2 || i == length)) {
                if (i - gap - start + 1 >= 8)
                    out.emplace_back(start, i - gap);
                start = -1;
            }
        }
        return out;
    }

    // A stretch that reaches the picture's edge is cut by the screen's.
    static bool Whole(const std::vector<std::pair<int, int>>& stretches, int length)
    {
        return std::all_of(stretches.begin(), stretches.end(),
                           [length](const auto& s) { return s.first > 0 && s.second < length - 1; });
    }

    // Where the screen shows the calculator's controls, by row and column,
    // and the close button; empty where it does not show them all.
    struct Grid {
        std::vector<int> rows, columns;  // centres, in screen coordinates
        QRect expression, result, arc;
        QPoint close;
    };
    std::optional<Grid> GridOnTheScreen(const QRect& client, std::string* why)
    {
        const QImage shown = Screen(client);
        if (shown.isNull()) {
            *why = "the calculator is off the screen";
            return std::nullopt;
        }
        const QPoint at = client.intersected(screen).topLeft();
        const QRgb background = shown.pixel(2, 2);  // inside the dialog's margin
        Grid g;
        // Down through a column of insert buttons: the expression, the
        // result and the three rows of buttons.
        std::vector<std::pair<int, int>> down;
        for (int col = 8; col < shown.width() / 2 && down.size() != 5; ++col)
            down = Stretches(shown, false, col, background);
        if (down.size() != 5) {
            *why = "five rows of controls down the calculator";
            return std::nullopt;
        }
        for (const auto& [first, last] : down)
            g.rows.push_back(at.y() + (first + last) / 2);
        // Along the second row of insert buttons, all push buttons: the columns.
        const auto along = Stretches(shown, true, g.rows[3] - at.y(), background);
        if (along.size() != 6 || !Whole(along, shown.width())) {
            *why = "six whole buttons from ^ to - along their row on the screen; " + std::to_string(along.size()) +
                   (Whole(along, shown.width()) ? " there" : " there, cut by the screen's edge");
            return std::nullopt;
        }
        for (const auto& [first, last] : along)
            g.columns.push_back(at.x() + (first + last) / 2);
        // The first row: the expression, then the close button.
        const auto top = Stretches(shown, true, g.rows[0] - at.y(), background);
        const auto result = Stretches(shown, true, g.rows[1] - at.y(), background);
        if (top.size() != 2 || result.size() != 3 || !Whole(top, shown.width()) || !Whole(result, shown.width())) {
            *why = "the expression and the close button, the result, = and C on the screen";
            return std::nullopt;
        }
        g.expression = QRect(QPoint(at.x() + top[0].first, at.y() + down[0].first),
                             QPoint(at.x() + top[0].second, at.y() + down[0].second));
        g.result = QRect(QPoint(at.x() + result[0].first, at.y() + down[1].first),
                         QPoint(at.x() + result[0].second, at.y() + down[1].second));
        g.close = QPoint(at.x() + (top[1].first + top[1].second) / 2, g.rows[0]);
        g.arc = QRect(QPoint(at.x() + along[0].first, at.y() + down[2].first),
                      QPoint(at.x() + along[0].second, at.y() + down[2].second));
        return g;
    }

    // The width of what the screen shows in white in the expression (its
    // text; the caret alone is a pixel or two).
    int TextWidth(const QRect& expression)
    {
        const QImage shown = Screen(expression.adjusted(3, 3, -3, -3));
        return PatchOf(shown, shown.rect(), [](QRgb c) { return qGray(c) > 128; }).box.width();
    }

    bool WaitForScreen(const std::function<bool()>& shows)
    {
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(10))
            if (shows())
                return true;
        return false;
    }
};

}  // namespace

TEST_P(SmallestScreenCalculator, EveryButtonIsOnTheScreenAndAnswersItsClick)
{
    const xcb_window_t main = StartProgram();
    ASSERT_NE(main, 0u);
    Settle(main);
    Activate(main);
    Keys(QStringLiteral("shift+ctrl+c"));
    const xcb_window_t calculator = Shown(QStringLiteral("Calculator"));
    ASSERT_NE(calculator, 0u) << "the calculator opened; " << Windows();
    XWindow shown;
    EXPECT_TRUE(WaitForX(calculator, [&](const XWindow& w) {
        shown = w;
        return Inside(w.Frame(), screen);
    }, 10000)) << "the calculator lies inside the screen of " << screen.width() << " x " << screen.height() << ": "
               << Describe(shown).toStdString();

    std::optional<Grid> grid;
    std::string why;
    WaitForScreen([&] { return (grid = GridOnTheScreen(x.Read(calculator).client, &why)).has_value(); });
    ASSERT_TRUE(grid.has_value()) << why << "; " << Describe(x.Read(calculator)).toStdString();
    const Grid& g = *grid;
    const auto centre = [&g](int row, int column) { return QPoint(g.columns[column], g.rows[row]); };
    for (const QPoint& p : {g.close, centre(1, 4), centre(1, 5), g.arc.center()})
        EXPECT_TRUE(screen.contains(p)) << p.x() << "," << p.y();
    const auto cleared = [&] { return TextWidth(g.expression) <= 3; };
    ASSERT_TRUE(WaitForScreen(cleared)) << "the expression is empty";

    // Each insert button types its text; "C" clears it again.
    for (const CalculatorButton& b : kInsertButtons) {
        SCOPED_TRACE(b.label);
        Click(centre(b.row, b.column));
        EXPECT_TRUE(WaitForScreen([&] { return TextWidth(g.expression) > 4; })) << "the expression shows the text";
        Click(centre(1, 5));
        EXPECT_TRUE(WaitForScreen(cleared)) << "C cleared the expression";
    }
    // "arc" stays down until sin has typed its inverse.
    const QImage up = Screen(g.arc);
    Click(g.arc.center());
    EXPECT_TRUE(WaitForScreen([&] { return DifferentPixels(Screen(g.arc), up) > 20; })) << "arc went down";
    Click(centre(2, 1));
    EXPECT_TRUE(WaitForScreen([&] { return DifferentPixels(Screen(g.arc), up) == 0; })) << "sin released arc";
    Click(centre(1, 5));
    ASSERT_TRUE(WaitForScreen(cleared));
    // pi, then "=": the result shows in yellow.
    Click(centre(4, 4));
    Click(centre(1, 4));
    EXPECT_TRUE(WaitForScreen([&] {
        const QImage result = Screen(g.result);
        return PatchOf(result, result.rect(), [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 80; })
                   .count > 20;
    })) << "= showed the value of pi";
    // The close button hides it.
    Click(g.close);
    EXPECT_TRUE(Gone(QStringLiteral("Calculator"))) << "the close button closed the calculator";
}

INSTANTIATE_TEST_SUITE_P(Managers, SmallestScreenCalculator,
                         ::testing::Values(WindowManager::Openbox, WindowManager::Xfwm4),
                         [](const ::testing::TestParamInfo<WindowManager>& info) {
                             return std::string(ManagerName(info.param));
                         });
