// A real main window with one maximised construction window, driven by
// mouse events: tools are chosen through their commands, the mouse is moved
// so that hover picking and the 3D cursor follow it, and clicks build the
// construction.
#pragma once

#include "view/picking/picking_fixture.h"

#include "model/element_list.h"
#include "tools/tool_click.h"

#include <QMouseEvent>

#include <cmath>

#include <initializer_list>
#include <vector>

class ToolsTest : public PickingTest {
protected:
    CElementList& List() { return *Active()->elements; }

    // Chooses a tool through its command, as its menu item and button do.
    void Choose(int command)
    {
        ASSERT_TRUE(frame->OnCommand(static_cast<std::uint32_t>(command))) << command;
        QApplication::processEvents();
    }

    // Moves the real pointer and sends the move, so the 3D cursor and the
    // hover follow it.
    void MoveTo(QPoint p, Qt::KeyboardModifiers mods = {})
    {
        QWidget* client = Client();
        QCursor::setPos(client->mapToGlobal(p));
        // Two steps: the first leaves the last position, the second arrives.
        for (QPoint q : {p + QPoint(1, 0), p}) {
            QMouseEvent move(QEvent::MouseMove, q, client->mapToGlobal(q), Qt::NoButton, Qt::NoButton, mods);
            QApplication::sendEvent(client, &move);
        }
    }

    void ClickAt(QPoint p, Qt::KeyboardModifiers mods = {})
    {
        MoveTo(p);
        QTest::mouseClick(Client(), Qt::LeftButton, mods, p);
        QApplication::processEvents();
    }

    // A click where the space point is drawn.
    void ClickAt(Point3 p, Qt::KeyboardModifiers mods = {}) { ClickAt(Screen(p), mods); }

    // A new element of a code with fixed parents, built into the list.
    CElement* Made(int code, std::initializer_list<CElement*> parents)
    {
        CElement* e = NewToolElement(*Active(), code);
        if (e == nullptr) {
            ADD_FAILURE() << code;
            return nullptr;
        }
        int i = 0;
        for (CElement* p : parents)
            e->parents[i++] = p;
        return Add(e);
    }

    // Five points on the circle of radius 3 about the origin, at 0, 72, ...,
    // 288 degrees (0..4), and the conic through them (5).
    CElement* ConicOfFivePoints()
    {
        CElement* p[5];
        for (int i = 0; i < 5; ++i) {
            const double a = i * 2 * 3.14159265358979323846 / 5;
            p[i] = Point(3 * std::cos(a), 3 * std::sin(a), 0);
        }
        return Made(10040, {p[0], p[1], p[2], p[3], p[4]});
    }

    std::vector<int> Codes()
    {
        std::vector<int> codes;
        for (CElement* e = List().head; e != nullptr; e = e->next)
            codes.push_back(e->code);
        return codes;
    }

    // List position of each parent of e.
    std::vector<int> ParentPositions(const CElement* e)
    {
        List().NumberElements();
        std::vector<int> positions;
        for (int i = 0; i < e->parentCount; ++i)
            positions.push_back(e->parents[i] != nullptr ? e->parents[i]->index : -1);
        return positions;
    }

    CElement* Last() { return List().tail; }

    // A client pixel whose pick ray meets the target and none of the others
    // (for overlapping surfaces); (-1, -1) when there is none.
    QPoint OnlyHit(CElement* target, const std::vector<CElement*>& others)
    {
        const int projection = Active()->projection;
        for (int y = 8; y < Client()->height(); y += 8) {
            for (int x = 8; x < Client()->width(); x += 8) {
                BoundVector ray;
                Window()->UnprojectPoint(x, y, &ray.origin, &ray.end);
                Point3 at;
                if (!target->HitTest(x, y, ray, projection, &at))
                    continue;
                bool alone = true;
                for (CElement* e : others)
                    alone = alone && !e->HitTest(x, y, ray, projection, &at);
                if (alone)
                    return QPoint(x, y);
            }
        }
        return QPoint(-1, -1);
    }
};
