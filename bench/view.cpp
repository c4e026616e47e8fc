// One camera-drag step of the construction window (mouse move to finished
// frame) against a bare redraw of the same frame, on 1,000 points and 1,000
// segments in a maximised window. Run it under a virtual X server.
#include "model/document.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "platform/message_hook.h"
#include "shell/app.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QElapsedTimer>

#include <GL/gl.h>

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

struct Session {
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CGeometryApp> app;
    CChildFrame* window = nullptr;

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
        CElement* prev = nullptr;
        for (int i = 0; i < 1000; ++i) {
            auto* p = new CPointElement(10000, doc->kindDefaults[1], 0);
            p->position = Point3{(i % 10) - 4.5, (i / 10 % 10) - 4.5, (i / 100) - 4.5};
            list->Append(p);
            if (prev != nullptr) {
                auto* s = new CStraightElement(10015, doc->kindDefaults[3], 0);
                s->parents[0] = prev;
                s->parents[1] = p;
                list->Append(s);
            }
            prev = p;
        }
        auto* s = new CStraightElement(10015, doc->kindDefaults[3], 0);
        s->parents[0] = prev;
        s->parents[1] = list->head;
        list->Append(s);
        doc->ReplaceElementList(list, 1);
        Wait(200);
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

void BM_CameraDragStep(benchmark::State& state)
{
    Session& s = TheSession();
    QWidget* client = s.window->Client();
    QPoint p(300, 200);
    Send(client, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    int dx = 1;
    for (auto _ : state) {
        p += QPoint(dx, 0);
        dx = -dx;
        Send(client, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        glFinish();
    }
    Send(client, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(BM_CameraDragStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
