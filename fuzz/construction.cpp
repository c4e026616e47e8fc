// Fuzzes the construction-file reader: any input is read without a crash, a
// hang or a huge allocation; what is accepted can be computed, written again
// and reads back to the same bytes.
#include "model/document.h"
#include "model/element_list.h"
#include "model/files/construction_file.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    int result = 0;
    auto doc = std::make_unique<CConstructionDoc>(1, "fuzz", 0, 0, 0, &result);
    if (ReadDocumentBytes(doc.get(), bytes) != kFileRead)
        return 0;
    doc->elements->RecomputeAll(doc->angleMode, doc->unitScale, 0, nullptr, nullptr);

    QByteArray first;
    if (!DocumentBytes(doc.get(), doc->elements, &first)) {
        std::fprintf(stderr, "accepted construction cannot be written again\n");
        std::abort();
    }
    auto again = std::make_unique<CConstructionDoc>(1, "fuzz", 0, 0, 0, &result);
    QByteArray second;
    if (ReadDocumentBytes(again.get(), first) != kFileRead ||
        !DocumentBytes(again.get(), again->elements, &second) || second != first) {
        std::fprintf(stderr, "written construction does not read back the same\n");
        std::abort();
    }
    return 0;
}
