#include "data/recipe_file.h"

#include "data/safe_save.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace cko {
namespace {

FileProgress g_progress;

void report(qint64 done, qint64 total)
{
    if (g_progress)
        g_progress(done, total);
}

constexpr qint64 kProgressStep = 8ll << 20;

} // namespace

void setFileProgress(FileProgress progress)
{
    g_progress = std::move(progress);
}

#ifdef Q_OS_UNIX

// Reads straight into records created one by one, many per system call.
bool ReadRecipeFile(const QString& fileName, RecipeList& list)
{
    const QByteArray path = QFile::encodeName(fileName);
    if (path.isEmpty())
        return false;
    // Non-blocking, so that a pipe without a writer cannot hang the open.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    // Closed however the read ends, std::bad_alloc included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // A recipe file is a regular file: a pipe or a device (a link named
    // *.ckz to /dev/zero) would never end, or fill memory.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const qint64 total = static_cast<qint64>(st.st_size);
    if (total > 0)
        list.reserve(list.count() + static_cast<std::size_t>(total / static_cast<qint64>(kRecordSize)));

    constexpr int kBatch = 256;
    RecordPtr batch[kBatch];
    iovec iov[kBatch];
    qint64 done = 0, nextReport = kProgressStep;
    bool ok = true;
    for (;;) {
        for (int k = 0; k < kBatch; ++k) {
            if (!batch[k])
                batch[k] = std::make_unique_for_overwrite<RecipeRecord>();
            iov[k].iov_base = batch[k].get();
            iov[k].iov_len = kRecordSize;
        }
        // Fill the whole batch, or reach the end of the file.
        std::size_t got = 0;
        const std::size_t want = kRecordSize * kBatch;
        while (got < want) {
            int first = static_cast<int>(got / kRecordSize);
            const std::size_t offset = got % kRecordSize;
            iovec saved = iov[first];
            iov[first].iov_base = static_cast<char*>(iov[first].iov_base) + offset;
            iov[first].iov_len -= offset;
            const ssize_t n = ::readv(fd, iov + first, kBatch - first);
            iov[first] = saved;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        const int whole = static_cast<int>(got / kRecordSize);
        for (int k = 0; k < whole; ++k)
            list.append(std::move(batch[k]));
        done += static_cast<qint64>(got);
        if (done >= nextReport) {
            report(done, total);
            nextReport = done + kProgressStep;
        }
        if (!ok || got % kRecordSize != 0) {
            ok = false; // a read error, or a trailing partial record
            break;
        }
        if (got < want)
            break;
    }
    return ok;
}

#else

bool ReadRecipeFile(const QString& fileName, RecipeList& list)
{
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const qint64 total = file.size();
    list.reserve(list.count() + static_cast<std::size_t>(total / static_cast<qint64>(kRecordSize)));
    qint64 done = 0;
    while (!file.atEnd()) {
        auto record = std::make_unique_for_overwrite<RecipeRecord>();
        if (file.read(reinterpret_cast<char*>(record.get()), kRecordSize) != static_cast<qint64>(kRecordSize))
            return false;
        list.append(std::move(record));
        done += kRecordSize;
        if (done % kProgressStep < static_cast<qint64>(kRecordSize))
            report(done, total);
    }
    return true;
}

#endif

bool WriteRecipeFile(const QString& fileName, const RecipeList& list)
{
    const qint64 total = static_cast<qint64>(list.count()) * static_cast<qint64>(kRecordSize);
    const SaveResult result = safeSave(fileName, [&](SaveSink& sink) {
        qint64 done = 0, nextReport = kProgressStep;
        for (int i = 0; i < list.count(); ++i) {
            if (!sink.write(reinterpret_cast<const char*>(list.at(i)), kRecordSize))
                return false;
            done += static_cast<qint64>(kRecordSize);
            if (done >= nextReport) {
                report(done, total);
                nextReport = done + kProgressStep;
            }
        }
        return true;
    });
    return result.ok;
}

} // namespace cko
