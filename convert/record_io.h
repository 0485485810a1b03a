#pragma once
// Recipe files in and out of the converter: the one place that calls the
// core's recipe file reader and writer. Standard input and output ("-")
// carry the same records back to back.

#include "data/recipe_file.h"
#include "data/recipe_list.h"

#include <QByteArray>
#include <QString>

namespace cko::convert {

struct FileOutcome {
    bool ok = false;
    QString error;   // why not, for the message
};

// Appends the records of a recipe file (or of the bytes read from standard
// input) to `list`, as the core reads them. A trailing partial record fails
// the whole read; the records appended are then removed again.
FileOutcome readRecords(const QString& fileName, RecipeList& list, const FileProgress& progress = {});
FileOutcome recordsFromBytes(const QByteArray& bytes, RecipeList& list);

// Writes the list as a recipe file through the safe save (or to standard
// output for "-").
FileOutcome writeRecords(const QString& fileName, const RecipeList& list, const FileProgress& progress = {});

} // namespace cko::convert
