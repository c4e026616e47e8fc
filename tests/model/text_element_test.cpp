// Text elements: file record, picking, drawing and copies.
#include "model/elements/text.h"

#include "model/document.h"
#include "model/element_list.h"
#include "model/files/construction_file.h"
#include "model/files/factory.h"
#include "model_fakes.h"
#include "platform/binary_io.h"
#include "platform/gl_context.h"
#include "platform/offscreen_target.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <GL/glu.h>

#include <memory>

using namespace fakes;

namespace {

// Written the way the control writes it, with odd spacing that no writer of
// ours would produce: it must come back exactly.
const std::string kStoredRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
    "{\\f1\\froman\\fprq2\\fcharset2 Symbol;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
    "\\viewkind4\\uc1\\pard\\cf1\\b\\f0\\fs40 HHH  \\f1 a\\'b3\\f0\\par\r\n}\r\n";

// The element comes back as a bare owning pointer: append it to a list or wrap it in a unique_ptr.
// The layout resolution is left as the constructor set it, so a test that depends on a particular
// value assigns layoutDpi itself.
CTextElement* Text(int left, int top, int right, int bottom, std::string rtf = kStoredRtf)
{
    auto* t = new CTextElement(20000, Row(), std::move(rtf));
    t->left = left;
    t->top = top;
    t->right = right;
    t->bottom = bottom;
    return t;
}

std::unique_ptr<CConstructionDoc> NewDoc()
{
    int result = 0;
    return std::make_unique<CConstructionDoc>(1, "text", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
}

QByteArray RecordOf(CElement* e)
{
    QByteArray bytes;
    BinaryWriter w(bytes);
    e->Save(w);
    return bytes;
}

// Overwrites four bytes in place, lowest byte first, the order the records use. The value goes
// through unsigned so that negative numbers shift predictably: -2 becomes FE FF FF FF. The array
// must already reach at + 3.
void PutI32(QByteArray& b, int at, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

// Offsets in the current record of an element without name or parents.
constexpr int kDpiAt = 72;
// The text follows its four length bytes, and the length counts the closing NUL. An 11-character
// text is therefore stored as length 12 and ends the record at 112 + 4 + 12 = 128 bytes.
constexpr int kRtfLengthAt = 112;

}  // namespace

class TextElement : public ::testing::Test {
protected:
    void SetUp() override { ResetApp(); }
};

TEST_F(TextElement, NewTextHasNoFrameAndTheOldEditorRectangle)
{
    // The row is built with 0x123456, yet the colour expected below has all bits set: a text does
    // not take over a colour from its row.
    CTextElement t(20000, Row(2, 0x123456), std::string("{\\rtf1 x}"));
    EXPECT_EQ(t.kind, kKindText);
    EXPECT_EQ(t.parentCount, 0);
    EXPECT_EQ(t.style.colour, 0xFFFFFFFFu);
    EXPECT_EQ(t.editorRect, (std::array<std::int32_t, 4>{0, 0, 325, 250}));
    EXPECT_EQ(t.editorMaximised, 0);
    // A text has no parents to look up, so it can be computed without a list and is defined at
    // once.
    t.Compute(nullptr, 1, 1.0);
    EXPECT_EQ(t.defined, 1);
}

TEST_F(TextElement, ConstructionFileKeepsTheRtfByteForByte)
{
    auto doc = NewDoc();
    // The point takes the head of the list, so the captioned text is found one step after it when
    // the file is read back.
    doc->elements->Append(FreePoint(1, 2, 3));
    CTextElement* t = Text(10, 20, 210, 80);
    // These values differ from the ones a new text starts with, so a field lost on the way to the
    // file shows up as its default.
    t->layoutDpi = 120;
    t->editorRect = {5, 6, 400, 300};
    t->editorMaximised = 1;
    t->name = "caption";
    doc->elements->Append(t);
    doc->elements->Append(Text(0, 0, 1, 1, std::string(5000, 'x')));  // not RTF at all
    QByteArray first;
    ASSERT_TRUE(DocumentBytes(doc.get(), doc->elements, &first));

    auto back = NewDoc();
    ASSERT_EQ(ReadDocumentBytes(back.get(), first), kFileRead);
    auto* read = dynamic_cast<CTextElement*>(NthNextElement(back->elements->head, 1));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->rtf, kStoredRtf);
    EXPECT_EQ(read->layoutDpi, 120);
    EXPECT_EQ((std::array<int, 4>{read->left, read->top, read->right, read->bottom}),
              (std::array<int, 4>{10, 20, 210, 80}));
    EXPECT_EQ(read->editorRect, (std::array<std::int32_t, 4>{5, 6, 400, 300}));
    EXPECT_EQ(read->editorMaximised, 1);
    EXPECT_EQ(read->style.colour, 0xFFFFFFFFu);
    // Writing the read document again also covers what is not compared field by field, such as the
    // third element with its 5000 plain characters.
    QByteArray second;
    ASSERT_TRUE(DocumentBytes(back.get(), back->elements, &second));
    EXPECT_EQ(second, first);
}

TEST_F(TextElement, OldFilesGetTheDefaultEditorRectangle)
{
    // A record of major version 2: no auxiliary flag, no editor fields.
    QByteArray bytes;
    BinaryWriter w(bytes);
    for (std::int32_t v : {20000, 0, -1, 0, -1, 0, 1, 7})  // code, parents, size, shape, colour, mark, shown, index
        w.writeI32(v);
    w.writeI32(0);  // no name
    w.writeI32(1);  // label shown
    // Layout resolution, then left, top, right and bottom of the box; in this version the text
    // follows directly.
    for (std::int32_t v : {96, 3, 4, 53, 24})
        w.writeI32(v);
    w.writeText(std::string_view("{\\rtf1 old}"));
    BinaryReader r(bytes);
    // The thousands of the version number are the major version, so 2001 selects the layout of
    // major version 2.
    std::unique_ptr<CElement> e(CreateElementFromFile(r, 2001));
    ASSERT_NE(e, nullptr);
    // Stopping exactly at the end shows that the reader did not look for the fields that later
    // versions added.
    EXPECT_TRUE(r.atEnd());
    auto* t = static_cast<CTextElement*>(e.get());
    EXPECT_EQ(t->editorRect, (std::array<std::int32_t, 4>{0, 0, 325, 250}));
    EXPECT_EQ(t->editorMaximised, 0);
    EXPECT_EQ(t->rtf, "{\\rtf1 old}");
    EXPECT_EQ(t->right, 53);
    EXPECT_EQ(t->bottom, 24);
}

TEST_F(TextElement, DamagedRecordsAreRefused)
{
    std::unique_ptr<CTextElement> t(Text(1, 2, 3, 4, "{\\rtf1 abc}"));
    const QByteArray good = RecordOf(t.get());
    // The offsets above are fixed numbers. If the record layout changes, this stops the test
    // before the cases patch the wrong field.
    ASSERT_EQ(good.size(), kRtfLengthAt + 4 + 12);
    struct Case {
        const char* what;
        int at;
        std::int32_t value;
    } cases[] = {
        {"layout resolution 0", kDpiAt, 0},
        {"negative layout resolution", kDpiAt, -96},
        {"RTF longer than the record", kRtfLengthAt, 13},
        {"huge RTF length", kRtfLengthAt, 0x7FFFFFFF},
        {"negative RTF length", kRtfLengthAt, -2},
        {"RTF without its NUL", kRtfLengthAt, 11},
    };
    {
        // The untouched record must load first; otherwise the refusals below could have a cause
        // other than the patched value.
        BinaryReader r(good);
        std::unique_ptr<CElement> e(CreateElementFromFile(r, 7001));
        EXPECT_NE(e, nullptr);
    }
    for (const Case& c : cases) {
        QByteArray bad = good;
        PutI32(bad, c.at, c.value);
        // With the final NUL cut off, the 11 bytes left match the stated length exactly, so the
        // missing terminator is the one thing wrong with this record.
        if (c.value == 11)
            bad.chop(1);  // the record ends where its shorter length says
        BinaryReader r(bad);
        std::unique_ptr<CElement> e(CreateElementFromFile(r, 7001));
        EXPECT_EQ(e, nullptr) << c.what;
        EXPECT_TRUE(r.failed()) << c.what;
    }
    // A text the program could not read back is not written.
    t->layoutDpi = 0;
    EXPECT_FALSE(ElementWritable(t.get()));
}

TEST_F(TextElement, PickedInsideItsBoxEdgesIncluded)
{
    std::unique_ptr<CTextElement> t(Text(10, 20, 110, 70));
    // The two points share no coordinate, so the checks below can tell that the reported hit is
    // the ray's first point.
    const BoundVector ray{Point3{1, 2, 3}, Point3{4, 5, 6}};
    struct Case {
        int x, y, hit;
    } cases[] = {{50, 40, 1}, {10, 20, 1}, {110, 70, 1}, {9, 40, 0}, {111, 40, 0},
                 {50, 19, 0}, {50, 71, 0}};
    for (const Case& c : cases) {
        Point3 out;
        EXPECT_EQ(t->HitTest(c.x, c.y, ray, 0, &out), c.hit) << c.x << "," << c.y;
        // The point is filled in on a miss as well, so callers have to go by the return value and
        // not by the point.
        EXPECT_EQ(out.x, 1.0);
        EXPECT_EQ(t->hitPoint.z, 3.0);
    }
}

TEST_F(TextElement, CopiesCarryEveryField)
{
    std::unique_ptr<CTextElement> t(Text(1, 2, 3, 4));
    t->layoutDpi = 144;
    t->editorRect = {9, 8, 7, 6};
    t->editorMaximised = 1;
    std::unique_ptr<CElement> c(CloneElement(t.get()));
    auto* copy = dynamic_cast<CTextElement*>(c.get());
    ASSERT_NE(copy, nullptr);
    // Comparing whole records covers each field that is saved. A field that Save leaves out would
    // need a check of its own.
    EXPECT_EQ(RecordOf(copy), RecordOf(t.get()));
    // Changing the original afterwards shows that the copy holds its own text and does not share
    // it.
    t->rtf->append("changed");
    EXPECT_EQ(copy->rtf, kStoredRtf);
}

namespace {

constexpr int kW = 240;
constexpr int kH = 160;
// A COLORREF keeps red in its lowest byte and blue in the third, so this matches QColor(0, 0, 255)
// in the image.
constexpr COLORREF kSelected = 0x00FF0000;  // blue

class DrawText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetApp();
        target = std::make_unique<ExportTarget>(QSize(kW, kH));
        ASSERT_TRUE(InitOpenGL(*target));
    }
    void TearDown() override
    {
        // The context was made on the target, so it goes first, while the target still exists.
        DeleteGLContext();
        target.reset();
    }
    QImage Draw(int dpi = 96)
    {
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, double(kW) / kH, 0.1, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        RenderTarget dc = target->info();
        // The resolution is changed in a copy of the target's description; the framebuffer keeps
        // its size in pixels, so a different dpi affects just the scaling of the text.
        dc.dpiY = dpi;
        list.DrawAll(0, 0x00202020, kSelected, 0, &dc, 1, nullptr, 0, 0,
                     BoundVector{Point3{0, 0, 15}, Point3{0, 0, 0}});
        glFinish();
        return target->ReadBack();
    }
    // Bounding box, in image coordinates, of pixels near a colour.
    static QRect BoundsOf(const QImage& image, QColor c, int tolerance = 70)
    {
        // Starts as a null rectangle, which united ignores, so the result stays empty when no
        // pixel matches. Tolerance applies to each channel separately, and letting edge pixels
        // blended with the white background count is a matter of how large it is.
        QRect r;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                if (std::abs(p.red() - c.red()) <= tolerance && std::abs(p.green() - c.green()) <= tolerance &&
                    std::abs(p.blue() - c.blue()) <= tolerance)
                    r = r.united(QRect(x, y, 1, 1));
            }
        return r;
    }

    std::unique_ptr<ExportTarget> target;
    CElementList list;
};

}  // namespace

