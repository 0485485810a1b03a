/*
 * Stores a hint text on widgets and actions as a dynamic property and reports the one that applies
 * as the pointer moves. A lookup climbs from a widget through its parents to the first non-empty
 * hint, and stops at the enclosing window. An event filter on the application follows the pointer,
 * gives an open menu priority and passes the result to a callback, as an empty string when nothing
 * applies.
 */
#include "ui/hints.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QSinglePointEvent>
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
    // The first bar alone divides the text: "Copy|Copy a|b" gives "Copy a|b" here. Without a bar
    // the whole hint serves as both parts.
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

namespace {

class HintTracker final : public QObject {
public:
    HintTracker(QObject* owner, std::function<void(const QString&)> show) : QObject(owner), show_(std::move(show)) {}

    bool eventFilter(QObject* obj, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Enter:
            if (auto* w = qobject_cast<QWidget*>(obj))
                pointerOver(w);
            break;
        case QEvent::MouseMove:
        case QEvent::HoverMove:
            if (auto* w = qobject_cast<QWidget*>(obj)) {
                // Mouse and hover events both derive from QSinglePointEvent, so one cast serves
                // the two cases. The receiver may not be the widget under the pointer, as during a
                // mouse grab, hence the lookup by global position.
                const auto* me = static_cast<QSinglePointEvent*>(e);
                QWidget* under = QApplication::widgetAt(me->globalPosition().toPoint());
                pointerOver(under ? under : w);
            }
            break;
        case QEvent::Leave:
            if (auto* w = qobject_cast<QWidget*>(obj)) {
                // Moving from a child back onto its parent brings the parent no Enter event, so
                // the parent's hint is shown from here.
                if (w->isWindow() && !qobject_cast<QMenu*>(w))
                    pointerOver(nullptr);
                else if (!w->isWindow())
                    pointerOver(w->parentWidget());
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void pointerOver(QWidget* w)
    {
        // While a menu is open it decides the hint (its highlighted item).
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            show_(hintLongPart(hintOf(menu->activeAction())));
            return;
        }
        // Any window of the program: the dialogs' controls hint here too.
        show_(w ? currentHintFor(w) : QString());
    }

    std::function<void(const QString&)> show_;
};

} // namespace

QObject* installHintTracker(QObject* owner, std::function<void(const QString&)> show)
{
    auto* tracker = new HintTracker(owner, std::move(show));
    qApp->installEventFilter(tracker);
    return tracker;
}

} // namespace cko
