#pragma once
// The text that "Copy recipe to Clipboard" and "Copy all to Clipboard" put
// on the clipboard: labelled lines, one field per line, then the ingredient
// and direction blocks under their headings. Built as 8-bit lines, then
// joined under the clipboard's size limit.

#include "data/recipe_record.h"

#include <QByteArray>
#include <QList>
#include <vector>

namespace cko {

// The clipboard text may hold this many bytes, its terminating zero counted.
constexpr int kClipboardLimit = 65520;

// The lines of one recipe's block, without line breaks.
QList<QByteArray> copyLines(const RecipeRecord& recipe);

// The blocks of all recipes in order, each followed by two empty lines.
QList<QByteArray> copyAllLines(const std::vector<RecipeRecord*>& recipes);

// The lines, each ended by CR LF, as long as they fit into `limit` bytes
// with the terminating zero: the first line that would pass the limit and
// all after it are left out. The zero itself is not part of the result.
QByteArray joinLines(const QList<QByteArray>& lines, int limit = kClipboardLimit);

} // namespace cko
