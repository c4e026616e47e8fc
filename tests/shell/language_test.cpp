// Language files: line parsing, loading into the table, lookups, listing.
#include "shell/language.h"
#include "shell_fakes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Tests the language reader without the program object. Byte strings go straight into a table
// through Fill and are looked up by number, while the folder tests write small files into a
// temporary folder and run the key reader, the listing and the size and type checks on them. In
// the table, entry 0 holds the file name, the file's lines follow in order, and a lookup returns
// the first entry with the number asked for. Several tests rely on that order.
QString Text(const LanguageTable& t, int n) { return t.GetLangText(n); }

// An ASSERT here leaves only this helper, not the test that called it. The file is closed when f
// goes out of scope, so the bytes are on disk before a reader opens it.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace

TEST(LanguageParsing, PartCases)
{
    LanguageTable t;
    const int n = t.Fill(QStringLiteral("test.lng"),
                         "; a comment = with an equals sign\r\n"
                         "   ;indented comment = also skipped\n"
                         "no equals sign here\n"
                         "Language = English\n"
                         "Author =   Somebody  \t\n"
                         "100 = ;starts with a semicolon\n"
                         "101=no blanks = two equals\n"
                         "  102   =   leading blanks trimmed, trailing kept  \n"
                         "103 =    \n"
                         "-7 = negative\n"
                         "+8 = plus sign\n"
                         "12abc = leading digits\n"
                         "word = not a number\n"
                         "Language=Deutsch\n"
                         "100 = second of the same number\n");
    // Fifteen lines less the two comments and the one without an equals sign make 12. The second
    // line for 100 is counted too, although lookups stop at the first.
    EXPECT_EQ(n, 12);
    EXPECT_EQ(Text(t, 0), QStringLiteral("test.lng"));
    EXPECT_EQ(Text(t, 1), QStringLiteral("English"));
    // Blanks are trimmed only before the text; those after it, tabs included, belong to it.
    EXPECT_EQ(Text(t, 2), QStringLiteral("Somebody  \t"));
    EXPECT_EQ(Text(t, 100), QStringLiteral(";starts with a semicolon"));
    // The text starts after the first equals sign, so later ones are part of it.
    EXPECT_EQ(Text(t, 101), QStringLiteral("no blanks = two equals"));
    EXPECT_EQ(Text(t, 102), QStringLiteral("leading blanks trimmed, trailing kept  "));
    EXPECT_EQ(Text(t, 103), QString());
    // An empty text looks like a missing one through GetLangText, so the entry itself is checked:
    // 1, 2, 100, 101 and 102 fill entries 1 to 5, and 103 is the sixth.
    EXPECT_EQ(t.entries[6].number, 103);
    EXPECT_EQ(Text(t, -7), QStringLiteral("negative"));
    EXPECT_EQ(Text(t, 8), QStringLiteral("plus sign"));
    EXPECT_EQ(Text(t, 12), QStringLiteral("leading digits"));
    // "word" and "Language=Deutsch" have number 0: entry 0 (the file name) stands first.
    EXPECT_EQ(t.entries[10].number, 0);
    EXPECT_EQ(t.entries[10].text, QStringLiteral("not a number"));
    // Without a blank before the equals sign the key is not exactly the word Language, so it gets
    // 0 and does not compete with entry 1.
    EXPECT_EQ(t.entries[11].number, 0);
    EXPECT_EQ(t.entries[11].text, QStringLiteral("Deutsch"));
    EXPECT_EQ(Text(t, 99999), QString());
}

TEST(LanguageParsing, KeyNumbers)
{
    // Digits are read up to the first other character, so "50100=x" gives 50100, and values beyond
    // 32 bits stop at the nearest limit. The words are case-sensitive, and a leading tab is not
    // skipped. The lowest value is written as a subtraction because 2147483648 does not fit an
    // int.
    struct Case {
        const char* key;
        std::int32_t number;
    } cases[] = {
        {"Language", 1},      {"Author", 2},       {"language", 0},  {"Language=x", 0},
        {"50100", 50100},     {"50100=x", 50100},  {"-12", -12},     {"+3", 3},
        {"", 0},              {"-", 0},            {"x1", 0},        {"\t5", 0},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageKeyNumber(c.key), c.number) << c.key;
}

