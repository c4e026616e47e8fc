#include "model/elements/iteration.h"

int IterationDepthLimit(int m, int b)
{
    if (m < 1)
        m = 1;
    const long long budget = 50000 / m;
    if (b < 2)
        return static_cast<int>(budget);
    // Whole powers, so that an exact power gives its own exponent rather
    // than one less from a rounded logarithm.
    int depth = 0;
    for (long long power = b; power <= budget; power *= b)
        ++depth;
    return depth;
}
