/*
 * Turns a document with its element list, styles and macros into one byte array and back, and
 * moves that array to and from disk. Writing first checks the data against the ranges the reader
 * enforces, then replaces the target file as a whole. Reading parses into temporaries and changes
 * the document only once everything was accepted. DocumentBytes and ReadDocumentBytes must agree
 * on the field order, and a field that older files lack needs a test on the major version. After a
 * save the document carries on with the purged list that was written and a restarted history.
 */
#include "model/files/construction_file.h"

#include "kernel/helpers.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/files/factory.h"
#include "model/files/macro_record.h"
#include "model/files/parent_kinds.h"
#include "model/services.h"
#include "platform/binary_io.h"
#include "platform/font_record.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

// Everything of the document that a file holds besides the list and macros.
struct DocumentFields {
    // The initial values stand in for what an old file lacks: hiddenColour and selectedColour
    // before major version 2, unitScale 1.0 before 5. Fonts and rows get theirs from
    // TakeAppDefaults.
    COLORREF backgroundColour = 0;
    COLORREF hiddenColour = 0x00BEBE;
    COLORREF selectedColour = 0xFFAAAA;
    std::int32_t antialiasing = 0;
    std::int32_t axesShown = 1;
    std::int32_t solidAxes = 0;
    double axisLength = 1.0;
    std::int32_t angleMode = 1;
    double unitScale = 1.0;
    std::int32_t autoRotation = 0;
    std::int32_t rotationSpeed = 2;
    std::int32_t reverseRotation = 0;
    std::int32_t projection = 0;
    std::int32_t viewerMode = 0;
    Camera camera;
    CFont labelFont, textFont, numberFont, buttonFont;
    COLORREF labelColour = 0, textColour = 0, numberColour = 0, buttonColour = 0;
    KindDefaultStyle rows[kKindCount];
};

// The four fonts and colours, between any two holders that name them alike
// (the application's current fonts, the fields read, the document).
template <typename To, typename From>
void CopyFonts(To& to, const From& from)
{
    to.labelFont = from.labelFont;
    to.labelColour = from.labelColour;
    to.textFont = from.textFont;
    to.textColour = from.textColour;
    to.numberFont = from.numberFont;
    to.numberColour = from.numberColour;
    to.buttonFont = from.buttonFont;
    to.buttonColour = from.buttonColour;
}

// Has to run before the reads: they overwrite what the file carries, and the application's fonts
// and styles remain for the rest.
void TakeAppDefaults(DocumentFields* f)
{
    const ModelApplication& app = ModelApp();
    CopyFonts(*f, app.currentFonts);
    std::copy_n(app.currentKindDefaults, kKindCount, f->rows);
}

void ApplyFields(const DocumentFields& f, CConstructionDoc* d)
{
    d->backgroundColour = f.backgroundColour;
    d->hiddenColour = f.hiddenColour;
    d->selectedColour = f.selectedColour;
    d->antialiasing = f.antialiasing;
    d->axesShown = f.axesShown;
    d->solidAxes = f.solidAxes;
    d->axisLength = f.axisLength;
    d->angleMode = f.angleMode;
    d->unitScale = f.unitScale;
    d->autoRotation = f.autoRotation;
    d->rotationSpeed = f.rotationSpeed;
    d->reverseRotation = f.reverseRotation;
    d->projection = f.projection;
    // The document keeps the mode that was read, whereas saving takes it from ModelApp().
    d->viewerMode = f.viewerMode;
    d->camera = f.camera;
    CopyFonts(*d, f);
    std::copy_n(f.rows, kKindCount, d->kindDefaults);
}

// Any other number counts as damage, not as true.
bool Flag(std::int32_t v) { return v == 0 || v == 1; }

