#include "help/topic_markup.h"

#include "help/help_file.h"
#include "help/markup_chars.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace cko::help {
namespace {

// How an element takes part in the structure we write.
enum class Kind : std::uint8_t {
    Inline,  // a, b, span, ...: inside any element that holds text
    Block,   // div, blockquote, h1...: ends a paragraph left open
    Para,    // p: ended by the next p
    Void,    // br, hr: hold nothing
    Table,
    Row,     // tr: only in a table
    Cell,    // td, th: only in a row
    List,    // ul, ol: hold items only
    Item,    // li: only in a list
    DefList, // dl: holds terms and definitions only
    DefItem, // dt, dd: only in a definition list
};

struct Element {
    QLatin1StringView name;
    Kind kind;
};

constexpr std::array kElements{
    Element{QLatin1StringView("a"), Kind::Inline},          Element{QLatin1StringView("b"), Kind::Inline},
    Element{QLatin1StringView("big"), Kind::Inline},        Element{QLatin1StringView("blockquote"), Kind::Block},
    Element{QLatin1StringView("br"), Kind::Void},           Element{QLatin1StringView("code"), Kind::Inline},
    Element{QLatin1StringView("dd"), Kind::DefItem},        Element{QLatin1StringView("div"), Kind::Block},
    Element{QLatin1StringView("dl"), Kind::DefList},        Element{QLatin1StringView("dt"), Kind::DefItem},
    Element{QLatin1StringView("em"), Kind::Inline},         Element{QLatin1StringView("h1"), Kind::Block},
    Element{QLatin1StringView("h2"), Kind::Block},          Element{QLatin1StringView("h3"), Kind::Block},
    Element{QLatin1StringView("h4"), Kind::Block},          Element{QLatin1StringView("h5"), Kind::Block},
    Element{QLatin1StringView("h6"), Kind::Block},          Element{QLatin1StringView("hr"), Kind::Void},
    Element{QLatin1StringView("i"), Kind::Inline},          Element{QLatin1StringView("li"), Kind::Item},
    Element{QLatin1StringView("ol"), Kind::List},           Element{QLatin1StringView("p"), Kind::Para},
    Element{QLatin1StringView("pre"), Kind::Block},         Element{QLatin1StringView("small"), Kind::Inline},
    Element{QLatin1StringView("span"), Kind::Inline},       Element{QLatin1StringView("strong"), Kind::Inline},
    Element{QLatin1StringView("sub"), Kind::Inline},        Element{QLatin1StringView("sup"), Kind::Inline},
    Element{QLatin1StringView("table"), Kind::Table},       Element{QLatin1StringView("td"), Kind::Cell},
    Element{QLatin1StringView("th"), Kind::Cell},           Element{QLatin1StringView("tr"), Kind::Row},
    Element{QLatin1StringView("tt"), Kind::Inline},         Element{QLatin1StringView("u"), Kind::Inline},
    Element{QLatin1StringView("ul"), Kind::List},
};

// Left out together with everything up to their end tag.
constexpr std::array kHidden{QLatin1StringView("head"), QLatin1StringView("script"), QLatin1StringView("style"),
                             QLatin1StringView("title")};

// Elements an implied one may need: a row and a cell in a table, an
// item in a list, a definition in a definition list.
constexpr Element kImpliedRow{QLatin1StringView("tr"), Kind::Row};
constexpr Element kImpliedCell{QLatin1StringView("td"), Kind::Cell};
constexpr Element kImpliedItem{QLatin1StringView("li"), Kind::Item};
constexpr Element kImpliedList{QLatin1StringView("ul"), Kind::List};
constexpr Element kImpliedDefinition{QLatin1StringView("dd"), Kind::DefItem};
constexpr Element kImpliedDefList{QLatin1StringView("dl"), Kind::DefList};

const Element* findElement(QStringView name)
{
    for (const Element& e : kElements)
        if (name.compare(e.name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool isHidden(QStringView name)
{
    for (QLatin1StringView h : kHidden)
        if (name.compare(h, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isTagNameChar(QChar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c);
}

// The attributes of one tag as written, between its name and its ">".
class Attributes {
public:
    explicit Attributes(QStringView text) : text_(text) {}

    // The value of the first attribute of that name; nothing when the tag
    // has none. An attribute without "=" has an empty value.
    std::optional<QStringView> value(QLatin1StringView wanted) const
    {
        const qsizetype n = text_.size();
        qsizetype k = 0;
        while (k < n) {
            while (k < n && (text_[k].isSpace() || text_[k] == QLatin1Char('/')))
                ++k;
            const qsizetype nameStart = k;
            while (k < n && !text_[k].isSpace() && text_[k] != QLatin1Char('=') && text_[k] != QLatin1Char('/'))
                ++k;
            const QStringView name = text_.mid(nameStart, k - nameStart);
            while (k < n && text_[k].isSpace())
                ++k;
            QStringView value;
            if (k < n && text_[k] == QLatin1Char('=')) {
                ++k;
                while (k < n && text_[k].isSpace())
                    ++k;
                if (k < n && (text_[k] == QLatin1Char('"') || text_[k] == QLatin1Char('\''))) {
                    const QChar quote = text_[k++];
                    const qsizetype start = k;
                    while (k < n && text_[k] != quote)
                        ++k;
                    value = text_.mid(start, k - start);
                    if (k < n)
                        ++k;
                } else {
                    const qsizetype start = k;
                    while (k < n && !text_[k].isSpace())
                        ++k;
                    value = text_.mid(start, k - start);
                }
            }
            if (!name.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0)
                return value;
        }
        return std::nullopt;
    }

private:
    QStringView text_;
};

// A link to a topic, as the viewer follows it: "topic:" and a help number
// or an identifier, nothing else.
bool isTopicLink(QStringView href)
{
    static constexpr QLatin1StringView scheme("topic:");
    if (!href.startsWith(scheme) || href.size() > 80)
        return false;
    const QStringView target = href.mid(scheme.size());
    if (target.isEmpty())
        return false;
    bool digits = true;
    for (QChar c : target)
        digits = digits && isAsciiDigit(c);
    return digits || isValidIdentifier(target.toString());
}

// A table's number attribute: its leading digits, at most `limit`.
std::optional<int> boundedNumber(const Attributes& attributes, QLatin1StringView name, int limit)
{
    const std::optional<QStringView> text = attributes.value(name);
    if (!text)
        return std::nullopt;
    const QStringView t = text->trimmed();
    int value = 0;
    qsizetype k = 0;
    for (; k < t.size() && isAsciiDigit(t[k]); ++k)
        value = std::min(limit, value * 10 + (t[k].unicode() - '0'));
    if (k == 0)
        return std::nullopt;
    return value;
}

class Writer {
public:
    explicit Writer(QString& out) : out_(out) {}

    void startTag(const Element& e, const Attributes& attributes)
    {
        switch (e.kind) {
        case Kind::Void:
            if (e.name == QLatin1StringView("hr"))
                closeParagraph();
            if (!contentPlace() || elements_ >= kMaxShown)
                return;
            ++elements_;
            out_ += QLatin1Char('<');
            out_ += e.name;
            out_ += QLatin1String(" />");
            return;
        case Kind::Para:
        case Kind::Block:
            closeParagraph();
            if (contentPlace())
                push(e, {});
            return;
        case Kind::Table:
            closeParagraph();
            if (tables_ < kMaxTableNesting && contentPlace() && room(3)) {
                QString written;
                for (const auto& [name, limit] : {std::pair{QLatin1StringView("border"), kMaxTableBorder},
                                                  std::pair{QLatin1StringView("cellpadding"), kMaxTableSpacing},
                                                  std::pair{QLatin1StringView("cellspacing"), kMaxTableSpacing}})
                    if (const std::optional<int> v = boundedNumber(attributes, name, limit))
                        written += QStringLiteral(" %1=\"%2\"").arg(name).arg(*v);
                if (push(e, written))
                    ++tables_;
            }
            return;
        case Kind::Row: {
            const qsizetype table = nearest({Kind::Table}, {});
            if (table < 0)
                return;
            popTo(table + 1);
            if (room(2))
                push(e, {});
            return;
        }
        case Kind::Cell: {
            const qsizetype at = nearest({Kind::Cell, Kind::Row, Kind::Table}, {});
            if (at < 0)
                return;
            const Kind found = open_[static_cast<std::size_t>(at)].kind;
            popTo(found == Kind::Cell ? at : at + 1);
            if (found == Kind::Table && !push(kImpliedRow, {}))
                return;
            push(e, {});
            return;
        }
        case Kind::List:
        case Kind::DefList:
            closeParagraph();
            if (contentPlace() && room(2))
                push(e, {});
            return;
        case Kind::Item:
            startItem(e, Kind::List, kImpliedList);
            return;
        case Kind::DefItem:
            startItem(e, Kind::DefList, kImpliedDefList);
            return;
        case Kind::Inline:
            if (!contentPlace())
                return;
            if (e.name == QLatin1StringView("a")) {
                const std::optional<QStringView> href = attributes.value(QLatin1StringView("href"));
                if (href && isTopicLink(*href)) {
                    push(e, QStringLiteral(" href=\"%1\"").arg(*href));
                    return;
                }
            }
            push(e, {});
            return;
        }
    }

    void endTag(const Element& e)
    {
        if (e.kind == Kind::Void)
            return;
        // An end tag closes its element only inside the same cell or table,
        // and a cell or row only inside the same table.
        const bool stopAtCell = e.kind != Kind::Cell && e.kind != Kind::Row && e.kind != Kind::Table;
        const bool stopAtTable = e.kind != Kind::Table;
        for (qsizetype at = static_cast<qsizetype>(open_.size()) - 1; at >= 0; --at) {
            const Open& o = open_[static_cast<std::size_t>(at)];
            if (o.name == e.name) {
                popTo(at);
                return;
            }
            if ((stopAtCell && o.kind == Kind::Cell) || (stopAtTable && o.kind == Kind::Table))
                return;
        }
    }

    // Text, already escaped. Blanks between the parts of a table or list
    // are left out; other text there goes into an implied cell or item.
    void text(QStringView escaped, bool blank)
    {
        if (escaped.isEmpty())
            return;
        if (!open_.empty()) {
            const Kind top = open_.back().kind;
            const bool structural =
                top == Kind::Table || top == Kind::Row || top == Kind::List || top == Kind::DefList;
            if (structural && (blank || !contentPlace()))
                return;
        }
        out_ += escaped;
    }

    void finish() { popTo(0); }

private:
    // Output may hold more elements than the body's bound: rows, cells and
    // items we imply count too.
    static constexpr int kMaxShown = 2 * kMaxTopicElements;

    struct Open {
        QLatin1StringView name;
        Kind kind;
    };

    bool room(int levels) const
    {
        return open_.size() + static_cast<std::size_t>(levels) <= static_cast<std::size_t>(kMaxNesting)
            && elements_ + levels <= kMaxShown;
    }

    bool push(const Element& e, const QString& attributes)
    {
        if (!room(1))
            return false;
        ++elements_;
        out_ += QLatin1Char('<');
        out_ += e.name;
        out_ += attributes;
        out_ += QLatin1Char('>');
        open_.push_back({e.name, e.kind});
        return true;
    }

    void popTo(qsizetype size)
    {
        while (static_cast<qsizetype>(open_.size()) > size) {
            const Open& o = open_.back();
            if (o.kind == Kind::Table)
                --tables_;
            out_ += QLatin1String("</");
            out_ += o.name;
            out_ += QLatin1Char('>');
            open_.pop_back();
        }
    }

    // The nearest open element of one of `kinds`, searched from the
    // innermost out and not past one of `stops`; -1 for none.
    qsizetype nearest(std::initializer_list<Kind> kinds, std::initializer_list<Kind> stops) const
    {
        for (qsizetype at = static_cast<qsizetype>(open_.size()) - 1; at >= 0; --at) {
            const Kind k = open_[static_cast<std::size_t>(at)].kind;
            if (std::find(kinds.begin(), kinds.end(), k) != kinds.end())
                return at;
            if (std::find(stops.begin(), stops.end(), k) != stops.end())
                return -1;
        }
        return -1;
    }

    // A paragraph left open ends where a block starts, as in HTML.
    void closeParagraph()
    {
        const qsizetype p = nearest({Kind::Para}, {Kind::Cell, Kind::Table, Kind::Item, Kind::List, Kind::DefItem,
                                                   Kind::DefList, Kind::Block});
        if (p >= 0)
            popTo(p);
    }

    // Makes the innermost element one that holds text and elements: a
    // cell in a table or row, an item in a list. False when a bound
    // leaves no room for it.
    bool contentPlace()
    {
        if (open_.empty())
            return true;
        switch (open_.back().kind) {
        case Kind::Table:
            return push(kImpliedRow, {}) && push(kImpliedCell, {});
        case Kind::Row:
            return push(kImpliedCell, {});
        case Kind::List:
            return push(kImpliedItem, {});
        case Kind::DefList:
            return push(kImpliedDefinition, {});
        default:
            return true;
        }
    }

    // An item ends the item of its list left open; outside a list it gets
    // a list of its own.
    void startItem(const Element& e, Kind list, const Element& impliedList)
    {
        const qsizetype at = nearest({e.kind, list}, {Kind::Cell, Kind::Table});
        if (at >= 0 && open_[static_cast<std::size_t>(at)].kind == e.kind)
            popTo(at);
        if (open_.empty() || open_.back().kind != list) {
            closeParagraph();
            if (!contentPlace() || !room(2) || !push(impliedList, {}))
                return;
        }
        push(e, {});
    }

    QString& out_;
    std::vector<Open> open_;
    int elements_ = 0;
    int tables_ = 0;
};

// Appends a character reference at `body[i]` ("&...") to `out` and returns
// its length; a "&" that starts none is written as "&amp;". Named ones are
// kept as they are (the rich text knows them); a number is written as its
// character, or U+FFFD when it is none.
qsizetype writeReference(QStringView body, qsizetype i, QString& out)
{
    const qsizetype n = body.size();
    qsizetype k = i + 1;
    if (k < n && body[k] == QLatin1Char('#')) {
        ++k;
        const bool hex = k < n && (body[k] == QLatin1Char('x') || body[k] == QLatin1Char('X'));
        if (hex)
            ++k;
        const qsizetype digitsStart = k;
        char32_t value = 0;
        for (; k < n && k - digitsStart < 8; ++k) {
            const int d = hex ? hexValue(body[k]) : (isAsciiDigit(body[k]) ? body[k].unicode() - '0' : -1);
            if (d < 0)
                break;
            value = value * (hex ? 16u : 10u) + static_cast<char32_t>(d);
        }
        if (k > digitsStart && k < n && body[k] == QLatin1Char(';')) {
            const bool valid = value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
            const char32_t c = valid ? value : char32_t(0xFFFD);
            if (c == U'<')
                out += QLatin1String("&lt;");
            else if (c == U'>')
                out += QLatin1String("&gt;");
            else if (c == U'&')
                out += QLatin1String("&amp;");
            else
                out += QString::fromUcs4(&c, 1);
            return k + 1 - i;
        }
    } else {
        while (k < n && k - i <= 32 && isTagNameChar(body[k]))
            ++k;
        if (k > i + 1 && isAsciiLetter(body[i + 1]) && k < n && body[k] == QLatin1Char(';')) {
            out += body.mid(i, k + 1 - i);
            return k + 1 - i;
        }
    }
    out += QLatin1String("&amp;");
    return 1;
}

// Where the content of a hidden element ends: at its end tag, or at the
// end of the body.
qsizetype hiddenEnd(QStringView body, qsizetype from, QStringView name)
{
    const qsizetype n = body.size();
    for (qsizetype i = body.indexOf(QLatin1Char('<'), from); i >= 0 && i < n;
         i = body.indexOf(QLatin1Char('<'), i + 1)) {
        qsizetype j = i + 1;
        while (j < n && body[j].isSpace())
            ++j;
        if (j >= n || body[j] != QLatin1Char('/'))
            continue;
        ++j;
        while (j < n && body[j].isSpace())
            ++j;
        if (body.mid(j, name.size()).compare(name, Qt::CaseInsensitive) == 0
            && (j + name.size() >= n || !isTagNameChar(body[j + name.size()])))
            return i;
    }
    return n;
}

} // namespace

std::optional<MarkupTag> readTag(QStringView body, qsizetype i)
{
    const qsizetype n = body.size();
    qsizetype j = i + 1;
    while (j < n && body[j].isSpace())
        ++j;
    MarkupTag tag;
    tag.closing = j < n && body[j] == QLatin1Char('/');
    if (tag.closing)
        ++j;
    while (j < n && body[j].isSpace())
        ++j;
    const qsizetype nameStart = j;
    if (j >= n || !isAsciiLetter(body[j]))
        return std::nullopt;
    while (j < n && isTagNameChar(body[j]))
        ++j;
    tag.name = body.mid(nameStart, j - nameStart);
    const qsizetype attributesStart = j;
    QChar quote;
    for (; j < n; ++j) {
        const QChar c = body[j];
        if (c == QLatin1Char('<'))
            break;
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            break;
        }
    }
    const bool cut = j >= n || body[j] == QLatin1Char('<');
    tag.attributes = body.mid(attributesStart, j - attributesStart);
    tag.selfClosing = !cut && tag.attributes.endsWith(QLatin1Char('/'));
    tag.end = cut ? j : j + 1;
    return tag;
}

QString topicMarkup(QStringView body)
{
    QString out;
    out.reserve(body.size() + body.size() / 4);
    Writer writer(out);
    QString text;
    bool blank = true;
    auto flushText = [&] {
        writer.text(text, blank);
        text.clear();
        blank = true;
    };

    // The rich text lays out a word in time that grows with the square of
    // its length; a word longer than kLongestWord gets a place to break
    // (a zero-width space) after every kLongestWord characters.
    qsizetype word = 0;
    auto extendWord = [&] {
        if (++word > kLongestWord) {
            text += QChar(0x200B);
            word = 1;
        }
    };

    const qsizetype n = body.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = body[i];
        if (c == QLatin1Char('&')) {
            extendWord();
            i += writeReference(body, i, text);
            blank = false;
            continue;
        }
        if (c == QLatin1Char('>')) {
            extendWord();
            text += QLatin1String("&gt;");
            blank = false;
            ++i;
            continue;
        }
        if (c != QLatin1Char('<')) {
            if (c.isSpace())
                word = 0;
            else if (!c.isLowSurrogate())
                extendWord();
            text += c;
            blank = blank && c.isSpace();
            ++i;
            continue;
        }
        if (body.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = body.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        if (i + 1 < n && (body[i + 1] == QLatin1Char('!') || body[i + 1] == QLatin1Char('?'))) {
            const qsizetype end = body.indexOf(QLatin1Char('>'), i + 2);
            i = end < 0 ? n : end + 1;
            continue;
        }
        const std::optional<MarkupTag> tag = readTag(body, i);
        if (!tag) {
            extendWord();
            text += QLatin1String("&lt;");
            blank = false;
            ++i;
            continue;
        }
        const QStringView name = tag->name;
        i = tag->end;

        flushText();
        if (isHidden(name)) {
            if (!tag->closing && !tag->selfClosing)
                i = hiddenEnd(body, i, name);
            continue;
        }
        const Element* e = findElement(name);
        if (!e)
            continue;
        if (tag->closing)
            writer.endTag(*e);
        else if (!tag->selfClosing || e->kind == Kind::Void)
            writer.startTag(*e, Attributes(tag->attributes));
    }
    flushText();
    writer.finish();
    return out;
}

} // namespace cko::help
