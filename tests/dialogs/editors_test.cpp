// The element editors' dialogs on a real construction: each opened over a
// working copy, driven by keys and clicks, closed by OK, Cancel and Esc; the
// list and the undo steps checked after each.
#include "dialogs/colour_picker.h"
#include "dialogs/controls/styled_button.h"
#include "dialogs/element_properties_dialog.h"
#include "dialogs/free_number_dialog.h"
#include "dialogs/gradient_dialog.h"
#include "dialogs/point_coordinates_dialog.h"

#include "common/element_records.h"
#include "dialog_test_helpers.h"

#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/iteration.h"
#include "model/elements/number.h"
#include "model/elements/point.h"
#include "model/elements/point_on_object.h"
#include "model/elements/registry.h"
#include "model/elements/straight.h"
#include "kernel/helpers.h"
#include "platform/message_hook.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSlider>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Answers a text request with "T" and the number, so a test can recognise a message by its id:
// number 20400 arrives as "T20400".
class Services : public ModelServices {
public:
    std::string GetLangText(int id) override { return "T" + std::to_string(id); }
    bool IsListBarVisible() override { return false; }
};

class CountingView : public DocumentView {
public:
    void Redraw() override { ++redraws; }
    int redraws = 0;
};

// Finds a control by type and object name. The check is an EXPECT because ASSERT returns without a
// value and can't stand in a function that returns one; a wrong id is reported and the null
// pointer is passed on.
template <class T>
T* Child(QWidget* dialog, const char* id)
{
    T* w = dialog->findChild<T*>(id);
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Runs the dialog modally; drive acts on it once it is shown and must close it.
void RunModal(QDialog& dialog, const std::function<void(QDialog&)>& drive)
{
    // exec() blocks, so the actions are queued first: the zero timer fires once exec() runs its
    // event loop. The dialog is the timer's context, so the call is dropped if the dialog is
    // destroyed before it fires.
    QTimer::singleShot(0, &dialog, [&dialog, drive] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        (void)QTest::qWaitForWindowActive(&dialog);
        // ZEFT_SHOTS=folder keeps a picture of each dialog as it opens.
        if (const QByteArray folder = qgetenv("ZEFT_SHOTS"); !folder.isEmpty())
            dialog.grab().save(QString::fromLocal8Bit(folder) + "/" + dialog.objectName() + ".png");
        drive(dialog);
        // A drive that failed half way still ends the dialog.
        if (dialog.isVisible())
            dialog.reject();
    });
    // Returns when the dialog has closed, so what follows RunModal in a test sees the final state,
    // while checks inside drive see the working copy.
    dialog.exec();
}

// OK has the id 1 and Cancel the id 2. The three closers have the signature that RunModal expects,
// so one can be a whole drive or the varying last step in a loop.
void ClickOk(QDialog& d) { QTest::mouseClick(Child<QPushButton>(&d, "id1"), Qt::LeftButton); }
void ClickCancel(QDialog& d) { QTest::mouseClick(Child<QPushButton>(&d, "id2"), Qt::LeftButton); }
void PressEsc(QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }

// Replaces the text by key events, for which QLineEdit emits textEdited; setText would not. The
// old text is selected first so that the first key overwrites it: typing "4" over "10" must give
// "4", not "104".
void TypeInto(QLineEdit* edit, const QString& text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Gives a test a fresh document. Commit fills it, RunModal works a dialog on it, and the test then
// reads the result from doc->elements and the number of undo steps from Records().
class Editors : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureElementClassesRegistered();
        InstallModelServices(&services);
        int result = 0;
        doc = std::make_unique<CConstructionDoc>(1, "Construction1", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
        doc->view = &view;
        ModelApp().activeConstruction = doc.get();
    }
    void TearDown() override
    {
        // The global pointer is cleared before the document is destroyed, so that it doesn't
        // dangle, and the services stay installed until the document is gone.
        ModelApp().activeConstruction = nullptr;
        doc.reset();
        InstallModelServices(nullptr);
    }

    // Hands an element made with new to the document; the fixture doesn't delete it afterwards.
    // The returned pointer is the one to use as a parent or to open a dialog on.
    CElement* Commit(CElement* e) { return doc->AddNewElements(e, nullptr); }
    CElement* FreePoint(double x, double y, double z)
    {
        auto* p = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
        p->position = Point3{x, y, z};
        return Commit(p);
    }
    CFreeNumber* Number(double value, double lo, double hi)
    {
        auto* n = new CFreeNumber(doc->kindDefaults[kKindNumber], 0, nullptr, 2);
        n->value = value;
        n->minimum = lo;
        n->maximum = hi;
        return static_cast<CFreeNumber*>(Commit(n));
    }
    // The count of undo records. Tests note it after building their elements and compare
    // differences, so that steps taken by the setup don't matter.
    int Records() const { return doc->history->count(); }

    Services services;
    CountingView view;
    std::unique_ptr<CConstructionDoc> doc;
};

