// The macro file (.m3d): magic, the literal "ZEFT3D", the writer's version
// and one macro record.
#pragma once

#include "model/document.h"

#include <QByteArray>

#include <cstdint>
#include <string>

inline constexpr std::uint32_t kMacroFileMagic = 0x0CF07274u;
// The literal is read into a buffer of this many bytes.
inline constexpr std::size_t kMacroLiteralBuffer = 260;

// Results of reading, as for construction files: 0 the file cannot be
// opened, 1 read, 2 newer major version, 3 not a macro file (or damaged).
int ReadMacroBytes(const QByteArray& bytes, MacroSlot* slot);
int ReadMacroFile(const std::string& path, MacroSlot* slot);

// False when the macro cannot be written so that it reads back.
bool MacroFileBytes(const MacroSlot& slot, QByteArray* out);
// Written through QSaveFile: an existing file stays as it was on failure.
bool WriteMacroFile(const std::string& path, const MacroSlot& slot);