// The document fields as read (DocumentFields) or about to be written (the
// document, with the main frame's viewer mode).
template <typename Fields>
bool FieldsValid(const Fields& f, std::int32_t viewerMode)
{
    // Reader and writer share these ranges, so a limit changed here changes for both. unitScale
    // has to be above zero, while axisLength need only be finite.
    const Camera& c = f.camera;
    return Flag(f.antialiasing) && Flag(f.axesShown) && Flag(f.solidAxes) &&
           std::isfinite(f.axisLength) && f.angleMode >= 0 && f.angleMode <= 2 &&
           std::isfinite(f.unitScale) && f.unitScale > 0.0 && Flag(f.autoRotation) &&
           f.rotationSpeed >= 1 && f.rotationSpeed <= 3 && Flag(f.reverseRotation) &&
           Flag(f.projection) && Flag(viewerMode) && std::isfinite(c.panX) &&
           std::isfinite(c.panY) && std::isfinite(c.distance) && std::isfinite(c.rotationX) &&
           std::isfinite(c.rotationY) && std::isfinite(c.rotationZ);
}

bool RowValid(const KindDefaultStyle& r)
{
    // A size of -1 is allowed. word0, word5 and the colour have no range and pass unchecked.
    return r.size >= -1 && r.size <= 4 && r.thickness >= 0 && r.thickness <= 4 &&
           r.transparency >= 0 && r.transparency <= 100 && r.shape >= 0 && r.shape <= 2;
}

int ReadRow(KindDefaultStyle* rows, BinaryReader& file, int kind, int version)
{
    const int major = VersionMajor(version);
    // Starts from the row already there, so thickness and transparency keep their values when a
    // file before major version 6 does not hold them. The row is stored only after the checks.
    KindDefaultStyle r = rows[kind];
    std::int32_t colour = 0;
    file.readI32(r.word0);
    file.readI32(r.size);
    if (major >= 6) {
        file.readI32(r.thickness);
        file.readI32(r.transparency);
    }
    file.readI32(r.shape);
    // The old value still had to be read to keep the position in the file. It is dropped before
    // RowValid, so an unusual shape for these kinds does not refuse an old file.
    if (major < 6 && ((kind >= 9 && kind <= 15) || kind == 17))
        r.shape = 0;
    file.readI32(r.word5);
    file.readI32(colour);
    if (!file.ok() || !RowValid(r)) {
        // Marks the reader itself as failed, so that later ok() tests stop as well.
        file.fail();
        return 0;
    }
    r.colour = static_cast<COLORREF>(colour);
    rows[kind] = r;
    return 1;
}

int ReadRows(KindDefaultStyle* rows, BinaryReader& file, int version)
{
    // Files before major version 4 hold only the first 14 kinds of kDefaultStyleKinds, and the
    // other rows keep what the caller put there. The order of that array is therefore part of the
    // format, and it needs 18 entries to match WriteRows.
    const int count = VersionMajor(version) >= 4 ? 18 : 14;
    for (int i = 0; i < count; ++i)
        if (!ReadRow(rows, file, kDefaultStyleKinds[i], version))
            return 0;
    return 1;
}

void WriteRows(const KindDefaultStyle* rows, BinaryWriter& file)
{
    // Writes the layout of major version 6 and later, with thickness and transparency, whatever
    // version the document was read from.
    for (int kind : kDefaultStyleKinds) {
        const KindDefaultStyle& r = rows[kind];
        file.writeI32(r.word0);
        file.writeI32(r.size);
        file.writeI32(r.thickness);
        file.writeI32(r.transparency);
        file.writeI32(r.shape);
        file.writeI32(r.word5);
        file.writeU32(r.colour);
    }
}

// Animation entries take 12 bytes each.
constexpr int kMaxAnimations = kAnimationSlots - 1;
constexpr int kMaxMacros = kMacroSlots - 1;

// Direction forward or backward, speed in the dialog's slider range.
bool AnimationValid(std::int32_t direction, std::int32_t speed)
{
    return Flag(direction) && speed >= 0 && speed <= 100;
}

