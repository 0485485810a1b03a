#include "data/recipe_file.h"

#include "data/record_reader.h"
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

// Reads in large blocks straight into the records (record_reader.h).
bool ReadRecipeFile(const QString& fileName, RecipeList& list)
{
    const QByteArray path = QFile::encodeName(fileName);
    if (path.isEmpty())
        return false;
    // Non-blocking, so that a pipe without a writer cannot hang the open.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    // A recipe file is a regular file: a pipe or a device (a link named
    // *.ckz to /dev/zero) would never end, or fill memory.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const bool ok = readRecordBlocks(fd, static_cast<std::uint64_t>(st.st_size), list,
                                     [](std::int64_t done, std::int64_t total) { report(done, total); });
    ::close(fd);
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
