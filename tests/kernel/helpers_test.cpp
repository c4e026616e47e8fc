/*
 * Checks small independent helpers: lists closed by an end mark, version numbers, number and text
 * formatting, file titles and colour mixing. Most helpers deliver through a pointer given by the
 * caller, so the tests compare that output and, where there is one, the returned index or count.
 * Number texts use a decimal comma whatever the process locale is, which one test switches and
 * then resets.
 */
#include "kernel/helpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace {

TEST(IndexList, AddFindRemoveKeepTheEndMark)
{
    // Only the first element is -1, the others are 0. That is an empty list, because whatever
    // follows the end mark is ignored.
    int list[8] = {-1};
    // A last argument of 0 refuses values already present; the return is the index used, or -1
    // when refused.
    EXPECT_EQ(IndexListAdd(list, 4, 0), 0);
    EXPECT_EQ(IndexListAdd(list, 7, 0), 1);
    EXPECT_EQ(IndexListAdd(list, 4, 0), -1);  // present already
    EXPECT_EQ(IndexListAdd(list, 4, 1), 2);   // duplicates allowed
    EXPECT_EQ(IndexListCount(list), 3);
    EXPECT_EQ(IndexListFind(list, 7), 1);
    // Only the first 4 goes: 4, 7, 4 becomes 7, 4, and the end mark moves down with the rest.
    IndexListRemove(list, 4);
    EXPECT_EQ(IndexListCount(list), 2);
    EXPECT_EQ(list[0], 7);
    EXPECT_EQ(list[1], 4);
    EXPECT_EQ(list[2], -1);
    IndexListRemove(list, 99);
    EXPECT_EQ(IndexListCount(list), 2);
    EXPECT_EQ(IndexListFind(list, 99), -1);
}

TEST(ElementPtrList, AddRemoveCopy)
{
    int a = 0, b = 0, c = 0;
    // Here a null pointer is the end mark, so null cannot be stored as an element.
    int* list[6] = {nullptr};
    EXPECT_EQ(ElementPtrListAdd(list, &a, 0), 0);
    EXPECT_EQ(ElementPtrListAdd(list, &b, 0), 1);
    EXPECT_EQ(ElementPtrListAdd(list, &a, 0), -1);
    EXPECT_EQ(ElementPtrListRemove(list, &c), 2);  // missing: count unchanged
    EXPECT_EQ(ElementPtrListRemove(list, &a), 1);
    EXPECT_EQ(list[0], &b);
    EXPECT_EQ(list[1], nullptr);
    // Filled with another pointer so that the copied end mark is visible at index 1.
    int* copy[6] = {&c, &c, &c, &c, &c, &c};
    EXPECT_EQ(ElementPtrListCopy(list, copy), 1);
    EXPECT_EQ(copy[0], &b);
    EXPECT_EQ(copy[1], nullptr);
}

TEST(Version, NumberAndTextFromTheFileVersion)
{
    std::string text;
    int number = 0;
    GetProgramVersion(&text, &number);
    EXPECT_EQ(text, "7.0.1.2");
    // The last part of the text, 2, does not enter the number.
    EXPECT_EQ(number, 7001);
    EXPECT_EQ(VersionMajor(7001), 7);
    // Matches whole division by 1000, where 6999 still gives 6.
    EXPECT_EQ(VersionMajor(6999), 6);
}

// strip drops trailing zeros but keeps one decimal, so 2 gives "2,0"; snap turns tiny values into
// a plain zero without a sign.
struct FormatCase {
    double x;
    int decimals, strip, snap;
    const char* text;
};

std::string Format(double x, int decimals, int strip, int snap)
{
    std::string s;
    FormatNumber(&s, x, decimals, strip, snap);
    return s;
}

