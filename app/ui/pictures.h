#pragma once
// The pictures of the About box and the quiz, painted in code.

#include <QImage>
#include <QString>

namespace cko::pictures {

// The program's picture: the Earth seen from space, 240 x 180 pixels, in
// the sixteen colours of the classic palette (an indexed image).
QImage earth();

// A 32 x 32 picture: the simplified flag of the country, its name written
// beneath. Known countries are listed in flagCountries(); any other name
// gets a plain grey flag.
QImage flag(const QString& country);
QStringList flagCountries();

} // namespace cko::pictures
