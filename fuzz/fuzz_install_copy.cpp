// The installer's copy on a scratch folder: arbitrary content copied onto a
// target where something already stands under the file's name (nothing, an
// older file, a link to another file, a dangling link, a FIFO, a folder).
// The copy is a regular file with exactly the source's bytes, or the copy
// fails with "Cannot create file" for a folder; the file a link pointed to
// is never touched, and nothing else is left in the target.
#include "fuzz_check.h"
#include "fuzz_files.h"
#include "fuzz_no_sync.h"
#include "install_core.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

using namespace setup;
using cko::fuzz::readFile;
using cko::fuzz::writeFile;

namespace {

const QString& scratch()
{
    static const QString path = QDir::tempPath() + QStringLiteral("/cookorum-fuzz-install-%1").arg(::getpid());
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int what = data[0] % 6;
    const QByteArray content(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QDir(scratch()).removeRecursively();
    const QString src = scratch() + QStringLiteral("/src");
    const QString dst = scratch() + QStringLiteral("/dst");
    if (!QDir().mkpath(src) || !QDir().mkpath(dst))
        std::abort();
    const QString from = src + QStringLiteral("/readme.txt");
    const QString to = dst + QStringLiteral("/readme.txt");
    const QString victim = scratch() + QStringLiteral("/victim");
    writeFile(from, content);
    writeFile(victim, "victim");
    switch (what) {
    case 1: writeFile(to, "older"); break;
    case 2: FUZZ_CHECK(QFile::link(victim, to)); break;
    case 3: FUZZ_CHECK(QFile::link(scratch() + QStringLiteral("/nowhere"), to)); break;
    case 4: FUZZ_CHECK(::mkfifo(QFile::encodeName(to).constData(), 0600) == 0); break;
    case 5: FUZZ_CHECK(QDir().mkpath(to)); break;
    default: break;
    }
    QString error;
    try {
        FUZZ_CHECK(CopyInstallFile(from, dst) == to);
    } catch (const EInstallError& e) {
        error = e.message();
    }
    if (what == 5) {
        FUZZ_CHECK(error == QStringLiteral("Cannot create file ") + to);
        FUZZ_CHECK(QFileInfo(to).isDir());
    } else {
        FUZZ_CHECK(error.isEmpty());
        struct stat st {};
        FUZZ_CHECK(::lstat(QFile::encodeName(to).constData(), &st) == 0 && S_ISREG(st.st_mode));
        FUZZ_CHECK(readFile(to) == content);
    }
    FUZZ_CHECK(readFile(from) == content);
    FUZZ_CHECK(readFile(victim) == "victim");
    FUZZ_CHECK(!QFileInfo::exists(scratch() + QStringLiteral("/nowhere")));
    FUZZ_CHECK(QDir(dst).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size() == 1);
    return 0;
}
