#include "ui/help_access.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QWidget>

namespace cko {
namespace {

QString g_helpFile;
HelpHandler g_handler = nullptr;

// F1 without Shift, Ctrl or Alt: the help topic of the highlighted menu
// item, or of the control that has the focus. F1 in an open menu, or on the
// menu bar with an item highlighted, belongs to the menu: with no number in
// the item's tree it does nothing (it does not go on to the window behind).
// In a control, a key with no number found goes on to the control as usual.
class HelpKeyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1)
            return false;
        if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        int number = 0;
        bool inMenu = false;
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            inMenu = true;
            number = resolveMenuHelpContext(menu->activeAction());
        } else if (auto* bar = qobject_cast<QMenuBar*>(widget); bar && bar->activeAction()) {
            inMenu = true;
            number = resolveMenuHelpContext(bar->activeAction());
        } else {
            number = resolveHelpContext(widget);
        }
        if (number == 0)
            return inMenu;
        if (!key->isAutoRepeat())
            HelpRequest(HelpContext, number);
        return true;
    }
};

QPointer<HelpKeyFilter> g_filter;

} // namespace

void setHelpFile(const QString& path) { g_helpFile = path; }
QString helpFile() { return g_helpFile; }

void setHelpHandler(HelpHandler handler) { g_handler = handler; }

void installHelpKeys(HelpHandler standard)
{
    if (!g_handler)
        g_handler = standard;
    if (!g_filter && qApp) {
        g_filter = new HelpKeyFilter(qApp);
        qApp->installEventFilter(g_filter);
    }
}

bool HelpRequest(int command, long number)
{
    return g_handler ? g_handler(command, number, QString()) : false;
}

bool HelpRequest(int command, const QString& macro)
{
    return g_handler ? g_handler(command, 0, macro) : false;
}

void setHelpContext(QObject* object, int number)
{
    object->setProperty("helpContext", number);
}

int helpContextOf(const QObject* object)
{
    return object ? object->property("helpContext").toInt() : 0;
}

int resolveHelpContext(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const int n = helpContextOf(w))
            return n;
        if (w->isWindow())
            break;
    }
    return 0;
}

int resolveMenuHelpContext(const QAction* action)
{
    QSet<const QAction*> seen;
    while (action && !seen.contains(action)) {
        seen.insert(action);
        if (const int n = helpContextOf(action))
            return n;
        // The item above: the one that opens a menu holding this item.
        const QAction* above = nullptr;
        for (QObject* holder : action->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(holder)) {
                if (menu->menuAction() != action) {
                    above = menu->menuAction();
                    break;
                }
            }
        }
        action = above;
    }
    return 0;
}

} // namespace cko
