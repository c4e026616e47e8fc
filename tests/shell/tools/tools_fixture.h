// A real main window with one maximised construction window, driven by
// mouse events: tools are chosen through their commands, the mouse is moved
// so that hover picking and the 3D cursor follow it, and clicks build the
// construction.
#pragma once

#include "shell/frame/frame_fixture.h"

#include "model/element_list.h"
#include "model/elements/circle.h"
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/plane.h"
#include "model/elements/sphere.h"
#include "model/elements/straight.h"
#include "shell/child_frame.h"

#include <QCursor>
#include <QMouseEvent>

#include <initializer_list>
#include <vector>

class ToolsTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(Window(), nullptr);
        ASSERT_TRUE(Window()->isMaximized());
        QApplication::processEvents();
    }

    CChildFrame* Window() { return dynamic_cast<CChildFrame*>(frame->ActiveWindow()); }
    QWidget* Client() { return Window()->Client(); }
    CElementList& List() { return *Active()->elements; }

    // Chooses a tool through its command, as its menu item and button do.
    void Choose(int command)
    {
        ASSERT_TRUE(frame->OnCommand(static_cast<std::uint32_t>(command))) << command;
        QApplication::processEvents();
    }

    // The client pixel where a space point is drawn.
    QPoint ScreenOf(Point3 p)
    {
        const Point3 w = Window()->ProjectPoint(p);
        return QPoint(qRound(w.x), Client()->height() - qRound(w.y));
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
    void ClickAt(Point3 p, Qt::KeyboardModifiers mods = {}) { ClickAt(ScreenOf(p), mods); }

    // Commits the elements (parents among themselves or the list) in one
    // step and answers their copies in the construction, in order.
    std::vector<CElement*> Prepare(std::vector<CElement*> elements)
    {
        for (size_t i = 0; i + 1 < elements.size(); ++i)
            elements[i]->next = elements[i + 1];
        CElement* e = Active()->AddElementChain(elements[0], static_cast<int>(elements.size()) - 1);
        std::vector<CElement*> copies;
        for (size_t i = 0; i < elements.size() && e != nullptr; ++i, e = e->next)
            copies.push_back(e);
        return copies;
    }

    CElement* Point(double x, double y, double z = 0.0)
    {
        auto* p = new CPointElement(10000, Active()->kindDefaults[kKindPoint], 0);
        p->position = Point3{x, y, z};
        return p;
    }

    // A new element of a code with fixed parents.
    CElement* Made(int code, std::initializer_list<CElement*> parents)
    {
        const int kind = KindOfCode(code);
        const KindDefaultStyle row = Active()->kindDefaults[kind];
        CElement* e = nullptr;
        switch (ElementClassOf(kind, code)) {
        case ElementClass::PointElement: e = new CPointElement(code, row, 0); break;
        case ElementClass::StraightElement: e = new CStraightElement(code, row, 0); break;
        case ElementClass::Circle: e = new CCircle(code, row, 0); break;
        case ElementClass::Conic: e = new CConic(code, row, 0); break;
        case ElementClass::Plane: e = new CPlane(code, row, 0); break;
        case ElementClass::Sphere: e = new CSphere(code, row, 0); break;
        case ElementClass::Cylinder: e = new CCylinder(code, row, 0); break;
        case ElementClass::Cone: e = new CCone(code, row, 0); break;
        default: ADD_FAILURE() << code; return nullptr;
        }
        int i = 0;
        for (CElement* p : parents)
            e->parents[i++] = p;
        return e;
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

    // Every element stands after its parents inside the list.
    void ExpectOrdered() { EXPECT_TRUE(List().CheckOrder()); }
};
