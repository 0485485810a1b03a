#pragma once
// Where the real files of other programs are kept, outside the repository:
// $COOKORUM_SHARED_DATA, else ../shared beside the source tree, else
// /work/shared. Empty when none of them holds the folder asked for; the
// checks that read them skip then.

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace cko::test {

inline QString sharedFolder(const QString& name)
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
        const QString path = QDir(root).filePath(name);
        if (QFileInfo(path).isDir())
            return QDir::cleanPath(path);
    }
    return QString();
}

} // namespace cko::test
