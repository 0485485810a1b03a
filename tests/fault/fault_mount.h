#pragma once
// A folder on a file system of its own, mounted for a fault test: a tmpfs
// of a given size (a disk that fills up), or the folder bound onto itself
// read-only (as root, permission bits stop no write). Root only, as CI
// runs; elsewhere why() says what is missing, for QSKIP. Unmounted when the
// object goes.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <unistd.h>

namespace cko::test {

inline bool runMount(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("mount"), args) == 0;
}

class FaultMount {
public:
    static std::unique_ptr<FaultMount> tmpfs(const QString& dir, int kib)
    {
        auto m = std::unique_ptr<FaultMount>(new FaultMount(dir));
        if (m->why_.isEmpty() && !(m->mounted_ = runMount({"-t", "tmpfs", "-o", QStringLiteral("size=%1k").arg(kib), "tmpfs", dir})))
            m->why_ = QStringLiteral("cannot mount a tmpfs on %1").arg(dir);
        return m;
    }
    static std::unique_ptr<FaultMount> readOnlyBind(const QString& dir)
    {
        auto m = std::unique_ptr<FaultMount>(new FaultMount(dir));
        if (m->why_.isEmpty() && !(m->mounted_ = runMount({"--bind", dir, dir})))
            m->why_ = QStringLiteral("cannot bind-mount %1").arg(dir);
        m->bind_ = m->mounted_;
        if (m->mounted_ && !runMount({"-o", "remount,bind,ro", dir, dir}))
            m->why_ = QStringLiteral("cannot make the bind mount read-only");
        return m;
    }
    ~FaultMount()
    {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {dir_});
    }
    // Gives the tmpfs room again.
    bool grow(int kib) { return runMount({"-o", QStringLiteral("remount,size=%1k").arg(kib), dir_}); }
    bool makeReadOnly() { return runMount({"-o", "remount,ro", dir_}); }
    bool makeWritable()
    {
        return bind_ ? runMount({"-o", "remount,bind,rw", dir_, dir_}) : runMount({"-o", "remount,rw", dir_});
    }
    const QString& why() const { return why_; }

private:
    explicit FaultMount(const QString& dir) : dir_(dir)
    {
        if (::geteuid() != 0)
            why_ = QStringLiteral("mounting a file system needs root");
    }
    QString dir_;
    QString why_;
    bool mounted_ = false;
    bool bind_ = false;
};

} // namespace cko::test