// ---- Free number

TEST_F(Editors, SliderDrivesTheNumberLiveAndOkCommitsOneStep)
{
    CFreeNumber* n = Number(2, 0, 10);
    const int before = Records();
    double seen = -1;
    CFreeNumberDlg dialog(*doc, n);
    RunModal(dialog, [&](QDialog& d) {
        auto* slider = Child<QSlider>(&d, "id1080");
        // In the range 0 to 10 the value 2 stands at slider position 100, so 50 positions make one
        // unit, and position 250 below means 5.
        EXPECT_EQ(slider->value(), 100);
        // Dragged to 250 with the mouse.
        const QRect groove = slider->rect();
        const int x = groove.left() + groove.width() / 2;
        QTest::mousePress(slider, Qt::LeftButton, {}, slider->rect().center());
        QTest::mouseMove(slider, QPoint(x, groove.center().y()));
        // A pixel converts to a position through the style and the slider's width, so the mouse
        // alone could miss 250. With the button still down, this call emits sliderMoved as a drag
        // does.
        slider->setSliderPosition(250);  // the handle's exact place
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x, groove.center().y()));
        EXPECT_EQ(Child<QLineEdit>(&d, "id1077")->text(), "5,00");
        seen = static_cast<CFreeNumber*>(doc->elements->head)->value;
        EXPECT_NE(doc->elements->head, n);  // the working copy is installed
        ClickOk(d);
    });
    EXPECT_DOUBLE_EQ(seen, 5.0);
    EXPECT_EQ(Records(), before + 1);
    // The element is looked up again through head, because the dialog worked on a copy whose
    // elements are other objects than n.
    EXPECT_DOUBLE_EQ(static_cast<CFreeNumber*>(doc->elements->head)->value, 5.0);
    EXPECT_TRUE(doc->elements->CheckOrder());
}

TEST_F(Editors, SliderKeysAndTypedMaximumAndCancelLeaveTheListAsItWas)
{
    CFreeNumber* n = Number(2, 0, 10);
    FreePoint(1, 2, 3);
    // Taken before a dialog opens. Comparing these strings later covers the saved contents,
    // positions and flags, and the pointer kept next shows that the same list object is back, not
    // just an equal one.
    const std::vector<std::string> saved = ElementRecords(doc->elements);
    CElementList* const savedList = doc->elements;
    for (auto close : {ClickCancel, PressEsc}) {
        const int before = Records();
        double atEnd = 0;
        // n can be used again in the second round because cancelling puts the original list back,
        // and n with it.
        CFreeNumberDlg dialog(*doc, n);
        RunModal(dialog, [&](QDialog& d) {
            TypeInto(Child<QLineEdit>(&d, "id1078"), "4");
            auto* slider = Child<QSlider>(&d, "id1080");
            slider->setFocus();
            // End moves the slider to its top. Reading 4 there instead of 10 proves that the typed
            // maximum took effect at once, so the cancel that follows has a real change to drop.
            QTest::keyClick(slider, Qt::Key_End);
            atEnd = static_cast<CFreeNumber*>(doc->elements->head)->value;
            close(d);
        });
        EXPECT_DOUBLE_EQ(atEnd, 4.0);
        EXPECT_EQ(doc->elements, savedList);
        EXPECT_EQ(ElementRecords(doc->elements), saved);
        EXPECT_EQ(Records(), before);
    }
}

