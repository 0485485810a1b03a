#pragma once
// Where the program's help file is looked for: first the folder that is
// current when the program starts, then the folder of the program's own
// executable (a distribution folder, or an installed copy), then the data
// folder of the installation the executable belongs to
// (<prefix>/bin/../share/cookorum). No widget code.

#include <QString>
#include <QStringList>

namespace cko::help {

inline constexpr char kHelpFileName[] = "ckohelp.hlp";

// The places in the order they are tried.
QStringList helpFileCandidates(const QString& startFolder, const QString& programFolder);

// The first candidate that is a file; when there is none, the one in the
// start folder, so that the viewer says which file it missed.
QString locateHelpFile(const QString& startFolder, const QString& programFolder);

} // namespace cko::help
