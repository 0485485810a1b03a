/*
 * Builds one page in three stages: a fixed head, an index of names, then an article per recipe.
 * Index and articles are tied by position, not by name: the first entry links to r1 and the first
 * article has that id, so both loops must walk the same list in the same order, and names may
 * repeat. Record text passes through escaped() before it enters the markup.
 */
#include "writers.h"

#include "output_sink.h"

#include "data/field_text.h"

namespace cko::convert {
namespace {

// Every character that could mean markup, and every control character, as
// a reference; the rest as it stands.
QString escaped(const QString& text)
{
    QString out;
    // The extra eighth is only a first guess; a text with many references still grows the string.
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
            // Tab is the one control character below 0x20 that stays as it is; a line feed becomes
            // a reference too.
            if ((c < 0x20 && c != u'\t') || (c >= 0x7f && c <= 0x9f))
                out += QStringLiteral("&#x%1;").arg(static_cast<int>(c), 0, 16);
            else
                out += ch;
        }
    }
    return out;
}

QString row(const char* label, const QString& value)
{
    // One arg() call with both values fills the markers in a single pass, so a value that holds %1
    // stays as written. The label is not escaped.
    return QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n").arg(QLatin1String(label), escaped(value));
}

const char kHead[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="generator" content="cookorum-convert">
<title>Recipes</title>
<style>
body { font-family: "Times New Roman", serif; margin: 2em auto; max-width: 42em; }
nav ol { columns: 2; }
article { border-top: 1px solid #888; margin-top: 2em; }
table.fields th { text-align: left; font-weight: normal; color: #444; padding-right: 1em; }
li, .lines { white-space: pre-wrap; }
@media print {
  nav, .top { display: none; }
  article { border: none; break-before: page; }
}
</style>
</head>
<body>
<h1 id="top">Recipes</h1>
)";

} // namespace

bool writeHtmlCookbook(const Records& recipes, SaveSink& sink)
{
    BufferedOut out(sink);
    if (!out.put(kHead))
        return false;
    QString index = QStringLiteral("<nav>\n<ol>\n");
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        // The number goes in first and the name last, so a %1 within a name is not taken for a
        // marker.
        index += QStringLiteral("<li><a href=\"#r%1\">%2</a></li>\n").arg(i + 1).arg(escaped(textOf(recipes[i]->Name)));
        // Past 262144 UTF-16 units the index so far is handed over, so a long list is not held
        // whole.
        if (index.size() > (1 << 18)) {
            if (!out.put(index.toUtf8()))
                return false;
            index.clear();
        }
    }
    index += QStringLiteral("</ol>\n</nav>\n");
    if (!out.put(index.toUtf8()))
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
        // The break comes before each line but the first, so none trails after the last.
        for (qsizetype k = 0; k < directions.size(); ++k)
            a += (k ? QStringLiteral("<br>") : QString()) + escaped(directions[k]);
        a += QStringLiteral("</div>\n<p class=\"top\"><a href=\"#top\">Index</a></p>\n</article>\n");
        if (!out.put(a.toUtf8()))
            return false;
    }
    return out.put("</body>\n</html>\n") && out.flush();
}

} // namespace cko::convert
