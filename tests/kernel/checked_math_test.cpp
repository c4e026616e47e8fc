/*
 * Runs the checked maths functions through one table of calls, each with the flag and value it
 * must give. A failing call returns 0 and sets the global MathErrorFlag to 1. The flag is cleared
 * before each call and again after the loop, so no error carries over to the next case or test.
 */
#include "kernel/checked_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Calls are stored as functions so that they run inside the loop, after the flag is cleared, and
// not while the table is built.
struct MathCase {
    const char* name;
    std::function<double()> call;
    bool error;
    double expected;  // checked only without error
};

TEST(CheckedMath, DomainAndRangeErrorsGiveZeroAndSetTheFlag)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero alone does not mean failure: acos of 1 is a proper 0, while exp of -1000 gives 0 with
    // the flag set. Only the flag tells them apart.
    const MathCase cases[] = {
        {"sqrt of tiny negative", [] { return CheckedSqrt(-1e-17); }, true, 0},
        {"sqrt of 4", [] { return CheckedSqrt(4.0); }, false, 2.0},
        {"acos just above 1", [] { return CheckedAcos(1.0000000001); }, true, 0},
        {"acos of 1", [] { return CheckedAcos(1.0); }, false, 0.0},
        {"asin below -1", [] { return CheckedAsin(-1.5); }, true, 0},
        {"log of 0", [] { return CheckedLog(0.0); }, true, 0},
        {"log of -1", [] { return CheckedLog(-1.0); }, true, 0},
        {"log10 of 100", [] { return CheckedLog10(100.0); }, false, 2.0},
        {"exp overflow", [] { return CheckedExp(1000.0); }, true, 0},
        {"exp underflow", [] { return CheckedExp(-1000.0); }, true, 0},
        {"pow negative base fraction", [] { return CheckedPow(-8.0, 1.0 / 3.0); }, true, 0},
        {"pow zero to negative", [] { return CheckedPow(0.0, -1.0); }, true, 0},
        {"pow overflow", [] { return CheckedPow(10.0, 400.0); }, true, 0},
        {"pow negative integer", [] { return CheckedPow(-2.0, 3.0); }, false, -8.0},
        {"sin of infinity", [inf] { return CheckedSin(inf); }, true, 0},
        {"cosh overflow", [] { return CheckedCosh(1000.0); }, true, 0},
        {"fmod by zero", [] { return CheckedFmod(1.0, 0.0); }, true, 0},
        {"nan argument", [nan] { return CheckedSqrt(nan); }, true, 0},
        {"result of infinity", [inf] { return CheckedResult(inf); }, true, 0},
    };
    for (const MathCase& c : cases) {
        MathErrorFlag = 0;
        const double r = c.call();
        EXPECT_EQ(MathErrorFlag, c.error ? 1 : 0) << c.name;
        if (c.error)
            EXPECT_EQ(r, 0.0) << c.name;
        else
            EXPECT_DOUBLE_EQ(r, c.expected) << c.name;
        EXPECT_FALSE(std::isnan(r)) << c.name;
    }
    MathErrorFlag = 0;
}

}  // namespace
