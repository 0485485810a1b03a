// The HTML cookbook writer on any list of recipes: records whose fields
// hold whatever bytes a recipe file may hold. The page is produced and is
// UTF-8; its policy lets nothing be fetched and only its own style sheet
// and scripts run; the only scripts are the known ones, whose data is JSON
// that cannot end its element and gives every recipe back; every recipe
// text stands in the markup escaped, so that nothing of a recipe reaches the
// page as markup; and each recipe's JSON-LD reads back as that recipe.
//
// The input: recipes apart by a form feed; in each, lines apart by a line
// feed: the nine fields in the order of the copy text, then ingredient
// lines up to an empty line, then direction lines.
#include "fuzz_check.h"

#include "cookbook_files.h"
#include "readers.h"
#include "record_text.h"
#include "writers.h"

#include "data/field_text.h"
#include "data/recipe_list.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string_view>
#include <vector>

using namespace cko;
using namespace cko::convert;

namespace {

class MemorySink : public SaveSink {
public:
    bool write(const char* data, std::size_t size) override
    {
        bytes.append(data, qsizetype(size));
        return true;
    }
    QByteArray bytes;
};

// The script that tells the page's script that every recipe's data is there.
constexpr std::string_view kDataRead = "document.dispatchEvent(new Event('cookbook-data'))";

std::vector<RecordPtr> recordsOf(std::string_view in)
{
    std::vector<RecordPtr> out;
    std::size_t at = 0;
    while (at <= in.size() && out.size() < 6) {
        std::size_t end = in.find('\f', at);
        if (end == std::string_view::npos)
            end = in.size();
        std::string_view recipe = in.substr(at, end - at);
        at = end + 1;
        std::vector<std::string_view> lines;
        for (std::size_t p = 0; p <= recipe.size();) {
            std::size_t e = recipe.find('\n', p);
            if (e == std::string_view::npos)
                e = recipe.size();
            lines.push_back(recipe.substr(p, e - p));
            p = e + 1;
        }
        RecordPtr r = newRecord();
        auto line = [&](std::size_t k) { return k < lines.size() ? lines[k] : std::string_view(); };
        r->Name.assign(line(0));
        r->Group.assign(line(1));
        r->Course.assign(line(2));
        r->Cuisine.assign(line(3));
        r->Effort.assign(line(4));
        r->Temp.assign(line(5));
        r->Total.assign(line(6));
        r->Serves.assign(line(7));
        r->Comment.assign(line(8));
        std::size_t k = 9;
        int ingredients = 0, directions = 0;
        for (; k < lines.size() && !lines[k].empty() && ingredients < kMaxLines; ++k)
            r->Ingredients[ingredients++].assign(lines[k]);
        for (++k; k < lines.size() && directions < kMaxLines; ++k)
            r->Directions[directions++].assign(lines[k]);
        r->IngredientCount.set(std::int16_t(ingredients));
        r->DirectionCount.set(std::int16_t(directions));
        out.push_back(std::move(r));
    }
    return out;
}

// A text as it must stand in the markup: every character that could mean
// markup, and every control character but the tab, as a reference.
QString escaped(const QString& text)
{
    QString out;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else if (c == u'"')
            out += QStringLiteral("&quot;");
        else if (c == u'\'')
            out += QStringLiteral("&#39;");
        else if ((c < 0x20 && c != u'\t') || (c >= 0x7f && c <= 0x9f))
            out += QStringLiteral("&#x%1;").arg(static_cast<int>(c), 0, 16);
        else
            out += ch;
    }
    return out;
}

QString hashOf(std::string_view script)
{
    const QByteArray h =
        QCryptographicHash::hash(QByteArrayView(script.data(), qsizetype(script.size())), QCryptographicHash::Sha256);
    return QStringLiteral("'sha256-") + QString::fromLatin1(h.toBase64()) + u'\'';
}

struct Script {
    QString tag; // "<script ...>"
    QString body;
};

