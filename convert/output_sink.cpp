/*
 * Sends what a writer produces either to standard output, for the path "-", or through safeSave()
 * into a file, and turns a failure of either into an error text.
 */
#include "output_sink.h"

#include <cerrno>
#include <unistd.h>

namespace cko::convert {

bool StdoutSink::write(const char* data, std::size_t size)
{
    // write() may take only part of the data: if 60 of 100 bytes go out, the next round sends the
    // remaining 40.
    while (size > 0 && !failed_) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same piece is
            // tried again.
            if (errno == EINTR)
                continue;
            failed_ = true;
            break;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return !failed_;
}

bool StdoutSink::finish()
{
    return !failed_;
}

bool writeOutput(const QString& path, const std::function<bool(SaveSink&)>& writer, QString* error)
{
    if (path == QLatin1String("-")) {
        StdoutSink sink;
        const bool ok = writer(sink) && sink.finish();
        if (!ok && error)
            *error = QStringLiteral("standard output cannot be written");
        return ok;
    }
    const SaveResult result = safeSave(path, writer);
    if (!result.ok && error)
        *error = QStringLiteral("cannot be written (%1); the file is left as it was").arg(result.error);
    return result.ok;
}

} // namespace cko::convert