TEST(LanguageParsing, LongLinesGoOnAsTheNextLine)
{
    // 259 characters are one read; the rest of the line is read as a line of its own.
    QByteArray first = "10 = " + QByteArray(254, 'a');   // exactly 259 characters
    ASSERT_EQ(first.size(), 259);
    // The tail follows the first 259 characters with no line end between them, yet becomes entry
    // 20. The line for 30 has 5 + 253 = 258 characters, so its line end still fits into the same
    // read.
    QByteArray bytes = first + "20 = tail\n" + "30 = " + QByteArray(253, 'b') + "\n40 = next\n";
    LanguageTable t;
    EXPECT_EQ(t.Fill("x", bytes), 4);
    EXPECT_EQ(Text(t, 10), QString(254, QLatin1Char('a')));
    EXPECT_EQ(Text(t, 20), QStringLiteral("tail"));
    EXPECT_EQ(Text(t, 30), QString(253, QLatin1Char('b')));
    EXPECT_EQ(Text(t, 40), QStringLiteral("next"));

    // A line of exactly 259 characters and its line end: the end is an empty line.
    LanguageTable u;
    // The leftover line end has no equals sign and adds no entry, so only 10 and 50 are counted.
    EXPECT_EQ(u.Fill("y", first + "\n50 = after\n"), 2);
    EXPECT_EQ(Text(u, 50), QStringLiteral("after"));
}

TEST(LanguageParsing, AtMost499EntriesAndEarlierEntriesStay)
{
    QByteArray big;
    for (int i = 0; i < 600; ++i)
        big += QByteArray::number(1000 + i) + " = first " + QByteArray::number(i) + "\n";
    LanguageTable t;
    // Lines beyond the limit are dropped without an error: 1000 to 1498 are the 499 that fit, and
    // 1499 is the first one lost.
    EXPECT_EQ(t.Fill("big.lng", big), 499);
    EXPECT_EQ(Text(t, 1000), QStringLiteral("first 0"));
    EXPECT_EQ(Text(t, 1498), QStringLiteral("first 498"));
    EXPECT_EQ(Text(t, 1499), QString());

    QByteArray small;
    for (int i = 0; i < 10; ++i)
        small += QByteArray::number(1000 + i) + " = second " + QByteArray::number(i) + "\n";
    // Fill returns the entries of this file alone, not the total in the table. It does not clear
    // the table first: 1000 to 1009 change, while 1010 onwards keep the texts of the big file.
    EXPECT_EQ(t.Fill("small.lng", small), 10);
    EXPECT_EQ(Text(t, 0), QStringLiteral("small.lng"));
    EXPECT_EQ(Text(t, 1009), QStringLiteral("second 9"));
    EXPECT_EQ(Text(t, 1010), QStringLiteral("first 10"));
    EXPECT_EQ(Text(t, 1498), QStringLiteral("first 498"));
}

TEST(LanguageParsing, TextsDecodeFromWindows1252OrUtf8)
{
    LanguageTable t;
    // The encoding is chosen for each text, not for the whole file. F1 followed by a plain letter
    // is not valid UTF-8, so the first text is read as Windows-1252, while C3 B1 is a valid UTF-8
    // pair for the same ñ.
    t.Fill("x", "1 = espa\xF1ol\n2 = espa\xC3\xB1ol\n3 = \x80 \x9C\n");
    EXPECT_EQ(Text(t, 1), QStringLiteral(u"español"));
    EXPECT_EQ(Text(t, 2), QStringLiteral(u"español"));
    EXPECT_EQ(Text(t, 3), QStringLiteral(u"€ œ"));
}

TEST(LanguageParsing, SpanishDisplayName)
{
    // Case and surrounding white space do not matter, but the tilde does, and so does any further
    // word.
    for (const char16_t* s : {u"español", u"Español", u"  ESPAÑOL\t\r\n", u"\tespañol "})
        EXPECT_EQ(IsSpanishLanguage(QString::fromUtf16(s)), 1);
    for (const char16_t* s : {u"espanol", u"español x", u"", u"English"})
        EXPECT_EQ(IsSpanishLanguage(QString::fromUtf16(s)), 0);
}