// The page's script elements, each ending at the first "</script"; the page
// without them goes into `markup`.
std::vector<Script> scriptsOf(const QString& page, QString& markup)
{
    std::vector<Script> out;
    qsizetype at = 0;
    while (true) {
        const qsizetype open = page.indexOf(QLatin1StringView("<script"), at, Qt::CaseInsensitive);
        if (open < 0)
            break;
        markup += QStringView(page).sliced(at, open - at);
        const qsizetype tagEnd = page.indexOf(u'>', open);
        FUZZ_CHECK(tagEnd > open);
        const qsizetype close = page.indexOf(QLatin1StringView("</script"), tagEnd, Qt::CaseInsensitive);
        FUZZ_CHECK(close > tagEnd);
        FUZZ_CHECK(QStringView(page).sliced(close).startsWith(QLatin1StringView("</script>")));
        out.push_back({page.sliced(open, tagEnd + 1 - open), page.sliced(tagEnd + 1, close - tagEnd - 1)});
        at = close + 9;
    }
    markup += QStringView(page).sliced(at);
    return out;
}

QStringList strings(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& e : v.toArray())
        out << e.toString();
    return out;
}

// Ingredient lines joined with their continuations, blank ones left out.
QStringList wholeOf(const QStringList& lines)
{
    QStringList whole = wholeIngredients(lines);
    whole.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    return whole;
}

bool isTagChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// A tag's attributes, each name="value" or a bare name: none that fetches,
// runs or styles anything, a link only within the page.
void checkAttributes(QStringView attributes)
{
    static const QStringList kNames = {QStringLiteral("lang"),       QStringLiteral("charset"),
                                       QStringLiteral("http-equiv"), QStringLiteral("content"),
                                       QStringLiteral("name"),       QStringLiteral("id"),
                                       QStringLiteral("hidden"),     QStringLiteral("class"),
                                       QStringLiteral("role"),       QStringLiteral("for"),
                                       QStringLiteral("type"),       QStringLiteral("autocomplete"),
                                       QStringLiteral("spellcheck"), QStringLiteral("aria-describedby"),
                                       QStringLiteral("aria-live"),  QStringLiteral("aria-labelledby"),
                                       QStringLiteral("aria-label"), QStringLiteral("tabindex"),
                                       QStringLiteral("href")};
    qsizetype i = 0;
    while (i < attributes.size()) {
        FUZZ_CHECK(attributes[i] == u' ');
        ++i;
        qsizetype j = i;
        while (j < attributes.size() && (isTagChar(attributes[j]) || attributes[j] == u'-'))
            ++j;
        const QString name = attributes.sliced(i, j - i).toString();
        FUZZ_CHECK(kNames.contains(name));
        i = j;
        if (i < attributes.size() && attributes[i] == u'=') {
            FUZZ_CHECK(i + 1 < attributes.size() && attributes[i + 1] == u'"');
            const qsizetype close = attributes.indexOf(u'"', i + 2);
            FUZZ_CHECK(close > i + 1);
            const QStringView value = attributes.sliced(i + 2, close - i - 2);
            FUZZ_CHECK(!value.contains(u'<') && !value.contains(u'>'));
            if (name == u"href")
                FUZZ_CHECK(value.startsWith(u'#'));
            if (name == u"http-equiv")
                FUZZ_CHECK(value == u"Content-Security-Policy");
            i = close + 1;
        }
    }
}

