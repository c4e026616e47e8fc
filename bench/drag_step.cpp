// One step of dragging a free point with 1,000 dependants in a maximised
// construction window (mouse move, the point moved, the list recomputed, the
// frame drawn at once) against a bare redraw of the same frame. Run it under
// a virtual X server.
#include "gl_bench.h"

#include "model/document.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "platform/message_hook.h"
#include "shell/app.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <memory>

namespace {

void Wait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents();
}

void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, p, w->mapToGlobal(p), button, buttons, {});
    QApplication::sendEvent(w, &e);
}

template <class T>
T* Make(CConstructionDoc* doc, int code, CElement* a, CElement* b)
{
    auto* e = new T(code, doc->kindDefaults[KindOfCode(code)], 0);
    e->parents[0] = a;
    e->parents[1] = b;
    return e;
}

// The dragged point at the origin; 250 fixed points around it, each with a
// segment to the dragged point, their midpoint, a segment from the midpoint
// and the midpoint of that: 1,000 dependants.
void Build(CConstructionDoc* doc, CElementList* list)
{
    auto* dragged = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
    list->Append(dragged);
    for (int i = 0; i < 250; ++i) {
        auto* p = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
        p->position = Point3{(i % 16) * 0.6 - 4.5, (i / 16) * 0.6 - 4.5, (i % 3) * 0.5};
        list->Append(p);
        list->Append(Make<CStraightElement>(doc, 10015, dragged, p));
        CElement* m = Make<CPointElement>(doc, 10070, dragged, p);
        list->Append(m);
        list->Append(Make<CStraightElement>(doc, 10015, m, p));
        list->Append(Make<CPointElement>(doc, 10070, m, p));
    }
}

struct Session {
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CGeometryApp> app;
    CChildFrame* window = nullptr;
    QPoint grab;

    Session()
    {
        Hooks().programDirectory = [] { return QStringLiteral(ZEFT_SOURCE_DIR "/"); };
        SetMessageHook([](const MessageRequest&) { return MessageResult::Ok; });
        frame = std::make_unique<CMainFrame>();
        app = std::make_unique<CGeometryApp>(frame.get());
        app->InitInstance(QString());
        Wait(500);
        window = dynamic_cast<CChildFrame*>(frame->ActiveWindow());
        CConstructionDoc* doc = app->ActiveConstruction;
        auto* list = new CElementList;
        Build(doc, list);
        doc->ReplaceElementList(list, 1);
        Wait(200);
        const Point3 at = window->ProjectPoint(Point3{0, 0, 0});
        grab = QPoint(int(at.x + 0.5), window->Client()->height() - int(at.y + 0.5));
    }
    ~Session()
    {
        for (int i = 0; i < kConstructionSlots && app->Constructions[i] != nullptr; ++i)
            app->Constructions[i]->SetModified(0);
        frame->close();
    }
};

Session& TheSession()
{
    static Session session;
    return session;
}

void BM_BareRedraw(benchmark::State& state)
{
    Session& s = TheSession();
    for (auto _ : state) {
        s.window->Redraw();
        glFinish();
    }
}
BENCHMARK(BM_BareRedraw)->Unit(benchmark::kMillisecond);

void BM_DragStep(benchmark::State& state)
{
    Session& s = TheSession();
    QWidget* client = s.window->Client();
    CConstructionDoc* doc = s.app->ActiveConstruction;
    QPoint p = s.grab;
    Send(client, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    if (!doc->hoverValid || doc->hovered != doc->elements->head) {
        state.SkipWithError("the dragged point is not under the mouse");
        return;
    }
    Send(client, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    p += QPoint(1, 0);
    Send(client, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);  // the drag starts
    int dx = -1;
    for (auto _ : state) {
        p += QPoint(dx, 0);
        dx = -dx;
        Send(client, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        glFinish();
    }
    Send(client, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    state.counters["elements"] = doc->elements->Count();
    state.counters["undo_records"] = doc->history->count();
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
