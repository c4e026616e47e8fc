#include "kernel/random.h"

#include <ctime>

namespace {

// Linear congruential generator; the output is bits 16..30 of the state.
std::uint32_t g_randomState = 1;

}  // namespace

void SeedRandom(std::uint32_t seed) { g_randomState = seed; }

void SeedRandomFromTime()
{
    const auto now = static_cast<std::uint64_t>(std::time(nullptr));
    SeedRandom(static_cast<std::uint32_t>(now * 100u));
}

int NextRandom()
{
    g_randomState = g_randomState * 214013u + 2531011u;
    return static_cast<int>((g_randomState >> 16) & 0x7fffu);
}
