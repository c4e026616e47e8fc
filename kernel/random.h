// The program's own pseudo-random generator: integers 0..32767 on every
// platform, independent of the C library's rand().
#pragma once

#include <cstdint>

inline constexpr int kRandomMax = 32767;

// Restarts the sequence from a seed.
void SeedRandom(std::uint32_t seed);

// Seeds with the current time in seconds multiplied by 100 (done once at start-up).
void SeedRandomFromTime();

// The next integer of the sequence, 0..kRandomMax.
int NextRandom();