// Outside the scripts: every "<" opens a tag of the page's own, none of
// which fetches anything, and every "&" a reference.
void checkMarkup(const QString& markup)
{
    static const QStringList kTags = {
        QStringLiteral("html"),  QStringLiteral("head"),    QStringLiteral("meta"),  QStringLiteral("title"),
        QStringLiteral("style"), QStringLiteral("body"),    QStringLiteral("h1"),    QStringLiteral("h2"),
        QStringLiteral("h3"),    QStringLiteral("div"),     QStringLiteral("label"), QStringLiteral("input"),
        QStringLiteral("span"),  QStringLiteral("p"),       QStringLiteral("a"),     QStringLiteral("section"),
        QStringLiteral("ol"),    QStringLiteral("ul"),      QStringLiteral("li"),    QStringLiteral("button"),
        QStringLiteral("nav"),   QStringLiteral("article"), QStringLiteral("table"), QStringLiteral("tr"),
        QStringLiteral("th"),    QStringLiteral("td"),      QStringLiteral("br"),    QStringLiteral("noscript")};
    const qsizetype styleOpen = markup.indexOf(QLatin1StringView("<style>"));
    FUZZ_CHECK(styleOpen > 0);
    static const QString css = QString::fromUtf8(kCookbookCss);
    FUZZ_CHECK(QStringView(markup).sliced(styleOpen + 7).startsWith(css));
    const qsizetype styleEnd = styleOpen + 7 + css.size();
    for (qsizetype i = 0; i < markup.size(); ++i) {
        if (i == styleOpen + 7)
            i = styleEnd;
        if (markup[i] == u'&') {
            static const char* const kRefs[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;", "&#x"};
            bool known = false;
            for (const char* ref : kRefs)
                known = known || QStringView(markup).sliced(i).startsWith(QLatin1StringView(ref));
            FUZZ_CHECK(known);
            continue;
        }
        if (markup[i] != u'<')
            continue;
        if (i == 0) {
            FUZZ_CHECK(markup.startsWith(QLatin1StringView("<!DOCTYPE html>\n")));
            continue;
        }
        qsizetype j = i + 1;
        if (j < markup.size() && markup[j] == u'/')
            ++j;
        const qsizetype nameStart = j;
        while (j < markup.size() && isTagChar(markup[j]))
            ++j;
        FUZZ_CHECK(kTags.contains(markup.sliced(nameStart, j - nameStart)));
        const qsizetype end = markup.indexOf(u'>', j);
        FUZZ_CHECK(end > 0);
        checkAttributes(QStringView(markup).sliced(j, end - j));
        i = end;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<RecordPtr> records = recordsOf(std::string_view(reinterpret_cast<const char*>(data), size));
    Records list;
    for (const RecordPtr& r : records)
        list.push_back(r.get());
    MemorySink sink;
    FUZZ_CHECK(writeHtmlCookbook(list, sink));
    FUZZ_CHECK(QByteArrayView(sink.bytes).isValidUtf8());
    const QString page = QString::fromUtf8(sink.bytes);

    // The policy comes first and once; it lets nothing be fetched, and only
    // the page's own style sheet and scripts by their hashes.
    FUZZ_CHECK(
        page.startsWith(QLatin1StringView("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                                          "<meta http-equiv=\"Content-Security-Policy\" content=\"")));
    FUZZ_CHECK(page.count(QLatin1StringView("http-equiv"), Qt::CaseInsensitive) == 1);
    const qsizetype policyStart = page.indexOf(QLatin1StringView("content=\"")) + 9;
    const QString policy = page.sliced(policyStart, page.indexOf(u'"', policyStart) - policyStart);
    static const QString wantPolicy =
        QStringLiteral("default-src 'none'; style-src %1; script-src %2 %3; img-src 'none'; "
                       "form-action 'none'; base-uri 'none'")
            .arg(hashOf(kCookbookCss), hashOf(kCookbookJs), hashOf(kDataRead));
    FUZZ_CHECK(policy == wantPolicy);
    FUZZ_CHECK(page.count(QLatin1StringView("</head>")) == 1);
    FUZZ_CHECK(page.endsWith(QLatin1StringView("</noscript>\n</body>\n</html>\n")));

    // The scripts: the known ones, their data JSON without a "<".
    QString markup;
    const std::vector<Script> scripts = scriptsOf(page, markup);
    int jsonLd = 0, first = 0, code = 0, dataCount = 0, read = 0;
    QJsonObject firstData, allData;
    for (const Script& s : scripts) {
        const bool isData = s.tag == u"<script type=\"application/ld+json\">"
            || s.tag == u"<script type=\"application/json\" id=\"cookbook-first\">"
            || s.tag == u"<script type=\"application/json\" id=\"cookbook-data\">";
        if (isData) {
            FUZZ_CHECK(!s.body.contains(u'<'));
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(s.body.toUtf8(), &error);
            FUZZ_CHECK(error.error == QJsonParseError::NoError && doc.isObject());
            if (s.tag.contains(QLatin1StringView("ld+json"))) {
                // Our own reader takes the recipe back as it stands.
                const ReadResult back = readJsonLd(s.body, QStringLiteral("page"), 2);
                FUZZ_CHECK(back.recipes.size() == 1 && back.problems.empty());
                // The first recipe's before the script, the others' after it, in order.
                const auto k = std::size_t(jsonLd);
                FUZZ_CHECK(k < list.size());
                const RecipeRecord& r = *list[k];
                FUZZ_CHECK(back.recipes[0].title == textOf(r.Name));
                FUZZ_CHECK(back.recipes[0].comment == textOf(r.Comment));
                // The ingredients whole, as the fitting lays them into lines again.
                FUZZ_CHECK(wholeOf(back.recipes[0].ingredients)
                           == wholeOf(linesOf(r.ingredientLines(), r.Ingredients)));
                FUZZ_CHECK(back.recipes[0].directions == linesOf(r.directionLines(), r.Directions));
                ++jsonLd;
            } else if (s.tag.contains(QLatin1StringView("cookbook-first"))) {
                firstData = doc.object();
                ++first;
            } else {
                allData = doc.object();
                ++dataCount;
            }
        } else if (s.tag == u"<script id=\"cookbook-script\">") {
            static const QString script = QString::fromUtf8(kCookbookJs);
            FUZZ_CHECK(s.body == script);
            ++code;
        } else {
            FUZZ_CHECK(s.tag == u"<script id=\"cookbook-read\">");
            FUZZ_CHECK(s.body == QLatin1StringView(kDataRead.data(), qsizetype(kDataRead.size())));
            ++read;
        }
    }
    FUZZ_CHECK(std::size_t(jsonLd) == list.size() && first == 1 && code == 1 && dataCount == 1 && read == 1);

    // The data gives every recipe back.
    FUZZ_CHECK(firstData.value(u"count").toInt() == int(list.size()));
    const QJsonArray index = firstData.value(u"index").toArray();
    FUZZ_CHECK(index.size() == qsizetype(list.size()));
    const QJsonArray all = allData.value(u"recipes").toArray();
    FUZZ_CHECK(all.size() == qsizetype(list.size()));
    for (std::size_t k = 0; k < list.size(); ++k) {
        const RecipeRecord& r = *list[k];
        const QString fields[] = {textOf(r.Name),    textOf(r.Course), textOf(r.Group),
                                  textOf(r.Cuisine), textOf(r.Effort), textOf(r.Temp),
                                  textOf(r.Total),   textOf(r.Serves), textOf(r.Comment)};
        const QJsonArray d = all.at(qsizetype(k)).toArray();
        for (qsizetype f = 0; f < 9; ++f)
            FUZZ_CHECK(d.at(f).toString() == fields[f]);
        FUZZ_CHECK(index.at(qsizetype(k)).toArray().at(0).toString() == fields[0]);
        const QStringList ingredients = linesOf(r.ingredientLines(), r.Ingredients);
        const QStringList directions = linesOf(r.directionLines(), r.Directions);
        FUZZ_CHECK(strings(d.at(9)) == ingredients);
        FUZZ_CHECK(strings(d.at(10)) == directions);
        FUZZ_CHECK(d.at(11).toArray().size() == ingredients.size());

        // The book without script: each text escaped in its place.
        const QString open = QStringLiteral("<article id=\"r%1\">\n").arg(k + 1);
        const qsizetype at = markup.indexOf(open);
        FUZZ_CHECK(at > 0);
        const QString article = markup.sliced(at, markup.indexOf(QLatin1StringView("</article>"), at) - at);
        FUZZ_CHECK(article.startsWith(open + QStringLiteral("<h2>") + escaped(fields[0]) + QStringLiteral("</h2>\n")));
        for (qsizetype f = 1; f < 9; ++f)
            FUZZ_CHECK(article.contains(QStringLiteral("<td>") + escaped(fields[f]) + QStringLiteral("</td>")));
        QString lines;
        for (const QString& line : ingredients)
            lines += QStringLiteral("<li>") + escaped(line) + QStringLiteral("</li>\n");
        FUZZ_CHECK(article.contains(QStringLiteral("<ul>\n") + lines + QStringLiteral("</ul>\n")));
        QStringList shown;
        for (const QString& line : directions)
            shown << escaped(line);
        FUZZ_CHECK(article.contains(QStringLiteral("<div class=\"lines\">") + shown.join(QLatin1StringView("<br>"))
                                    + QStringLiteral("</div>\n")));
        FUZZ_CHECK(markup.contains(QStringLiteral("<li><a href=\"#r%1\">").arg(k + 1) + escaped(fields[0])
                                   + QStringLiteral("</a></li>\n")));
    }
    checkMarkup(markup);
    return 0;
}
