#pragma once
// The desktop's message boxes: where a box belongs, and the OK or Yes/No box
// of the program's look. Only the desktop's side of the seam shows them.

#include <QMessageBox>
#include <QString>

class QWidget;

namespace cko::ui {

// The window a message box or the program's own dialog belongs to: the
// modal dialog that is up, otherwise the active window.
QWidget* boxParent();

// A message box of the program's look: "&OK" (default, and Escape), or
// "&Yes" (default) and "&No" (Escape). True for OK and for Yes. The text is
// plain text.
bool runBox(QMessageBox::Icon icon, const QString& caption, const QString& text, bool yesNo,
            QWidget* parent = boxParent());

} // namespace cko::ui
