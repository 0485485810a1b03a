#include "fit.h"
#include "record_text.h"

#include "data/ansi_text.h"
#include "data/recipe_fields.h"
#include "settings/choice_lists.h"
#include "settings/settings_file.h"

#include <QRegularExpression>

#include <climits>

namespace cko::convert {
namespace {

// The lists in the order of WordLists.
const std::array<Choice, 5> kLists = {Choice::Group, Choice::Course, Choice::Cuisine, Choice::Effort, Choice::Temp};
// What messages call them: the converter's names of the record's fields.
constexpr std::array<const char*, 5> kLabels = {
    fieldInfo(RecordField::Group).key, fieldInfo(RecordField::Course).key, fieldInfo(RecordField::Cuisine).key,
    fieldInfo(RecordField::Effort).key, fieldInfo(RecordField::Temp).key};

// The left-out part of a text, short enough for one message line.
QString shown(const QString& text)
{
    // Counts characters of the text itself; the quotes and the dots that mark a shortened text
    // come on top.
    constexpr int kShown = 40;
    QString t = text;
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (t.size() > kShown)
        return QLatin1Char('"') + t.left(kShown) + QStringLiteral("\"...");
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// What a message calls a field: "name", "ingredient line 3"; made only
// when a message needs it.
struct Label {
    // Only the pointer is kept, so the name must outlive the label; string literals do. It is read
    // as Latin-1.
    const char* name;
    int number = 0;
    QString text() const
    {
        const QString n = QString::fromLatin1(name);
        // Zero stands for "no number", which is why callers with numbered lines pass the index
        // plus one.
        return number ? n + QLatin1Char(' ') + QString::number(number) : n;
    }
};

// Characters without a byte in Windows-1252 that have a spelling there of
// the same meaning, in code point order. Fractions are marked: after a digit
// they are set off by a blank ("1⅓" is "1 1/3").
struct Fallback {
    char16_t ch;
    const char16_t* text;
    bool fraction = false;
};
constexpr Fallback kFallbacks[] = {
    {0x02BC, u"'"},                                      // modifier letter apostrophe
    {0x02DA, u"\u00B0"},                                 // ring above, written for degrees
    {0x03BC, u"\u00B5"},                                 // Greek mu, as in "μg"
    {0x2000, u" "}, {0x2001, u" "}, {0x2002, u" "}, {0x2003, u" "}, {0x2004, u" "}, {0x2005, u" "},
    {0x2006, u" "}, {0x2007, u" "}, {0x2008, u" "}, {0x2009, u" "}, {0x200A, u" "}, // spaces
    {0x200B, u""}, {0x200C, u""}, {0x200D, u""},          // zero-width space and joiners
    {0x2010, u"-"}, {0x2011, u"-"}, {0x2012, u"-"},       // hyphen, non-breaking hyphen, figure dash
    {0x2015, u"\u2014"},                                 // horizontal bar
    {0x201B, u"'"}, {0x201F, u"\""},                     // reversed quotation marks
    {0x2023, u"\u2022"},                                 // triangular bullet
    {0x2028, u" "}, {0x2029, u" "},                      // line and paragraph separators
    {0x202F, u" "},                                      // narrow no-break space
    {0x2032, u"'"}, {0x2033, u"\""}, {0x2034, u"'''"},   // primes: feet and minutes, inches and seconds
    {0x2043, u"-"},                                      // hyphen bullet
    {0x2044, u"/"},                                      // fraction slash
    {0x205F, u" "}, {0x2060, u""},                       // medium space, word joiner
    {0x2103, u"\u00B0C"},                                // degree Celsius
    {0x2109, u"\u00B0F"},                                // degree Fahrenheit
    {0x2113, u"l"},                                      // script l, for litres
    {0x2116, u"No."},                                    // numero sign
    {0x212A, u"K"},                                      // Kelvin sign
    {0x2150, u"1/7", true}, {0x2151, u"1/9", true}, {0x2152, u"1/10", true}, {0x2153, u"1/3", true},
    {0x2154, u"2/3", true}, {0x2155, u"1/5", true}, {0x2156, u"2/5", true}, {0x2157, u"3/5", true},
    {0x2158, u"4/5", true}, {0x2159, u"1/6", true}, {0x215A, u"5/6", true}, {0x215B, u"1/8", true},
    {0x215C, u"3/8", true}, {0x215D, u"5/8", true}, {0x215E, u"7/8", true}, {0x215F, u"1/", true},
    {0x2189, u"0/3", true},
    {0x2212, u"-"},                                      // minus sign
    {0x2215, u"/"},                                      // division slash
    {0x2217, u"*"},                                      // asterisk operator
    {0x2219, u"\u00B7"},                                 // bullet operator
    {0x2248, u"~"},                                      // almost equal: about
    {0x2264, u"<="}, {0x2265, u">="},
    {0x22C5, u"\u00B7"},                                 // dot operator
    {0x2715, u"\u00D7"}, {0x2716, u"\u00D7"},            // multiplication x
    {0x3000, u" "},                                      // ideographic space
    {0xFEFF, u""},                                       // zero-width no-break space
};

constexpr bool inOrder()
{
    for (std::size_t i = 1; i < std::size(kFallbacks); ++i)
        if (kFallbacks[i - 1].ch >= kFallbacks[i].ch)
            return false;
    return true;
}
static_assert(inOrder(), "the table is looked up by halves");

const Fallback* fallbackFor(char16_t ch)
{
    const auto it = std::lower_bound(std::begin(kFallbacks), std::end(kFallbacks), ch,
                                     [](const Fallback& f, char16_t c) { return f.ch < c; });
    return it != std::end(kFallbacks) && it->ch == ch ? it : nullptr;
}

// The control characters, but for the five that stand for the bytes
// Windows-1252 leaves unassigned, which are the record's own.
bool isControl(char32_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0 && ansi::fromChar(char16_t(c)) < 0);
}

// A superscript or subscript digit's value, or -1.
int smallDigit(char32_t c)
{
    switch (c) {
    case 0x2070: case 0x2080: return 0;
    case 0x00B9: case 0x2081: return 1;
    case 0x00B2: case 0x2082: return 2;
    case 0x00B3: case 0x2083: return 3;
    default: break;
    }
    if (c >= 0x2074 && c <= 0x2079)
        return int(c - 0x2070);
    if (c >= 0x2084 && c <= 0x2089)
        return int(c - 0x2080);
    return -1;
}

bool isFractionSlash(char16_t c) { return c == u'/' || c == 0x2044 || c == 0x2215; }

// A fraction written with small digits, "¹⁄₂" or "³/₄", at `i`: its length
// and its plain spelling; 0 when there is none.
qsizetype smallFraction(QStringView t, qsizetype i, QString* plain)
{
    qsizetype j = i;
    QString top, bottom;
    while (j < t.size() && smallDigit(t[j].unicode()) >= 0)
        top += QChar(u'0' + smallDigit(t[j++].unicode()));
    if (top.isEmpty() || j >= t.size() || !isFractionSlash(t[j].unicode()))
        return 0;
    ++j;
    while (j < t.size() && smallDigit(t[j].unicode()) >= 0)
        bottom += QChar(u'0' + smallDigit(t[j++].unicode()));
    if (bottom.isEmpty())
        return 0;
    *plain = top + QLatin1Char('/') + bottom;
    return j - i;
}

// The compatibility forms that mean their letters: ligatures, wide and
// narrow forms, letters of a font, squared abbreviations. Superscripts,
// subscripts, circled numbers and fractions do not.
bool keepsMeaning(QChar::Decomposition tag)
{
    switch (tag) {
    case QChar::Compat: case QChar::Font: case QChar::NoBreak: case QChar::Initial: case QChar::Medial:
    case QChar::Final: case QChar::Isolated: case QChar::Wide: case QChar::Narrow: case QChar::Small:
    case QChar::Square: case QChar::Vertical:
        return true;
    default:
        return false;
    }
}

} // namespace

QByteArray recordText(QStringView text, QString* lost, bool keepTabs)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    if (lost)
        lost->clear();
    const auto appendText = [&bytes](QStringView t) {
        for (QChar c : t)
            bytes.append(static_cast<char>(ansi::fromChar(c.unicode())));
    };
    const auto afterDigit = [&bytes] { return !bytes.isEmpty() && bytes.back() >= '0' && bytes.back() <= '9'; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch >= 0x20 && ch < 0x7F) {
            bytes.append(static_cast<char>(ch));
            continue;
        }
        if (isControl(ch)) {
            bytes.append(keepTabs && ch == u'\t' ? '\t' : ' ');
            continue;
        }
        QString plain;
        if (const qsizetype n = smallFraction(text, i, &plain)) {
            if (afterDigit())
                bytes.append(' ');
            appendText(plain);
            i += n - 1;
            continue;
        }
        if (const int b = ansi::fromChar(ch); b >= 0) {
            bytes.append(static_cast<char>(b));
            continue;
        }
        // A superscript zero before C or F is written for degrees: "200 ⁰C".
        if (ch == 0x2070 && i + 1 < text.size() && (text[i + 1] == u'C' || text[i + 1] == u'F')) {
            bytes.append(static_cast<char>(ansi::fromChar(0x00B0)));
            continue;
        }
        if (const Fallback* f = fallbackFor(ch)) {
            if (f->fraction && afterDigit())
                bytes.append(' ');
            appendText(QStringView(f->text));
            continue;
        }
        char32_t code = ch;
        QString whole(text[i]);
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(ch, text[i + 1].unicode());
            whole += text[++i];
        }
        // A compatibility form whose letters Windows-1252 all has is those
        // letters ("ﬁ" is "fi", "１" is "1"); anything else is reported.
        const QChar::Decomposition tag = QChar::decompositionTag(code);
        const QString decomposed = whole.normalized(QString::NormalizationForm_KD);
        QByteArray written;
        bool complete = !decomposed.isEmpty();
        for (QChar p : decomposed) {
            const int pb = isControl(p.unicode()) ? -1 : ansi::fromChar(p.unicode());
            if (pb >= 0 && p.category() != QChar::Mark_NonSpacing)
                written.append(static_cast<char>(pb));
            else
                complete = false;
        }
        if (complete && keepsMeaning(tag)) {
            bytes.append(written);
            continue;
        }
        // A power stays a power: "10⁴" is "10^4".
        if (tag == QChar::Super && !written.isEmpty())
            written.prepend('^');
        // The dingbat circled numbers that number steps keep their number.
        for (const char32_t first : {char32_t(0x2776), char32_t(0x2780), char32_t(0x278A)})
            if (code >= first && code < first + 10)
                written = QByteArray::number(int(code - first) + 1);
        if (written.isEmpty() || written.size() > 3)
            written = "?";
        bytes.append(written);
        if (lost && lost->size() < 200)
            *lost += QStringLiteral(" \"%1\" (U+%2) as \"%3\",")
                         .arg(whole)
                         .arg(uint(code), 4, 16, QLatin1Char('0'))
                         .arg(ansi::toUnicode(written));
    }
    if (lost && !lost->isEmpty())
        lost->chop(1);
    return bytes;
}

