// A text keeps its kind's factory row, shape -1 included: it is written and
// read back, while a kind that takes a shape still needs one of 0..2.
#include "model/elements/text.h"

#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/point.h"
#include "model/files/construction_file.h"
#include "model/files/factory.h"
#include "model_fakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<CConstructionDoc> NewDoc()
{
    int result = 0;
    return std::make_unique<CConstructionDoc>(1, "text", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
}

// The text kind's factory row: size -1, no shape, no colour.
KindDefaultStyle TextFactoryRow()
{
    KindDefaultStyle row;
    row.size = -1;
    row.shape = -1;
    // Minus one becomes 0xFFFFFFFF in the unsigned colour type, the value a text's style carries
    // for its colour.
    row.colour = static_cast<COLORREF>(-1);
    return row;
}

class TextStyle : public ::testing::Test {
protected:
    void SetUp() override { fakes::ResetApp(); }
};

}  // namespace

TEST_F(TextStyle, ANewTextOnTheFactoryRowIsWrittenAndReadBack)
{
    auto doc = NewDoc();
    auto* text = new CTextElement(20000, TextFactoryRow(), "{\\rtf1\\ansi abc}");
    // A resolution of zero or less makes a text unwritable, so a valid one is set here to leave
    // the shape as the thing under test.
    text->layoutDpi = 96;
    doc->elements->Append(text);
    ASSERT_EQ(text->style.shape, -1);
    // Asking about the element by itself first separates a refused style from a failure in writing
    // the document.
    EXPECT_TRUE(ElementWritable(text));
    QByteArray bytes;
    ASSERT_TRUE(DocumentBytes(doc.get(), doc->elements, &bytes));
    auto read = NewDoc();
    ASSERT_EQ(ReadDocumentBytes(read.get(), bytes), kFileRead);
    auto* back = dynamic_cast<CTextElement*>(read->elements->head);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->style.shape, -1);
    EXPECT_EQ(back->rtf, text->rtf);
}

TEST_F(TextStyle, AShapeOutsideItsKindsRangeIsStillRefused)
{
    struct Case {
        int shape;
        bool pointWritable;
        bool textWritable;
    };
    // The cases sit on both sides of each limit. Shape -1 is where the kinds part: refused for a
    // point, accepted for a text. Both accept 0 and 2 and refuse -2 and 3, so the text's exception
    // admits one extra value and does not switch the check off.
    for (const Case& c : {Case{-2, false, false}, Case{-1, false, true}, Case{0, true, true}, Case{2, true, true},
                          Case{3, false, false}}) {
        // The shape is assigned after construction, so the check sees exactly this value whatever
        // the constructor makes of its row.
        CPointElement point(10000, fakes::Row(), 0);
        point.style.shape = c.shape;
        EXPECT_EQ(ElementWritable(&point), c.pointWritable) << c.shape;
        CTextElement text(20000, TextFactoryRow(), "{\\rtf1 x}");
        text.layoutDpi = 96;
        text.style.shape = c.shape;
        EXPECT_EQ(ElementWritable(&text), c.textWritable) << c.shape;
    }
}
