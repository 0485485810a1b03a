#pragma once
// A recipe file is k records of 3463 bytes back to back, nothing else: no
// header, count or checksum. An empty file holds no recipes.

#include "data/recipe_list.h"

#include <QString>

namespace cko {

// Appends every record of the file to `list`, in file order. Fails when the
// file cannot be opened or read, or when it ends in a partial record; the
// whole records before the failure have been appended and the caller drops
// them. Shows nothing.
bool ReadRecipeFile(const QString& fileName, RecipeList& list);

// Replaces the file's content with the records of `list`, first to last,
// through the safe save: on failure the old file is left as it was.
bool WriteRecipeFile(const QString& fileName, const RecipeList& list);

// Progress of a long read or write: called now and then with the bytes done
// and the total. Set by the windows; the core works without it.
using FileProgress = std::function<void(qint64 done, qint64 total)>;
void setFileProgress(FileProgress progress);

} // namespace cko
