/*
 * Reads and writes a single macro as a file of its own, wrapping the shared macro record in a
 * header of magic, literal and version. The path functions handle the disk and leave the format to
 * the byte functions.
 */
#include "model/files/macro_file.h"

#include "kernel/helpers.h"
#include "model/files/construction_file.h"
#include "model/files/macro_record.h"
#include "model/services.h"
#include "platform/binary_io.h"


int ReadMacroBytes(const QByteArray& bytes, MacroSlot* slot)
{
    BinaryReader r(bytes);
    std::uint32_t version = 0;
    if (const int header = ReadFileHeader(r, kMacroFileMagic, kMacroLiteralBuffer, &version); header != kFileRead)
        return header;
    // Filled locally, so that a refused record leaves the caller's slot as it was.
    MacroSlot s;
    if (!ReadMacro(r, static_cast<int>(version), &s))
        return kFileNotConstruction;
    *slot = std::move(s);
    return kFileRead;
}

int ReadMacroFile(const std::string& path, MacroSlot* slot)
{
    QByteArray bytes;
    if (const int r = ReadFileWithMagic(path, kMacroFileMagic, &bytes); r != kFileRead)
        return r;
    return ReadMacroBytes(bytes, slot);
}

bool MacroFileBytes(const MacroSlot& slot, QByteArray* out)
{
    if (!MacroRecordValid(slot))
        return false;
    // The bytes reach *out after the writer's state has been tested, so a failed write hands over
    // nothing.
    QByteArray bytes;
    BinaryWriter w(bytes);
    w.writeU32(kMacroFileMagic);
    w.writeText(std::string_view(kFileToken));
    w.writeU32(static_cast<std::uint32_t>(ModelApp().programVersion));
    WriteMacro(w, slot);
    if (!w.ok())
        return false;
    *out = std::move(bytes);
    return true;
}

bool WriteMacroFile(const std::string& path, const MacroSlot& slot)
{
    QByteArray bytes;
    return MacroFileBytes(slot, &bytes) && SaveFileAtomically(path, bytes);
}
