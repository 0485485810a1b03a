#pragma once
// The real files of other programs and the web recipes that lie beside the
// repository (never inside it): found through COOKORUM_SHARED_DATA, else
// the folder "shared" next to the source tree, else /work/shared. Checks
// that read them skip when they are absent.

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace cko::test {

// The folder `sub` of the shared data ("realdata", "webdata"), or empty.
inline QString realworldDir(const QString& sub)
{
    QStringList roots;
    const QString env = qEnvironmentVariable("COOKORUM_SHARED_DATA");
    if (!env.isEmpty())
        roots << env;
    roots << QStringLiteral(COOKORUM_SOURCE_DIR "/../shared") << QStringLiteral("/work/shared");
    for (const QString& root : roots) {
        const QFileInfo dir(QDir(root).filePath(sub));
        if (dir.isDir())
            return dir.absoluteFilePath();
    }
    return {};
}

} // namespace cko::test
