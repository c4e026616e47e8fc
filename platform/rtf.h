// RTF in and out of a QTextDocument: the dialect a Windows rich edit control
// reads and writes (font and colour tables, half-point sizes, bold, italic,
// underline, strike-out, colours, paragraphs, line breaks, tabs, Windows-1252
// and Unicode characters). Runs in the "Symbol" face hold the twins of their
// bytes (rtf_symbol.h).
#pragma once

#include <string>
#include <string_view>

class QTextDocument;

enum class RtfStatus {
    Read,     // well-formed
    Damaged,  // unbalanced or truncated: the document holds what could be read
    NotRtf,   // no "{\rtf" header: the document holds the bytes as plain text
};

// Replaces the document's content. Never fails harder than Damaged or NotRtf;
// any input is read in time linear in its size.
RtfStatus ReadRtf(std::string_view rtf, QTextDocument* document);

// The whole document as RTF that ReadRtf and the rich edit control read back.
std::string WriteRtf(const QTextDocument* document);
