// The construction window under the virtual X server: drawing targets through
// maximise, restore and minimise, camera drags with real mouse events, the
// view's edit commands from the menus, and a known file drawn.
#include "shell/frame/screen_check.h"

#include "model/elements/straight.h"
#include "platform/font_record.h"
#include "view/child_frame.h"
#include "view/camera.h"
#include "view/render_targets.h"

#include <QImage>
#include <QMdiArea>

#include <cmath>

namespace {

class ChildFrameTest : public FrameTest {
protected:
    CChildFrame* Window() { return dynamic_cast<CChildFrame*>(frame->ActiveWindow()); }
    RenderTargets& Targets() { return TargetsOf(*frame); }

    // A left or right drag of the client area from a to b in steps.
    void Drag(Qt::MouseButton button, QPoint a, QPoint b, Qt::KeyboardModifiers mods = {})
    {
        QWidget* client = Window()->Client();
        QTest::mousePress(client, button, mods, a);
        const int steps = 5;
        for (int i = 1; i <= steps; ++i) {
            const QPoint p = a + (b - a) * i / steps;
            QMouseEvent move(QEvent::MouseMove, p, client->mapToGlobal(p), Qt::NoButton, button, mods);
            QApplication::sendEvent(client, &move);
        }
        QTest::mouseRelease(client, button, mods, b);
    }

    QImage Picture() { return PaintedClient(Window()); }
};

TEST_F(ChildFrameTest, StartsMaximisedOnTheOpenGLWindowWithItsCharset)
{
    CChildFrame* w = Window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isMaximized());
    EXPECT_EQ(w->SizeStateValue(), CChildFrame::kMaximised);
    EXPECT_EQ(Targets().Borrower(), w->Client());
    EXPECT_TRUE(Targets().Container()->isVisible());
    EXPECT_TRUE(Targets().OnWindow());
    EXPECT_NE(Active()->labelListBase, 0u);
}

TEST_F(ChildFrameTest, EachSizeChangeMakesOneContextAndRebuildsTheCharset)
{
    CChildFrame* w = Window();
    struct Step {
        std::function<void()> change;
        int state;
        bool onWindow;
    };
    const Step steps[] = {
        {[w] { w->showNormal(); }, CChildFrame::kRestored, false},
        {[w] { w->showMinimized(); }, CChildFrame::kMinimised, false},
        {[w] { w->showMaximized(); }, CChildFrame::kMaximised, true},
        {[w] { w->showNormal(); }, CChildFrame::kRestored, false},
        {[w] { w->showMaximized(); }, CChildFrame::kMaximised, true},
    };
    for (const Step& s : steps) {
        const int before = Targets().ContextsMade();
        s.change();
        QApplication::processEvents();
        EXPECT_EQ(w->SizeStateValue(), s.state);
        EXPECT_EQ(Targets().ContextsMade(), before + 1) << s.state;
        EXPECT_EQ(Targets().OnWindow(), s.onWindow) << s.state;
        EXPECT_EQ(Targets().Container()->isVisible(), s.onWindow) << s.state;
        EXPECT_NE(Active()->labelListBase, 0u) << s.state;
    }
    // A display change drops the context once and draws again with a charset.
    const int frames = w->FramesDrawn();
    Targets().RebuildOffscreen(QSize(800, 500));
    EXPECT_FALSE(HasGLContext());
    EXPECT_EQ(Active()->labelListBase, 0u);
    w->Redraw();
    EXPECT_TRUE(Targets().OnWindow());
    EXPECT_NE(Active()->labelListBase, 0u);
    EXPECT_GT(w->FramesDrawn(), frames);
    EXPECT_EQ(Targets().Offscreen().size(), QSize(800, 500));
}

