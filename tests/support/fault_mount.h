#pragma once
// A folder on a file system of its own, mounted for a fault test: a tmpfs
// of a given size (a disk that fills up), an empty read-only tmpfs, or the
// folder bound onto itself read-only (as root, permission bits stop no
// write). Mounting needs root, as CI runs; elsewhere why() says what is
// missing, for QSKIP (see COOKORUM_SKIP_UNLESS_MOUNTED). Unmounted when the
// object goes.

#include <QString>
#include <QStringList>
#include <memory>

namespace cko::test {

class FaultMount {
public:
    // A tmpfs of `kib` KiB on `dir`.
    static std::unique_ptr<FaultMount> tmpfs(const QString& dir, int kib);
    // `dir` bound onto itself, then made read-only; its files stay readable.
    static std::unique_ptr<FaultMount> readOnlyBind(const QString& dir);
    // An empty read-only tmpfs on `dir`; when not root, the folder is made
    // read-only with permission bits instead (which stop an ordinary user).
    static std::unique_ptr<FaultMount> readOnlyFolder(const QString& dir);

    ~FaultMount();
    FaultMount(const FaultMount&) = delete;
    FaultMount& operator=(const FaultMount&) = delete;

    // Gives the tmpfs room again.
    bool grow(int kib);
    bool makeReadOnly();
    bool makeWritable();

    bool ok() const { return why_.isEmpty(); }
    const QString& why() const { return why_; }

private:
    explicit FaultMount(const QString& dir) : dir_(dir) {}
    QString dir_;
    QString why_;
    bool mounted_ = false;
    bool bind_ = false;
    bool chmodded_ = false;
};

} // namespace cko::test

// Skips the running test, with the reason, when `mount` could not be had.
#define COOKORUM_SKIP_UNLESS_MOUNTED(mount)                                                                  \
    do {                                                                                                    \
        if (!(mount)->ok())                                                                                 \
            QSKIP(qPrintable((mount)->why()));                                                              \
    } while (false)