bool ListWritable(CElementList* list)
{
    // Comes first because the loops below follow next until it is null.
    if (!list->CheckOrder() || !LinkedChainValid(list->head, nullptr))
        return false;
    for (const CElement* e = list->head; e; e = e->next)
        if (!ElementWritable(e))
            return false;
    const int a = CElementList::CountAnimations(list->animations);
    if (a > kMaxAnimations)
        return false;
    if (a == 0)
        return true;
    // Every entry names an element of this very list.
    std::unordered_set<const CElement*> members;
    // WriteElements stores the element's index, and the reader looks that index up in its own
    // list, so an entry from another list would animate the wrong element. Only pointers are
    // compared here; the entry's element is not followed.
    for (const CElement* e = list->head; e; e = e->next)
        members.insert(e);
    for (int i = 0; i < a; ++i) {
        const AnimationEntry& entry = list->animations[i];
        if (!members.count(entry.element) || !AnimationValid(entry.direction, entry.speed))
            return false;
    }
    return true;
}

// The reader refuses fields and rows out of range: they are not written.
bool DocumentWritable(const CConstructionDoc* d)
{
    if (!FieldsValid(*d, ModelApp().viewerMode))
        return false;
    for (int kind : kDefaultStyleKinds)
        if (!RowValid(d->kindDefaults[kind]))
            return false;
    return true;
}

// Does the document's history own this list?
bool HistoryOwns(const CConstructionDoc* d, const CElementList* list)
{
    // The answer decides who frees the old list after a save: without a history record holding it,
    // WriteDocumentFile deletes it.
    if (!d->history)
        return false;
    for (const HistoryRecord& r : d->history->records)
        if ((r.kind & kHistoryList) && r.list == list)
            return true;
    return false;
}

}  // namespace

void WriteDefaultStyles(const CConstructionDoc* document, BinaryWriter& file)
{
    WriteRows(document->kindDefaults, file);
}

int ReadDefaultStyle(CConstructionDoc* document, BinaryReader& file, int kind, int version)
{
    // Kind 0 is refused along with numbers past the table.
    if (kind < 1 || kind >= kKindCount)
        return 0;
    return ReadRow(document->kindDefaults, file, kind, version);
}

int ReadDefaultStyles(CConstructionDoc* document, BinaryReader& file, int version)
{
    // Works on a copy, so a bad row in the middle leaves all the document's styles as they were.
    // The copy starts from the current rows because old files bring fewer of them.
    KindDefaultStyle rows[kKindCount];
    for (int k = 0; k < kKindCount; ++k)
        rows[k] = document->kindDefaults[k];
    if (!ReadRows(rows, file, version))
        return 0;
    for (int k = 0; k < kKindCount; ++k)
        document->kindDefaults[k] = rows[k];
    return 1;
}

int WriteElements(CElementList* list, BinaryWriter& file)
{
    // Parents are held as pointers, which mean nothing in a file. Their indices must be up to date
    // before the first Save; ReadElements turns them back into pointers.
    list->WriteParentIndices();
    file.writeI32(list->Count());
    for (CElement* e = list->head; e; e = e->next)
        if (!e->Save(file))
            return 0;
    const int a = CElementList::CountAnimations(list->animations);
    file.writeI32(a);
    for (int i = 0; i < a; ++i) {
        const AnimationEntry& entry = list->animations[i];
        file.writeI32(entry.element->index);
        file.writeI32(entry.direction);
        file.writeI32(entry.speed);
    }
    return 1;
}

int ReadElements(CElementList* list, BinaryReader& file, int version)
{
    if (!ReadElementsPlain(list, file, version))
        return 0;
    // Checked before linking, because Compute later casts parents by element code without testing
    // their class.
    if (!SequenceValid(SequenceOf(list->head), std::span<const ParentFacts>())) {
        file.fail();
        return 0;
    }
    list->LinkParentsByIndex(nullptr);
    // An empty first entry means no animations. Files before major version 3 end here, having no
    // animation block.
    list->animations[0] = AnimationEntry{};
    if (VersionMajor(version) < 3)
        return 1;
    std::int32_t a = 0;
    // The limit is one below the size of the table, which leaves room for the empty entry written
    // after the last one.
    if (!file.readCount(a, 12) || a > kMaxAnimations) {
        file.fail();
        return 0;
    }
    for (std::int32_t i = 0; i < a; ++i) {
        std::int32_t index = 0, direction = 0, speed = 0;
        file.readI32(index);
        file.readI32(direction);
        file.readI32(speed);
        // Looked up only if all three numbers were read, so a short file cannot bind an animation
        // through a leftover 0.
        CElement* e = file.ok() ? list->FindByIndex(index, 0) : nullptr;
        if (!e || !AnimationValid(direction, speed)) {
            // Entries stored in earlier rounds are cut off by clearing the first, so the failed
            // list shows no animations.
            list->animations[0] = AnimationEntry{};
            file.fail();
            return 0;
        }
        list->animations[i] = AnimationEntry{e, direction, speed};
    }
    list->animations[a] = AnimationEntry{};
    return 1;
}

