// The element tree of the XML recipe formats.
#include "xml_tree.h"

#include "text_lines.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace cko::convert::detail {

// Keys are the qualified names readElement stores, so a prefixed attribute is found only with its
// prefix, whereas elements are looked up by their local name.
QString XmlNode::attribute(QStringView key) const
{
    for (const auto& [k, v] : attributes)
        if (k == key)
            return v;
    return QString();
}

const XmlNode* XmlNode::child(QStringView childName) const
{
    for (const XmlNode& c : children)
        if (c.name == childName)
            return &c;
    return nullptr;
}

// The pointers lead into this node's own children, in document order. They hold only while the
// node lives and its list is unchanged; for a node handed to `take`, that ends when the call
// returns.
std::vector<const XmlNode*> XmlNode::all(QStringView childName) const
{
    std::vector<const XmlNode*> out;
    for (const XmlNode& c : children)
        if (c.name == childName)
            out.push_back(&c);
    return out;
}

QString XmlNode::childText(QStringView childName) const
{
    const XmlNode* c = child(childName);
    return c ? c->allText().trimmed() : QString();
}

// Putting a node's own text before its children's keeps document order, since readElement stores
// only the text ahead of the first child.
QString XmlNode::allText() const
{
    if (children.empty())
        return text;
    QString out = text;
    for (const XmlNode& c : children)
        out += c.allText();
    return out;
}

namespace {

// The element trees are bounded like the readers' lists: deeper nesting is
// not a recipe any format writes.
constexpr int kMaxDepth = 64;

// Expects the reader to stand on the element's start tag and leaves it on the matching end tag.
// Each nested call consumes its child's end tag, so the first EndElement seen here is this node's
// own.
void readElement(QXmlStreamReader& xml, XmlNode& node, int depth)
{
    node.name = xml.name().toString();
    node.line = int(xml.lineNumber());
    for (const QXmlStreamAttribute& a : xml.attributes())
        node.attributes.emplace_back(a.qualifiedName().toString(), a.value().toString());
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::EndElement)
            return;
        if (t == QXmlStreamReader::Characters || t == QXmlStreamReader::EntityReference) {
            // Text between child elements is only layout in these formats.
            if (node.children.empty())
                node.text += xml.text();
        } else if (t == QXmlStreamReader::StartElement) {
            // The recipe element is depth 0, so a node at depth 64 is still read but a child of it
            // is not. The raised error makes atEnd() true, which ends the loop at every level and
            // keeps readXmlRecipes from taking the half-built node.
            if (depth >= kMaxDepth) {
                xml.raiseError(QStringLiteral("elements nested more than %1 deep").arg(kMaxDepth));
                return;
            }
            node.children.emplace_back();
            // The reference from back() stays good during the call, because the recursion appends
            // only to the child's own list.
            readElement(xml, node.children.back(), depth + 1);
        }
    }
}

// Leading blanks go too, for XML allows none ahead of a declaration. A declaration that never
// closes is left in place for the reader to judge.
QString withoutDeclaration(const QString& text)
{
    qsizetype i = 0;
    if (text.startsWith(QChar(0xFEFF)))
        i = 1;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (QStringView(text).sliced(i).startsWith(u"<?xml")) {
        const qsizetype end = text.indexOf(u"?>", i);
        if (end >= 0) {
            // The declaration's lines stay, so that line numbers hold.
            return QString(QStringView(text).sliced(i, end + 2 - i).count(u'\n'), u'\n') + text.mid(end + 2);
        }
    }
    return i ? text.mid(i) : text;
}

} // namespace

void readXmlRecipes(const QString& text, const QString& fileName,
                    const std::function<bool(QStringView name, int depth)>& isRecipe,
                    const std::function<void(const XmlNode&)>& take, ReadResult& result)
{
    QXmlStreamReader xml(withoutDeclaration(text));
    // Starts at -1 so that the document element counts as 0.
    int depth = -1;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (isRecipe(xml.name(), depth)) {
                XmlNode node;
                readElement(xml, node, 0);
                // readElement has consumed the recipe's end tag, so this loop never sees it.
                // Without this step each later sibling would count one level deeper than it is.
                --depth;
                if (!xml.hasError())
                    take(node);
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // Both branches only add a problem; recipes already handed to `take` stay. Too deep nesting
    // lands here as well, with its own message.
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        result.problems.push_back({{fileName, int(xml.lineNumber())}, QString(),
                                   QStringLiteral("the XML is damaged here (%1); the rest of the file is not read")
                                       .arg(xml.errorString())});
    } else if (xml.hasError()) {
        result.problems.push_back({{fileName, int(xml.lineNumber())}, QString(),
                                   QStringLiteral("the XML ends before its last element closes; what came before is read")});
    }
}

