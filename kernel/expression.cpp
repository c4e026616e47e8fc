/*
 * Turns a short formula into a number in separate stages that also serve formulas with letters.
 * SplitExpression cuts the text into pieces, TokenizeExpression maps them to integer codes,
 * InfixToRpn reorders the codes into postfix form, ValidateRpn or ValidateTokenProgram checks the
 * stack balance and EvaluateRpn runs the program. Positive codes are operators and functions, 0
 * ends a sequence, and a negative code -k reads slot k of a value table. That table holds the
 * result in slot 0, the letters next and then the constants, in the order CollectConstants finds
 * them. EvaluateExpression runs the whole chain for text without letters.
 */
#include "kernel/expression.h"

#include "kernel/checked_math.h"
#include "kernel/helpers.h"
#include "kernel/random.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

// Columns are code, spelling and priority; the row with code 0 stops every scan. The binary minus
// must stay ahead of the unary one, because both are spelled "-" and LookupName returns the first
// match. Priority 0 keeps an open parenthesis on the operator stack until its partner arrives, and
// priority 5 marks the functions.
const TokenNameEntry TokenNameTable[kTokenNameCount + 1] = {
    {43, "+", 1},        {45, "-", 1},        {42, "*", 2},         {47, "/", 2},
    {94, "^", 3},        {110, "-", 4},       {40, "(", 0},         {41, ")", 99},
    {115, "SIN", 5},     {99, "COS", 5},      {116, "TAN", 5},      {83, "ASIN", 5},
    {67, "ACOS", 5},     {84, "ATAN", 5},     {108, "LN", 5},       {76, "LOG", 5},
    {97, "ABS", 5},      {113, "SQR", 5},     {105, "INT", 5},      {500, "SGN", 5},
    {501, "CEIL", 5},    {502, "FLOOR", 5},   {503, "ROUND", 5},    {504, "EXP", 5},
    {505, "SINH", 5},    {506, "COSH", 5},    {507, "TANH", 5},     {508, "SEC", 5},
    {509, "COSEC", 5},   {510, "COTG", 5},    {511, "RANDOM", 5},   {512, "SECH", 5},
    {513, "COSECH", 5},  {514, "COTGH", 5},   {525, "ASINH", 5},    {526, "ACOSH", 5},
    {527, "ATANH", 5},   {528, "ASECH", 5},   {529, "ACOSECH", 5},  {530, "ACOTGH", 5},
    {531, "ASEC", 5},    {532, "ACOSEC", 5},  {533, "ACOTG", 5},    {0, nullptr, 0},
};

