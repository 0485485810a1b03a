#pragma once
// Small pieces the readers share: walking a text line by line without
// copying it, blank tests, paragraph building and the time texts that the
// outside formats write.

#include "source_recipe.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <optional>

namespace cko::convert::detail {

// The lines of a text, one at a time. A line ends at CR LF, CR or LF; a
// line break at the very end gives no empty last line. Lines are views into
// the text, which must outlive the cursor.
class LineCursor {
public:
    explicit LineCursor(QStringView text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    // The next line; lineNumber() is then its 1-based number.
    QStringView next();
    int lineNumber() const { return line_; }

private:
    QStringView text_;
    qsizetype pos_ = 0;
    int line_ = 0;
};

// Splits at CR LF, CR or LF; a break at the very end gives no empty line.
QStringList splitLines(QStringView text);

bool isBlank(QStringView s);

// The text between a run of `mark` at the start and one at the end,
// trimmed: "== Filling ==" gives "Filling".
QString betweenMarks(QStringView line, QChar mark);

// The parts that are not empty, in order, one blank between each two (an
// ingredient's amount, unit and text).
QString joinNonEmpty(std::initializer_list<QStringView> parts);

// A paragraph of directions out of wrapped lines: each line with text is
// trimmed and joined to the ones before by one blank; flushInto() hands the
// paragraph to the recipe's directions and starts the next.
class ParagraphBuilder {
public:
    void add(QStringView line);
    void flushInto(SourceRecipe& recipe);

private:
    QString current_;
};

// "PT1H30M", "P0DT45M", "PT90M", "P1D": minutes, rounded; nothing for a
// text that is no duration, for years and months, or for an absurd size.
std::optional<int> parseIsoDuration(QStringView text);

// What people write for a time: "90", "1:30", "1 hr 30 min", "45 minutes",
// "1h30", or an ISO 8601 duration. Nothing when it is none of these.
std::optional<int> parseTimeText(QStringView text);

// The 1-based line of a position of a text.
int lineOf(QStringView text, qsizetype pos);

} // namespace cko::convert::detail
