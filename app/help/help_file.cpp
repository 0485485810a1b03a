/*
 * Loads a help file and answers lookups in it. loadHelpFile() checks the path and size, reads the
 * bytes and passes them to HelpFile::parse(), which goes through the text line by line, collects
 * the topics and then checks each finished body with checkBodyShape(). A file is taken whole or
 * not at all: the first problem ends parsing with a message, in most cases with its line number.
 * The lookups then search the topics in file order and return positions, with -1 for not found.
 */
#include "help/help_file.h"

#include "help/markup_chars.h"
#include "help/topic_markup.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <unordered_map>
#include <QStringDecoder>

namespace cko::help {

using namespace Qt::StringLiterals;
namespace {

// An identifier starts with a letter or underscore; digits and dots may only follow. "intro.2" is
// one, "2intro" is not. As none can start with a digit, a link target is never both a number and
// an identifier.
bool isIdStart(QChar c)
{
    return isAsciiLetter(c) || c == QLatin1Char('_');
}

bool isIdChar(QChar c)
{
    return isIdStart(c) || isAsciiDigit(c) || c == QLatin1Char('.');
}

// A help number: decimal digits without sign or leading zero, 1 to 2^31 - 1.
std::optional<int> parseNumber(const QString& text)
{
    // The length limit keeps the sum below far from overflowing 64 bits. Refusing a leading zero
    // also refuses "0", which leaves 0 free to mean "no number" in a topic.
    if (text.isEmpty() || text.size() > 10 || text.front() == QLatin1Char('0'))
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    // Ten digits can still be too many: 2147483648 passes the length test and is refused here.
    if (value > 2147483647)
        return std::nullopt;
    return static_cast<int>(value);
}

QString lineError(int line, const QString& what)
{
    // `what` is put in last, so a percent sign and digit quoted from the file are not taken for a
    // placeholder.
    return QStringLiteral("line %1: %2").arg(line).arg(what);
}

// Elements without an end tag. They must not go on the stack of open elements, where nothing would
// take them off again. The name must be in lower case.
bool isVoidElement(const QString& name)
{
    static const QStringList names{u"area"_s,  u"base"_s, u"br"_s,   u"col"_s,   u"embed"_s,  u"hr"_s,    u"img"_s,
                                   u"input"_s, u"link"_s, u"meta"_s, u"param"_s, u"source"_s, u"track"_s, u"wbr"_s};
    return names.contains(name);
}

// An element left open that a later start tag closes, as HTML has it: the
// kinds that tag closes, and the elements that stop the search for one
// (a cell does not close a cell of an outer table).
struct ImpliedEnd {
    QStringList closes;
    QStringList scope;
};

// The pointer leads into a static table and stays valid; null means that the tag closes nothing by
// itself. The name must be in lower case.
const ImpliedEnd* impliedEnd(const QString& name)
{
    static const QHash<QString, ImpliedEnd> rules{
        {u"p"_s,
         {{u"p"_s},
          {u"table"_s, u"td"_s, u"th"_s, u"li"_s, u"ul"_s, u"ol"_s, u"div"_s, u"blockquote"_s, u"dl"_s, u"dd"_s,
           u"dt"_s}}},
        {u"li"_s, {{u"li"_s}, {u"ul"_s, u"ol"_s}}},
        {u"dt"_s, {{u"dt"_s, u"dd"_s}, {u"dl"_s}}},
        {u"dd"_s, {{u"dt"_s, u"dd"_s}, {u"dl"_s}}},
        {u"tr"_s, {{u"tr"_s}, {u"table"_s}}},
        {u"td"_s, {{u"td"_s, u"th"_s}, {u"tr"_s, u"table"_s}}},
        {u"th"_s, {{u"td"_s, u"th"_s}, {u"tr"_s, u"table"_s}}},
        {u"option"_s, {{u"option"_s}, {u"select"_s}}},
    };
    const auto it = rules.constFind(name);
    return it == rules.constEnd() ? nullptr : &it.value();
}

// True when `markup` holds a number the rich text would take as a length
// beyond kMaxMarkupNumber: more than three digits in a row, or a number
// with an exponent ("2e8"). Not counted: link targets (help numbers are
// large), colours ("#808080") and character references ("&#8212;").
// (A scan of its own rather than a regular expression: it needs no memory,
// so it cannot fail when memory runs short.)
bool hasLargeNumber(QStringView m, bool inTag)
{
    const qsizetype n = m.size();
    auto skipSpace = [&](qsizetype& k) {
        while (k < n && m[k].isSpace())
            ++k;
    };
    for (qsizetype k = 0; k < n;) {
        const QChar c = m[k];
        // Skips the whole value of a link, so a long help number as its target is fine while the
        // same digits as a width are not. Without an equals sign after it, only the four letters
        // are skipped.
        if (inTag && m.mid(k, 4).compare(QLatin1String("href"), Qt::CaseInsensitive) == 0) {
            k += 4;
            skipSpace(k);
            if (k < n && m[k] == QLatin1Char('=')) {
                ++k;
                skipSpace(k);
                if (k < n && (m[k] == QLatin1Char('"') || m[k] == QLatin1Char('\''))) {
                    const QChar quote = m[k++];
                    // Stops on the closing quote, which the main loop then passes like any other
                    // character.
                    while (k < n && m[k] != quote)
                        ++k;
                } else {
                    while (k < n && !m[k].isSpace() && m[k] != QLatin1Char('>'))
                        ++k;
                }
            }
            continue;
        }
        // Takes the sign and all hex digits behind it, for "&#x2014;" the "x" as well, so that the
        // digits of a colour or character reference never reach the test below.
        if (c == QLatin1Char('#') || (c == QLatin1Char('&') && k + 1 < n && m[k + 1] == QLatin1Char('#'))) {
            k += c == QLatin1Char('#') ? 1 : 2;
            if (c == QLatin1Char('&') && k < n && (m[k] == QLatin1Char('x') || m[k] == QLatin1Char('X')))
                ++k;
            while (k < n && hexValue(m[k]) >= 0)
                ++k;
            continue;
        }
        if (isAsciiDigit(c)) {
            const qsizetype start = k;
            while (k < n && isAsciiDigit(m[k]))
                ++k;
            // Counts digits, not the value: "1000" and "0001" are both too long. Digits behind a
            // decimal point form a run of their own.
            if (k - start > 3)
                return true;
            if (k + 1 < n && (m[k] == QLatin1Char('e') || m[k] == QLatin1Char('E'))) {
                qsizetype e = k + 1;
                if (m[e] == QLatin1Char('+') || m[e] == QLatin1Char('-'))
                    ++e;
                // A digit must follow the "e", with or without a sign, so "2e8" and "2e+8" are
                // refused but "2em" is not.
                if (e < n && isAsciiDigit(m[e]))
                    return true;
            }
            continue;
        }
        ++k;
    }
    return false;
}

} // namespace

// Returns an empty string for an acceptable body, else the reason against it. `open` is a stack of
// the lower-case names of the elements still open, innermost last; its length is the nesting
// depth.
QString checkBodyShape(const QString& body)
{
    QStringList open;
    int elements = 0;
    const qsizetype n = body.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (body.at(i) != QLatin1Char('<'))
            continue;
        if (body.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = body.indexOf(QLatin1String("-->"), i + 4);
            if (end < 0)
                break;
            // Lands on the ">" of the comment's end, and the loop's own step moves past it. Tags
            // inside a comment are therefore not counted.
            i = end + 2;
            continue;
        }
        const std::optional<MarkupTag> tag = readTag(body, i);
        if (!tag)
            continue; // a "<" of the text
        const QString name = tag->name.toString().toLower();
        const bool closing = tag->closing;
        const bool selfClosing = tag->selfClosing;
        const qsizetype j = tag->end;
        if (!closing && hasLargeNumber(QStringView(body).mid(i, j - i), true))
            return QStringLiteral("the topic's markup holds a number larger than %1").arg(kMaxMarkupNumber);
        // A style sheet's text is markup too.
        if (!closing && name == QLatin1String("style")) {
            // The style text runs to the next "</", or to the end of the body when there is none.
            qsizetype end = body.indexOf(QLatin1String("</"), j);
            if (end < 0)
                end = n;
            if (hasLargeNumber(QStringView(body).mid(j, end - j), false))
                return QStringLiteral("the topic's markup holds a number larger than %1").arg(kMaxMarkupNumber);
        }
        // One before the tag's end, because the loop adds one. This also steps over any "<" inside
        // the tag's attributes.
        i = j - 1;
        if (closing) {
            // An end tag closes the innermost element of its name and all that was opened inside
            // it: with table, tr, td and b open, "</tr>" leaves only table. One that matches
            // nothing is ignored.
            const qsizetype at = open.lastIndexOf(name);
            if (at >= 0)
                open.erase(open.begin() + at, open.end());
            continue;
        }
        // Counts void and self-closing elements too, so it must come before they are skipped
        // below.
        if (++elements > kMaxTopicElements)
            return QStringLiteral("the topic has more than %1 elements").arg(kMaxTopicElements);
        if (selfClosing || isVoidElement(name))
            continue;
        if (const ImpliedEnd* rule = impliedEnd(name)) {
            // Searches outwards from the innermost element. With ul, li and b open, a new "<li>"
            // passes b, finds li and removes both, so the depth stays the same from item to item.
            // Without this, a long list written without "</li>" would run into the nesting limit.
            // In an inner list the search stops at the inner ul and leaves the outer item open.
            for (qsizetype at = open.size() - 1; at >= 0 && !rule->scope.contains(open.at(at)); --at) {
                if (rule->closes.contains(open.at(at))) {
                    open.erase(open.begin() + at, open.end());
                    break;
                }
            }
        }
        open.append(name);
        if (open.size() > kMaxNesting)
            return QStringLiteral("the topic nests its elements more than %1 deep").arg(kMaxNesting);
    }
    return QString();
}

