/*
 * Checks that formula text becomes a correct number, or a clean failure, both through the one-call
 * EvaluateExpression and stage by stage. The stages run in a strict order: text is split and
 * tokenized to infix codes, turned into postfix order, validated, then evaluated against a value
 * table. That table holds the result in slot 0, the variables from slot 1 and the constants after
 * them. EvaluateExpression reports success with 1 while EvaluateRpn reports it with -1; both use 0
 * for failure and leave the result as it was. The locale, the math error flag and the random
 * generator are shared by the whole process, so tests that depend on them set or restore them.
 */
#include "kernel/checked_math.h"
#include "kernel/expression.h"
#include "kernel/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <climits>
#include <ctime>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// One row of a formula table. Rows that must fail carry 0 as a placeholder, which no check reads.
struct FormulaCase {
    const char* text;
    bool ok;
    double expected;  // checked only when ok
};

// Runs each row through EvaluateExpression. The tolerance is relative for expected values above 1
// in magnitude and absolute below: 1e-12 allows an error of 1e87 around 1e99, but 1e-12 around
// 0.5. A tolerance of 0 demands the exact double.
void ExpectCases(const std::vector<FormulaCase>& cases, AngleMode mode, double tolerance)
{
    for (const FormulaCase& c : cases) {
        // A marker no row expects, so a failing formula that still writes its result is noticed.
        double result = -12345.0;
        const int status = EvaluateExpression(c.text, &result, mode);
        if (c.ok) {
            EXPECT_EQ(status, 1) << c.text;
            EXPECT_LE(std::fabs(result - c.expected), tolerance * std::max(1.0, std::fabs(c.expected))) << c.text;
        } else {
            EXPECT_EQ(status, 0) << c.text;
            EXPECT_EQ(result, -12345.0) << c.text << ": result written on failure";
        }
    }
}

// Compiles a formula with variable letters the way the calculator does.
struct Compiled {
    // Infix codes from the tokenizer, ended by a 0.
    TokenProgram tokens{};
    // The same formula in postfix order, also ended by a 0; this is what EvaluateRpn takes.
    TokenProgram program{};
    std::vector<double> values;
};

// Leaves variable slots at zero for the caller to fill. The order of letters decides the slots:
// with "ABC", A is slot 1 and C is slot 3.
bool Compile(const std::string& text, const std::string& letters, Compiled* out)
{
    // The short-circuit matters: each stage reads the output of the one before, which counts only
    // if that stage returned 1.
    if (TokenizeExpression(text, letters, out->tokens) != 1 || InfixToRpn(out->tokens, out->program) != 1 ||
        ValidateRpn(out->program) != 1)
        return false;
    const int n = static_cast<int>(letters.size());
    // The extra slot is the result in slot 0. "A/B+C*2" with three letters and one constant gets 3
    // + 1 + 1 = 5 slots.
    out->values.assign(n + CountConstants(text) + 1, 0.0);
    // Zero is a valid count, as in "A+B"; only a negative return means the constants could not be
    // stored.
    return CollectConstants(text, n, out->values) >= 0;
}

// Copies the codes before the terminating 0 so they can be compared as a vector. The program must
// have that 0, since nothing else stops the loop.
std::vector<int> Codes(const TokenProgram& p)
{
    std::vector<int> v;
    for (int i = 0; p[i] != 0; ++i)
        v.push_back(p[i]);
    return v;
}

TEST(Expression, GroupingPowerAndUnaryMinus)
{
    // Powers group from the left, so 2^3^2 is 8^2 = 64, and unary minus binds tighter than a
    // power, so -2^2 is (-2)^2 = 4. There is no unary plus and no implied multiplication. A
    // surplus closing parenthesis at the end is balanced, but ")1+(2" is refused although its
    // counts match. Negative bases accept fractions with an odd denominator, such as 1/3, and
    // refuse 0.5.
    ExpectCases({
                    {"2^3^2", true, 64},
                    {"-2^2", true, 4},
                    {"2^-1", true, 0.5},
                    {"0^0", true, 1},
                    {"0^-1", false, 0},
                    {"(-8)^(1/3)", true, -2},
                    {"(-8)^(2/3)", true, 4},
                    {"(-8)^(-1/3)", true, -0.5},
                    {"(-4)^0.5", false, 0},
                    {"(-2)^3", true, -8},
                    {"--3", true, 3},
                    {"+3", false, 0},
                    {"()", false, 0},
                    {"(1)(2)", false, 0},
                    {"2(3)", false, 0},
                    {"2PI", false, 0},
                    {"2*PI", true, 6.283185307179586},
                    {"1+2*3-4/8", true, 6.5},
                    {"7-2-1", true, 4},
                    {"-SIN(2)^2", true, std::sin(2.0) * std::sin(2.0)},
                    {"2*-3+1", true, -5},
                    {"30)", true, 30},
                    {")1+(2", false, 0},
                    {"SIN-1", false, 0},
                    {"SIN(-1)", true, -std::sin(1.0)},
                    {" 1 + 2 ", true, 3},
                    {"abs(-2)", true, 2},
                    {"-(2+3)*2", true, -10},
                    {"0^2", true, 0},
                    {"(-2)^-2", true, 0.25},
                },
                kAngleRadians, 1e-12);
}

