#pragma once
// The windows' parts as the tests reach them: by their object names, as
// the accessibility tools and a script would, never through the windows'
// members.

#include "ui/sdimain.h"

#include <QDialog>
#include <QMenu>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace cko::test {

namespace detail {

// A child that is a window of its own (a dialog the window owns, the help
// viewer) is not one of the window's parts; a menu is.
inline bool isOtherWindow(const QObject* o)
{
    const auto* w = qobject_cast<const QWidget*>(o);
    return w && w->isWindow() && !qobject_cast<const QMenu*>(o);
}

// Level by level, as QObject::findChild looks, but without entering other
// windows.
template <typename T>
T* findPart(const QObject* parent, const QString& name)
{
    for (QObject* c : parent->children()) {
        if (isOtherWindow(c))
            continue;
        if (c->objectName() == name)
            if (T* t = qobject_cast<T*>(c))
                return t;
    }
    for (QObject* c : parent->children()) {
        if (isOtherWindow(c))
            continue;
        if (T* t = findPart<T>(c, name))
            return t;
    }
    return nullptr;
}

} // namespace detail

// The part of `window` of this type and object name. A missing part ends
// the test program at once: no test can go on without it.
template <typename T>
T* part(const QObject* window, const char* name)
{
    T* found = window ? detail::findPart<T>(window, QString::fromLatin1(name)) : nullptr;
    if (!found) {
        std::fprintf(stderr, "no part %s of type %s in window %s\n", name, T::staticMetaObject.className(),
                     window ? qPrintable(window->objectName()) : "(none)");
        std::abort();
    }
    return found;
}

// The dialog of class T that the main window owns.
template <typename T>
T* ownedDialog()
{
    return RecipeForm ? RecipeForm->findChild<T*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace cko::test
