#pragma once
// Where the real files of other programs and the web recipes are kept,
// outside the repository (never inside it): $COOKORUM_SHARED_DATA, else
// ../shared beside the source tree, else /work/shared. The checks that read
// them skip when they are absent.

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace cko::test {

// The path of `name` (a folder such as "realdata" or a file such as
// "webdata/web_all.json") in the first of those places that holds it, or
// empty when none does.
inline QString sharedData(const QString& name)
{
    QStringList roots;
    const QString env = qEnvironmentVariable("COOKORUM_SHARED_DATA");
    if (!env.isEmpty())
        roots << env;
#ifdef COOKORUM_SOURCE_DIR
    roots << QStringLiteral(COOKORUM_SOURCE_DIR "/../shared");
#endif
    roots << QStringLiteral("/work/shared");
    for (const QString& root : roots) {
        const QFileInfo path(QDir(root).filePath(name));
        if (path.exists())
            return QDir::cleanPath(path.absoluteFilePath());
    }
    return QString();
}

} // namespace cko::test