namespace {

constexpr double kPiValue = 3.141592653589793;

// The value stack shared by every evaluation.
struct EvalStackType {
    // The storage is static, so one evaluation has to finish before another starts on it.
    double data[kEvalStackSize];
    int height;
};
EvalStackType EvalStack{};

bool IsSingleCharPiece(char c)
{
    // The decimal comma is not listed, so "1,5" stays one piece and reaches ParseDecimalNumber
    // whole.
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == '(' || c == ')';
}

bool IsBinaryOperator(int code)
{
    return code == kTokenAdd || code == kTokenSubtract || code == kTokenMultiply ||
           code == kTokenDivide || code == kTokenPower;
}

// Codes that take one value and leave one: every function row and unary minus.
bool IsUnaryCode(int code) { return code == kTokenNegate || OperatorPriority(code) == 5; }

// Index of the ')' closing the '(' at open, or count when there is none.
int FindClosingParen(const std::int32_t* tokens, int count, int open)
{
    int depth = 0;
    for (int i = open; i < count; ++i) {
        if (tokens[i] == kTokenOpen)
            ++depth;
        else if (tokens[i] == kTokenClose && --depth == 0)
            return i;
    }
    return count;
}

// Inserts a code at position at of a sequence of count codes; fails when the
// sequence already holds more than 98.
bool InsertToken(std::int32_t* tokens, int& count, int at, std::int32_t code)
{
    // The bound keeps count at kMaxFormulaTokens or less after the insertion.
    if (count > kMaxFormulaTokens - 1)
        return false;
    // Runs from the end downwards so that no code is overwritten before it has been moved.
    for (int i = count; i > at; --i)
        tokens[i] = tokens[i - 1];
    tokens[at] = code;
    ++count;
    return true;
}

// Value of a piece that is a decimal number or PI.
bool ConstantValue(std::string_view piece, double* value)
{
    if (ParseDecimalNumber(piece, value) == 1)
        return true;
    // The comparison is case-sensitive; EvaluateExpression raises its text to upper case
    // beforehand.
    if (piece != "PI")
        return false;
    *value = kPiValue;
    return true;
}

bool IsConstantPiece(std::string_view piece)
{
    double value = 0.0;
    return ConstantValue(piece, &value);
}

// Calls use(value) for every constant of the text in order; returns their
// count, or -1 when the text cannot be split.
template <typename Use>
int ForEachConstant(std::string_view text, Use use)
{
    ExpressionPiece pieces[kMaxExpressionPieces];
    const int pieceCount = SplitExpression(text, pieces);
    if (pieceCount < 0)
        return -1;
    int count = 0;
    // The pieces and the constant test are the same as in TokenizeExpression, so the n-th value
    // passed to use belongs to the n-th constant code. A change to one side must be made to the
    // other.
    for (int p = 0; p < pieceCount; ++p) {
        double value = 0.0;
        if (ConstantValue(text.substr(pieces[p].start, pieces[p].length), &value)) {
            use(value);
            ++count;
        }
    }
    return count;
}

// Shared check behind ValidateRpn and ValidateTokenProgram; valueCount < 0
// leaves operand indices unchecked.
int CheckProgram(std::span<const std::int32_t> program, int valueCount)
{
    const std::size_t limit = std::min<std::size_t>(program.size(), kTokenBufferSize);
    // Counts the values that would lie on the stack without computing any. An operand adds one, a
    // binary operator takes two and leaves one, and a unary code needs one and leaves the count as
    // it is.
    int markers = 0;
    std::size_t i = 0;
    for (; i < limit; ++i) {
        const std::int32_t code = program[i];
        if (code == kTokenEnd)
            break;
        if (code < 0) {
            // The slot is -code and must stay below valueCount. With valueCount = 3, the codes -1
            // and -2 pass and -3 is refused.
            if (valueCount >= 0 && code <= -valueCount)
                return 0;
            if (markers >= kEvalStackSize)
                return 0;
            ++markers;
        } else if (IsBinaryOperator(code)) {
            if (markers < 2)
                return 0;
            --markers;
        } else if (IsUnaryCode(code)) {
            if (markers < 1)
                return 0;
        } else {
            // Parentheses and unknown codes end here, since neither belongs in a postfix program.
            return 0;
        }
    }
    if (i == limit)
        return 0;  // no terminating 0 within the codes a program may hold
    // Exactly one value must remain, so an empty program fails as well.
    return markers == 1 ? 1 : 0;
}

// Decimal exponent guard of * (sign 1) and / (sign -1), for non-zero a and b:
// log10|a| + sign * log10|b| > 99. The exact test takes logarithms; clear
// cases are settled from the rounded product or quotient first (far from the
// limit the two agree).
bool DecimalExponentAbove99(double a, double b, double productOrQuotient, double sign)
{
    const double m = std::fabs(productOrQuotient);
    // Outside the band from 1e97 to 1e101 the rounded result decides without a logarithm. 1e50 *
    // 1e50 falls inside it, and its exponent sum of 100 is refused; 1e60 * 1e38 gives 98 and
    // passes.
    if (m < 1e97)
        return false;
    if (m > 1e101)
        return true;
    return CheckedLog10(std::fabs(a)) + sign * CheckedLog10(std::fabs(b)) > 99.0;
}

bool ProductTooLarge(double a, double b)
{
    // Zero factors are excluded because they have no logarithm; their product needs no guard.
    return a != 0.0 && b != 0.0 && DecimalExponentAbove99(a, b, a * b, 1.0);
}

// b is not 0.
bool QuotientTooLarge(double a, double b) { return a != 0.0 && DecimalExponentAbove99(a, b, a / b, -1.0); }

// |b * log10|a|| > 99 for a != 0. The binary exponent e of a normal |a| bounds
// |log10|a|| by (|e| + 1) * log10(2).
bool PowerTooLarge(double a, double b)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(a);
    const int field = static_cast<int>((bits >> 52) & 0x7ff);
    // An exponent field of 0 (zero or subnormal) or 0x7ff (infinity or NaN) gives no usable bound,
    // so those values go straight to the logarithm.
    if (field != 0 && field != 0x7ff) {
        const int e = field - 1023;
        // Spares the logarithm in the common case. For 8^10, e = 3 gives 4 * 0.30103 * 10 = 12.04,
        // well under the limit. For 8^100 the bound is 120.4, so the exact test decides: 90.3
        // passes.
        const double bound = (std::abs(e) + 1) * 0.30103 * std::fabs(b);
        if (bound < 98.0)
            return false;
    }
    return std::fabs(b * CheckedLog10(std::fabs(a))) > 99.0;
}