TEST(Expression, NumbersTakeCommaOrPoint)
{
    // Zero tolerance makes the parsed value match the compiler's own literal bit for bit. A number
    // may hold one separator, even with no digits around it, so "," reads as 0; an exponent letter
    // is not accepted.
    ExpectCases({
                    {"1,5+1.5", true, 3},
                    {"1,5,5", false, 0},
                    {"1.5.5", false, 0},
                    {",", true, 0},
                    {".5+5.", true, 5.5},
                    {"1E5", false, 0},
                    {"007", true, 7},
                    {"0,1", true, 0.1},
                },
                kAngleRadians, 0.0);
}

TEST(Expression, DecimalCommaWorksUnderACommaLocale)
{
    // Copied into a string because the returned pointer may be overwritten by the next setlocale
    // call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Systems spell the same locale differently, so both names are tried. A failed setlocale
    // changes nothing, hence there is nothing to restore before skipping.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "de_DE.utf8") == nullptr)
        GTEST_SKIP() << "de_DE locale not installed";
    double a = 0.0;
    double b = 0.0;
    const int sa = EvaluateExpression("1,25+1.5", &a, kAngleRadians);
    const int sb = EvaluateExpression("0.1", &b, kAngleRadians);
    // Restored before the checks, so the rest of the run and the failure output use the earlier
    // locale.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(sa, 1);
    EXPECT_EQ(a, 2.75);
    EXPECT_EQ(sb, 1);
    EXPECT_EQ(b, 0.1);
}

TEST(Expression, AngleModes)
{
    // The mode converts the argument of a direct function and the result of an inverse one.
    // "SIN(30" also relies on the closing parenthesis being supplied.
    ExpectCases({{"SIN(30", true, 0.5}, {"SIN(90)", true, 1}, {"ASIN(1)", true, 90}, {"ATAN(1)", true, 45},
                 {"COS(60)", true, 0.5}, {"SEC(60)", true, 2}, {"ACOTG(1)", true, 45},
                 {"COTG(45)", true, 1}, {"COSEC(30)", true, 2}, {"TAN(45)", true, 1},
                 {"ASEC(2)", true, 60}, {"ACOSEC(2)", true, 30}, {"ACOS(0.5)", true, 60}},
                kAngleDegrees, 1e-12);
    // A right angle is 100 grads.
    ExpectCases({{"ASIN(1)", true, 100}, {"SIN(100)", true, 1}, {"ACOS(0)", true, 100}}, kAngleGrads, 1e-12);
    // Any other mode is radians.
    ExpectCases({{"ASIN(1)", true, kPi / 2}, {"SIN(30)", true, std::sin(30.0)}}, 7, 1e-15);

    EXPECT_DOUBLE_EQ(DegreesPerRadian, 180.0 / kPi);
    EXPECT_DOUBLE_EQ(GradsPerRadian, 200.0 / kPi);
    // Exact comparison on purpose: x * (1 / units) and x / units can round differently, and only
    // the first form is accepted here.
    EXPECT_EQ(AngleToRadians(30.0, kAngleDegrees), 30.0 * (1.0 / DegreesPerRadian));
    EXPECT_EQ(AngleToRadians(50.0, kAngleGrads), 50.0 * (1.0 / GradsPerRadian));
    EXPECT_EQ(AngleToRadians(1.25, kAngleRadians), 1.25);
    EXPECT_EQ(AngleToRadians(1.25, -3), 1.25);
}

