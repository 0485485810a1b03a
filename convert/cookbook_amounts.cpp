/*
 * Finds the amount at the front of an ingredient line by walking one position forward through it:
 * a number, perhaps a second one that makes a range, then a unit word. Whatever follows the last
 * part recognised becomes the item used for summing. Unit words lead to ids, and the ids to the
 * rows of the unit table, which hold the size in millilitres or grams. The number of people served
 * is read with the same number parser.
 */
#include "cookbook_amounts.h"

#include <QRegularExpression>

#include <cmath>

namespace cko::convert {
namespace {

// A spelling and the id it stands for; each id used here must also be a row of cookbookUnits(),
// where its system and size are looked up.
struct UnitWord {
    const char* word;
    const char* id;
};

// The words of the units, long forms and abbreviations, each to its id.
constexpr UnitWord kUnitWords[] = {
    {"cups", "cup"}, {"cup", "cup"}, {"c", "cup"},
    {"tablespoons", "tbsp"}, {"tablespoon", "tbsp"}, {"tbsp", "tbsp"}, {"tbs", "tbsp"}, {"tb", "tbsp"}, {"T", "tbsp"},
    {"teaspoons", "tsp"}, {"teaspoon", "tsp"}, {"tsp", "tsp"}, {"ts", "tsp"}, {"t", "tsp"},
    {"pints", "pt"}, {"pint", "pt"}, {"pt", "pt"},
    {"quarts", "qt"}, {"quart", "qt"}, {"qt", "qt"},
    {"gallons", "gal"}, {"gallon", "gal"}, {"gal", "gal"},
    {"fl oz", "floz"}, {"fl. oz", "floz"},
    {"millilitres", "ml"}, {"milliliters", "ml"}, {"millilitre", "ml"}, {"milliliter", "ml"}, {"ml", "ml"},
    {"cl", "cl"}, {"dl", "dl"},
    {"litres", "l"}, {"liters", "l"}, {"litre", "l"}, {"liter", "l"}, {"l", "l"},
    {"ounces", "oz"}, {"ounce", "oz"}, {"oz", "oz"},
    {"pounds", "lb"}, {"pound", "lb"}, {"lbs", "lb"}, {"lb", "lb"},
    {"grams", "g"}, {"gram", "g"}, {"gr", "g"}, {"g", "g"},
    {"kilograms", "kg"}, {"kilogram", "kg"}, {"kg", "kg"},
};

// Gives 0 for any other character, though the pattern in readNumber lets only these three through.
double fractionValue(QChar c)
{
    switch (c.unicode()) {
    case 0xbd: return 0.5;
    case 0xbc: return 0.25;
    case 0xbe: return 0.75;
    default: return 0;
    }
}

// One number at `pos`: "2", "1.5", "1,5", "1/2", "1 1/2", "1½", "½".
std::optional<double> readNumber(const QString& s, int& pos, char& style)
{
    // The order of the alternatives matters: the mixed form comes first and the bare integer last,
    // or "1 1/2" would be read as 1 and the rest left to the unit and item. \G ties the match to
    // `pos`, so a number further along the line is not picked up.
    static const QRegularExpression number(QStringLiteral(
        R"(\G(?:(\d+)\s+(\d+)/(\d+)|(\d+)/(\d+)|(\d+)([.,])(\d+)|(\d+)?([\x{bd}\x{bc}\x{be}])|(\d+)))"));
    const QRegularExpressionMatch m = number.match(s, pos);
    if (!m.hasMatch())
        return std::nullopt;
    double v = 0;
    // The group that captured something tells which form matched: 1 to 3 mixed, 4 and 5 a
    // fraction, 6 to 8 a decimal, 9 and 10 a fraction character, 11 an integer.
    if (m.capturedLength(1)) {
        const double d = m.captured(3).toDouble();
        // A zero denominator counts as no number, and `pos` stays where it was.
        if (d == 0)
            return std::nullopt;
        v = m.captured(1).toDouble() + m.captured(2).toDouble() / d;
    } else if (m.capturedLength(4)) {
        const double d = m.captured(5).toDouble();
        if (d == 0)
            return std::nullopt;
        v = m.captured(4).toDouble() / d;
    } else if (m.capturedLength(6)) {
        v = (m.captured(6) + QLatin1Char('.') + m.captured(8)).toDouble();
        style = m.captured(7) == u"," ? 'c' : 'd';
    } else if (m.capturedLength(10)) {
        // For a lone "½" group 9 is empty and converts to 0, giving 0 + 0.5; "1½" gives 1 + 0.5.
        v = m.captured(9).toDouble() + fractionValue(m.captured(10).at(0));
    } else {
        v = m.captured(11).toDouble();
    }
    // Moved only on success, so the caller can go on from here at the separator or the unit.
    pos = static_cast<int>(m.capturedEnd());
    return v;
}

} // namespace

const std::vector<CookbookUnit>& cookbookUnits()
{
    // Built on the first call and kept for the life of the program, so the reference stays valid.
    // The sizes agree with one another: 16 tbsp of 14.7868 ml make a cup of about 236.588 ml.
    static const std::vector<CookbookUnit> units = {
        {QStringLiteral("cup"), 'v', 236.588, QStringLiteral("cup"), QStringLiteral("cups"), QStringLiteral("us")},
        {QStringLiteral("tbsp"), 'v', 14.7868, QStringLiteral("tbsp"), QStringLiteral("tbsp"), QStringLiteral("us")},
        {QStringLiteral("tsp"), 'v', 4.92892, QStringLiteral("tsp"), QStringLiteral("tsp"), QStringLiteral("us")},
        {QStringLiteral("floz"), 'v', 29.5735, QStringLiteral("fl oz"), QStringLiteral("fl oz"), QStringLiteral("us")},
        {QStringLiteral("pt"), 'v', 473.176, QStringLiteral("pint"), QStringLiteral("pints"), QStringLiteral("us")},
        {QStringLiteral("qt"), 'v', 946.353, QStringLiteral("quart"), QStringLiteral("quarts"), QStringLiteral("us")},
        {QStringLiteral("gal"), 'v', 3785.41, QStringLiteral("gallon"), QStringLiteral("gallons"), QStringLiteral("us")},
        {QStringLiteral("ml"), 'v', 1, QStringLiteral("ml"), QStringLiteral("ml"), QStringLiteral("metric")},
        {QStringLiteral("cl"), 'v', 10, QStringLiteral("cl"), QStringLiteral("cl"), QStringLiteral("metric")},
        {QStringLiteral("dl"), 'v', 100, QStringLiteral("dl"), QStringLiteral("dl"), QStringLiteral("metric")},
        {QStringLiteral("l"), 'v', 1000, QStringLiteral("l"), QStringLiteral("l"), QStringLiteral("metric")},
        {QStringLiteral("oz"), 'w', 28.3495, QStringLiteral("oz"), QStringLiteral("oz"), QStringLiteral("us")},
        {QStringLiteral("lb"), 'w', 453.592, QStringLiteral("lb"), QStringLiteral("lb"), QStringLiteral("us")},
        {QStringLiteral("g"), 'w', 1, QStringLiteral("g"), QStringLiteral("g"), QStringLiteral("metric")},
        {QStringLiteral("kg"), 'w', 1000, QStringLiteral("kg"), QStringLiteral("kg"), QStringLiteral("metric")},
    };
    return units;
}

std::optional<CookbookAmount> cookbookAmount(const QString& line)
{
    CookbookAmount a;
    int pos = 0;
    while (pos < line.size() && line[pos].isSpace())
        ++pos;
    a.start = pos;
    const std::optional<double> low = readNumber(line, pos, a.style);
    if (!low || *low <= 0)
        return std::nullopt;
    a.low = a.high = *low;
    // A range: "2-3", "2 - 3", "2 to 3".
    static const QRegularExpression rangeSep(QStringLiteral(R"(\G(\s*[-\x{2013}]\s*|\s+to\s+))"));
    if (const QRegularExpressionMatch m = rangeSep.match(line, pos); m.hasMatch()) {
        int at = static_cast<int>(m.capturedEnd());
        // The upper number's style goes into a copy, so the lower number decides the style of the
        // whole range.
        char style = a.style;
        // An upper number that is missing or not greater than the lower one leaves `pos` before
        // the separator, and the amount stays a single number.
        if (const std::optional<double> high = readNumber(line, at, style); high && *high > *low) {
            a.high = *high;
            a.rangeSeparator = m.captured(1);
            pos = at;
        }
    }
    a.end = pos;
    // The unit: a whole word (an abbreviation may end in a full stop).
    static const QRegularExpression unitWord(QStringLiteral(R"(\G(\s*)((?:fl\.? oz|[A-Za-z]+)\.?)(?![A-Za-z]))"));
    // The "fl oz" form is tried before the plain word, since its blank would otherwise end the
    // word at "fl". The lookahead keeps part of a longer word from matching.
    if (const QRegularExpressionMatch m = unitWord.match(line, pos); m.hasMatch()) {
        QString word = m.captured(2);
        const bool stop = word.endsWith(u'.');
        // The full stop is dropped only for the lookup; unitWritten keeps it.
        const QString bare = stop ? word.chopped(1) : word;
        for (const UnitWord& u : kUnitWords) {
            const QString known = QString::fromLatin1(u.word);
            // "T" is a tablespoon and "t" a teaspoon; other words in any case.
            const bool same = known.size() == 1 ? bare == known : bare.compare(known, Qt::CaseInsensitive) == 0;
            if (same) {
                a.unitId = QString::fromLatin1(u.id);
                a.unitWritten = word;
                a.unitGap = m.captured(1);
                // The end moves past the word only for a known unit: in "2 large eggs" it stays
                // after the 2, and "large eggs" becomes the item.
                a.end = static_cast<int>(m.capturedEnd());
                break;
            }
        }
    }
    // Whole metric amounts switch from fractions to decimals, so "500 g" gets 'd' while "1/2 l"
    // and "2 cups" keep 'f'.
    if (a.unitId.isEmpty() == false && a.style == 'f') {
        for (const CookbookUnit& u : cookbookUnits())
            if (u.id == a.unitId && u.system == u"metric" && a.low == std::floor(a.low) && a.high == std::floor(a.high))
                a.style = 'd';
    }
    // "2 cups of Flour, sifted" comes down to "flour", so lines that differ only in such notes
    // share one item.
    QString item = line.mid(a.end).trimmed().toLower();
    if (item.startsWith(QStringLiteral("of ")))
        item = item.mid(3);
    // A comma or bracket in first place is not cut at, since that would leave the item empty.
    if (const qsizetype comma = item.indexOf(u','); comma > 0)
        item = item.left(comma);
    if (const qsizetype paren = item.indexOf(u'('); paren > 0)
        item = item.left(paren);
    a.item = item.simplified();
    return a;
}

// The number must come first, after blanks at most; a range gives its lower end because reading
// stops after one number. Missing, zero and unreadable numbers all give 0.
double servedNumber(const QString& serves)
{
    int pos = 0;
    while (pos < serves.size() && serves[pos].isSpace())
        ++pos;
    char style = 'f';
    const std::optional<double> v = readNumber(serves, pos, style);
    return v && *v > 0 ? *v : 0;
}

} // namespace cko::convert
