/*
 * Edits index lists in the caller's arrays, turns numbers into text with a decimal comma, trims
 * strings, finds files by wildcard and computes colours. The functions keep no state between
 * calls; results go to the caller's storage or come back as the return value. Decimal texts start
 * from an exact expansion and are rounded on its digits, so the C locale plays no part. The file
 * lookup gathers the matching names and then picks the smallest, so the directory order does not
 * matter.
 */
#include "kernel/helpers.h"

#include "kernel/checked_math.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

// ---- Index lists

int IndexListCount(const int* list)
{
    // The value -1 is the end mark and the only bound of the scan, so it cannot be stored as an
    // entry and must be present even in an empty list.
    int n = 0;
    while (list[n] != -1)
        ++n;
    return n;
}

int IndexListFind(const int* list, int value)
{
    for (int i = 0; list[i] != -1; ++i)
        if (list[i] == value)
            return i;
    return -1;
}

int IndexListAdd(int* list, int value, int allowDuplicate)
{
    if (!allowDuplicate && IndexListFind(list, value) >= 0)
        return -1;
    const int n = IndexListCount(list);
    // The value overwrites the old end mark and a new one goes behind it, so the array needs room
    // for n + 2 entries. Adding 9 to {4, 7, -1} gives {4, 7, 9, -1} and returns 2.
    list[n] = value;
    list[n + 1] = -1;
    return n;
}

void IndexListRemove(int* list, int value)
{
    int i = IndexListFind(list, value);
    if (i < 0)
        return;
    // Shifts the tail left, end mark included, which keeps the order of the rest. Removing 7 from
    // {4, 7, 9, -1} leaves {4, 9, -1, -1}.
    for (; list[i] != -1; ++i)
        list[i] = list[i + 1];
}

// ---- Version

void GetProgramVersion(std::string* text, int* number)
{
    *text = std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
            std::to_string(kVersionBuild) + "." + std::to_string(kVersionRevision);
    *number = kVersionMajor * 1000 + kVersionMinor * 100 + kVersionBuild;
}

// Undoes the packing done by GetProgramVersion: 7001 / 1000 = 7.
int VersionMajor(int version) { return version / 1000; }

// ---- Numbers as text

namespace {

// Exact decimal expansion of a finite, non-negative double: every double has one
// with at most 1074 fractional digits, so this precision never rounds.
std::string ExactDecimal(double v)
{
    // A finite double has at most 309 integer digits, so these, the point and 1100 decimals fit
    // the buffer of 1500 and the conversion cannot run out of room.
    constexpr int kExactDigits = 1100;
    std::vector<char> buf(400 + kExactDigits);
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, kExactDigits);
    return std::string(buf.data(), res.ptr);
}

