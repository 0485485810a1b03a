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
    default: return false;
    }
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