// 1/c unless c is 0 or log10|c| < -99.
bool Reciprocal(double c, double* out)
{
    // The zero test comes first to keep 0 out of the logarithm. On failure out is not written.
    if (c == 0.0 || CheckedLog10(std::fabs(c)) < -99.0)
        return false;
    *out = 1.0 / c;
    return true;
}

// Units of the angle mode in one radian; 1 for radians and unknown modes
// (dividing or multiplying by 1 changes no value).
double UnitsPerRadian(AngleMode mode)
{
    if (mode == kAngleDegrees)
        return DegreesPerRadian;
    if (mode == kAngleGrads)
        return GradsPerRadian;
    return 1.0;
}

// The evaluator's conversions divide and multiply; AngleToRadians multiplies
// by the reciprocal, which differs in the last bit for some angles.
double ToRadians(double x, AngleMode mode) { return x / UnitsPerRadian(mode); }

double FromRadians(double y, AngleMode mode) { return y * UnitsPerRadian(mode); }

bool Power(double a, double b, double* out)
{
    // Any base to the power 0 is 1, including 0 itself, so this must precede the tests on a.
    if (b == 0.0) {
        *out = 1.0;
        return true;
    }
    // The magnitude test uses an absolute value, so extremely small results are refused along with
    // extremely large ones.
    if (a != 0.0 && PowerTooLarge(a, b))
        return false;
    if (b < 0.0 && a == 0.0)
        return false;
    // A negative base with a fractional exponent has a real result only when the exponent is a
    // fraction with an odd denominator. (-8)^(1/3) has an odd numerator and gives -2, (-8)^(2/3)
    // an even one and gives 4, and (-8)^0.5 fails.
    if (a < 0.0 && std::trunc(b) != b) {
        const int parity = RationalExponentParity(b);
        if (parity == 0)
            return false;
        const double r = CheckedPow(-a, b);
        *out = parity == 2 ? r : -r;
        return true;
    }
    *out = CheckedPow(a, b);
    return true;
}

double RoundHalfUp(double x)
{
    const double ip = std::trunc(x);
    const double f = x - ip;
    // The comparisons send halves upwards: 2.5 becomes 3 and -2.5 becomes -2, while -2.6 becomes
    // -3.
    if (f < -0.5)
        return ip - 1.0;
    if (f < 0.5)
        return ip;
    return ip + 1.0;
}

