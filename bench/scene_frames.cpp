// A mixed construction in a maximised construction window: its frames at
// 1,000, 10,000 and 100,000 elements and their floor, a drag step at 10,000
// elements, the resident memory over 20 drag gestures there against the start
// and the undo records, and opening a file of 100,000 elements up to its
// first frame against reading, one recompute and one frame. Run it under a
// virtual X server.
#include "window_bench.h"

#include "model/elements/circle.h"
#include "model/elements/point.h"
#include "model/elements/polygon.h"
#include "model/elements/straight.h"
#include "model/files/construction_file.h"
#include "shell/file_commands.h"
#include "view/drag_frame.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

template <class T>
T* Make(CConstructionDoc* doc, int code, std::initializer_list<CElement*> parents)
{
    auto* e = new T(code, doc->kindDefaults[KindOfCode(code)], static_cast<int>(parents.size()));
    int i = 0;
    for (CElement* p : parents)
        e->parents[i++] = p;
    return e;
}

// Groups of ten on a grid: three free points, their midpoint, two segments, a
// vector, the circle through them, their triangle and one more midpoint.
void BuildMixed(CConstructionDoc* doc, CElementList* list, int count)
{
    const int groups = count / 10;
    const int side = std::max(1, static_cast<int>(std::ceil(std::cbrt(double(groups)))));
    const double step = 8.0 / side;
    for (int g = 0; g < groups; ++g) {
        const Point3 at{(g % side - side / 2.0) * step, ((g / side) % side - side / 2.0) * step,
                        (g / side / side - side / 2.0) * step};
        CPointElement* p[3];
        for (int i = 0; i < 3; ++i) {
            p[i] = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
            const double a = i * 2.1 + g * 0.37;
            p[i]->position = Point3{at.x + 0.3 * step * std::cos(a), at.y + 0.3 * step * std::sin(a),
                                    at.z + 0.1 * step * i};
            list->Append(p[i]);
        }
        auto* m = Make<CPointElement>(doc, 10070, {p[0], p[1]});
        list->Append(m);
        list->Append(Make<CStraightElement>(doc, 10015, {p[0], p[1]}));
        list->Append(Make<CStraightElement>(doc, 10015, {p[1], p[2]}));
        list->Append(Make<CStraightElement>(doc, 10010, {m, p[2]}));
        list->Append(Make<CCircle>(doc, 10030, {p[0], p[1], p[2]}));
        auto* t = new CPolygon(10055, doc->kindDefaults[kKindPolygon], 3, 1);
        for (int i = 0; i < 3; ++i)
            t->parents[i] = p[i];
        list->Append(t);
        list->Append(Make<CPointElement>(doc, 10070, {p[1], p[2]}));
    }
}

// Above the grid, in front of everything.
constexpr Point3 kDraggedAt{0.0, 0.0, 5.5};

// The mixed construction with, first, a free point and its ten dependants
// (five segments to points of the construction and their midpoints).
void BuildWithDragged(CConstructionDoc* doc, CElementList* list, int count)
{
    auto* dragged = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
    dragged->position = kDraggedAt;
    list->Append(dragged);
    BuildMixed(doc, list, count - 11);
    CElement* e = list->head->next;
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < 97 && e->next != nullptr; ++k)
            e = e->next;
        while (e->code != 10000)
            e = e->next;
        list->Append(Make<CStraightElement>(doc, 10015, {dragged, e}));
        list->Append(Make<CPointElement>(doc, 10070, {dragged, e}));
    }
}

double ResidentMB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The element pool's chunks come from the heap: they are counted here.
double HeapMB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

struct Session : WindowSession {
    int built = 0;
    bool dragged = false;

    Session() : WindowSession([](CConstructionDoc*, CElementList*) {}) {}

    CConstructionDoc* Doc() const { return app->ActiveConstruction; }

    void Use(int count, bool withDragged)
    {
        if (built == count && dragged == withDragged)
            return;
        auto* list = new CElementList;
        if (withDragged)
            BuildWithDragged(Doc(), list, count);
        else
            BuildMixed(Doc(), list, count);
        Doc()->ReplaceElementList(list, 1);
        WaitMs(100);
        built = count;
        dragged = withDragged;
    }
};

Session& S() { return SessionOf<Session>(); }

void BM_Frame(benchmark::State& state)
{
    Session& s = S();
    s.Use(static_cast<int>(state.range(0)), false);
    s.window->Redraw();
    glFinish();
    TimeBareRedraws(state, s.window);
    state.counters["elements"] = s.Doc()->elements->Count();
}
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The frame's triangles, lines and points as drawn (lit, in window
// coordinates), caught with feedback and drawn in one call per type.
struct Floor {
    std::vector<GLfloat> triangles, lines, points;  // x y z r g b a per vertex
};

