#include "data/safe_save.h"

#include <QByteArray>
#include <QSaveFile>
#include <vector>

namespace cko {
namespace {

// Collects small writes into large blocks and hands them to QSaveFile
// unbuffered, so every write is checked when it happens: on a full disk a
// write still sitting in Qt's buffer would otherwise let commit() succeed
// over an empty file.
class BlockSink final : public SaveSink {
public:
    explicit BlockSink(QSaveFile& file) : file_(file) { buffer_.reserve(kBlock); }

    bool write(const char* data, std::size_t size) override
    {
        if (failed_)
            return false;
        if (buffer_.size() + size > kBlock && !drain())
            return false;
        if (size >= kBlock)
            return put(data, size);
        buffer_.insert(buffer_.end(), data, data + size);
        return true;
    }

    bool drain()
    {
        if (failed_)
            return false;
        if (!buffer_.empty()) {
            const bool ok = put(buffer_.data(), buffer_.size());
            buffer_.clear();
            return ok;
        }
        return true;
    }

    bool failed() const { return failed_; }

private:
    static constexpr std::size_t kBlock = 1 << 20;

    bool put(const char* data, std::size_t size)
    {
        while (size > 0) {
            const qint64 n = file_.write(data, static_cast<qint64>(size));
            if (n <= 0) {
                failed_ = true;
                return false;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    QSaveFile& file_;
    std::vector<char> buffer_;
    bool failed_ = false;
};

} // namespace

SaveResult safeSave(const QString& path, const std::function<bool(SaveSink&)>& writer)
{
    SaveResult result;
    if (path.isEmpty()) {
        result.error = QStringLiteral("No file name");
        return result;
    }
    QSaveFile file(path);
    // Never fall back to writing the target in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.error = file.errorString();
        return result;
    }
    BlockSink sink(file);
    const bool wrote = writer(sink);
    if (!wrote || !sink.drain() || sink.failed() || !file.flush() || file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

SaveResult safeSaveBytes(const QString& path, const char* data, std::size_t size)
{
    return safeSave(path, [&](SaveSink& sink) { return size == 0 || sink.write(data, size); });
}

} // namespace cko
