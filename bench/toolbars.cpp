// The toolbar images: the three image sets of a strip (made once per toolbar
// at start-up), the holder of a tool group (made at every 200 ms hold and
// every tool swap) and the menu images of strip 128.
#include "shell/toolbars.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

namespace {

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        if (std::getenv("DISPLAY") == nullptr)
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}

void BM_LoadColorBitmap(benchmark::State& state)
{
    Application();
    const int id = static_cast<int>(state.range(0));
    QWidget host;
    CColorToolBar bar(id, &host, {});
    bar.LoadToolBar(id);
    for (auto _ : state)
        bar.LoadColorBitmap(id, 0xFF00FF, 30, 30);
    state.SetLabel(std::to_string(ToolbarButtons(id).size()) + " buttons");
}
BENCHMARK(BM_LoadColorBitmap)->Arg(132)->Arg(133)->Arg(204)->Unit(benchmark::kMillisecond);

void BM_GroupHolder(benchmark::State& state)
{
    Application();
    QWidget host;
    for (auto _ : state) {
        CFlyoutToolBar holder(&host);
        holder.LoadToolBar(126);
        holder.LoadColorBitmap(126, 0xFF00FF, 30, 30);
        benchmark::DoNotOptimize(holder.HotImage(4));
    }
}
BENCHMARK(BM_GroupHolder)->Unit(benchmark::kMillisecond);

void BM_MenuImages(benchmark::State& state)
{
    Application();
    for (auto _ : state)
        benchmark::DoNotOptimize(MenuImages());
}
BENCHMARK(BM_MenuImages)->Unit(benchmark::kMillisecond);

}  // namespace
