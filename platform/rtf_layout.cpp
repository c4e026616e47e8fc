/*
 * Lays out a QTextDocument for a chosen resolution and measures the result. The constructor binds
 * the document to a one-pixel image that only carries the resolution; the measuring functions walk
 * the lines through ForEachLine, which forces the layout first, and round sizes with Up.
 */
#include "platform/rtf_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextLine>

#include <algorithm>
#include <cmath>

RichTextDocument::RichTextDocument(int dpi)
    : dpi_(std::clamp(dpi, 1, kMaxLayoutDpi)), device_(1, 1, QImage::Format_RGB32)
{
    // An inch is 0.0254 m: 96 dpi gives 96 / 0.0254 = 3779.5, rounded to 3780.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi_ / 0.0254));
    device_.setDotsPerMeterX(dotsPerMeter);
    device_.setDotsPerMeterY(dotsPerMeter);
    document_.setUndoRedoEnabled(false);
    document_.setDocumentMargin(0);
    document_.documentLayout()->setPaintDevice(&device_);
}

namespace {

// Calls f(line) for every laid-out line until it returns false.
template <class F>
void ForEachLine(QTextDocument* document, F f)
{
    document->documentLayout();  // lays the document out when needed
    document->size();
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        if (!layout)
            continue;
        for (int i = 0; i < layout->lineCount(); ++i)
            if (!f(layout->lineAt(i)))
                return;
    }
}

int Up(double v) { return static_cast<int>(std::ceil(std::min(v, 2.0e9) - 1e-6)); }

}  // namespace

int RichTextLineCount(QTextDocument* document)
{
    int n = 0;
    ForEachLine(document, [&n](const QTextLine&) {
        ++n;
        return true;
    });
    return n;
}

QSize RichTextLineExtent(QTextDocument* document, int line)
{
    QSize out;
    int n = 0;
    ForEachLine(document, [&](const QTextLine& l) {
        if (n++ != line)
            return true;
        out = QSize(Up(l.naturalTextWidth()), Up(l.height()));
        return false;
    });
    return out;
}

QSize RichTextExtent(QTextDocument* document)
{
    // Unwrapping changes the caller's own document, so its width is saved here and put back at the
    // end.
    const qreal oldWidth = document->textWidth();
    document->setTextWidth(-1);
    double width = 0.0;
    ForEachLine(document, [&width](const QTextLine& l) {
        width = std::max(width, l.naturalTextWidth());
        return true;
    });
    const QSize out(Up(width), Up(document->size().height()));
    document->setTextWidth(oldWidth);
    return out;
}
