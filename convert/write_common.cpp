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

} // namespace cko::convert