// Formulas divide by the units per radian, AngleToRadians multiplies by the
// reciprocal; find whole angles where the two differ in the last bit.
TEST(Expression, TheTwoAngleConversionsStayDistinct)
{
    // EvaluateExpression must match the divided form and AngleToRadians the multiplied one.
    // Merging the two conversions would change the last bit of some results and fail here.
    for (const AngleMode mode : {kAngleDegrees, kAngleGrads}) {
        const double units = mode == kAngleDegrees ? DegreesPerRadian : GradsPerRadian;
        int found = 0;
        // Starts at 1 because both forms give 0 for a zero angle.
        for (int i = 1; i < 100000 && found < 3; ++i) {
            const double x = i;
            const double divided = std::sin(x / units);
            const double multiplied = std::sin(x * (1.0 / units));
            // Angles where both sines agree cannot tell the two conversions apart.
            if (divided == multiplied)
                continue;
            ++found;
            // Adds the angle to any failure message from the checks below.
            SCOPED_TRACE(i);
            EXPECT_EQ(AngleToRadians(x, mode), x * (1.0 / units));
            EXPECT_NE(AngleToRadians(x, mode), x / units);
            double r = 0.0;
            ASSERT_EQ(EvaluateExpression("SIN(" + std::to_string(i) + ")", &r, mode), 1);
            EXPECT_EQ(r, divided);
        }
        // Without three differing angles the loop would have passed while proving too little.
        EXPECT_EQ(found, 3) << "mode " << mode;
    }
}

TEST(Expression, ParseDecimalNumberDirectly)
{
    double v = -1.0;
    EXPECT_EQ(ParseDecimalNumber("12,25", &v), 1);
    // 12.25 has an exact binary form, so equality is fair.
    EXPECT_EQ(v, 12.25);
    // Longer than any formula piece: still a number.
    EXPECT_EQ(ParseDecimalNumber("1" + std::string(149, '0'), &v), 1);
    EXPECT_EQ(v, 1e149);
    // The 5 is the 121st digit after the point, giving 5e-121.
    EXPECT_EQ(ParseDecimalNumber("0." + std::string(120, '0') + "5", &v), 1);
    EXPECT_EQ(v, 5e-121);
    // The parser takes bare digits with at most one separator. Signs are refused because a minus
    // is a token of its own in formulas, and names such as PI are resolved elsewhere.
    for (const char* bad : {"", "-1", "+1", "1E5", "1.2,3", "1 2", "PI", "0x10"})
        EXPECT_EQ(ParseDecimalNumber(bad, &v), 0) << bad;
}

TEST(Expression, DecimalExponentGuards)
{
    // Formulas stop well short of the double limit near 1.8e308. A product or quotient fails once
    // its decimal exponent reaches 100: 50 + 49 = 99 passes, 50 + 50 does not, and dividing by
    // 10^-50 adds 50 in the same way. A power is also limited downwards, so 10^-100 fails, yet a
    // product may shrink to 1e-120.
    ExpectCases({
                    {"10^50*10^49", true, 1e99},
                    {"10^50*10^50", false, 0},
                    {"10^99", true, 1e99},
                    {"10^100", false, 0},
                    {"10^-100", false, 0},
                    {"10^-60*10^-60", true, 1e-120},
                    {"10^50/10^-49", true, 1e99},
                    {"10^50/10^-50", false, 0},
                    {"1/0", false, 0},
                    {"0/0", false, 0},
                    {"0/5", true, 0},
                    {"2^10", true, 1024},
                    {"0,5^-3", true, 8},
                },
                kAngleRadians, 1e-12);
}

