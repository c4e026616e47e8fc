// The bound on a text element's RTF: a construction file with a longer text
// is refused at read, and a document holding one is not written.
#include "model/elements/text.h"

#include "model/document.h"
#include "model/element_list.h"
#include "model/files/construction_file.h"
#include "model_fakes.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <memory>
#include <string>

namespace {

// "{\rtf1\ansi " and "\par " repeated to `size` bytes, then "}" (one byte
// more or less as the pattern falls).
std::string ParagraphBreaks(std::size_t size)
{
    std::string rtf = "{\\rtf1\\ansi ";
    while (rtf.size() + 5 + 1 <= size)
        rtf += "\\par ";
    rtf.append(size - rtf.size() - 1, ' ');
    rtf += "}";
    return rtf;
}

std::unique_ptr<CConstructionDoc> NewDoc()
{
    int result = 0;
    return std::make_unique<CConstructionDoc>(1, "text", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
}

// The bytes of a construction holding one text element of that RTF, written
// as the program's writer writes a text whatever its size.
QByteArray FileWithText(const std::string& rtf)
{
    auto doc = NewDoc();
    doc->elements->Append(new CTextElement(20000, fakes::Row(), kMaxTextRtfBytes >= rtf.size() ? rtf : "x"));
    QByteArray bytes;
    EXPECT_TRUE(DocumentBytes(doc.get(), doc->elements, &bytes));
    if (rtf.size() > kMaxTextRtfBytes) {
        // The record's text length and bytes put in place of the stand-in.
        const QByteArray stand = QByteArray("\x02\x00\x00\x00x", 6);
        const int at = static_cast<int>(bytes.indexOf(stand));
        EXPECT_GE(at, 0);
        QByteArray record;
        const auto length = static_cast<std::uint32_t>(rtf.size() + 1);
        for (int i = 0; i < 4; ++i)
            record += static_cast<char>((length >> (8 * i)) & 0xFF);
        record += QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size()));
        record += '\0';
        bytes.replace(at, stand.size(), record);
    }
    return bytes;
}

class TextRtfBound : public ::testing::Test {
protected:
    void SetUp() override { fakes::ResetApp(); }
};

}  // namespace

TEST_F(TextRtfBound, TextsUpToTheBoundAreReadLongerOnesRefusedAtOnce)
{
    struct Case { std::size_t size; int result; };
    const Case cases[] = {
        {kMaxTextRtfBytes, kFileRead},
        {kMaxTextRtfBytes + 1, kFileNotConstruction},
        {std::size_t{8} << 20, kFileNotConstruction},
    };
    for (const Case& c : cases) {
        const std::string rtf = ParagraphBreaks(c.size);
        ASSERT_EQ(rtf.size(), c.size);
        const QByteArray file = FileWithText(rtf);
        auto doc = NewDoc();
        EXPECT_EQ(ReadDocumentBytes(doc.get(), file), c.result) << c.size;
        if (c.result != kFileRead)
            continue;
        // The longest text comes back byte for byte.
        auto* t = dynamic_cast<CTextElement*>(doc->elements->head);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->rtf, rtf);
        QByteArray again;
        ASSERT_TRUE(DocumentBytes(doc.get(), doc->elements, &again));
        EXPECT_EQ(again, file);
    }
}

TEST_F(TextRtfBound, ADocumentHoldingALongerTextIsNotWritten)
{
    auto doc = NewDoc();
    doc->elements->Append(new CTextElement(20000, fakes::Row(), ParagraphBreaks(kMaxTextRtfBytes + 1)));
    QByteArray bytes;
    EXPECT_FALSE(DocumentBytes(doc.get(), doc->elements, &bytes));
}
