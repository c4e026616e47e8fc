// The state of a whole list, to show that sampling leaves it as it was.
#pragma once

#include "model/element.h"
#include "model/element_list.h"

#include "record_helpers.h"

#include <QByteArray>

#include <vector>

namespace fakes {

// Every element's record, position and flags, loci and surfaces left out.
inline std::vector<QByteArray> Snapshot(CElementList* list)
{
    std::vector<QByteArray> out;
    for (CElement* e = list->head; e != nullptr; e = e->next) {
        if (e->kind == kKindCurve || e->kind == kKindSurface)
            continue;
        QByteArray r = ElementRecord(e);
        Point3 p;
        if (ElementPosition(e, &p))
            r.append(reinterpret_cast<const char*>(&p), sizeof p);
        r.append(static_cast<char>(e->defined));
        r.append(static_cast<char>(e->mark));
        out.push_back(r);
    }
    return out;
}

}  // namespace fakes
