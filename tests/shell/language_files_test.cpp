// The program's own language files: every text the code asks for is in the
// English file, the file stays within what the reader takes, and the second
// language names itself "español".
#include "shell_fakes.h"

#include <QDirIterator>
#include <QRegularExpression>

#include "platform/win1252.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

using shellfakes::ShellTest;

namespace {

// Checks the shipped English and Spanish files against the sources and against the limits of the
// language reader. One path scans the source folders for text numbers and looks each up in the
// loaded English table; another parses the files line by line into maps of raw bytes, so that
// duplicates, lengths and encoding can be judged before decoding. The last tests load files
// through the program object, English first and the other language over it. An unreadable file
// yields empty bytes here, so callers must check that they got something.
QByteArray SourceFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Text numbers written literally in calls of the text lookups and the menu
// text operations anywhere in the program's sources.
std::set<int> TextIdsInSources()
{
    // Capture group 1 has to be the text number in each pattern, whichever argument it is: the
    // second for SetMenuItemText and its suffixed variants, the third for SetOwnerDrawnItemText. A
    // number passed as a variable or constant is not matched.
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(R"(GetLangText\(\s*(\d+)\s*\))")),
        QRegularExpression(QStringLiteral(R"(LangText\(\s*(\d+)\s*\))")),
        QRegularExpression(QStringLiteral(R"(SetMenuItemText\w*\(\s*\d+\s*,\s*(\d+))")),
        QRegularExpression(QStringLiteral(R"(SetOwnerDrawnItemText\(\s*\d+\s*,\s*\d+\s*,\s*(\d+))")),
    };
    std::set<int> ids;
    for (const char* folder : {"kernel", "platform", "render", "model", "view", "shell", "dialogs"}) {
        QDirIterator it(QStringLiteral(ZEFT_SOURCE_DIR "/") + folder, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString text = QString::fromUtf8(SourceFile(it.next()));
            for (const QRegularExpression& re : patterns) {
                auto m = re.globalMatch(text);
                while (m.hasNext())
                    ids.insert(m.next().captured(1).toInt());
            }
        }
    }
    return ids;
}

}  // namespace

class LanguageFiles : public ShellTest {};

TEST_F(LanguageFiles, EnglishHoldsEveryTextTheCodeAsksFor)
{
    AddEnglish();
    app->InitApplicationState();
    ASSERT_EQ(app->LoadLanguageFile("English.lng"), 1);
    std::set<int> ids = TextIdsInSources();
    // The scan finds the literal calls; tables of numbers are added by name.
    EXPECT_TRUE(ids.count(20005) && ids.count(20006) && ids.count(20620)) << "scan found too little";
    for (int id : DescriptionTextIds())
        ids.insert(id);
    for (int k = 1; k < kKindCount; ++k)
        ids.insert(KindNameTextId(k));
    // Numbers 1 and 2 are written in the file as the words Language and Author, not as digits.
    for (int id : {1, 2})
        ids.insert(id);
    for (int id : ids)
        EXPECT_FALSE(app->GetLangText(id).isEmpty()) << "no English text " << id;
}

// One of the program's language files, entry by entry.
struct FileEntries {
    QByteArray bytes;
    std::map<std::int32_t, QByteArray> texts;  // raw bytes by number
};

FileEntries ReadShippedFile(const char* name)
{
    FileEntries f;
    f.bytes = SourceFile(QStringLiteral(ZEFT_SOURCE_DIR "/Languages/") + QString::fromLatin1(name));
    // The line is taken by value because a trailing carriage return is chopped from it.
    for (QByteArray line : f.bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Fill would cut a longer line and read its rest as a separate line, so the text would be
        // lost in part.
        EXPECT_LT(line.size(), kLanguageLineLength) << name << ": " << line.constData();
        LanguageLine entry;
        if (!ParseLanguageLine(line, &entry))
            continue;
        const std::int32_t n = LanguageKeyNumber(entry.key);
        // A key that is neither a known word nor starts with a number gets 0, the number of the
        // entry that holds the file name, so its text could not be looked up.
        EXPECT_GT(n, 0) << name << ": " << line.constData();
        // emplace leaves the first text in place and reports false when the number is already
        // there, which is how a duplicate shows.
        EXPECT_TRUE(f.texts.emplace(n, entry.text).second) << name << " twice: " << n;
        EXPECT_FALSE(entry.text.isEmpty()) << name << ": " << n;
    }
    return f;
}

TEST_F(LanguageFiles, BothFilesFitTheReader)
{
    for (const char* name : {"English.lng", "Spanish.lng"}) {
        SCOPED_TRACE(name);
        const FileEntries f = ReadShippedFile(name);
        ASSERT_FALSE(f.bytes.isEmpty());
        // Entry 0 is taken by the file name, so the texts must stay below the table size, not just
        // reach it.
        EXPECT_LT(f.texts.size(), std::size_t(kLanguageEntries));
        // The lower bound catches a file that opens but hardly parses.
        EXPECT_GT(f.texts.size(), std::size_t(300));
        // Tool names and button captions carry no mnemonic.
        LanguageTable t;
        t.Fill(QString::fromLatin1(name), f.bytes);
        for (int id : {10500, 10510, 10550, 10555, 10580, 10770, 10820, 10900, 10915, 10925, 10930,
                       10950, 10045, 10046, 10047, 10040, 40000, 40040, 40045, 40200, 10001, 10002,
                       10006, 10010, 10020, 10031, 10302, 10310, 10610, 10600, 30600, 70000})
            EXPECT_FALSE(t.GetLangText(id).contains(QLatin1Char('&'))) << id;
        // A menu text does keep its ampersand through Fill, so the checks above are not passing
        // merely because Fill strips the mark.
        EXPECT_TRUE(t.GetLangText(10000).startsWith(QLatin1Char('&')));
    }
}