TEST_F(DrawText, TextInsideTheBoxFrameOnlyWhenSelected)
{
    CTextElement* t = Text(20, 30, 180, 100);
    list.Append(t);
    list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    QImage image = Draw();
    const QRect red = BoundsOf(image, QColor(255, 0, 0));
    ASSERT_FALSE(red.isEmpty());
    EXPECT_TRUE(QRect(20, 30, 160, 70).contains(red)) << red.x() << "," << red.y() << " " << red.width();
    EXPECT_TRUE(BoundsOf(image, QColor(0, 0, 255), 40).isEmpty());

    t->selected = 1;
    image = Draw();
    // The frame covers columns 20 to 179 and rows 30 to 99: right and bottom lie one past the last
    // pixel here, although picking counts them as inside.
    EXPECT_EQ(BoundsOf(image, QColor(0, 0, 255), 40), QRect(20, 30, 160, 70));
    EXPECT_EQ(t->rtf, kStoredRtf);  // drawing never rewrites the text
}

TEST_F(DrawText, TwiceTheLayoutResolutionDrawsTwiceTheBox)
{
    CTextElement* t = Text(20, 100, 100, 140);
    t->layoutDpi = 48;
    // The selection frame makes the scaled box measurable, since the letters need not reach its
    // edges.
    t->selected = 1;
    list.Append(t);
    list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    // 80 x 40 laid out at 48 dpi is 160 x 80 on a 96-dpi target, its lower left corner kept.
    EXPECT_EQ(BoundsOf(Draw(96), QColor(0, 0, 255), 40), QRect(20, 60, 160, 80));
    t->layoutDpi = 96;
    // The scale is target dpi over layout dpi, so 192 / 96 doubles the box just as 96 / 48 did.
    // The bottom stays at 140 and the top moves up to 140 - 80 = 60; at equal resolutions the box
    // is drawn as stored.
    EXPECT_EQ(BoundsOf(Draw(192), QColor(0, 0, 255), 40), QRect(20, 60, 160, 80));
    EXPECT_EQ(BoundsOf(Draw(96), QColor(0, 0, 255), 40), QRect(20, 100, 80, 40));
}
