#pragma once
// The readers of the outside formats: bytes in, recipes out. Each reader
// takes the whole input already decoded to Unicode and never stops at the
// first bad recipe: what it cannot read is reported with its line and
// skipped, the rest is read.

#include "source_recipe.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <cstddef>
#include <limits>
#include <optional>

namespace cko::convert {

enum class Format {
    RecipeFile,   // .ckz, the program's own records
    MealMaster,   // .mmf .mm (and .txt holding "MMMMM" / "-----" framings)
    MasterCook,   // .mxp text export
    JsonLd,       // .json: a Recipe, a list, or an @graph
    HtmlJsonLd,   // .html/.htm page holding <script type="application/ld+json">
    Clipboard,    // the program's "copy all" labelled text
    Csv,          // RFC 4180, a header row, one row per recipe
    HtmlCookbook, // output only
    // The formats of the format table (formats.h), read through it.
    GourmetXml,   // .grmt
    Krecipes,     // .kreml
    RecipeMl,     // .rml, .xml holding <recipeml>
    MasterCookXml, // .mx2
    LivingCookbook, // .fdx (.fdxz is a zip of one)
    MacGourmet,   // .mgourmet, an XML property list
    Cooklang,     // .cook
    Paprika,      // the JSON of one .paprikarecipe (a gzip; .paprikarecipes a zip of them)
    Mealie,       // a Mealie export's recipe JSON
    Tandoor,      // a Tandoor export's recipe.json
    RezKonv,      // .rk, the German text in the manner of Meal-Master
    CopyMeThat,   // Copy Me That's HTML export
    Microdata,    // a web page (or a piece of one) with schema.org microdata
};

enum class Encoding { Auto, Utf8, Cp1252, Cp437, Latin1 };

// Auto: UTF-16 after its byte-order mark, or as utf16Of() tells it
// without; UTF-8 after its mark, or when the bytes are valid UTF-8; else
// Windows-1252.
QString decodeInput(QByteArrayView bytes, Encoding encoding);

// UTF-16 by its byte-order mark (FF FE little-endian, FE FF big-endian).
std::optional<QStringDecoder::Encoding> utf16ByMark(QByteArrayView bytes);

// UTF-16 by its mark, or without one where the bytes leave no doubt: an
// even number of them, in the first 64 KiB at least three quarters of the
// characters ASCII with their other byte NUL, and none of them NUL, a
// control character other than a tab, a line break or a form feed, a lone
// surrogate or a non-character. A text in an 8-bit encoding or in UTF-8
// holds no NUL; a binary file is not text throughout. Only for what is not
// a recipe file: that is told by its size and records first.
std::optional<QStringDecoder::Encoding> utf16Of(QByteArrayView bytes);

// The encoding named on the command line: "auto", "utf-8", "cp1252"
// ("windows-1252"), "cp437", "latin1"; case, "-" and "_" do not count.
std::optional<Encoding> encodingFromName(const QString& name);

// The largest input the readers are given whole: 256 MiB. A larger file is
// refused before it is read (the readers hold the whole text, and a text
// takes twice its bytes in memory), unless its format is read in pieces
// cut at its recipe starts (pieces.h), whatever its size.
constexpr qint64 kInputLimit = 256LL * 1024 * 1024;

// The format of an input, from all of its bytes: a recipe file by its size
// and records first (a whole number of records, named .ckz or each one as
// the program writes them), then the text by its first lines, then the file
// name's extension (.html alone tells nothing); nothing when none tells.
std::optional<Format> detectFormat(QByteArrayView bytes, const QString& fileName);

// The format named on the command line ("mmf", "json", ...) or by an
// output file's extension.
std::optional<Format> formatFromName(const QString& nameOrExtension);

// Each reader gives at most `maxRecipes` recipes: at the next one it stops
// with a problem that names the recipe's line, and the rest of the text is
// not read. The converter sets it from the memory of the machine, for a
// record takes 3463 bytes however small the recipe it came from (a CSV row
// of one name takes three).
constexpr std::size_t kAnyNumberOfRecipes = std::numeric_limits<std::size_t>::max();

ReadResult readMealMaster(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
// What readMealMaster takes a line of a recipe's body for, before its
// directions have begun: an ingredient (of one column or two), a section
// heading ("-----SAUCE-----", also further in), or anything else.
enum class MealMasterLine { Ingredient, Heading, Other };
MealMasterLine mealMasterLineKind(QStringView line);
ReadResult readMasterCook(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
// Also HtmlJsonLd.
ReadResult readJsonLd(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
ReadResult readClipboard(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
ReadResult readCsv(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);

ReadResult readGourmetXml(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
ReadResult readKrecipes(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
ReadResult readRecipeMl(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
ReadResult readMasterCookXml(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
ReadResult readLivingCookbook(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
ReadResult readMacGourmet(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
// One recipe per file; its name is the file's unless the metadata says one.
ReadResult readCooklang(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
ReadResult readPaprika(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
ReadResult readMealie(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
// A web page: its JSON-LD recipes, or when it has none its schema.org microdata.
ReadResult readHtmlPage(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
ReadResult readCopyMeThat(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
ReadResult readRezKonv(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
ReadResult readTandoor(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);

// Dispatches on `format` (not RecipeFile or HtmlCookbook, which are records
// already and go through the core's recipe file).
ReadResult readText(Format format, const QString& text, const QString& fileName,
                    std::size_t maxRecipes = kAnyNumberOfRecipes);

} // namespace cko::convert