TEST_F(ChildFrameTest, NewWindowOpensMaximisedOrRestoredLikeTheCurrentOne)
{
    frame->OnCommand(kCmdNew);
    EXPECT_TRUE(Window()->isMaximized());
    EXPECT_EQ(Targets().Borrower(), Window()->Client());
    CChildFrame* second = Window();
    second->showNormal();
    ASSERT_TRUE(WaitFor([second] { return second->SizeStateValue() == CChildFrame::kRestored; }));
    frame->OnCommand(kCmdNew);
    ASSERT_NE(Window(), second);
    EXPECT_FALSE(Window()->isMaximized());
    EXPECT_EQ(Window()->SizeStateValue(), CChildFrame::kRestored);
}

TEST_F(ChildFrameTest, RedrawIsSynchronous)
{
    CChildFrame* w = Window();
    for (bool maximised : {true, false}) {
        if (!maximised) {
            w->showNormal();
            w->resize(400, 300);
            QApplication::processEvents();
        }
        const int frames = w->FramesDrawn();
        Active()->UpdateViews();
        EXPECT_GT(w->FramesDrawn(), frames) << maximised;  // drawn before the call returns
    }
}

TEST_F(ChildFrameTest, MouseDragsTurnPanAndRecordOneCameraStep)
{
    CConstructionDoc* doc = Active();
    const int records = doc->history->count();
    // Left button in the pointer tool: rotation, 180 / 400 degrees per pixel.
    Drag(Qt::LeftButton, QPoint(100, 100), QPoint(200, 140));
    EXPECT_NEAR(doc->camera.rotationZ, -135.0 + 45.0, 1e-3);
    EXPECT_NEAR(doc->camera.rotationX, -60.0 + 18.0, 1e-3);
    EXPECT_EQ(doc->history->count(), records + 1);
    // With Shift three times finer.
    Drag(Qt::LeftButton, QPoint(100, 100), QPoint(220, 100), Qt::ShiftModifier);
    EXPECT_NEAR(doc->camera.rotationZ, -90.0 + 18.0, 1e-3);
    // Right button in the pointer tool: pan by |distance| / 800 per pixel.
    Drag(Qt::RightButton, QPoint(100, 100), QPoint(180, 60));
    EXPECT_NEAR(doc->camera.panX, 80.0 * 15.0 / 800.0, 1e-4);
    EXPECT_NEAR(doc->camera.panY, 40.0 * 15.0 / 800.0, 1e-4);
    EXPECT_EQ(doc->history->count(), records + 3);
    // A click without motion records nothing.
    QTest::mouseClick(Window()->Client(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(doc->history->count(), records + 3);
    // Undo from the menu gives the camera before the pan back.
    ChooseMenuItem(kMenuEdit, 57643);
    EXPECT_FLOAT_EQ(doc->camera.panX, 0.0f);
    EXPECT_NEAR(doc->camera.rotationZ, -72.0, 1e-3);
}

TEST_F(ChildFrameTest, LeftDragInAConstructionToolMovesNoCamera)
{
    CConstructionDoc* doc = Active();
    frame->SetToolMode(5, 1, 1, 0);
    const Camera before = doc->camera;
    Drag(Qt::LeftButton, QPoint(100, 100), QPoint(200, 160));
    EXPECT_EQ(doc->camera, before);
    Drag(Qt::RightButton, QPoint(100, 100), QPoint(200, 100));  // the right button rotates there
    EXPECT_NEAR(doc->camera.rotationZ, -135.0 + 45.0, 1e-3);
}

TEST(CameraSteps, ZoomPanRotateAndFold)
{
    struct Case {
        int mode, flags, dy;
        float factor;
    };
    for (const Case& c : {Case{kDragZoom, 0, 300, 1.6f}, Case{kDragZoom, 0, -300, 0.4f},
                          Case{kDragZoom, kMouseShift, 300, 1.2f}, Case{kDragZoom, kMouseShift, -300, 0.8f},
                          // A long step up stops short of the scene instead of passing it.
                          Case{kDragZoom, 0, -500, kMinZoomFactor}, Case{kDragZoom, 0, -1000, kMinZoomFactor}}) {
        Camera cam;
        DragCamera(&cam, c.mode, c.flags, 0, 0, 0, c.dy, 1.0f);
        EXPECT_NEAR(cam.distance, -15.0f * c.factor, 1e-4) << c.dy << " " << c.flags;
    }
    Camera cam;
    for (int i = 0; i < 1000; ++i)
        DragCamera(&cam, kDragZoom, 0, 0, 0, 0, -1000, 1.0f);
    EXPECT_LT(cam.distance, 0.0f);
    EXPECT_LE(cam.distance, -kMinCameraDistance);
    cam = Camera{};
    for (int i = 0; i < 20; ++i)
        DragCamera(&cam, kDragRotate, 0, 0, 400, 0, 0, 1.0f);  // 180 degrees a step
    EXPECT_LE(std::fabs(cam.rotationZ), 360.0f + 180.0f);
    cam = Camera{};
    EXPECT_FALSE(DragCamera(&cam, kDragPan, kMouseCtrl, 0, 10, 0, 10, 1.0f));
    EXPECT_EQ(cam, Camera{});
    EXPECT_FLOAT_EQ(AutoRotationAngle(1000, 2, 0), 40.0f);
    EXPECT_FLOAT_EQ(AutoRotationAngle(1000, 1, 1), -20.0f);
    EXPECT_FLOAT_EQ(AutoRotationAngle(1000, 3, 0), 60.0f);
    cam.rotationZ = 370.0f;
    RotateViewZ(&cam, 5.0f);
    EXPECT_FLOAT_EQ(cam.rotationZ, 15.0f);
}

TEST_F(ChildFrameTest, StandardViewsProjectionAxesAndAutoRotationFromTheMenus)
{
    CConstructionDoc* doc = Active();
    const int records = doc->history->count();
    frame->OnCommand(32806);
    EXPECT_FLOAT_EQ(doc->camera.rotationX, -90.0f);
    EXPECT_FLOAT_EQ(doc->camera.rotationZ, 0.0f);
    EXPECT_EQ(doc->history->count(), records + 1);
    frame->OnCommand(32810);
    EXPECT_EQ(doc->projection, 1);
    EXPECT_EQ(frame->CommandStateOf(32810).checked, 1);
    EXPECT_EQ(frame->CommandStateOf(32809).checked, 0);
    const int axes = doc->axesShown;
    frame->OnCommand(32801);
    EXPECT_EQ(doc->axesShown, axes ? 0 : 1);
    EXPECT_EQ(doc->IsModified(), 1);
    EXPECT_EQ(doc->history->count(), records + 1);  // neither is undoable

    frame->OnCommand(kCmdAutoRotation);
    EXPECT_EQ(doc->autoRotation, 1);
    EXPECT_EQ(frame->CommandStateOf(kCmdAutoRotation).checked, 1);
    EXPECT_FALSE(frame->Clock().Paused());
    Window()->StepAutoRotation(500);
    EXPECT_FLOAT_EQ(doc->camera.rotationZ, 20.0f);
    frame->OnCommand(kCmdAutoRotation);
    EXPECT_EQ(doc->autoRotation, 0);
    EXPECT_EQ(doc->history->count(), records + 2);
    ChooseMenuItem(kMenuEdit, 57643);
    EXPECT_FLOAT_EQ(doc->camera.rotationZ, 0.0f);
    ChooseMenuItem(kMenuEdit, 57644);
    EXPECT_FLOAT_EQ(doc->camera.rotationZ, 20.0f);
}

TEST_F(ChildFrameTest, EditCommandsAndTheirStates)
{
    CConstructionDoc* doc = Active();
    EXPECT_FALSE(frame->CommandStateOf(57634).enabled);  // nothing selected
    EXPECT_FALSE(frame->CommandStateOf(57637).enabled);  // empty clipboard
    EXPECT_FALSE(frame->CommandStateOf(57642).enabled);  // empty construction
    CElement* a = AddPoint(doc);
    CElement* b = AddPoint(doc);
    auto* seg = new CStraightElement(10015, doc->kindDefaults[3], 0);
    seg->parents[0] = doc->elements->head;
    seg->parents[1] = doc->elements->head->next;
    doc->AddNewElements(seg, nullptr);
    (void)a;
    (void)b;
    doc->elements->SelectAll(0, 1);
    ASSERT_EQ(doc->elements->Count(), 3);
    EXPECT_TRUE(frame->CommandStateOf(32839).enabled);
    frame->OnCommand(32840);  // select the segments
    ASSERT_EQ(doc->elements->CountSelected(), 1);
    EXPECT_FALSE(frame->CommandStateOf(32840).enabled);
    EXPECT_TRUE(frame->CommandStateOf(32883).enabled);
    // Copy takes the segment with its two points; paste adds the three, selected.
    ChooseMenuItem(kMenuEdit, 57634);
    ASSERT_NE(app->InternalClipboard, nullptr);
    EXPECT_EQ(app->InternalClipboard->Count(), 3);
    ChooseMenuItem(kMenuEdit, 57637);
    EXPECT_EQ(doc->elements->Count(), 6);
    EXPECT_EQ(doc->elements->CountSelected(), 3);
    // Delete and undo.
    ChooseMenuItem(kMenuEdit, 57632);
    EXPECT_EQ(doc->elements->Count(), 3);
    ChooseMenuItem(kMenuEdit, 57643);
    EXPECT_EQ(doc->elements->Count(), 6);
    // Colour through the scripted dialog; sizes and transparency.
    ChildDialogs().colour = [](COLORREF* c) {
        *c = 0x00123456;
        return true;
    };
    ChooseMenuItem(kMenuEdit, 57642);
    frame->OnCommand(32828);
    for (CElement* e = doc->elements->head; e != nullptr; e = e->next)
        EXPECT_EQ(e->style.colour, 0x00123456u);
    frame->OnCommand(57642);
    frame->OnCommand(32833);
    EXPECT_EQ(doc->elements->head->style.size, 3);
    ChildDialogs() = ChildFrameDialogs{};
    // Step by step is enabled with a construction window.
    EXPECT_TRUE(frame->CommandStateOf(32818).enabled);
    // The exports and printing are enabled with a construction window.
    for (int id : {32780, 32782, 32881, 57607})
        EXPECT_TRUE(frame->CommandStateOf(id).enabled) << id;
}

TEST_F(ChildFrameTest, UndoWhileAToolHoldsInputsOnlyCancelsTheTool)
{
    CConstructionDoc* doc = Active();
    AddPoint(doc);
    frame->SetToolMode(5, 1, 1, 0);
    app->pick.pickCount = 1;
    frame->OnCommand(57643);
    EXPECT_EQ(app->ToolMode, 0);
    EXPECT_EQ(doc->elements->Count(), 1);
    frame->OnCommand(57643);
    EXPECT_EQ(doc->elements->Count(), 0);
}

TEST_F(ChildFrameTest, PastedElementsAreCheckedAgainstTheirParentKinds)
{
    CConstructionDoc* doc = Active();
    AddPoint(doc);
    AddPoint(doc);
    // A segment whose second parent is a segment: refused, nothing pasted.
    auto* clip = new CElementList;
    auto* p = new CPointElement(10000, doc->kindDefaults[1], 0);
    auto* s1 = new CStraightElement(10015, doc->kindDefaults[3], 0);
    auto* s2 = new CStraightElement(10015, doc->kindDefaults[3], 0);
    s1->parents[0] = p;
    s1->parents[1] = p;
    s2->parents[0] = p;
    s2->parents[1] = s1;
    clip->Append(p);
    clip->Append(s1);
    clip->Append(s2);
    delete app->InternalClipboard;
    app->InternalClipboard = clip;
    frame->OnCommand(57637);
    EXPECT_EQ(doc->elements->Count(), 2);
}

TEST_F(ChildFrameTest, AnOpenedFileIsDrawn)
{
    CConstructionDoc* doc = Active();
    doc->backgroundColour = 0x00FFFFFF;
    doc->axesShown = 0;
    KindDefaultStyle row = doc->kindDefaults[1];
    row.colour = 0x000000FF;
    row.size = 4;
    doc->AddNewElements(new CPointElement(10000, row, 0), nullptr);
    const QString path = dir.filePath("dot.z3d");
    ASSERT_EQ(doc->WriteDocumentFile(path.toStdString()), 1);
    doc->SetModified(0);
    QTest::keyClick(frame.get(), Qt::Key_F4, Qt::ControlModifier);
    ASSERT_EQ(OpenCount(), 0);
    dialogAnswers.push_back(path);
    ChooseMenuItem(kMenuFile, kCmdOpen);
    ASSERT_EQ(OpenCount(), 1);
    ASSERT_NE(Window(), nullptr);
    const QImage img = Picture();
    ASSERT_FALSE(img.isNull());
    // The point at the origin lies at the centre; the corner is background.
    const QColor centre = img.pixelColor(img.width() / 2, img.height() / 2);
    EXPECT_GT(centre.red(), 150);
    EXPECT_LT(centre.green(), 100);
    EXPECT_LT(centre.blue(), 100);
    const QColor corner = img.pixelColor(5, 5);
    EXPECT_GT(corner.green(), 200);
    img.save(QDir::temp().filePath("zeft_child_frame.png"));
}

}  // namespace

namespace {

// The dark pixels of a picture (a black label on white; a red point is not
// dark), and the marks they make side by side: runs of columns with ink.
struct Ink {
    QRect box;
    int count = 0;
    int marks = 0;
};

Ink DarkInk(const QImage& picture)
{
    Ink ink;
    bool inMark = false;
    for (int x = 0; x < picture.width(); ++x) {
        bool inked = false;
        for (int y = 0; y < picture.height(); ++y) {
            const QRgb c = picture.pixel(x, y);
            if (qRed(c) < 128 && qGreen(c) < 128 && qBlue(c) < 128) {
                ++ink.count;
                ink.box |= QRect(x, y, 1, 1);
                inked = true;
            }
        }
        ink.marks += inked && !inMark ? 1 : 0;
        inMark = inked;
    }
    return ink;
}

// The view as X shows it once two readings agree and a label shows.
Ink ShownLabel(CChildFrame* w)
{
    QImage last;
    Ink ink;
    WaitFor([&] {
        const QImage shot = ScreenOfView(w);
        ink = DarkInk(shot);
        const bool same = shot == last;
        last = shot;
        return same && ink.count > 0;
    });
    return ink;
}

// A construction file with a point at the origin whose label is drawn large
// and black on white.
QString LabelledPointFile(const QTemporaryDir& dir, const char* file, const std::string& name)
{
    int result = 0;
    CConstructionDoc doc(1, "x", 0x00FFFFFF, 0, 0, &result);
    EXPECT_EQ(result, 1);
    doc.backgroundColour = 0x00FFFFFF;
    doc.axesShown = 0;
    doc.labelFont = MakeLogFont("DejaVu Sans", -28);
    doc.labelColour = 0x00000000;
    KindDefaultStyle row = doc.kindDefaults[1];
    row.colour = 0x000000FF;
    row.size = 2;
    auto* point = new CPointElement(10000, row, 0);
    point->name = name;
    point->labelShown = 1;
    doc.elements->Append(point);
    const QString path = dir.filePath(QString::fromLatin1(file));
    EXPECT_EQ(doc.WriteDocumentFile(path.toStdString()), 1);
    return path;
}

}  // namespace

TEST_F(ChildFrameTest, AnAccentedLabelReadsTheSameMaximisedAndRestored)
{
    const auto write = [this](const char* file, const char* name) { return LabelledPointFile(dir, file, name); };
    const QString accented = write("accented.z3d", "V\xE9rtice");
    const QString plain = write("plain.z3d", "Vertice");
    QCursor::setPos(frame->menuBar()->mapToGlobal(QPoint(600, 5)));

    dialogAnswers.push_back(accented);
    ChooseMenuItem(kMenuFile, kCmdOpen);
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(Window()->isMaximized());
    const Ink maximised = ShownLabel(Window());
    dialogAnswers.push_back(plain);
    ChooseMenuItem(kMenuFile, kCmdOpen);
    ASSERT_EQ(OpenCount(), 3);
    ASSERT_TRUE(Window()->isMaximized());
    const Ink withoutAccent = ShownLabel(Window());
    QTest::keyClick(frame.get(), Qt::Key_F4, Qt::ControlModifier);
    ASSERT_EQ(OpenCount(), 2);
    ASSERT_EQ(Active()->path, accented.toStdString());
    Window()->showNormal();
    ASSERT_TRUE(WaitFor([this] { return !Window()->isMaximized() && Window()->Client()->width() > 300; }));
    const Ink restored = ShownLabel(Window());

    ASSERT_GT(maximised.count, 0);
    ASSERT_GT(restored.count, 0);
    // The whole word in either view: the charset's glyphs against the text
    // of a restored window (kerned and smoothed, so a few pixels apart; a
    // letter left out would take 16).
    EXPECT_NEAR(maximised.box.width(), restored.box.width(), 5)
        << "maximised " << maximised.box.width() << " wide, restored " << restored.box.width();
    EXPECT_NEAR(maximised.box.height(), restored.box.height(), 3);
    // The accent is drawn: as wide as the word without it, with more ink.
    EXPECT_NEAR(maximised.box.width(), withoutAccent.box.width(), 1);
    EXPECT_GT(maximised.count, withoutAccent.count + 5)
        << "maximised: " << maximised.count << " dark pixels with the accent, " << withoutAccent.count << " without";
}

TEST_F(ChildFrameTest, BytesWithoutACharacterShowTheSameMaximisedAndRestored)
{
    // The five bytes Windows-1252 leaves undefined, between two letters.
    const QString undefined = LabelledPointFile(dir, "undefined.z3d", "A\x81\x8D\x8F\x90\x9D" "B");
    const QString letters = LabelledPointFile(dir, "letters.z3d", "AB");
    QCursor::setPos(frame->menuBar()->mapToGlobal(QPoint(600, 5)));

    dialogAnswers.push_back(undefined);
    ChooseMenuItem(kMenuFile, kCmdOpen);
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(Window()->isMaximized());
    const Ink maximised = ShownLabel(Window());
    dialogAnswers.push_back(letters);
    ChooseMenuItem(kMenuFile, kCmdOpen);
    ASSERT_EQ(OpenCount(), 3);
    const Ink lettersOnly = ShownLabel(Window());
    QTest::keyClick(frame.get(), Qt::Key_F4, Qt::ControlModifier);
    ASSERT_EQ(OpenCount(), 2);
    ASSERT_EQ(Active()->path, undefined.toStdString());
    Window()->showNormal();
    ASSERT_TRUE(WaitFor([this] { return !Window()->isMaximized() && Window()->Client()->width() > 300; }));
    const Ink restored = ShownLabel(Window());

    // Each byte is a mark of its own, the same in either view: the font's
    // sign for a character it lacks, between the two letters.
    EXPECT_EQ(lettersOnly.marks, 2);
    EXPECT_EQ(restored.marks, 7) << "restored " << restored.box.width() << " wide";
    EXPECT_EQ(maximised.marks, restored.marks) << "maximised " << maximised.box.width() << " wide";
    EXPECT_NEAR(maximised.box.width(), restored.box.width(), 5)
        << "maximised " << maximised.box.width() << " wide, restored " << restored.box.width();
    EXPECT_NEAR(maximised.box.height(), restored.box.height(), 3);
}