TEST_F(Editors, FreeNumberOkWithoutChangeStillRecordsAStepAndEvaluatesTypedValues)
{
    CFreeNumber* n = Number(2, 0, 10);
    int before = Records();
    {
        CFreeNumberDlg dialog(*doc, n);
        RunModal(dialog, ClickOk);
    }
    // This dialog records a step even when nothing was edited. The properties dialog behaves
    // differently: OK without a change adds no record there.
    EXPECT_EQ(Records(), before + 1);
    before = Records();
    {
        // Opened on head and not on n, since the first OK may have left another object in the
        // list.
        CFreeNumberDlg dialog(*doc, doc->elements->head);
        RunModal(dialog, [&](QDialog& d) {
            // The fields take expressions as well as plain numbers, and a comma as decimal sign.
            // 2*pi is about 6.28 and lies inside the range, so the value comes through unclamped.
            TypeInto(Child<QLineEdit>(&d, "id1077"), "2*pi");
            TypeInto(Child<QLineEdit>(&d, "id1079"), "-1,5");
            ClickOk(d);
        });
    }
    auto* m = static_cast<CFreeNumber*>(doc->elements->head);
    EXPECT_NEAR(m->value, 6.283185307, 1e-6);
    EXPECT_DOUBLE_EQ(m->minimum, -1.5);
    EXPECT_DOUBLE_EQ(m->maximum, 10.0);
    EXPECT_EQ(Records(), before + 1);
}

// ---- Point coordinates

TEST_F(Editors, CoordinatesShowInDisplayUnitsAndMoveThePoint)
{
    // Display value = model value * unitScale. The model's x of 1 shows as "2,0", and the typed 3
    // is stored as 3 / 2 = 1.5.
    doc->unitScale = 2;
    CElement* p = FreePoint(1, 0, 0);
    const int before = Records();
    CPointCoordsDlg dialog(*doc, p);
    RunModal(dialog, [&](QDialog& d) {
        // A whole number keeps one decimal.
        EXPECT_EQ(Child<QLineEdit>(&d, "id1047")->text(), "2,0");
        EXPECT_EQ(Child<QLineEdit>(&d, "id1048")->text(), "0,0");
        // OK is disabled until the button id1046 has applied the typed coordinates, so the order
        // type, apply, OK matters here.
        EXPECT_FALSE(Child<QPushButton>(&d, "id1")->isEnabled());
        TypeInto(Child<QLineEdit>(&d, "id1047"), "3");
        QTest::mouseClick(Child<QPushButton>(&d, "id1046"), Qt::LeftButton);
        EXPECT_TRUE(Child<QPushButton>(&d, "id1")->isEnabled());
        ClickOk(d);
    });
    Point3 at;
    ASSERT_TRUE(ElementPosition(doc->elements->head, &at));
    EXPECT_DOUBLE_EQ(at.x, 1.5);
    EXPECT_EQ(Records(), before + 1);
}

TEST_F(Editors, CreatingPointsByExpressionsAndRefusingBadOnes)
{
    doc->angleMode = 1;  // degrees
    std::vector<QString> messages;
    // Catches the message and answers it with Ok, so that no message box waits for a user. The
    // hook stays in place until the end of the test.
    ScopedMessageHook hook([&](const MessageRequest& r) {
        messages.push_back(r.text);
        return MessageResult::Ok;
    });
    const int before = Records();
    // With a null element the dialog creates points instead of moving one.
    CPointCoordsDlg dialog(*doc, nullptr);
    RunModal(dialog, [&](QDialog& d) {
        TypeInto(Child<QLineEdit>(&d, "id1047"), "sqr(2)");
        TypeInto(Child<QLineEdit>(&d, "id1048"), "sin(30)");
        TypeInto(Child<QLineEdit>(&d, "id1049"), "2*pi");
        auto* apply = Child<QPushButton>(&d, "id1046");
        QTest::mouseClick(apply, Qt::LeftButton);
        // Applying the same texts twice creates two points, which is why the count below is 2.
        // Both belong to the single undo step checked after the dialog closes.
        QTest::mouseClick(apply, Qt::LeftButton);
        EXPECT_EQ(doc->elements->Count(), 2);
        // An error in y and z: a message, the focus on y, nothing added.
        TypeInto(Child<QLineEdit>(&d, "id1048"), "1+");
        TypeInto(Child<QLineEdit>(&d, "id1049"), "(");
        // Both y and z are faulty, yet one message is expected: the check stops at the first bad
        // field, y, and the two points made before stay.
        QTest::mouseClick(apply, Qt::LeftButton);
        EXPECT_EQ(doc->elements->Count(), 2);
        EXPECT_TRUE(Child<QLineEdit>(&d, "id1048")->hasFocus());
        ClickOk(d);
    });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "T20400");
    ASSERT_EQ(doc->elements->Count(), 2);
    EXPECT_EQ(Records(), before + 1);
    Point3 at;
    ASSERT_TRUE(ElementPosition(doc->elements->head, &at));
    // A point created by this dialog has the code 10001, while FreePoint in the fixture makes
    // points with 10000.
    EXPECT_EQ(doc->elements->head->code, 10001);
    EXPECT_NEAR(at.x, 1.414213562, 1e-6);  // sqr is the square root
    // The document is in degrees, so sin(30) is 0.5; in radians it would be about -0.99.
    EXPECT_NEAR(at.y, 0.5, 1e-9);
    EXPECT_NEAR(at.z, 6.283185307, 1e-6);
}

