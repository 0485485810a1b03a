/*
 * Turns the program's arguments into one file name and decides whether that name is opened or
 * answered with a text. requestOf works on the joined line, so "--help x" is a file's name, as is
 * an empty line.
 */
#include "data/command_line.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace cko {

CommandLine commandLineOf(int argc, const char* const* argv)
{
    QByteArray raw;
    // The null test ends the walk early if argv holds fewer entries than argc says.
    for (int i = 1; i < argc && argv[i]; ++i) {
        if (i > 1)
            raw += ' ';
        raw += argv[i];
    }
    CommandLine line;
    line.text = QFile::decodeName(raw);
    // Bytes that are not valid in the encoding decode to substitutes, which encode back
    // differently; an empty line compares equal and stays nameable.
    line.nameable = QFile::encodeName(line.text) == raw;
    return line;
}

CommandRequest requestOf(const CommandLine& line)
{
    const bool usage = line.text == QLatin1String("--help");
    if ((!usage && line.text != QLatin1String("--version")) || QFileInfo::exists(line.text))
        return CommandRequest::OpenFile;
    return usage ? CommandRequest::Usage : CommandRequest::Version;
}

QByteArray usageText()
{
    return QByteArrayLiteral("Usage: cookorum [recipe file]\n"
                             "Starts Cookorum with the recipe file of that name loaded: everything after\n"
                             "the program's name, joined by single blanks, is one file's name.\n"
                             "Alone, --help and --version print this text or the version, unless a file\n"
                             "of that name is in the current folder (that file is opened then).\n"
                             "See cookorum(1).\n");
}

QByteArray versionText()
{
    return QByteArrayLiteral("cookorum " COOKORUM_VERSION "\n");
}

} // namespace cko