namespace {

class Fitter {
public:
    Fitter(const SourceRecipe& source, Fitted& out) : source_(source), out_(out) {}

    // The first cuts of a recipe are shown, the rest counted.
    // `count` things of one kind may go with one message.
    void cut(const QString& text, CutKind kind = CutKind::Other, int count = 1)
    {
        if (out_.cuts.size() < kShownCutsPerRecipe) {
            out_.cuts.push_back({source_.place, source_.title, text, kind});
            --count;
        }
        out_.unshown[std::size_t(kind)] += count;
    }
    bool showsMore() const { return out_.cuts.size() < kShownCutsPerRecipe; }

    // The text in Windows-1252, as recordText() makes it, with a message for
    // what lost its meaning.
    QByteArray ansi(const QString& text, const QString& what)
    {
        QString lost;
        QByteArray bytes = recordText(text, &lost, source_.tabsAreText);
        if (!lost.isEmpty())
            cut(QStringLiteral("%1: no Windows-1252 character for%2").arg(what, lost), CutKind::Character);
        return bytes;
    }

    // The text's bytes in Windows-1252, plain text copied straight.
    QByteArray bytes(QStringView text, const QString& what)
    {
        QByteArray out(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            const int b = (c >= 0x20 && c < 0x7F) ? c : (c >= 0xA0 ? ansi::fromChar(c) : -1);
            if (b < 0)
                return ansi(text.toString(), what);
            out[i] = static_cast<char>(b);
        }
        return out;
    }

