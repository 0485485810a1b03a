#pragma once
// How the converter lays texts that are longer than a record's fields into
// its lines, and how the writers read them back whole.
//
// An ingredient longer than a line goes on: its next lines start with two
// blanks (a hanging indent, as the main window and the printout show it),
// and the writers join them again into one ingredient, one blank between.
// A word longer than a line is split, and the line that holds the rest of
// it starts with three blanks: it is joined without a blank.
//
// Texts with no field of their own (the rest of a long name, the yield's
// words, a source, a note, keywords) follow the directions after an empty
// line, each as a labelled paragraph that starts a line of its own
// ("Yield: 24 cookies"). The writers take them back into the fields their
// formats have for them.

#include <QString>
#include <QStringList>

#include <vector>

namespace cko::convert {

// The indent that marks a continuation line of an ingredient.
constexpr int kContinuationIndent = 2;

// True for a line that continues the ingredient above it.
bool isContinuation(QStringView line);

// The record lines of one ingredient: the first `width` characters at most,
// broken at a blank where there is one, the rest on indented lines; at most
// maxLines of them, *laidTo then telling how far into `whole` they reach.
QList<QByteArray> layIngredient(const QByteArray& whole, int width, int maxLines = 1 << 30,
                                qsizetype* laidTo = nullptr);

// The record's ingredient lines with every continuation joined to the
// ingredient it continues (one blank between).
QStringList wholeIngredients(const QStringList& lines);

struct Note {
    QString label; // "Yield", "Source", "Prep time"
    QString value;
};

// The labels the converter itself writes and the header words of the
// outside formats it knows; only these are taken for notes when read back.
bool isNoteLabel(QStringView label);

// "Label: value" when `paragraph` starts with a known label.
bool noteOf(QStringView paragraph, Note* note);

// Direction lines split into the directions proper and the labelled notes
// that follow them after an empty line.
struct DirectionParts {
    QStringList body;        // lines, as the record holds them
    std::vector<Note> notes; // in order
    QString note(QStringView label) const; // its value, or empty
};
DirectionParts splitDirections(const QStringList& lines);

// The directions proper as whole steps: lines joined by one blank, a step
// ending at an empty line or after a line that ends a sentence.
QStringList stepsOf(const QStringList& body);

} // namespace cko::convert
