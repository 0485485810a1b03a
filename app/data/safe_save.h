#pragma once
// The one way the program writes a file: the new content goes to a temporary
// file beside the target, is flushed and synced, and only then replaces the
// target. A failed save (full disk, no permission, a directory of that name,
// a writer that gives up) leaves the previous file exactly as it was.

#include <QString>
#include <cstddef>
#include <functional>

namespace cko {

// What a writer puts its bytes into. write() returns false once any write
// has failed; the writer may stop at that point.
class SaveSink {
public:
    virtual ~SaveSink() = default;
    virtual bool write(const char* data, std::size_t size) = 0;
};

struct SaveResult {
    bool ok = false;
    QString error; // the system's reason, for diagnostics; callers show their own text
};

// Runs `writer` into a new file that replaces `path` on success. The writer
// returns false to abandon the save.
SaveResult safeSave(const QString& path, const std::function<bool(SaveSink&)>& writer);

// Convenience for a ready buffer.
SaveResult safeSaveBytes(const QString& path, const char* data, std::size_t size);

} // namespace cko
