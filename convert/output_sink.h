#pragma once
// Where the converter's output goes: a file through the program's safe save,
// or standard output for "-"; and a buffer in front of either.

#include "data/safe_save.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace cko::convert {

// Standard output, unbuffered beyond the caller's buffer; write() fails once
// a write has failed (a closed pipe, a full disk).
class StdoutSink : public SaveSink {
public:
    bool write(const char* data, std::size_t size) override;
    bool finish();

private:
    bool failed_ = false;
};

// Collects small pieces and hands them on in large blocks.
class BufferedOut {
public:
    explicit BufferedOut(SaveSink& sink) : sink_(sink) { buffer_.reserve(kBlock + 4096); }
    ~BufferedOut() = default;

    bool put(const QByteArray& bytes)
    {
        buffer_ += bytes;
        return buffer_.size() < kBlock || flush();
    }
    bool put(const char* text) { return put(QByteArray::fromRawData(text, qstrlen(text))); }
    bool flush()
    {
        const bool ok = buffer_.isEmpty() || sink_.write(buffer_.constData(), static_cast<std::size_t>(buffer_.size()));
        buffer_.clear();
        return ok;
    }

private:
    static constexpr qsizetype kBlock = 1 << 20;
    SaveSink& sink_;
    QByteArray buffer_;
};

// Runs `writer` into `path` through the safe save, or into standard output
// for "-". On failure *error gets the reason.
bool writeOutput(const QString& path, const std::function<bool(SaveSink&)>& writer, QString* error);

} // namespace cko::convert
