// The depth limit of iterations, exact powers included.
#include "model/elements/iteration.h"

#include <gtest/gtest.h>

TEST(IterationDepthLimit, FollowsTheBudgetOfFiftyThousandCopies)
{
    struct Case { int m, b, limit; };
    const Case cases[] = {
        {3, 1, 50000 / 3}, {2, 1, 25000}, {1, 3, 9}, {7, 2, 12}, {2, 2, 14},
        // 50000 / 2 = 25000 is not a power; 50000 / 2 with b = 5: 5^6 = 15625.
        {2, 5, 6},
        // Exact powers: 50000 / 2 = 25000; 50000 / 20 = 2500 = 50^2; 50000 / 5 = 10^4.
        {20, 50, 2}, {5, 10, 4}, {1, 50000, 1}, {1, 50001, 0}, {1, 99, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IterationDepthLimit(c.m, c.b), c.limit) << c.m << " " << c.b;
}
