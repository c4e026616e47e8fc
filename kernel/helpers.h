// Small helpers shared by every subsystem: terminated index and pointer lists,
// the program's version number, number texts with a decimal comma, text, file
// and colour helpers.
#pragma once

#include "kernel/types.h"

#include <string>

// ---- Index lists: int32 arrays ended by -1, storage and room given by the caller.

int IndexListCount(const int* list);
// Appends value unless it is present (and duplicates are not allowed); returns its
// position, or -1 when it was already there.
int IndexListAdd(int* list, int value, int allowDuplicate);
// Removes the first occurrence; a missing value changes nothing.
void IndexListRemove(int* list, int value);
int IndexListFind(const int* list, int value);

// ---- Element pointer lists: pointer arrays ended by a null pointer.

template <class T>
int ElementPtrListCount(T* const* list)
{
    int n = 0;
    while (list[n] != nullptr)
        ++n;
    return n;
}

template <class T>
int ElementPtrListFind(T* const* list, const T* value)
{
    for (int i = 0; list[i] != nullptr; ++i)
        if (list[i] == value)
            return i;
    return -1;
}

template <class T>
int ElementPtrListAdd(T** list, T* value, int allowDuplicate)
{
    if (!allowDuplicate && ElementPtrListFind(list, value) >= 0)
        return -1;
    const int n = ElementPtrListCount(list);
    list[n] = value;
    list[n + 1] = nullptr;
    return n;
}

// Removes the first occurrence and returns the resulting count.
template <class T>
int ElementPtrListRemove(T** list, const T* value)
{
    int i = ElementPtrListFind(list, value);
    if (i < 0)
        return ElementPtrListCount(list);
    for (; list[i] != nullptr; ++i)
        list[i] = list[i + 1];
    return i - 1;
}

// Copies the entries and the end mark; returns the count.
template <class T>
int ElementPtrListCopy(T* const* source, T** destination)
{
    int i = 0;
    for (; source[i] != nullptr; ++i)
        destination[i] = source[i];
    destination[i] = nullptr;
    return i;
}

// ---- Version: file version 7.0.1.2 gives the number 7001.

inline constexpr int kVersionMajor = 7;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionBuild = 1;
inline constexpr int kVersionRevision = 2;

// text = "major.minor.build.revision", *number = major * 1000 + minor * 100 + build.
void GetProgramVersion(std::string* text, int* number);
int VersionMajor(int version);

// ---- Numbers as text (always a decimal comma, whatever the C locale).

void FormatNumber(std::string* out, double x, int decimals, int stripZeros, int snapTiny);
double TruncateDecimals(double x, int n);
void IntToString(std::string* out, int n);

// ---- Text

// s trimmed; one trailing "=" removed and the right end trimmed again.
void TrimTrailingEquals(std::string* out, const std::string& s);
// Trimmed; then, with at least 2 characters, a leading and a trailing double quote removed.
void TrimQuotes(std::string* s);
// Removes every space (character 32) in place; null gives null.
char* RemoveBlanks(char* s);

// ---- Files

char* GetCurrentDir(char* buffer, int size);
// Name without folder and extension of the first file matching the pattern
// (wildcards * and ? in the last path component), or an empty text.
void FirstFileTitle(std::string* out, const std::string& pattern);

// ---- Colours (COLORREF 0x00BBGGRR)

void HsvToRgb(double hue, double saturation, double value, int* r, int* g, int* b);
COLORREF BlendColors(COLORREF a, COLORREF b, double t);
COLORREF BlendColorsMirrored(COLORREF a, COLORREF b, double t);