bool isValidIdentifier(const QString& id)
{
    if (id.isEmpty() || !isIdStart(id.front()))
        return false;
    for (QChar c : id)
        if (!isIdChar(c))
            return false;
    return true;
}

// Takes the identifier out of a macro of the form JumpID("","intro"). Whether a topic of that name
// exists is not checked here.
std::optional<QString> parseJumpIdMacro(const QString& macro)
{
    static const QString head = QStringLiteral("JumpID(\"\",\"");
    static const QString tail = QStringLiteral("\")");
    // The size test asks for at least one character between head and tail. It also keeps the two
    // from sharing a quote: JumpID("",") has 12 characters, starts with the head and ends with the
    // tail, but those need 13 between them.
    if (!macro.startsWith(head) || !macro.endsWith(tail) || macro.size() <= head.size() + tail.size())
        return std::nullopt;
    const QString id = macro.mid(head.size(), macro.size() - head.size() - tail.size());
    if (!isValidIdentifier(id))
        return std::nullopt;
    return id;
}

// Returns the file only when every check has passed. `error` may be null and is written only on
// failure.
std::optional<HelpFile> HelpFile::parse(const QByteArray& data, QString* error)
{
    auto fail = [error](const QString& what) -> std::optional<HelpFile> {
        if (error)
            *error = what;
        return std::nullopt;
    };

    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(data);
    // Known only after the decoding above has run.
    if (decode.hasError())
        return fail(QStringLiteral("the text is not valid UTF-8"));

    QStringList lines = text.split(QLatin1Char('\n'));
    // Files with Windows line ends thus parse the same, and the first line can match exactly.
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (lines.isEmpty() || lines.front() != QLatin1String(kMagic))
        return fail(QStringLiteral("this is not a Cookorum help file (the first line must be \"%1\")")
                        .arg(QLatin1String(kMagic)));

    HelpFile file;
    // (std::unordered_map rather than QHash: QHash's insertion cannot pass
    // on std::bad_alloc and ends the program.)
    std::unordered_map<int, int> numbers;
    std::unordered_map<QString, int> ids;
    // Points into the list of topics, whose append may move them, so it is set anew after each
    // append.
    HelpTopic* current = nullptr;
    // Starts behind the first line, already checked above. Messages count lines from 1, hence the
    // extra one in `lineNo`.
    for (int i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const int lineNo = i + 1;
        // Comment lines, allowed inside a topic too. They must be caught before the test for
        // unknown directives, which would refuse them.
        if (line.startsWith(QLatin1String("@#")))
            continue;
        if (line.startsWith(QLatin1String("@topic "))) {
            // Splits at each single blank, so two blanks in a row give an empty part, which is
            // refused as a number or identifier.
            const QStringList parts = line.mid(7).split(QLatin1Char(' '));
            if (parts.size() < 3)
                return fail(lineError(lineNo, QStringLiteral("a topic needs a number, an identifier and a title")));
            HelpTopic topic;
            topic.line = lineNo;
            if (parts[0] != QLatin1String("-")) {
                const std::optional<int> n = parseNumber(parts[0]);
                if (!n)
                    return fail(lineError(lineNo, QStringLiteral("\"%1\" is not a help number").arg(parts[0])));
                topic.number = *n;
            }
            if (parts[1] != QLatin1String("-")) {
                if (!isValidIdentifier(parts[1]))
                    return fail(lineError(lineNo, QStringLiteral("\"%1\" is not an identifier").arg(parts[1])));
                topic.id = parts[1];
            }
            if (topic.number == 0 && topic.id.isEmpty())
                return fail(lineError(lineNo, QStringLiteral("a topic needs a help number or an identifier")));
            // The rest of the line behind the second blank. (Not QList::mid,
            // whose copy does not survive a failed allocation in this Qt.)
            const QString rest = line.mid(7);
            // In "120 intro Getting started" the blanks are at 3 and 9, so the title begins at 10.
            // The count of parts above makes sure that both blanks exist.
            const qsizetype second = rest.indexOf(QLatin1Char(' '), rest.indexOf(QLatin1Char(' ')) + 1);
            topic.title = rest.mid(second + 1).trimmed();
            if (topic.title.isEmpty())
                return fail(lineError(lineNo, QStringLiteral("a topic needs a title")));
            // Duplicates are refused because the lookups stop at the first match and would never
            // reach the second topic.
            if (topic.number && numbers.count(topic.number))
                return fail(lineError(lineNo, QStringLiteral("help number %1 is already used on line %2")
                                                  .arg(topic.number).arg(numbers.at(topic.number))));
            if (!topic.id.isEmpty() && ids.count(topic.id))
                return fail(lineError(lineNo, QStringLiteral("identifier %1 is already used on line %2")
                                                  .arg(topic.id).arg(ids.at(topic.id))));
            if (topic.number)
                numbers.emplace(topic.number, lineNo);
            if (!topic.id.isEmpty())
                ids.emplace(topic.id, lineNo);
            file.topics_.append(topic);
            current = &file.topics_.last();
            continue;
        }
        if (line.startsWith(QLatin1String("@keywords "))) {
            if (!current)
                return fail(lineError(lineNo, QStringLiteral("keywords outside a topic")));
            // A topic may have several such lines, and their words add up. Empty words, as in
            // "a;;b", are dropped.
            for (const QString& k : line.mid(10).split(QLatin1Char(';'))) {
                const QString word = k.trimmed();
                if (!word.isEmpty())
                    current->keywords << word;
            }
            continue;
        }
        // Comes after the known directives and holds inside topics as well, so a line of body text
        // cannot begin with "@".
        if (line.startsWith(QLatin1Char('@')))
            return fail(lineError(lineNo, QStringLiteral("unknown directive \"%1\"").arg(line.section(QLatin1Char(' '), 0, 0))));
        if (!current) {
            if (line.trimmed().isEmpty())
                continue;
            return fail(lineError(lineNo, QStringLiteral("text before the first topic")));
        }
        // Lines are joined with a plain line feed whatever the file used. When the file ends with
        // a line break, the split leaves an empty last string, which adds one blank line to the
        // last topic.
        current->body += line;
        current->body += QLatin1Char('\n');
    }

    if (file.topics_.isEmpty())
        return fail(QStringLiteral("the file holds no topics"));
    // Done only now because a tag or element may run over several lines, so a body can be judged
    // only when it is whole. The error names the line of the topic's directive.
    for (const HelpTopic& t : file.topics_) {
        const QString shape = checkBodyShape(t.body);
        if (!shape.isEmpty())
            return fail(lineError(t.line, shape));
        if (t.body.size() > kMaxTopicSize)
            return fail(lineError(t.line, QStringLiteral("the topic is longer than %1 characters").arg(kMaxTopicSize)));
    }
    // The contents and the topic on using help are both required, so a file that parsed has them.
    if (file.contentsIndex() < 0)
        return fail(QStringLiteral("the file has no topic with the identifier %1").arg(QLatin1String(kContentsId)));
    if (file.usingHelpIndex() < 0)
        return fail(QStringLiteral("the file has no topic with the identifier %1").arg(QLatin1String(kUsingHelpId)));
    return file;
}

