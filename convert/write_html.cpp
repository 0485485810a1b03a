// The HTML cookbook: one file that needs nothing else. Without script it
// is the index and every recipe, to read and print; with script it searches,
// scales, makes a shopping list and prints cards. Each recipe is also there
// as JSON-LD, for other programs and for our own reader. Recipe text goes
// in as escaped text or as data, never as markup.
#include "writers.h"

#include "cookbook_amounts.h"
#include "cookbook_files.h"
#include "output_sink.h"

#include "data/field_text.h"

#include <QCryptographicHash>

namespace cko::convert {
namespace {

// Every character that could mean markup, and every control character, as
// a reference; the rest as it stands.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\'': out += QStringLiteral("&#39;"); break;
        default:
            if ((c < 0x20 && c != u'\t') || (c >= 0x7f && c <= 0x9f))
                out += QStringLiteral("&#x%1;").arg(static_cast<int>(c), 0, 16);
            else
                out += ch;
        }
    }
    return out;
}

// A JSON string that can stand inside a <script> element: "<", ">" and "&"
// as \u escapes, so that no "</script" or "<!--" can appear, and the line
// separators that old parsers refuse escaped too.
void appendJsonString(QString& out, const QString& text)
{
    out += QLatin1Char('"');
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == u'<' || c == u'>' || c == u'&' || c == 0x2028
                || c == 0x2029)
                out += QStringLiteral("\\u%1").arg(static_cast<int>(c), 4, 16, QLatin1Char('0'));
            else
                out += ch;
        }
    }
    out += QLatin1Char('"');
}

// JSON text made safe to embed: outside strings JSON has no "<", ">" or
// "&", so each of them is in a string, where its \u escape means the same.
QString embeddable(const QString& json)
{
    QString out;
    out.reserve(json.size() + 16);
    for (QChar ch : json) {
        switch (ch.unicode()) {
        case u'<': out += QStringLiteral("\\u003c"); break;
        case u'>': out += QStringLiteral("\\u003e"); break;
        case u'&': out += QStringLiteral("\\u0026"); break;
        case 0x2028: out += QStringLiteral("\\u2028"); break;
        case 0x2029: out += QStringLiteral("\\u2029"); break;
        default: out += ch;
        }
    }
    return out;
}

QString number(double v)
{
    return QString::number(v, 'g', 10);
}

QString row(const char* label, const QString& value)
{
    return QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n").arg(QLatin1String(label), escaped(value));
}

QByteArray sha256(const char* text)
{
    return QCryptographicHash::hash(QByteArrayView(text), QCryptographicHash::Sha256).toBase64();
}

QByteArray head()
{
    // Only the page's own style sheet and script may run; nothing is fetched.
    const QByteArray policy = "default-src 'none'; style-src 'sha256-" + sha256(kCookbookCss) + "'; script-src 'sha256-"
        + sha256(kCookbookJs) + "'; img-src 'none'; form-action 'none'; base-uri 'none'";
    return QByteArray(R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content=")")
        + policy + R"(">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="generator" content="cookorum-convert">
<title>Recipes</title>
<style>)" + kCookbookCss
        + R"(</style>
</head>
<body>
<h1 id="top">Recipes</h1>
<div id="app" hidden>
<div class="bar" role="search">
<label for="q">Search</label>
<input id="q" type="search" autocomplete="off" spellcheck="false" aria-describedby="search-help count">
<span id="search-help" class="help">Recipes holding every word are found, in the name, the attributes, the ingredients or the directions; a word after a minus sign (-word) leaves out the recipes holding it.</span>
<p id="count" role="status" aria-live="polite"></p>
<a id="list-link" href="#list">Shopping list (<span id="list-count">0</span>)</a>
</div>
<div class="panes">
<section id="found" aria-labelledby="found-heading">
<h2 id="found-heading">Found</h2>
<ol id="results"></ol>
<button type="button" id="more" hidden>Show more</button>
</section>
<section id="recipe" aria-label="Recipe"></section>
<section id="list" aria-labelledby="list-heading" hidden>
<h2 id="list-heading" tabindex="-1">Shopping list</h2>
<div id="list-body"></div>
<p class="noprint"><button type="button" id="print-list">Print the list</button></p>
</section>
</div>
<p id="said" class="visually-hidden" role="status" aria-live="polite"></p>
</div>
)";
}

