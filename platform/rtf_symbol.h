// The "Symbol" face: its bytes and their Greek and mathematical Unicode twins.
// Texts keep the twins while they are shown and edited; RTF keeps the bytes.
#pragma once

#include <QString>

class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

// True when the face's first six characters are "Symbol".
bool IsSymbolFace(const QString& face);

// Twin of a Symbol byte; bytes below 0x20 have none and give 0.
char16_t SymbolByteToUnicode(unsigned char byte);
// The Symbol byte whose twin is ch, or -1.
int UnicodeToSymbolByte(char16_t ch);

// Characters typed or read in another face as they look in "Symbol" (the
// Windows-1252 byte of each character turned into its twin), and back.
// Characters without a byte or twin are kept.
QString ToSymbolTwins(const QString& text);
QString FromSymbolTwins(const QString& text);

// The block's text with the characters of its "Symbol" runs as the
// characters of their bytes ("abgp" for the shown "αβγπ"), as a rich edit
// control gives it; the other runs as they are. Each character keeps its
// position in block.text().
QString TextWithSymbolBytes(const QTextBlock& block);

// The face of a run: its first font family, else the document's default.
QString RunFace(const QTextCharFormat& format, const QTextDocument* document);
// Sets the face of a format ("Symbol" falls back on a font that has the twins).
void SetRunFace(QTextCharFormat& format, const QString& face);

// Gives the cursor's selection the face; characters that move into or out of
// "Symbol" are turned into or out of their twins, keeping their other formats.
// An empty selection sets the face for the next typed characters.
void ApplyFaceToSelection(QTextCursor& cursor, const QString& face);
