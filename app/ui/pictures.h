#pragma once
// The pictures of the About box and the quiz, painted in code, and the
// drawings of the tool bar and the window icon.

#include <QIcon>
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

// A drawing of the program's own (images/NAME.svg) at 16 and 32 pixels; its
// disabled look is a drawing too (NAME-disabled.svg), as the automatic grey
// of a mostly grey picture hardly differs from the picture itself. Each look
// is painted when it is first asked for. A missing drawing gives an empty
// icon.
QIcon drawing(const QString& name);

} // namespace cko::pictures
