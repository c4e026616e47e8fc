// The main window's command paths: refreshing every command state (done at
// idle and after each animation step) and choosing a tool, which deselects
// the construction and updates its views.
#include "model/document.h"
#include "model/elements/point.h"
#include "shell/app.h"
#include "shell/main_frame.h"
#include "shell/menus.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <set>

namespace {

// Starts the whole application once and keeps it for both benchmarks, which drive it through the
// frame that P() hands out. The environment, the language file and the directory hook are set
// before the frame and application objects that may read them. Closing runs the other way: the
// application object goes before the frame it was built on, and the QApplication after both.
struct Program {
    Program()
    {
        if (std::getenv("DISPLAY") == nullptr)
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
        qt = std::make_unique<QApplication>(argc, argv);
        QDir(dir.path()).mkpath("Languages");
        QFile f(dir.filePath("Languages/English.lng"));
        f.open(QIODevice::WriteOnly);
        QByteArray bytes = "Language = English\n";
        std::set<int> ids;
        // The set writes an id shared by several entries once, and 0 is left out. Id 12 gives the
        // line "12 = Text 12".
        for (const MenuEntry& e : MenuTable())
            if (e.textId != 0)
                ids.insert(e.textId);
        for (int id : ids)
            bytes += QByteArray::number(id) + " = Text " + QByteArray::number(id) + "\n";
        f.write(bytes);
        f.close();
        Hooks().programDirectory = [this] { return dir.path() + "/"; };
        frame = std::make_unique<CMainFrame>();
        app = std::make_unique<CGeometryApp>(frame.get());
        app->InitInstance(QString());
    }
    ~Program()
    {
        // Stops at the first empty slot, so it relies on the slots being filled from the front.
        for (int i = 0; i < kConstructionSlots && app->Constructions[i] != nullptr; ++i)
            app->Constructions[i]->SetModified(0);
        frame->close();
        app.reset();
        frame.reset();
    }
    // QApplication keeps referring to argc and argv, so they are members declared ahead of qt and
    // outlive it.
    int argc = 1;
    char name[8] = "bench";
    char* argv[2] = {name, nullptr};
    QTemporaryDir config;
    QTemporaryDir dir;
    std::unique_ptr<QApplication> qt;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CGeometryApp> app;
};

Program& P()
{
    static Program program;
    return program;
}

// Only tops the shared construction up to n and never removes anything, so the smaller size has to
// run before the larger one.
void FillPoints(int n)
{
    CConstructionDoc* doc = P().app->ActiveConstruction;
    while (doc->elements->Count() < n)
        doc->AddNewElements(new CPointElement(10000, doc->kindDefaults[1], 0), nullptr);
}

void BM_UpdateCommandStates(benchmark::State& state)
{
    Program& p = P();
    for (auto _ : state)
        p.frame->UpdateCommandStates();
}
BENCHMARK(BM_UpdateCommandStates)->Unit(benchmark::kMicrosecond);

void BM_ChooseTool(benchmark::State& state)
{
    Program& p = P();
    FillPoints(static_cast<int>(state.range(0)));
    bool segment = false;
    for (auto _ : state) {
        // The flag flips before it is read, so 5015 goes first and no two steps in a row choose
        // the same tool.
        p.frame->OnCommand((segment = !segment) ? 5015u : 5050u);
    }
}
BENCHMARK(BM_ChooseTool)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