// One unary function; false when its guard fails.
bool ApplyFunction(int code, double x, AngleMode mode, double* out)
{
    double r = 0.0;
    // The case labels repeat the codes of TokenNameTable. A function row added there without a
    // case here would pass validation but fail in evaluation.
    switch (code) {
    case 110: r = -x; break;
    case 115: r = CheckedSin(ToRadians(x, mode)); break;
    case 99: r = CheckedCos(ToRadians(x, mode)); break;
    case 116: r = CheckedTan(ToRadians(x, mode)); break;
    case 83:
        if (x < -1.0 || x > 1.0)
            return false;
        r = FromRadians(CheckedAsin(x), mode);
        break;
    case 67:
        if (x < -1.0 || x > 1.0)
            return false;
        r = FromRadians(CheckedAcos(x), mode);
        break;
    case 84: r = FromRadians(CheckedAtan(x), mode); break;
    case 108:
        if (x <= 0.0)
            return false;
        r = CheckedLog(x);
        break;
    case 76:
        if (x <= 0.0)
            return false;
        r = CheckedLog10(x);
        break;
    case 97: r = std::fabs(x); break;
    case 113:
        if (x < 0.0)
            return false;
        r = CheckedSqrt(x);
        break;
    case 105: r = std::trunc(x); break;
    case 500: r = x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0); break;
    case 501: r = std::ceil(x); break;
    case 502: r = std::floor(x); break;
    case 503: r = RoundHalfUp(x); break;
    case 504:
        // Limits the argument before the call, so the result stays far from overflow; the
        // hyperbolic functions below use the same bound.
        if (std::fabs(x) > 199.0)
            return false;
        r = CheckedExp(x);
        break;
    case 505:
        if (std::fabs(x) > 199.0)
            return false;
        r = CheckedSinh(x);
        break;
    case 506:
        if (std::fabs(x) > 199.0)
            return false;
        r = CheckedCosh(x);
        break;
    case 507: r = CheckedTanh(x); break;
    case 508:
        // The function fails where its denominator is 0 or too small, instead of returning a huge
        // number.
        if (!Reciprocal(CheckedCos(ToRadians(x, mode)), &r))
            return false;
        break;
    case 509:
        if (!Reciprocal(CheckedSin(ToRadians(x, mode)), &r))
            return false;
        break;
    case 510:
        if (!Reciprocal(CheckedTan(ToRadians(x, mode)), &r))
            return false;
        break;
    case 511: {
        // The argument is cut to a whole, non-negative range first, so anything between -1 and 1
        // gives 0. The function draws a new number on each evaluation, so the same formula can
        // give different results.
        const double m = std::trunc(std::fabs(x));
        r = std::trunc(static_cast<double>(NextRandom()) / kRandomMax * m);
        break;
    }
    case 512:
        // The range test must stay on the left: it keeps the hyperbolic cosine from being computed
        // for a refused argument.
        if (std::fabs(x) > 199.0 || !Reciprocal(CheckedCosh(x), &r))
            return false;
        break;
    case 513:
        if (std::fabs(x) > 199.0 || !Reciprocal(CheckedSinh(x), &r))
            return false;
        break;
    case 514:
        if (!Reciprocal(CheckedTanh(x), &r))
            return false;
        break;
    case 525:
        r = CheckedLog(x + CheckedSqrt(x * x + 1.0));
        // For a large negative x the sum cancels to 0 and its logarithm is not finite. At x =
        // -1e9, x*x + 1 rounds to 1e18, whose root is exactly 1e9.
        if (std::isinf(r))
            return false;
        break;
    case 526:
        if (x * x - 1.0 < 0.0)
            return false;
        r = CheckedLog(x + CheckedSqrt(x * x - 1.0));
        if (std::isinf(r))
            return false;
        break;
    case 527:
        // The ends are excluded: at 1 the quotient below would divide by zero, and at -1 its
        // logarithm would be taken of 0.
        if (x >= 1.0 || x <= -1.0)
            return false;
        r = 0.5 * CheckedLog((1.0 + x) / (1.0 - x));
        break;
    case 528:
        if (x <= 0.0 || x > 1.0)
            return false;
        r = CheckedLog(CheckedSqrt(1.0 / (x * x) - 1.0) + 1.0 / x);
        break;
    case 529:
        if (x == 0.0)
            return false;
        r = CheckedLog(CheckedSqrt(1.0 / (x * x) + 1.0) + 1.0 / x);
        break;
    case 530:
        if (x >= -1.0 && x <= 1.0)
            return false;
        r = 0.5 * CheckedLog((x + 1.0) / (x - 1.0));
        break;
    case 531:
    case 532:
    case 533: {
        // These three inverses work on 1/x. ASEC of 2 is the arc cosine of 0.5, which is 60 in
        // degree mode.
        if (x == 0.0)
            return false;
        const double y = 1.0 / x;
        // A tiny x such as 1e-309 passes the zero test, yet its reciprocal overflows.
        if (std::isinf(y))
            return false;
        if (code == 533) {
            r = FromRadians(CheckedAtan(y), mode);
            break;
        }
        // Here |x| is below 1, where secant and cosecant take no values. ACOTG has left before
        // this test, as it accepts any finite y.
        if (y < -1.0 || y > 1.0)
            return false;
        r = FromRadians(code == 531 ? CheckedAcos(y) : CheckedAsin(y), mode);
        break;
    }
    default:
        return false;  // not an executable code
    }
    *out = r;
    return true;
}

}  // namespace

