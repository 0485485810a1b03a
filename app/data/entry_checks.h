#pragma once
// The input checks that the entry dialogs, the specialized search and the
// paste share.

#include <QString>

namespace cko {

// The shape of a cooking time hh:mm: at least five characters, the 1st, 2nd,
// 4th and 5th digits and the 3rd a colon. Characters after the fifth and the
// range of the values are not looked at.
bool IsValidTime(const QString& text);

// A whole number: any leading blanks, an optional sign, then decimal digits
// or "$" and hexadecimal digits (either case), nothing after them, within
// the signed 32-bit range.
bool IsWholeNumber(const QString& text);

} // namespace cko
