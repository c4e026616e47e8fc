// Language texts: the linear lookup over a full table, filling the table from
// a file's bytes, and building construction descriptions.
#include "shell/app.h"

#include <benchmark/benchmark.h>

namespace {

// Writes 497 numbered lines, 10000 to 14960 in steps of ten. They end in "\r\n", while the three
// header lines end in "\n", so Fill meets both line endings.
QByteArray FullFile()
{
    QByteArray bytes = "; comment line\nLanguage = English\nAuthor = bench\n";
    for (int i = 0; i < 497; ++i)
        bytes += QByteArray::number(10000 + 10 * i) + " = An interface text of ordinary length " +
                 QByteArray::number(i) + "\r\n";
    return bytes;
}

const LanguageTable& FullTable()
{
    // Both statics are set up on the first call only. The comma expression drops the result of
    // Fill and yields true, so filling happens once and stays outside the timed loops.
    static LanguageTable table;
    static bool filled = (table.Fill(QStringLiteral("English.lng"), FullFile()), true);
    (void)filled;
    return table;
}

void BM_GetLangTextFirst(benchmark::State& state)
{
    const LanguageTable& t = FullTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(t.GetLangText(1));
}
BENCHMARK(BM_GetLangTextFirst);

void BM_GetLangTextLast(benchmark::State& state)
{
    const LanguageTable& t = FullTable();
    // 10000 + 10 * 496 = 14960 is the number on the last line, so the linear lookup has to pass
    // the entries before it.
    for (auto _ : state)
        benchmark::DoNotOptimize(t.GetLangText(10000 + 10 * 496));
}
BENCHMARK(BM_GetLangTextLast);

void BM_GetLangTextMissing(benchmark::State& state)
{
    const LanguageTable& t = FullTable();
    // 99999 lies above 14960, so no line carries it and the search finds no match.
    for (auto _ : state)
        benchmark::DoNotOptimize(t.GetLangText(99999));
}
BENCHMARK(BM_GetLangTextMissing);

void BM_FillFullTable(benchmark::State& state)
{
    const QByteArray bytes = FullFile();
    // One table serves the whole run, so from the second iteration on Fill works on a table that
    // already holds texts.
    LanguageTable t;
    for (auto _ : state)
        benchmark::DoNotOptimize(t.Fill(QStringLiteral("English.lng"), bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_FillFullTable);

void BM_CompositeDescription(benchmark::State& state)
{
    const LanguageTable& t = FullTable();
    QString kinds[kKindCount];
    for (int k = 0; k < kKindCount; ++k)
        kinds[k] = QStringLiteral("kind");
    for (auto _ : state)
        benchmark::DoNotOptimize(ConstructionDescription(10822, t, kinds));
}
BENCHMARK(BM_CompositeDescription);

}  // namespace