TEST(Expression, FunctionsAndTheirGuards)
{
    // EXP, SINH, SECH and COSECH refuse arguments from 200 in magnitude, while TANH accepts 500.
    // ROUND behaves like floor(x + 0.5), so -2.5 gives -2 and -2.6 gives -3, whereas INT cuts
    // toward zero. SQR is the square root and LOG has base ten. The inverse secant family works on
    // 1/x: ASEC(0,5) would need the arc cosine of 2, so it fails.
    ExpectCases({
                    {"EXP(199)", true, std::exp(199.0)},
                    {"EXP(200)", false, 0},
                    {"TANH(500)", true, 1},
                    {"COTGH(0)", false, 0},
                    {"ROUND(2.5)", true, 3},
                    {"ROUND(-2.5)", true, -2},
                    {"ROUND(-2.6)", true, -3},
                    {"ROUND(2.4)", true, 2},
                    {"INT(-2.7)", true, -2},
                    {"SGN(-0.1)", true, -1},
                    {"SGN(0)", true, 0},
                    {"CEIL(1.2)+FLOOR(-1.2)", true, 0},
                    {"LN(0)", false, 0},
                    {"LOG(1000)", true, 3},
                    {"SQR(-1)", false, 0},
                    {"SQR(16)", true, 4},
                    {"ATANH(1)", false, 0},
                    {"ATANH(0,5)", true, std::atanh(0.5)},
                    {"ACOSH(0.5)", false, 0},
                    {"ACOSH(-2)", false, 0},
                    {"ACOSH(2)", true, std::acosh(2.0)},
                    {"ASINH(-3)", true, std::asinh(-3.0)},
                    {"ASECH(0.5)", true, std::acosh(2.0)},
                    {"ASECH(0)", false, 0},
                    {"ACOSECH(2)", true, std::asinh(0.5)},
                    {"ACOSECH(0)", false, 0},
                    {"ACOTGH(2)", true, std::atanh(0.5)},
                    {"ACOTGH(1)", false, 0},
                    {"ASEC(2)", true, std::acos(0.5)},
                    {"ASEC(0,5)", false, 0},
                    {"ACOSEC(0)", false, 0},
                    {"ASIN(1.5)", false, 0},
                    {"COSEC(0)", false, 0},
                    {"SECH(0)", true, 1},
                    {"COSECH(0)", false, 0},
                    {"SINH(200)", false, 0},
                    {"COSH(1)", true, std::cosh(1.0)},
                    {"SINH(199)", true, std::sinh(199.0)},
                    {"SECH(199)", true, 1.0 / std::cosh(199.0)},
                    {"SECH(200)", false, 0},
                    {"COSECH(-200)", false, 0},
                    {"ASECH(1)", true, 0},
                    {"ASECH(1.5)", false, 0},
                    {"ATANH(-1)", false, 0},
                    {"ACOTGH(-1)", false, 0},
                    {"ACOTGH(-2)", true, std::atanh(-0.5)},
                    {"LOG(-1)", false, 0},
                    {"ACOTG(0)", false, 0},
                },
                kAngleRadians, 1e-12);
}

TEST(Expression, MathErrorFlagStaysSetUntilTheNextEvaluation)
{
    double r = 0.0;
    EXPECT_EQ(EvaluateExpression("ACOSH(-2)", &r, kAngleRadians), 0);
    // The flag outlives the failed call, so a caller can still read it afterwards; the next
    // evaluation clears it.
    EXPECT_NE(MathErrorFlag, 0);
    EXPECT_EQ(EvaluateExpression("1+1", &r, kAngleRadians), 1);
    EXPECT_EQ(MathErrorFlag, 0);
    EXPECT_EQ(r, 2.0);
}

TEST(Expression, LengthLimits)
{
    double r = 0.0;
    // 99 characters: 1+1+...+1 (50 ones).
    std::string text = "1";
    // Two characters per step from a length of 1 pass through odd lengths only, so the loop ends
    // on exactly 99.
    while (text.size() < 99)
        text += "+1";
    ASSERT_EQ(text.size(), 99u);
    EXPECT_EQ(EvaluateExpression(text, &r, kAngleRadians), 1);
    EXPECT_EQ(r, 50.0);
    EXPECT_EQ(EvaluateExpression(text + "0", &r, kAngleRadians), 0);  // 100: passes trimming, fails splitting
    // Blanks, tabs and newlines at the ends are removed before the length is judged, so they cost
    // nothing.
    EXPECT_EQ(EvaluateExpression("   " + text + "\t\n", &r, kAngleRadians), 1);

    // More than 100 characters after trimming fails even when blanks would shrink it.
    std::string spaced = "1";
    // Ends at 101 characters; the "+1" below makes 103, with the blanks inside where trimming
    // cannot reach them.
    while (spaced.size() <= 100)
        spaced += " ";
    spaced += "+1";
    EXPECT_EQ(EvaluateExpression(spaced, &r, kAngleRadians), 0);
    EXPECT_EQ(EvaluateExpression("", &r, kAngleRadians), 0);
    EXPECT_EQ(EvaluateExpression("   ", &r, kAngleRadians), 0);
    // The two bytes are one accented letter in UTF-8; bytes outside ASCII are refused.
    EXPECT_EQ(EvaluateExpression("1+\xc3\xa9", &r, kAngleRadians), 0);
    // The explicit length keeps the embedded zero byte. Built from the bare literal, the string
    // would end after the first 1 and be a valid formula.
    EXPECT_EQ(EvaluateExpression(std::string("1\0+1", 4), &r, kAngleRadians), 0);

    // Each unary minus adds two parentheses: 33 signs and one operand need 100 tokens.
    EXPECT_EQ(EvaluateExpression(std::string(32, '-') + "1", &r, kAngleRadians), 1);
    // 32 signs take 32 * 3 + 1 = 97 tokens, and an even number of them cancels out.
    EXPECT_EQ(r, 1.0);
    EXPECT_EQ(EvaluateExpression(std::string(33, '-') + "1", &r, kAngleRadians), 0);
    // Balancing may not go past 99 tokens either.
    EXPECT_EQ(EvaluateExpression(std::string(49, '(') + "1", &r, kAngleRadians), 1);
    // 50 opening parentheses, the operand and 50 added closing ones would make 101 tokens; with 49
    // the total is exactly 99.
    EXPECT_EQ(EvaluateExpression(std::string(50, '(') + "1", &r, kAngleRadians), 0);
}

