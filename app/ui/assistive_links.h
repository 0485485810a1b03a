#pragma once
// What a screen reader needs beyond names: the role a plain container plays
// (the tool-bar strip, the status line) and which caption labels a field or
// a shown value.

#include <QAccessible>
#include <QString>

class QWidget;

namespace cko {

// Gives `container` the role `role` and the name `name` on the
// accessibility interface; call it before the window is first shown.
void setAccessibleRole(QWidget* container, QAccessible::Role role, const QString& name);

// Makes `caption` the label of `field`: a caption label takes the field as
// its buddy; a check box or radio button, which cannot have one, labels the
// field through a hidden label of its own text beside it.
void labelField(QWidget* field, QWidget* caption);

// The roles, names and label links of one of the program's windows (the
// main window or the specialized search), found by its controls' names;
// call it once the window exists, before it is first shown. Null and the
// other windows are passed over.
void linkWindowCaptions(QWidget* window);

} // namespace cko