// The units the script sums and names: id, then kind ("v" volume, "w"
// weight), the unit in millilitres or grams, its singular and plural, and
// the system it belongs to.
QString unitTable()
{
    QString out = QStringLiteral("{");
    bool first = true;
    for (const CookbookUnit& u : cookbookUnits()) {
        if (!first)
            out += QLatin1Char(',');
        first = false;
        appendJsonString(out, u.id);
        out += QStringLiteral(":[\"%1\",%2,").arg(QLatin1Char(u.kind)).arg(number(u.base));
        appendJsonString(out, u.singular);
        out += QLatin1Char(',');
        appendJsonString(out, u.plural);
        out += QLatin1Char(',');
        appendJsonString(out, u.system);
        out += QLatin1Char(']');
    }
    out += QLatin1Char('}');
    return out;
}

// One recipe as the script's data: the fields, the lines, the amounts of
// the ingredient lines and the number served.
QString recipeData(const RecipeRecord& r)
{
    QString o = QStringLiteral("[");
    const QString fields[] = {textOf(r.Name),   textOf(r.Course), textOf(r.Group), textOf(r.Cuisine), textOf(r.Effort),
                              textOf(r.Temp),   textOf(r.Total),  textOf(r.Serves), textOf(r.Comment)};
    for (const QString& f : fields) {
        appendJsonString(o, f);
        o += QLatin1Char(',');
    }
    const QStringList ingredients = linesOf(r.ingredientLines(), r.Ingredients);
    o += QLatin1Char('[');
    for (qsizetype k = 0; k < ingredients.size(); ++k) {
        if (k)
            o += QLatin1Char(',');
        appendJsonString(o, ingredients[k]);
    }
    o += QStringLiteral("],[");
    const QStringList directions = linesOf(r.directionLines(), r.Directions);
    for (qsizetype k = 0; k < directions.size(); ++k) {
        if (k)
            o += QLatin1Char(',');
        appendJsonString(o, directions[k]);
    }
    o += QStringLiteral("],[");
    bool first = true;
    for (qsizetype k = 0; k < ingredients.size(); ++k) {
        const std::optional<CookbookAmount> a = cookbookAmount(ingredients[k]);
        if (!a)
            continue;
        if (!first)
            o += QLatin1Char(',');
        first = false;
        o += QStringLiteral("[%1,%2,%3,%4,%5,\"%6\",").arg(k).arg(a->start).arg(a->end).arg(number(a->low), number(a->high),
                                                                                          QString(QLatin1Char(a->style)));
        appendJsonString(o, a->unitId);
        o += QLatin1Char(',');
        appendJsonString(o, a->unitWritten);
        o += QLatin1Char(',');
        appendJsonString(o, a->unitGap);
        o += QLatin1Char(',');
        appendJsonString(o, a->rangeSeparator);
        o += QLatin1Char(',');
        appendJsonString(o, a->item);
        o += QLatin1Char(']');
    }
    o += QStringLiteral("],%1]").arg(number(servedNumber(textOf(r.Serves))));
    return o;
}

// The same cookbook's list is found again in the browser by this name.
QString cookbookId(const Records& recipes)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const RecipeRecord* r : recipes) {
        h.addData(QByteArrayView(r->Name.view().data(), r->Name.size()));
        h.addData(QByteArrayView("\n", 1));
    }
    return QString::fromLatin1(h.result().toHex().left(12));
}

