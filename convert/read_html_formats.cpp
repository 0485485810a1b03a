// Recipes in web pages and HTML exports, through libxml2's HTML parser
// (never rendered, nothing fetched): schema.org microdata (itemprop=
// "recipeIngredient" ...) when a page holds no JSON-LD recipe, and Copy Me
// That's HTML export.
#include "readers.h"
#include "text_lines.h"
#include "xml_tree.h"

#include <algorithm>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <memory>

namespace cko::convert {
namespace {

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// The nesting a page may have before the rest is not looked at.
constexpr int kMaxDepth = 256;

Doc parseHtml(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Doc(htmlReadMemory(utf8.constData(), int(std::min<qsizetype>(utf8.size(), INT_MAX)), nullptr, "UTF-8",
                              HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET
                                  | HTML_PARSE_COMPACT));
}

QString attr(xmlNode* n, const char* name)
{
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
    if (!v)
        return QString();
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

bool hasAttr(xmlNode* n, const char* name)
{
    return xmlHasProp(n, reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

QString tag(xmlNode* n)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(n->name)).toLower();
}

// The text of an element, without scripts and styles, blanks made one;
// <br> and block ends as line breaks when `lines`.
void collectText(xmlNode* n, QString& out, int depth)
{
    if (depth > kMaxDepth)
        return;
    for (xmlNode* c = n->children; c; c = c->next) {
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
            out += QString::fromUtf8(reinterpret_cast<const char*>(c->content));
        } else if (c->type == XML_ELEMENT_NODE) {
            const QString t = tag(c);
            if (t == u"script" || t == u"style")
                continue;
            if (t == u"br")
                out += u'\n';
            collectText(c, out, depth + 1);
            if (t == u"p" || t == u"li" || t == u"div")
                out += u'\n';
        }
    }
}

QString textOf(xmlNode* n)
{
    QString s;
    collectText(n, s, 0);
    return s;
}

QString oneLine(xmlNode* n)
{
    return textOf(n).simplified();
}

template <typename F>
void walk(xmlNode* n, const F& visit, int depth = 0)
{
    if (depth > kMaxDepth)
        return;
    for (xmlNode* c = n; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (!visit(c))
            continue; // the visitor took this element whole
        walk(c->children, visit, depth + 1);
    }
}

int lineOf(xmlNode* n)
{
    return std::max(1, int(xmlGetLineNo(n)));
}

// libxml2 counts lines its own way (a NUL in the text, for one, throws its
// count off), so a place is kept within the text's own lines.
void keepPlacesInText(ReadResult& result, const QString& text)
{
    int last = detail::lineOf(text, text.size());
    if (!text.isEmpty() && (text.back() == u'\n' || text.back() == u'\r'))
        --last;
    last = std::max(last, 1);
    for (SourceRecipe& r : result.recipes)
        r.place.line = std::clamp(r.place.line, 1, last);
    for (ReadProblem& p : result.problems)
        p.place.line = std::clamp(p.place.line, 0, last);
}

// Every element of the page that `isRecipe` picks (not looking inside it
// again), read by `recipeOf`, while there is room for more.
template <typename IsRecipe, typename RecipeOf>
ReadResult readRecipeElements(const QString& text, const QString& fileName, std::size_t maxRecipes,
                              IsRecipe isRecipe, RecipeOf recipeOf)
{
    ReadResult result;
    const Doc doc = parseHtml(text);
    if (!doc)
        return result;
    bool full = false;
    walk(xmlDocGetRootElement(doc.get()), [&](xmlNode* n) {
        if (full || !isRecipe(n))
            return !full;
        if (!result.roomFor({fileName, lineOf(n)}, maxRecipes)) {
            full = true;
            return false;
        }
        result.recipes.push_back(recipeOf(n, fileName));
        return false;
    });
    keepPlacesInText(result, text);
    return result;
}

void addCategory(SourceRecipe& r, const QString& c)
{
    for (const QString& part : c.split(u',')) {
        const QString s = part.simplified();
        if (!s.isEmpty() && !r.categories.contains(s))
            r.categories << s;
    }
}

// ---- microdata ----------------------------------------------------------

bool isRecipeItem(xmlNode* n)
{
    if (!hasAttr(n, "itemscope"))
        return false;
    for (const QString& t : attr(n, "itemtype").split(u' ', Qt::SkipEmptyParts))
        if (t.endsWith(QLatin1String("schema.org/Recipe"), Qt::CaseInsensitive))
            return true;
    return false;
}

// A property's value as microdata defines it for its element.
QString propertyValue(xmlNode* n)
{
    const QString t = tag(n);
    if (t == u"meta")
        return attr(n, "content");
    if (t == u"time" && hasAttr(n, "datetime"))
        return attr(n, "datetime");
    if (hasAttr(n, "content"))
        return attr(n, "content");
    if (t == u"a" || t == u"link")
        return attr(n, "href");
    if (t == u"img")
        return attr(n, "src");
    return textOf(n);
}

// The properties of one item, in document order: (name, element); those of
// items nested in it stay with them, but a nested item is itself a value.
void itemProperties(xmlNode* item, std::vector<std::pair<QString, xmlNode*>>& out)
{
    walk(item->children, [&](xmlNode* c) {
        const QString props = attr(c, "itemprop");
        for (const QString& p : props.split(u' ', Qt::SkipEmptyParts))
            out.emplace_back(p, c);
        return !hasAttr(c, "itemscope");
    });
}

SourceRecipe microdataRecipe(xmlNode* item, const QString& fileName)
{
    SourceRecipe r;
    r.place = {fileName, lineOf(item)};
    std::vector<std::pair<QString, xmlNode*>> props;
    itemProperties(item, props);
    QStringList directions;
    for (const auto& [name, n] : props) {
        const QString value = propertyValue(n);
        if (name == u"name" && r.title.isEmpty()) {
            r.title = value.simplified();
        } else if (name == u"recipeIngredient" || name == u"ingredients") {
            // Always one ingredient a property, even when a page puts the
            // whole list in one; its lines, when it has them, are kept apart.
            const QString v = value.simplified();
            r.addIngredient(v);
        } else if (name == u"recipeInstructions") {
            // Each paragraph, list item or line of the page a step.
            for (const QString& line : detail::splitLines(value))
                if (!line.simplified().isEmpty())
                    directions << line.simplified();
        } else if (name == u"recipeYield" && r.yield.isEmpty()) {
            r.yield = value.simplified();
        } else if (name == u"description" && r.comment.isEmpty()) {
            r.comment = value.simplified();
        } else if (name == u"recipeCategory" || name == u"recipeCuisine" || name == u"keywords") {
            addCategory(r, value);
        } else if (name == u"totalTime") {
            r.totalMinutes = detail::minutesFromText(value);
        } else if (name == u"prepTime") {
            r.prepMinutes = detail::minutesFromText(value);
        } else if (name == u"cookTime") {
            r.cookMinutes = detail::minutesFromText(value);
        }
    }
    for (QString& d : directions)
        r.addDirection(std::move(d));
    return r;
}

ReadResult readMicrodata(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    return readRecipeElements(text, fileName, maxRecipes, isRecipeItem, microdataRecipe);
}

// ---- Copy Me That -----------------------------------------------------------

bool hasClass(xmlNode* n, const char* name)
{
    return attr(n, "class").split(u' ', Qt::SkipEmptyParts).contains(QLatin1String(name));
}

SourceRecipe copyMeThatRecipe(xmlNode* block, const QString& fileName)
{
    SourceRecipe r;
    r.place = {fileName, lineOf(block)};
    QString link, notes;
    walk(block->children, [&](xmlNode* c) {
        const QString id = attr(c, "id").trimmed();
        if (id == u"name") {
            r.title = oneLine(c);
            return false;
        }
        if (id == u"original_link") {
            link = attr(c, "href");
            return false;
        }
        if (id == u"recipeYield") {
            r.yield = oneLine(c);
            return false;
        }
        if (id == u"description") {
            r.comment = oneLine(c);
            return false;
        }
        if (id == u"recipeNotes") {
            notes = textOf(c);
            return false;
        }
        if (hasClass(c, "recipeCategory")) {
            addCategory(r, oneLine(c));
            return false;
        }
        if (hasClass(c, "recipeIngredient") || hasClass(c, "recipeIngredient_subheader")) {
            const QString line = oneLine(c);
            if (!line.isEmpty())
                r.addIngredient(hasClass(c, "recipeIngredient_subheader") && !line.endsWith(u':') ? line + u':' : line);
            return false;
        }
        if (hasClass(c, "instruction") || hasClass(c, "instruction_subheader")) {
            const QString line = oneLine(c);
            if (!line.isEmpty())
                r.addDirection(hasClass(c, "instruction_subheader") && !line.endsWith(u':') ? line + u':' : line);
            return false;
        }
        return true;
    });
    for (QString& p : detail::paragraphs(notes))
        if (p != u"Notes")
            r.addDirection(std::move(p));
    if (!link.isEmpty())
        r.addDirection(QStringLiteral("Link: ") + link);
    return r;
}

} // namespace

ReadResult readHtmlPage(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    ReadResult jsonLd = readJsonLd(text, fileName, maxRecipes);
    if (!jsonLd.recipes.empty())
        return jsonLd;
    ReadResult micro = readMicrodata(text, fileName, maxRecipes);
    return micro.recipes.empty() ? jsonLd : micro;
}

ReadResult readCopyMeThat(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    return readRecipeElements(
        text, fileName, maxRecipes, [](xmlNode* n) { return hasClass(n, "recipe"); }, copyMeThatRecipe);
}

} // namespace cko::convert
