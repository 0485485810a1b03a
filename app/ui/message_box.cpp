#include "ui/message_box.h"

#include <QApplication>
#include <QPushButton>

namespace cko::ui {

QWidget* boxParent()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

bool runBox(QMessageBox::Icon icon, const QString& caption, const QString& text, bool yesNo, QWidget* parent)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    // File names, help file errors and recipe text are shown as they are
    // spelt, never read as markup (which could fetch files).
    box.setTextFormat(Qt::PlainText);
    if (!yesNo) {
        QPushButton* ok = box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.exec();
        return true;
    }
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace cko::ui
