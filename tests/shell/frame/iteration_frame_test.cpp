// An iteration in a real construction window: built element by element,
// drawn, hovered, taken back and forth with Undo and Redo, copied and pasted
// through the commands. Every list it passes through is drawn right after.
#include "frame_fixture.h"

#include "model/elements/iteration.h"
#include "model/elements/straight.h"
#include "view/child_frame.h"

#include <QImage>

namespace {

constexpr int kCmdUndo = 57643;
constexpr int kCmdRedo = 57644;
constexpr int kCmdCopy = 57634;
constexpr int kCmdPaste = 57637;
constexpr int kCmdSelectAll = 57642;

// Parent positions of the corner rows: corners a, b, c are 0..2, the
// midpoints of ab, bc, ca 3..5.
constexpr std::int32_t kCornerTable[9] = {0, 3, 5, 3, 1, 4, 5, 4, 2};

class IterationFrameTest : public FrameTest {
protected:
    CChildFrame* Window() { return dynamic_cast<CChildFrame*>(frame->ActiveWindow()); }

    // The element at a position of the current list.
    CElement* At(int position)
    {
        CElement* e = Active()->elements->head;
        for (int i = 0; i < position && e != nullptr; ++i)
            e = e->next;
        return e;
    }

    // The triangle, its midpoints and sides, one command each, in red.
    void BuildTriangle()
    {
        CConstructionDoc* doc = Active();
        doc->backgroundColour = 0x00FFFFFF;
        doc->axesShown = 0;
        KindDefaultStyle pointRow = doc->kindDefaults[kKindPoint];
        pointRow.colour = 0x000000FF;
        KindDefaultStyle straightRow = doc->kindDefaults[kKindSegment];
        straightRow.colour = 0x000000FF;
        const Point3 corners[3] = {{-4, -3, 0}, {4, -3, 0}, {0, 4, 0}};
        for (const Point3& c : corners) {
            auto* p = new CPointElement(10000, pointRow, 0);
            p->position = c;
            doc->AddNewElements(p, nullptr);
        }
        for (int i = 0; i < 3; ++i) {
            auto* m = new CPointElement(10070, pointRow, 2);
            m->parents[0] = At(i);
            m->parents[1] = At((i + 1) % 3);
            doc->AddNewElements(m, nullptr);
        }
        for (int i = 0; i < 3; ++i) {
            auto* s = new CStraightElement(10015, straightRow, 2);
            s->parents[0] = At(i);
            s->parents[1] = At((i + 1) % 3);
            doc->AddNewElements(s, nullptr);
        }
    }

    // The triangle iterated on its corner triangles, green to blue by level.
    CIteration* AddIteration(int depth)
    {
        CConstructionDoc* doc = Active();
        auto* it = new CIteration(doc->kindDefaults[kKindIteration], 9, nullptr);
        for (int i = 0; i < 9; ++i)
            it->parents[i] = At(i);
        it->rows = 3;
        it->initialCount = 3;
        it->imageTable.assign(std::begin(kCornerTable), std::end(kCornerTable));
        it->iterationDepth = depth;
        it->style.gradientMode = 1;
        it->style.gradientColour1 = 0x0000FF00;
        it->style.gradientColour2 = 0x00FF0000;
        auto* mine = dynamic_cast<CIteration*>(doc->AddNewElements(it, nullptr));
        EXPECT_NE(mine, nullptr);
        return mine;
    }

    QImage Picture() { return PaintedClient(Window()); }

    // Pixels of the levels (green or blue, neither red nor grey), and the
    // first one of them.
    static int LevelPixels(const QImage& image, QPoint* first = nullptr)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::max(c.green(), c.blue()) > c.red() + 80) {
                    if (n++ == 0 && first != nullptr)
                        *first = QPoint(x, y);
                }
            }
        return n;
    }

    // Every iteration of the current list runs from that list.
    void ExpectIterationsOfTheCurrentList(int count)
    {
        int n = 0;
        for (CElement* e = Active()->elements->head; e != nullptr; e = e->next)
            if (auto* it = dynamic_cast<CIteration*>(e)) {
                ++n;
                EXPECT_EQ(it->sourceList, Active()->elements);
                EXPECT_NE(it->privateList, nullptr);
            }
        EXPECT_EQ(n, count);
    }
};

}  // namespace

TEST_F(IterationFrameTest, DrawnThroughUndoRedoCopyAndPaste)
{
    ASSERT_NE(Window(), nullptr);
    BuildTriangle();
    EXPECT_EQ(LevelPixels(Picture()), 0);

    AddIteration(3);
    ExpectIterationsOfTheCurrentList(1);
    QPoint onLevels;
    const int drawn = LevelPixels(Picture(), &onLevels);
    EXPECT_GT(drawn, 200);
    Picture().save(QDir::temp().filePath("zeft_iteration_frame.png"));

    // Hovered where the levels are drawn: the passes pick.
    QTest::mouseMove(Window()->Client(), onLevels);
    QApplication::processEvents();
    ASSERT_TRUE(WaitFor([this] { return Active()->hovered != nullptr; }));
    EXPECT_EQ(Active()->hovered->code, 11900);

    ChooseMenuItem(kMenuEdit, kCmdUndo);
    EXPECT_EQ(Active()->elements->Count(), 9);
    EXPECT_EQ(LevelPixels(Picture()), 0);
    ChooseMenuItem(kMenuEdit, kCmdRedo);
    ExpectIterationsOfTheCurrentList(1);
    EXPECT_EQ(LevelPixels(Picture()), drawn);

    // Copied and pasted: the pasted elements are selected (drawn in the
    // selection colour) over the first ones.
    frame->OnCommand(kCmdSelectAll);
    ChooseMenuItem(kMenuEdit, kCmdCopy);
    ChooseMenuItem(kMenuEdit, kCmdPaste);
    EXPECT_EQ(Active()->elements->Count(), 20);
    ExpectIterationsOfTheCurrentList(2);
    EXPECT_GT(LevelPixels(Picture()), 200);
    QTest::mouseMove(Window()->Client(), onLevels + QPoint(1, 0));
    QApplication::processEvents();

    ChooseMenuItem(kMenuEdit, kCmdUndo);
    ExpectIterationsOfTheCurrentList(1);
    EXPECT_GT(LevelPixels(Picture()), 200);
    ChooseMenuItem(kMenuEdit, kCmdRedo);
    ExpectIterationsOfTheCurrentList(2);
    EXPECT_GT(LevelPixels(Picture()), 200);
    // The first construction again, twice back.
    ChooseMenuItem(kMenuEdit, kCmdUndo);
    ChooseMenuItem(kMenuEdit, kCmdUndo);
    EXPECT_EQ(LevelPixels(Picture()), 0);
}
