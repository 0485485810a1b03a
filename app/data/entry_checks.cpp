/*
 * Checks typed text character by character, without converting or changing it; the two functions
 * are independent of each other.
 */
#include "data/entry_checks.h"

namespace cko {

bool IsValidTime(const QString& text)
{
    // Comes first because the tests below index up to position 4.
    if (text.size() < 5)
        return false;
    auto digit = [&](int i) { return text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); };
    return digit(0) && digit(1) && text.at(2) == QLatin1Char(':') && digit(3) && digit(4);
}

bool IsWholeNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= n)
        return false;
    const bool hex = text.at(i) == QLatin1Char('$');
    if (hex)
        ++i;
    // A lone "$" or "-$" ends here: the prefix needs a digit behind it.
    if (i >= n)
        return false;
    // The signed value must lie in -2147483648 .. 2147483647, in either base.
    const quint64 limit = negative ? 2147483648ull : 2147483647ull;
    quint64 value = 0;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        int d;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d = c.unicode() - '0';
        else if (hex && c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            d = c.unicode() - 'a' + 10;
        else if (hex && c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            d = c.unicode() - 'A' + 10;
        else
            return false;
        value = value * (hex ? 16 : 10) + static_cast<quint64>(d);
        // Tested after each digit, so value is at most 2^31 before the next step and cannot wrap
        // in 64 bits, however long the text. "-2147483648" passes, "2147483648" fails.
        if (value > limit)
            return false;
    }
    return true;
}

} // namespace cko
