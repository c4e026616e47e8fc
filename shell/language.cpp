/*
 * Reads language files into numbered texts, lists the files of a folder and finds the Qt locale
 * and translation that match one. Bytes are split into lines, each line into key and text, and the
 * key becomes a number while the text is decoded; filling the table and looking up a single key
 * share this path. Looking up a number that has no entry gives an empty text, not an error. A
 * language that cannot be recognised is passed on as the C locale, which leaves Qt's texts in
 * English.
 */
#include "shell/language.h"

#include "platform/win1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringDecoder>
#include <QTranslator>

#include <limits>

namespace {

// Tabs do not count as blanks here, so one beside a key or text becomes part of it.
bool IsBlank(char c) { return c == ' '; }

}  // namespace

bool ParseLanguageLine(const QByteArray& line, LanguageLine* out)
{
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return false;
    qsizetype start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    // The key ends at a blank, not at the equals sign. In "20007 = Not found" the key is "20007"
    // and the text "Not found"; blanks at the end of the text are kept.
    qsizetype end = start;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    if (start < line.size() && line[start] == ';')
        return false;
    out->key = line.mid(start, end - start);
    qsizetype t = equals + 1;
    while (t < line.size() && IsBlank(line[t]))
        ++t;
    out->text = line.mid(t);
    return true;
}

std::int32_t LanguageKeyNumber(const QByteArray& key)
{
    if (key == "Language")
        return 1;
    if (key == "Author")
        return 2;
    qsizetype i = 0;
    bool negative = false;
    if (i < key.size() && (key[i] == '+' || key[i] == '-')) {
        negative = key[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < key.size() && key[i] >= '0' && key[i] <= '9'; ++i) {
        value = value * 10 + (key[i] - '0');
        // Clamped at 2147483648, one above the largest 32-bit value, so that the lowest negative
        // number can still be reached. "-99999999999" gives -2147483648, while "99999999999" is
        // brought down to 2147483647 by the last test. Clamping at each digit also keeps long keys
        // from overflowing the sum.
        if (value > static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1)
            value = static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        value = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

QString DecodeLanguageText(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next call. The choice is made for each text: a lone byte F1 before "o" is not valid UTF-8,
    // so it is read as the Windows-1252 ñ.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Win1252ToQString(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

QString LanguageTable::GetLangText(int number) const
{
    // Keys without digits are also stored under 0, but after Fill a search for 0 meets the name in
    // entry 0 first.
    for (const LanguageEntry& e : entries)
        if (e.number == number)
            return e.text;
    return QString();
}

int LanguageTable::Fill(const QString& name, const QByteArray& bytes)
{
    entries[0] = LanguageEntry{0, name};
    int i = 1;
    ForEachLanguageLine(bytes, [&](const LanguageLine& line) {
        // Returning false ends the split once the table is full; further lines are dropped without
        // a message.
        if (i >= kLanguageEntries)
            return false;
        entries[i] = LanguageEntry{LanguageKeyNumber(line.key), DecodeLanguageText(line.text)};
        ++i;
        return true;
    });
    return i - 1;
}

bool ReadLanguageFileBytes(const QString& path, QByteArray* bytes)
{
    const QFileInfo info(path);
    // A FIFO or device would block or never end.
    if (!info.exists() || !info.isFile() || info.size() > kLanguageFileMaxBytes)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.read(kLanguageFileMaxBytes + 1);
    // The read asked for one byte more than the limit, so a file that grew after the size check is
    // refused rather than cut short.
    return bytes->size() <= kLanguageFileMaxBytes && file.error() == QFile::NoError;
}

int ReadLanguageKey(const QString& path, const QByteArray& key, QString* out)
{
    QByteArray bytes;
    if (!ReadLanguageFileBytes(path, &bytes))
        return 0;
    int found = 0;
    ForEachLanguageLine(bytes, [&](const LanguageLine& line) {
        if (line.key != key)
            return true;
        *out = DecodeLanguageText(line.text);
        found = 1;
        return false;
    });
    return found;
}

QStringList LanguageFileNames(const QString& folder)
{
    QDir dir(folder);
    return dir.entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::Readable,
                         QDir::Name | QDir::IgnoreCase);
}

int ListLanguageFiles(const QString& folder, std::vector<LanguageFileRecord>* records)
{
    records->clear();
    const QStringList names = LanguageFileNames(folder);
    if (names.isEmpty())
        return -1;
    for (const QString& name : names) {
        // The limit counts records, not files: a file that does not name its language takes no
        // place.
        if (static_cast<int>(records->size()) >= kLanguageListCapacity)
            break;
        QString language;
        if (!ReadLanguageKey(QDir(folder).filePath(name), "Language", &language))
            continue;
        records->push_back({name.left(kLanguageNameLength), language.left(kLanguageNameLength)});
    }
    return static_cast<int>(records->size());
}

QString FirstLanguageFile(const QString& folder)
{
    const QStringList names = LanguageFileNames(folder);
    return names.isEmpty() ? QString() : names.first();
}

int IsSpanishLanguage(const QString& text)
{
    qsizetype b = 0, e = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    return text.mid(b, e - b).compare(QStringLiteral(u"español"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

namespace {

// The language whose English name, or whose own name in one of its locales
// ("español"; a country's locale may say "español de España"), is the text,
// ignoring letter case.
QLocale::Language LanguageNamed(const QString& name)
{
    if (name.isEmpty())
        return QLocale::AnyLanguage;
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // English names are tried over the whole list before own names, so an English match wins
    // wherever it stands. The C locale is skipped, as callers use it to mean that no language was
    // found.
    for (const QLocale& locale : locales)
        if (locale.language() != QLocale::C &&
            QLocale::languageToString(locale.language()).compare(name, Qt::CaseInsensitive) == 0)
            return locale.language();
    for (const QLocale& locale : locales)
        if (locale.language() != QLocale::C && locale.nativeLanguageName().compare(name, Qt::CaseInsensitive) == 0)
            return locale.language();
    return QLocale::AnyLanguage;
}

}  // namespace

QLocale LanguageFileLocale(const QString& languageName, const QString& fileName)
{
    QLocale::Language language = LanguageNamed(languageName.trimmed());
    if (language == QLocale::AnyLanguage)
        language = LanguageNamed(QFileInfo(fileName).completeBaseName().trimmed());
    return language == QLocale::AnyLanguage ? QLocale::c() : QLocale(language);
}

bool InstallQtTranslation(QTranslator& translator, const QLocale& locale)
{
    // Taken out first, so that each failing return below leaves Qt without the previous language's
    // texts.
    QCoreApplication::removeTranslator(&translator);
    if (locale.language() == QLocale::C)
        return false;
    if (!translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The application keeps only a pointer, so the caller's translator has to live as long as it
    // is installed.
    return QCoreApplication::installTranslator(&translator);
}
