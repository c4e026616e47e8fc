// DXF export of ellipses, numbers, coordinates and text elements, read back
// with dxflib.
#include "model/files/dxf_export.h"

#include "model/elements/conic.h"
#include "model/elements/text.h"
#include "platform/rtf.h"

#include "dxf_reader.h"
#include "model_fakes.h"
#include "record_helpers.h"

#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>

namespace {

using namespace fakes;

// Exports ellipses, numbers, coordinates and formatted texts and checks what dxflib reads back:
// sampling, places, heights, colours and line breaks. Elements are appended as defined, and only
// the ellipse is computed, from five points on it. Screen places and font heights are divided by
// 216 and multiplied by the document's unit scale. Language-dependent texts come from the
// recording services that the fixture installs for the length of a test.
class DxfTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetApp();
        InstallModelServices(&services);
        int result = 0;
        doc = std::make_unique<CConstructionDoc>(1, "t", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
        ASSERT_TRUE(dir.isValid());
    }
    // The services are a member of the fixture, so the pointer is taken back before that member is
    // destroyed.
    void TearDown() override { InstallModelServices(nullptr); }
    template <class T>
    T* Add(T* e)
    {
        e->defined = 1;
        doc->elements->Append(e);
        return e;
    }
    // The ellipse x^2/su^2 + y^2/sv^2 = 1 in the plane z = level.
    CConic* Ellipse(double su, double sv, double level)
    {
        auto* c = new CConic(10040, Row(1, 0x0000FF), 0);
        // The four end points of the axes do not fix the conic, as any xy term vanishes at all of
        // them. The fifth point, at parameter 0.7, rules such terms out.
        const Point3 on[5] = {{-su, 0, level},
                              {su, 0, level},
                              {0, sv, level},
                              {0, -sv, level},
                              {su * std::cos(0.7), sv * std::sin(0.7), level}};
        for (int i = 0; i < 5; ++i)
            c->parents[i] = Add(FreePoint(on[i].x, on[i].y, on[i].z));
        Add(c);
        // The class and the axes come from this call, which needs all five parents in place.
        c->Compute(doc->elements, 1, 1.0);
        EXPECT_EQ(c->conicClass, kConicEllipse);
        return c;
    }
    DxfReadBack Read()
    {
        const std::string path = dir.filePath("t.dxf").toStdString();
        EXPECT_EQ(ExportDxf(doc.get(), path), 0);
        DxfReadBack r;
        EXPECT_TRUE(ReadDxf(path, &r));
        return r;
    }
    CTextElement* Text(int left, int top, const std::string& rtf)
    {
        auto* t = Add(new CTextElement(20000, Row(1, 0x00FF00), rtf));
        t->left = left;
        t->top = top;
        t->style.colour = 0x00FF00;  // a frame colour (-1 is no frame)
        return t;
    }

    RecordingServices services;
    QTemporaryDir dir;
    std::unique_ptr<CConstructionDoc> doc;
};

// ---- Ellipses

TEST_F(DxfTexts, EllipseVertexCountsFollowTheSemiAxes)
{
    // Each side of the ellipse has N + 1 samples, so there are 2(N + 1) vertices, with N = (su +
    // sv) / 3 kept between 199 and 499. For 300 and 600, N is 300 and 602 vertices follow; for 6
    // and 3, N = 3 becomes 199 and gives 400.
    const struct {
        double su, sv;
        std::size_t vertices;
    } cases[] = {
        {300, 600, 602},    // N = 300
        {6, 3, 400},        // N raised to 199
        {2000, 1000, 1000}, // N lowered to 499
    };
    for (const auto& c : cases) {
        // Run again by hand to get an empty document for each case. Otherwise the earlier ellipses
        // would be exported too and the count of one would fail.
        SetUp();
        Ellipse(c.su, c.sv, 0);
        const DxfReadBack r = Read();
        ASSERT_EQ(r.polys.size(), 1u) << c.su;
        EXPECT_EQ(r.polys[0].flags, 9);
        EXPECT_EQ(r.polys[0].colour, 1);
        EXPECT_EQ(r.polys[0].vertices.size(), c.vertices) << c.su << " x " << c.sv;
        for (const DL_VertexData& v : r.polys[0].vertices)
            EXPECT_NEAR(v.x * v.x / (c.su * c.su) + v.y * v.y / (c.sv * c.sv), 1.0, 1e-9);
    }
}

