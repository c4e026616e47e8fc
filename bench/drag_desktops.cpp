// One drag step at 10,000 elements in a maximised construction window of a
// main window of the same size on whichever desktop the program runs: under
// X the frames go to the OpenGL window, on Wayland through the off-screen
// target and the window's picture; and the view taking the focus, as the
// press that starts a drag gives it. desktops/run.sh runs it on Xvfb and on
// weston's headless backend and compares the two; desktops/mouse.sh drags
// with the real pointer in the program itself.
#include "window_bench.h"

#include "view/drag_frame.h"

#include <QGuiApplication>

namespace {

constexpr QSize kFrameSize(960, 540);

constexpr Point3 kDraggedAt{0.0, 0.0, 3.0};

// A free point above a chain of 5,000 points on a 100 x 50 grid, joined to the
// chain's first point: 10,002 elements.
void BuildGridChain(CConstructionDoc* doc, CElementList* list)
{
    auto* dragged = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
    dragged->position = kDraggedAt;
    list->Append(dragged);
    CElement* first = nullptr;
    CElement* prev = nullptr;
    for (int i = 0; i < 5000; ++i) {
        auto* p = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
        p->position = Point3{(i % 100) * 0.08 - 4.0, (i / 100) * 0.08 - 2.0, 0.0};
        list->Append(p);
        if (prev != nullptr)
            list->Append(Make<CStraightElement>(doc, 10015, prev, p));
        else
            first = p;
        prev = p;
    }
    list->Append(Make<CStraightElement>(doc, 10015, prev, first));
    list->Append(Make<CStraightElement>(doc, 10015, dragged, first));
}

struct Session : WindowSession {
    Session() : WindowSession(BuildGridChain)
    {
        frame->showNormal();
        frame->resize(kFrameSize);
        WaitMs(300);
        frameRect = frame->geometry();
    }
    CConstructionDoc* Doc() const { return app->ActiveConstruction; }
    void Reset()
    {
        static_cast<CPointElement*>(Doc()->elements->head)->position = kDraggedAt;
        Doc()->elements->RecomputeAll(Doc()->angleMode, Doc()->unitScale, 0, nullptr, nullptr);
        Doc()->ClearHover();
        Settle();
        QApplication::processEvents();
    }
    QPoint Grab()
    {
        Point3 at = window->ProjectPoint(static_cast<CPointElement*>(Doc()->elements->head)->position);
        return QPoint(int(at.x + 0.5), window->Client()->height() - int(at.y + 0.5));
    }
};

Session& S() { return SessionOf<Session>(); }

// range(0): 1 with the kept picture of what does not move, 0 without.
void BM_DragStep(benchmark::State& state)
{
    Session& s = S();
    s.Reset();
    DragFrames::SetEnabled(state.range(0) != 0);
    QWidget* client = s.window->Client();
    QPoint p = s.Grab();
    SendMouse(client, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    if (!s.Doc()->hoverValid || s.Doc()->hovered != s.Doc()->elements->head) {
        state.SkipWithError("the dragged point is not under the mouse");
        DragFrames::SetEnabled(true);
        return;
    }
    SendMouse(client, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    int dx = -1;
    const auto step = [&] {
        p += QPoint(dx, 0);
        dx = -dx;
        SendMouse(client, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        // What the step sent to the windowing system is out, and the paints
        // it asked for are done, before the next.
        QGuiApplication::sync();
        QApplication::processEvents();
        glFinish();
    };
    step();
    step();
    const int keptBefore = s.window->DragStepFrames().StepsDrawn();
    const int framesBefore = s.window->FramesDrawn();
    for (auto _ : state)
        step();
    const double steps = double(state.iterations());
    state.counters["frames_per_step"] = (s.window->FramesDrawn() - framesBefore) / steps;
    state.counters["kept_per_step"] = (s.window->DragStepFrames().StepsDrawn() - keptBefore) / steps;
    SendMouse(client, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    DragFrames::SetEnabled(true);
    state.counters["elements"] = s.Doc()->elements->Count();
    state.counters["view_w"] = client->width();
    state.counters["view_h"] = client->height();
    state.counters["on_gl_window"] = s.window->DrawsOnGLWindow() ? 1 : 0;
    state.SetLabel(QGuiApplication::platformName().toStdString() + (state.range(0) ? " kept picture" : " plain"));
}
BENCHMARK(BM_DragStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Ten moves queued at once, as they queue behind a slow frame, and handled
// together: the frames they cost (under X the X server's queue merges such
// motions before Qt sees them; these are posted, so X draws each).
void BM_DragBurstOfTen(benchmark::State& state)
{
    Session& s = S();
    s.Reset();
    QWidget* client = s.window->Client();
    QPoint p = s.Grab();
    SendMouse(client, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    if (!s.Doc()->hoverValid || s.Doc()->hovered != s.Doc()->elements->head) {
        state.SkipWithError("the dragged point is not under the mouse");
        return;
    }
    SendMouse(client, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    int dx = -1;
    const auto burst = [&] {
        for (int i = 0; i < 10; ++i) {
            p += QPoint(dx, 0);
            dx = -dx;
            QCoreApplication::postEvent(client, new QMouseEvent(QEvent::MouseMove, p, client->mapToGlobal(p),
                                                                Qt::NoButton, Qt::LeftButton, {}));
        }
        QApplication::processEvents();
        QGuiApplication::sync();
        glFinish();
    };
    burst();
    const int framesBefore = s.window->FramesDrawn();
    for (auto _ : state)
        burst();
    state.counters["frames_per_burst"] = (s.window->FramesDrawn() - framesBefore) / double(state.iterations());
    SendMouse(client, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    state.SetLabel(QGuiApplication::platformName().toStdString());
}
BENCHMARK(BM_DragBurstOfTen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The view taking the focus, as a press on it from elsewhere gives it: what
// it draws for that (nothing shows the focus in the picture).
void BM_ViewTakesFocus(benchmark::State& state)
{
    Session& s = S();
    s.Reset();
    QWidget* client = s.window->Client();
    QApplication::setActiveWindow(s.frame.get());
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        client->clearFocus();
        QApplication::processEvents();
        const int before = s.window->FramesDrawn();
        state.ResumeTiming();
        client->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        QGuiApplication::sync();
        glFinish();
        state.PauseTiming();
        frames += s.window->FramesDrawn() - before;
        state.ResumeTiming();
        if (!client->hasFocus()) {
            state.SkipWithError("the view does not take the focus");
            break;
        }
    }
    state.counters["frames_per_focus"] = frames / double(state.iterations());
    state.SetLabel(QGuiApplication::platformName().toStdString());
}
BENCHMARK(BM_ViewTakesFocus)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