    // Stores the text, or as much of it as fits, with a message for the
    // rest. Plain text that fits is copied straight into the field.
    template <int N>
    void put(CountedString<N>& field, QStringView text, const Label& what)
    {
        if (text.size() <= N) {
            char bytes[N];
            qsizetype i = 0;
            for (; i < text.size(); ++i) {
                const char16_t c = text[i].unicode();
                const int b = (c >= 0x20 && c < 0x7F) ? c : (c >= 0xA0 ? ansi::fromChar(c) : -1);
                if (b < 0)
                    break;
                bytes[i] = static_cast<char>(b);
            }
            if (i == text.size()) {
                field.assign(std::string_view(bytes, static_cast<std::size_t>(i)));
                return;
            }
        }
        const QByteArray bytes = ansi(text.toString(), what.text());
        if (bytes.size() > N)
            cut(QStringLiteral("%1 cut to %2 characters, %3 left out")
                    .arg(what.text())
                    .arg(N)
                    .arg(shown(ansi::toUnicode(bytes.mid(N)))),
                CutKind::Text);
        field.assign(std::string_view(bytes.constData(), static_cast<std::size_t>(std::min<qsizetype>(bytes.size(), N))));
    }

private:
    const SourceRecipe& source_;
    Fitted& out_;
};


// The yield's whole number: leading blanks, then digits. A yield that says
// more than "N", "N servings" or the like is reported.
QString servesFrom(const QString& yield, bool* wordy)
{
    *wordy = false;
    const QStringView y = QStringView(yield).trimmed();
    if (y.isEmpty())
        return {};
    qsizetype digits = 0;
    while (digits < y.size() && y[digits].isDigit() && y[digits].unicode() < 0x80)
        ++digits;
    if (digits > 0) {
        QStringView rest = y.sliced(digits).trimmed();
        if (rest.endsWith(u'.'))
            rest.chop(1);
        static const char16_t* const plain[] = {u"serving", u"servings", u"serves", u"portion", u"portions",
                                                u"people", u"person", u"persons"};
        bool isPlain = rest.isEmpty();
        for (const char16_t* w : plain)
            isPlain = isPlain || rest.compare(QStringView(w), Qt::CaseInsensitive) == 0;
        QString number = y.first(digits).toString();
        *wordy = !isPlain;
        return number;
    }
    static thread_local const QRegularExpression number(QStringLiteral("\\d+"));
    const auto n = number.match(y);
    *wordy = true;
    return n.hasMatch() ? n.captured(0) : QString();
}

} // namespace