Floor CatchFloor(Session& s)
{
    Floor f;
    std::vector<GLfloat> buffer(std::size_t(1) << 26);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    s.window->Redraw();
    const GLint used = glRenderMode(GL_RENDER);
    if (used < 0)
        return f;
    auto vertex = [&](std::vector<GLfloat>& out, const GLfloat* v) { out.insert(out.end(), v, v + 7); };
    auto fits = [&](GLint i, GLint n) { return i + n <= used; };
    for (GLint i = 0; i < used;) {
        const auto token = static_cast<GLint>(buffer[i++]);
        switch (token) {
        case GL_POLYGON_TOKEN: {
            const int n = static_cast<int>(buffer[i++]);
            if (!fits(i, 7 * n))
                return f;
            for (int k = 1; k + 1 < n; ++k) {
                vertex(f.triangles, &buffer[i]);
                vertex(f.triangles, &buffer[i + 7 * k]);
                vertex(f.triangles, &buffer[i + 7 * (k + 1)]);
            }
            i += 7 * n;
            break;
        }
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN:
            vertex(f.lines, &buffer[i]);
            vertex(f.lines, &buffer[i + 7]);
            i += 14;
            break;
        case GL_POINT_TOKEN:
            vertex(f.points, &buffer[i]);
            i += 7;
            break;
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN:
            i += 7;
            break;
        case GL_PASS_THROUGH_TOKEN:
            i += 1;
            break;
        default:
            return f;
        }
    }
    return f;
}

void DrawFloor(const Floor& f, int w, int h)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, 0, h, 0, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (const auto& [data, mode] : {std::pair{&f.triangles, GL_TRIANGLES}, std::pair{&f.lines, GL_LINES},
                                     std::pair{&f.points, GL_POINTS}}) {
        if (data->empty())
            continue;
        glVertexPointer(3, GL_FLOAT, 7 * sizeof(GLfloat), data->data());
        glColorPointer(4, GL_FLOAT, 7 * sizeof(GLfloat), data->data() + 3);
        glDrawArrays(mode, 0, static_cast<GLsizei>(data->size() / 7));
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_LIGHTING);
}

