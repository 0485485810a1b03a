#pragma once
// Amounts in ingredient lines: "1 1/2 cups flour" read into an amount (a
// number or a range), a unit and the rest, and amounts written back the way
// a cook writes them.
//
// Lines are Unicode (a record's Windows-1252 text comes through ansi_text,
// so its ½ ¼ ¾ arrive as U+00BD, U+00BC, U+00BE); the other Unicode vulgar
// fractions (⅓ ⅛ ...) and the fraction slash are read too.
//
// What is read, in this order from the start of the line (leading blanks
// skipped):
//   - the amount: a whole number, a decimal with a point or a comma ("1,5";
//     "1,000" is a thousand), a fraction "3/4", a mixed number "1 1/2",
//     "1-1/2" or "1 and 1/2", a vulgar fraction alone or after a whole
//     number ("1½", "1 ½"), or a number word: one to twelve, "half" (and
//     "half a"), "a" or "an" before a unit or a size ("a pinch", "an
//     8-ounce block");
//   - a range: amount, then "-", "–", "—" or "to", then an amount larger
//     than the first ("2-3", "2 to 3", "1 1/2-2");
//   - a size of what is counted: "(14 oz)", "14-ounce", "x 400 g" ("1 (14 oz)
//     can", "2 x 400 g tins"), a volume or a weight;
//   - a unit: English and metric words and their abbreviations, the
//     Meal-Master ones included ("tb", "ts", "c", "pn", "cn" ...), with or
//     without a full stop, directly after the number or after a blank or
//     hyphen ("455g", "2-inch").
// A line that does not start with an amount has none: all of it is rest;
// so has a line that is a number and nothing else ("2"). A fraction joined
// to a length by a hyphen is not part of the amount: "9 3/4-inch chops" are
// nine chops.
//
// The reading is a hand-written scanner rather than regular expressions:
// the converter runs it over a million lines (it takes about 100 ns a line,
// allocating nothing), and the rules above (a range only when the second
// number is larger, "a" only before a unit, a second number a size only
// when a volume or weight follows it) read more plainly as code than as one
// pattern.

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace cko::amount {

enum class UnitKind : quint8 {
    None,   // a length ("inch") or anything that is neither measured nor counted
    Volume, // convertible through millilitres
    Weight, // convertible through grams
    Count,  // cans, cloves, pinches ...: summed only with the same unit
};

// One unit as this program knows it. The table lives for the program's run;
// compare units by pointer or by `name`.
struct Unit {
    const char* name;       // canonical English name, singular: "cup", "gram"
    const char* plural;     // "cups", "grams"
    UnitKind kind;
    double base;            // millilitres (Volume) or grams (Weight) in one; 0 otherwise
    const char* mealMaster; // the two-column Meal-Master abbreviation, "" when none
    bool metric;            // written with decimals
};

// How the number was written, so that it is written back alike.
enum class NumberForm : quint8 {
    Whole,    // "3"
    Fraction, // "3/4", "1 1/2"
    Vulgar,   // "½", "1½"
    Decimal,  // "1.5", "1,5"
    Word,     // "one", "half", "a"
};

// A number or a range as read.
struct Quantity {
    double low = 0;
    double high = 0; // equal to low unless `range`
    bool range = false;
    NumberForm form = NumberForm::Whole;
    char16_t decimalPoint = u'.'; // ',' when the line wrote "1,5"
    bool spacedRange = false;     // "2 - 3" rather than "2-3"
    bool wordRange = false;       // "2 to 3"
};

// A span of the line: [start, start + length). start is -1 when absent.
struct Span {
    qsizetype start = -1;
    qsizetype length = 0;
    bool present() const { return start >= 0; }
    qsizetype end() const { return start + length; }
    QStringView of(QStringView line) const { return present() ? line.sliced(start, length) : QStringView(); }
};

// What parse() reads from one line. Text is given as spans of that line, so
// reading allocates nothing.
struct IngredientAmount {
    bool hasAmount = false;
    Quantity amount;
    Span amountSpan;           // "1 1/2", "2 to 3", "a"
    Span rangeSeparator;       // of a range: "-", " to ", " – "
    const Unit* unit = nullptr; // nullptr when no unit was read
    Span unitSpan;             // the unit as written: "Tbsp.", "cups"
    bool hasSize = false;      // "1 (14 oz) can": the 14 oz
    Quantity size;
    const Unit* sizeUnit = nullptr;
    Span sizeSpan;             // "(14 oz)", "14-ounce", "x 400 g", "10-ounce (280g)"
    qsizetype restStart = 0;   // the rest of the line from here (blanks skipped)

    QStringView rest(QStringView line) const { return line.sliced(qMin(restStart, line.size())); }
    QStringView unitText(QStringView line) const { return unitSpan.of(line); }
    UnitKind kind() const { return unit ? unit->kind : UnitKind::None; }
    // True when the size is the amount again in other units ("1½ (7 g)
    // teaspoons"), which scales with it, rather than the size of each thing
    // counted ("2 (14 oz) cans"), which does not.
    bool sizeIsEquivalent() const { return hasSize && (kind() == UnitKind::Volume || kind() == UnitKind::Weight); }
    // The Meal-Master abbreviation of the unit, "" when it has none or there is no unit.
    const char* mealMaster() const { return unit ? unit->mealMaster : ""; }
};

IngredientAmount parse(QStringView line);

// An amount or a range that makes up all of `text` (blanks around it
// allowed), as in a column of amounts: "1 1/2", "2-3", "½". False, and `q`
// untouched, when the text is anything else.
bool parseQuantity(QStringView text, Quantity& q);

// The unit one word names ("tbsp", "Tbsp.", "cups", "ml"), or nullptr. "t"
// is a teaspoon and "T" a tablespoon; every other spelling is matched
// without case.
const Unit* findUnit(QStringView word);
// The unit of a canonical name ("cup", "gram"), or nullptr.
const Unit* unitNamed(QStringView name);

// One number written as a cook writes it. Fractions (the non-metric forms)
// use the denominators 2, 3, 4, 8 and 16: "1 1/2", "2/3"; a value close to
// such a fraction is written as it ("0.9999" as "1"). Vulgar writes ½ ¼ ¾
// (the ones Windows-1252 holds) after the whole number ("1½") and the other
// fractions as Fraction does. Decimal, and every number of a metric unit,
// is written with at most two decimals below ten ("1.67"), whole from ten up
// ("333", "83") but for a half below a hundred ("12.5"), with `decimalPoint`.
QString writeNumber(double value, NumberForm form, char16_t decimalPoint = u'.', bool metric = false);

// A quantity as the line wrote it, a range with its own separator ("2-3",
// "2 - 3", "2 to 3").
QString writeQuantity(const Quantity& q, bool metric = false);

} // namespace cko::amount