// Collects the built-in words of each list, then the user's, and indexes them for find. A null
// userWords gives the built-in words alone.
WordLists WordLists::standard(const SettingsFile* userWords)
{
    WordLists lists;
    // The user's words of every list, in the order of Choice.
    const std::array<QStringList, 5> user = userWords ? loadAllChoiceWords(*userWords) : std::array<QStringList, 5>{};
    for (std::size_t i = 0; i < kLists.size(); ++i) {
        lists.words[i] = entryChoices(kLists[i]).items;
        // The user's words are ordered by Choice and lists.words by kLists, so the index has to go
        // through kLists[i].
        for (const QString& w : user[static_cast<std::size_t>(kLists[i])])
            if (!w.isEmpty())
                lists.words[i] << w;
    }
    for (std::size_t i = 0; i < lists.words.size(); ++i)
        for (const QString& w : lists.words[i]) {
            // The key is case-folded while the entry keeps its spelling. A word repeated within
            // one list keeps its first spelling, so a built-in word wins over the user's. A word
            // found in two lists gets two entries, in the order of the lists.
            auto& places = lists.byWord_[w.toCaseFolded()];
            const bool known = std::any_of(places.begin(), places.end(), [&](const auto& p) { return p.first == i; });
            if (!known)
                places.emplace_back(i, w);
        }
    return lists;
}

// An unknown word gives a shared empty vector, so callers can loop over the result without a test.
// Otherwise the reference points into this object and lives no longer than it does.
const std::vector<std::pair<std::size_t, QString>>& WordLists::find(const QString& word) const
{
    static const std::vector<std::pair<std::size_t, QString>> none;
    const auto it = byWord_.constFind(word.toCaseFolded());
    return it == byWord_.cend() ? none : *it;
}

// Hours and minutes with two digits each: 95 gives "01:35" and 5999 gives "99:59". Negative values
// and those from 6000 up have no such form and give an empty text.
QString minutesAsTotal(int minutes)
{
    if (minutes < 0 || minutes >= 100 * 60)
        return {};
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

namespace {

using Words = std::vector<QStringView>;

// The words of a text, split at every run of blanks and line breaks, added
// to `out` while `room` (characters other than blanks) lasts; the words
// beyond are only counted into *beyond, each with the blank before it.
void wordsOf(QStringView text, Words& out, qsizetype& room, qsizetype* beyond)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < n && !text[i].isSpace())
            ++i;
        // Blanks at the end of the text leave an empty word, which is not added.
        if (i == start)
            continue;
        // The room is tested before a word and reduced after it, so a word is never split and the
        // last one taken may push the room below zero. The words are views, so the text must
        // outlive them.
        if (room > 0) {
            out.push_back(text.sliced(start, i - start));
            room -= i - start;
        } else {
            *beyond += 1 + (i - start);
        }
    }
}

// How paragraphs are set apart: they flow on within a line, each starts a new line, or an empty
// line stands between them as well.
enum class Breaks { RunOn, OwnLine, EmptyLine };

// Lays the words into lines of at most `width` characters, at most maxLines
// of them; false when they do not all fit, *overflow then gets the rest.
bool wrap(const std::vector<Words>& paragraphs, Breaks breaks, int width, int maxLines, QStringList* lines,
          Overflow* overflow)
{
    // Clearing first lets wrapDirections use the same list for one attempt after another.
    lines->clear();
    QString current;
    current.reserve(width);
    // Moves the line being filled into the result; false means it has no room there and stays in
    // current. With nothing in hand it succeeds without adding an empty line.
    auto flush = [&] {
        if (current.isEmpty())
            return true;
        if (lines->size() >= maxLines)
            return false;
        *lines << QString(current.constData(), current.size());
        current.truncate(0); // keeps its room for the next line
        return true;
    };
    // Gathers all that was not laid out, in reading order: the line still in hand, the remainder
    // of a split word, then the words from word w of paragraph p on. It returns false in every
    // case so that wrap can return its result directly. Without an overflow to fill, the bare
    // answer is enough.
    auto rest = [&](std::size_t p, std::size_t w, QStringView partOfWord) {
        if (!overflow)
            return false;
        Overflow o;
        auto add = [&](QStringView piece) {
            // Pieces are counted as if joined by blanks: "salt" and "and" make 4 + 1 + 3 = 8. The
            // size covers everything, while the head stops growing at kHeadSize.
            if (o.size > 0) {
                ++o.size;
                if (o.head.size() < Overflow::kHeadSize)
                    o.head += QLatin1Char(' ');
            }
            o.size += piece.size();
            if (o.head.size() < Overflow::kHeadSize)
                o.head += piece.first(std::min(piece.size(), Overflow::kHeadSize - o.head.size()));
        };
        if (!current.isEmpty())
            add(current);
        if (!partOfWord.isEmpty())
            add(partOfWord);
        // Only the first paragraph is entered midway; w goes back to 0 for those after it.
        for (; p < paragraphs.size(); ++p, w = 0)
            for (; w < paragraphs[p].size(); ++w)
                add(paragraphs[p][w]);
        *overflow = std::move(o);
        return false;
    };
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        // RunOn leaves the line open here, so the next paragraph continues on it.
        if (breaks != Breaks::RunOn && !flush())
            return rest(p, 0, {});
        if (breaks == Breaks::EmptyLine && p > 0) {
            if (lines->size() >= maxLines)
                return rest(p, 0, {});
            *lines << QString();
        }
        const Words& words = paragraphs[p];
        for (std::size_t w = 0; w < words.size(); ++w) {
            QStringView word = words[w];
            // A line that has text needs one more character for the blank. With a width of 40 and
            // 35 characters in hand, a word of 4 just fits (35 + 1 + 4), while one of 5 starts the
            // next line.
            if ((current.isEmpty() ? 0 : current.size() + 1) + word.size() <= width) {
                if (!current.isEmpty())
                    current += QLatin1Char(' ');
                current += word;
                continue;
            }
            if (!flush())
                return rest(p, w, {});
            // A word longer than a line fills lines of its own.
            while (word.size() > width) {
                // The word is already partly laid out, so its remainder is handed over separately
                // and the count goes on from the word after it.
                if (lines->size() >= maxLines)
                    return rest(p, w + 1, word);
                *lines << word.first(width).toString();
                word = word.sliced(width);
            }
            // The line is empty at this point. A word of 95 characters at width 40 has filled two
            // lines, and its last 15 characters open a third that later words can join.
            current.append(word);
        }
    }
    // The last line is still in hand. If it has no room it is all that is left, so the start index
    // lies past the last paragraph.
    if (!flush())
        return rest(paragraphs.size(), 0, {});
    if (overflow)
        *overflow = {};
    return true;
}

} // namespace

