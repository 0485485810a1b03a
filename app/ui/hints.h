#pragma once
// Hints: "short|long". A tooltip shows the short part, the status bar the
// long part. A control without a hint takes its nearest enclosing control's.

#include <QString>

#include <functional>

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

// Watches the pointer in every window of the program and the open menus,
// and hands `show` the hint to show: the highlighted item's while a menu is
// open, else that of the control under the pointer. The watcher is owned by
// `owner` and installed on the application; the caller removes it.
QObject* installHintTracker(QObject* owner, std::function<void(const QString&)> show);

} // namespace cko