// Builds the complete file image in memory. *out is assigned only at the very end, so a false
// result leaves the caller's array alone.
bool DocumentBytes(const CConstructionDoc* d, CElementList* list, QByteArray* out)
{
    if (!DocumentWritable(d) || !ListWritable(list))
        return false;
    const int k = CountMacros(d);
    for (int i = 0; i < k; ++i)
        if (!MacroRecordValid(d->macros[i]))
            return false;

    QByteArray bytes;
    bytes.reserve(4096);
    BinaryWriter w(bytes);
    w.writeU32(kDocumentFileMagic);
    w.writeText(std::string_view(kFileToken));
    // The stamp is the running program's version, not that of the file the document came from. The
    // reader chooses its branches by it, so everything below has to follow the current layout.
    w.writeU32(static_cast<std::uint32_t>(ModelApp().programVersion));
    w.writeU32(d->backgroundColour);
    w.writeU32(d->hiddenColour);
    w.writeU32(d->selectedColour);
    w.writeI32(d->antialiasing);
    w.writeI32(d->axesShown);
    w.writeI32(d->solidAxes);
    w.writeF64(d->axisLength);
    w.writeI32(d->angleMode);
    w.writeF64(d->unitScale);
    w.writeI32(d->autoRotation);
    w.writeI32(d->rotationSpeed);
    w.writeI32(d->reverseRotation);
    w.writeI32(d->projection);
    // Taken from the application and not from the document; DocumentWritable checked this same
    // value.
    w.writeI32(ModelApp().viewerMode);
    w.writeF32(d->camera.panX);
    w.writeF32(d->camera.panY);
    w.writeF32(d->camera.distance);
    w.writeF32(d->camera.rotationX);
    w.writeF32(d->camera.rotationY);
    w.writeF32(d->camera.rotationZ);
    WriteFileFont(w, d->labelFont, d->labelColour);
    WriteFileFont(w, d->textFont, d->textColour);
    WriteFileFont(w, d->numberFont, d->numberColour);
    WriteFileFont(w, d->buttonFont, d->buttonColour);
    WriteDefaultStyles(d, w);
    if (!WriteElements(list, w))
        return false;
    w.writeI32(k);
    for (int i = 0; i < k; ++i)
        WriteMacro(w, d->macros[i]);
    if (!w.ok())
        return false;
    *out = std::move(bytes);
    return true;
}

int ReadFileHeader(BinaryReader& r, std::uint32_t magic, std::size_t tokenBuffer, std::uint32_t* version)
{
    std::uint32_t m = 0;
    if (!r.readU32(m) || m != magic)
        return kFileNotConstruction;
    // The whole record must be the token and its NUL, byte for byte.
    const std::size_t tokenAt = r.position();
    std::optional<std::string> token;
    // For a three-letter token the record would be 4 bytes of length, 3 letters and the NUL, 8 in
    // all. The position test refuses a record of another size that still yields the same text.
    if (!r.readText(token, tokenBuffer - 1) || !token || *token != kFileToken ||
        r.position() - tokenAt != 4 + sizeof(kFileToken))
        return kFileNotConstruction;
    std::uint32_t v = 0;
    if (!r.readU32(v))
        return kFileNotConstruction;
    // Read unsigned, so that 2^31 and more are newer too.
    const auto ours = static_cast<std::uint32_t>(VersionMajor(ModelApp().programVersion));
    // If ours is 6, a stamp of 7000 gives 7 and is reported as newer, while 6999 gives 6 and is
    // read. Minor differences never refuse a file.
    if (v / 1000u > ours)
        return kFileNewerVersion;
    *version = v;
    return kFileRead;
}