double AngleToRadians(double x, AngleMode mode) { return x * (1.0 / UnitsPerRadian(mode)); }

int SplitExpression(std::string_view text, std::span<ExpressionPiece> pieces)
{
    // Accepts 1 to 99 characters.
    if (text.empty() || text.size() >= 100)
        return -1;
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 127)
            return -1;
    int count = 0;
    const int size = static_cast<int>(text.size());
    int i = 0;
    while (i < size) {
        int length = 1;
        // Other characters run together up to the next operator or parenthesis: "SIN(A+1)" gives
        // SIN, (, A, +, 1 and ). "2A" therefore stays one piece, which the tokenizer refuses, so
        // multiplication must be written out.
        if (!IsSingleCharPiece(text[i]))
            while (i + length < size && !IsSingleCharPiece(text[i + length]))
                ++length;
        if (static_cast<std::size_t>(count) >= pieces.size())
            return -1;
        pieces[count++] = ExpressionPiece{i, length};
        i += length;
    }
    return count;
}

int LookupName(std::string_view piece)
{
    // For "-" the result is the binary code; TokenizeExpression decides whether it is a sign.
    for (const TokenNameEntry* row = TokenNameTable; row->code != 0; ++row)
        if (piece == row->name)
            return row->code;
    return 0;
}

int OperatorPriority(int code)
{
    for (const TokenNameEntry* row = TokenNameTable; row->code != 0; ++row)
        if (row->code == code)
            return row->priority;
    // Operands and unknown codes get 0, the same value as an open parenthesis.
    return 0;
}

int ParseDecimalNumber(std::string_view piece, double* value)
{
    if (piece.empty())
        return 0;
    // Pieces of a formula are shorter than the buffer; longer ones get a heap copy.
    char buffer[kTokenBufferSize];
    std::string heap;
    char* copy = buffer;
    if (piece.size() > sizeof buffer) {
        heap.resize(piece.size());
        copy = heap.data();
    }
    int points = 0;
    bool digits = false;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        char c = piece[i];
        // Comma and point are both accepted as the decimal mark. Signs and exponents are not: they
        // fall through to the refusal below.
        if (c == ',')
            c = '.';
        if (c == '.')
            ++points;
        else if (c >= '0' && c <= '9')
            digits = true;
        else
            return 0;
        copy[i] = c;
    }
    if (points > 1)
        return 0;
    // A lone "." or "," counts as the number 0.
    if (!digits) {
        *value = 0.0;
        return 1;
    }
    double v = 0.0;
    const char* end = copy + piece.size();
    const auto res = std::from_chars(copy, end, v, std::chars_format::fixed);
    // The whole piece must be consumed, and a number out of range is refused too; value is written
    // after both tests.
    if (res.ec != std::errc() || res.ptr != end)
        return 0;
    *value = v;
    return 1;
}

