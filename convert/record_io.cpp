/*
 * Reads an input's bytes whole into memory, turns a recipe file's bytes into records of a list,
 * and writes such a list out again. Data runs from readInputBytes to recordsFromBytes, and back
 * out through writeRecords, which hands a callback to the output sink. Failures come back in the
 * result with a message, not as exceptions, so callers look at ok first. The functions share no
 * state; a descriptor lives only as long as the read that opened it.
 */
#include "record_io.h"

#include "output_sink.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cko::convert {
namespace {

QString partialRecord(qint64 size)
{
    return QStringLiteral("the file ends in a partial record (%1 bytes is not a whole number of %2-byte records)")
        .arg(size)
        .arg(kRecordSize);
}

QString systemText(int error)
{
    return qt_error_string(error);
}

// Owns a descriptor, so that the early returns of readInputBytes need no close of their own.
// Descriptors 0 to 2 are left open, since standard input belongs to the whole process. Copying is
// deleted because two owners would close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ > STDERR_FILENO)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Waits until a FIFO has a byte or its writer has come and gone; false when
// neither happened within `ms`.
bool waitForWriter(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        // poll reports a hang-up without being asked for it, so a writer that came and left
        // without a byte also counts. After a signal the wait starts again with the full `ms`.
        const int n = ::poll(&p, 1, ms);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0;
    }
}

} // namespace

InputBytes readInputBytes(const QByteArray& name, qint64 limit, int fifoWaitMs,
                          const std::function<void(qint64, qint64)>& progress)
{
    InputBytes in;
    const bool standardInput = name == "-";
    // O_NONBLOCK lets the open of a FIFO return at once when it has no writer; without it the call
    // would hang here, before waitForWriter could count the time. O_NOCTTY keeps a terminal named
    // as input from becoming the controlling one.
    const int opened = standardInput ? STDIN_FILENO
                                     : ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (opened < 0) {
        // Taken at once, as building the message may change errno.
        const int e = errno;
        in.error = e == ENOENT ? QStringLiteral("no such file")
                               : QStringLiteral("cannot be opened (%1)").arg(systemText(e));
        return in;
    }
    const Fd fd(opened);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        in.error = QStringLiteral("cannot be read (%1)").arg(systemText(errno));
        return in;
    }
    if (S_ISDIR(st.st_mode)) {
        in.error = QStringLiteral("is a folder");
        return in;
    }
    in.regular = S_ISREG(st.st_mode);
    qint64 total = 0;
    if (in.regular) {
        total = qint64(st.st_size);
        // An input of exactly `limit` bytes is still read. The shift turns bytes into MiB:
        // 268435456 >> 20 is 256.
        if (total > limit) {
            in.error = QStringLiteral("%1 bytes, more than the %2 MiB a text input may have; not read")
                           .arg(total)
                           .arg(limit >> 20);
            return in;
        }
    } else if (S_ISFIFO(st.st_mode) && !standardInput && !waitForWriter(fd.get(), fifoWaitMs)) {
        in.error = QStringLiteral("nothing came through the FIFO in %1 seconds (has it a writer?); not read")
                       .arg(fifoWaitMs / 1000.0);
        return in;
    }
    // From here on a read waits for its bytes.
    if (!standardInput) {
        // Only for what was opened here: the flags belong to the open file description, which for
        // standard input other processes may share.
        const int flags = ::fcntl(fd.get(), F_GETFL);
        if (flags >= 0)
            ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    }

    QByteArray& bytes = in.bytes;
    // A regular file's size is known, and one byte more tells that it grew.
    bytes.reserve(in.regular ? qsizetype(total) + 1 : qsizetype(1) << 16);
    qint64 nextShown = kFileProgressStep;
    for (;;) {
        // There must be room before each read: a read of zero bytes returns 0 and would pass for
        // the end of the input. A regular file of 1000 bytes has 1001 reserved, so the read that
        // finds its end needs no growth.
        if (bytes.size() == bytes.capacity())
            bytes.reserve(std::max<qsizetype>(bytes.capacity() * 2, 1 << 16));
        // One read takes at most 16 MiB, so progress and the limit are looked at in between.
        const qsizetype room = std::min<qsizetype>(bytes.capacity() - bytes.size(), qsizetype(1) << 24);
        const qsizetype at = bytes.size();
        // read() writes into the array directly, so it is lengthened first and cut back to what
        // really came afterwards.
        bytes.resize(at + room);
        const ssize_t n = ::read(fd.get(), bytes.data() + at, std::size_t(room));
        if (n < 0) {
            bytes.resize(at);
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) { // standard input left without waiting by whoever opened it
                pollfd p{fd.get(), POLLIN, 0};
                ::poll(&p, 1, -1);
                continue;
            }
            in.error = QStringLiteral("cannot be read (%1)").arg(systemText(errno));
            in.bytes.clear();
            return in;
        }
        bytes.resize(at + n);
        if (n == 0)
            break;
        // Catches what the size could not tell beforehand: a pipe or device, or a regular file
        // that grew after fstat.
        if (bytes.size() > limit) {
            in.error = QStringLiteral("more than the %1 MiB a text input may have; not read").arg(limit >> 20);
            in.bytes = QByteArray();
            return in;
        }
        if (progress && bytes.size() >= nextShown) {
            progress(bytes.size(), total);
            // Counted from the size reached, so a large read that passes several steps gives one
            // call, not a burst.
            nextShown = bytes.size() + kFileProgressStep;
        }
    }
    // Gives back the spare room left by the doubling.
    bytes.squeeze();
    in.ok = true;
    return in;
}

FileOutcome recordsFromBytes(const QByteArray& bytes, RecipeList& list)
{
    // Tested before parsing, so a bad length leaves the list untouched. With records of 3463
    // bytes, 7000 bytes are two records and 74 bytes over, and fail.
    if (bytes.size() % qsizetype(kRecordSize) != 0)
        return {false, partialRecord(bytes.size())};
    const int before = list.count();
    if (!parseRecords(bytes, list).ok()) {
        // Takes back what the failed parse appended, from the end, so the records the caller
        // already had keep their places.
        while (list.count() > before)
            list.removeAt(list.count() - 1);
        return {false, partialRecord(bytes.size())};
    }
    return {true, {}};
}

FileOutcome writeRecords(const QByteArray& name, const RecipeList& list, int fifoWaitMs,
                         const std::function<void(qint64, qint64)>& progress)
{
    const qint64 total = qint64(list.count()) * qint64(kRecordSize);
    QString error;
    qint64 wentOut = 0;
    const bool ok = writeOutput(
        name,
        [&](SaveSink& sink) {
            // Both sinks gather the records into large blocks.
            qint64 done = 0, nextShown = kFileProgressStep;
            for (const RecipeRecord* r : list.records()) {
                // The record's bytes go out as they lie in memory, so the layout of RecipeRecord
                // is the file's layout. The first write that fails ends the loop, and false tells
                // writeOutput so.
                if (!sink.write(reinterpret_cast<const char*>(r), kRecordSize))
                    return false;
                done += kRecordSize;
                if (progress && done >= nextShown) {
                    progress(done, total);
                    nextShown = done + kFileProgressStep;
                }
            }
            return true;
        },
        fifoWaitMs, &error, &wentOut);
    return {ok, error, wentOut};
}

} // namespace cko::convert