// Adds one to the last digit of a string of decimal digits.
void IncrementDigits(std::string& digits)
{
    // Carries from the right: 199 becomes 200. If every digit was a 9, the string grows by one, as
    // 99 turns into 100.
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0) {
        if (digits[i] == '9') {
            digits[i] = '0';
            --i;
        } else {
            ++digits[i];
            return;
        }
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

void FormatNumber(std::string* out, double x, int decimals, int stripZeros, int snapTiny)
{
    if (std::isnan(x)) {
        *out = "nan";
        return;
    }
    if (std::isinf(x)) {
        *out = x < 0 ? "-inf" : "inf";
        return;
    }
    // The exact expansion holds 1100 decimals; more can never differ from zeros.
    decimals = std::clamp(decimals, 0, 1000);

    // Larger values take a short form that ignores decimals and stripZeros; 1e7 itself is still
    // written in full. 12789000 gives 1,27E7, because the digits after the third are cut off.
    if (std::fabs(x) > 1e7) {
        // d1,d2d3E(k-1) of the rounded integer, the first three digits unrounded.
        const std::string digits = ExactDecimal(std::round(std::fabs(x)));
        const std::string whole = digits.substr(0, digits.find('.'));
        std::string text = x < 0 ? "-" : "";
        text += whole[0];
        text += ',';
        text += whole.substr(1, 2);
        text += 'E';
        text += std::to_string(whole.size() - 1);
        *out = text;
        return;
    }

    // Must come before the sign is taken, so that -1e-10 is written without a minus.
    if (snapTiny && std::fabs(x) < 1e-9)
        x = 0.0;
    const bool negative = x < 0;

    // Round the exact binary value; a digit of 5 or more after the last kept one
    // rounds up, so exact ties go away from zero.
    const std::string exact = ExactDecimal(std::fabs(x));
    const std::size_t dot = exact.find('.');
    // Integer part and kept decimals are joined without the point, so a carry can run across it.
    // 9.96 with one decimal gives 99 and the next digit 6, hence 100; intLen is then 3 - 1 = 2 and
    // the text is 10,0.
    std::string digits = exact.substr(0, dot) + exact.substr(dot + 1, decimals);
    const char next = exact[dot + 1 + decimals];
    if (next >= '5')
        IncrementDigits(digits);

    const std::size_t intLen = digits.size() - decimals;
    std::string text = negative ? "-" : "";
    text += digits.substr(0, intLen);
    if (decimals > 0) {
        text += ',';
        text += digits.substr(intLen);
        if (stripZeros) {
            // One decimal stays after the comma: 2,500 becomes 2,5, but 3,00 becomes 3,0.
            while (text.back() == '0' && text[text.size() - 2] != ',')
                text.pop_back();
        }
    }
    *out = text;
}

double TruncateDecimals(double x, int n)
{
    const double scale = CheckedPow(10.0, n);
    // A scale of 0 would turn the last line into 0 / 0.
    if (scale == 0.0)
        return x;
    // Only the fraction is scaled, so a large integer part costs it no digits in the product. Both
    // cuts go towards zero: -3.149 with n = 2 gives -3 - 0.14 = -3.14.
    const double whole = std::trunc(x);
    return whole + std::trunc((x - whole) * scale) / scale;
}

void IntToString(std::string* out, int n) { *out = std::to_string(n); }

// ---- Text

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

void TrimRight(std::string& s)
{
    while (!s.empty() && IsBlank(s.back()))
        s.pop_back();
}

void Trim(std::string& s)
{
    TrimRight(s);
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    s.erase(0, i);
}

}  // namespace

void TrimTrailingEquals(std::string* out, const std::string& s)
{
    // Working on a copy lets out point to s itself.
    std::string t = s;
    Trim(t);
    if (!t.empty() && t.back() == '=') {
        t.pop_back();
        TrimRight(t);
    }
    *out = t;
}

void TrimQuotes(std::string* s)
{
    Trim(*s);
    if (s->size() >= 2) {
        // Each quote is removed on its own, so a text with just one of them loses it too. Blanks
        // inside the quotes stay, because trimming came first. A single quote character is too
        // short to be touched.
        if (s->front() == '"')
            s->erase(0, 1);
        if (!s->empty() && s->back() == '"')
            s->pop_back();
    }
}

char* RemoveBlanks(char* s)
{
    if (s == nullptr)
        return nullptr;
    // The write position w cannot overtake the read position r, so one buffer is enough. Tabs and
    // line breaks stay.
    char* w = s;
    for (char* r = s; *r != '\0'; ++r)
        if (*r != ' ')
            *w++ = *r;
    *w = '\0';
    return s;
}

// ---- Files

