// What the benchmarks of a construction window share: a main window with one
// maximised construction window under the virtual X server, its construction
// replaced by a built one, and mouse events sent straight to the view.
#pragma once

#include "bench/make_element.h"
#include "model/document.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "platform/message_hook.h"
#include "shell/app.h"
#include "view/child_frame.h"
#include "shell/main_frame.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QRect>

#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <memory>

// The dragged point at the origin; 250 fixed points on rings around it, each with a
// segment to the dragged point, their midpoint, a segment from the midpoint
// and the midpoint of that: 1,000 dependants.
inline void BuildThousandDependants(CConstructionDoc* doc, CElementList* list)
{
    auto* dragged = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
    list->Append(dragged);
    for (int i = 0; i < 250; ++i) {
        auto* p = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
        const double angle = i * 6.283185307179586 / 250;
        const double radius = 3.0 + (i % 4) * 0.5;
        p->position = Point3{radius * std::cos(angle), radius * std::sin(angle), 0.0};
        list->Append(p);
        list->Append(Make<CStraightElement>(doc, 10015, dragged, p));
        CElement* m = Make<CPointElement>(doc, 10070, dragged, p);
        list->Append(m);
        list->Append(Make<CStraightElement>(doc, 10015, m, p));
        list->Append(Make<CPointElement>(doc, 10070, m, p));
    }
}

// count points on a grid of 10 x 10 layers about the origin, joined in a
// closed chain of segments.
inline void BuildClosedChain(CConstructionDoc* doc, CElementList* list, int count)
{
    const double layers = count / 100;
    CElement* prev = nullptr;
    for (int i = 0; i < count; ++i) {
        auto* p = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
        p->position = Point3{(i % 10) - 4.5, (i / 10 % 10) - 4.5, (i / 100) - (layers - 1) / 2.0};
        list->Append(p);
        if (prev != nullptr)
            list->Append(Make<CStraightElement>(doc, 10015, prev, p));
        prev = p;
    }
    list->Append(Make<CStraightElement>(doc, 10015, prev, list->head));
}

inline void WaitMs(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents();
}

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, p, w->mapToGlobal(p), button, buttons, {});
    QApplication::sendEvent(w, &e);
}

// The program started with a new construction whose list `build` fills.
struct WindowSession {
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CGeometryApp> app;
    CChildFrame* window = nullptr;
    // The main window's rectangle and the construction's camera once built.
    QRect frameRect;
    Camera camera;

    explicit WindowSession(const std::function<void(CConstructionDoc* doc, CElementList* list)>& build)
    {
        Hooks().programDirectory = [] { return QStringLiteral(ZEFT_SOURCE_DIR "/"); };
        SetMessageHook([](const MessageRequest&) { return MessageResult::Ok; });
        frame = std::make_unique<CMainFrame>();
        app = std::make_unique<CGeometryApp>(frame.get());
        app->InitInstance(QString());
        WaitMs(500);
        window = dynamic_cast<CChildFrame*>(frame->ActiveWindow());
        CConstructionDoc* doc = app->ActiveConstruction;
        auto* list = new CElementList;
        build(doc, list);
        doc->ReplaceElementList(list, 1);
        WaitMs(200);
        frameRect = frame->geometry();
        camera = doc->camera;
    }
    // The main window back at its rectangle, the construction window
    // maximised and the camera as built, whatever ran before; then a frame
    // drawn and finished.
    void Settle()
    {
        if (frame->geometry() != frameRect)
            frame->setGeometry(frameRect);
        if (!window->isMaximized())
            window->showMaximized();
        app->ActiveConstruction->camera = camera;
        QApplication::processEvents();
        window->Redraw();
        glFinish();
    }
    virtual ~WindowSession()
    {
        for (int i = 0; i < kConstructionSlots && app->Constructions[i] != nullptr; ++i)
            app->Constructions[i]->SetModified(0);
        frame->close();
    }
};

// The one session of a benchmark program. It must go before the QApplication:
// the main window, its construction windows and the OpenGL context with its
// window are released while the application still stands.
inline std::unique_ptr<WindowSession>& SessionSlot()
{
    static std::unique_ptr<WindowSession> session;
    return session;
}

template <class S>
S& SessionOf()
{
    std::unique_ptr<WindowSession>& slot = SessionSlot();
    if (!slot)
        slot = std::make_unique<S>();
    return static_cast<S&>(*slot);
}

// Redraws of the window as it stands, each finished before the next.
inline void TimeBareRedraws(benchmark::State& state, CChildFrame* window)
{
    for (auto _ : state) {
        window->Redraw();
        glFinish();
    }
}

inline int RunWindowBenchmarks(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SessionSlot().reset();
    QApplication::processEvents();
    return 0;
}
