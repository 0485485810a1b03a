#pragma once
// Accessible names for the controls of the windows, so that a screen reader
// can name every control and the accessibility interface can find it.
// A field is named by its label (its buddy, the label that shares its name,
// or the caption beside or above it), a button by its caption, a tool-bar
// button by its hint's short part; access-key ampersands are dropped.

#include <QList>
#include <QString>

class QWidget;

namespace cko {

// A caption as a screen reader says it: "&&" stays one "&", a lone "&"
// marks the access key and goes; blanks are simplified.
QString withoutAccessKey(const QString& caption);

// True for the widgets a user works with: buttons, fields, lists, memos.
bool isControl(const QWidget* widget);

// The controls of `window`, leaving out the parts of a control (a combo
// box's edit field, a memo's scroll bars) and the windows it owns.
QList<QWidget*> controlsOf(const QWidget* window);

// The name the rules above give `control`; empty when nothing names it.
QString accessibleNameFor(const QWidget* control);

// Names every control of `window` that has no accessible name yet (a combo
// box also gets the name as its description, see the .cpp).
void nameControls(QWidget* window);

// Names the controls of each of `windows` (null entries are passed over);
// the program calls it once its windows exist.
void nameControls(const QList<QWidget*>& windows);

} // namespace cko
