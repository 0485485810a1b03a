#pragma once
// Small helpers for tests that drive the real windows: the program started
// the way a user starts it (windows created, main window shown, start-up
// run), and the recipes of recipe_fixtures.h.

#include "recipe_fixtures.h"
#include "ui/sdimain.h"

#include <QStringList>
#include <QTest>

namespace cko::test {

// Creates the windows, shows the main window with `commandLine` and waits
// for its start-up. destroyWindows() ends it.
inline bool startProgram(const QString& commandLine = QString())
{
    createWindows();
    RecipeForm->setCommandLine(commandLine);
    RecipeForm->show();
    return QTest::qWaitFor([] { return RecipeForm->started(); }, 5000);
}

// The names of the recipes in the main window's SearchList.
inline QStringList searchNames()
{
    QStringList out;
    for (const RecipeRecord* r : RecipeForm->state().SearchList)
        out << QString::fromLatin1(r->Name.view().data(), r->Name.size());
    return out;
}

} // namespace cko::test
