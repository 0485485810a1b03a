#pragma once
// A recipe as another program's file holds it, before it is fitted into the
// record: every text whole, in Unicode, with where it came from. The readers
// of the outside formats produce these; the fitting step (fit.h) turns each
// into a record and reports what did not fit.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace cko::convert {

// Where a piece of input came from, for the messages "FILE:LINE: RECIPE: ...".
struct SourcePlace {
    QString file;   // as named on the command line ("-" for standard input)
    int line = 0;   // 1-based line of the recipe's first line; 0 when unknown
};

struct SourceRecipe {
    SourcePlace place;
    QString title;
    QStringList categories;   // categories and keywords, in input order
    QString yield;            // "4 servings", "Makes 2 loaves", "6"
    // Times in minutes when the input gives them; total wins over prep + cook.
    std::optional<int> totalMinutes;
    std::optional<int> prepMinutes;
    std::optional<int> cookMinutes;
    QString comment;          // a description or note the format holds
    QStringList ingredients;  // one line each, as the input lays them out
    QStringList directions;   // paragraphs or lines, as the input has them
    // Direct record fields, for the formats that carry the record's own
    // fields (the recipe file, the clipboard text, our CSV and JSON): when
    // set, fitting uses them as they stand instead of guessing from the
    // categories.
    std::optional<QString> group, course, cuisine, effort, temp;
    std::optional<QString> total;   // "hh:mm" as written
    std::optional<QString> serves;
    bool directionsAreLines = false; // true: keep the lines, do not rewrap
};

// A problem found while reading: reported as FILE:LINE: RECIPE: text, and the
// recipe (or the part of the input) it names was skipped.
struct ReadProblem {
    SourcePlace place;
    QString recipe;   // the title when known, else empty
    QString text;
};

struct ReadResult {
    std::vector<SourceRecipe> recipes;
    std::vector<ReadProblem> problems;   // each one skipped something
};

} // namespace cko::convert