TEST(Expression, StagesProduceTheStoredCodes)
{
    // Variables first, then constants in text order.
    TokenProgram tokens{};
    ASSERT_EQ(TokenizeExpression("B*2+PI-A", "AB", tokens), 1);
    // A negative code is a value slot: B is -2, A is -1, and the constants 2 and PI continue at -3
    // and -4. The operators here keep their character codes.
    EXPECT_EQ(Codes(tokens), (std::vector<int>{-2, 42, -3, 43, -4, 45, -1}));
    TokenProgram program{};
    ASSERT_EQ(InfixToRpn(tokens, program), 1);
    // Reads as B 2 * PI + A -, so each operator follows its operands and no priority is needed at
    // evaluation.
    EXPECT_EQ(Codes(program), (std::vector<int>{-2, -3, 42, -4, 43, -1, 45}));
    // The length includes the terminating 0: seven codes plus one.
    EXPECT_EQ(ProgramLength(program), 8);
    EXPECT_EQ(ValidateRpn(program), 1);

    // Unary minus gets its own parentheses, up to the next binary operator.
    ASSERT_EQ(TokenizeExpression("-SIN(A)^2", "A", tokens), 1);
    // 110 is unary minus, distinct from the binary 45. Its added pair 40 and 41 closes before the
    // 94 of the power, so the negated sine is what gets squared.
    EXPECT_EQ(Codes(tokens), (std::vector<int>{110, 40, 115, 40, -1, 41, 41, 94, -2}));
    ASSERT_EQ(InfixToRpn(tokens, program), 1);
    // Parentheses have done their work by now and do not appear in postfix order.
    EXPECT_EQ(Codes(program), (std::vector<int>{-1, 115, 110, -2, 94}));

    ASSERT_EQ(TokenizeExpression("SIN(30", "", tokens), 1);
    // The final 41 is not in the text; the tokenizer adds it.
    EXPECT_EQ(Codes(tokens), (std::vector<int>{115, 40, -1, 41}));

    EXPECT_EQ(TokenizeExpression("A+C", "AB", tokens), 0);  // unknown letter
    EXPECT_EQ(TokenizeExpression("FOO(1)", "", tokens), 0);

    // PI counts as a constant, the variable A does not.
    EXPECT_EQ(CountConstants("1,5+PI*A-2"), 3);
    EXPECT_EQ(CountConstants(""), -1);
    // Six slots: the result, two variables and three constants. The -1 filling shows which slots
    // are left alone.
    std::vector<double> values(6, -1.0);
    EXPECT_EQ(CollectConstants("1,5+PI*A-2", 2, values), 3);
    EXPECT_EQ(values, (std::vector<double>{-1, -1, -1, 1.5, kPi, 2}));
    // One slot too few. The call must refuse before writing, not fill what fits.
    std::vector<double> small(5, -1.0);
    EXPECT_EQ(CollectConstants("1,5+PI*A-2", 2, small), -1);
    EXPECT_EQ(small, std::vector<double>(5, -1.0));

    // The lookup knows only the binary minus; the tokenizer decides from context when a minus is
    // unary.
    EXPECT_EQ(LookupName("-"), 45);
    EXPECT_EQ(LookupName("ACOTG"), 533);
    // Names match in upper case only, although "abs(-2)" works through EvaluateExpression.
    EXPECT_EQ(LookupName("sin"), 0);
    EXPECT_EQ(OperatorPriority(110), 4);
    EXPECT_EQ(OperatorPriority(41), 99);
    EXPECT_EQ(OperatorPriority(-3), 0);
    EXPECT_EQ(OperatorPriority(511), 5);
}

