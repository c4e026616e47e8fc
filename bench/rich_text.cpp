// Reading and drawing rich text: a 2,000-character RTF text with 100 format
// runs (faces, sizes, bold, italic, underline, colours, a Symbol run) in twenty
// paragraphs of 100 characters, read alone, and read and drawn as a text element's box into the
// off-screen target (1024 x 600) with glFinish. Run it under a virtual X server.
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/text.h"
#include "model/files/construction_file.h"
#include "platform/gl_context.h"
#include "platform/offscreen_target.h"
#include "platform/rtf.h"
#include "platform/rtf_layout.h"
#include "render/rich_text.h"

#include "bench/gl_bench.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTextDocument>

#include <GL/gl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string MakeRtf()
{
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;}\r\n"
        "\\viewkind4\\uc1\\pard";
    static const char* kFormats[] = {"\\f0\\fs20\\cf0\\b0\\i0 ", "\\b ", "\\i\\cf1 ", "\\f1\\fs28\\ul ",
                                     "\\ulnone\\cf2\\fs16 ", "\\f2 ", "\\f0\\cf3\\b0\\i0 ", "\\fs24\\strike ",
                                     "\\strike0\\cf0 ", "\\b\\fs20 "};
    const std::string words = "Caf\\'e9 text of 20 ";  // 20 characters
    for (int run = 0; run < 100; ++run) {
        rtf += kFormats[run % 10];
        rtf += words;
        if (run % 5 == 4)
            rtf += "\\par\r\n";
    }
    rtf += "}\r\n";
    return rtf;
}

const std::string kRtf = MakeRtf();

void BM_ReadRtf(benchmark::State& state)
{
    for (auto _ : state) {
        QTextDocument doc;
        ReadRtf(kRtf, &doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMicrosecond);

void BM_ReadAndMeasure(benchmark::State& state)
{
    for (auto _ : state) {
        RichTextDocument text(96);
        ReadRtf(kRtf, text.document());
        benchmark::DoNotOptimize(RichTextExtent(text.document()));
    }
}
BENCHMARK(BM_ReadAndMeasure)->Unit(benchmark::kMicrosecond);

void BM_ReadAndPaintImage(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RichTextImage(kRtf, 700, 400, 1.0, 96, 0x00FFFFFF, 0x000000FF));
}
BENCHMARK(BM_ReadAndPaintImage)->Unit(benchmark::kMicrosecond);

void BM_ReadAndDrawTextBox(benchmark::State& state)
{
    // The box a text element gets: the extent of its text.
    RichTextDocument text(96);
    ReadRtf(kRtf, text.document());
    const QSize box = RichTextExtent(text.document());
    state.counters["width"] = box.width();
    state.counters["height"] = box.height();
    const RenderTarget dc{RenderTargetKind::Offscreen, 1024, 600, 96};
    glViewport(0, 0, 1024, 600);
    // Bytes after the closing brace are not read: each round's text is new
    // to the picture cache, so every round reads, lays out and paints it.
    int round = 0;
    for (auto _ : state) {
        const std::string rtf = kRtf + std::to_string(round++);
        DrawRichText(0x000000FF, 10, 10, 10 + box.width(), 10 + box.height(), 96, rtf, &dc);
        glFinish();
    }
}
BENCHMARK(BM_ReadAndDrawTextBox)->Unit(benchmark::kMicrosecond);

// Fifty different texts of that kind redrawn unchanged, as a frame of a
// construction draws them (the pictures of the last frame are kept).
void BM_RedrawFiftyTextBoxes(benchmark::State& state)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 50; ++i)
        texts.push_back(kRtf + std::to_string(i));
    const RenderTarget dc{RenderTargetKind::Offscreen, 1024, 600, 96};
    glViewport(0, 0, 1024, 600);
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i)
            DrawRichText(0x000000FF, 10 + 10 * i, 10, 474 + 10 * i, 420, 96, texts[std::size_t(i)], &dc);
        glFinish();
    }
}
BENCHMARK(BM_RedrawFiftyTextBoxes)->Unit(benchmark::kMillisecond);

// "{\rtf1\ansi ", "\par " repeated to `size` bytes, "}".
std::string ParagraphBreaks(std::size_t size)
{
    std::string rtf = "{\\rtf1\\ansi ";
    rtf.reserve(size + 8);
    while (rtf.size() + 5 < size)
        rtf += "\\par ";
    rtf += "}";
    return rtf;
}

// Rich text made of paragraph breaks only, of the size given in KiB (256:
// the longest text a text element holds), read and laid out.
void BM_ReadParagraphBreaks(benchmark::State& state)
{
    const std::string rtf = ParagraphBreaks(static_cast<std::size_t>(state.range(0)) << 10);
    for (auto _ : state) {
        RichTextDocument text(96);
        const RtfStatus status = ReadRtf(rtf, text.document());
        benchmark::DoNotOptimize(RichTextExtent(text.document()));
        state.counters["read"] = status == RtfStatus::Read ? 1 : 0;
        state.counters["blocks"] = text.document()->blockCount();
    }
}
BENCHMARK(BM_ReadParagraphBreaks)->Arg(256)->Unit(benchmark::kMillisecond);

// A construction file whose text element holds 8 MB of paragraph breaks:
// refused by the reader.
void BM_ReadFileWithLongText(benchmark::State& state)
{
    QByteArray file;
    {
        int result = 0;
        CConstructionDoc doc(1, "bench", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
        doc.elements->Append(new CTextElement(20000, KindDefaultStyle{}, std::string("x")));
        DocumentBytes(&doc, doc.elements, &file);
    }
    const std::string rtf = ParagraphBreaks(std::size_t{8} << 20);
    QByteArray record;
    const auto length = static_cast<std::uint32_t>(rtf.size() + 1);
    for (int i = 0; i < 4; ++i)
        record += static_cast<char>((length >> (8 * i)) & 0xFF);
    record += QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size()));
    record += '\0';
    file.replace(file.indexOf(QByteArray("\x02\x00\x00\x00x", 6)), 6, record);
    for (auto _ : state) {
        int result = 0;
        CConstructionDoc doc(1, "read", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
        const int read = ReadDocumentBytes(&doc, file);
        state.counters["refused"] = read == kFileNotConstruction ? 1 : 0;
    }
}
BENCHMARK(BM_ReadFileWithLongText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunGLBenchmarks(argc, argv); }
