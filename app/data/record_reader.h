#pragma once
// The fast path of a recipe file load: the records read in large blocks,
// straight into memory that holds many records at once, by several threads
// where the machine has them.

#include "data/recipe_file.h"

#include <cstdint>

namespace cko {

// Reads the `size` bytes of the open regular file `fd` (its size when it was
// opened, a whole number of records: the caller refuses any other) into
// records appended to `list`, in file order. ReadFailed when a read fails or
// the file's size changes while it is read; the whole records read before
// the failure are appended and the caller drops them. `progress` (may be empty) is
// called on the calling thread now and then with the bytes done and `size`.
FileResult readRecordBlocks(int fd, std::uint64_t size, RecipeList& list, const FileProgress& progress);

} // namespace cko