TEST(Expression, SplitIntoPieces)
{
    ExpressionPiece pieces[kMaxExpressionPieces];
    ASSERT_EQ(SplitExpression("SIN(AB)-12,5", pieces), 6);
    // The pieces are SIN, (, AB, ), - and 12,5. They touch each other and cover the text without
    // gaps, and AB stays whole because splitting does not look names up.
    const int starts[] = {0, 3, 4, 6, 7, 8};
    const int lengths[] = {3, 1, 2, 1, 1, 4};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pieces[i].start, starts[i]);
        EXPECT_EQ(pieces[i].length, lengths[i]);
    }
    EXPECT_EQ(SplitExpression("", pieces), -1);
    EXPECT_EQ(SplitExpression(std::string(100, '1'), pieces), -1);
    EXPECT_EQ(SplitExpression("1+\x80", pieces), -1);
    // No size is passed, so the limit has to come from the array type itself.
    ExpressionPiece two[2];
    EXPECT_EQ(SplitExpression("1+2", two), -1);  // more pieces than room
}

TEST(Expression, FormulaWithVariablesFollowsItsInputs)
{
    Compiled f;
    ASSERT_TRUE(Compile("A/B+C*2", "ABC", &f));
    // An assertion rather than an expectation, because the lines below index into the table.
    ASSERT_EQ(f.values.size(), 5u);
    f.values[1] = 3;
    f.values[2] = 0;
    f.values[3] = 1;
    // A marker: the division by zero below must leave slot 0 at 77.
    f.values[0] = 77;
    EXPECT_EQ(EvaluateRpn(f.program, f.values, kAngleRadians), 0);
    EXPECT_EQ(f.values[0], 77.0);
    f.values[2] = 2;
    EXPECT_EQ(EvaluateRpn(f.program, f.values, kAngleRadians), -1);
    // 3 / 2 + 1 * 2 = 3.5, with the constant 2 read from slot 4.
    EXPECT_EQ(f.values[0], 3.5);
    EXPECT_EQ(ValidateTokenProgram(f.program, static_cast<int>(f.values.size())), 1);
    // The constant is code -4, which needs slots 0 to 4 and so a table of at least five.
    EXPECT_EQ(ValidateTokenProgram(f.program, 4), 0);  // constant 2 lies outside

    // A non-finite input fails the evaluation.
    f.values[1] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(EvaluateRpn(f.program, f.values, kAngleRadians), 0);
    f.values[1] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(EvaluateRpn(f.program, f.values, kAngleRadians), 0);

    // An overflowing sum fails although no guard covers it.
    Compiled sum;
    ASSERT_TRUE(Compile("A+B", "AB", &sum));
    // No constants here, so three slots are enough. The sum 2.5e308 lies beyond the largest double
    // and becomes infinite.
    sum.values = {0.0, 1.5e308, 1e308};
    EXPECT_EQ(EvaluateRpn(sum.program, sum.values, kAngleRadians), 0);
    sum.values = {0.0, 1.5e300, 1e300};
    // 2.5e300 is finite and passes; the limit near 1e100 on products does not apply to sums.
    EXPECT_EQ(EvaluateRpn(sum.program, sum.values, kAngleRadians), -1);
}

// Programs as they may come from a damaged file.
struct ProgramCase {
    const char* name;
    std::vector<std::int32_t> program;
    bool wellFormed;  // only the value table makes it wrong
};

