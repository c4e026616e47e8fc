// The select-group dialog on a construction in memory: which kinds it offers,
// and that OK adds every element of the ticked kinds to the selection.
#include "dialogs/select_group_dialog.h"

#include "model/model_fakes.h"
#include "modal_driver.h"

#include <QCheckBox>
#include <QPushButton>

#include <memory>

namespace {

// The fixture makes an in-memory construction the active one. The dialog takes no arguments, so
// the tests reach it through ModelApp() and look for its effects in the elements, the view and the
// recorded service calls.
class SelectGroup : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallModelServices(&services);
        int result = 0;
        doc.reset(new CConstructionDoc(1, "group", 0, 0, 0, &result));
        doc->view = &view;
        ModelApp().activeConstruction = doc.get();
        // Points A (selected) and B, a segment, a hidden circle and an undefined line.
        for (int code : {10000, 10000, 10015, 10030, 10020}) {
            // One code stands for one element, so index 0 is A, 1 is B, 2 the segment, 3 the
            // circle and 4 the line. The tests address them by these positions.
            auto* e = new fakes::FakeElement(code);
            e->defined = 1;
            elements.push_back(e);
            doc->elements->Append(e);
        }
        elements[0]->selected = 1;
        elements[3]->shown = 0;
        elements[4]->defined = 0;
    }
    void TearDown() override
    {
        // The global pointer is cleared before the document goes, so it never points at a
        // destroyed one. The services stay installed until the document is gone.
        ModelApp().activeConstruction = nullptr;
        doc.reset();
        InstallModelServices(nullptr);
    }
    // Control ids run from 1205 in box order, so the box for a kind is found by asking KindOfBox
    // for each index. The result is null when no box has the kind, and callers use it unchecked.
    static QCheckBox* Box(QDialog* d, int kind)
    {
        for (int i = 0; i < CSelectGroupDlg::kBoxes; ++i)
            if (CSelectGroupDlg::KindOfBox(i) == kind)
                return Control<QCheckBox>(d, 1205 + i);
        return nullptr;
    }

    fakes::RecordingServices services;
    fakes::CountingView view;
    std::unique_ptr<CConstructionDoc> doc;
    std::vector<CElement*> elements;
};

TEST_F(SelectGroup, OffersOnlyKindsWithUnselectedListableElements)
{
    ASSERT_EQ(elements[2]->kind, 3);
    ASSERT_EQ(elements[3]->kind, 6);
    WhenModal([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "T10079");
        EXPECT_EQ(Box(d, 1)->text(), "T50100");
        EXPECT_EQ(Box(d, 22)->text(), "T50300");
        // Kind 1 is enabled because B is still unselected, although A is already selected. The
        // circle's kind 6 stays disabled because its one element is hidden.
        for (int kind = 1; kind <= 22; ++kind)
            EXPECT_EQ(Box(d, kind)->isEnabled(), kind == 1 || kind == 3) << kind;
        Key(d, Qt::Key_Escape);
    });
    EXPECT_FALSE(RunSelectGroupDialog());
}

TEST_F(SelectGroup, OkAddsTheTickedKindsAndCancelChangesNothing)
{
    WhenModal([](QDialog* d) {
        Click(Box(d, 3));
        Click(Control<QPushButton>(d, 2));
    });
    EXPECT_FALSE(RunSelectGroupDialog());
    EXPECT_EQ(elements[2]->selected, 0);

    WhenModal([](QDialog* d) { Key(d, Qt::Key_Return); });  // nothing ticked
    EXPECT_TRUE(RunSelectGroupDialog());
    EXPECT_EQ(elements[1]->selected, 0);
    EXPECT_EQ(elements[2]->selected, 0);
    EXPECT_EQ(elements[0]->selected, 1);

    WhenModal([](QDialog* d) {
        Click(Box(d, 1));  // the point box ticked with the mouse, the segment's with Space
        Box(d, 3)->setFocus();
        Key(d, Qt::Key_Space);
        Click(Control<QPushButton>(d, 1));
    });
    // Counted after the first two runs, so only a redraw caused by the third can satisfy the check
    // below.
    const int redraws = view.redraws;
    EXPECT_TRUE(RunSelectGroupDialog());
    EXPECT_EQ(elements[0]->selected, 1);  // kept
    EXPECT_EQ(elements[1]->selected, 1);
    EXPECT_EQ(elements[2]->selected, 1);
    EXPECT_EQ(elements[3]->selected, 0);  // hidden: not listable
    EXPECT_EQ(elements[4]->selected, 0);
    EXPECT_GT(view.redraws, redraws);
    EXPECT_TRUE(services.calls.empty());  // the pointer tool stays as it is
}

TEST_F(SelectGroup, OkWithAToolActiveGoesBackToThePointerFirst)
{
    ModelApp().ToolMode = 3;
    WhenModal([](QDialog* d) {
        Click(Box(d, 3));
        Key(d, Qt::Key_Return);
    });
    EXPECT_TRUE(RunSelectGroupDialog());
    // Exactly one service call is expected, and ToolMode must read 0 afterwards.
    ASSERT_EQ(services.calls.size(), 1u);
    EXPECT_EQ(services.calls[0].mode, 0);
    EXPECT_EQ(services.calls[0].selectButton, 1);
    EXPECT_EQ(services.calls[0].resetCursorHeight, 1);
    EXPECT_EQ(services.calls[0].keepMacro, 0);
    EXPECT_EQ(ModelApp().ToolMode, 0);
    EXPECT_EQ(elements[2]->selected, 1);
}

}  // namespace
