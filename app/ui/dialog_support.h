#pragma once
// What the program's windows and dialogs share: their fonts, and (below)
// the rules every dialog applies the same way.

#include <QFont>
#include <QString>

namespace cko::ui {

// A screen font asked for by family name at a height in pixels; the
// desktop substitutes a face it has.
inline QFont pixelFont(const QString& family, int pixels, bool bold = false)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The faces the windows are drawn in.
inline QFont sansSerif(int pixels = 13, bool bold = false)
{
    return pixelFont(QStringLiteral("MS Sans Serif"), pixels, bold);
}
inline QFont systemFont(int pixels, bool bold = false)
{
    return pixelFont(QStringLiteral("System"), pixels, bold);
}
inline QFont timesFont(int pixels, bool bold = false)
{
    return pixelFont(QStringLiteral("Times New Roman"), pixels, bold);
}

} // namespace cko::ui
