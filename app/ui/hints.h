#pragma once
// Hints: "short|long". A tooltip shows the short part, the status bar the
// long part. A control without a hint takes its nearest enclosing control's.

#include <QString>

class QObject;
class QWidget;

namespace cko {

QString hintShortPart(const QString& hint);
QString hintLongPart(const QString& hint);

// Sets the hint of a widget or action (property "hint"); with showTip the
// short part also pops up as the tooltip.
void setHint(QObject* object, const QString& hint, bool showTip = true);
QString hintOf(const QObject* object);

// The hint the status bar shows for the control under the pointer.
QString currentHintFor(const QWidget* widget);

} // namespace cko
