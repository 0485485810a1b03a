#pragma once
// Ingredient lines for another number served: every amount of a line is
// multiplied and written back readably ("1/3 cup" times 3 is "1 cup", "3
// eggs" times 1/2 is "1 1/2 eggs"), a unit word follows its number ("1 cup"
// becomes "2 cups"), and a line with nothing to multiply ("salt to taste")
// stays as it is, marked as not scaled.
//
// What is multiplied: the line's amount (both ends of a range); the same
// amount in other units beside it ("1 1/4 cups / 160 g flour", "60 grams
// (1/2 cup) oats", "1½ (7 g) teaspoons"); and a measure added to it ("1
// cup plus 2 tablespoons"). What is not: the size of each thing counted
// ("2 (14 oz) cans", "1 package (8 oz)"), measures in the middle of the
// words ("cut into 1/2-inch cubes"), and a line whose amount is a length
// ("2-inch piece ginger").
//
// A line is first cut into pieces (ScalableLine), once; writing it for a
// factor then only multiplies and formats, which is what a page script
// needs to do the same.

#include "data/amount.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace cko::amount {

struct LinePiece {
    enum class Kind : quint8 {
        Text,   // written as it is
        Number, // value times the factor, written by writeNumber(form, point, metric)
        Unit,   // singular or plural after the Number piece `number`
    };
    Kind kind = Kind::Text;
    QString text;   // Text: the text; Number: as the line wrote it; Unit: the word as written
    double value = 0;
    NumberForm form = NumberForm::Whole;
    char16_t decimalPoint = u'.';
    bool metric = false;
    QString singular; // Unit: the word for one or less ("cup"), in the line's capitals
    QString plural;   // Unit: the word for more than one ("cups"); equal to singular for abbreviations
    int number = -1;  // Unit: the index of the Number piece that decides
};

struct ScalableLine {
    QList<LinePiece> pieces;
    bool scalable = false; // false: the line is written as it is, whatever the factor

    // The line for `factor`; the line itself for 1 or when not scalable.
    QString write(double factor) const;
};

ScalableLine scalableLine(QStringView line);

// The line for `factor`; *scaled, when given, says whether anything in it
// was multiplied (false: shown as it is, to be marked).
QString scaleLine(QStringView line, double factor, bool* scaled = nullptr);

// The factor from `served` to `wanted` people; 1 when either is not a
// positive number.
double servingsFactor(double served, double wanted);

} // namespace cko::amount
