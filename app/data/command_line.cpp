/*
 * Joins the arguments with blanks, then decodes the bytes and encodes them again to see whether
 * they survive as a file name.
 */
#include "data/command_line.h"

#include <QByteArray>
#include <QFile>

namespace cko {

CommandLine commandLineOf(int argc, const char* const* argv)
{
    QByteArray raw;
    for (int i = 1; i < argc && argv[i]; ++i) {
        if (i > 1)
            raw += ' ';
        raw += argv[i];
    }
    CommandLine line;
    line.text = QFile::decodeName(raw);
    line.nameable = QFile::encodeName(line.text) == raw;
    return line;
}

} // namespace cko
