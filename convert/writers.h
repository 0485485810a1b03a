#pragma once
// The writers of the outside formats: records in, bytes out. Each writes
// every field of every record, in the order given, into the sink; false
// once the sink has failed.

#include "readers.h"

#include "data/recipe_record.h"
#include "data/safe_save.h"

#include <vector>

namespace cko::convert {

using Records = std::vector<RecipeRecord*>;

// Meal-Master, the one-column layout of version 8, in Windows-1252.
bool writeMealMaster(const Records& recipes, SaveSink& sink);
// A JSON list of schema.org Recipe objects, in UTF-8.
bool writeJsonLd(const Records& recipes, SaveSink& sink);
// One record as one schema.org Recipe object (the items of writeJsonLd's
// list), in UTF-8 text.
QString jsonLdRecipe(const RecipeRecord& recipe);
// The program's "copy all" text, in Windows-1252, without the clipboard's
// size limit.
bool writeClipboard(const Records& recipes, SaveSink& sink);
// RFC 4180 CSV with a header row, in UTF-8.
bool writeCsv(const Records& recipes, SaveSink& sink);
// One HTML page: an index of the names, then every recipe.
bool writeHtmlCookbook(const Records& recipes, SaveSink& sink);

// Gourmet XML, in UTF-8: the attribute words as its category, groups for
// the heading lines among the ingredients.
bool writeGourmetXml(const Records& recipes, SaveSink& sink);
// Paprika's .paprikarecipes: a zip of one gzipped JSON recipe per member.
bool writePaprika(const Records& recipes, SaveSink& sink);
// Cooklang: one recipe as a .cook text; more as a zip of one .cook each.
bool writeCooklang(const Records& recipes, SaveSink& sink);

// MasterCook's text export (.mxp), in Windows-1252.
bool writeMasterCookText(const Records& recipes, SaveSink& sink);

// The five attributes as labelled notes ("Group: meat"), one each, for a
// format that carries them only as categories: empty when the categories
// alone give each back to its own field as the converter reads them.
QStringList attributeNotes(const RecipeRecord& recipe);

// Dispatches on `format`; not for RecipeFile, which goes through the core.
bool writeRecipes(Format format, const Records& recipes, SaveSink& sink);

// Whether a tab of a record comes back from `format` as a tab: the formats
// whose files our readers know for this converter's own (JSON-LD, the HTML
// cookbook, the clipboard text, our CSV, the recipe file). Read from any
// other, a tab is a blank, as from another program's file.
bool keepsTabs(Format format);
// Each tab of the record's texts in use made a blank, for a format that
// does not keep them; how many there were.
int tabsAsBlanks(RecipeRecord& recipe);

// Appends `text` as a JSON string, its quotes included. Control characters
// and the C1 range, which some readers refuse, are \u escapes; with
// `forScript` so are "<", ">", "&" and the line separators U+2028 and
// U+2029, so that the string can stand inside a <script> element (no
// "</script" or "<!--" can appear in it).
void appendJsonString(QString& out, QStringView text, bool forScript = false);

} // namespace cko::convert