int TokenizeExpression(std::string_view text, std::string_view letters, TokenProgram& tokens)
{
    ExpressionPiece pieces[kMaxExpressionPieces];
    const int pieceCount = SplitExpression(text, pieces);
    if (pieceCount < 0 || letters.size() > 0xffff)
        return 0;  // operand codes must stay far inside int32
    const int n = static_cast<int>(letters.size());
    std::int32_t* t = tokens.data();
    int count = 0;
    int constants = 0;

    for (int p = 0; p < pieceCount; ++p) {
        const std::string_view piece = text.substr(pieces[p].start, pieces[p].length);
        std::int32_t code = LookupName(piece);
        if (code > 0) {
            // A minus is a sign at the start of the formula or after an operator, function or open
            // parenthesis. After an operand or a closing parenthesis it subtracts.
            if (code == kTokenSubtract && (count == 0 || (t[count - 1] > 0 && t[count - 1] != kTokenClose)))
                code = kTokenNegate;
        } else if (IsConstantPiece(piece)) {
            // Constants are numbered behind the n letters, in the layout CollectConstants fills.
            // With the letters "AB", the text "A*2+3" gives -1 for A, -3 for 2 and -4 for 3. A
            // repeated constant gets a slot of its own.
            code = -(n + 1 + constants);
            ++constants;
        } else {
            // Names and constants have been tried before, so a letter is the last choice. If a
            // letter occurs twice in letters, the first position counts.
            const std::size_t j = piece.size() == 1 ? letters.find(piece[0]) : std::string_view::npos;
            if (j == std::string_view::npos)
                return 0;
            code = -static_cast<std::int32_t>(j + 1);
        }
        if (count >= kMaxFormulaTokens)
            return 0;
        t[count++] = code;
    }

    // The operand of a unary minus runs to the next binary operator.
    for (int p = 0; p < count; ++p) {
        if (t[p] != kTokenNegate)
            continue;
        // Without the parentheses, InfixToRpn would emit the first minus of "--A" ahead of its
        // operand, as both have equal priority. Since the group ends at any binary operator,
        // "-3^2" is read as (-3)^2 = 9.
        if (!InsertToken(t, count, p + 1, kTokenOpen))
            return 0;
        int end = count;
        for (int j = p + 2; j < count; ++j) {
            const int priority = OperatorPriority(t[j]);
            // Priorities 1 to 3 belong to the binary operators.
            if (priority > 0 && priority < 4) {
                end = j;
                break;
            }
            // Jumps over a nested group so that its operators do not end the operand: in
            // "-(A+B)*C" the operand ends at the *, not at the +.
            if (t[j] == kTokenOpen)
                j = FindClosingParen(t, count, j);
        }
        if (!InsertToken(t, count, end, kTokenClose))
            return 0;
    }

    int opens = 0;
    int closes = 0;
    for (int i = 0; i < count; ++i) {
        opens += t[i] == kTokenOpen;
        closes += t[i] == kTokenClose;
    }
    // Missing parentheses are added at the outer ends: "A+B)*C" becomes "(A+B)*C" and "SIN(A"
    // becomes "SIN(A)". Only the totals are compared; a wrong order such as ")A(" is caught by
    // InfixToRpn.
    for (; closes > opens; ++opens)
        if (!InsertToken(t, count, 0, kTokenOpen))
            return 0;
    for (; opens > closes; ++closes)
        if (!InsertToken(t, count, count, kTokenClose))
            return 0;

    // After an operand the next code other than a parenthesis must be a binary operator, which
    // refuses "(A)(B)". Doubled operators such as "A**B" pass here and fail in ValidateRpn.
    bool afterOperand = false;
    for (int i = 0; i < count; ++i) {
        const std::int32_t code = t[i];
        if (code == kTokenOpen || code == kTokenClose)
            continue;
        if (afterOperand && !IsBinaryOperator(code))
            return 0;
        afterOperand = code < 0;
    }
    t[count] = kTokenEnd;
    return 1;
}

