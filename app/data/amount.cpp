/*
 * Scans the start of an ingredient line by hand for an amount, a size and a unit, and formats
 * numbers back into text. parse() drives the reading: it takes a number or a range through
 * readQuantity, readAmount and readNumeral, then tries a size, then a unit, moving one index past
 * whatever was accepted. The small readers take a position and hand back the index after what they
 * read, so when a try fails the caller goes on from its old position. Units are pointers into one
 * constant table, found through a sorted index of spellings that is built on first use. Writing
 * tries a kitchen fraction first and falls back to a rounded decimal.
 */
#include "data/amount.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace cko::amount {

namespace {

// In millilitres. The two constants must stay in step, for the units below mix them: 6 x
// 4.92892159375 = 29.5735295625, so a tablespoon (3 teaspoons) is half a fluid ounce and a cup (8
// fluid ounces) is 236.5882365 ml.
constexpr double kTeaspoon = 4.92892159375;
constexpr double kFluidOunce = 29.5735295625;

// The units. Count units carry no base: a can is not a number of millilitres.
const Unit kUnits[] = {
    {"teaspoon", "teaspoons", UnitKind::Volume, kTeaspoon, "ts", false},
    {"tablespoon", "tablespoons", UnitKind::Volume, 3 * kTeaspoon, "tb", false},
    {"fluid ounce", "fluid ounces", UnitKind::Volume, kFluidOunce, "fl", false},
    {"cup", "cups", UnitKind::Volume, 8 * kFluidOunce, "c", false},
    {"pint", "pints", UnitKind::Volume, 16 * kFluidOunce, "pt", false},
    {"quart", "quarts", UnitKind::Volume, 32 * kFluidOunce, "qt", false},
    {"gallon", "gallons", UnitKind::Volume, 128 * kFluidOunce, "ga", false},
    {"millilitre", "millilitres", UnitKind::Volume, 1, "ml", true},
    {"centilitre", "centilitres", UnitKind::Volume, 10, "cl", true},
    {"decilitre", "decilitres", UnitKind::Volume, 100, "dl", true},
    {"litre", "litres", UnitKind::Volume, 1000, "l", true},
    {"milligram", "milligrams", UnitKind::Weight, 0.001, "mg", true},
    {"gram", "grams", UnitKind::Weight, 1, "g", true},
    {"kilogram", "kilograms", UnitKind::Weight, 1000, "kg", true},
    {"ounce", "ounces", UnitKind::Weight, 28.349523125, "oz", false},
    {"pound", "pounds", UnitKind::Weight, 453.59237, "lb", false},
    {"pinch", "pinches", UnitKind::Count, 0, "pn", false},
    {"dash", "dashes", UnitKind::Count, 0, "ds", false},
    {"drop", "drops", UnitKind::Count, 0, "dr", false},
    {"can", "cans", UnitKind::Count, 0, "cn", false},
    {"package", "packages", UnitKind::Count, 0, "pk", false},
    {"small", "small", UnitKind::Count, 0, "sm", false},
    {"medium", "medium", UnitKind::Count, 0, "md", false},
    {"large", "large", UnitKind::Count, 0, "lg", false},
    {"each", "each", UnitKind::Count, 0, "ea", false},
    {"slice", "slices", UnitKind::Count, 0, "sl", false},
    {"bunch", "bunches", UnitKind::Count, 0, "bn", false},
    {"carton", "cartons", UnitKind::Count, 0, "ct", false},
    {"clove", "cloves", UnitKind::Count, 0, "", false},
    {"head", "heads", UnitKind::Count, 0, "", false},
    {"sprig", "sprigs", UnitKind::Count, 0, "", false},
    {"stick", "sticks", UnitKind::Count, 0, "", false},
    {"stalk", "stalks", UnitKind::Count, 0, "", false},
    {"piece", "pieces", UnitKind::Count, 0, "", false},
    {"handful", "handfuls", UnitKind::Count, 0, "", false},
    {"jar", "jars", UnitKind::Count, 0, "", false},
    {"bottle", "bottles", UnitKind::Count, 0, "", false},
    {"box", "boxes", UnitKind::Count, 0, "", false},
    {"bag", "bags", UnitKind::Count, 0, "", false},
    {"container", "containers", UnitKind::Count, 0, "", false},
    {"tin", "tins", UnitKind::Count, 0, "", false},
    {"packet", "packets", UnitKind::Count, 0, "", false},
    {"envelope", "envelopes", UnitKind::Count, 0, "", false},
    {"sachet", "sachets", UnitKind::Count, 0, "", false},
    {"leaf", "leaves", UnitKind::Count, 0, "", false},
    {"strip", "strips", UnitKind::Count, 0, "", false},
    {"sheet", "sheets", UnitKind::Count, 0, "", false},
    {"loaf", "loaves", UnitKind::Count, 0, "", false},
    {"fillet", "fillets", UnitKind::Count, 0, "", false},
    {"ear", "ears", UnitKind::Count, 0, "", false},
    {"rib", "ribs", UnitKind::Count, 0, "", false},
    {"cube", "cubes", UnitKind::Count, 0, "", false},
    {"dozen", "dozen", UnitKind::Count, 0, "", false},
    {"inch", "inches", UnitKind::None, 0, "", false},
    {"centimetre", "centimetres", UnitKind::None, 0, "", true},
};

// Looks a unit up by its exact canonical name, walking the table. It is meant for names written in
// this code, not for text from a line: a name that is not found ends the program.
const Unit& unit(std::string_view name)
{
    for (const Unit& u : kUnits)
        if (name == u.name)
            return u;
    std::abort(); // a spelling below names a unit that is not in the table
}

// One extra spelling of a unit. The text has to be lower case because readWord lower-cases the
// input before it is looked up, and has no final full stop because readUnit steps over that
// itself.
struct Spelling {
    std::string_view text; // lower case
    // A canonical name from kUnits, letter for letter; unit() aborts on any other when the index
    // is built.
    const char* unit;
};

// Every spelling, lower case, without a final full stop. The canonical names
// and their plurals are added from the table.
const Spelling kSpellings[] = {
    {"tsp", "teaspoon"}, {"tsps", "teaspoon"}, {"tspn", "teaspoon"}, {"ts", "teaspoon"},
    {"tea spoon", "teaspoon"}, {"teasp", "teaspoon"},
    {"tbsp", "tablespoon"}, {"tbsps", "tablespoon"}, {"tbs", "tablespoon"}, {"tbl", "tablespoon"},
    {"tbls", "tablespoon"}, {"tb", "tablespoon"}, {"tblsp", "tablespoon"}, {"tbspn", "tablespoon"},
    {"tablesp", "tablespoon"},
    {"fl oz", "fluid ounce"}, {"fl. oz", "fluid ounce"}, {"fl.oz", "fluid ounce"}, {"fl", "fluid ounce"}, {"floz", "fluid ounce"},
    {"fluid oz", "fluid ounce"},
    {"c", "cup"},
    {"pt", "pint"}, {"pts", "pint"},
    {"qt", "quart"}, {"qts", "quart"},
    {"gal", "gallon"}, {"gals", "gallon"}, {"ga", "gallon"},
    {"ml", "millilitre"}, {"mls", "millilitre"}, {"milliliter", "millilitre"}, {"milliliters", "millilitre"},
    {"cl", "centilitre"}, {"centiliter", "centilitre"}, {"centiliters", "centilitre"},
    {"dl", "decilitre"}, {"deciliter", "decilitre"}, {"deciliters", "decilitre"},
    {"l", "litre"}, {"lt", "litre"}, {"ltr", "litre"}, {"ltrs", "litre"}, {"liter", "litre"}, {"liters", "litre"},
    {"mg", "milligram"}, {"mgs", "milligram"},
    {"g", "gram"}, {"gr", "gram"}, {"gm", "gram"}, {"gms", "gram"}, {"grs", "gram"}, {"gramme", "gram"},
    {"grammes", "gram"},
    {"kg", "kilogram"}, {"kgs", "kilogram"}, {"kilo", "kilogram"}, {"kilos", "kilogram"},
    {"oz", "ounce"}, {"ozs", "ounce"},
    {"lb", "pound"}, {"lbs", "pound"},
    {"pn", "pinch"}, {"pinchs", "pinch"},
    {"ds", "dash"},
    {"dr", "drop"},
    {"cn", "can"},
    {"pk", "package"}, {"pkg", "package"}, {"pkgs", "package"}, {"pack", "package"}, {"packs", "package"},
    {"sm", "small"},
    {"md", "medium"}, {"med", "medium"},
    {"lg", "large"}, {"lge", "large"},
    {"ea", "each"},
    {"sl", "slice"},
    {"bn", "bunch"},
    {"ct", "carton"},
    {"in", "inch"},
    {"cm", "centimetre"}, {"centimeter", "centimetre"}, {"centimeters", "centimetre"},
};

// The spellings in one sorted array, searched by halving.
struct SpellingIndex {
    std::vector<std::pair<std::string_view, const Unit*>> entries;

