// Windows-1252 texts (the bytes the model keeps) to and from Qt strings.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// Every byte maps to one character; the five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same
// value, so any byte string survives a round trip.
QString Win1252ToQString(std::string_view bytes);
// Characters outside Windows-1252 become '?'.
std::string QStringToWin1252(const QString& text);
// One character; '?' for one outside the code page.
char UnicodeToWin1252(char16_t ch);
char16_t Win1252ToUnicode(unsigned char byte);
