// The construction file (.z3d): framing, document fields, fonts, per-kind
// appearance rows, the element section, the animation table and the macros.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>

class BinaryReader;
class BinaryWriter;
class CConstructionDoc;
class CElementList;

inline constexpr std::uint32_t kDocumentFileMagic = 0x0AC93BE1u;
inline constexpr char kFileToken[] = "ZEFT3D";
// Longest token record accepted, NUL included.
inline constexpr std::size_t kMaxTokenRecord = 256;

// Results of the readers.
inline constexpr int kFileNotOpened = 0;
inline constexpr int kFileRead = 1;
inline constexpr int kFileNewerVersion = 2;
inline constexpr int kFileNotConstruction = 3;

// Kinds of the default-style rows, in file order (the last four only from
// major version 4 on).
inline constexpr int kDefaultStyleKinds[18] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 16, 17, 20, 8, 14, 15};

// Writes the construction through a QSaveFile: the old file stays as it was
// unless everything was written. Auxiliary elements that nothing visible
// needs are left out of what is written. On success the document restarts
// (one undo state, not modified, no longer new) with the list as written;
// on failure nothing in the document changes. 1 written, 0 not.
int WriteDocumentFile(CConstructionDoc* document, const std::string& path);

// 0 the file cannot be opened, 1 read, 2 newer major version, 3 not a
// construction file (also any damaged file). On a result other than 1 the
// document is left as it was.
int ReadDocumentFile(CConstructionDoc* document, const std::string& path);

// Magic, the "ZEFT3D" token (in a buffer of tokenBuffer bytes) and the version
// of a construction or macro file: kFileRead with *version set, or the result
// code that refuses the file.
int ReadFileHeader(BinaryReader& r, std::uint32_t magic, std::size_t tokenBuffer, std::uint32_t* version);

// WriteDocumentFile and ReadDocumentFile on bytes. DocumentBytes writes the document's fields with the
// given list (which must satisfy the order and parent rules; checked) and
// returns false when it cannot be written.
bool DocumentBytes(const CConstructionDoc* document, CElementList* list, QByteArray* out);
int ReadDocumentBytes(CConstructionDoc* document, const QByteArray& bytes);

// The element section: parent indices, N, the records, A, the animation entries.
int WriteElements(CElementList* list, BinaryWriter& file);
// Reads the element section into an empty list; 0 on any refusal.
int ReadElements(CElementList* list, BinaryReader& file, int version);

void WriteDefaultStyles(const CConstructionDoc* document, BinaryWriter& file);
int ReadDefaultStyles(CConstructionDoc* document, BinaryReader& file, int version);
int ReadDefaultStyle(CConstructionDoc* document, BinaryReader& file, int kind, int version);

// Gives the document its file reader and writer (once at start-up).
void InstallConstructionFileHandlers();

// Writes bytes to path through QSaveFile: all or nothing.
bool SaveFileAtomically(const std::string& path, const QByteArray& bytes);
// Largest construction or macro file read.
inline constexpr std::int64_t kMaxFileBytes = std::int64_t{1} << 29;

// The whole file; false when it cannot be opened or read, is not a regular
// file or is larger than kMaxFileBytes.
bool ReadWholeFile(const std::string& path, QByteArray* bytes);
// The whole file of a format that begins with the given magic number, read
// only once the magic matched: kFileRead, kFileNotOpened (also anything but a
// regular file), or kFileNotConstruction (another magic, or too large).
int ReadFileWithMagic(const std::string& path, std::uint32_t magic, QByteArray* bytes);