char* GetCurrentDir(char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return buffer;
    // With the error code overload a failed query yields an empty path instead of an exception,
    // and the buffer then holds an empty string.
    std::error_code ec;
    const std::string dir = std::filesystem::current_path(ec).string();
    // A longer path is cut to size - 1 characters to leave room for the terminator; the caller
    // gets no sign of the cut.
    const std::size_t n = std::min(dir.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, dir.data(), n);
    buffer[n] = '\0';
    return buffer;
}

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Wildcard match of a file name, ignoring ASCII case as file searches do on the desktop.
bool WildcardMatch(const char* p, const char* s)
{
    // star is the last * seen and resume the place in s where its share ends. On a mismatch that *
    // takes one character more and matching restarts behind it. With a*b and acbb, the * first
    // takes c, then cb, and the last b matches.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s != '\0') {
        if (*p == '?' || (*p != '*' && *p != '\0' && Lower(*p) == Lower(*s))) {
            ++p;
            ++s;
        } else if (*p == '*') {
            star = p++;
            resume = s;
        } else if (star != nullptr) {
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*')
        ++p;
    return *p == '\0';
}

std::string TitleOf(const std::string& fileName)
{
    const std::size_t dot = fileName.rfind('.');
    // A name whose only dot stands in front is kept whole; otherwise the last dot counts, so a.b.c
    // gives a.b.
    return (dot == std::string::npos || dot == 0) ? fileName : fileName.substr(0, dot);
}

}  // namespace

void FirstFileTitle(std::string* out, const std::string& pattern)
{
    namespace fs = std::filesystem;
    out->clear();
    const fs::path path(pattern);
    const std::string name = path.filename().string();
    std::error_code ec;
    if (name.find_first_of("*?") == std::string::npos) {
        if (!name.empty() && fs::exists(path, ec))
            *out = TitleOf(name);
        return;
    }
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::vector<std::string> matches;
    // An error while opening or reading the folder ends the loop without an exception; the names
    // found so far still count.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (WildcardMatch(name.c_str(), candidate.c_str()))
            matches.push_back(candidate);
    }
    if (matches.empty())
        return;
    *out = TitleOf(*std::min_element(matches.begin(), matches.end()));
}

// ---- Colours

void HsvToRgb(double hue, double saturation, double value, int* r, int* g, int* b)
{
    // Zero saturation leaves the three channels equal, a grey. Otherwise e selects a sixth of the
    // hue circle, in which one channel is at value, one at m and one in between. Hue 90 with full
    // saturation and value has e = 1.5 and gives 127, 255, 0.
    double cr = value, cg = value, cb = value;
    if (saturation != 0.0) {
        const double e = hue / 60.0;
        const double c = saturation * value;
        const double m = value - c;
        if (e <= 1) {
            cr = value; cg = m + e * c; cb = m;
        } else if (e < 2) {
            cr = m + (2 - e) * c; cg = value; cb = m;
        } else if (e <= 3) {
            cr = m; cg = value; cb = m + (e - 2) * c;
        } else if (e < 4) {
            cr = m; cg = m + (4 - e) * c; cb = value;
        } else if (e <= 5) {
            cr = m + (e - 4) * c; cg = m; cb = value;
        } else {
            cr = value; cg = m; cb = m + (6 - e) * c;
        }
    }
    *r = static_cast<int>(cr * 255);
    *g = static_cast<int>(cg * 255);
    *b = static_cast<int>(cb * 255);
}

COLORREF BlendColors(COLORREF a, COLORREF b, double t)
{
    COLORREF result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = (a >> shift) & 0xFF;
        const double cb = (b >> shift) & 0xFF;
        double v = ca + t * (cb - ca);
        // Converting a double that long cannot hold is undefined, so v is limited first and a
        // non-finite v counts as 0.
        v = std::isfinite(v) ? std::clamp(v, -1e9, 1e9) : 0.0;
        const long channel = static_cast<long>(v);
        result |= (static_cast<COLORREF>(channel) & 0xFF) << shift;
    }
    return result;
}

COLORREF BlendColorsMirrored(COLORREF a, COLORREF b, double t)
{
    // Runs from a to b and back: b is reached at t = 0.5, and t = 0.25 and t = 0.75 both lie
    // halfway.
    return t < 0.5 ? BlendColors(a, b, 2 * t) : BlendColors(b, a, 2 * t - 1);
}