TEST_F(Editors, SameCoordinateTextsTakeNoStepAndCancelRestores)
{
    CElement* p = FreePoint(1, 2, 3);
    const std::vector<std::string> saved = ElementRecords(doc->elements);
    const int before = Records();
    {
        CPointCoordsDlg dialog(*doc, p);
        RunModal(dialog, [&](QDialog& d) {
            // Applies texts that nobody has changed. The point stays where it is, so neither this
            // nor OK may add an undo record.
            QTest::mouseClick(Child<QPushButton>(&d, "id1046"), Qt::LeftButton);
            ClickOk(d);
        });
    }
    EXPECT_EQ(Records(), before);
    for (auto close : {ClickCancel, PressEsc}) {
        CPointCoordsDlg dialog(*doc, doc->elements->head);
        RunModal(dialog, [&](QDialog& d) {
            TypeInto(Child<QLineEdit>(&d, "id1047"), "7");
            // The new x is applied to the working copy before the dialog closes, so Cancel and Esc
            // have to take back a move already made, not just typed text.
            QTest::mouseClick(Child<QPushButton>(&d, "id1046"), Qt::LeftButton);
            close(d);
        });
        EXPECT_EQ(ElementRecords(doc->elements), saved);
        EXPECT_EQ(Records(), before);
    }
}

// ---- Gradient

TEST(GradientPreviews, RainbowOfNinetyPixelsHasThirtyColumnsAndReversesWhole)
{
    // 90 pixels make 30 columns of 3 pixels with the hue rising by 12 degrees. Column 10 has hue
    // 120, green: its middle pixel is x = 31 in the plain image and 87 - 30 + 1 = 58 in the
    // reversed one, which is 31 mirrored in 0..89.
    const QImage plain = RainbowPreviewImage(false, 90, 4);
    const QImage reversed = RainbowPreviewImage(true, 90, 4);
    for (int i = 0; i < 30; ++i) {
        int r = 0, g = 0, b = 0;
        HsvToRgb(12.0 * i, 1, 1, &r, &g, &b);
        const QRgb want = qRgb(r, g, b) & 0xFFFFFF;
        EXPECT_EQ(PixelAt(plain, 3 * i + 1, 2), want) << i;
        EXPECT_EQ(PixelAt(reversed, 87 - 3 * i + 1, 2), want) << i;
    }
    // No column left unpainted at either end.
    EXPECT_EQ(PixelAt(reversed, 0, 0), PixelAt(plain, 88, 0));
}

class GradientDialog : public Editors {};

TEST_F(GradientDialog, ModesRoundTripAndSwapsRestoreTheColours)
{
    // The element lives on the stack and isn't put into the document. The dialog starts from its
    // style, and the tests read the choice from the dialog's own members after it closes.
    CPointElement e(10000, KindDefaultStyle{}, 0);
    e.style.gradientMode = 0;
    {
        CGradientDlg dialog(e);
        RunModal(dialog, ClickOk);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(CGradientDlg::ModeOf(dialog.m_style, dialog.m_reversed), 0);
    }
    e.style.gradientMode = 4;
    e.style.gradientColour1 = 0x0000FF;
    e.style.gradientColour2 = 0xFF0000;
    CGradientDlg dialog(e);
    // Declared outside the lambda because its width is checked after the dialog has closed.
    QImage first;
    RunModal(dialog, [&](QDialog& d) {
        EXPECT_TRUE(Child<QAbstractButton>(&d, "id1190")->isChecked());
        first = Child<QLabel>(&d, "id1191")->pixmap().toImage();
        QTest::mouseClick(Child<QPushButton>(&d, "id1195"), Qt::LeftButton);
        EXPECT_NE(Child<QLabel>(&d, "id1191")->pixmap().toImage(), first);
        // The second button undoes what the first did: the preview must equal the first picture
        // again, and both colours must end in their original members.
        QTest::mouseClick(Child<QPushButton>(&d, "id1199"), Qt::LeftButton);
        EXPECT_EQ(Child<QLabel>(&d, "id1191")->pixmap().toImage(), first);
        ClickOk(d);
    });
    EXPECT_EQ(dialog.m_colour1, 0x0000FFu);
    EXPECT_EQ(dialog.m_colour2, 0xFF0000u);
    EXPECT_EQ(CGradientDlg::ModeOf(dialog.m_style, dialog.m_reversed), 4);
    // The preview spans both colour buttons.
    EXPECT_GT(first.width(), 90);
}

