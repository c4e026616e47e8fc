// The interface texts: 500 numbered entries filled from a language file
// (key = text lines in Languages/ beside the program) and looked up by number.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

class QTranslator;

struct LanguageEntry {
    std::int32_t number = 0;
    QString text;
};

inline constexpr int kLanguageEntries = 500;
inline constexpr int kLanguageLineLength = 259;   // longer lines go on as the next line
inline constexpr int kLanguageNameLength = 98;    // of a listed file name and language name
inline constexpr int kLanguageListCapacity = 100;
// Files larger than this are not read (outside input, read whole).
inline constexpr qint64 kLanguageFileMaxBytes = 4 * 1024 * 1024;

// One entry line of a language file: its key and its text (still bytes).
struct LanguageLine {
    QByteArray key;
    QByteArray text;
};

// Splits bytes into lines as a text-mode reader of kLanguageLineLength
// characters would (CR LF read as LF) and calls sink for each entry line, in
// order; sink returns false to stop. Comment lines, lines without "=" are
// skipped.
template <class Sink>
void ForEachLanguageLine(const QByteArray& bytes, Sink sink);
bool ParseLanguageLine(const QByteArray& line, LanguageLine* out);
// The entry number of a key: 1 "Language", 2 "Author", else the value of its
// leading sign and digits (0 without digits; saturated to 32 bits).
std::int32_t LanguageKeyNumber(const QByteArray& key);
// Text bytes: UTF-8 when they are valid UTF-8, else Windows-1252.
QString DecodeLanguageText(const QByteArray& bytes);

class LanguageTable {
public:
    // The text of the first entry with that number; empty when none has it.
    QString GetLangText(int number) const;
    // Entry 0 = {0, name}; entries 1..n from the bytes (n <= 499); entries
    // above n keep what they held. Returns n.
    int Fill(const QString& name, const QByteArray& bytes);

    LanguageEntry entries[kLanguageEntries];
};

struct LanguageFileRecord {
    QString fileName;
    QString languageName;
};

// The file's bytes when it is a readable regular file of at most
// kLanguageFileMaxBytes; false otherwise.
bool ReadLanguageFileBytes(const QString& path, QByteArray* bytes);
// 1 with the text of the first entry line whose key equals key exactly.
int ReadLanguageKey(const QString& path, const QByteArray& key, QString* out);
// The *.lng files of a folder in name order.
QStringList LanguageFileNames(const QString& folder);
// Up to 100 records of the files that name their language; -1 when the
// folder holds no *.lng file at all.
int ListLanguageFiles(const QString& folder, std::vector<LanguageFileRecord>* records);
// The first *.lng file of the folder, or an empty text.
QString FirstLanguageFile(const QString& folder);
// 1 when the text, trimmed of blanks, tabs and line ends, is "español" in
// any letter case.
int IsSpanishLanguage(const QString& text);

// The locale of a language file's language: its "Language" name read as a
// language's own or English name ("español", "English"), else the file's
// base name ("Spanish.lng"); the C locale when neither names a language.
QLocale LanguageFileLocale(const QString& languageName, const QString& fileName);
// Qt's own texts (standard buttons, file and print dialogs) in the locale's
// language: Qt's qtbase translation of that language loaded into translator
// and installed; where Qt has none the translator is removed and Qt's texts
// stay English. True when installed.
bool InstallQtTranslation(QTranslator& translator, const QLocale& locale);

// ---- Implementation of the template.

template <class Sink>
void ForEachLanguageLine(const QByteArray& bytes, Sink sink)
{
    // A text-mode reader sees CR LF as LF before it counts characters.
    QByteArray text = bytes;
    text.replace("\r\n", "\n");
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // At most kLanguageLineLength characters; a longer line goes on as the next one.
        const qsizetype limit = std::min<qsizetype>(n - i, kLanguageLineLength);
        const char* begin = text.constData() + i;
        const void* end = std::memchr(begin, '\n', static_cast<std::size_t>(limit));
        const qsizetype length = end != nullptr ? static_cast<const char*>(end) - begin : limit;
        LanguageLine entry;
        const bool parsed = ParseLanguageLine(text.mid(i, length), &entry);
        i += length + (end != nullptr ? 1 : 0);
        if (parsed && !sink(entry))
            return;
    }
}
