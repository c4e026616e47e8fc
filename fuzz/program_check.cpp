// Fuzzes the check of compiled formula programs (as read from files): a
// program the check accepts runs without reading or writing outside the
// program, the value table or the stack. Input: one byte of value count, one
// of angle mode, then the program as little-endian int32 codes.
#include "kernel/expression.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int valueCount = data[0] % 40;
    const AngleMode mode = data[1] % 4;
    std::vector<std::int32_t> program((size - 2) / 4);
    if (!program.empty())
        std::memcpy(program.data(), data + 2, program.size() * 4);
    if (!ValidateTokenProgram(program, valueCount))
        return 0;
    std::vector<double> values(static_cast<std::size_t>(valueCount));
    for (int i = 0; i < valueCount; ++i)
        values[static_cast<std::size_t>(i)] = 0.5 * i - 3.0;
    EvaluateRpn(program, values, mode);
    return 0;
}
