// A new element of a code with two parents, as the benchmarks build them.
#pragma once

#include "model/document.h"

template <class T>
T* Make(CConstructionDoc* doc, int code, CElement* a, CElement* b)
{
    auto* e = new T(code, doc->kindDefaults[KindOfCode(code)], 0);
    e->parents[0] = a;
    e->parents[1] = b;
    return e;
}
