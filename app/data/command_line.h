#pragma once
// The recipe program's command line: everything behind the program's name,
// joined by single blanks, is the name of one recipe file, exactly as given.
// Read from the program's own argv, before any library has taken options out
// of it.

#include <QString>

namespace cko {

struct CommandLine {
    QString text;          // empty when nothing follows the program's name
    // False when the bytes are no name in the file-name encoding (UTF-8):
    // decoded, they would reach the file system as another name, so such a
    // name is refused, never opened.
    bool nameable = true;
};

CommandLine commandLineOf(int argc, const char* const* argv);

} // namespace cko
