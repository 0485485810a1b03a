#pragma once
// The amounts of a recipe as the HTML cookbook carries them: where the
// amount of an ingredient line stands, what it is, its unit and the
// ingredient it measures, so that the page's script only multiplies, sums
// and formats.

#include <QString>

#include <optional>
#include <vector>

namespace cko::convert {

// A unit the cookbook can sum and name.
struct CookbookUnit {
    QString id;
    char kind;   // 'v' volume (base: millilitres) or 'w' weight (grams)
    double base; // one of it in the base unit
    QString singular;
    QString plural;
    QString system; // "us" or "metric"
};
const std::vector<CookbookUnit>& cookbookUnits();

struct CookbookAmount {
    int start = 0; // the amount and its unit: [start, end) of the line
    int end = 0;
    double low = 0;
    double high = 0; // == low unless a range
    char style = 'f'; // 'f' fractions, 'd' decimals, 'c' decimals with a comma
    QString unitId;   // of cookbookUnits(); empty for a count or an unknown unit
    QString unitWritten; // the unit as the line wrote it, empty for none
    QString unitGap;     // what stands between the amount and the unit
    QString rangeSeparator;
    QString item; // the ingredient, for summing: lower case, without notes
};
std::optional<CookbookAmount> cookbookAmount(const QString& line);

// The number served, from the record's field ("4", "4-6" as 4); 0 when the
// field holds no number.
double servedNumber(const QString& serves);

} // namespace cko::convert