TEST_F(GradientDialog, ClickingAPreviewChoosesItsStyleAndCancelIsNoChoice)
{
    CPointElement e(10000, KindDefaultStyle{}, 0);
    CGradientDlg dialog(e);
    RunModal(dialog, [&](QDialog& d) {
        QTest::mouseClick(Child<QLabel>(&d, "id1198"), Qt::LeftButton);
        EXPECT_TRUE(Child<QAbstractButton>(&d, "id1197")->isChecked());
        // The click has already checked another style, so this shows that the result is Rejected
        // even when a choice was made before leaving.
        PressEsc(d);
    });
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(GradientDialog, ArrowKeysChooseTheStyleAndThePreviewsShowEveryColumn)
{
    CPointElement e(10000, KindDefaultStyle{}, 0);
    e.style.gradientMode = 4;
    CGradientDlg dialog(e);
    RunModal(dialog, [&](QDialog& d) {
        // What X shows: the root window's pixels.
        auto screen = [] {
            return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        };
        // In the order of the arrow keys: linear, mirrored, rainbow. Mode 4 starts at index 2, so
        // two presses of Up lead to 1 and then 0.
        QRadioButton* radios[3] = {Child<QRadioButton>(&d, "id1189"), Child<QRadioButton>(&d, "id1197"),
                                   Child<QRadioButton>(&d, "id1190")};
        // The styles the screen shows checked: a dark dot inside the indicator.
        auto shownChecked = [&] {
            const QImage shot = screen();
            std::vector<int> on;
            for (int i = 0; i < 3; ++i) {
                QStyleOptionButton option;
                option.initFrom(radios[i]);
                QRect r = radios[i]->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radios[i]);
                // The indicator's rectangle is relative to its button; global coordinates are
                // needed to index the picture of the screen.
                r = QRect(radios[i]->mapToGlobal(r.topLeft()), r.size());
                // The middle third of the indicator, so that its outline isn't counted. For one 12
                // pixels wide starting at 0, the centre is 5 and the dot covers 3 to 6.
                const QRect dot(r.center() - QPoint(r.width() / 6, r.height() / 6), r.size() / 3);
                int dark = 0;
                for (int y = dot.top(); y <= dot.bottom(); ++y)
                    for (int x = dot.left(); x <= dot.right(); ++x)
                        dark += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
                // More than half of the dot must be dark: of 4 x 4 pixels at least 9. Stray dark
                // pixels therefore don't count as a check mark.
                if (dark * 2 > dot.width() * dot.height())
                    on.push_back(i);
            }
            return on;
        };
        // Moves the pointer out of the dialog so that no control is drawn in its hover look while
        // pixels are compared.
        QCursor::setPos(d.mapToGlobal(QPoint(d.width() + 50, d.height() + 50)));
        radios[2]->setFocus(Qt::TabFocusReason);
        // A repaint reaches the screen some time after the state changes, so the screen is polled
        // for up to 20 seconds instead of being read once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownChecked() == std::vector<int>{2}; }, 20000))
            << "the rainbow shows checked";
        // Up chooses the mirrored blend, Up again the linear one.
        for (int to : {1, 0}) {
            // An arrow key moves the focus along with the check mark, so the second press must go
            // to the widget that has the focus by then.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            EXPECT_TRUE(QTest::qWaitFor([&] { return shownChecked() == std::vector<int>{to}; }, 20000))
                << "style " << to << " shows checked";
        }

        // Each preview shows its picture whole, the reversed rainbow's red end too.
        for (const char* id : {"id1191", "id1198", "id1192"}) {
            QLabel* preview = Child<QLabel>(&d, id);
            const QImage picture = preview->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
            const QRect inside = preview->contentsRect();
            // The picture is expected at the left edge and centred vertically: with contents 50
            // pixels high and a picture of 20, it starts 15 below the top.
            const QPoint at = preview->mapToGlobal(
                QPoint(inside.left(), inside.top() + (inside.height() - picture.height()) / 2));
            const int y = picture.height() / 2;
            // One row through the middle is enough, since the question is whether columns are cut
            // off. Its full width must match the pixmap pixel for pixel.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return screen().copy(QRect(at + QPoint(0, y), QSize(picture.width(), 1))) ==
                       picture.copy(0, y, picture.width(), 1);
            }, 20000)) << id << " shows all " << picture.width() << " columns";
        }
        ClickOk(d);
    });
    // Two presses of Up from the rainbow end at the linear style, which ModeOf reports as 1.
    EXPECT_EQ(CGradientDlg::ModeOf(dialog.m_style, dialog.m_reversed), 1);
}

