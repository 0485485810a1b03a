/*
 * Gives a test a folder that refuses writes or holds a limited amount, and puts things back when
 * the object dies. Both factories record the folder, then keep either an error text or one flag
 * saying what was done to it. The destructor reads those flags to choose between unmounting and
 * restoring permission bits, so a failed attempt undoes nothing. A caller has to check ok() before
 * relying on the folder.
 */
#include "scratch_mount.h"

#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace setup::test {
namespace {

QString runMount(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("mount"), args);
    // waitForFinished() is also false when the program could not be started, so a missing mount
    // command is reported here too, with an empty error text.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("mount %1 failed: %2")
            .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
    return QString();
}

} // namespace

ScratchMount ScratchMount::readOnly(const QString& dir)
{
    ScratchMount m;
    m.dir_ = dir;
    if (::geteuid() == 0) {
        m.why_ = runMount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("ro"), QStringLiteral("tmpfs"), dir});
        m.mounted_ = m.why_.isEmpty();
    } else {
        m.chmodded_ = QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
        if (!m.chmodded_)
            m.why_ = QStringLiteral("cannot make %1 read-only").arg(dir);
    }
    return m;
}

ScratchMount ScratchMount::sized(const QString& dir, qint64 sizeBytes)
{
    ScratchMount m;
    m.dir_ = dir;
    if (::geteuid() != 0) {
        m.why_ = QStringLiteral("a small file system needs root to mount");
        return m;
    }
    m.why_ = runMount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                       QStringLiteral("size=%1").arg(sizeBytes), QStringLiteral("tmpfs"), dir});
    m.mounted_ = m.why_.isEmpty();
    return m;
}

ScratchMount::ScratchMount(ScratchMount&& other) noexcept
    : dir_(std::move(other.dir_)), why_(std::move(other.why_)),
      mounted_(other.mounted_), chmodded_(other.chmodded_)
{
    // The flags must be cleared here: the moved-from object is still destroyed, and would
    // otherwise undo the mount while the new owner uses it.
    other.mounted_ = false;
    other.chmodded_ = false;
}

ScratchMount::~ScratchMount()
{
    if (mounted_)
        QProcess::execute(QStringLiteral("umount"), {dir_});
    if (chmodded_)
        QFile::setPermissions(dir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace setup::test
