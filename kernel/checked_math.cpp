/*
 * Wraps the library functions with tests on the arguments and, where a valid argument can still
 * overflow or underflow, on the result. Failures meet in one helper that raises a shared flag and
 * gives 0, so the value alone does not tell an error from a true zero. Nothing here clears the
 * flag: a caller resets it before a calculation and reads it afterwards, and one failure along the
 * way stays visible.
 */
#include "kernel/checked_math.h"

#include <cfloat>
#include <cmath>

int MathErrorFlag = 0;

namespace {

double Fail()
{
    MathErrorFlag = 1;
    return 0.0;
}

bool Finite(double x) { return std::isfinite(x); }

// Underflow: a non-zero exact result that came out below the normal range.
bool Underflowed(double r) { return r != 0.0 ? std::fabs(r) < DBL_MIN : false; }

}  // namespace

double CheckedResult(double r) { return Finite(r) ? r : Fail(); }

double CheckedSqrtSlow(double x)
{
    if (!Finite(x) || x < 0.0)
        return Fail();
    return std::sqrt(x);
}

double CheckedAcos(double x)
{
    // A NaN passes both range comparisons, so the Finite test has to catch it. An argument just
    // above 1 from rounding is an error, not clamped.
    if (!Finite(x) || x < -1.0 || x > 1.0)
        return Fail();
    return std::acos(x);
}

double CheckedAsin(double x)
{
    if (!Finite(x) || x < -1.0 || x > 1.0)
        return Fail();
    return std::asin(x);
}

double CheckedAtan(double x)
{
    // Infinities are let through, since they have the finite limits of plus and minus pi/2.
    if (std::isnan(x))
        return Fail();
    return std::atan(x);
}

double CheckedAtan2(double y, double x)
{
    if (std::isnan(x) || std::isnan(y))
        return Fail();
    return std::atan2(y, x);
}

// Trigonometric functions lose all precision far out; infinite arguments are domain errors.
static constexpr double kTrigLimit = 9.223372036854775807e18;  // 2^63

double CheckedSin(double x)
{
    if (!Finite(x) || std::fabs(x) >= kTrigLimit)
        return Fail();
    return std::sin(x);
}

double CheckedCos(double x)
{
    if (!Finite(x) || std::fabs(x) >= kTrigLimit)
        return Fail();
    return std::cos(x);
}

double CheckedTan(double x)
{
    if (!Finite(x) || std::fabs(x) >= kTrigLimit)
        return Fail();
    return CheckedResult(std::tan(x));
}

double CheckedSinh(double x)
{
    if (!Finite(x))
        return Fail();
    return CheckedResult(std::sinh(x));
}

double CheckedCosh(double x)
{
    if (!Finite(x))
        return Fail();
    return CheckedResult(std::cosh(x));
}

double CheckedTanh(double x)
{
    if (std::isnan(x))
        return Fail();
    return std::tanh(x);
}

double CheckedExp(double x)
{
    if (!Finite(x))
        return Fail();
    const double r = std::exp(x);
    // exp is never exactly 0, so a zero means underflow, as for x = -800.
    if (!Finite(r) || r == 0.0 || Underflowed(r))
        return Fail();
    return r;
}

double CheckedLog(double x)
{
    if (!Finite(x) || x <= 0.0)
        return Fail();
    return std::log(x);
}

double CheckedLog10(double x)
{
    if (!Finite(x) || x <= 0.0)
        return Fail();
    return std::log10(x);
}

double CheckedPow(double x, double y)
{
    if (!Finite(x) || !Finite(y))
        return Fail();
    if (x < 0.0 && std::floor(y) != y)
        return Fail();  // negative base, non-integer exponent
    if (x == 0.0 && y < 0.0)
        return Fail();  // pole
    const double r = std::pow(x, y);
    if (!Finite(r))
        return Fail();
    // A zero base is exempt because 0^2 is exactly 0, while 1e-200 squared gives 0 only by
    // underflow.
    if (x != 0.0 && (r == 0.0 || Underflowed(r)))
        return Fail();
    return r;
}

double CheckedFmod(double x, double y)
{
    if (!Finite(x) || std::isnan(y) || y == 0.0)
        return Fail();
    return std::fmod(x, y);
}
