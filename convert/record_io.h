#pragma once
// The converter's inputs and its recipe files: every input is read once,
// whole, from the bytes of its name (a file, a pipe, a FIFO, a device or
// standard input alike); the records of a recipe file come from those
// bytes, and go out through the output sink.

#include "data/recipe_file.h"
#include "data/recipe_list.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace cko::convert {

struct FileOutcome {
    bool ok = false;
    QString error;   // why not, for the message
    qint64 wentOut = 0; // of a stream that failed, the bytes it took
};

// The bytes of one input. `name` is the name's own bytes, "-" for standard
// input. A regular file larger than `limit` is refused from its size before
// a byte is read; any other input is read up to `limit` and refused beyond
// it. A FIFO is opened without waiting for a writer; when no byte and no
// end come through it within `fifoWaitMs`, it is given up (a FIFO nobody
// writes to would stop the conversion for good). `progress` is called about
// every 8 MiB with the bytes read and the size (0 when it is not known).
struct InputBytes {
    bool ok = false;
    QByteArray bytes;
    QString error;          // why not, for the message
    bool regular = false;   // a regular file (its size known before it was read)
};
InputBytes readInputBytes(const QByteArray& name, qint64 limit, int fifoWaitMs,
                          const std::function<void(qint64 done, qint64 total)>& progress = {});

// Appends the records of a recipe file's bytes to `list`, as the core reads
// them. A trailing partial record fails the whole read; nothing is then
// appended.
FileOutcome recordsFromBytes(const QByteArray& bytes, RecipeList& list);

// Writes the list as a recipe file to `name` (its bytes; "-" is standard
// output), as the output sink writes any output.
FileOutcome writeRecords(const QByteArray& name, const RecipeList& list, int fifoWaitMs,
                         const std::function<void(qint64 done, qint64 total)>& progress = {});

} // namespace cko::convert
