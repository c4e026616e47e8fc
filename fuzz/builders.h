// Small constructions built in code, shared by the seed writer, the file
// tests and the file benchmark.
#pragma once

#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"

#include <optional>
#include <string>

inline CPointElement* MakeFreePoint(Point3 position, KindDefaultStyle row = {},
                                    std::optional<std::string> name = std::nullopt)
{
    auto* p = new CPointElement(10000, row, 0);
    p->position = position;
    p->name = std::move(name);
    return p;
}

inline CStraightElement* MakeStraight(int code, CElement* a, CElement* b, KindDefaultStyle row = {})
{
    auto* s = new CStraightElement(code, row, 2);
    s->parents[0] = a;
    s->parents[1] = b;
    return s;
}

// A macro of two point inputs: their segment; with the midpoint, the segment
// is an auxiliary step and the body's last element is its midpoint.
inline MacroSlot MakeSegmentMacro(const char* name, const char* description = "",
                                  bool withMidpoint = false)
{
    MacroSlot m;
    m.body = new CElementList;
    auto* s = new CStraightElement(10015, KindDefaultStyle{}, 2);
    s->parentIndices[0] = 0;
    s->parentIndices[1] = 1;
    m.body->Append(s);
    if (withMidpoint) {
        s->auxiliary = 1;
        auto* mid = new CPointElement(10077, KindDefaultStyle{}, 1);
        mid->parentIndices[0] = 2;   // the body's first element
        m.body->Append(mid);
    }
    m.inputCount = 2;
    m.inputKinds = {1, 1};
    m.macroName = name;
    m.description = description;
    return m;
}