TEST(Expression, CorruptedProgramsFailWithoutTouchingMemoryOutside)
{
    // One push more than the evaluation stack holds.
    std::vector<std::int32_t> tooDeep(kEvalStackSize + 1, -1);
    tooDeep.push_back(0);
    std::vector<std::int32_t> deepButReduced;  // 100 pushes fit
    for (int i = 0; i < kEvalStackSize; ++i)
        deepButReduced.push_back(-1);
    // Starts at 1 because joining n values takes n - 1 additions, which leaves a single result.
    for (int i = 1; i < kEvalStackSize; ++i)
        deepButReduced.push_back(43);
    deepButReduced.push_back(0);

    // The unterminated program would be valid with a 0 at its end, so readers must stop at the end
    // of the vector. The most negative int has no positive counterpart, so turning it into a slot
    // by plain negation would overflow.
    const ProgramCase cases[] = {
        {"empty", {0}, false},
        {"no entries", {}, false},
        {"no terminator", {-1, -2, 43}, false},
        {"unknown code", {-1, 999, 0}, false},
        {"parenthesis code", {-1, 40, 0}, false},
        {"operand past the table", {-1, -3, 43, 0}, true},
        {"most negative operand", {INT_MIN, 0}, true},
        {"underflow of a binary operator", {-1, 43, 0}, false},
        {"underflow of a function", {115, 0}, false},
        {"more than the stack holds", tooDeep, false},
    };
    for (const ProgramCase& c : cases) {
        // Three slots, so code -3 is the first one outside. The table is rebuilt for each case to
        // keep cases independent.
        std::vector<double> values = {42.0, 1.0, 2.0};
        EXPECT_EQ(EvaluateRpn(c.program, values, kAngleRadians), 0) << c.name;
        // Failure must leave the whole table as it was, slot 0 included.
        EXPECT_EQ(values, (std::vector<double>{42.0, 1.0, 2.0})) << c.name;
        EXPECT_EQ(ValidateTokenProgram(c.program, 3), 0) << c.name;
        EXPECT_EQ(ValidateRpn(c.program), c.wellFormed ? 1 : 0) << c.name;
    }

    std::vector<double> values = {0.0, 1.0};
    EXPECT_EQ(EvaluateRpn(deepButReduced, values, kAngleRadians), -1);
    // A hundred ones added up, which shows that the full stack depth was used.
    EXPECT_EQ(values[0], 100.0);
    // An empty table lacks even the result slot.
    std::vector<double> noTable;
    const std::vector<std::int32_t> one = {-1, 0};
    EXPECT_EQ(EvaluateRpn(one, noTable, kAngleRadians), 0);
    EXPECT_EQ(ValidateTokenProgram(one, 0), 0);
    EXPECT_EQ(ValidateTokenProgram(one, 2), 1);
    // Two values left is not a formula.
    EXPECT_EQ(ValidateRpn(std::vector<std::int32_t>{-1, -1, 0}), 0);
    // Without a terminator inside the vector there is no valid length, reported as 0.
    EXPECT_EQ(ProgramLength(std::vector<std::int32_t>{-1, -2}), 0);
}

TEST(Expression, RandomProgramsStayInsideTheirTables)
{
    // Codes drawn from operands in and out of range, the table's codes and garbage.
    std::uint32_t state = 99;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so they are dropped.
        return state >> 8;
    };
    const std::int32_t known[] = {43, 45, 42, 47, 94, 110, 115, 113, 503, 511, 533, 40, 41};
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 129, enough to pass the stack depth of 100.
        std::vector<std::int32_t> program(next() % 130);
        for (std::int32_t& code : program) {
            switch (next() % 5) {
            // Gives 0 to -5: a 0 ends the program early, and the larger slots exceed the tables of
            // at most four values built below.
            case 0: code = -static_cast<std::int32_t>(next() % 6); break;
            case 1: code = -1; break;
            // The 13 must match the number of entries in known.
            case 2: code = known[next() % 13]; break;
            case 3: code = static_cast<std::int32_t>(next() % 700); break;
            default: code = static_cast<std::int32_t>(next() * 977u); break;
            }
        }
        std::vector<double> values(next() % 5, 0.5);
        const std::vector<double> before = values;
        const int status = EvaluateRpn(program, values, kAngleDegrees);
        ASSERT_TRUE(status == 0 || status == -1);
        if (status == 0) {
            // Comparing with == works because each slot starts at 0.5; a NaN would never equal
            // itself.
            ASSERT_EQ(values, before);
        }
        // The check with a table size is the stricter one, so passing it implies passing
        // ValidateRpn. The reverse does not hold.
        if (ValidateTokenProgram(program, static_cast<int>(values.size())) == 1) {
            ASSERT_EQ(ValidateRpn(program), 1);
        }
    }
}

