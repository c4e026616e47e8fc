// Writes the drag benchmark's construction as a .z3d for the program to
// open: a free point above a closed chain of N points on a grid 100 wide,
// joined to the chain's first point (2N + 2 elements). The free point is
// magenta and large, so that a picture of the screen shows where to press.
// Usage: write_grid_chain PATH [N=5000]
#include "bench/make_element.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "model/files/construction_file.h"
#include "shell/settings.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr COLORREF kMagenta = 0x00FF00FF;

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH [N]\n", argv[0]);
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 5000;
    if (count < 2) {
        std::fprintf(stderr, "N must be at least 2\n");
        return 2;
    }
    int result = 0;
    auto doc = std::make_unique<CConstructionDoc>(1, "grid chain", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    for (int k = 0; k < kKindCount; ++k)
        doc->kindDefaults[k] = FactoryKindStyle(k);
    CElementList* list = doc->elements;
    auto* dragged = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
    dragged->position = Point3{0.0, 0.0, 3.0};
    dragged->style.colour = kMagenta;
    dragged->style.size = 4;
    list->Append(dragged);
    CElement* first = nullptr;
    CElement* prev = nullptr;
    for (int i = 0; i < count; ++i) {
        auto* p = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
        p->position = Point3{(i % 100) * 0.08 - 4.0, (i / 100) * 0.08 - 2.0, 0.0};
        list->Append(p);
        if (prev != nullptr)
            list->Append(Make<CStraightElement>(doc.get(), 10015, prev, p));
        else
            first = p;
        prev = p;
    }
    list->Append(Make<CStraightElement>(doc.get(), 10015, prev, first));
    list->Append(Make<CStraightElement>(doc.get(), 10015, dragged, first));
    list->RecomputeAll(doc->angleMode, doc->unitScale, 0, nullptr, nullptr);
    if (WriteDocumentFile(doc.get(), argv[1]) != 1) {
        std::fprintf(stderr, "%s not written\n", argv[1]);
        return 1;
    }
    std::printf("%d\n", doc->elements->Count());
    return 0;
}
