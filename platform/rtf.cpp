/*
 * Reads RTF into a QTextDocument and writes one back as RTF. Reading is a single pass: braces push
 * and pop formatting state, control words change it, and bytes become characters that gather in a
 * run until the formatting changes. A run looks up its font and colour only when it is inserted,
 * so code that changes those tables flushes it first. Writing takes two passes, because the font
 * and colour tables stand before the text that refers to them. Input without the RTF signature is
 * loaded as plain text.
 */
#include "platform/rtf.h"

#include "platform/rtf_symbol.h"
#include "platform/win1252.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr int kMaxDepth = 256;          // deeper groups share the state of this one
constexpr int kMaxTableEntries = 4096;  // fonts or colours
constexpr int kMaxHalfPoints = 3276;    // 1638 points, the control's largest size
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxWordLength = 32;

enum class Destination { Text, FontTable, ColourTable, Skip };

// Two equal values can share one run; Char starts a new run as soon as they differ.
struct CharState {
    int font = -1;  // -1: the default font
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int colour = 0;    // 0: automatic
    int vertical = 0;  // 0 normal, 1 superscript, 2 subscript

    bool operator==(const CharState&) const = default;
};

// What a brace group saves: Push copies it for the inner group, and Pop drops the copy, which
// brings the outer values back.
struct GroupState {
    CharState chars;
    Qt::Alignment align = Qt::AlignLeft;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
};

struct FontEntry {
    QString name;
    int charset = 0;
};

// Decides how a text byte becomes a character: through Windows-1252, through the symbol table, or
// as 0xF000 plus the byte.
enum class FontKind { Ansi, SymbolFace, OtherSymbol };

struct TableColour {
    bool automatic = true;
    int r = 0, g = 0, b = 0;
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Parses one input once, moving pos_ forward. State() needs a non-empty stack, which Run ensures
// with a base entry below the outermost group. From then on the stack holds depth_ - overflow_ + 1
// entries.
class Reader {
public:
    Reader(std::string_view in, QTextDocument* doc) : in_(in), doc_(doc), cursor_(doc) {}

    RtfStatus Run();

private:
    void Push();
    bool Pop();  // false when the outermost group closed
    void ControlSequence();
    void ControlWord(std::string_view word, bool hasParam, int param);
    void TextWord(std::string_view word, bool hasParam, int param);
    void Byte(unsigned char b);
    void HexByte(unsigned char b);
    void Char(char32_t c);
    void Paragraph();
    void FlushRun();
    void CommitFont();
    bool Skipping();

    FontKind KindOf(int font);
    int ResolveFont(int font) const { return font < 0 ? defaultFont_ : font; }
    QTextCharFormat FormatOf(const CharState& s);

    GroupState& State() { return stack_.back(); }

    std::string_view in_;
    std::size_t pos_ = 0;
    QTextDocument* doc_;
    QTextCursor cursor_;
    std::vector<GroupState> stack_;
    int depth_ = 0;
    // Open groups beyond the stack's limit; they close first, before an entry is popped.
    int overflow_ = 0;
    bool damaged_ = false;
    int skipCount_ = 0;

    std::map<int, FontEntry> fonts_;
    int defaultFont_ = 0;
    // Set between a \f in the font table and the commit of its entry; an entry without it is not
    // stored.
    std::optional<int> fontIndex_;
    FontEntry pendingFont_;
    std::vector<TableColour> colours_;
    TableColour pendingColour_;

