/*
 * Runs the system's mount command to give a folder limited room or make it refuse writes, and
 * undoes that in the destructor. Each factory returns an object even on failure; why_ then holds
 * the reason and ok() is false. What did succeed is kept in mounted_, bind_ and chmodded_, which
 * tell the destructor what to undo.
 */
#include "fault_mount.h"

#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace cko::test {
namespace {

// Empty when the mount worked, otherwise what went wrong.
QString runMount(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("mount"), args);
    // A command that cannot start or runs beyond 30 seconds counts as failed, like a crash or a
    // nonzero exit code.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("mount %1 failed: %2")
            .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
    return QString();
}

bool isRoot()
{
    return ::geteuid() == 0;
}

const QString kNeedsRoot = QStringLiteral("mounting a file system needs root");

} // namespace

std::unique_ptr<FaultMount> FaultMount::tmpfs(const QString& dir, int kib)
{
    std::unique_ptr<FaultMount> m(new FaultMount(dir));
    if (!isRoot()) {
        m->why_ = kNeedsRoot;
        return m;
    }
    m->why_ = runMount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                        QStringLiteral("size=%1k").arg(kib), QStringLiteral("tmpfs"), dir});
    m->mounted_ = m->ok();
    return m;
}

std::unique_ptr<FaultMount> FaultMount::readOnlyBind(const QString& dir)
{
    std::unique_ptr<FaultMount> m(new FaultMount(dir));
    if (!isRoot()) {
        m->why_ = kNeedsRoot;
        return m;
    }
    m->why_ = runMount({QStringLiteral("--bind"), dir, dir});
    // Recorded before the read-only step: if that one fails, ok() turns false but the destructor
    // still unmounts the bind.
    m->mounted_ = m->bind_ = m->ok();
    if (m->mounted_)
        m->why_ = runMount({QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), dir, dir});
    return m;
}

std::unique_ptr<FaultMount> FaultMount::readOnlyFolder(const QString& dir)
{
    std::unique_ptr<FaultMount> m(new FaultMount(dir));
    if (isRoot()) {
        m->why_ = runMount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("ro"),
                            QStringLiteral("tmpfs"), dir});
        m->mounted_ = m->ok();
    } else {
        // The owner keeps read and execute, so the folder can still be listed and entered.
        m->chmodded_ = QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
        if (!m->chmodded_)
            m->why_ = QStringLiteral("cannot make %1 read-only").arg(dir);
    }
    return m;
}

FaultMount::~FaultMount()
{
    if (mounted_)
        QProcess::execute(QStringLiteral("umount"), {dir_});
    if (chmodded_)
        QFile::setPermissions(dir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool FaultMount::grow(int kib)
{
    // A failure shows only in the return value; why_ and ok() stay as they were.
    return runMount({QStringLiteral("-o"), QStringLiteral("remount,size=%1k").arg(kib), dir_}).isEmpty();
}

bool FaultMount::makeReadOnly()
{
    return runMount({QStringLiteral("-o"), QStringLiteral("remount,ro"), dir_}).isEmpty();
}

bool FaultMount::makeWritable()
{
    // For a bound folder, "bind" limits the change to this mount point instead of the whole
    // underlying file system.
    return (bind_ ? runMount({QStringLiteral("-o"), QStringLiteral("remount,bind,rw"), dir_, dir_})
                  : runMount({QStringLiteral("-o"), QStringLiteral("remount,rw"), dir_}))
        .isEmpty();
}

} // namespace cko::test
