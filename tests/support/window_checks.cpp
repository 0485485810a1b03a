/*
 * Finds and closes windows that a test left showing, and ends a modal dialog that would keep a
 * real exec() waiting.
 */
#include "window_checks.h"

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace cko::test {

void expectNoWindowsLeft()
{
    QStringList open;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A tooltip comes and goes with the pointer; it is not a window.
        if (!w->isVisible() || w->windowType() == Qt::ToolTip)
            continue;
        open << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
        // Hidden before the check below, since a failing QVERIFY2 returns at once.
        w->hide();
    }
    QVERIFY2(open.isEmpty(), qPrintable(QStringLiteral("windows left open: ") + open.join(QStringLiteral(", "))));
}

void closeActiveModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    // Covers a modal window that is no QDialog, or one whose reject() left it showing.
    if (modal->isVisible())
        modal->hide();
}

ModalCloser::~ModalCloser()
{
    if (armed_)
        closeActiveModal();
}

} // namespace cko::test