void BM_Floor(benchmark::State& state)
{
    Session& s = S();
    s.Use(static_cast<int>(state.range(0)), false);
    const Floor f = CatchFloor(s);
    if (f.triangles.empty()) {
        state.SkipWithError("no feedback");
        return;
    }
    const int w = s.window->Client()->width(), h = s.window->Client()->height();
    for (auto _ : state) {
        DrawFloor(f, w, h);
        glFinish();
    }
    s.window->Redraw();
    state.counters["triangles"] = double(f.triangles.size() / 21);
    state.counters["lines"] = double(f.lines.size() / 14);
    state.counters["points"] = double(f.points.size() / 7);
}
BENCHMARK(BM_Floor)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The point to drag under the mouse and pressed, the drag started.
QPoint StartDrag(Session& s, benchmark::State& state)
{
    QWidget* client = s.window->Client();
    Point3 position = kDraggedAt;
    ElementPosition(s.Doc()->elements->head, &position);
    const Point3 at = s.window->ProjectPoint(position);
    QPoint p(int(at.x + 0.5), client->height() - int(at.y + 0.5));
    SendMouse(client, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    if (!s.Doc()->hoverValid || s.Doc()->hovered != s.Doc()->elements->head) {
        state.SkipWithError("the dragged point is not under the mouse");
        return QPoint(-1, -1);
    }
    SendMouse(client, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    p += QPoint(1, 0);
    SendMouse(client, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    return p;
}

// One step of dragging a point with ten dependants in the 10,000-element
// construction (or the 100,000-element one), once the gesture is under way:
// drawn whole (plain) or from the kept picture of the rest (kept); against a
// bare frame of the same construction.
void BM_DragStep(benchmark::State& state)
{
    Session& s = S();
    s.Use(int(state.range(1)), true);
    DragFrames::SetEnabled(state.range(0) != 0);
    QWidget* client = s.window->Client();
    QPoint p = StartDrag(s, state);
    if (p.x() < 0)
        return;
    int dx = -1;
    const auto step = [&] {
        p += QPoint(dx, 0);
        dx = -dx;
        SendMouse(client, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        glFinish();
    };
    // The picture is kept by the second step of the gesture (the press's
    // move may not count as one).
    step();
    step();
    for (auto _ : state)
        step();
    SendMouse(client, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    DragFrames::SetEnabled(true);
    state.SetLabel(state.range(0) ? "kept picture" : "plain");
}
BENCHMARK(BM_DragStep)
    ->Args({0, 10000})
    ->Args({1, 10000})
    ->Args({0, 100000})
    ->Args({1, 100000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The start of a gesture: the pointer onto the point, the press and the first
// two steps (the release not counted). The first step is drawn whole, the
// second keeps the picture.
void BM_DragGestureStart(benchmark::State& state)
{
    Session& s = S();
    s.Use(10000, true);
    DragFrames::SetEnabled(state.range(0) != 0);
    QWidget* client = s.window->Client();
    for (auto _ : state) {
        QPoint p = StartDrag(s, state);
        if (p.x() < 0)
            return;
        p += QPoint(-1, 0);
        SendMouse(client, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        glFinish();
        state.PauseTiming();
        SendMouse(client, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    DragFrames::SetEnabled(true);
    state.SetLabel(state.range(0) ? "kept picture" : "plain");
}
BENCHMARK(BM_DragGestureStart)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameWithTheDragged(benchmark::State& state)
{
    S().Use(10000, true);
    S().window->Redraw();
    glFinish();
    TimeBareRedraws(state, S().window);
}
BENCHMARK(BM_FrameWithTheDragged)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Twenty gestures of ten steps each; the resident memory against the start
// and the undo records (one list copy each). Mesa's working set grows over
// the first few gestures and then stays: later gestures cost about a record.
void BM_MemoryOverGestures(benchmark::State& state)
{
    Session& s = S();
    s.Use(10000, true);
    QWidget* client = s.window->Client();
    for (auto _ : state) {
        s.window->Redraw();
        malloc_trim(0);
        const double heapBefore = HeapMB();
        double record = 0;
        {
            CElementList copy(s.Doc()->elements, 0);
            record = HeapMB() - heapBefore;
        }
        malloc_trim(0);
        const int records = s.Doc()->history->count();
        const double start = ResidentMB();
        const double heapStart = HeapMB();
        for (int g = 0; g < 20; ++g) {
            QPoint p = StartDrag(s, state);
            if (p.x() < 0)
                return;
            for (int i = 0; i < 10; ++i) {
                p += QPoint(i % 2 ? -2 : 3, 0);
                SendMouse(client, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
            }
            SendMouse(client, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
            QApplication::processEvents();
            if (g == 0 || g == 4 || g == 9)
                state.counters["after_" + std::to_string(g + 1) + "_MB"] = ResidentMB() - start;
        }
        const int added = s.Doc()->history->count() - records;
        const double growth = ResidentMB() - start;
        state.counters["start_MB"] = start;
        state.counters["undo_record_MB"] = record;
        state.counters["undo_records"] = added;
        state.counters["after_20_MB"] = growth;
        state.counters["beyond_records_MB"] = growth - added * record;
        state.counters["heap_after_20_MB"] = HeapMB() - heapStart;
        // Past the warm-up each gesture should cost one record.
        state.counters["per_gesture_11_to_20_MB"] = (growth - state.counters["after_10_MB"]) / 10.0;
    }
}
BENCHMARK(BM_MemoryOverGestures)->Iterations(1)->Unit(benchmark::kMillisecond);

// Opening the file through the open command until its window has drawn its
// first frame, against reading the file, one recompute and one frame.
void BM_OpenLargeFile(benchmark::State& state)
{
    Session& s = S();
    QTemporaryDir dir;
    const QString path = dir.filePath("large.z3d");
    s.Use(static_cast<int>(state.range(0)), false);
    if (WriteDocumentFile(s.Doc(), path.toStdString()) != 1) {
        state.SkipWithError("not written");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        int result = 0;
        auto* doc = new CConstructionDoc(0, path.toStdString(), 0xFFFFFF, 0xBEBEBE, 0xFFAAAA, &result);
        const double read = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        doc->elements->RecomputeAll(doc->angleMode, doc->unitScale, 0, nullptr, nullptr);
        const double recompute = double(t.nsecsElapsed()) / 1e6;
        delete doc;
        t.restart();
        s.window->Redraw();
        glFinish();
        const double frame = double(t.nsecsElapsed()) / 1e6;

        t.restart();
        OpenConstructionFile(*s.frame, path);
        auto* opened = dynamic_cast<CChildFrame*>(s.frame->ActiveWindow());
        while (opened != nullptr && opened != s.window && opened->FramesDrawn() == 0)
            QApplication::processEvents();
        glFinish();
        const double open = double(t.nsecsElapsed()) / 1e6;
        // Frames that still come: the last one ends the opening as the user sees it.
        double last = open;
        int frames = opened != nullptr ? opened->FramesDrawn() : 0;
        QElapsedTimer quiet;
        quiet.start();
        while (opened != nullptr && quiet.elapsed() < 1000) {
            QApplication::processEvents();
            if (opened->FramesDrawn() != frames) {
                frames = opened->FramesDrawn();
                glFinish();
                last = double(t.nsecsElapsed()) / 1e6;
                quiet.restart();
            }
        }
        state.counters["read_ms"] = read;
        state.counters["recompute_ms"] = recompute;
        state.counters["frame_ms"] = frame;
        state.counters["open_ms"] = open;
        state.counters["open_ratio"] = open / (read + recompute + frame);
        state.counters["last_frame_ms"] = last;
        state.counters["frames"] = frames;
        if (opened != nullptr && opened != s.window) {
            opened->Construction()->SetModified(0);
            opened->close();
            WaitMs(100);
        }
        s.frame->ActivateWindow(s.window);
    }
}
BENCHMARK(BM_OpenLargeFile)->Arg(1000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