TEST_F(DxfTexts, ThinEllipseIsSampledAtEvenStepsAlongItsMajorAxis)
{
    Ellipse(60, 1, 5);
    doc->unitScale = 2;
    const DxfReadBack r = Read();
    ASSERT_EQ(r.polys.size(), 1u);
    const auto& v = r.polys[0].vertices;
    EXPECT_LE(v.size(), 400u);
    EXPECT_GE(v.size(), 396u);
    // N = (60 + 1) / 3 is raised to 199: x runs over -60 + 120 i / 199.
    for (const DL_VertexData& p : v) {
        // Undoes the unit scale and solves for i. At the far end x = 120 this gives (60 + 60) *
        // 199 / 120 = 199, and every sample must come out as a whole number.
        const double step = (p.x / 2 + 60) * 199 / 120;
        EXPECT_NEAR(step, std::round(step), 1e-6) << p.x;
        EXPECT_NEAR(p.z, 10, 1e-9);
        EXPECT_NEAR(p.x * p.x / (120.0 * 120.0) + p.y * p.y / 4.0, 1.0, 1e-6);
    }
    // One side from one vertex to the other, then back along the other side.
    EXPECT_NEAR(v.front().x, -120, 1e-9);
    EXPECT_NEAR(v[199].x, 120, 1e-9);
    EXPECT_NEAR(v.back().x, -120, 1e-9);
    // On one side y keeps its sign, so the sum grows to about 300. If the samples jumped between
    // the sides, it would nearly cancel out.
    double side = 0;
    for (std::size_t i = 1; i < 199; ++i)
        side += v[i].y;
    EXPECT_GT(std::abs(side), 100);
}

// ---- Numbers and coordinates

TEST_F(DxfTexts, NumberWithoutValueWritesItsNameAndTheLanguageText)
{
    CFont font;
    font.height = -24;
    // Without a valid value a language text takes the place of the number, directly after the
    // shown name.
    auto* n = Add(new CFreeNumber(Row(), 0, &font, 2));
    n->name = std::string("v");
    n->labelShown = 1;
    n->valueValid = 0;
    n->x = 216;
    n->y = 432;
    n->font.height = -24;
    auto* hiddenName = Add(new CFreeNumber(Row(), 0, &font, 2));
    hiddenName->name = std::string("w");
    hiddenName->labelShown = 0;
    hiddenName->value = 1.25;
    hiddenName->valueValid = 1;
    doc->unitScale = 2;
    const DxfReadBack r = Read();
    ASSERT_EQ(r.texts.size(), 2u);
    EXPECT_EQ(r.texts[0].text, "vT20620");
    // The place (216, 432) is (1, -2) before scaling, and the unit scale 2 makes it (2, -4). The
    // text height is doubled as well, from 24 / 216 to 48 / 216.
    EXPECT_DOUBLE_EQ(r.texts[0].ipx, 2);
    EXPECT_DOUBLE_EQ(r.texts[0].ipy, -4);
    EXPECT_DOUBLE_EQ(r.texts[0].ipz, 0);
    EXPECT_NEAR(r.texts[0].height, 48.0 / 216, 1e-12);
    // The name is left out as its label is not shown, and the value is written with a decimal
    // comma.
    EXPECT_EQ(r.texts[1].text, "1,25");
}

TEST_F(DxfTexts, CoordinatesAreOneTextWithTheDecimalsOfTheirFirstNumber)
{
    CFont font;
    font.height = -12;
    auto* c = new CCoordinates(Row(1, 0xFF0000), 1, 0xFF0000, &font, 1);
    c->name = std::string("P");
    c->x = 432;
    c->y = 216;
    c->font.height = -12;
    const double values[3] = {1.5, -2.71, 0.04};
    // The three numbers follow the coordinates element in its chain. They are filled in before
    // AppendChain puts the whole chain into the document.
    CElement* sub = c->next;
    for (int i = 0; i < 3; ++i, sub = sub->next) {
        auto* n = static_cast<CNumber*>(sub);
        n->value = values[i];
        n->valueValid = i != 1;  // written whatever the flag
        // Gives 1, 3 and 5 decimals, so that using each number's own setting would show in the
        // text.
        n->decimals = 1 + 2 * i;
        n->defined = 1;
    }
    c->defined = 1;
    AppendChain(doc->elements, c);
    const DxfReadBack r = Read();
    // The three numbers are its sub-elements, not texts of their own.
    ASSERT_EQ(r.texts.size(), 1u);
    // All three are rounded to the first number's single decimal: -2.71 becomes -2,7 and 0.04
    // becomes 0,0. The comma both marks decimals and separates the values.
    EXPECT_EQ(r.texts[0].text, "P(1,5,-2,7,0,0)");
    EXPECT_DOUBLE_EQ(r.texts[0].ipx, 2);
    EXPECT_DOUBLE_EQ(r.texts[0].ipy, -1);
    EXPECT_NEAR(r.texts[0].height, 12.0 / 216, 1e-12);
    EXPECT_EQ(r.colours[0], 5);
    EXPECT_EQ(r.layers[0], "0");
}

// ---- Text elements

const char kRtfHead[] = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\f0\\fs24 ";

