// Laying out rich text at a given resolution and measuring it.
#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QTextDocument>

#include <memory>

// A document laid out as on a screen of `dpi` pixels per inch, without a
// margin, undo or wrapping until a text width is set.
class RichTextDocument {
public:
    explicit RichTextDocument(int dpi);
    RichTextDocument(const RichTextDocument&) = delete;
    RichTextDocument& operator=(const RichTextDocument&) = delete;

    QTextDocument* document() { return &document_; }
    int dpi() const { return dpi_; }

private:
    int dpi_;
    QImage device_;  // only its resolution is used
    QTextDocument document_;
};

// Resolution of a layout: at least 1, at most this many pixels per inch.
inline constexpr int kMaxLayoutDpi = 4800;

// Number of laid-out lines (a paragraph with line breaks has several).
int RichTextLineCount(QTextDocument* document);
// Width (the whole line, rounded up) and height of one laid-out line;
// (0, 0) for a line that does not exist.
QSize RichTextLineExtent(QTextDocument* document, int line);
// The text laid out without wrapping: the width of its widest line and the
// height of all its lines, both rounded up.
QSize RichTextExtent(QTextDocument* document);
