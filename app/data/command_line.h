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

// What the command line asks for. It is a file's name, and a file of that
// name is opened even when the name is "--help" or "--version"; only when
// the whole line is exactly one of these and no such file exists in the
// current folder does the program print its usage or its version instead.
enum class CommandRequest { OpenFile, Usage, Version };
CommandRequest requestOf(const CommandLine& line);

// The texts printed on standard output for those two requests.
QByteArray usageText();
QByteArray versionText();

} // namespace cko
