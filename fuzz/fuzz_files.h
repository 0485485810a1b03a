#pragma once
// For the fuzz targets that work on files: the input written as a scratch
// file, and a file's bytes read back to compare.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <cstdlib>

namespace cko::fuzz {

// `bytes` as the whole file at `path`; a scratch file that cannot be
// written stops the run.
inline void writeFile(const QString& path, QByteArrayView bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || (!bytes.isEmpty() && f.write(bytes.data(), bytes.size()) != bytes.size()))
        std::abort();
}

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace cko::fuzz
