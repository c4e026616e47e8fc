// The pictures out of a construction window against one redraw of it, on a
// construction of 1,000 elements (500 points joined by 500 segments) in a
// maximised window: the bitmap export at scale 2 with its file written, and
// the copy of the picture to the clipboard. Run it under a virtual X server.
#include "window_bench.h"

#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "view/export_commands.h"
#include "view/image_export.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <GL/gl.h>

#include <memory>

namespace {

void Build(CConstructionDoc* doc, CElementList* list) { BuildClosedChain(doc, list, 500); }

struct Session : WindowSession {
    Session() : WindowSession(Build)
    {
        ExportDialogHooks().saveFile = [this](const FileDialogRequest&) { return path; };
    }
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("view.bmp"));
};

Session& TheSession() { return SessionOf<Session>(); }

void BM_Redraw(benchmark::State& state)
{
    TimeBareRedraws(state, TheSession().window);
}
BENCHMARK(BM_Redraw)->Unit(benchmark::kMillisecond);

// The command as the menu runs it: a redraw, the picture at twice the
// client size, the file written through the atomic save.
void BM_SaveBitmapScale2(benchmark::State& state)
{
    Session& s = TheSession();
    s.app->esc_expdib.current = 2;
    for (auto _ : state) {
        SaveImageAsBitmap(*s.window, *s.frame);
        glFinish();
    }
    const QSize client = s.window->Client()->size();
    state.counters["width"] = client.width() * 2;
    state.counters["height"] = client.height() * 2;
    state.counters["bytes"] = double(QFile(s.path).size());
}
BENCHMARK(BM_SaveBitmapScale2)->Unit(benchmark::kMillisecond);

// A redraw and the picture read back onto the clipboard.
void BM_CopyImageToClipboard(benchmark::State& state)
{
    Session& s = TheSession();
    for (auto _ : state) {
        CopyImageToClipboard(*s.window, *s.frame);
        glFinish();
    }
}
BENCHMARK(BM_CopyImageToClipboard)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
