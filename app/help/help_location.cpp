/*
 * Turns the two folders into an ordered list of native paths, and looks at the disk only when
 * choosing among them.
 */
#include "help/help_location.h"

#include <QDir>
#include <QFileInfo>

namespace cko::help {

namespace {

QString inFolder(const QString& folder)
{
    QString dir = QDir::toNativeSeparators(folder);
    if (!dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    return dir + QLatin1String(kHelpFileName);
}

} // namespace

QStringList helpFileCandidates(const QString& startFolder, const QString& programFolder)
{
    QStringList candidates{inFolder(startFolder)};
    if (!programFolder.isEmpty()) {
        candidates << inFolder(programFolder);
        // cleanPath() folds the ".." as text: /opt/x/bin gives /opt/x/share/cookorum.
        candidates << inFolder(QDir::cleanPath(programFolder + QStringLiteral("/../share/cookorum")));
    }
    // Both folders may be the same; the earlier entry stays, keeping the order.
    candidates.removeDuplicates();
    return candidates;
}

QString locateHelpFile(const QString& startFolder, const QString& programFolder)
{
    const QStringList candidates = helpFileCandidates(startFolder, programFolder);
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    // The list has at least the start folder's path, so first() is valid.
    return candidates.first();
}

} // namespace cko::help