// ---- Element properties

class Properties : public Editors {};

TEST_F(Properties, OkWithoutChangeTakesNoStepAndKeepsTheConstructionUnmodified)
{
    CFreeNumber* n = Number(2, 0, 10);
    // The step shows with a decimal comma, a whole one with one decimal.
    for (auto [step, text] : {std::pair{0.5, "0,5"}, std::pair{2.0, "2,0"}}) {
        SCOPED_TRACE(text);
        n->step = step;
        // Starting from 0 makes sure that a modified mark found after OK would come from the
        // dialog and not from building the number.
        doc->SetModified(0);
        const int before = Records();
        CElementPropertiesDlg dialog(*doc, doc->elements->head);
        RunModal(dialog, [&](QDialog& d) {
            EXPECT_EQ(Child<QLineEdit>(&d, "id1159")->text(), text);
            ClickOk(d);
        });
        EXPECT_EQ(Records(), before);
        EXPECT_EQ(doc->IsModified(), 0);
        EXPECT_DOUBLE_EQ(n->step, step);
    }
}

TEST_F(Properties, LabelDragClampsToFortyNinePixels)
{
    CElement* p = FreePoint(0, 0, 0);
    p->name = "A";
    const int before = Records();
    CElementPropertiesDlg dialog(*doc, p);
    RunModal(dialog, [&](QDialog& d) {
        auto* preview = Child<QLabel>(&d, "id1185");
        ASSERT_TRUE(preview->isVisible());
        const QPoint centre = preview->rect().center();
        QTest::mousePress(preview, Qt::LeftButton, {}, centre);
        // 200 pixels to the right go past the limit and end at 49. The 40 pixels down stay within
        // it and end at -20, so the two axes show a clamped and an unclamped result.
        const QPoint g = preview->mapToGlobal(centre) + QPoint(200, 40);
        // The press goes to the preview, but the move and release are sent to the dialog, in its
        // own coordinates. A move names no button of its own and carries the held left button in
        // the next argument; for the release it is the other way round.
        QMouseEvent move(QEvent::MouseMove, d.mapFromGlobal(g), g, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&d, &move);
        QMouseEvent up(QEvent::MouseButtonRelease, d.mapFromGlobal(g), g, Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(&d, &up);
        ClickOk(d);
    });
    EXPECT_EQ(doc->elements->head->labelOffsetX, 49);
    EXPECT_EQ(doc->elements->head->labelOffsetY, -20);
    EXPECT_EQ(Records(), before + 1);
}

TEST_F(Properties, ParameterOnALineReadsAsALength)
{
    CElement* a = FreePoint(0, 0, 0);
    CElement* b = FreePoint(4, 0, 0);
    // The line joins points 4 apart. Parameter 0.5 therefore reads as the length 0.5 * 4 = "2,0",
    // and a typed 3 is stored as 3 / 4 = 0.75.
    auto* line = new CStraightElement(10020, doc->kindDefaults[kKindLine], 0);
    line->parents[0] = a;
    line->parents[1] = b;
    CElement* l = Commit(line);
    auto* on = new CPointOnObject(doc->kindDefaults[kKindPoint]);
    on->parents[0] = l;
    on->parameterU = 0.5;
    CElement* p = Commit(on);
    CElementPropertiesDlg dialog(*doc, p);
    RunModal(dialog, [&](QDialog& d) {
        auto* edit = Child<QLineEdit>(&d, "id1233");
        EXPECT_EQ(edit->text(), "2,0");
        TypeInto(edit, "3");
        ClickOk(d);
    });
    // The point on the line was added last, so it is found at the tail; head is the first free
    // point.
    EXPECT_DOUBLE_EQ(static_cast<CPointOnObject*>(doc->elements->tail)->parameterU, 0.75);
}

TEST_F(Properties, ChangesAreDroppedByCancelAndEscape)
{
    CElement* p = FreePoint(1, 1, 1);
    p->name = "A";
    const std::vector<std::string> saved = ElementRecords(doc->elements);
    const int before = Records();
    for (auto close : {ClickCancel, PressEsc}) {
        CElementPropertiesDlg dialog(*doc, doc->elements->head);
        RunModal(dialog, [&](QDialog& d) {
            // Changes a name, a check box and a size, so that three different kinds of control
            // have something to be dropped.
            TypeInto(Child<QLineEdit>(&d, "id1057"), "B");
            QTest::mouseClick(Child<QCheckBox>(&d, "id1055"), Qt::LeftButton);
            auto* size = Child<QComboBox>(&d, "id1053");
            size->setFocus();
            QTest::keyClick(size, Qt::Key_Down);
            EXPECT_NE(doc->elements, nullptr);
            close(d);
        });
        EXPECT_EQ(ElementRecords(doc->elements), saved);
        EXPECT_EQ(Records(), before);
    }
}

TEST_F(Properties, HugeStepsAndCountsAreClampedToSavableValues)
{
    // Steps end up between 0.01 and 1e9. Zero and text that is no number become 0.01, a minus sign
    // is dropped, and 1e400, too large for a double, gets the same upper limit as the finite 5e20.
    struct Case {
        const char* text;
        double step;
    } steps[] = {{"0", 0.01}, {"-0,25", 0.25}, {"abc", 0.01}, {"1e400", 1e9}, {"5e20", 1e9}};
    for (const Case& c : steps) {
        SCOPED_TRACE(c.text);
        // A new number is added for each case and becomes the tail, so a step left by the previous
        // case can't make this one pass.
        Number(1, 0, 2);
        CElementPropertiesDlg dialog(*doc, doc->elements->tail);
        RunModal(dialog, [&](QDialog& d) {
            TypeInto(Child<QLineEdit>(&d, "id1159"), c.text);
            ClickOk(d);
        });
        EXPECT_DOUBLE_EQ(static_cast<CFreeNumber*>(doc->elements->tail)->step, c.step);
    }
}

TEST_F(Properties, NameAndSizeAndColourReachTheElementInOneStep)
{
    CElement* p = FreePoint(1, 1, 1);
    const int before = Records();
    CElementPropertiesDlg dialog(*doc, p);
    RunModal(dialog, [&](QDialog& d) {
        TypeInto(Child<QLineEdit>(&d, "id1057"), "Q");
        auto* size = Child<QComboBox>(&d, "id1053");
        size->setFocus();
        // Down moves the size list by one entry, which is why the size checked below is the
        // default plus 1.
        QTest::keyClick(size, Qt::Key_Down);
        auto* picker = Child<CXColourPicker>(&d, "id1052");
        // The first colour of the menu, chosen with the keys.
        QTimer::singleShot(50, [picker] {
            QTest::keyClick(picker->Menu(), Qt::Key_Down);
            QTest::keyClick(picker->Menu(), Qt::Key_Return);
        });
        QTest::mouseClick(picker, Qt::LeftButton);
        // Waits longer than the 50 ms timer, so the colour has been chosen before OK is clicked
        // even if the click returns at once.
        QTest::qWait(100);
        ClickOk(d);
    });
    CElement* e = doc->elements->head;
    ASSERT_TRUE(e->name.has_value());
    EXPECT_EQ(*e->name, "Q");
    EXPECT_EQ(e->style.size, doc->kindDefaults[kKindPoint].size + 1);
    EXPECT_EQ(e->style.colour, CXColourPicker::kColours[0]);
    // Name, size and colour were changed separately, but OK records them as one undo step.
    EXPECT_EQ(Records(), before + 1);
}

}  // namespace
