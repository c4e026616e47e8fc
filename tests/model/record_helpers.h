// Element records and lists through the file format, for the tests of the
// element classes.
#pragma once

#include "model/element_list.h"
#include "model/files/construction_file.h"
#include "model/files/factory.h"
#include "platform/binary_io.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <memory>

namespace fakes {

// The element's own record, as Save writes it.
inline QByteArray ElementRecord(CElement* e)
{
    QByteArray bytes;
    BinaryWriter w(bytes);
    e->Save(w);
    w.flush();
    return bytes;
}

// The element the factory makes of a record; null when it refuses it.
inline std::unique_ptr<CElement> ElementFromRecord(const QByteArray& bytes, int version = 7001)
{
    BinaryReader r(bytes);
    return std::unique_ptr<CElement>(CreateElementFromFile(r, version));
}

// Writes the list's element section and reads it into back (empty).
inline void CopyThroughFile(CElementList* list, CElementList* back)
{
    QByteArray bytes;
    BinaryWriter w(bytes);
    ASSERT_EQ(WriteElements(list, w), 1);
    w.flush();
    BinaryReader r(bytes);
    ASSERT_EQ(ReadElements(back, r, 7001), 1);
}

// Appends an owner and the sub-elements chained after it.
inline void AppendChain(CElementList* list, CElement* first)
{
    for (CElement* e = first; e != nullptr;) {
        CElement* next = e->next;
        e->next = nullptr;
        list->Append(e);
        e = next;
    }
}

}  // namespace fakes
