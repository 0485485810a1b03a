#pragma once
// Small file systems mounted for a test: a read-only folder (as root,
// permission bits stop no write, so a read-only mount stands in) and a
// nearly full disk. Unmounted when the object goes.

#include <QString>

namespace setup::test {

class ScratchMount {
public:
    // Mounts an empty tmpfs on `dir` (which must exist), read-only or of
    // `sizeBytes`; when not root, a read-only folder is made with
    // permission bits instead and a sized one cannot be had.
    static ScratchMount readOnly(const QString& dir);
    static ScratchMount sized(const QString& dir, qint64 sizeBytes);

    ScratchMount(ScratchMount&& other) noexcept;
    ScratchMount& operator=(ScratchMount&&) = delete;
    ~ScratchMount();

    bool ok() const { return why_.isEmpty(); }
    // Why the folder could not be had, for QSKIP.
    const QString& why() const { return why_; }

private:
    ScratchMount() = default;
    QString dir_;
    QString why_;
    bool mounted_ = false;
    bool chmodded_ = false;
};

} // namespace setup::test
