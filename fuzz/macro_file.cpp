// Fuzzes the macro-file reader; an accepted macro writes and reads back the same.
#include "model/files/construction_file.h"
#include "model/files/macro_file.h"
#include "model/files/macro_record.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    MacroSlot slot;
    if (ReadMacroBytes(bytes, &slot) != kFileRead)
        return 0;
    QByteArray first, second;
    MacroSlot back;
    // The two written forms are compared, not the input with the first of them, so accepted input
    // that the writer would lay out differently still passes. The chain stops at its first
    // failure, so back is read only from bytes the writer produced.
    if (!MacroFileBytes(slot, &first) || ReadMacroBytes(first, &back) != kFileRead ||
        !MacroFileBytes(back, &second) || second != first) {
        std::fprintf(stderr, "accepted macro does not write and read back the same\n");
        std::abort();
    }
    FreeMacroSlot(&slot);
    FreeMacroSlot(&back);
    return 0;
}
