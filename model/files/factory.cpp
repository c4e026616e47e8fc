/*
 * Turns stored records into elements through a table indexed by element class, and tells
 * beforehand whether an element would be taken back. Reading goes from the code to its kind and
 * class, then to the class's creator, its Load and the value checks. The writable test puts an
 * element in memory through the same table, base field test and class check, so a changed rule
 * reaches both directions. Functions that use the table first make sure the built-in classes are
 * registered.
 */
#include "model/files/factory.h"

#include "kernel/vectors.h"

#include "model/elements/registry.h"
#include "model/files/parent_kinds.h"
#include "model/services.h"
#include "platform/binary_io.h"

#include <array>
#include <cmath>
#include <memory>

namespace {

struct ClassEntry {
    ElementCreator create = nullptr;
    ElementRecordCheck check = nullptr;
};

constexpr std::size_t kClassCount = static_cast<std::size_t>(ElementClass::TextElement) + 1;

// The table is built on the first call, so a registration made during static initialisation
// already finds it.
std::array<ClassEntry, kClassCount>& Registry()
{
    static std::array<ClassEntry, kClassCount> table{};
    return table;
}

bool Flag(std::int32_t v) { return v == 0 || v == 1; }

}  // namespace

void RegisterElementClass(ElementClass cls, ElementCreator create, ElementRecordCheck check)
{
    // Built-in classes first, so that a later registration replaces them.
    EnsureElementClassesRegistered();
    const auto i = static_cast<std::size_t>(cls);
    if (i == 0 || i >= kClassCount)
        return;
    Registry()[i] = {create, check};
}

ElementCreator CreatorOf(ElementClass cls)
{
    EnsureElementClassesRegistered();
    const auto i = static_cast<std::size_t>(cls);
    return i < kClassCount ? Registry()[i].create : nullptr;
}

bool BaseFieldsValid(const CElement* e)
{
    const ElementStyle& s = e->style;
    // A kind without a shape keeps its row's -1 (a text's factory row has it).
    const int lowestShape = TakesShape(e->kind) ? 0 : -1;
    return s.size >= -1 && s.size <= 4 && s.thickness >= 0 && s.thickness <= 4 &&
           s.transparency >= 0 && s.transparency <= 100 && s.shape >= lowestShape && s.shape <= 2 &&
           s.gradientMode >= 0 && s.gradientMode <= 4 && Flag(e->savedMark) && Flag(e->shown) &&
           Flag(e->auxiliary) && Flag(e->labelShown);
}

bool ElementWritable(const CElement* e)
{
    EnsureElementClassesRegistered();
    const ElementClass cls = ElementClassOf(e->kind, e->code);
    const auto i = static_cast<std::size_t>(cls);
    if (i == 0 || i >= kClassCount)
        return false;
    const ClassEntry entry = Registry()[i];
    if (!entry.create || !BaseFieldsValid(e))
        return false;
    if (e->name && e->name->size() > static_cast<std::size_t>(kMaxElementNameChars))
        return false;
    return !entry.check || entry.check(e);
}

CElement* CreateElementFromFile(BinaryReader& file, int version)
{
    EnsureElementClassesRegistered();
    std::int32_t code = 0;
    std::int32_t count = 0;
    if (!file.readI32(code) || !file.readI32(count))
        return nullptr;
    // Both lookups are tested before kind indexes the appearance rows and cls indexes the table.
    const int kind = KindOfCode(code);
    const ElementClass cls = ElementClassOf(kind, code);
    // The parent indices follow in the record: a count that cannot fit is
    // refused before anything is allocated for it.
    if (kind == kKindNone || cls == ElementClass::None || !ParentCountAcceptable(code, count) ||
        !file.canHold(count, 4)) {
        file.fail();
        return nullptr;
    }
    const ClassEntry entry = Registry()[static_cast<std::size_t>(cls)];
    if (!entry.create) {
        file.fail();
        return nullptr;
    }
    // The pointer owns the element until release, so a refusal at any later test deletes the
    // half-read object. The order matters: the count is compared before Load reads that many
    // indices, and the class check runs last, on an element whose base fields are already in
    // range.
    std::unique_ptr<CElement> e(entry.create(code, ModelApp().factoryKindDefaults[kind], count));
    if (!e || e->parentCount != count || !e->Load(file, version) || !file.ok() ||
        !BaseFieldsValid(e.get()) || (entry.check && !entry.check(e.get()))) {
        file.fail();
        return nullptr;
    }
    return e.release();
}
