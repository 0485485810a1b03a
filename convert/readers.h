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
};

enum class Encoding { Auto, Utf8, Cp1252, Cp437, Latin1 };

// Auto: UTF-16 after its byte-order mark; UTF-8 after its mark, or when the
// bytes are valid UTF-8; else Windows-1252.
QString decodeInput(QByteArrayView bytes, Encoding encoding);

// UTF-16 by its byte-order mark (FF FE little-endian, FE FF big-endian).
std::optional<QStringDecoder::Encoding> utf16ByMark(QByteArrayView bytes);

// The encoding named on the command line: "auto", "utf-8", "cp1252"
// ("windows-1252"), "cp437", "latin1"; case, "-" and "_" do not count.
std::optional<Encoding> encodingFromName(const QString& name);

// The largest input the readers are given: 256 MiB. A larger file is
// refused before it is read (the readers hold the whole text, and a text
// takes twice its bytes in memory).
constexpr qint64 kInputLimit = 256LL * 1024 * 1024;

// The format of an input, by its content first and the file name's
// extension second; nothing when neither tells.
std::optional<Format> detectFormat(QByteArrayView head, const QString& fileName);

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
ReadResult readMasterCook(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
// Also HtmlJsonLd.
ReadResult readJsonLd(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
ReadResult readClipboard(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);
ReadResult readCsv(const QString& text, const QString& fileName, std::size_t maxRecipes = kAnyNumberOfRecipes);

// Dispatches on `format` (not RecipeFile or HtmlCookbook, which are records
// already and go through the core's recipe file).
ReadResult readText(Format format, const QString& text, const QString& fileName,
                    std::size_t maxRecipes = kAnyNumberOfRecipes);

} // namespace cko::convert
