/*
 * Holds what the format writers have in common. writeRecipes() picks the writer for a format and
 * passes its result on, keepsTabs() names the formats that carry tabs, and tabsAsBlanks() takes
 * the tabs out of a record. appendJsonString() quotes text for JSON, with more escapes when the
 * text will stand inside a script element.
 */
#include "writers.h"

namespace cko::convert {

bool writeRecipes(Format format, const Records& recipes, SaveSink& sink)
{
    switch (format) {
    case Format::MealMaster: return writeMealMaster(recipes, sink);
    case Format::JsonLd: return writeJsonLd(recipes, sink);
    case Format::Clipboard: return writeClipboard(recipes, sink);
    case Format::Csv: return writeCsv(recipes, sink);
    case Format::HtmlCookbook: return writeHtmlCookbook(recipes, sink);
    case Format::GourmetXml: return writeGourmetXml(recipes, sink);
    case Format::Paprika: return writePaprika(recipes, sink);
    case Format::Cooklang: return writeCooklang(recipes, sink);
    case Format::MasterCook: return writeMasterCookText(recipes, sink);
    // A format without a case here fails before anything reaches the sink.
    default: return false;
    }
}

bool keepsTabs(Format format)
{
    switch (format) {
    case Format::RecipeFile:
    case Format::JsonLd:
    case Format::HtmlCookbook:
    case Format::Clipboard:
    case Format::Csv: return true;
    default: return false;
    }
}

namespace {

// Each tab becomes one blank in place, so the field keeps its length; the sum of these counts is 0
// when the record had no tabs.
template<int N> int blanked(CountedString<N>& field)
{
    int n = 0;
    for (int i = 0; i < field.size(); ++i)
        if (field.chars[i] == '\t') {
            field.chars[i] = ' ';
            ++n;
        }
    return n;
}

} // namespace

int tabsAsBlanks(RecipeRecord& r)
{
    int n = blanked(r.Name) + blanked(r.Group) + blanked(r.Course) + blanked(r.Cuisine) + blanked(r.Effort)
        + blanked(r.Temp) + blanked(r.Total) + blanked(r.Serves) + blanked(r.Comment);
    for (int i = 0; i < r.ingredientLines(); ++i)
        n += blanked(r.Ingredients[i]);
    for (int i = 0; i < r.directionLines(); ++i)
        n += blanked(r.Directions[i]);
    return n;
}

void appendJsonString(QString& out, QStringView text, bool forScript)
{
    out.reserve(out.size() + text.size() + 2);
    out += QLatin1Char('"');
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            if (c < 0x20 || (c >= 0x7f && c <= 0x9f)
                || (forScript && (c == u'<' || c == u'>' || c == u'&' || c == 0x2028 || c == 0x2029)))
                out += QStringLiteral("\\u%1").arg(static_cast<int>(c), 4, 16, QLatin1Char('0'));
            else
                out += ch;
        }
    }
    out += QLatin1Char('"');
}

} // namespace cko::convert
