#include "ui/hints.h"

#include <QAction>
#include <QVariant>
#include <QWidget>

namespace cko {

QString hintShortPart(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QString hintLongPart(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void setHint(QObject* object, const QString& hint, bool showTip)
{
    object->setProperty("hint", hint);
    if (auto* w = qobject_cast<QWidget*>(object))
        w->setToolTip(showTip ? hintShortPart(hint) : QString());
    else if (auto* a = qobject_cast<QAction*>(object))
        a->setStatusTip(hintLongPart(hint));
}

QString hintOf(const QObject* object)
{
    return object ? object->property("hint").toString() : QString();
}

QString currentHintFor(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QString h = hintOf(w);
        if (!h.isEmpty())
            return hintLongPart(h);
        if (w->isWindow()) // a dialog is not enclosed by the window it belongs to
            break;
    }
    return QString();
}

} // namespace cko
