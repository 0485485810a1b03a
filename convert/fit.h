#pragma once
// Fitting: a recipe of another program, whole and in Unicode, made into the
// fixed record. Every piece that does not fit (a text longer than its field,
// lines beyond forty, a character Windows-1252 has no byte for, a category
// with no place, a time of a hundred hours or more) is reported as a Cut;
// nothing is dropped without one.

#include "source_recipe.h"

#include "data/recipe_list.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace cko {
class SettingsFile;
}

namespace cko::convert {

// What a cut took, for the summary by kind.
enum class CutKind {
    Text,      // a text longer than its field
    Lines,     // lines beyond 40
    Character, // a character Windows-1252 cannot hold, with its meaning
    Category,  // a category with no attribute and no room in the comment
    Yield,     // a yield with more than a number
    Time,      // a time of 100 hours or more
    Other,
};
constexpr std::size_t kCutKinds = 7;

// One thing that did not fit, for "FILE:LINE: RECIPE: text".
struct Cut {
    SourcePlace place;
    QString recipe;
    QString text;
    CutKind kind = CutKind::Other;
};

// The cuts of one recipe shown one by one; the rest are counted by kind.
constexpr std::size_t kShownCutsPerRecipe = 10;

// The words of the five attribute lists, in the order a category is offered
// to them: Group, Course, Cuisine, Effort, Temp.
struct WordLists {
    std::array<QStringList, 5> words;
    // The built-in items of the entry dialogs, plus the user's words of the
    // settings file when one is given.
    static WordLists standard(const SettingsFile* userWords);

    // The lists that hold `word` (compared without case), in the order
    // above, each with the word as that list spells it (its first spelling
    // when it holds the word twice).
    const std::vector<std::pair<std::size_t, QString>>& find(const QString& word) const;

private:
    QHash<QString, std::vector<std::pair<std::size_t, QString>>> byWord_;
};

struct Fitted {
    RecordPtr record;
    std::vector<Cut> cuts;                  // at most kShownCutsPerRecipe
    std::array<int, kCutKinds> unshown{};   // the cuts beyond, by kind
};

// Text from outside as record text in Windows-1252. A control character
// (line feed, CR, tab, NUL, BEL, the C1 controls) becomes a blank, and so
// do the line and paragraph separators; with `keepTabs` (a record's own text
// coming back) a tab stays the byte it was. A character Windows-1252 lacks
// becomes what means the same there when there is such ("⅓" is "1/3", after
// a digit " 1/3"; "1⁄2" and "¹⁄₂" are "1/2"; "−" and "‐" are "-"; "″" is a
// double quote; "℉" is "°F"; a ligature or a wide form is its letters);
// any other is written as the letter it is built on, or "?", and reported
// in *lost as ' "ő" (U+0151) as "o"' (empty when every character kept its
// meaning).
QByteArray recordText(QStringView text, QString* lost, bool keepTabs = false);

Fitted fitRecipe(const SourceRecipe& source, const WordLists& lists);

// Directions as record lines: words joined by single blanks and wrapped at
// word boundaries into lines of at most `width` characters, a word longer
// than a line split. Paragraphs are set apart by an empty line when all of
// them then fit into `maxLines`, else each starts a line of its own when
// that fits, else they run on. Produces at most maxLines lines.
// *overflow tells the text that did not fit: its size (words joined by one
// blank) and its beginning; the words past kKeptText characters are only
// counted, never laid out.
struct Overflow {
    static constexpr qsizetype kHeadSize = 64;
    qsizetype size = 0;
    QString head; // the first kHeadSize characters at most
};
QStringList wrapDirections(const QStringList& paragraphs, int width, int maxLines, Overflow* overflow);

// "1:30" from 90 minutes; empty for 100 hours or more.
QString minutesAsTotal(int minutes);

} // namespace cko::convert
