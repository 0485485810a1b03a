#pragma once
// A recipe as another program's file holds it, before it is fitted into the
// record: every text whole, in Unicode, with where it came from. The readers
// of the outside formats produce these; the fitting step (fit.h) turns each
// into a record and reports what did not fit.

#include <QString>
#include <QStringList>
#include <QStringTokenizer>

#include <functional>
#include <utility>
#include <optional>
#include <vector>

namespace cko::convert {

// Where a piece of input came from, for the messages "FILE:LINE: RECIPE: ...".
struct SourcePlace {
    QString file;   // as named on the command line ("-" for standard input)
    int line = 0;   // 1-based line of the recipe's first line; 0 when unknown
};

// The record holds 40 ingredient and 40 direction lines of 40 characters.
// A reader keeps at most kKeptLines lines of a list (one beyond the
// record's, for the cut report), and paragraphs of directions until they
// hold kKeptText characters that are not blanks; what comes after can never
// reach the record and is only counted. A recipe of 100,000 lines so takes
// the memory of one of 41.
constexpr qsizetype kKeptLines = 41;
constexpr qsizetype kKeptText = 8192;
// Of the categories and keywords, far more than can find a place (five
// attributes, a comment of 40 characters) are kept; the rest are counted.
constexpr qsizetype kKeptCategories = 256;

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
    // Labelled texts the record has no field for ("Source", "Grandma"), in
    // input order: they follow the directions while there is room.
    QList<std::pair<QString, QString>> extra;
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
    // The texts are a record's own, as this converter wrote them out: a tab
    // in them is a byte the record held and stays one. From anywhere else a
    // tab is a control character like the others and becomes a blank.
    bool tabsAreText = false;

    // What the reader counted instead of keeping: ingredient lines, and
    // direction lines (directionsAreLines) or the characters the paragraphs
    // would add to the directions, words joined by one blank.
    qsizetype ingredientsNotKept = 0;
    qsizetype directionsNotKept = 0;
    qsizetype directionText = 0; // characters other than blanks kept so far
    qsizetype categoriesNotKept = 0;

    // Keeps the category, or counts it once kKeptCategories are kept.
    bool addCategory(QString category)
    {
        if (categories.size() >= kKeptCategories) {
            ++categoriesNotKept;
            return false;
        }
        categories << std::move(category);
        return true;
    }
    // Each part of `text` between separators that is not blank, trimmed.
    void addCategories(QStringView text, char16_t separator)
    {
        for (QStringView part : QStringTokenizer(text, separator))
            if (!part.trimmed().isEmpty())
                addCategory(part.trimmed().toString());
    }

    // A labelled text of no field of its own ("Source", "Grandma"): kept in
    // `extra` while fewer than kKeptLines are, its blanks tidied; an empty
    // value is no note.
    bool addNote(const QString& label, const QString& value)
    {
        const QString v = value.simplified();
        if (v.isEmpty() || extra.size() >= kKeptLines)
            return false;
        extra.append({label, v.left(kKeptText)});
        return true;
    }

    // Keeps the line, or counts it once kKeptLines are kept; false then.
    bool addIngredient(QString line)
    {
        if (ingredients.size() >= kKeptLines) {
            ++ingredientsNotKept;
            return false;
        }
        ingredients << std::move(line);
        return true;
    }

    // A direction line (directionsAreLines) or paragraph: kept, or counted.
    bool addDirection(QString text)
    {
        if (directionsAreLines) {
            if (directions.size() >= kKeptLines) {
                ++directionsNotKept;
                return false;
            }
            directions << std::move(text);
            return true;
        }
        qsizetype letters = 0, words = 0;
        bool inWord = false;
        for (QChar c : text) {
            const bool blank = c.isSpace();
            letters += blank ? 0 : 1;
            words += (!blank && !inWord) ? 1 : 0;
            inWord = !blank;
        }
        if (directionText >= kKeptText) {
            directionsNotKept += letters + words;
            return false;
        }
        directionText += letters;
        directions << std::move(text);
        return true;
    }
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

    // Takes the recipes and problems of `more` behind its own.
    void append(ReadResult&& more)
    {
        for (SourceRecipe& r : more.recipes)
            recipes.push_back(std::move(r));
        for (ReadProblem& p : more.problems)
            problems.push_back(std::move(p));
    }

    // Whether one more recipe, starting at `place`, may be given; when not,
    // the problem that says so is added and the reader stops.
    bool roomFor(const SourcePlace& place, std::size_t maxRecipes)
    {
        if (recipes.size() < maxRecipes)
            return true;
        problems.push_back({place, QString(),
                            QStringLiteral("the converter's limit of %1 recipes in memory is reached; this recipe "
                                           "and the rest of the file are not read")
                                .arg(maxRecipes)});
        return false;
    }
};

} // namespace cko::convert
