/*
 * Writes recipes one after another as the lines copyLines() gives, each ended by CR LF, and stops
 * at the first write that fails.
 */
#include "writers.h"

#include "output_sink.h"

#include "output/copy_layout.h"

namespace cko::convert {

bool writeClipboard(const Records& recipes, SaveSink& sink)
{
    BufferedOut out(sink);
    for (const RecipeRecord* r : recipes) {
        QList<QByteArray> lines = copyLines(*r);
        lines << QByteArray() << QByteArray();
        for (const QByteArray& line : lines)
            if (!out.put(line) || !out.put("\r\n"))
                return false;
    }
    return out.flush();
}

} // namespace cko::convert