int InfixToRpn(const TokenProgram& tokens, TokenProgram& program)
{
    // Operands go straight to the output while operators wait on a stack until one of lower or
    // equal priority follows. "A+B*C" becomes A B C * +.
    std::int32_t stack[kTokenBufferSize];
    int height = 0;
    int out = 0;
    int i = 0;
    for (; i < kTokenBufferSize && tokens[i] != kTokenEnd; ++i) {
        const std::int32_t code = tokens[i];
        if (code < 0) {
            program[out++] = code;
        } else if (code == kTokenOpen) {
            stack[height++] = code;
        } else if (code == kTokenClose) {
            while (height > 0 && stack[height - 1] != kTokenOpen)
                program[out++] = stack[--height];
            // A closing parenthesis without an open one ends the conversion.
            if (height == 0)
                return 0;
            --height;
        } else {
            const int priority = OperatorPriority(code);
            // Equal priority also pops, so operators group from the left, the power included:
            // 2^3^2 is (2^3)^2 = 64.
            while (height > 0 && OperatorPriority(stack[height - 1]) >= priority)
                program[out++] = stack[--height];
            stack[height++] = code;
        }
    }
    if (i == kTokenBufferSize)
        return 0;  // unterminated sequence
    while (height > 0) {
        const std::int32_t code = stack[--height];
        if (code != kTokenOpen)
            program[out++] = code;
    }
    // Text such as "()" leaves no codes behind.
    if (out == 0)
        return 0;
    program[out] = kTokenEnd;
    return 1;
}

// A negative count switches off the slot check, for programs whose value table is not known yet.
int ValidateRpn(std::span<const std::int32_t> program) { return CheckProgram(program, -1); }

int ValidateTokenProgram(std::span<const std::int32_t> program, int valueCount)
{
    if (valueCount < 1)
        return 0;
    return CheckProgram(program, valueCount);
}

int CountConstants(std::string_view text)
{
    return ForEachConstant(text, [](double) {});
}

int CollectConstants(std::string_view text, int n, std::span<double> values)
{
    // Counting first means that values stays untouched when the constants do not fit. The table
    // needs n + 1 + count slots.
    const int count = CountConstants(text);
    if (count < 0 || n < 0 || static_cast<std::size_t>(n) + 1 + count > values.size())
        return -1;
    std::size_t at = static_cast<std::size_t>(n) + 1;
    ForEachConstant(text, [&](double value) { values[at++] = value; });
    return count;
}