int HelpFile::indexOfNumber(int number) const
{
    // Topics without a number hold 0, so a search for 0 would find the first of these.
    if (number <= 0)
        return -1;
    for (int i = 0; i < topics_.size(); ++i)
        if (topics_.at(i).number == number)
            return i;
    return -1;
}

int HelpFile::indexOfId(const QString& id) const
{
    // An empty identifier marks a topic without one and must not match.
    if (id.isEmpty())
        return -1;
    for (int i = 0; i < topics_.size(); ++i)
        if (topics_.at(i).id == id)
            return i;
    return -1;
}

int HelpFile::indexOfLink(const QString& href) const
{
    if (!href.startsWith(QLatin1String("topic:")))
        return -1;
    const QString target = href.mid(6);
    // Tries the target as a number first: "topic:120" looks up the number, "topic:intro" the
    // identifier. "topic:012" is neither and gives -1.
    if (const std::optional<int> n = parseNumber(target))
        return indexOfNumber(*n);
    return isValidIdentifier(target) ? indexOfId(target) : -1;
}

QList<int> HelpFile::search(const QString& text) const
{
    const QString needle = text.trimmed();
    QList<int> hits;
    for (int i = 0; i < topics_.size(); ++i) {
        const HelpTopic& t = topics_.at(i);
        // An empty search text finds every topic. Otherwise the text may stand anywhere in the
        // title or in a single keyword, without regard to case; the body is not searched.
        bool hit = needle.isEmpty() || t.title.contains(needle, Qt::CaseInsensitive);
        for (int k = 0; !hit && k < t.keywords.size(); ++k)
            hit = t.keywords.at(k).contains(needle, Qt::CaseInsensitive);
        if (hit)
            hits << i;
    }
    return hits;
}