// Tries the most open layout first and gives up spacing only when the text does not fit: empty
// lines between paragraphs, then new lines only, then everything run together. Only the last
// layout may leave text over, and only it fills the overflow.
QStringList wrapDirections(const QStringList& paragraphs, int width, int maxLines, Overflow* overflow)
{
    // Words past this many characters never fit into the lines, so they need
    // no place of their own.
    std::vector<Words> words;
    // For 40 lines of 40 characters the second value is 41 * 40 + 40 = 1680, more than the 1600
    // the lines can hold. Words are therefore counted without being stored only when the text
    // cannot fit anyway.
    qsizetype room = std::max(kKeptText, qsizetype(width + 1) * maxLines + width), beyond = 0;
    for (const QString& p : paragraphs) {
        Words w;
        wordsOf(p, w, room, &beyond);
        // Paragraphs without words are dropped; kept, they would put extra empty lines into the
        // EmptyLine layout.
        if (!w.empty())
            words.push_back(std::move(w));
    }
    QStringList lines;
    // Words already counted as beyond mean that no layout holds the text, so both spaced attempts
    // are skipped.
    if (beyond == 0)
        for (Breaks breaks : {Breaks::EmptyLine, Breaks::OwnLine})
            if (wrap(words, breaks, width, maxLines, &lines, nullptr)) {
                if (overflow)
                    *overflow = {};
                return lines;
            }
    wrap(words, Breaks::RunOn, width, maxLines, &lines, overflow);
    // Each word in this count already includes the blank before it, so the sum continues the
    // overflow's own count.
    if (overflow && beyond > 0)
        overflow->size += beyond;
    return lines;
}

