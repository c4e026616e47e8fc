// Every element's record as a file stores it (the list numbered first, so that
// parents are written as they are now), with its place and flags, in hex: two
// lists with equal records hold the same construction.
#pragma once

#include "model/element_list.h"
#include "model/elements/point.h"
#include "platform/binary_io.h"

#include <QByteArray>

#include <string>
#include <vector>

inline std::vector<std::string> ElementRecords(CElementList* list)
{
    std::vector<std::string> out;
    list->NumberElements();
    list->WriteParentIndices();
    for (CElement* e = list->head; e != nullptr; e = e->next) {
        QByteArray r;
        {
            BinaryWriter w(r);
            e->Save(w);
        }
        Point3 p;
        if (ElementPosition(e, &p))
            r.append(reinterpret_cast<const char*>(&p), sizeof p);
        for (int v : {e->defined, e->shown, e->selected, e->labelOffsetX, e->labelOffsetY})
            r.append(reinterpret_cast<const char*>(&v), sizeof v);
        out.push_back(r.toHex().toStdString());
    }
    return out;
}