    // Gathers names, plurals and extra spellings, then sorts them by text, which find() depends
    // on. A spelling should stand for one unit only: the sort is not stable, so with two equal
    // texts either unit could come first and be the one found.
    SpellingIndex()
    {
        for (const Unit& u : kUnits) {
            entries.emplace_back(u.name, &u);
            // Units such as "small" or "dozen" have the same word for both; adding it twice would
            // only put equal keys into the index.
            if (std::strcmp(u.plural, u.name) != 0)
                entries.emplace_back(u.plural, &u);
        }
        for (const Spelling& s : kSpellings)
            entries.emplace_back(s.text, &unit(s.unit));
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    const Unit* find(std::string_view key) const
    {
        // lower_bound gives the first entry not less than the key, which for an unknown word is
        // merely its neighbour ("cupz" lands on "dash"), so the text has to be compared once more
        // before the unit is returned.
        const auto it = std::lower_bound(entries.begin(), entries.end(), key,
                                         [](const auto& e, std::string_view k) { return e.first < k; });
        return it != entries.end() && it->first == key ? it->second : nullptr;
    }
};

const SpellingIndex& spellings()
{
    // Built once, on the first call, and only read after that. The entries view string literals
    // and point into kUnits, which both last for the whole run.
    static const SpellingIndex index;
    return index;
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
// 32 is the distance between the cases in ASCII ('A' is 65, 'a' is 97). readWord passes only ASCII
// letters, so the narrowing to char loses nothing.
char asciiLower(char16_t c) { return static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c); }
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00a0' || c == u'\u2009' || c == u'\u202f'; }
// The dashes that may stand between the two numbers of a range. Mixed numbers such as "1-1/2" and
// joined units such as "2-inch" accept the plain hyphen only.
bool isDash(char16_t c) { return c == u'-' || c == u'\u2013' || c == u'\u2014' || c == u'\u2012' || c == u'\u2010'; }

// The value of a vulgar fraction character, 0 when it is none.
double vulgarValue(char16_t c)
{
    // Callers take any result above 0 as a hit, so 0 can serve as "not a fraction character".
    switch (c) {
    case u'\u00bd': return 1.0 / 2;
    case u'\u00bc': return 1.0 / 4;
    case u'\u00be': return 3.0 / 4;
    case u'\u2153': return 1.0 / 3;
    case u'\u2154': return 2.0 / 3;
    case u'\u2155': return 1.0 / 5;
    case u'\u2156': return 2.0 / 5;
    case u'\u2157': return 3.0 / 5;
    case u'\u2158': return 4.0 / 5;
    case u'\u2159': return 1.0 / 6;
    case u'\u215a': return 5.0 / 6;
    case u'\u2150': return 1.0 / 7;
    case u'\u2151': return 1.0 / 9;
    case u'\u2152': return 1.0 / 10;
    case u'\u215b': return 1.0 / 8;
    case u'\u215c': return 3.0 / 8;
    case u'\u215d': return 5.0 / 8;
    case u'\u215e': return 7.0 / 8;
    default: return 0;
    }
}

qsizetype skipBlanks(QStringView s, qsizetype i)
{
    while (i < s.size() && isBlank(s[i].unicode()))
        ++i;
    return i;
}

bool isSlash(char16_t c) { return c == u'/' || c == u'\u2044' || c == u'\u2215'; }

// Reads the ASCII word (letters only) at i, lower-cased into `buf`; returns
// its length, 0 when there is none or it is too long to be a number word or
// a unit.
qsizetype readWord(QStringView s, qsizetype i, char* buf, qsizetype cap)
{
    qsizetype n = 0;
    while (i + n < s.size() && isAsciiLetter(s[i + n].unicode())) {
        // Tested before the write, so `buf` needs room for `cap` letters and no more. A longer
        // word is refused whole rather than cut: with a cap of 2, "an" is read but "any" gives 0.
        // No terminator is written; callers use the returned length.
        if (n == cap)
            return 0;
        buf[n] = asciiLower(s[i + n].unicode());
        ++n;
    }
    return n;
}

// True at the end of the text too. Letters outside ASCII count as part of the word here although
// readWord stops at them, so a unit is not found in the first letters of an accented word.
bool boundaryAt(QStringView s, qsizetype i) { return i >= s.size() || !s[i].isLetterOrNumber(); }

struct Number {
    double value = 0;
    NumberForm form = NumberForm::Whole;
    char16_t decimalPoint = u'.';
    // One past the last character read, where the caller goes on.
    qsizetype end = 0;
};

// A run of digits at i; its value and end. Long runs saturate rather than overflow.
bool readDigits(QStringView s, qsizetype i, double& value, qsizetype& end)
{
    // `value` and `end` stay as they were when no digit stands at i.
    if (i >= s.size() || !isDigit(s[i].unicode()))
        return false;
    value = 0;
    while (i < s.size() && isDigit(s[i].unicode())) {
        // Below 1e15 one more digit gives less than 1e16. Beyond that the digits no longer change
        // the value but are still stepped over, so `end` lies after the whole run.
        if (value < 1e15)
            value = value * 10 + (s[i].unicode() - u'0');
        ++i;
    }
    end = i;
    return true;
}

// "3/4" at i (digits, slash, digits), no blanks inside.
bool readFraction(QStringView s, qsizetype i, double& value, qsizetype& end)
{
    double num = 0, den = 0;
    qsizetype e = 0;
    if (!readDigits(s, i, num, e) || e >= s.size() || !isSlash(s[e].unicode()))
        return false;
    // "1/0" is refused here, so readNumeral falls back to the whole number 1 and no division by
    // zero reaches the value.
    if (!readDigits(s, e + 1, den, e) || den == 0)
        return false;
    // The outputs are set only on success. readNumeral passes its own `e` as `end` and, after a
    // failed try, still needs it to mark the end of the whole number.
    value = num / den;
    end = e;
    return true;
}

// A number written with digits (or a vulgar fraction) at i.
bool readNumeral(QStringView s, qsizetype i, Number& out)
{
    if (i >= s.size())
        return false;
    if (const double v = vulgarValue(s[i].unicode()); v > 0) {
        out = {v, NumberForm::Vulgar, u'.', i + 1};
        return true;
    }
    // From here each form begins with the same run of digits. A plain fraction is tried before the
    // others because its numerator would otherwise pass for a whole number: "3/4" would be read as
    // 3 with "/4" left over.
    double whole = 0;
    qsizetype e = 0;
    if (!readDigits(s, i, whole, e))
        return false;
    if (double f = 0; readFraction(s, i, f, e)) {
        out = {f, NumberForm::Fraction, u'.', e};
        return true;
    }
    // Decimal point, or comma: "1,5" is one and a half, "1,000" a thousand.
    if (e + 1 < s.size() && (s[e] == u'.' || s[e] == u',') && isDigit(s[e + 1].unicode())) {
        const char16_t point = s[e].unicode();
        qsizetype d = e + 1;
        while (d < s.size() && isDigit(s[d].unicode()))
            ++d;
        const qsizetype digits = d - (e + 1);
        // Only a comma with exactly three digits after it and at most three before it separates
        // thousands: "12,500" gives 12 * 1000 + 500 = 12500. "1.500" stays the decimal 1.5, and
        // "2,25" is 2.25 with the comma kept as its decimal point.
        if (point == u',' && digits == 3 && e - i <= 3) {
            double thousands = 0;
            qsizetype unused = 0;
            readDigits(s, e + 1, thousands, unused);
            out = {whole * 1000 + thousands, NumberForm::Whole, u'.', d};
            return true;
        }
        double frac = 0, scale = 1;
        // Only the first twelve decimals add to the value, but `d` is already past all of them, so
        // no digits are left over for the rest of the line. For "1.25" the steps add 2 * 0.1 and 5
        // * 0.01.
        for (qsizetype k = e + 1; k < d && k < e + 1 + 12; ++k) {
            scale /= 10;
            frac += (s[k].unicode() - u'0') * scale;
        }
        out = {whole + frac, NumberForm::Decimal, point, d};
        return true;
    }
    // "1½"
    if (e < s.size()) {
        if (const double v = vulgarValue(s[e].unicode()); v > 0) {
            out = {whole + v, NumberForm::Vulgar, u'.', e + 1};
            return true;
        }
    }
    // "1 1/2", "1 ½", "1-1/2", "1 and 1/2"
    qsizetype j = e;
    // A hyphen has to be followed at once by the fraction; blanks and "and" are tried only without
    // one. When no fraction follows, `e` is still before the hyphen, so "2-3" ends after the 2 and
    // readQuantity can see the range.
    const bool dash = j < s.size() && s[j] == u'-';
    if (dash) {
        ++j;
    } else {
        j = skipBlanks(s, j);
        if (j > e && j + 3 < s.size() && s[j] == u'a' && s[j + 1] == u'n' && s[j + 2] == u'd' && isBlank(s[j + 3].unicode())) {
            // "and" is passed over only when a digit or a fraction character follows. Otherwise j
            // stays on the word, nothing below matches, and the whole number stands alone.
            const qsizetype k = skipBlanks(s, j + 3);
            if (k < s.size() && (isDigit(s[k].unicode()) || vulgarValue(s[k].unicode()) > 0))
                j = k;
        }
    }
    if (j > e && j < s.size()) {
        double f = 0;
        qsizetype fe = 0;
        // "9 3/4-inch chops" are nine chops, each three quarters of an inch.
        if (readFraction(s, j, f, fe) && f < 1
            && (dash || fe + 1 >= s.size() || s[fe] != u'-' || !isAsciiLetter(s[fe + 1].unicode()))) {
            out = {whole + f, NumberForm::Fraction, u'.', fe};
            return true;
        }
        // The same rule as above for a fraction character: "9 ¾-inch" stays 9, while "1 ½ cups"
        // becomes 1.5.
        if (!dash) {
            if (const double v = vulgarValue(s[j].unicode());
                v > 0 && (j + 2 >= s.size() || s[j + 1] != u'-' || !isAsciiLetter(s[j + 2].unicode()))) {
                out = {whole + v, NumberForm::Vulgar, u'.', j + 1};
                return true;
            }
        }
    }
    out = {whole, NumberForm::Whole, u'.', e};
    return true;
}

struct WordNumber {
    std::string_view word;
    double value;
};
// The longest of these has six letters, within the eight that readAmount reads.
const WordNumber kNumberWords[] = {
    {"one", 1}, {"two", 2}, {"three", 3}, {"four", 4}, {"five", 5}, {"six", 6},
    {"seven", 7}, {"eight", 8}, {"nine", 9}, {"ten", 10}, {"eleven", 11}, {"twelve", 12},
};


// The unit whose spelling starts at i and ends at a word boundary; `end` is
// after it and after a full stop that follows it. Two-word spellings ("fl
// oz", "fluid ounces") are tried before one-word ones.
const Unit* readUnit(QStringView s, qsizetype i, qsizetype& end)
{
    // Room for the longest two-word key: 14 letters, a full stop, a blank and 14 more letters make
    // 30.
    char buf[32];
    const qsizetype n = readWord(s, i, buf, 14);
    if (n == 0 || !boundaryAt(s, i + n))
        return nullptr;
    qsizetype e = i + n;
    // A second word after a blank or a full stop: "fl oz", "fl. oz.", "fluid ounces".
    {
        qsizetype j = e;
        qsizetype m = n;
        // The key is put together in `buf` behind the first word, with its full stop and one blank
        // kept as written, so "fl.oz", "fl. oz" and "fl oz" are three different keys. The j = -1
        // below means that no second word can follow.
        buf[m++] = (j < s.size() && s[j] == u'.') ? '.' : ' ';
        if (buf[m - 1] == '.') {
            ++j;
            if (j < s.size() && isBlank(s[j].unicode())) {
                buf[m++] = ' ';
                ++j;
            }
        } else if (j < s.size() && isBlank(s[j].unicode())) {
            ++j;
        } else {
            j = -1;
        }
        if (j > 0) {
            const qsizetype n2 = readWord(s, j, buf + m, 14);
            if (n2 > 0 && boundaryAt(s, j + n2)) {
                const std::string_view key(buf, static_cast<std::size_t>(m + n2));
                // A two-word match counts only for a unit whose canonical name itself has a blank,
                // which in the table is "fluid ounce". The end is then after the second word, so
                // "oz" is not left at the start of the rest.
                if (const Unit* u = spellings().find(key); u && std::strchr(u->name, ' ')) {
                    end = j + n2;
                    if (end < s.size() && s[end] == u'.')
                        ++end;
                    return u;
                }
            }
        }
    }
    const Unit* u = nullptr;
    // Case is looked at only for this single letter, and in the line itself because `buf` is
    // already lower-cased. It comes before the index, where "t" is not listed.
    if (n == 1 && s[i] == u'T')
        u = &unit("tablespoon");
    else if (n == 1 && s[i] == u't')
        u = &unit("teaspoon");
    else
        u = spellings().find(std::string_view(buf, static_cast<std::size_t>(n)));
    if (!u)
        return nullptr;
    // Either a full stop or "(s)" is taken in, not both, so that the unit's span covers the unit
    // as written.
    if (e < s.size() && s[e] == u'.')
        ++e;
    else if (e + 2 < s.size() && s[e] == u'(' && (s[e + 1] == u's' || s[e + 1] == u'S') && s[e + 2] == u')')
        e += 3; // "tablespoon(s)"
    end = e;
    return u;
}

// The amount (number word or numeral) at i, without a range.
bool readAmount(QStringView s, qsizetype i, Number& out, bool wordsToo, bool articles = true)
{
    // Digits come first; number words are looked at only when the caller allows them.
    if (readNumeral(s, i, out))
        return true;
    if (!wordsToo)
        return false;
    char buf[16];
    const qsizetype n = readWord(s, i, buf, 8);
    if (n == 0 || !boundaryAt(s, i + n))
        return false;
    const std::string_view w(buf, static_cast<std::size_t>(n));
    for (const WordNumber& number : kNumberWords) {
        if (w == number.word) {
            out = {number.value, NumberForm::Word, u'.', i + n};
            return true;
        }
    }
    // Sets `after` only when "a" or "an" follows at least one blank. The cap of 2 makes readWord
    // return 0 for longer words, so "half apple" does not lose its first letters.
    auto followedByArticle = [&](qsizetype at, qsizetype& after) {
        const qsizetype j = skipBlanks(s, at);
        if (j == at)
            return false;
        char b2[4];
        const qsizetype n2 = readWord(s, j, b2, 2);
        if ((n2 == 1 && b2[0] == 'a') || (n2 == 2 && b2[0] == 'a' && b2[1] == 'n')) {
            after = j + n2;
            return true;
        }
        return false;
    };
    if (w == "half") {
        qsizetype after = i + n;
        // The result is not needed: without an article `after` still points behind "half", as in
        // "half cup".
        followedByArticle(i + n, after); // "half a lemon"
        out = {0.5, NumberForm::Word, u'.', after};
        return true;
    }
    if (articles && (w == "a" || w == "an")) {
        // "a half cup"
        const qsizetype j = skipBlanks(s, i + n);
        char b2[8];
        const qsizetype n2 = j > i + n ? readWord(s, j, b2, 4) : 0;
        if (n2 == 4 && std::string_view(b2, 4) == "half" && boundaryAt(s, j + 4)) {
            out = {0.5, NumberForm::Word, u'.', j + 4};
            return true;
        }
        // "a pinch", "an ounce", "an 8-ounce block": only before a unit or
        // a size, for "a few" and "A splash of cream" have no amount.
        qsizetype unitEnd = 0;
        // The unit or size is only looked at here, not consumed. The amount ends after the
        // article, and parse() then reads "pinch" as the unit or "8-ounce" as the size from there.
        const Unit* u = j > i + n ? readUnit(s, j, unitEnd) : nullptr;
        if (!u && j > i + n) {
            Number size;
            if (readNumeral(s, j, size)) {
                qsizetype k = size.end;
                if (k < s.size() && s[k] == u'-')
                    ++k;
                u = readUnit(s, skipBlanks(s, k), unitEnd);
                // A number after the article has to be a volume or a weight, as a size in parse()
                // does; in "a 2-inch piece" the article is therefore no amount.
                if (u && u->kind != UnitKind::Volume && u->kind != UnitKind::Weight)
                    u = nullptr;
            }
        }
        // A length does not make the article an amount, so "an inch" has none.
        if (u && u->kind != UnitKind::None) {
            out = {1, NumberForm::Word, u'.', i + n};
            return true;
        }
    }
    return false;
}

} // namespace

const Unit* findUnit(QStringView word)
{
    qsizetype end = 0;
    const Unit* u = readUnit(word, 0, end);
    // The unit must use up all of the text, its full stop included, so "cups flour" gives nullptr.
    // No blanks are trimmed.
    return u && end == word.size() ? u : nullptr;
}

const Unit* unitNamed(QStringView name)
{
    // Compares with case and with the singular name only; plurals and abbreviations are left to
    // findUnit.
    for (const Unit& u : kUnits)
        if (name == QLatin1StringView(u.name))
            return &u;
    return nullptr;
}

namespace {

// An amount, or a range of two, at i; false when none starts there.
bool readQuantity(QStringView s, qsizetype i, Quantity& q, qsizetype& end, Span* separator = nullptr)
{
    Number first;
    if (!readAmount(s, i, first, true))
        return false;
    // `q` is first written here, after a number was found, so parse() keeps a default amount for a
    // line without one.
    q = Quantity{};
    q.low = q.high = first.value;
    q.form = first.form;
    q.decimalPoint = first.decimalPoint;
    end = first.end;

    // A range: "2-3", "2 - 3", "2–3", "2 to 3".
    qsizetype j = skipBlanks(s, end);
    const bool spaced = j > end;
    bool word = false;
    if (j < s.size() && isDash(s[j].unicode())) {
        // Of the two separators only "to" needs a blank on both sides, which keeps "2 tomatoes"
        // from being taken for a range.
        ++j;
    } else if (spaced && j + 2 < s.size() && (s[j] == u't' || s[j] == u'T') && (s[j + 1] == u'o' || s[j + 1] == u'O')
               && isBlank(s[j + 2].unicode())) {
        word = true;
        j += 2;
    } else {
        return true;
    }
    const qsizetype k = skipBlanks(s, j);
    Number second;
    // Without a larger second number the first stands alone and `end` stays before the separator,
    // so parse() can still use the hyphen of "14-ounce". The second may be a word only after a
    // word ("two to three"), and an article is not accepted as the second number.
    if (!readAmount(s, k, second, first.form == NumberForm::Word, false) || second.value <= first.value)
        return true;
    q.high = second.value;
    q.range = true;
    q.spacedRange = spaced || k > j;
    q.wordRange = word;
    // One form serves both ends of the range. A decimal second number decides it, so "1-1.5" is
    // written back with decimals; a whole first number takes the form of the second, so "1-1 1/2"
    // becomes a Fraction. Otherwise the first number's form stays.
    if (second.form == NumberForm::Decimal) {
        q.form = NumberForm::Decimal;
        q.decimalPoint = second.decimalPoint;
    } else if (q.form == NumberForm::Whole && second.form != NumberForm::Whole) {
        q.form = second.form;
    }
    // Taken before `end` moves on, while it still marks the end of the first number. For "2 - 3"
    // that gives start 1 and length 3, the blanks included.
    if (separator)
        *separator = {end, k - end};
    end = second.end;
    return true;
}

} // namespace

bool parseQuantity(QStringView text, Quantity& q)
{
    const QStringView t = text.trimmed();
    qsizetype end = 0;
    // Read into a local first, because text that begins with an amount but goes on ("2 cups")
    // fails only after the reading.
    Quantity read;
    if (!readQuantity(t, 0, read, end) || end != t.size())
        return false;
    q = read;
    return true;
}

IngredientAmount parse(QStringView s)
{
    IngredientAmount r;
    qsizetype i = 0;
    // A byte order mark at the start of the text is skipped like a blank; otherwise it would hide
    // the first digit.
    while (i < s.size() && (isBlank(s[i].unicode()) || s[i] == u'\ufeff'))
        ++i;
    r.restStart = i;
    qsizetype e = 0;
    if (!readQuantity(s, i, r.amount, e, &r.rangeSeparator))
        return r;
    r.hasAmount = true;
    r.amountSpan.start = i;
    r.amountSpan.length = e - i;

    // A size: "(14 oz)", "14-ounce", "14 oz", "x 400 g"; "10-ounce (280g)".
    auto readSize = [&](qsizetype at, Number& n, const Unit*& u) -> qsizetype {
        // Gives the index after the unit, or -1. `n` and `u` may already have been written when it
        // fails, so they count only with a result of 0 or more.
        if (!readNumeral(s, at, n))
            return -1;
        qsizetype j = n.end;
        if (j < s.size() && s[j] == u'-')
            ++j;
        j = skipBlanks(s, j);
        qsizetype ue = 0;
        u = readUnit(s, j, ue);
        // The rule that tells a size from any other second number: in "9 3/4-inch chops" the unit
        // is a length, so there is no size and "3/4-inch chops" becomes the rest.
        if (!u || (u->kind != UnitKind::Volume && u->kind != UnitKind::Weight))
            return -1;
        return ue;
    };
    auto readBracketedSize = [&](qsizetype at, Number& n, const Unit*& u) -> qsizetype {
        if (at >= s.size() || s[at] != u'(')
            return -1;
        qsizetype end = readSize(skipBlanks(s, at + 1), n, u);
        if (end < 0)
            return -1;
        end = skipBlanks(s, end);
        // The bracket has to close right after the size; "(14 oz drained)" is no size and stays in
        // the rest.
        return end < s.size() && s[end] == u')' ? end + 1 : -1;
    };
    qsizetype j = skipBlanks(s, e);
    if (j < s.size()) {
        Number n;
        const Unit* u = nullptr;
        qsizetype end = -1;
        if (s[j] == u'(') {
            end = readBracketedSize(j, n, u);
        } else if ((s[j] == u'x' || s[j] == u'X' || s[j] == u'\u00d7') && j + 1 < s.size() && isBlank(s[j + 1].unicode())) {
            end = readSize(skipBlanks(s, j + 1), n, u);
        } else if (j > e && isDigit(s[j].unicode())) {
            // A bare size needs a blank after the amount. In "1 14-ounce can" the amount ends at
            // 1, the size is the 8 characters from index 2, and "can" is read as the unit
            // afterwards.
            end = readSize(j, n, u);
            if (end >= 0) { // the same size in other units: "10-ounce (280g)"
                Number other;
                const Unit* otherUnit = nullptr;
                const qsizetype k = skipBlanks(s, end);
                // The second measure only lengthens the span so that it does not end up in the
                // rest; its number and unit are dropped and the first pair is kept.
                if (const qsizetype e2 = k > end ? readBracketedSize(k, other, otherUnit) : -1; e2 >= 0)
                    end = e2;
            }
        }
        if (end >= 0) {
            r.hasSize = true;
            r.size.low = r.size.high = n.value;
            r.size.form = n.form;
            r.size.decimalPoint = n.decimalPoint;
            r.sizeUnit = u;
            // Starts at j, so the bracket or the "x" belongs to the span. In "1 (14 oz) can" it is
            // start 2, length 7.
            r.sizeSpan = {j, end - j};
            e = end;
        }
    }

    // The unit, directly after the number ("455g"), after blanks, or after a
    // hyphen ("2-inch").
    j = skipBlanks(s, e);
    // The hyphen is stepped over only when it touches the number and no size was read. If no unit
    // follows, `e` has not moved and the hyphen stays in the rest.
    if (j == e && j < s.size() && s[j] == u'-' && !r.sizeSpan.present())
        ++j;
    qsizetype ue = 0;
    if (const Unit* u = readUnit(s, j, ue)) {
        r.unit = u;
        r.unitSpan = {j, ue - j};
        e = ue;
    }
    r.restStart = skipBlanks(s, e);
    // A number alone on its line ("1") counts nothing.
    if (!r.unit && !r.hasSize && r.restStart == s.size()) {
        // A fresh result, so that the amount and spans already read do not survive. With restStart
        // back at i, the number itself becomes the rest.
        IngredientAmount none;
        none.restStart = i;
        return none;
    }
    return r;
}

namespace {

// Whole and sixteenths of a non-negative value, when it is within the cook's
// tolerance of a fraction with denominator 2, 3, 4, 8 or 16 (the smallest
// that fits); false when none fits.
bool nearFraction(double v, long long& whole, int& num, int& den)
{
    static constexpr int kDens[] = {1, 2, 3, 4, 8, 16};
    // Two per cent of the value, with a tiny floor so that 0 and rounding noise still match. As it
    // grows with the value, from 25 up it is at least half a unit and the whole number always
    // fits: 25.4 gives 25.
    const double tolerance = std::max(1e-9, v * 0.02);
    // Smallest denominator first, which also leaves the fraction in lowest terms; vulgarChar
    // relies on that. For 2.67 the tolerance is 0.0534: 3 and 2 1/2 are too far off, then
    // round(8.01) = 8 thirds fits, giving whole 2, num 2, den 3.
    for (const int d : kDens) {
        const double n = std::round(v * d);
        if (std::fabs(n / d - v) <= tolerance) {
            const auto total = static_cast<long long>(n);
            whole = total / d;
            num = static_cast<int>(total % d);
            den = d;
            return true;
        }
    }
    if (v >= 1) { // a large amount: the nearest sixteenth is near enough
        const auto total = static_cast<long long>(std::round(v * 16));
        whole = total / 16;
        num = static_cast<int>(total % 16);
        den = 16;
        // Halves 4/16 down to 1/4, so 1.22, which fits no denominator above, comes out as 1 1/4.
        // For num 0 there is nothing to reduce and writeNumber prints the whole number alone.
        while (num % 2 == 0 && den > 1 && num > 0) {
            num /= 2;
            den /= 2;
        }
        return true;
    }
    // Below 1 a sixteenth could be far off in proportion, so the caller writes a decimal: 0.03
    // stays "0.03" instead of becoming 0.
    return false;
}

QString writeDecimal(double v, char16_t point)
{
    // From ten up a cook weighs and measures in whole units, or halves.
    const bool half = v >= 10 && v < 100 && std::fabs(v * 2 - std::round(v * 2)) < 1e-6 && std::fabs(v - std::round(v)) > 0.25;
    const int decimals = half ? 1 : v >= 10 ? 0 : 2;
    QString text = QString::number(v, 'f', decimals);
    // Zeros are cut only when there is a decimal point to stop at: "2.00" becomes "2." and then
    // "2", while a "20" written without decimals keeps its zero.
    if (decimals > 0) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // QString::number writes a point whatever the locale, so a comma has to be put in afterwards.
    if (point != u'.')
        text.replace(u'.', QChar(point));
    return text;
}

// Expects the fraction in lowest terms. The 0 for all others sends writeNumber on to the "2/3"
// style.
char16_t vulgarChar(int num, int den)
{
    if (den == 2 && num == 1)
        return u'\u00bd';
    if (den == 4 && num == 1)
        return u'\u00bc';
    if (den == 4 && num == 3)
        return u'\u00be';
    return 0;
}

} // namespace

QString writeNumber(double value, NumberForm form, char16_t decimalPoint, bool metric)
{
    // Infinity and NaN have no written form and give an empty string, before any rounding to an
    // integer.
    if (!std::isfinite(value))
        return QString();
    const bool negative = value < 0;
    const double v = std::fabs(value);
    QString text;
    long long whole = 0;
    int num = 0, den = 1;
    // The order matters: the size test keeps nearFraction's conversion to long long in range, and
    // whole, num and den are used below only when nearFraction returned true. Word has no branch
    // of its own, so "half" is written back as "1/2".
    if (form == NumberForm::Decimal || metric || v >= 1e12 || !nearFraction(v, whole, num, den)) {
        text = writeDecimal(v, form == NumberForm::Decimal ? decimalPoint : u'.');
    } else if (num == 0) {
        text = QString::number(whole);
    } else if (const char16_t c = form == NumberForm::Vulgar ? vulgarChar(num, den) : 0) {
        text = whole ? QString::number(whole) + QChar(c) : QString(QChar(c));
    } else {
        const QString fraction = QString::number(num) + u'/' + QString::number(den);
        text = whole ? QString::number(whole) + u' ' + fraction : fraction;
    }
    // A small negative value can round to "0", as -0.001 does, and must not become "-0".
    if (negative && text != u"0")
        text.prepend(u'-');
    return text;
}

QString writeQuantity(const Quantity& q, bool metric)
{
    // Both ends share one form and decimal point, but each picks its own fraction: 1.5 to 2 as
    // Fraction gives "1 1/2-2".
    QString text = writeNumber(q.low, q.form, q.decimalPoint, metric);
    if (!q.range)
        return text;
    text += q.wordRange ? QStringLiteral(" to ") : q.spacedRange ? QStringLiteral(" - ") : QStringLiteral("-");
    text += writeNumber(q.high, q.form, q.decimalPoint, metric);
    return text;
}

} // namespace cko::amount