int EvaluateRpn(std::span<const std::int32_t> program, std::span<double> values, AngleMode mode)
{
    // The flag is tested after every operator below, so an error left over from earlier work must
    // be cleared first.
    MathErrorFlag = 0;
    EvalStack.height = 0;
    if (program.empty() || program[0] == kTokenEnd || values.empty())
        return 0;

    const std::int32_t* code = program.data();
    const std::int32_t* const codeEnd = code + program.size();
    // Sizes beyond int range cannot be addressed by operand codes anyway.
    const std::int64_t valueCount = static_cast<std::int64_t>(values.size());
    const double* const table = values.data();
    double* const stack = EvalStack.data;
    int height = 0;

    for (; code != codeEnd; ++code) {
        const std::int32_t c = *code;
        double r = 0.0;
        if (c < 0) {
            // Widened before negating, because the smallest 32-bit integer has no positive
            // counterpart. Slot 0 cannot be an operand, since code 0 ends the program.
            const std::int64_t k = -static_cast<std::int64_t>(c);
            if (k >= valueCount || height >= kEvalStackSize)
                return 0;
            r = table[k];
            if (!std::isfinite(r))
                return 0;
            stack[height++] = r;
            continue;
        }
        if (c == kTokenEnd)
            break;
        if (IsBinaryOperator(c)) {
            if (height < 2)
                return 0;
            // The right operand is on top and is removed; the left one stays in place and is
            // overwritten by the result at the end of the loop.
            const double b = stack[--height];
            const double a = stack[height - 1];
            switch (c) {
            case kTokenAdd: r = a + b; break;
            case kTokenSubtract: r = a - b; break;
            case kTokenMultiply:
                if (ProductTooLarge(a, b))
                    return 0;
                r = a * b;
                break;
            case kTokenDivide:
                if (b == 0.0 || QuotientTooLarge(a, b))
                    return 0;
                r = a / b;
                break;
            default:
                if (!Power(a, b, &r))
                    return 0;
                break;
            }
        } else {
            if (height < 1)
                return 0;
            if (!ApplyFunction(c, stack[height - 1], mode, &r))
                return 0;
        }
        // Addition and subtraction have no range guard of their own; their overflow is caught by
        // this finite test.
        if (MathErrorFlag != 0 || !std::isfinite(r))
            return 0;
        stack[height - 1] = r;
    }
    // Reaching codeEnd means that no terminator was seen. The top value becomes the result; that
    // exactly one value is left is what ValidateRpn checks.
    if (code == codeEnd || height < 1)
        return 0;  // no terminating 0
    values[0] = stack[height - 1];
    EvalStack.height = height - 1;
    // Success is -1 here, unlike the 1 of the other steps. On failure values[0] keeps its old
    // content.
    return -1;
}

int ProgramLength(std::span<const std::int32_t> program)
{
    for (std::size_t i = 0; i < program.size(); ++i)
        if (program[i] == kTokenEnd)
            return static_cast<int>(i + 1);
    return 0;
}

int RationalExponentParity(double e)
{
    // Tries odd denominators until d * e is a whole number m, then returns 1 for an odd m and 2
    // for an even one. For 0.6, d = 3 gives 1.8 and d = 5 gives 3, so the answer is 1. An exponent
    // of 0.5 never fits and gives 0.
    for (int d = 3; d <= 99; d += 2) {
        const double p = d * e;
        const double f = std::floor(p);
        double m;
        // Rounding can leave the product just above or just below the whole number, so both sides
        // are tested.
        if (p - f < 1e-10)
            m = f;
        else if (1.0 - (p - f) < 1e-10)
            m = f + 1.0;
        else
            continue;
        // An exponent this close to 0 has no usable numerator.
        if (m == 0.0)
            return 0;
        const double half = m * 0.5;
        return std::floor(half) == half ? 2 : 1;
    }
    return 0;
}

int EvaluateExpression(std::string_view text, double* result, AngleMode mode)
{
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    // An embedded null character would cut the text short in the terminated copy below, so it is
    // refused.
    if (result == nullptr || text.empty() || text.size() > 100 || text.find('\0') != std::string_view::npos)
        return 0;

    // Room for the 100 characters allowed above and the terminator.
    char work[101 + 1];
    std::memcpy(work, text.data(), text.size());
    work[text.size()] = '\0';
    RemoveBlanks(work);
    for (char* c = work; *c != '\0'; ++c)
        if (*c >= 'a' && *c <= 'z')
            *c = static_cast<char>(*c - 'a' + 'A');
    const std::string_view upper(work);

    TokenProgram tokens{};
    TokenProgram program{};
    // The letter list is empty, so a variable makes the tokenizer fail. "2+3*4" becomes the
    // program -1 -2 -3 42 43 0 with 2, 3 and 4 in slots 1 to 3, and evaluates to 14.
    if (TokenizeExpression(upper, {}, tokens) != 1 || InfixToRpn(tokens, program) != 1 ||
        ValidateRpn(program) != 1)
        return 0;
    ValueTable values{};
    if (CollectConstants(upper, 0, values) < 0)
        return 0;
    // result is written after this last check, so a failed call leaves it unchanged.
    if (EvaluateRpn(program, values, mode) != -1)
        return 0;
    *result = values[0];
    return 1;
}