TEST(Expression, RationalExponentParity)
{
    // The result is 1 for an odd numerator over an odd denominator, 2 for an even numerator over
    // an odd one, and 0 when no such fraction is found. This matches (-8)^(1/3) = -2, (-8)^(2/3) =
    // 4 and the refusal of (-4)^0.5. The sign of the exponent plays no part.
    EXPECT_EQ(RationalExponentParity(1.0 / 3.0), 1);
    EXPECT_EQ(RationalExponentParity(2.0 / 3.0), 2);
    EXPECT_EQ(RationalExponentParity(-1.0 / 3.0), 1);
    EXPECT_EQ(RationalExponentParity(-2.0 / 5.0), 2);
    // 3/99 equals 1/33 and is recognised, while 1/101 below is not.
    EXPECT_EQ(RationalExponentParity(3.0 / 99.0), 1);
    EXPECT_EQ(RationalExponentParity(0.5), 0);
    EXPECT_EQ(RationalExponentParity(0.25), 0);
    EXPECT_EQ(RationalExponentParity(1.0 / 101.0), 0);
    EXPECT_EQ(RationalExponentParity(0.0), 0);
}

TEST(Expression, RandomDrawsIntegersUpToItsArgument)
{
    SeedRandom(12345);
    double r = 0.0;
    bool sawZero = false;
    for (int i = 0; i < 300; ++i) {
        // The argument is cut to 10, and both 0 and 10 are possible results.
        ASSERT_EQ(EvaluateExpression("RANDOM(10.9)", &r, kAngleRadians), 1);
        EXPECT_GE(r, 0.0);
        EXPECT_LE(r, 10.0);
        EXPECT_EQ(r, std::trunc(r));
        sawZero = sawZero || r == 0.0;
        ASSERT_EQ(EvaluateExpression("RANDOM(-3)", &r, kAngleRadians), 1);
        EXPECT_GE(r, 0.0);
        EXPECT_LE(r, 3.0);
    }
    EXPECT_TRUE(sawZero);

    // trunc(r / 32767 * m) with m = trunc|x|.
    const struct {
        const char* text;
        double m;
    } draws[] = {{"RANDOM(1000)", 1000}, {"RANDOM(-77,9)", 77}, {"RANDOM(0.5)", 0}};
    for (const auto& d : draws) {
        // Seeding twice lets the raw draw be read first and then repeated inside the formula,
        // which must use exactly that first draw.
        SeedRandom(2024);
        const int drawn = NextRandom();
        SeedRandom(2024);
        ASSERT_EQ(EvaluateExpression(d.text, &r, kAngleRadians), 1) << d.text;
        // With a draw of 16384 and m = 1000 this is trunc(500.015) = 500. An m of 0 gives 0 for
        // any draw.
        EXPECT_EQ(r, std::trunc(drawn / 32767.0 * d.m)) << d.text;
    }

    // The argument itself comes only from the generator's maximum.
    std::uint32_t seed = 0;
    // Looks for a seed whose first draw is the maximum; the assertion keeps the search from
    // running on without end.
    for (;; ++seed) {
        SeedRandom(seed);
        if (NextRandom() == kRandomMax)
            break;
        ASSERT_LT(seed, 10000000u);
    }
    // The search has already consumed the draw, so the generator is set back.
    SeedRandom(seed);
    ASSERT_EQ(EvaluateExpression("RANDOM(10.9)", &r, kAngleRadians), 1);
    // A draw of 32766 would give 9.9997, cut to 9.
    EXPECT_EQ(r, 10.0);
}

TEST(Random, SeedFromTimeUsesSecondsTimesAHundred)
{
    const auto firstAfter = [](std::time_t t) {
        // The product is formed in 64 bits and then cut to the low 32, which is the seed the
        // generator receives.
        SeedRandom(static_cast<std::uint32_t>(static_cast<std::uint64_t>(t) * 100u));
        // Braced initialisers are evaluated from left to right, so the three draws keep their
        // order.
        return std::vector<int>{NextRandom(), NextRandom(), NextRandom()};
    };
    const std::time_t before = std::time(nullptr);
    SeedRandomFromTime();
    const std::vector<int> drawn = {NextRandom(), NextRandom(), NextRandom()};
    const std::time_t after = std::time(nullptr);
    // The clock may tick between the calls, so the second before and the second after are both
    // accepted.
    EXPECT_TRUE(drawn == firstAfter(before) || drawn == firstAfter(after));
}

TEST(Random, SequenceIsReproducibleAndInRange)
{
    SeedRandom(7);
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) {
        const int v = NextRandom();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kRandomMax);
        first.push_back(v);
    }
    // Seeding again must restart the sequence fully, whatever was drawn before.
    SeedRandom(7);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(NextRandom(), first[i]);
    SeedRandom(8);
    EXPECT_NE(NextRandom(), first[0]);
}

}  // namespace
