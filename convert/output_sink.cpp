/*
 * Decides from what a name leads to how output reaches it, then runs the caller's writer against a
 * matching sink. writeOutput asks outputKind first: a refused name ends there, a stream gets a
 * descriptor wrapped in a DescriptorSink, and the rest goes to safeSaveNative. Bytes handed to a
 * stream can't be taken back, so its failures report how many went out, while a failed save
 * reports the file as unchanged.
 */
#include "output_sink.h"

#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cko::convert {
namespace {

QString systemText(int error)
{
    return qt_error_string(error);
}

} // namespace

// A name that stat cannot follow, whether missing or unreachable, counts as File, so the error, if
// there is one, comes from the save. *why is set for Refused alone.
OutputKind outputKind(const QByteArray& name, QString* why)
{
    if (name == "-")
        return OutputKind::Stream;
    struct stat st {};
    // Through symbolic links: what they name counts.
    if (::stat(name.constData(), &st) != 0 || S_ISREG(st.st_mode))
        return OutputKind::File;
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))
        return OutputKind::Stream;
    if (why)
        *why = S_ISDIR(st.st_mode) ? QStringLiteral("is a folder")
                                   : QStringLiteral("is neither a regular file nor a FIFO nor a character device");
    return OutputKind::Refused;
}

int openStream(const QByteArray& name, int fifoWaitMs, QString* error)
{
    struct stat st {};
    const bool fifo = ::stat(name.constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    if (!fifo) {
        // A regular file or a new one is emptied; a device is written as it is.
        const int flags = ::stat(name.constData(), &st) == 0 && S_ISCHR(st.st_mode) ? O_WRONLY
                                                                                    : O_WRONLY | O_CREAT | O_TRUNC;
        // O_NOCTTY keeps a terminal named as output from becoming the controlling terminal of this
        // process.
        const int fd = ::open(name.constData(), flags | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && error)
            *error = QStringLiteral("cannot be opened (%1)").arg(systemText(errno));
        return fd;
    }
    // A FIFO opens for writing only once it has a reader; it is asked again
    // until one comes or the wait is over.
    for (int waited = 0;; waited += 20) {
        // Without O_NONBLOCK this open would block until a reader came, and fifoWaitMs could not
        // end it; with it, a FIFO without a reader fails at once with ENXIO.
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            // Back to blocking mode, or a write to a full pipe would fail with EAGAIN instead of
            // waiting for the reader.
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags >= 0)
                ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
            return fd;
        }
        if (errno != ENXIO && errno != EINTR) {
            if (error)
                *error = QStringLiteral("cannot be opened (%1)").arg(systemText(errno));
            return -1;
        }
        // Tested after the attempt, so a wait of 0 still tries once. With 50, attempts come at 0,
        // 20, 40 and 60 ms, and the last one gives up.
        if (waited >= fifoWaitMs) {
            if (error)
                *error = QStringLiteral("nobody read the FIFO in %1 seconds").arg(fifoWaitMs / 1000.0);
            return -1;
        }
        QThread::msleep(20);
    }
}

bool writeOutput(const QByteArray& name, const std::function<bool(SaveSink&)>& writer, int fifoWaitMs, QString* error,
                 qint64* wentOut)
{
    QString why;
    switch (outputKind(name, &why)) {
    case OutputKind::Refused:
        if (error)
            *error = why + QStringLiteral("; nothing written");
        return false;
    case OutputKind::Stream: {
        const bool standardOutput = name == "-";
        const int fd = standardOutput ? STDOUT_FILENO : openStream(name, fifoWaitMs, &why);
        if (fd < 0) {
            if (error)
                *error = why + QStringLiteral("; nothing written");
            return false;
        }
        DescriptorSink sink(fd);
        // drain() runs only after the writer succeeds, and before the close, while the descriptor
        // is still valid.
        bool ok = writer(sink) && sink.drain();
        // Standard output was not opened here and stays open. A close that fails turns success
        // into failure, as a device may report a write error that late.
        if (!standardOutput && ::close(fd) != 0 && errno != EINTR)
            ok = false;
        // Set on success too, but left untouched when the stream never opened or the output is a
        // file.
        if (wentOut)
            *wentOut = sink.handedOn();
        if (!ok && error) {
            // What went out stays out: how much it was, and that the rest is cut.
            const QString cause = sink.error() ? QStringLiteral(" (%1)").arg(systemText(sink.error())) : QString();
            const QString gone = sink.handedOn() == 0
                ? QStringLiteral("; nothing went out")
                : QStringLiteral(" after %1 bytes; those went out, the rest is cut").arg(sink.handedOn());
            *error = (standardOutput ? QStringLiteral("standard output cannot be written")
                                     : QStringLiteral("cannot be written"))
                + cause + gone;
        }
        return ok;
    }
    case OutputKind::File:
        break;
    }
    const SaveResult result = safeSaveNative(name, writer);
    if (!result.ok && error)
        *error = QStringLiteral("cannot be written (%1); the file is left as it was").arg(result.error);
    return result.ok;
}

} // namespace cko::convert