// Works on the beginning of a file too: a comment or tag cut off before its end gives an empty
// name. "<r/>" gives "r", and a namespace prefix stays in the result.
QString xmlRootName(QStringView head)
{
    qsizetype i = 0;
    while (i < head.size()) {
        const qsizetype lt = head.indexOf(u'<', i);
        if (lt < 0 || lt + 1 >= head.size())
            return QString();
        const QChar c = head[lt + 1];
        if (c == u'?' || c == u'!') {
            const QStringView rest = head.sliced(lt);
            qsizetype end = rest.startsWith(u"<!--") ? head.indexOf(u"-->", lt) : head.indexOf(u'>', lt);
            if (end < 0)
                return QString();
            i = end + 1;
            continue;
        }
        qsizetype j = lt + 1;
        while (j < head.size() && !head[j].isSpace() && head[j] != u'>' && head[j] != u'/')
            ++j;
        return head.sliced(lt + 1, j - lt - 1).toString();
    }
    return QString();
}

// The forms are tried from the strictest to the loosest. Text starting with "pt" is left to
// parseIsoDuration alone, in capitals, with no fallback.
std::optional<int> minutesFromText(const QString& raw)
{
    const QString text = raw.trimmed().toLower();
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(u"pt"))
        return parseIsoDuration(raw.trimmed().toUpper());
    // Seconds are matched but dropped: "1:30:45" gives 1 * 60 + 30 = 90.
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,4}):(\\d{1,2})(?::\\d{1,2})?$"));
    if (const auto m = clock.match(text); m.hasMatch())
        return m.captured(1).toInt() * 60 + m.captured(2).toInt();
    // The closing \b demands a whole unit word, so "5 mg" is not five minutes.
    static const QRegularExpression part(QStringLiteral("(\\d+(?:[.,]\\d+)?)\\s*(d|day|days|h|hr|hrs|hour|hours|"
                                                        "m|min|mins|minute|minutes|minuten|stunde|stunden|std)\\b"));
    double minutes = 0;
    bool any = false;
    for (auto it = part.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const double n = m.captured(1).replace(u',', u'.').toDouble();
        const QString unit = m.captured(2);
        // The first letter is enough: the pattern has no seconds, so "s" can only be "stunde",
        // "stunden" or "std". "1 hour 20 mins" adds 60 and 20 to 80; "1,5 h" gives 90.
        const double factor = unit.startsWith(u'd') ? 1440 : (unit.startsWith(u'h') || unit.startsWith(u's')) ? 60 : 1;
        minutes += n * factor;
        any = true;
    }
    if (!any) {
        bool ok = false;
        const int n = text.toInt(&ok);
        if (ok && n >= 0)
            return n;
        return std::nullopt;
    }
    // Checked before the cast, since converting a double too large for int is undefined.
    if (minutes > 1e6)
        return std::nullopt;
    return int(minutes + 0.5);
}

QString tidyText(const QString& text)
{
    QStringList out;
    for (const QString& line : splitLines(text))
        out << line.simplified();
    // simplified() has made blank-only lines empty, so these loops catch them. Empty lines in the
    // middle stay and still part the paragraphs.
    while (!out.isEmpty() && out.first().isEmpty())
        out.removeFirst();
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out.join(u'\n');
}

// "a", "b", two empty lines and "c" give "a b" and "c": repeated empty lines add no empty
// paragraph.
QStringList paragraphs(const QString& text)
{
    QStringList out;
    QString current;
    for (const QString& line : splitLines(text)) {
        const QString l = line.simplified();
        if (l.isEmpty()) {
            if (!current.isEmpty())
                out << current;
            current.clear();
            continue;
        }
        current += current.isEmpty() ? l : u' ' + l;
    }
    // The last block may have no empty line after it to close it.
    if (!current.isEmpty())
        out << current;
    return out;
}

} // namespace cko::convert::detail
