#pragma once
// Reading a recipe from clipboard text. The paste layout is positional and
// carries no labels: line 1 the name, lines 2 to 6 course, effort, group,
// cuisine and serving temperature, 7 the number served, 8 the cooking time,
// 9 the comment, then from line 10 the ingredient block and, after one
// empty line, the direction block.

#include <QString>
#include <QStringList>
#include <optional>

namespace cko {

struct PastedRecipe {
    std::optional<QString> name; // absent when the text has no line at all
    QString course;
    QString effort;
    QString group;
    QString cuisine;
    QString temp;
    QString serves;  // the line when it is a whole number, else "4"
    QString total;   // the line when it has the hh:mm shape, else "00:00"
    QString comment;
    QStringList ingredients;
    QStringList directions;
};

// Lines of a pasted block beyond this many are dropped. No memo can take
// that many lines, so a block this long still fills its memo to the brim
// and is refused there; the limit only spares memory on huge texts.
constexpr int kPasteBlockLimit = 2000;

// The clipboard text as Windows-1252 bytes (a character the code page
// cannot hold becomes "?"), ended at the first zero or Ctrl+Z, split at
// CR LF, CR or LF, each line cut to 255 characters.
QStringList pasteLines(const QString& clipboardText);

PastedRecipe parsePaste(const QString& clipboardText);

} // namespace cko
