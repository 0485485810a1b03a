// The HTML cookbook: one file that needs nothing else. Without script it
// is the index and every recipe, to read and print; with script it searches,
// scales, makes a shopping list and prints cards. Each recipe is also there
// as JSON-LD, for other programs and for our own reader. Recipe text goes
// in as escaped text or as data, never as markup.
#include "writers.h"

#include "cookbook_files.h"
#include "output_sink.h"

#include "data/amount.h"
#include "data/field_text.h"
#include "data/scaling.h"
#include "data/shopping_list.h"

#include <QCryptographicHash>
#include <QSet>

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

// A JSON string that can stand inside a <script> element.
void appendScriptString(QString& out, const QString& text)
{
    appendJsonString(out, text, true);
}

// JSON text made safe to embed and without the blanks between its tokens:
// outside strings JSON has no "<", ">" or "&", so each of them is in a
// string, where its \u escape means the same.
QString embeddable(const QString& json)
{
    QString out;
    out.reserve(json.size() + 16);
    bool inString = false, escape = false;
    for (QChar ch : json) {
        if (!inString && (ch == u' ' || ch == u'\n' || ch == u'\r' || ch == u'\t'))
            continue;
        if (inString && escape)
            escape = false;
        else if (inString && ch == u'\\')
            escape = true;
        else if (ch == u'"')
            inString = !inString;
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
    // One arg() call with both values fills the markers in a single pass, so a value that holds %1
    // stays as written. The label is not escaped.
    return QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n").arg(QLatin1String(label), escaped(value));
}

// Run after the data of every recipe, to tell the script it is there.
const char kDataRead[] = "document.dispatchEvent(new Event('cookbook-data'))";
// The names the script shows before it has read every recipe.
constexpr std::size_t kFirstNames = 60;

QByteArray sha256(const char* text)
{
    return QCryptographicHash::hash(QByteArrayView(text), QCryptographicHash::Sha256).toBase64();
}

QByteArray head()
{
    // Only the page's own style sheet and script may run; nothing is fetched.
    const QByteArray policy = "default-src 'none'; style-src 'sha256-" + sha256(kCookbookCss) + "'; script-src 'sha256-"
        + sha256(kCookbookJs) + "' 'sha256-" + sha256(kDataRead) + "'; img-src 'none'; form-action 'none'; base-uri 'none'";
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

// The units met, by name: kind ("v" volume, "w" weight, "c" counted, "n"
// neither), millilitres or grams in one, plural, Meal-Master abbreviation,
// metric (1) or not (0). The script's readable units are always there.
class UnitTable {
public:
    UnitTable()
    {
        for (const char16_t* name : {u"teaspoon", u"tablespoon", u"cup", u"millilitre", u"litre", u"gram", u"kilogram",
                                     u"ounce", u"pound"})
            add(amount::unitNamed(name));
    }
    void add(const amount::Unit* u)
    {
        if (!u || seen_.contains(u))
            return;
        seen_.insert(u);
        if (!json_.isEmpty())
            json_ += QLatin1Char(',');
        const char kind = u->kind == amount::UnitKind::Volume ? 'v'
                        : u->kind == amount::UnitKind::Weight ? 'w'
                        : u->kind == amount::UnitKind::Count  ? 'c'
                                                              : 'n';
        appendScriptString(json_, QString::fromLatin1(u->name));
        json_ += QStringLiteral(":[\"%1\",%2,").arg(QLatin1Char(kind)).arg(number(u->base));
        appendScriptString(json_, QString::fromLatin1(u->plural));
        json_ += QLatin1Char(',');
        appendScriptString(json_, QString::fromLatin1(u->mealMaster));
        json_ += u->metric ? QStringLiteral(",1]") : QStringLiteral(",0]");
    }
    QString json() const { return QLatin1Char('{') + json_ + QLatin1Char('}'); }

private:
    QSet<const amount::Unit*> seen_;
    QString json_;
};

int formCode(amount::NumberForm f)
{
    return static_cast<int>(f);
}

// A line as the script scales it: 0 when nothing in it scales, else its
// pieces: a text as a string, a number as [0, value, form, decimal point,
// metric], a unit word as [1, number piece, as written, singular, plural].
void appendPieces(QString& o, const amount::ScalableLine& line)
{
    if (!line.scalable) {
        o += QLatin1Char('0');
        return;
    }
    o += QLatin1Char('[');
    for (qsizetype k = 0; k < line.pieces.size(); ++k) {
        const amount::LinePiece& p = line.pieces[k];
        if (k)
            o += QLatin1Char(',');
        switch (p.kind) {
        case amount::LinePiece::Kind::Text:
            appendScriptString(o, p.text);
            break;
        case amount::LinePiece::Kind::Number:
            o += QStringLiteral("[0,%1,%2,").arg(number(p.value)).arg(formCode(p.form));
            appendScriptString(o, QString(QChar(p.decimalPoint)));
            o += p.metric ? QStringLiteral(",1]") : QStringLiteral(",0]");
            break;
        case amount::LinePiece::Kind::Unit:
            o += QStringLiteral("[1,%1,").arg(p.number);
            appendScriptString(o, p.text);
            o += QLatin1Char(',');
            appendScriptString(o, p.singular);
            o += QLatin1Char(',');
            appendScriptString(o, p.plural);
            o += QLatin1Char(']');
            break;
        }
    }
    o += QLatin1Char(']');
}

bool isSizeWord(const amount::Unit* u)
{
    return u && (qstrcmp(u->mealMaster, "sm") == 0 || qstrcmp(u->mealMaster, "md") == 0 || qstrcmp(u->mealMaster, "lg") == 0);
}

// A line as the shopping list sums it: 0 when it goes beside the sums,
// else [key, name, low, high, range, decimal, decimal point, unit name,
// unit as written].
void appendShopping(QString& o, const QString& line, UnitTable& units)
{
    const amount::IngredientAmount a = amount::parse(line);
    const amount::Unit* u = a.unit;
    QString name = amount::ingredientName(a.rest(line));
    if (isSizeWord(u)) { // "3 large eggs" are so many large eggs
        name = a.unitText(line).toString() + u' ' + name;
        u = nullptr;
    }
    if (!a.hasAmount || (u && u->kind == amount::UnitKind::None) || name.isEmpty()) {
        o += QLatin1Char('0');
        return;
    }
    units.add(u);
    o += QLatin1Char('[');
    appendScriptString(o, amount::ingredientKey(name));
    o += QLatin1Char(',');
    appendScriptString(o, name);
    o += QStringLiteral(",%1,%2,%3,%4,")
             .arg(number(a.amount.low), number(a.amount.high))
             .arg(a.amount.range ? 1 : 0)
             .arg(a.amount.form == amount::NumberForm::Decimal ? 1 : 0);
    appendScriptString(o, QString(QChar(a.amount.decimalPoint)));
    o += QLatin1Char(',');
    appendScriptString(o, u ? QString::fromLatin1(u->name) : QString());
    o += QLatin1Char(',');
    appendScriptString(o, a.unitText(line).toString());
    o += QLatin1Char(']');
}

// The number served as a number, 0 when the field holds none.
double servedNumber(const QString& serves)
{
    amount::Quantity q;
    if (amount::parseQuantity(serves, q) && q.low > 0)
        return q.low;
    const amount::IngredientAmount a = amount::parse(serves);
    return a.hasAmount && a.amount.low > 0 ? a.amount.low : 0;
}

// One recipe as the script's data: the nine fields, the ingredient lines,
// the direction lines, each ingredient line as it scales and as it is
// summed, and the number served.
QString recipeData(const RecipeRecord& r, UnitTable& units)
{
    QString o = QStringLiteral("[");
    const QString fields[] = {textOf(r.Name),   textOf(r.Course), textOf(r.Group), textOf(r.Cuisine), textOf(r.Effort),
                              textOf(r.Temp),   textOf(r.Total),  textOf(r.Serves), textOf(r.Comment)};
    for (const QString& f : fields) {
        appendScriptString(o, f);
        o += QLatin1Char(',');
    }
    const QStringList ingredients = linesOf(r.ingredientLines(), r.Ingredients);
    o += QLatin1Char('[');
    for (qsizetype k = 0; k < ingredients.size(); ++k) {
        if (k)
            o += QLatin1Char(',');
        appendScriptString(o, ingredients[k]);
    }
    o += QStringLiteral("],[");
    const QStringList directions = linesOf(r.directionLines(), r.Directions);
    for (qsizetype k = 0; k < directions.size(); ++k) {
        if (k)
            o += QLatin1Char(',');
        appendScriptString(o, directions[k]);
    }
    o += QStringLiteral("],[");
    for (qsizetype k = 0; k < ingredients.size(); ++k) {
        if (k)
            o += QLatin1Char(',');
        o += QLatin1Char('[');
        appendPieces(o, amount::scalableLine(ingredients[k]));
        o += QLatin1Char(',');
        appendShopping(o, ingredients[k], units);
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

QString jsonLd(const RecipeRecord& r)
{
    return QStringLiteral("<script type=\"application/ld+json\">") + embeddable(jsonLdRecipe(r)) + QStringLiteral("</script>\n");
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

    // Each recipe as JSON-LD, as other programs read it: the first before
    // the script's data, where a reader looking at the head of the file
    // finds it, the others after the script, so that the page is ready
    // before they are read.
    if (!recipes.empty() && !chunks.add(jsonLd(*recipes.front())))
        return false;

    // What the script shows at once: the number of recipes, the first
    // names and the first recipe; then the script.
    UnitTable units;
    QString firstData = QStringLiteral("<script type=\"application/json\" id=\"cookbook-first\">{\"id\":\"%1\",\"count\":%2,\"index\":[")
                            .arg(cookbookId(recipes))
                            .arg(recipes.size());
    for (std::size_t i = 0; i < std::min(recipes.size(), kFirstNames); ++i) {
        firstData += i ? QStringLiteral(",[") : QStringLiteral("[");
        appendScriptString(firstData, textOf(recipes[i]->Name));
        firstData += QLatin1Char(',');
        appendScriptString(firstData, textOf(recipes[i]->Course));
        firstData += QLatin1Char(',');
        appendScriptString(firstData, textOf(recipes[i]->Cuisine));
        firstData += QLatin1Char(']');
    }
    firstData += QStringLiteral("],\"recipe\":%1}</script>\n<script id=\"cookbook-script\">")
                     .arg(recipes.empty() ? QStringLiteral("null") : recipeData(*recipes.front(), units));
    if (!chunks.add(firstData) || !chunks.flush() || !out.put(kCookbookJs) || !out.put("</script>\n"))
        return false;

    // Every recipe's data; the table of units goes last, when every unit
    // met is known.
    if (!chunks.add(QStringLiteral("<script type=\"application/json\" id=\"cookbook-data\">{\"recipes\":[\n")))
        return false;
    for (std::size_t i = 0; i < recipes.size(); ++i)
        if (!chunks.add(recipeData(*recipes[i], units) + (i + 1 < recipes.size() ? QStringLiteral(",\n") : QStringLiteral("\n"))))
            return false;
    if (!chunks.add(QStringLiteral("],\"units\":%1}</script>\n<script id=\"cookbook-read\">").arg(units.json())) || !chunks.flush()
        || !out.put(kDataRead) || !out.put("</script>\n"))
        return false;

    // The other recipes' JSON-LD.
    for (std::size_t i = 1; i < recipes.size(); ++i)
        if (!chunks.add(jsonLd(*recipes[i])))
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