// Reads in the exact order DocumentBytes writes. Any result other than kFileRead leaves the
// document unchanged. The elements are not recomputed here and the history is not touched, so both
// are left to the caller.
int ReadDocumentBytes(CConstructionDoc* document, const QByteArray& bytes)
{
    BinaryReader r(bytes);
    std::uint32_t version = 0;
    if (const int header = ReadFileHeader(r, kDocumentFileMagic, kMaxTokenRecord, &version); header != kFileRead)
        return header;
    const int v = static_cast<int>(version);
    const int major = VersionMajor(v);

    DocumentFields f;
    TakeAppDefaults(&f);
    f.backgroundColour = r.u32();
    if (major >= 2) {
        f.hiddenColour = r.u32();
        f.selectedColour = r.u32();
    }
    f.antialiasing = r.i32();
    f.axesShown = r.i32();
    f.solidAxes = r.i32();
    f.axisLength = r.f64();
    f.angleMode = r.i32();
    if (major >= 5)
        f.unitScale = r.f64();
    f.autoRotation = r.i32();
    f.rotationSpeed = r.i32();
    f.reverseRotation = r.i32();
    f.projection = r.i32();
    f.viewerMode = r.i32();
    f.camera.panX = r.f32();
    f.camera.panY = r.f32();
    f.camera.distance = r.f32();
    f.camera.rotationX = r.f32();
    f.camera.rotationY = r.f32();
    f.camera.rotationZ = r.f32();
    // The reads above are not tested singly; this covers them together, before any font, row or
    // element is parsed.
    if (!r.ok() || !FieldsValid(f, f.viewerMode))
        return kFileNotConstruction;
    if (!ReadFileFont(r, f.labelFont, f.labelColour))
        return kFileNotConstruction;
    // Fonts an old file lacks stay as TakeAppDefaults set them: text and number fonts before major
    // version 3, the button font before 6.
    if (major >= 3 && (!ReadFileFont(r, f.textFont, f.textColour) ||
                       !ReadFileFont(r, f.numberFont, f.numberColour)))
        return kFileNotConstruction;
    if (major >= 6 && !ReadFileFont(r, f.buttonFont, f.buttonColour))
        return kFileNotConstruction;
    if (major >= 3 && !ReadRows(f.rows, r, v))
        return kFileNotConstruction;

    // The smart pointer frees a partly read list on each early return below.
    auto list = std::make_unique<CElementList>();
    if (!ReadElements(list.get(), r, v))
        return kFileNotConstruction;

    std::vector<MacroSlot> macros;
    // Every failing return after a macro was read has to call this first. Macros that are accepted
    // are moved into the document instead.
    auto freeMacros = [&macros] {
        for (MacroSlot& m : macros)
            FreeMacroSlot(&m);
    };
    if (major >= 3) {
        std::int32_t k = 0;
        if (!r.readI32(k) || k < 0 || k > kMaxMacros)
            return kFileNotConstruction;
        for (std::int32_t i = 0; i < k; ++i) {
            MacroSlot slot;
            if (!ReadMacro(r, v, &slot)) {
                freeMacros();
                return kFileNotConstruction;
            }
            macros.push_back(std::move(slot));
        }
    }
    if (!r.ok()) {
        freeMacros();
        return kFileNotConstruction;
    }

    // Everything was read: the document takes it.
    ApplyFields(f, document);
    if (!document->elements)
        document->elements = new CElementList;
    CElementList* target = document->elements;
    // Only the elements are replaced. The list object stays, so a pointer to it remains good after
    // loading.
    if (target->head)
        target->DeleteFrom(target->head);
    // Set aside before Splice and put back afterwards, so the result does not depend on what
    // Splice does to either table. The entries point at the elements that change lists.
    AnimationEntry animations[kAnimationSlots];
    std::copy(std::begin(list->animations), std::end(list->animations), animations);
    target->Splice(list.get());
    std::copy(std::begin(animations), std::end(animations), target->animations);
    document->ClearMacros();
    for (std::size_t i = 0; i < macros.size(); ++i)
        document->macros[i] = std::move(macros[i]);
    return kFileRead;
}