    QString run_;
    CharState runState_;
    // A paragraph has ended, but the block for the next one is not inserted yet.
    bool pendingBreak_ = false;
    // The font number as asked for, so -1 is cached as -1 and not as the default font's number.
    int cachedFont_ = INT_MIN;
    FontKind cachedKind_ = FontKind::Ansi;
};

RtfStatus Reader::Run()
{
    // The stack never grows past this, so references from State() stay valid while an entry is
    // pushed.
    stack_.reserve(kMaxDepth + 1);
    stack_.push_back(GroupState{});
    const bool undo = doc_->isUndoRedoEnabled();
    // Switching undo off also clears the document's undo history, so a load cannot be undone.
    doc_->setUndoRedoEnabled(false);
    doc_->clear();
    cursor_ = QTextCursor(doc_);
    cursor_.beginEditBlock();

    bool closed = false;
    while (pos_ < in_.size()) {
        const char c = in_[pos_];
        if (c == '{') {
            ++pos_;
            Push();
        } else if (c == '}') {
            ++pos_;
            if (!Pop()) {
                closed = true;
                break;
            }
        } else if (c == '\\') {
            ControlSequence();
        } else {
            ++pos_;
            // Raw line breaks and zero bytes in the source are not text and do not use up a
            // fallback character either.
            if (c != '\r' && c != '\n' && c != '\0')
                Byte(static_cast<unsigned char>(c));
        }
    }
    FlushRun();
    if (!pendingBreak_) {
        QTextBlockFormat block = cursor_.blockFormat();
        block.setAlignment(State().align);
        cursor_.setBlockFormat(block);
    }
    cursor_.endEditBlock();
    doc_->setUndoRedoEnabled(undo);
    // Input that ends before the outermost brace closes is damaged too; the text read up to there
    // stays in the document.
    return closed && !damaged_ ? RtfStatus::Read : RtfStatus::Damaged;
}

void Reader::Push()
{
    skipCount_ = 0;
    ++depth_;
    // With the base entry, 256 nested groups have a state of their own; the 257th only counts up
    // overflow_ and changes the state of the 256th.
    if (stack_.size() > kMaxDepth)
        ++overflow_;
    else
        stack_.push_back(stack_.back());
}

bool Reader::Pop()
{
    skipCount_ = 0;
    if (depth_ == 0) {
        damaged_ = true;  // a closing brace before any group
        return true;
    }
    --depth_;
    if (overflow_ > 0) {
        --overflow_;
    } else {
        // Stores a last entry that lacks its semicolon. After a normal entry such as {\f0 Arial;}
        // the semicolon has already stored it, and this finds nothing to add.
        if (State().destination == Destination::FontTable)
            CommitFont();
        if (State().destination == Destination::ColourTable)
            pendingColour_ = TableColour{};
        // No flush is needed: Char compares the formatting and flushes the run if the outer
        // group's differs.
        stack_.pop_back();
    }
    return depth_ > 0;
}

// Not a plain query: a call uses up one pending fallback character, so it must be made once per
// symbol or byte.
bool Reader::Skipping()
{
    if (skipCount_ > 0) {
        --skipCount_;
        return true;
    }
    return false;
}

void Reader::ControlSequence()
{
    ++pos_;  // the backslash
    if (pos_ >= in_.size()) {
        damaged_ = true;
        return;
    }
    const char c = in_[pos_];
    if (IsLetter(c)) {
        const std::size_t start = pos_;
        while (pos_ < in_.size() && IsLetter(in_[pos_]))
            ++pos_;
        std::string_view word = in_.substr(start, pos_ - start);
        if (word.size() > kMaxWordLength)
            word = std::string_view();  // no such word: skipped with its parameter
        bool hasParam = false;
        bool negative = false;
        long long value = 0;
        // The minus belongs to the number only if a digit follows; otherwise it stays in the input
        // as text, as in \b-x.
        if (pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && IsDigit(in_[pos_])) {
            hasParam = true;
            // The cap keeps a long row of digits from overflowing; the clamp below then brings the
            // value into int range.
            value = std::min<long long>(value * 10 + (in_[pos_] - '0'), 1LL << 40);
            ++pos_;
        }
        if (negative)
            value = -value;
        const int param = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
        // One space ends a control word and is swallowed; a second one is text.
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_;
        ControlWord(word, hasParam, param);
        return;
    }
    ++pos_;
    switch (c) {
    case '\\':
    case '{':
    case '}':
        Byte(static_cast<unsigned char>(c));
        return;
    case '\'': {
        const int hi = pos_ < in_.size() ? HexValue(in_[pos_]) : -1;
        const int lo = pos_ + 1 < in_.size() ? HexValue(in_[pos_ + 1]) : -1;
        if (hi < 0 || lo < 0) {
            damaged_ = true;
            if (hi >= 0)
                ++pos_;
            return;
        }
        pos_ += 2;
        // Goes past Byte, so that \'3b in a font name is a semicolon of the name and not the end
        // of the entry.
        HexByte(static_cast<unsigned char>(hi * 16 + lo));
        return;
    }
    case '*':
        // The group is skipped whatever word follows, as ControlWord ignores words other than \bin
        // there.
        State().destination = Destination::Skip;
        return;
    case '\r':
    case '\n':
        if (!Skipping() && State().destination == Destination::Text)
            Paragraph();
        return;
    case '~':
        if (!Skipping() && State().destination == Destination::Text)
            Char(0x00A0);
        return;
    case '_':
        if (!Skipping() && State().destination == Destination::Text)
            Char(0x2011);
        return;
    default:
        // \- (optional hyphen), \: and the other symbols show nothing.
        Skipping();
        return;
    }
}

void Reader::ControlWord(std::string_view word, bool hasParam, int param)
{
    // Comes before the test for skipped groups: their raw bytes have to be stepped over as well,
    // or a brace among them would upset the group count.
    if (word == "bin") {
        // Raw bytes follow; they may hold braces.
        const std::size_t n = hasParam && param > 0 ? static_cast<std::size_t>(param) : 0;
        if (n > in_.size() - pos_)
            damaged_ = true;
        pos_ += std::min(n, in_.size() - pos_);
        return;
    }
    GroupState& s = State();
    // Words in a skipped group cannot change its destination, so it and the groups inside it stay
    // skipped until it closes.
    if (s.destination == Destination::Skip)
        return;
    if (word == "deff") {
        // The waiting run resolves -1 through the old default, so it goes out before the change.
        // The kind cached for -1 is dropped for the same reason.
        FlushRun();
        defaultFont_ = param;
        cachedFont_ = INT_MIN;
        return;
    }
    if (s.destination == Destination::FontTable) {
        if (word == "f") {
            if (fontIndex_)
                CommitFont();
            fontIndex_ = param;
        } else if (word == "fcharset") {
            pendingFont_.charset = param;
        }
        return;
    }
    if (s.destination == Destination::ColourTable) {
        const int v = std::clamp(param, 0, 255);
        if (word == "red") {
            pendingColour_.r = v;
            pendingColour_.automatic = false;
        } else if (word == "green") {
            pendingColour_.g = v;
            pendingColour_.automatic = false;
        } else if (word == "blue") {
            pendingColour_.b = v;
            pendingColour_.automatic = false;
        }
        return;
    }
    TextWord(word, hasParam, param);
}

void Reader::TextWord(std::string_view word, bool hasParam, int param)
{
    GroupState& s = State();
    CharState& c = s.chars;
    const bool on = !hasParam || param != 0;
    // Fallback characters of \u count a control word as one.
    if (skipCount_ > 0) {
        --skipCount_;
        return;
    }
    // Table rows end as paragraphs and cells as tabs, so a table becomes lines of tabbed text.
    if (word == "par" || word == "sect" || word == "page" || word == "row") {
        Paragraph();
    } else if (word == "line") {
        Char(0x2028);
    } else if (word == "tab" || word == "cell") {
        Char(U'\t');
    } else if (word == "b") {
        c.bold = on;
    } else if (word == "i") {
        c.italic = on;
    } else if (word == "strike") {
        c.strike = on;
    } else if (word == "ulnone") {
        // This word must be tested before the "ul" prefix below, which would take it for an
        // underline style and switch underlining on.
        c.underline = false;
    } else if (word.size() >= 2 && word.substr(0, 2) == "ul" && word != "ulc") {
        c.underline = on;
    } else if (word == "f") {
        c.font = param;
    } else if (word == "fs") {
        if (param > 0)
            c.halfPoints = std::min(param, kMaxHalfPoints);
    } else if (word == "cf") {
        c.colour = std::max(param, 0);
    } else if (word == "super") {
        c.vertical = 1;
    } else if (word == "sub") {
        c.vertical = 2;
    } else if (word == "nosupersub") {
        c.vertical = 0;
    } else if (word == "plain") {
        // Resets the character formatting only; the alignment and the fallback count lie outside
        // CharState.
        c = CharState{};
    } else if (word == "pard") {
        s.align = Qt::AlignLeft;
    } else if (word == "ql") {
        s.align = Qt::AlignLeft;
    } else if (word == "qc") {
        s.align = Qt::AlignHCenter;
    } else if (word == "qr") {
        s.align = Qt::AlignRight;
    } else if (word == "qj") {
        s.align = Qt::AlignJustify;
    } else if (word == "uc") {
        s.unicodeSkip = std::clamp(param, 0, 255);
    } else if (word == "u") {
        // Codes above 32767 may come as negative numbers: -3913 becomes 61623, or 0xF0B7, which in
        // a symbol face is byte 0xB7 of the symbol table. Values still outside Unicode after this
        // turn into U+FFFD.
        long long n = param;
        if (n < 0)
            n += 65536;
        const FontKind kind = KindOf(c.font);
        if (kind == FontKind::SymbolFace && n >= 0xF020 && n <= 0xF0FF)
            n = SymbolByteToUnicode(static_cast<unsigned char>(n - 0xF000));
        Char(n >= 0 && n <= 0x10FFFF ? static_cast<char32_t>(n) : U'\uFFFD');
        skipCount_ = s.unicodeSkip;
    } else if (word == "emdash") {
        Char(0x2014);
    } else if (word == "endash") {
        Char(0x2013);
    } else if (word == "bullet") {
        Char(0x2022);
    } else if (word == "lquote") {
        Char(0x2018);
    } else if (word == "rquote") {
        Char(0x2019);
    } else if (word == "ldblquote") {
        Char(0x201C);
    } else if (word == "rdblquote") {
        Char(0x201D);
    } else if (word == "emspace") {
        Char(0x2003);
    } else if (word == "enspace") {
        Char(0x2002);
    } else if (word == "fonttbl") {
        s.destination = Destination::FontTable;
    } else if (word == "colortbl") {
        s.destination = Destination::ColourTable;
    } else if (word == "stylesheet" || word == "info" || word == "pict" || word == "object" ||
               word == "header" || word == "headerl" || word == "headerr" || word == "headerf" ||
               word == "footer" || word == "footerl" || word == "footerr" || word == "footerf" ||
               word == "footnote" || word == "annotation" || word == "fldinst" || word == "xe" ||
               word == "tc" || word == "listtable" || word == "listoverridetable" ||
               word == "revtbl" || word == "rsidtbl" || word == "themedata" ||
               word == "colorschememapping" || word == "datastore" || word == "latentstyles" ||
               word == "filetbl" || word == "generator") {
        // These groups hold data or text outside the body, which would otherwise show up in the
        // document.
        s.destination = Destination::Skip;
    }
    // Every other word (and its parameter) is skipped.
}

void Reader::Byte(unsigned char b)
{
    GroupState& s = State();
    switch (s.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        if (b == ';')
            CommitFont();
        else
            HexByte(b);
        return;
    case Destination::ColourTable:
        if (b == ';') {
            // The first semicolon often closes an empty entry: ;\red255\green0\blue0; gives an
            // automatic colour 0 and red as colour 1. Entries past the limit are dropped.
            if (static_cast<int>(colours_.size()) < kMaxTableEntries) {
                // A waiting run may name an index that only now comes into being; flushed first,
                // it keeps the colours known when it was read.
                FlushRun();
                colours_.push_back(pendingColour_);
            }
            pendingColour_ = TableColour{};
        }
        return;
    case Destination::Text:
        HexByte(b);
        return;
    }
}

// Takes a byte as a plain character, never as a separator; raw bytes and hex escapes both end
// here.
void Reader::HexByte(unsigned char b)
{
    GroupState& s = State();
    if (s.destination == Destination::FontTable) {
        if (b >= 0x20)
            pendingFont_.name += QChar(Win1252ToUnicode(b));
        return;
    }
    if (s.destination != Destination::Text || Skipping())
        return;
    if (b < 0x20) {
        if (b == '\t')
            Char(U'\t');
        return;
    }
    switch (KindOf(s.chars.font)) {
    case FontKind::SymbolFace:
        Char(SymbolByteToUnicode(b));
        return;
    case FontKind::OtherSymbol:
        // A font of charset 2 that the symbol table does not cover: byte 0x41 becomes U+F041, in
        // the private use area.
        Char(0xF000u + b);
        return;
    case FontKind::Ansi:
        Char(Win1252ToUnicode(b));
        return;
    }
}

void Reader::Char(char32_t c)
{
    // Control characters other than the tab show nothing.
    if (c < 0x20 && c != U'\t')
        return;
    // Halves of surrogate pairs arrive one by one from \u; a lone half is no character.
    if (c >= 0xD800 && c <= 0xDFFF) {
        const bool high = c < 0xDC00;
        const bool afterHigh = !run_.isEmpty() && run_.back().isHighSurrogate();
        if (!high && afterHigh && runState_ == State().chars && !pendingBreak_) {
            run_ += QChar(static_cast<char16_t>(c));
            return;
        }
        if (!high) {
            c = 0xFFFD;
        }
    }
    // A waiting first half that gets no partner is replaced before other text follows it.
    if (!run_.isEmpty() && run_.back().isHighSurrogate() &&
        !(c >= 0xDC00 && c <= 0xDFFF))
        run_.back() = QChar(0xFFFD);
    if (pendingBreak_) {
        FlushRun();
        cursor_.insertBlock();
        pendingBreak_ = false;
    }
    if (run_.isEmpty() || !(runState_ == State().chars)) {
        FlushRun();
        runState_ = State().chars;
    }
    if (c > 0xFFFF) {
        // U+1F600 gives v = 0xF600, so v >> 10 is 0x3D and the low ten bits are 0x200: the halves
        // are 0xD83D and 0xDE00.
        const char32_t v = c - 0x10000;
        run_ += QChar(static_cast<char16_t>(0xD800 + (v >> 10)));
        run_ += QChar(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
        run_ += QChar(static_cast<char16_t>(c));
    }
}

void Reader::Paragraph()
{
    // A second mark in a row makes an empty paragraph: a\par\par b gives three blocks with the
    // middle one empty, while a\par gives one.
    if (pendingBreak_) {
        FlushRun();
        cursor_.insertBlock();
    }
    FlushRun();
    QTextBlockFormat block = cursor_.blockFormat();
    // The alignment in force at the mark applies to the whole paragraph, wherever in it the word
    // stood.
    block.setAlignment(State().align);
    cursor_.setBlockFormat(block);
    // The last paragraph mark ends the text; only a later character opens a new one.
    pendingBreak_ = true;
}

void Reader::FlushRun()
{
    if (run_.isEmpty())
        return;
    if (run_.back().isHighSurrogate())
        run_.back() = QChar(0xFFFD);
    cursor_.insertText(run_, FormatOf(runState_));
    run_.clear();
}

void Reader::CommitFont()
{
    // Below the limit, a repeated number overwrites the earlier entry; at the limit a known number
    // cannot be replaced either.
    if (fontIndex_ && static_cast<int>(fonts_.size()) < kMaxTableEntries) {
        FlushRun();  // text read so far keeps the fonts it was read in
        pendingFont_.name = pendingFont_.name.trimmed();
        fonts_[*fontIndex_] = pendingFont_;
        cachedFont_ = INT_MIN;
    }
    fontIndex_.reset();
    pendingFont_ = FontEntry{};
}

FontKind Reader::KindOf(int font)
{
    if (font == cachedFont_)
        return cachedKind_;
    FontKind kind = FontKind::Ansi;
    const auto it = fonts_.find(ResolveFont(font));
    if (it != fonts_.end()) {
        // The name counts before the charset, and a number missing from the table is treated as
        // Windows-1252 text.
        if (IsSymbolFace(it->second.name))
            kind = FontKind::SymbolFace;
        else if (it->second.charset == 2)
            kind = FontKind::OtherSymbol;
    }
    cachedFont_ = font;
    cachedKind_ = kind;
    return kind;
}

QTextCharFormat Reader::FormatOf(const CharState& s)
{
    QTextCharFormat f;
    const auto it = fonts_.find(ResolveFont(s.font));
    if (it != fonts_.end())
        SetRunFace(f, it->second.name);
    f.setFontPointSize(s.halfPoints / 2.0);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setFontStrikeOut(s.strike);
    // Index 0, an index past the table and an automatic entry all leave the foreground unset.
    if (s.colour > 0 && s.colour < static_cast<int>(colours_.size()) &&
        !colours_[static_cast<std::size_t>(s.colour)].automatic) {
        const TableColour& c = colours_[static_cast<std::size_t>(s.colour)];
        f.setForeground(QColor(c.r, c.g, c.b));
    }
    if (s.vertical == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (s.vertical == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return f;
}

// ---- Writer

struct RunState {
    // Index into the writer's font table. The defaults here match what the reader has after the
    // header, so the first run writes only what differs.
    int font = 0;
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int colour = 0;
    int vertical = 0;
};

void AppendInt(std::string& out, long long v) { out += std::to_string(v); }

void AppendHex(std::string& out, unsigned char b)
{
    static const char kDigits[] = "0123456789abcdef";
    out += "\\'";
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
}

void AppendByte(std::string& out, unsigned char b)
{
    if (b == '\\' || b == '{' || b == '}') {
        out += '\\';
        out += static_cast<char>(b);
    } else if (b >= 0x80 || b < 0x20) {
        AppendHex(out, b);
    } else {
        out += static_cast<char>(b);
    }
}

void AppendUnicode(std::string& out, char16_t c)
{
    out += "\\u";
    AppendInt(out, c > 32767 ? static_cast<int>(c) - 65536 : static_cast<int>(c));
    out += '?';
}

void AppendText(std::string& out, const QString& text, bool symbolFace)
{
    // Goes by UTF-16 units, so a character above U+FFFF is handled as two halves, which Char can
    // join again on reading.
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\t') {
            out += "\\tab ";
        } else if (c == 0x2028) {
            out += "\\line ";
        } else if (c < 0x20 || c == 0x2029 || c == 0xFFFC) {
            // Control characters and objects are not text.
        } else if (symbolFace) {
            const int b = UnicodeToSymbolByte(c);
            if (b >= 0)
                AppendByte(out, static_cast<unsigned char>(b));
            else
                AppendUnicode(out, c);
        } else {
            const unsigned char b = static_cast<unsigned char>(UnicodeToWin1252(c));
            // A question mark stands for a character without a Windows-1252 code, unless the text
            // really has one there.
            if (b != '?' || c == u'?')
                AppendByte(out, b);
            else
                AppendUnicode(out, c);
        }
    }
}

int HalfPointsOf(const QTextCharFormat& f, const QTextDocument* doc)
{
    double pt = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize()
                                                            : doc->defaultFont().pointSizeF();
    // Written as a negation so that NaN falls back to 12 points too, like the -1 of a font sized
    // in pixels.
    if (!(pt > 0.0))
        pt = kDefaultHalfPoints / 2.0;
    // 10.25 points give lround(20.5) = 21, which reads back as 10.5.
    return static_cast<int>(std::clamp<double>(std::lround(pt * 2.0), 1, kMaxHalfPoints));
}

bool HasColour(const QTextCharFormat& f)
{
    return f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush;
}

const char* AlignWord(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return "\\qc";
    if (a & Qt::AlignRight)
        return "\\qr";
    if (a & Qt::AlignJustify)
        return "\\qj";
    return "";
}

}  // namespace

RtfStatus ReadRtf(std::string_view rtf, QTextDocument* document)
{
    if (!document)
        return RtfStatus::NotRtf;
    std::size_t start = 0;
    while (start < rtf.size() && (rtf[start] == ' ' || rtf[start] == '\r' ||
                                  rtf[start] == '\n' || rtf[start] == '\t'))
        ++start;
    if (rtf.substr(start, 5) != "{\\rtf") {
        // Plain text ends at the first zero byte; without one, npos takes the whole. Leading
        // blanks stay, as this counts from 0 and not from start.
        QString text = Win1252ToQString(rtf.substr(0, rtf.find('\0')));
        // Removes carriage returns as well, so CR LF leaves a single line break.
        text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n'; });
        document->setPlainText(text);
        return RtfStatus::NotRtf;
    }
    Reader reader(rtf.substr(start), document);
    return reader.Run();
}

std::string WriteRtf(const QTextDocument* doc)
{
    std::vector<QString> faces;
    std::vector<QRgb> colours;
    // Numbers faces in order of first use, so the first one becomes the default font 0 of the
    // header.
    auto faceIndex = [&](const QString& face) {
        const auto it = std::find(faces.begin(), faces.end(), face);
        if (it != faces.end())
            return static_cast<int>(it - faces.begin());
        faces.push_back(face);
        return static_cast<int>(faces.size()) - 1;
    };
    // Numbers start at 1, because 0 is the automatic colour.
    auto colourIndex = [&](QRgb c) {
        const auto it = std::find(colours.begin(), colours.end(), c);
        if (it != colours.end())
            return static_cast<int>(it - colours.begin()) + 1;
        colours.push_back(c);
        return static_cast<int>(colours.size());
    };

    struct Run {
        RunState state;
        QString text;
        bool symbol = false;
    };
    struct Paragraph {
        Qt::Alignment align;
        std::vector<Run> runs;
    };
    std::vector<Paragraph> paragraphs;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        Paragraph p;
        p.align = block.blockFormat().alignment();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.length() == 0)
                continue;
            const QTextCharFormat f = fragment.charFormat();
            Run r;
            const QString face = RunFace(f, doc);
            r.symbol = IsSymbolFace(face);
            // A run that writes nothing must not put its face or colour in the
            // tables: read back, the tables would lose them.
            std::string probe;
            AppendText(probe, fragment.text(), r.symbol);
            if (probe.empty())
                continue;
            r.state.font = faceIndex(face);
            r.state.halfPoints = HalfPointsOf(f, doc);
            r.state.bold = f.fontWeight() >= QFont::DemiBold;
            r.state.italic = f.fontItalic();
            r.state.underline = f.fontUnderline();
            r.state.strike = f.fontStrikeOut();
            // Alpha is forced to full, so colours that differ only in alpha share one entry.
            r.state.colour = HasColour(f) ? colourIndex(f.foreground().color().rgb() | 0xFF000000u) : 0;
            const auto v = f.verticalAlignment();
            r.state.vertical = v == QTextCharFormat::AlignSuperScript ? 1
                               : v == QTextCharFormat::AlignSubScript ? 2
                                                                      : 0;
            r.text = fragment.text();
            p.runs.push_back(std::move(r));
        }
        paragraphs.push_back(std::move(p));
    }
    // A document without written text still needs a font 0 for \deff0.
    if (faces.empty())
        faces.push_back(doc->defaultFont().family());

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl";
    for (std::size_t i = 0; i < faces.size(); ++i) {
        out += "{\\f";
        AppendInt(out, static_cast<long long>(i));
        out += IsSymbolFace(faces[i]) ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset0 ";
        for (unsigned char b : QStringToWin1252(faces[i])) {
            // A bare semicolon would end the entry; as \'3b the reader keeps it in the name.
            if (b == ';')
                AppendHex(out, b);
            else
                AppendByte(out, b);
        }
        out += ";}";
    }
    out += "}\r\n";
    if (!colours.empty()) {
        // The lone semicolon makes the automatic entry 0 that colourIndex leaves free.
        out += "{\\colortbl ;";
        for (QRgb c : colours) {
            out += "\\red";
            AppendInt(out, qRed(c));
            out += "\\green";
            AppendInt(out, qGreen(c));
            out += "\\blue";
            AppendInt(out, qBlue(c));
            out += ';';
        }
        out += "}\r\n";
    }
    out += "\\viewkind4\\uc1\\pard";
    // What a reader has in force at this point. Only differences from it are written, and it
    // carries over from one paragraph to the next.
    RunState w;
    Qt::Alignment align = Qt::AlignLeft;
    bool delimit = true;  // a control word was written last
    auto word = [&](const char* text, long long param, bool withParam) {
        out += text;
        if (withParam)
            AppendInt(out, param);
        delimit = true;
    };
    for (const Paragraph& p : paragraphs) {
        const std::string a = AlignWord(p.align);
        const std::string before = AlignWord(align);
        // Compares words and not flags, so no alignment and left count as the same.
        if (a != before) {
            word("\\pard", 0, false);
            if (!a.empty())
                word(a.c_str(), 0, false);
            align = p.align;
        }
        for (const Run& r : p.runs) {
            std::string text;
            AppendText(text, r.text, r.symbol);
            if (text.empty())
                continue;  // nothing but characters that are not written
            const RunState& s = r.state;
            if (s.colour != w.colour)
                word("\\cf", s.colour, true);
            if (s.bold != w.bold)
                word(s.bold ? "\\b" : "\\b0", 0, false);
            if (s.italic != w.italic)
                word(s.italic ? "\\i" : "\\i0", 0, false);
            if (s.underline != w.underline)
                word(s.underline ? "\\ul" : "\\ulnone", 0, false);
            if (s.strike != w.strike)
                word(s.strike ? "\\strike" : "\\strike0", 0, false);
            if (s.vertical != w.vertical)
                word(s.vertical == 1 ? "\\super" : s.vertical == 2 ? "\\sub" : "\\nosupersub", 0,
                     false);
            if (s.font != w.font)
                word("\\f", s.font, true);
            if (s.halfPoints != w.halfPoints)
                word("\\fs", s.halfPoints, true);
            w = s;
            // The space keeps text from running into the word before it: \b followed by cat would
            // read as \bcat.
            if (delimit) {
                out += ' ';
                delimit = false;
            }
            out += text;
            // Text ending in a control word (\tab, \line, \u) already has its delimiter.
        }
        // The last paragraph gets its mark too; the reader does not open a new one for it. The
        // line break ends the word, so no space is due.
        out += "\\par\r\n";
        delimit = false;
    }
    out += "}\r\n";
    return out;
}
