// Builders of the drivers, loci and point surfaces of the sampling tests.
#pragma once

#include "fuzz/builders.h"
#include "model/element_list.h"
#include "model/elements/circle.h"
#include "model/elements/locus.h"
#include "model/elements/number.h"
#include "model/elements/point_surface.h"

namespace fakes {

inline const KindDefaultStyle kTracedRow{0, 1, 0, 0, 0, 0, 0};

// A circle or arc (code 10030, 10045) through three points.
template <class T>
T* ThroughThree(int code, CElement* a, CElement* b, CElement* c, KindDefaultStyle row = kTracedRow)
{
    auto* e = new T(code, row, 0);
    e->parents[0] = a;
    e->parents[1] = b;
    e->parents[2] = c;
    return e;
}

// Appends the circle of radius r about the origin in z = 0 after its three
// free points (r, 0, 0), (0, r, 0), (-r, 0, 0); with hidden none is shown.
inline CCircle* AppendOriginCircle(CElementList* list, double r, bool hidden = false,
                                   KindDefaultStyle row = kTracedRow)
{
    CElement* on[3] = {MakeFreePoint({r, 0, 0}), MakeFreePoint({0, r, 0}), MakeFreePoint({-r, 0, 0})};
    for (CElement* p : on) {
        p->shown = hidden ? 0 : 1;
        list->Append(p);
    }
    auto* c = ThroughThree<CCircle>(10030, on[0], on[1], on[2], row);
    c->shown = hidden ? 0 : 1;
    list->Append(c);
    return c;
}

// A free number at value with the range lo .. hi.
inline CFreeNumber* RangedNumber(double value, double lo, double hi, KindDefaultStyle row = kTracedRow)
{
    auto* n = new CFreeNumber(row, 0, nullptr, 2);
    n->value = value;
    n->minimum = lo;
    n->maximum = hi;
    return n;
}

inline CLocus* TracedLocus(int code, CElement* traced, CElement* driver, int quality,
                           KindDefaultStyle row = kTracedRow)
{
    auto* l = new CLocus(code, row, 1, quality);
    l->parents[0] = traced;
    l->parents[1] = driver;
    return l;
}

// The surface of the point traced while the two numbers run over their ranges.
inline CPointSurface* NumbersSurface(CElement* traced, CElement* n1, CElement* n2, int quality,
                                     KindDefaultStyle row = kTracedRow)
{
    auto* s = new CPointSurface(11815, row, 1, quality);
    s->parents[0] = traced;
    s->parents[1] = n1;
    s->parents[2] = n2;
    return s;
}

}  // namespace fakes