TEST(FormatNumber, Texts)
{
    // Values up to 1e7 are written in full and larger ones with a mantissa and E. Rounding works
    // on the exact binary value with ties away from zero, so 0.125 goes up while 0.015, stored
    // slightly lower, does not.
    const FormatCase cases[] = {
        {0.05, 2, 0, 0, "0,05"},
        {0.5, 2, 0, 0, "0,50"},
        {0.5, 2, 1, 0, "0,5"},
        {3, 0, 0, 0, "3"},
        {0.3, 0, 0, 0, "0"},
        {-12.345, 1, 0, 0, "-12,3"},
        {1e7, 2, 0, 0, "10000000,00"},
        {1e7 + 1, 2, 0, 0, "1,00E7"},
        {123456789, 2, 0, 0, "1,23E8"},
        {-123456789, 2, 0, 0, "-1,23E8"},   // the sign is kept
        {1.5, 3, 1, 0, "1,5"},
        {2, 3, 1, 0, "2,0"},
        {-0.001, 2, 0, 0, "-0,00"},
        {-1e-10, 2, 0, 1, "0,00"},
        {0.015, 2, 0, 0, "0,01"},           // the binary value is below the tie
        {0.125, 2, 0, 0, "0,13"},           // exact tie: away from zero
        {-0.125, 2, 0, 0, "-0,13"},
        {2.5, 0, 0, 0, "3"},
        {9.999, 2, 0, 0, "10,00"},          // carry into the integer part
        {0.0, 3, 1, 0, "0,0"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(Format(c.x, c.decimals, c.strip, c.snap), c.text) << c.x << " " << c.decimals;
}

TEST(FormatNumber, NonFiniteValuesGiveADefinedText)
{
    EXPECT_EQ(Format(std::numeric_limits<double>::infinity(), 2, 0, 0), "inf");
    EXPECT_EQ(Format(-std::numeric_limits<double>::infinity(), 2, 0, 0), "-inf");
    EXPECT_EQ(Format(std::numeric_limits<double>::quiet_NaN(), 2, 0, 0), "nan");
    EXPECT_EQ(Format(1e300, 2, 0, 0), "1,00E300");
    // Decimal counts from a damaged file stay inside the expansion.
    EXPECT_EQ(Format(0.5, 5000, 1, 0), "0,5");
    // A negative count acts as 0 decimals, and the tie 0.5 then rounds to 1.
    EXPECT_EQ(Format(0.5, -3, 0, 0), "1");
}

TEST(FormatNumber, IndependentOfACommaLocale)
{
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(Format(1234.5678, 2, 0, 0), "1234,57");
    EXPECT_EQ(Format(-0.125, 2, 0, 0), "-0,13");
    // "C" is the locale a program starts in, so later tests see the usual state.
    std::setlocale(LC_ALL, "C");
}

TEST(Numbers, TruncateAndIntToString)
{
    EXPECT_DOUBLE_EQ(TruncateDecimals(3.789, 2), 3.78);
    // Digits are cut toward zero for negative values too; rounding would give -3.8.
    EXPECT_DOUBLE_EQ(TruncateDecimals(-3.789, 1), -3.7);
    std::string s;
    IntToString(&s, -42);
    EXPECT_EQ(s, "-42");
}

TEST(Text, TrimTrailingEqualsQuotesAndBlanks)
{
    std::string out;
    TrimTrailingEquals(&out, "  a =  ");
    EXPECT_EQ(out, "a");
    // One equals sign is removed per call, not the whole run.
    TrimTrailingEquals(&out, "a==");
    EXPECT_EQ(out, "a=");

    // A lone quote stays, since removing it would need a pair or other text; blanks outside the
    // quotes go, those inside stay.
    const struct {
        const char* in;
        const char* out;
    } quotes[] = {{"\"", "\""}, {"\"\"", ""}, {"  \"/tmp/a b.z3d\" ", "/tmp/a b.z3d"}, {"x\"", "x"}};
    for (const auto& q : quotes) {
        std::string t = q.in;
        TrimQuotes(&t);
        EXPECT_EQ(t, q.out) << q.in;
    }

    // A writable array, because the blanks are removed in place. Only spaces count, so the tab
    // survives.
    char text[] = " 1 + 2 *\t3 ";
    EXPECT_STREQ(RemoveBlanks(text), "1+2*\t3");
    EXPECT_EQ(RemoveBlanks(nullptr), nullptr);
}

TEST(Files, FirstFileTitleMatchesPlainPathsAndWildcards)
{
    namespace fs = std::filesystem;
    // The process id keeps runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("zeft_helpers_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // the lookup. b.lng is made before a.lng, so the expected "a" is not simply the first one
    // created.
    std::ofstream(dir / "b.lng") << "x";
    std::ofstream(dir / "a.lng") << "x";
    std::ofstream(dir / "c.txt") << "x";

    std::string title;
    FirstFileTitle(&title, (dir / "c.txt").string());
    EXPECT_EQ(title, "c");
    FirstFileTitle(&title, (dir / "*.lng").string());
    EXPECT_EQ(title, "a");
    // The title still holds "a" here, so an empty result proves that it is cleared when nothing
    // matches.
    FirstFileTitle(&title, (dir / "*.none").string());
    EXPECT_EQ(title, "");
    FirstFileTitle(&title, (dir / "missing.z3d").string());
    EXPECT_EQ(title, "");

    // Too small for nearly any path, which forces the cut; building a string from it needs the
    // terminator.
    char buf[4];
    GetCurrentDir(buf, sizeof buf);
    EXPECT_LT(std::string(buf).size(), sizeof buf);  // truncated, terminated
    fs::remove_all(dir);
}

TEST(Colours, HsvAndBlends)
{
    const struct {
        double h;
        int r, g, b;
    } hsv[] = {{0, 255, 0, 0}, {120, 0, 255, 0}, {240, 0, 0, 255}, {60, 255, 255, 0}, {300, 255, 0, 255}};
    for (const auto& c : hsv) {
        // -1 is no colour value, so a channel left unset shows up.
        int r = -1, g = -1, b = -1;
        HsvToRgb(c.h, 1, 1, &r, &g, &b);
        EXPECT_EQ(r, c.r) << c.h;
        EXPECT_EQ(g, c.g) << c.h;
        EXPECT_EQ(b, c.b) << c.h;
    }
    int r, g, b;
    // Without saturation the hue has no effect, and 0.5 * 255 = 127.5 is cut to 127.
    HsvToRgb(200, 0, 0.5, &r, &g, &b);
    EXPECT_EQ(r, 127);
    EXPECT_EQ(g, 127);
    EXPECT_EQ(b, 127);

    // COLORREF keeps red in the lowest byte and blue in the third.
    const COLORREF red = 0x0000FF, blue = 0xFF0000;
    EXPECT_EQ(BlendColors(red, blue, 0.5), 0x7F007Fu);  // truncated toward zero
    // The mirrored blend reaches the second colour at 0.5 and is back at the first at 1.0, so 0.25
    // is already halfway.
    EXPECT_EQ(BlendColorsMirrored(red, blue, 0.5), blue);
    EXPECT_EQ(BlendColorsMirrored(red, blue, 1.0), red);
    EXPECT_EQ(BlendColorsMirrored(red, blue, 0.25), BlendColors(red, blue, 0.5));
}

}  // namespace
