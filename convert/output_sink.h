#pragma once
// Where the converter's output goes: a regular file (or the file a symbolic
// link names, or a new file) through the program's safe save; standard
// output, a FIFO or a character device as a stream, for they cannot be
// replaced; and a buffer in front of either. Nothing else is written to.

#include "data/safe_save.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace cko::convert {

// How an output of that name is written.
enum class OutputKind {
    File,     // a regular file, a link to one, or a name not there yet: the safe save
    Stream,   // standard output ("-"), a FIFO, a character device
    Refused,  // a folder, a block device, a socket: never written to
};
// The kind, by what the name leads to; *why gets the reason of Refused.
OutputKind outputKind(const QByteArray& name, QString* why = nullptr);

// Opens a FIFO or a character device to be written as a stream, or creates
// (or empties) a regular file, for an output that is written as it goes.
// A FIFO nobody reads within `fifoWaitMs` is given up. -1 and *error on
// failure.
int openStream(const QByteArray& name, int fifoWaitMs, QString* error);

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
    bool put(const char* text) { return put(QByteArray::fromRawData(text, qsizetype(qstrlen(text)))); }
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

// Runs `writer` into `name` (the bytes of the name; "-" is standard
// output) as outputKind() says. On failure *error gets the reason; for a
// stream, *wentOut gets the bytes it took before it failed (a file is left
// as it was).
bool writeOutput(const QByteArray& name, const std::function<bool(SaveSink&)>& writer, int fifoWaitMs, QString* error,
                 qint64* wentOut = nullptr);

} // namespace cko::convert
