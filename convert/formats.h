#pragma once
// The format table: one row per format of other programs that the converter
// reads through it, with everything that names, recognises, reads and
// describes it. Adding a format is adding a row (and its reader).

#include "readers.h"

#include <QByteArrayView>
#include <QLatin1StringView>

#include <span>

namespace cko::convert {

struct FormatRow {
    Format format;
    const char* key;                  // the name for --from, and the first shown
    std::initializer_list<const char*> names;      // other names for --from
    std::initializer_list<const char*> extensions; // lower case, without the dot
    // Whether the start of the input (its first 64 KiB, blanks and a byte-order
    // mark skipped) is this format's; null: known by its extension only.
    bool (*recognise)(QByteArrayView start);
    ReadResult (*read)(const QString& text, const QString& fileName, std::size_t maxRecipes);
    bool written;                     // whether --to writes it
    const char* help;                 // one line for --help and the manual
};

std::span<const FormatRow> formatTable();

// The row of a format; null for the formats not in the table.
const FormatRow* formatRow(Format format);

// By content, then by the file name's extension, over the rows of the table.
std::optional<Format> formatByContent(QByteArrayView start);
std::optional<Format> formatByExtension(const QString& extension);
// By a name of the table ("grmt", "gourmet", ...) or an extension.
std::optional<Format> formatByName(const QString& name);

} // namespace cko::convert
