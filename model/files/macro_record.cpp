/*
 * Keeps a document's macro table and converts macros to and from their stored record. The table
 * has no counter: the macros in use stand first and a slot without a body ends them, so adding and
 * removing must leave no gap. Each slot owns its body through a plain pointer. A record is read in
 * full, then its body is checked as a sequence of parent positions and kinds; the same check
 * serves before writing and before applying a macro to chosen inputs.
 */
#include "model/files/macro_record.h"

#include "model/element_list.h"
#include "model/files/factory.h"
#include "model/files/parent_kinds.h"
#include "platform/binary_io.h"

#include <memory>

int CountMacros(const CConstructionDoc* document)
{
    int n = 0;
    while (n < kMacroSlots && document->macros[n].body != nullptr)
        ++n;
    return n;
}

void FreeMacroSlot(MacroSlot* slot)
{
    delete slot->body;
    *slot = MacroSlot{};
}

void AddMacro(CConstructionDoc* document, MacroSlot slot)
{
    const int n = CountMacros(document);
    // The last slot stays free as the end mark, which also keeps the write to n + 1 below inside
    // the table. The slot was passed with its body, so a refusal has to free it here.
    if (n >= kMacroSlots - 1 || slot.body == nullptr) {
        FreeMacroSlot(&slot);
        return;
    }
    document->macros[n] = std::move(slot);
    document->macros[n + 1] = MacroSlot{};
    document->SetModified(1);
}

void RemoveMacro(CConstructionDoc* document, int position)
{
    const int n = CountMacros(document);
    if (position < 0 || position >= n)
        return;
    FreeMacroSlot(&document->macros[position]);
    // Removing position 1 of 4 moves 2 to 1 and 3 to 2. Slot 3 may then still hold the body
    // pointer that slot 2 now owns, so it is overwritten with an empty slot and not freed.
    for (int i = position; i + 1 < n; ++i)
        document->macros[i] = std::move(document->macros[i + 1]);
    document->macros[n - 1] = MacroSlot{};
    document->SetModified(1);
}

MacroSlot CopyMacroSlot(const MacroSlot& slot)
{
    MacroSlot copy;
    copy.body = slot.body ? new CElementList(slot.body, 1) : nullptr;
    copy.inputCount = slot.inputCount;
    copy.inputKinds = slot.inputKinds;
    copy.macroName = slot.macroName;
    copy.description = slot.description;
    return copy;
}

namespace {

void WriteMacroText(BinaryWriter& file, const std::string& text)
{
    if (text.empty())
        file.writeNoText();
    else
        file.writeText(std::string_view(text));
}

bool ReadMacroText(BinaryReader& file, std::string* text)
{
    std::optional<std::string> t;
    if (!file.readText(t))
        return false;
    *text = t ? std::move(*t) : std::string();
    return true;
}

}  // namespace

void WriteMacro(BinaryWriter& file, const MacroSlot& slot)
{
    file.writeI32(slot.inputCount);
    // The loop follows inputCount, so the number of kinds written agrees with the count before
    // them even when the list of kinds is shorter.
    for (int i = 0; i < slot.inputCount; ++i)
        file.writeI32(i < static_cast<int>(slot.inputKinds.size()) ? slot.inputKinds[static_cast<std::size_t>(i)] : 0);
    WriteMacroText(file, slot.macroName);
    WriteMacroText(file, slot.description);
    if (slot.body)
        WriteElementsPlain(slot.body, file);
    else
        file.writeI32(0);
}

int WriteElementsPlain(CElementList* list, BinaryWriter& file)
{
    file.writeI32(list->Count());
    for (CElement* e = list->head; e; e = e->next)
        if (!e->Save(file))
            return 0;
    return 1;
}

int ReadElementsPlain(CElementList* list, BinaryReader& file, int version)
{
    std::int32_t n = 0;
    if (!file.readCount(n, kMinElementRecordSize))
        return 0;
    // Elements appended before a refusal stay in the list; the caller disposes of them with it.
    for (std::int32_t i = 0; i < n; ++i) {
        CElement* e = CreateElementFromFile(file, version);
        if (!e)
            return 0;
        list->Append(e);
    }
    return 1;
}

bool ReadMacro(BinaryReader& file, int version, MacroSlot* slot)
{
    MacroSlot s;
    std::int32_t n = 0;
    // Each kind takes 4 bytes, so a count larger than the bytes left is refused before the resize.
    if (!file.readCount(n, 4))
        return false;
    s.inputCount = n;
    s.inputKinds.resize(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t k = 0;
        if (!file.readI32(k) || k < 1 || k > 22) {
            file.fail();
            return false;
        }
        s.inputKinds[static_cast<std::size_t>(i)] = k;
    }
    if (!ReadMacroText(file, &s.macroName) || !ReadMacroText(file, &s.description))
        return false;
    auto body = std::make_unique<CElementList>();
    if (!ReadElementsPlain(body.get(), file, version)) {
        file.fail();
        return false;
    }
    // The items point into the body's own parent index arrays, so the check needs no linked
    // parents, but the body must stay alive until it is done.
    const std::vector<SequenceItem> items = SequenceOf(body->head);
    if (!SequenceValid(items, s.inputKinds)) {
        file.fail();
        return false;
    }
    s.body = body.release();
    *slot = std::move(s);
    return true;
}

// Repeats on memory what a read would test: the size of the kind list, each element against the
// factory, then the sequence.
bool MacroRecordValid(const MacroSlot& slot)
{
    if (!slot.body || slot.inputCount < 0 ||
        static_cast<std::size_t>(slot.inputCount) != slot.inputKinds.size())
        return false;
    for (const CElement* e = slot.body->head; e; e = e->next)
        if (!ElementWritable(e))
            return false;
    return SequenceValid(SequenceOf(slot.body->head), slot.inputKinds);
}

bool MacroApplicable(const MacroSlot& slot, CElement* const* inputs)
{
    if (!slot.body || !inputs)
        return false;
    std::vector<ParentFacts> facts;
    // A surplus input is refused before its kind is looked up; too few are caught by the
    // comparison after the loop. With inputCount 2 and a null after the first input, facts holds 1
    // entry and the macro is refused.
    for (int i = 0; inputs[i]; ++i) {
        if (i >= slot.inputCount || static_cast<std::size_t>(i) >= slot.inputKinds.size() ||
            inputs[i]->kind != slot.inputKinds[static_cast<std::size_t>(i)])
            return false;
        facts.push_back(FactsOf(inputs[i]));
    }
    if (static_cast<int>(facts.size()) != slot.inputCount)
        return false;
    return SequenceValid(SequenceOf(slot.body->head), facts);
}
