// Fuzzes the RTF reader: any input is read without a crash or a hang, and
// what it reads is written as RTF that reads back to the same RTF again.
#include "platform/rtf.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view rtf(reinterpret_cast<const char*>(data), size);
    QTextDocument doc;
    ReadRtf(rtf, &doc);
    const std::string first = WriteRtf(&doc);
    QTextDocument again;
    if (ReadRtf(first, &again) != RtfStatus::Read || WriteRtf(&again) != first) {
        std::fprintf(stderr, "written RTF does not read back the same\n");
        std::abort();
    }
    return 0;
}