namespace {

// "1 hr 30 min", "20 min": a time as a person writes it, which the readers
// of times take back.
QString spokenTime(int minutes)
{
    const int h = minutes / 60, m = minutes % 60;
    if (h && m)
        return QStringLiteral("%1 hr %2 min").arg(h).arg(m);
    if (h)
        return QStringLiteral("%1 hr").arg(h);
    return QStringLiteral("%1 min").arg(m);
}

bool sameLabel(const QString& a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

Fitted fitRecipe(const SourceRecipe& s, const WordLists& lists)
{
    Fitted out;
    out.record = newRecord();
    RecipeRecord& r = *out.record;
    Fitter f(s, out);

    // What has no field of its own, for the end of the directions.
    std::vector<Note> notes;
    auto addNote = [&](const QString& label, const QString& value) {
        const QString v = value.simplified();
        if (!v.isEmpty())
            notes.push_back({label, v});
    };

    {
        const QByteArray name = f.bytes(s.title, QStringLiteral("name"));
        r.Name.assign(std::string_view(name.constData(), static_cast<std::size_t>(std::min<qsizetype>(name.size(), Name20::capacity))));
        if (name.size() > Name20::capacity)
            addNote(QStringLiteral("Name"), ansi::toUnicode(name));
    }

    QStringList directions = s.directions;
    QString comment = s.comment;
    std::optional<QString> total = s.total;
    std::array<std::optional<QString>, 5> direct = {s.group, s.course, s.cuisine, s.effort, s.temp};
    // The notes that a recipe written out by this converter carries behind
    // its directions come back into their fields.
    std::vector<Note> carried;
    if (!s.directionsAreLines) {
        static thread_local const QRegularExpression totalLine(QStringLiteral("^\\d\\d:\\d\\d$"));
        while (!directions.isEmpty()) {
            const QString& last = directions.last();
            if (last.trimmed().isEmpty()) {
                directions.removeLast();
                continue;
            }
            Note n;
            if (!noteOf(last, &n))
                break;
            carried.insert(carried.begin(), n);
            directions.removeLast();
        }
        const bool anyDirect = std::any_of(direct.begin(), direct.end(), [](const auto& d) { return d.has_value(); });
        bool carriedDirect = false;
        for (auto it = carried.begin(); it != carried.end();) {
            bool taken = false;
            if (sameLabel(it->label, u"Total time") && totalLine.match(it->value).hasMatch()) {
                taken = true;
                if (!total && !s.totalMinutes && !s.prepMinutes && !s.cookMinutes)
                    total = it->value;
            } else if (sameLabel(it->label, u"Units")) {
                // The spellings of the unit codes, which the reader of the
                // format has put back.
                taken = true;
            } else if (sameLabel(it->label, u"Comment") && (comment.isEmpty() || comment == it->value)) {
                comment = it->value;
                taken = true;
            } else if (!anyDirect) {
                for (std::size_t k = 0; k < kLabels.size(); ++k)
                    if (sameLabel(it->label, QString::fromLatin1(kLabels[k]))) {
                        direct[k] = it->value;
                        carriedDirect = taken = true;
                    }
            }
            it = taken ? carried.erase(it) : it + 1;
        }
        if (carriedDirect)
            for (auto& d : direct)
                if (!d)
                    d = QString();
    }

    // The five attributes: the record's own fields when the input carries
    // them, else the categories that a word list holds.
    std::array<Name20*, 5> fields = {&r.Group, &r.Course, &r.Cuisine, &r.Effort, &r.Temp};
    const bool haveDirect = std::any_of(direct.begin(), direct.end(), [](const auto& d) { return d.has_value(); });
    // A comment of 40 characters holds at most 14 of them, and the notes
    // a few dozen: those beyond are only counted.
    constexpr qsizetype kKeptLeftOver = 32;
    QStringList leftOver;
    int leftOverBeyond = 0;
    if (haveDirect) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (direct[i].has_value())
                f.put(*fields[i], *direct[i], Label{kLabels[i]});
        // The attributes came from the notes: the categories that are none
        // of them are keywords.
        const bool fromReader = std::any_of(direct.begin(), direct.end(), [](const auto& d) { return d.has_value(); })
            && (s.group || s.course || s.cuisine || s.effort || s.temp);
        if (!fromReader)
            for (const QString& raw : s.categories) {
                const QString category = raw.trimmed();
                if (category.isEmpty()
                    || std::any_of(direct.begin(), direct.end(), [&](const auto& d) { return d && d->compare(category, Qt::CaseInsensitive) == 0; }))
                    continue;
                if (leftOver.size() < kKeptLeftOver)
                    leftOver << category;
                else
                    ++leftOverBeyond;
            }
    } else {
        std::array<bool, 5> taken{};
        for (const QString& raw : s.categories) {
            const QString category = raw.trimmed();
            if (category.isEmpty())
                continue;
            bool placed = false;
            for (const auto& [i, word] : lists.find(category)) {
                if (taken[i])
                    continue;
                f.put(*fields[i], word, Label{kLabels[i]});
                taken[i] = placed = true;
                break;
            }
            if (!placed && leftOver.size() < kKeptLeftOver)
                leftOver << category;
            else if (!placed)
                ++leftOverBeyond;
        }
    }

    if (s.serves) {
        f.put(r.Serves, *s.serves, Label{fieldInfo(RecordField::Serves).key});
    } else {
        bool wordy = false;
        f.put(r.Serves, servesFrom(s.yield, &wordy), Label{fieldInfo(RecordField::Serves).key});
        if (wordy)
            addNote(QStringLiteral("Yield"), ansi::toUnicode(f.bytes(s.yield, QStringLiteral("yield"))));
    }

    for (const auto& [label, value] : s.extra)
        addNote(label, ansi::toUnicode(f.bytes(value, label.toLower())));

    if (total) {
        f.put(r.Total, *total, Label{"total time"});
    } else {
        std::optional<int> minutes = s.totalMinutes;
        if (!minutes && (s.prepMinutes || s.cookMinutes))
            minutes = s.prepMinutes.value_or(0) + s.cookMinutes.value_or(0);
        if (minutes) {
            const QString t = minutesAsTotal(*minutes);
            if (t.isEmpty() && *minutes >= 0)
                f.cut(QStringLiteral("total time %1:%2 is 100 hours or more, left out")
                          .arg(*minutes / 60)
                          .arg(*minutes % 60, 2, 10, QLatin1Char('0')),
                      CutKind::Time);
            f.put(r.Total, t, Label{"total time"});
        }
    }
    // Prep and cook times given apart, unless the total alone says it.
    const bool split = (s.prepMinutes && s.cookMinutes) || (s.totalMinutes && (s.prepMinutes || s.cookMinutes));
    if (split && s.prepMinutes && *s.prepMinutes > 0)
        addNote(QStringLiteral("Prep time"), spokenTime(*s.prepMinutes));
    if (split && s.cookMinutes && *s.cookMinutes > 0)
        addNote(QStringLiteral("Cook time"), spokenTime(*s.cookMinutes));

    // The comment, then the categories without a place while there is room;
    // a longer comment goes whole behind the directions, and so do the
    // categories that find no room.
    QByteArray commentBytes = f.ansi(comment, QStringLiteral("comment"));
    if (commentBytes.size() > Line40::capacity)
        addNote(QStringLiteral("Comment"), ansi::toUnicode(commentBytes));
    commentBytes.truncate(Line40::capacity);
    bool anyCategory = false;
    QStringList keywords;
    // Keywords beyond what the directions could ever hold have no place;
    // past the first few they are only counted.
    qsizetype keywordText = 0;
    auto noPlace = [&](const QString& category) {
        f.cut(f.showsMore() ? QStringLiteral("category \"%1\" has no place").arg(category) : QString(), CutKind::Category);
    };
    for (const QString& category : leftOver) {
        if (keywordText >= kKeptText) {
            noPlace(category);
            continue;
        }
        const QByteArray c = f.ansi(category, QStringLiteral("category"));
        const char* separator = commentBytes.isEmpty() ? "" : (anyCategory ? ", " : "; ");
        const QByteArray joined = commentBytes + separator + c;
        if (joined.size() <= Line40::capacity && keywords.isEmpty()) {
            commentBytes = joined;
            anyCategory = true;
            continue;
        }
        keywords << ansi::toUnicode(c);
        keywordText += c.size() + 2;
    }
    for (int k = 0; k < leftOverBeyond; ++k)
        f.cut(QStringLiteral("a category has no place"), CutKind::Category);
    if (s.categoriesNotKept > 0)
        f.cut(QStringLiteral("%1 categories beyond %2 have no place").arg(s.categoriesNotKept).arg(kKeptCategories),
              CutKind::Category, int(std::min<qsizetype>(s.categoriesNotKept, INT_MAX)));
    r.Comment.assign(std::string_view(commentBytes.constData(), static_cast<std::size_t>(commentBytes.size())));
    if (!keywords.isEmpty())
        addNote(QStringLiteral("Keywords"), keywords.join(QStringLiteral(", ")));

    // The notes that came with the recipe and were not made again here,
    // behind the name, the yield and the texts of the reader, before the
    // times, the comment and the keywords, as they went out.
    {
        std::vector<Note> ordered;
        auto tail = [](const Note& n) {
            return sameLabel(n.label, u"Prep time") || sameLabel(n.label, u"Cook time") || sameLabel(n.label, u"Comment")
                || sameLabel(n.label, u"Keywords");
        };
        for (const Note& n : notes)
            if (!tail(n))
                ordered.push_back(n);
        for (const Note& n : carried)
            if (std::none_of(notes.begin(), notes.end(), [&](const Note& m) { return sameLabel(m.label, n.label); }))
                ordered.push_back(n);
        for (const Note& n : notes)
            if (tail(n))
                ordered.push_back(n);
        notes = std::move(ordered);
    }

    // Ingredients: each whole, a long one on continuation lines, as long as
    // the record's lines last. One that would take the room of all those
    // after it is cut to the lines it can have.
    {
        const QStringList whole = wholeIngredients(s.ingredients);
        std::vector<QByteArray> bytes;
        std::vector<QList<QByteArray>> laid;
        for (qsizetype i = 0; i < whole.size(); ++i) {
            bytes.push_back(f.bytes(whole[i], Label{"ingredient line", int(i + 1)}.text()));
            // One that goes on takes single blanks between its words, which
            // is what its lines give back when they are joined.
            if (bytes.back().size() > Line40::capacity)
                bytes.back() = bytes.back().simplified();
            // Blanks in front (a control character made one) would make it
            // read as the line above going on.
            if (i > 0 && bytes.back().startsWith("  ") && bytes[std::size_t(i - 1)].trimmed().size() > 0)
                while (bytes.back().startsWith(' '))
                    bytes.back().remove(0, 1);
            laid.push_back(layIngredient(bytes.back(), Line40::capacity, kMaxLines + 1));
        }
        int used = 0;
        qsizetype i = 0;
        for (; i < whole.size(); ++i) {
            const int room = kMaxLines - used;
            if (room <= 0)
                break;
            if (laid[i].size() > room) {
                // The lines of the ingredients after this one, as many as fit.
                const qsizetype after = std::min<qsizetype>(whole.size() - i - 1, room - 1);
                const int keep = int(room - after);
                if (keep < 1)
                    break;
                qsizetype laidTo = 0;
                laid[i] = layIngredient(bytes[i], Line40::capacity, keep, &laidTo);
                f.cut(QStringLiteral("%1 cut to %2 characters, %3 left out")
                          .arg(Label{"ingredient line", int(i + 1)}.text())
                          .arg(laidTo)
                          .arg(shown(ansi::toUnicode(bytes[i].mid(laidTo)))),
                      CutKind::Text);
            }
            for (const QByteArray& l : laid[i])
                r.Ingredients[used++].assign(std::string_view(l.constData(), static_cast<std::size_t>(l.size())));
        }
        r.IngredientCount.set(static_cast<std::int16_t>(used));
        if (i < whole.size())
            f.cut(QStringLiteral("%1 ingredient lines beyond 40 left out, from %2")
                      .arg(whole.size() - i + s.ingredientsNotKept)
                      .arg(shown(whole[i])),
                  CutKind::Lines);
    }

    // Lines that already end in notes (a record's own lines) keep them and
    // get no second copy.
    if (s.directionsAreLines) {
        const DirectionParts had = splitDirections(directions.mid(0, kMaxLines));
        std::erase_if(notes, [&](const Note& n) { return !had.note(n.label).isEmpty(); });
    }
    // Laid out in the characters the record will hold, so that a character
    // written as more than one byte cannot push a line past its width.
    if (!s.directionsAreLines)
        for (QString& p : directions)
            p = ansi::toUnicode(f.bytes(p, QStringLiteral("directions")));
    std::vector<QStringList> noteLines;
    for (const Note& n : notes) {
        // A note longer than all the lines can never have room.
        Overflow o;
        noteLines.push_back(wrapDirections({n.label + QStringLiteral(": ") + n.value}, Line40::capacity, kMaxLines, &o));
        if (o.size > 0)
            noteLines.back().append(QString());
    }
    // The lines the first k notes take behind `body` lines of directions.
    auto need = [&](std::size_t k, qsizetype body) {
        qsizetype n = 0;
        for (std::size_t j = 0; j < k; ++j)
            n += noteLines[j].size();
        return n + (k > 0 && body > 0 ? 1 : 0);
    };
    std::size_t kept = 0;
    QStringList lines;
    bool room = true;
    if (s.directionsAreLines) {
        lines = directions.mid(0, kMaxLines);
        if (directions.size() > kMaxLines) {
            room = false;
            f.cut(QStringLiteral("%1 direction lines beyond 40 left out, from %2")
                      .arg(directions.size() + s.directionsNotKept - kMaxLines)
                      .arg(shown(directions[kMaxLines])),
                  CutKind::Lines);
        }
        kept = room ? notes.size() : 0;
        while (kept > 0 && lines.size() + need(kept, lines.size()) > kMaxLines)
            --kept;
    } else {
        Overflow overflow;
        lines = wrapDirections(directions, Line40::capacity, kMaxLines, &overflow);
        // The paragraphs the reader only counted come after the overflow.
        overflow.size += s.directionsNotKept;
        if (overflow.size == 0) {
            // The notes that fit behind the directions, the first ones first.
            kept = notes.size();
            while (kept > 0 && lines.size() + need(kept, lines.size()) > kMaxLines) {
                // Laid into fewer lines, the directions may leave room.
                Overflow o;
                const QStringList tighter = wrapDirections(directions, Line40::capacity,
                                                           int(kMaxLines - need(kept, 1)), &o);
                if (o.size == 0 && tighter.size() + need(kept, tighter.size()) <= kMaxLines) {
                    lines = tighter;
                    break;
                }
                --kept;
            }
        } else {
            f.cut(QStringLiteral("directions beyond 40 lines left out: %1 characters from %2")
                      .arg(overflow.size)
                      .arg(shown(overflow.head)),
                  CutKind::Lines);
        }
    }
    if (kept > 0 && !lines.isEmpty())
        lines << QString();
    for (std::size_t j = 0; j < kept; ++j)
        lines << noteLines[j];
    for (std::size_t j = kept; j < notes.size(); ++j) {
        if (sameLabel(notes[j].label, u"Name"))
            f.cut(QStringLiteral("name cut to 20 characters, %1 left out").arg(shown(notes[j].value.mid(Name20::capacity))),
                  CutKind::Text);
        else if (sameLabel(notes[j].label, u"Comment"))
            f.cut(QStringLiteral("comment cut to 40 characters, %1 left out").arg(shown(notes[j].value.mid(Line40::capacity))),
                  CutKind::Text);
        else if (sameLabel(notes[j].label, u"Keywords") && !keywords.isEmpty())
            for (const QString& k : std::as_const(keywords))
                noPlace(k);
        else if (sameLabel(notes[j].label, u"Yield"))
            f.cut(QStringLiteral("yield has no room, %1 left out").arg(shown(notes[j].value)), CutKind::Yield);
        else
            f.cut(QStringLiteral("%1 has no room, %2 left out").arg(notes[j].label.toLower(), shown(notes[j].value)),
                  CutKind::Text);
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        f.put(r.Directions[i], lines[i], Label{"direction line", int(i + 1)});
    r.DirectionCount.set(static_cast<std::int16_t>(lines.size()));
    return out;
}

} // namespace cko::convert