// Each test gets its own empty folder, which is removed with the fixture, so the listings see only
// the files the test wrote.
class LanguageFolder : public ::testing::Test {
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(LanguageFolder, ReadKeyFindsTheFirstExactKey)
{
    WriteFile(Path("a.lng"), "language = lower\nLanguage = Deutsch\nLanguage = second\n");
    QString out;
    // The lower-case key on the first line is passed over, and of the two exact matches the
    // earlier one wins.
    EXPECT_EQ(ReadLanguageKey(Path("a.lng"), "Language", &out), 1);
    EXPECT_EQ(out, QStringLiteral("Deutsch"));
    EXPECT_EQ(ReadLanguageKey(Path("a.lng"), "Author", &out), 0);
    EXPECT_EQ(ReadLanguageKey(Path("missing.lng"), "Language", &out), 0);
    // Neither failure above touched the output, so a caller's earlier value survives a missing key
    // and a missing file.
    EXPECT_EQ(out, QStringLiteral("Deutsch"));
}

TEST_F(LanguageFolder, ListSkipsFilesWithoutALanguageName)
{
    std::vector<LanguageFileRecord> records;
    // A folder with no language files gives -1, not 0.
    EXPECT_EQ(ListLanguageFiles(dir.path(), &records), -1);
    EXPECT_EQ(FirstLanguageFile(dir.path()), QString());

    WriteFile(Path("a.lng"), "Author = nobody\n");
    WriteFile(Path("b.lng"), "Language = B\n");
    WriteFile(Path("c.lng"), "Language = " + QByteArray(120, 'c') + "\n");
    WriteFile(Path("d.txt"), "Language = not listed\n");
    // FirstLanguageFile goes by file name alone: a.lng is returned although it names no language
    // and the listing leaves it out.
    EXPECT_EQ(FirstLanguageFile(dir.path()), QStringLiteral("a.lng"));
    EXPECT_EQ(ListLanguageFiles(dir.path(), &records), 2);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fileName, QStringLiteral("b.lng"));
    EXPECT_EQ(records[0].languageName, QStringLiteral("B"));
    // The name of 120 characters is cut to 98 in the record.
    EXPECT_EQ(records[1].languageName, QString(98, QLatin1Char('c')));
}

TEST_F(LanguageFolder, ListStopsAtAHundredRecords)
{
    // The number is padded to three digits, so name order equals number order and the hundredth
    // record is l099.lng, not l99.lng.
    for (int i = 0; i < 105; ++i)
        WriteFile(dir.filePath(QStringLiteral("l%1.lng").arg(i, 3, 10, QLatin1Char('0'))),
                  "Language = L" + QByteArray::number(i) + "\n");
    std::vector<LanguageFileRecord> records;
    EXPECT_EQ(ListLanguageFiles(dir.path(), &records), 100);
    ASSERT_EQ(records.size(), 100u);
    EXPECT_EQ(records[99].fileName, QStringLiteral("l099.lng"));
    EXPECT_EQ(records[99].languageName, QStringLiteral("L99"));
}

TEST_F(LanguageFolder, SpecialAndOversizedFilesAreNotRead)
{
    // A FIFO would block a reader; a huge file is refused before it is read.
    ASSERT_EQ(mkfifo(Path("fifo.lng").toLocal8Bit().constData(), 0600), 0);
    QByteArray bytes;
    EXPECT_FALSE(ReadLanguageFileBytes(Path("fifo.lng"), &bytes));
    QString out;
    EXPECT_EQ(ReadLanguageKey(Path("fifo.lng"), "Language", &out), 0);

    QFile big(Path("big.lng"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing gives the file a length one byte over the limit without writing any contents.
    ASSERT_TRUE(big.resize(kLanguageFileMaxBytes + 1));
    big.close();
    EXPECT_FALSE(ReadLanguageFileBytes(Path("big.lng"), &bytes));
    // A folder can carry the extension as well, so the name alone does not make something
    // readable.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.lng"));
    EXPECT_FALSE(ReadLanguageFileBytes(Path("folder.lng"), &bytes));
}

TEST(LanguageParsing, FuzzFindingsStayHarmless)
{
    // Inputs the fuzzer once found troublesome are kept beside the other readers' findings.
    const QDir corpus(QStringLiteral(ZEFT_SOURCE_DIR "/tests/model/corpus"));
    for (const QString& name : corpus.entryList({QStringLiteral("*.lng")}, QDir::Files)) {
        QFile f(corpus.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        LanguageTable t;
        const int n = t.Fill(name, f.readAll());
        EXPECT_GE(n, 0);
        // The count stays below the table size, whatever the input, because entry 0 is kept for
        // the file name.
        EXPECT_LT(n, kLanguageEntries);
        // Lines whose key has number 0 come after entry 0, so the lookup still finds the file name
        // first.
        EXPECT_EQ(t.GetLangText(0), name);
    }
}
