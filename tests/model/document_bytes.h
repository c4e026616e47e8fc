// A new document for file tests and its construction-file bytes in memory.
#pragma once

#include "model/document.h"
#include "model/files/construction_file.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <memory>

namespace document_bytes {

inline std::unique_ptr<CConstructionDoc> NewDoc(const char* title = "t")
{
    int result = 0;
    auto d = std::make_unique<CConstructionDoc>(1, title, 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    EXPECT_EQ(result, 1);
    return d;
}

inline QByteArray Bytes(const CConstructionDoc* d)
{
    QByteArray out;
    EXPECT_TRUE(DocumentBytes(d, d->elements, &out));
    return out;
}

// Reads the bytes into a new document (kept in *into when given); the
// reader's result code.
inline int Read(const QByteArray& bytes, std::unique_ptr<CConstructionDoc>* into = nullptr)
{
    auto d = NewDoc();
    const int r = ReadDocumentBytes(d.get(), bytes);
    if (into)
        *into = std::move(d);
    return r;
}

}  // namespace document_bytes