TEST_F(LanguageFiles, SpanishHoldsEveryEnglishNumberInItsOwnWords)
{
    const FileEntries en = ReadShippedFile("English.lng");
    const FileEntries es = ReadShippedFile("Spanish.lng");
    // The maps iterate in rising order of number, so two equal lists mean that both files hold
    // exactly the same numbers, whatever their line order.
    std::vector<std::int32_t> enNumbers, esNumbers;
    for (const auto& [n, text] : en.texts)
        enNumbers.push_back(n);
    for (const auto& [n, text] : es.texts)
        esNumbers.push_back(n);
    EXPECT_EQ(esNumbers, enNumbers);

    // Windows-1252 bytes, read as such: no text of the file passes for UTF-8.
    EXPECT_FALSE(es.bytes.contains("\xC3")) << "the file looks UTF-8";
    int accented = 0, same = 0;
    for (const auto& [n, text] : es.texts) {
        const QString shown = DecodeLanguageText(text);
        // DecodeLanguageText accepts both encodings; agreement with the plain Windows-1252 decoder
        // shows that no text was taken for UTF-8.
        EXPECT_EQ(shown, Win1252ToQString(std::string_view(text.constData(), std::size_t(text.size())))) << n;
        EXPECT_FALSE(shown.contains(QChar::ReplacementCharacter)) << n;
        // Without the cast, F1 would be -15 where char is signed and the comparison would never
        // hold.
        if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            ++accented;
        const auto english = en.texts.find(n);
        // Equal raw bytes point to a text left untranslated, apart from the few words that really
        // coincide.
        if (english != en.texts.end() && english->second == text)
            ++same;
    }
    EXPECT_GT(accented, 50);
    // Only a few words are spelt alike in both languages (Vector, Macro, Color ...).
    EXPECT_LT(same, 20);
}

TEST_F(LanguageFiles, TheSecondLanguageIsSpanish)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZEFT_SOURCE_DIR "/Languages/Spanish.lng"),
                            LanguagePath("Spanish.lng")));
    AddEnglish();
    std::vector<LanguageFileRecord> records;
    // ASSERT rather than EXPECT, because records[0] and records[1] are read next.
    ASSERT_EQ(app->ListLanguageFiles(&records), 2);
    EXPECT_EQ(records[0].languageName, QStringLiteral("English"));
    EXPECT_EQ(records[1].fileName, QStringLiteral("Spanish.lng"));
    EXPECT_EQ(records[1].languageName, QStringLiteral(u"español"));
    EXPECT_EQ(IsSpanishLanguage(records[1].languageName), 1);

    app->InitApplicationState();
    ASSERT_EQ(app->LoadLanguageFile("English.lng"), 1);
    // Spanish is loaded over English, so the checks below also show that a second load replaces
    // texts already in the table.
    ASSERT_EQ(app->LoadLanguageFile("Spanish.lng"), 1);
    EXPECT_EQ(IsSpanishLanguage(app->GetLangText(1)), 1);
    EXPECT_EQ(app->GetLangText(20005), QStringLiteral(u"Construcción"));
    EXPECT_EQ(app->GetLangText(10565), QStringLiteral(u"Vector"));
    EXPECT_EQ(app->GetLangText(10580), QStringLiteral(u"Circunferencia"));
    EXPECT_EQ(app->GetLangText(10054), QStringLiteral(u"Plano &XY, desde arriba (+z)"));
    // KindNames is a separate array; the load must have refreshed it too, or it would still hold
    // the English names.
    EXPECT_EQ(app->KindNames[1], QStringLiteral("Punto"));
    EXPECT_EQ(app->KindNames[13], QStringLiteral("Esfera"));
    // 10800 and 10810 share a name and differ only in the kind in parentheses, while 10010 is
    // described without one.
    EXPECT_EQ(app->ConstructionDescription(10800), QStringLiteral(u"Simetría central (Punto)"));
    EXPECT_EQ(app->ConstructionDescription(10810), QStringLiteral(u"Simetría central (Segmento)"));
    EXPECT_EQ(app->ConstructionDescription(10010), QStringLiteral(u"Vector entre dos puntos"));
}

TEST_F(LanguageFiles, AShorterFileKeepsTheTextsItLacks)
{
    AddEnglish();
    AddLanguage("Short.lng", QByteArray("Language = Short\r\n10550 = Dot\r\n"));
    app->InitApplicationState();
    ASSERT_EQ(app->LoadLanguageFile("English.lng"), 1);
    const QString vector = app->GetLangText(10565);
    // A missing text is also returned as an empty string, so without this check the last
    // comparison could pass on two empty strings.
    ASSERT_FALSE(vector.isEmpty());
    ASSERT_EQ(app->LoadLanguageFile("Short.lng"), 1);
    EXPECT_EQ(app->GetLangText(10550), QStringLiteral("Dot"));
    EXPECT_EQ(app->GetLangText(10565), vector);
}