// `file` is set only when the status is Ok. Missing, Unreadable and Damaged tell apart a path with
// nothing there, one that cannot be read as a file, and content that is refused.
LoadResult loadHelpFile(const QString& path)
{
    LoadResult result;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        result.status = LoadResult::Status::Missing;
        return result;
    }
    if (!info.isFile()) {
        result.status = LoadResult::Status::Unreadable;
        result.detail = QStringLiteral("it is not a file");
        return result;
    }
    // Tested before opening, so an oversized file costs no memory.
    if (info.size() > kMaxFileSize) {
        result.status = LoadResult::Status::Damaged;
        result.detail = QStringLiteral("the file is far too large for a help file");
        return result;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        result.status = LoadResult::Status::Unreadable;
        result.detail = f.errorString();
        return result;
    }
    const QByteArray data = f.read(kMaxFileSize + 1);
    // read() gives back whatever it got before an error. Without this test a failed read would go
    // to the parser and be reported as a damaged file.
    if (f.error() != QFileDevice::NoError) {
        result.status = LoadResult::Status::Unreadable;
        result.detail = f.errorString();
        return result;
    }
    QString error;
    result.file = HelpFile::parse(data, &error);
    if (!result.file) {
        result.status = LoadResult::Status::Damaged;
        result.detail = error;
        return result;
    }
    result.status = LoadResult::Status::Ok;
    return result;
}

} // namespace cko::help