// Writes through `out` in pieces of about 256 KiB.
class Chunks {
public:
    explicit Chunks(BufferedOut& out) : out_(out) {}
    bool add(const QString& text)
    {
        buffer_ += text;
        return buffer_.size() < (1 << 18) || flush();
    }
    bool flush()
    {
        const bool ok = out_.put(buffer_.toUtf8());
        buffer_.clear();
        return ok;
    }

private:
    BufferedOut& out_;
    QString buffer_;
};

} // namespace

bool writeHtmlCookbook(const Records& recipes, SaveSink& sink)
{
    BufferedOut out(sink);
    if (!out.put(head()))
        return false;
    Chunks chunks(out);

    // Each recipe as JSON-LD, as other programs read it.
    for (const RecipeRecord* r : recipes)
        if (!chunks.add(QStringLiteral("<script type=\"application/ld+json\">\n") + embeddable(jsonLdRecipe(*r))
                        + QStringLiteral("\n</script>\n")))
            return false;

    // The script's data and the script.
    QString data = QStringLiteral("<script type=\"application/json\" id=\"cookbook-data\">{\"id\":\"%1\",\"units\":%2,\"recipes\":[\n")
                       .arg(cookbookId(recipes), unitTable());
    if (!chunks.add(data))
        return false;
    for (std::size_t i = 0; i < recipes.size(); ++i)
        if (!chunks.add(recipeData(*recipes[i]) + (i + 1 < recipes.size() ? QStringLiteral(",\n") : QStringLiteral("\n"))))
            return false;
    if (!chunks.add(QStringLiteral("]}</script>\n<script id=\"cookbook-script\">")) || !chunks.flush()
        || !out.put(kCookbookJs) || !out.put("</script>\n"))
        return false;

    // The book to read and print without script: the index, then every
    // recipe.
    if (!chunks.add(QStringLiteral("<noscript>\n<nav aria-label=\"Index\">\n<h2>Index</h2>\n<ol>\n")))
        return false;
    for (std::size_t i = 0; i < recipes.size(); ++i)
        if (!chunks.add(QStringLiteral("<li><a href=\"#r%1\">%2</a></li>\n").arg(i + 1).arg(escaped(textOf(recipes[i]->Name)))))
            return false;
    if (!chunks.add(QStringLiteral("</ol>\n</nav>\n")))
        return false;
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        const RecipeRecord& r = *recipes[i];
        QString a = QStringLiteral("<article id=\"r%1\">\n<h2>%2</h2>\n<table class=\"fields\">\n")
                        .arg(i + 1)
                        .arg(escaped(textOf(r.Name)));
        a += row("Course", textOf(r.Course));
        a += row("Group", textOf(r.Group));
        a += row("Cuisine", textOf(r.Cuisine));
        a += row("Effort", textOf(r.Effort));
        a += row("Served", textOf(r.Temp));
        a += row("Total time", textOf(r.Total));
        a += row("Serves", textOf(r.Serves));
        a += row("Comment", textOf(r.Comment));
        a += QStringLiteral("</table>\n<h3>Ingredients</h3>\n<ul>\n");
        for (const QString& line : linesOf(r.ingredientLines(), r.Ingredients))
            a += QStringLiteral("<li>%1</li>\n").arg(escaped(line));
        a += QStringLiteral("</ul>\n<h3>Directions</h3>\n<div class=\"lines\">");
        const QStringList directions = linesOf(r.directionLines(), r.Directions);
        for (qsizetype k = 0; k < directions.size(); ++k)
            a += (k ? QStringLiteral("<br>") : QString()) + escaped(directions[k]);
        a += QStringLiteral("</div>\n<p class=\"top\"><a href=\"#top\">Index</a></p>\n</article>\n");
        if (!chunks.add(a))
            return false;
    }
    return chunks.add(QStringLiteral("</noscript>\n</body>\n</html>\n")) && chunks.flush() && out.flush();
}

} // namespace cko::convert