// Accepts any regular file up to kMaxFileBytes without looking at its start; the caller has to
// judge the content.
bool ReadWholeFile(const std::string& path, QByteArray* bytes)
{
    return ReadRegularFile(path, 0, nullptr, kMaxFileBytes, bytes) == RegularFileRead::Read;
}

int ReadFileWithMagic(const std::string& path, std::uint32_t magic, QByteArray* bytes)
{
    // Judges a file by its first 4 bytes, so that a foreign file is reported as no construction,
    // apart from one that could not be opened or read.
    const auto magicMatches = [magic](const QByteArray& header) {
        BinaryReader r(header);
        std::uint32_t m = 0;
        return r.readU32(m) && m == magic;
    };
    switch (ReadRegularFile(path, 4, magicMatches, kMaxFileBytes, bytes)) {
    case RegularFileRead::Read:
        return kFileRead;
    case RegularFileRead::Refused:
        return kFileNotConstruction;
    default:
        return kFileNotOpened;
    }
}

int ReadDocumentFile(CConstructionDoc* document, const std::string& path)
{
    QByteArray bytes;
    // ReadDocumentBytes tests the magic again, since it also accepts bytes that did not come
    // through here.
    if (const int r = ReadFileWithMagic(path, kDocumentFileMagic, &bytes); r != kFileRead)
        return r;
    return ReadDocumentBytes(document, bytes);
}

// QSaveFile writes to a temporary file and puts it in place on commit, so after a failure the
// earlier file under this path is still there.
bool SaveFileAtomically(const std::string& path, const QByteArray& bytes)
{
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() can report success although its own final flush failed (disk
    // full, file-size limit): every byte must have reached the file first.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

int WriteDocumentFile(CConstructionDoc* d, const std::string& path)
{
    if (!d->elements)
        return 0;
    // What is written: a copy without the auxiliary elements nothing needs.
    auto copy = std::make_unique<CElementList>(d->elements, 0);
    // Purging the copy leaves the document's own list whole in case the save fails.
    copy->PurgeAuxiliary();
    QByteArray bytes;
    // The order matters: the disk is touched only once the complete image exists. Up to here a
    // failure changes nothing in the document.
    if (!DocumentBytes(d, copy.get(), &bytes) || !SaveFileAtomically(path, bytes))
        return 0;

    // Written: restart the document's state on the list as written. It is
    // installed while the old list still exists, so that the tool's picks
    // go over to their copies.
    d->ClearHover();
    d->isNew = 0;
    CElementList* const old = d->elements;
    // release() hands the written copy over to the document, which owns it from now on.
    d->InstallList(copy.release());
    // Has to be asked before ClearHistory, because that drops the records searched here. A list
    // found in them is left to the history.
    if (!HistoryOwns(d, old))
        delete old;
    d->ClearHistory();
    d->dragSnapshot = 0;
    // The installed elements are copies, and a copied straight element has no bound vector until
    // Compute has run.
    d->elements->RecomputeAll(d->angleMode, d->unitScale, 0, nullptr, nullptr);
    // Pushed after the recompute, so that the new history begins with computed elements.
    d->PushHistory(kHistoryCamera | kHistoryList, 1);
    // Comes last, so that none of the steps above leaves the freshly saved document marked as
    // changed.
    d->SetModified(0);
    return 1;
}

// Has to run before documents can be opened or saved through the installed handlers.
void InstallConstructionFileHandlers()
{
    InstallDocumentFileHandlers(&ReadDocumentFile, &WriteDocumentFile);
}
