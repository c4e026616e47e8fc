// Construction descriptions: every code elements can carry has a text built
// from the current language; other codes have none.
#include "shell_fakes.h"

#include <set>

using shellfakes::ShellTest;

namespace {

// Every text "T<number>", kind names "K<number>".
QByteArray NumberedLanguage()
{
    // Each text spells out its own number, so a result such as "T50802 (K50110)" shows which two
    // entries were looked up. The letters keep a description text from passing for a kind name.
    QByteArray bytes;
    for (int id : DescriptionTextIds())
        bytes += QByteArray::number(id) + " = T" + QByteArray::number(id) + "\n";
    for (int id : {50100, 50110, 50111, 50115, 50120, 50125, 50130, 50135, 50150, 50155, 50160,
                   50170, 50165, 50166, 50167, 50200, 50210, 50250, 50105, 50255, 50260, 50300})
        bytes += QByteArray::number(id) + " = K" + QByteArray::number(id) + "\n";
    return bytes;
}

std::vector<int> AllCodes()
{
    // The irregular codes, 77 of them. The loops below add 10, 12 and 65, which gives the 164 the
    // first test expects; a new code has to change that number too.
    std::vector<int> codes = {10000, 10001, 10002, 10010, 10015, 10020, 10025, 10030, 10031, 10045,
                              10040, 10050, 10055, 10060, 10065, 10066, 10061, 10062, 10070, 10077,
                              10071, 10072, 10073, 10075, 10076, 10080, 10081, 10085, 10090, 10091,
                              10110, 10300, 10305, 10310, 10315, 10500, 10501, 10502, 10503, 10510,
                              10511, 10512, 10515, 10520, 10521, 10522, 10525, 10526, 10527, 10530,
                              10550, 10555, 10600, 10605, 10610, 10700, 10705, 10710, 10715, 10720,
                              10790, 11500, 11700, 11800, 11802, 11805, 11807, 11810, 11815, 11900,
                              12000, 12005, 20000, 11000, 11001, 11002, 11003};
    for (int c = 10725; c <= 10734; ++c)
        codes.push_back(c);
    for (int c = 11100; c <= 11155; c += 5)
        codes.push_back(c);
    // The last digit, 0 to 4, chooses the text and the tens choose the kind: 10822 gives text
    // 50802 with kind name 50110. Digits 5 to 9 are not used.
    for (int base = 10800; base <= 10920; base += 10)
        for (int t = 0; t < 5; ++t)
            codes.push_back(base + t);
    return codes;
}

}  // namespace

// Loads the numbered language before each test, so expected descriptions can be written as exact
// strings.
class Descriptions : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddLanguage("n.lng", NumberedLanguage());
        ASSERT_TRUE(app->LoadLanguageFile("n.lng"));
    }
    QString D(int code) const { return app->ConstructionDescription(code); }
};

TEST_F(Descriptions, EveryCodeElementsCarryHasAText)
{
    const std::vector<int> codes = AllCodes();
    EXPECT_EQ(codes.size(), 164u);
    // A set drops duplicates, so equal sizes prove that no code is listed twice.
    EXPECT_EQ(std::set<int>(codes.begin(), codes.end()).size(), 164u);
    for (int code : codes)
        EXPECT_FALSE(D(code).isEmpty()) << code;
    // Nothing else has one.
    const std::set<int> known(codes.begin(), codes.end());
    for (int code = 9990; code <= 20010; ++code)
        if (!known.count(code)) {
            // Stops at the first stray code, where a plain expectation could report thousands.
            ASSERT_TRUE(D(code).isEmpty()) << code;
        }
    // 50500 is the number of a text, not a code. The two extremes check that arithmetic on the
    // code copes with the ends of the int range; the smallest is written as a subtraction because
    // 2147483648 does not fit an int.
    for (int code : {0, -1, 1, 50500, 2147483647, -2147483647 - 1})
        EXPECT_TRUE(D(code).isEmpty()) << code;
}

TEST_F(Descriptions, PlainAndCompositeTexts)
{
    // Some codes share a text on purpose, such as 10060 and 10066, or 11001 and 11002. The rows
    // with an empty text lie in gaps or just past the end of a group: 10805 follows the last digit
    // in use, 10930 the last base.
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {10000, "T50500"},          {10015, "T50510"},          {10010, "T50512"},
        {10045, "T50522"},          {10040, "T50523"},          {10060, "T50535"},
        {10066, "T50535"},          {10070, "T50540"},          {10077, "T50540"},
        {10075, "T50545"},          {10076, "T50545"},          {10725, "T50775"},
        {10734, "T50784"},          {11815, "T50845"},          {11800, "T50845"},
        {20000, "T50900"},          {12005, "T50865"},
        {10822, "T50802 (K50110)"}, {10810, "T50800 (K50111)"}, {10924, "T50804 (K50135)"},
        {10864, "T50804 (K50150)"}, {10893, "T50803 (K50130)"}, {10800, "T50800 (K50100)"},
        {11155, "T50850 (K50100)"}, {11100, "T50850 (K50100)"}, {11000, "T50850 (K50115)"},
        {11001, "T50850 (K50125)"}, {11002, "T50850 (K50125)"}, {11003, "T50850 (K50135)"},
        {10003, ""},                {10531, ""},                {20001, ""},
        {10805, ""},                {10930, ""},                {11101, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D(c.code), QString::fromLatin1(c.text)) << c.code;
}

TEST_F(Descriptions, MissingTextsLeaveTheirPiecesEmptyAndALanguageChangeShowsAtOnce)
{
    AddLanguage("few.lng", "50500 = free point\n50100 = point\n");
    ASSERT_TRUE(app->LoadLanguageFile("few.lng"));
    // The earlier, longer file still answers for numbers the new one lacks.
    EXPECT_EQ(D(10000), QStringLiteral("free point"));
    // One description drawn from two files: the text from the earlier one, the kind name from the
    // new one.
    EXPECT_EQ(D(10800), QStringLiteral("T50800 (point)"));

    // The free function is called with nothing loaded, so no earlier file can fill in. A composite
    // keeps its blank and brackets around two empty pieces, while a plain text is simply empty.
    LanguageTable empty;
    QString kinds[kKindCount];
    EXPECT_EQ(ConstructionDescription(10000, empty, kinds), QString());
    EXPECT_EQ(ConstructionDescription(10822, empty, kinds), QStringLiteral(" ()"));
    EXPECT_EQ(ConstructionDescription(11100, empty, kinds), QStringLiteral(" ()"));
}

TEST_F(Descriptions, TheEnglishFileDescribesEveryCode)
{
    AddEnglish();
    ASSERT_TRUE(app->LoadLanguageFile("English.lng"));
    std::set<QString> seen;
    for (int code : AllCodes()) {
        const QString d = D(code);
        EXPECT_FALSE(d.isEmpty()) << code;
        // A composite whose text is missing is not empty but starts with the blank before its
        // bracket, so the check above would not catch it.
        EXPECT_FALSE(d.startsWith(QLatin1Char(' '))) << code;
        // An ampersand marks the shortcut letter in menu texts and has no place in a description.
        EXPECT_FALSE(d.contains(QLatin1Char('&'))) << code;
        seen.insert(d);
    }
    // Codes with a text of their own are told apart.
    EXPECT_NE(D(10071), D(10072));
    EXPECT_NE(D(10822), D(10821));
    // Fewer than 164 are expected because some codes share a text; the bound still catches many
    // codes collapsing into one.
    EXPECT_GT(seen.size(), 140u);
}
