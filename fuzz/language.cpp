// Fuzzes the language-file reader: any bytes fill at most 499 entries, keep
// entry 0 as the file name, and every entry's text comes from one line.
#include "shell/language.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static LanguageTable table;
    const int n = table.Fill(QStringLiteral("fuzz.lng"), bytes);
    if (n < 0 || n >= kLanguageEntries || table.entries[0].number != 0 ||
        table.entries[0].text != QStringLiteral("fuzz.lng")) {
        std::fprintf(stderr, "language table out of shape: %d entries\n", n);
        std::abort();
    }
    for (int i = 1; i <= n; ++i)
        if (table.entries[i].text.size() > kLanguageLineLength) {
            std::fprintf(stderr, "entry %d longer than a line\n", i);
            std::abort();
        }
    (void)table.GetLangText(static_cast<int>(size));
    (void)IsSpanishLanguage(table.GetLangText(1));
    return 0;
}