TEST_F(DxfTexts, TextElementWritesOneTextPerParagraphDownwards)
{
    Text(108, 216, std::string(kRtfHead) + "first  \\par second \\b line\\b0\\par caf\\'e9}");
    const DxfReadBack r = Read();
    ASSERT_EQ(r.texts.size(), 3u);
    // RTF gives font sizes in half points, so \fs24 is 12 points, and the text height is 12 / 216.
    const double h = 12.0 / 216;
    const char* expected[] = {"first", "second line", "caf\xE9"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.texts[static_cast<std::size_t>(i)].text, expected[i]) << i;
        EXPECT_DOUBLE_EQ(r.texts[static_cast<std::size_t>(i)].ipx, 0.5);
        // Paragraphs are 1.4 text heights apart, so the second starts at -1 - 0.0778. The bold run
        // in it does not split the text.
        EXPECT_NEAR(r.texts[static_cast<std::size_t>(i)].ipy, -1 - i * h * 1.4, 1e-11);
        EXPECT_NEAR(r.texts[static_cast<std::size_t>(i)].height, h, 1e-11);
        EXPECT_EQ(r.colours[static_cast<std::size_t>(i)], 3);
    }
}

// Symbol runs are shown as Greek and mathematical signs but written as their
// own bytes; a character of another run without a Windows-1252 byte is "?".
TEST_F(DxfTexts, SymbolRunsWriteTheirOwnLettersAmongThePlainText)
{
    // One space after a control word belongs to that word. Two are therefore needed before 90 to
    // leave one in the text.
    Text(0, 0,
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
         "{\\f1\\froman\\fcharset2 Symbol;}}\\f0\\fs16 "
         "Angulo \\f1 abgp\\f0  90\\'b0\\par \\f1\\'b3\\f0 x \\f1 p\\f0 r\\u969?}");
    const DxfReadBack r = Read();
    ASSERT_EQ(r.texts.size(), 2u);
    EXPECT_EQ(r.texts[0].text, "Angulo abgp 90\xB0");
    // The omega is in an Arial run and has no Windows-1252 byte, so it becomes a question mark,
    // while the byte B3 from the Symbol run is kept unchanged.
    EXPECT_EQ(r.texts[1].text, "\xB3x pr?");
}

TEST_F(DxfTexts, LongParagraphIsBrokenAtWordsWithinAHundredPixels)
{
    const std::string words = "The quick brown fox jumps over the lazy dog while seven wizards quietly box jugs";
    Text(0, 0, std::string(kRtfHead) + words + "}");
    const DxfReadBack r = Read();
    ASSERT_GT(r.texts.size(), 3u);
    QTextDocument measure;
    // Reading a short text with the same RTF head gives the font that the exported paragraph has,
    // so both widths are measured alike.
    ReadRtf(std::string(kRtfHead) + "x}", &measure);
    const QFontMetricsF metrics(QTextCursor(&measure).charFormat().font());
    std::string joined;
    for (const DL_TextData& t : r.texts) {
        ASSERT_FALSE(t.text.empty());
        EXPECT_NE(t.text.back(), ' ');
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(t.text)), 100.0) << t.text;
        joined += (joined.empty() ? "" : " ") + t.text;
    }
    // Joining the lines with single spaces must give back the paragraph, which shows that no word
    // was lost, doubled or cut.
    EXPECT_EQ(joined, words);
    // Each line takes words as long as they fit: with the next word it is too wide.
    for (std::size_t i = 0; i + 1 < r.texts.size(); ++i) {
        std::istringstream next(r.texts[i + 1].text);
        std::string word;
        next >> word;
        // The check uses 80 pixels, looser than the limit of 100, so it catches lines broken much
        // too early but allows small differences in measuring.
        EXPECT_GT(metrics.horizontalAdvance(QString::fromStdString(r.texts[i].text + " " + word)), 80.0)
            << r.texts[i].text << " | " << word;
    }
}

// Places read from a file can be any 32-bit numbers: a text and a number at
// the int limits are written where they stand.
TEST_F(DxfTexts, PlacesAtTheIntLimitsAreWrittenWhereTheyStand)
{
    constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    // The top is the least int, whose negation does not fit in 32 bits. The expected y is
    // +2147483648 / 216, which is reached only if the sign is changed in a wider type.
    Text(kMost, kLeast, std::string(kRtfHead) + "far}");
    CFont font;
    font.height = -12;
    auto* n = Add(new CFreeNumber(Row(), 0, &font, 2));
    n->name = std::string("v");
    n->labelShown = 1;
    n->valueValid = 0;
    n->x = kLeast;
    n->y = kLeast;
    const DxfReadBack r = Read();
    ASSERT_EQ(r.texts.size(), 2u);
    EXPECT_EQ(r.texts[0].text, "far");
    // Twelve significant digits leave five decimals at a size of about 9.9 million, well within
    // the tolerance of 0.001.
    EXPECT_NEAR(r.texts[0].ipx, kMost / 216.0, 1e-3);
    EXPECT_NEAR(r.texts[0].ipy, 2147483648.0 / 216.0, 1e-3);
    EXPECT_NEAR(r.texts[1].ipx, kLeast / 216.0, 1e-3);
    EXPECT_NEAR(r.texts[1].ipy, 2147483648.0 / 216.0, 1e-3);
}

}  // namespace
