// Test doubles for the model: an element of any code with scripted behaviour,
// services and a view that record what the model asks of them, and a few
// builders of points and straights.
#pragma once

#include "model/document.h"
#include "model/element.h"
#include "model/element_list.h"
#include "kernel/expression.h"
#include "model/elements/calculation.h"
#include "model/elements/number.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "model/files/factory.h"
#include "model/services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fakes {

// Any code; Compute sets `defined` to computeResult and counts; Draw logs.
class FakeElement : public CElement {
public:
    FakeElement(int code_, int parentCount_ = 0) : CElement(code_, KindDefaultStyle{}, parentCount_) {}
    FakeElement(const FakeElement&) = default;

    void Compute(CElementList*, int, double) override
    {
        ++computes;
        defined = computeResult;
    }
    void Draw(COLORREF colour, int, const RenderTarget*) override
    {
        if (drawLog)
            drawLog->push_back(this);
        lastColour = colour;
    }
    int HitTest(int, int, BoundVector, int, Point3*) override { return 0; }
    ElementFrame GetFrame() override { return hasFrame ? frame : CElement::GetFrame(); }
    int GetDepth(BoundVector, double* d) override
    {
        *d = depth;
        return 1;
    }
    void Action(CElementList* list, int angleMode, double unitScale) override
    {
        ++actions;
        actionList = list;
        actionAngleMode = angleMode;
        actionUnitScale = unitScale;
    }

    int computeResult = 1;
    int computes = 0;
    int actions = 0;
    CElementList* actionList = nullptr;
    int actionAngleMode = 0;
    double actionUnitScale = 0.0;
    std::vector<const CElement*>* drawLog = nullptr;
    COLORREF lastColour = 0;
    bool hasFrame = false;
    ElementFrame frame;
    double depth = 0.0;
};

inline CElement* CloneFake(const CElement* e)
{
    return new FakeElement(static_cast<const FakeElement&>(*e));
}

// Registers the fake for every class this library does not build; built
// classes keep their own copy function.
inline void RegisterFakes()
{
    for (ElementClass c : {ElementClass::Circle, ElementClass::Arc, ElementClass::Conic,
                           ElementClass::Plane, ElementClass::Polygon, ElementClass::Sphere,
                           ElementClass::Cylinder, ElementClass::Cone, ElementClass::Locus,
                           ElementClass::PointSurface, ElementClass::Iteration,
                           ElementClass::TextElement})
        if (CreatorOf(c) == nullptr)
            RegisterCloneFunction(c, &CloneFake);
}

class RecordingServices : public ModelServices {
public:
    struct Call {
        int mode, selectButton, resetCursorHeight, keepMacro;
    };
    void SetToolMode(int mode, int selectButton, int resetCursorHeight, int keepMacro) override
    {
        calls.push_back({mode, selectButton, resetCursorHeight, keepMacro});
        ModelServices::SetToolMode(mode, selectButton, resetCursorHeight, keepMacro);
    }
    std::string GetLangText(int id) override
    {
        // Built in two steps: GCC 12 warns wrongly (-Wrestrict) on "T" + string.
        std::string text("T");
        text += std::to_string(id);
        return text;
    }
    bool IsListBarVisible() override { return listBarVisible; }
    void RebuildList() override { ++rebuilds; }

    std::vector<Call> calls;
    bool listBarVisible = true;
    int rebuilds = 0;
};

class CountingView : public DocumentView {
public:
    void Redraw() override { ++redraws; }
    int redraws = 0;
};

inline KindDefaultStyle Row(int size = 1, COLORREF colour = 0x123456)
{
    KindDefaultStyle r;
    r.size = size;
    r.colour = colour;
    return r;
}

inline CPointElement* FreePoint(double x, double y, double z)
{
    auto* p = new CPointElement(10000, Row(), 0);
    p->position = Point3{x, y, z};
    return p;
}

// A number whose value can be taken away: the calculation v / 1, which the
// divisor 0 leaves without a value. It has its value (or loses it) at once,
// and keeps it through recomputations.
inline void SetHasValue(CCalculation* n, bool has)
{
    n->values[2] = has ? 1.0 : 0.0;
    n->Compute(nullptr, 1, 1.0);
}

inline CCalculation* ValueNumber(double v)
{
    const std::int32_t program[] = {-1, -2, kTokenDivide, 0};
    const double table[] = {0.0, v, 1.0};
    auto* n = new CCalculation(Row(), 0, nullptr, "v/1", 4, program, 3, table, 0x000000, nullptr, 2);
    SetHasValue(n, true);
    return n;
}

inline CFreeNumber* FreeNumber(double v, int decimals = 2)
{
    auto* n = new CFreeNumber(Row(), 0x000000, nullptr, decimals);
    n->SetInitialValue(v);
    return n;
}

inline CElement* Derived(CElement* e, std::initializer_list<CElement*> parents)
{
    int i = 0;
    for (CElement* p : parents)
        e->parents[i++] = p;
    return e;
}

inline CPointElement* PointOf(int code, std::initializer_list<CElement*> parents)
{
    return static_cast<CPointElement*>(Derived(new CPointElement(code, Row(), 0), parents));
}

inline CStraightElement* StraightOf(int code, std::initializer_list<CElement*> parents)
{
    return static_cast<CStraightElement*>(
        Derived(new CStraightElement(code, Row(), 0), parents));
}

inline FakeElement* FakeOf(int code, std::initializer_list<CElement*> parents)
{
    return static_cast<FakeElement*>(
        Derived(new FakeElement(code, static_cast<int>(parents.size())), parents));
}

// Resets the application members between tests.
inline void ResetApp()
{
    ModelApplication& app = ModelApp();
    app.ClearTemporaryPoints();
    app.showHiddenElements = 0;
    app.oceiMacro = 1;
    app.ToolMode = 0;
    app.activeConstruction = nullptr;
    InstallModelServices(nullptr);
    RegisterFakes();
}

// A test that builds one list element by element, parents first.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override { ResetApp(); }

    template <class T>
    T* Add(T* e)
    {
        list.Append(e);
        return e;
    }
    void Recompute(int angleMode = 1, double unit = 1.0)
    {
        list.RecomputeAll(angleMode, unit, 0, nullptr, nullptr);
    }

    CElementList list;
};

}  // namespace fakes
