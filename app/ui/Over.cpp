/*
 * Asks a question with two answers and a help button. Each answer ends the dialog through done()
 * with its own fixed code, and askNameTaken turns that code into the NameTaken value its caller
 * works with. The widgets are built once, while the icons, the centring and the focus are seen to
 * when the dialog is shown.
 */
#include "ui/Over.h"

#include "ui/dialog_support.h"
#include "ui/help_access.h"
#include "ui/help_numbers.h"
#include "ui/seam.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace cko {


Toverwt::Toverwt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("overwt"));
    setWindowTitle(QStringLiteral("Override ?")); // sic: kept as the program shows it
    // A fixed frame with a title but no system menu and no title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(394, 159);
    // Set before the labels are made: they inherit this font, and adjustSize() measures their
    // captions with it.
    setFont(ui::systemFont(16, true));
    setHelpContext(this, help::ReplaceOrAdd);

    auto text = [this](const QString& caption, int left, int top) {
        auto* l = new QLabel(caption, this);
        l->move(left, top);
        l->adjustSize();
        return l;
    };
    Label1 = text(QStringLiteral("This recipe exists already."), 80, 16);
    Label2 = text(QStringLiteral("Do you want to replace the old recipe or add "), // sic: kept as the program shows it
                  24, 48);
    Label3 = text(QStringLiteral("a second copy with the same name"), 56, 64);

    // The buttons share one row, so only left and width vary: 16 + 105 = 121 and 128 + 113 = 241
    // each leave seven pixels before the next button.
    auto button = [this](const QString& caption, int left, int width) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(left, 96, width, 33);
        setHelpContext(b, help::ReplaceOrAdd);
        return b;
    };
    AddNewBtn = button(QStringLiteral("&Add New"), 16, 105);
    ReplaceBtn = button(QStringLiteral("&Replace Old"), 128, 113);
    HelpBtn = button(QStringLiteral("&Help"), 248, 113);
    // Enter thus picks the answer that keeps the old recipe.
    AddNewBtn->setDefault(true);
    ui::nameParts({CKO_NAMED(Label1), CKO_NAMED(Label2), CKO_NAMED(Label3), CKO_NAMED(AddNewBtn), CKO_NAMED(ReplaceBtn),
               CKO_NAMED(HelpBtn)});

    connect(AddNewBtn, &QPushButton::clicked, this, [this] { done(ResultYes); });
    connect(ReplaceBtn, &QPushButton::clicked, this, [this] { done(ResultRetry); });
    // Calls no done(), so the question stays open while help is asked for.
    connect(HelpBtn, &QPushButton::clicked, this, [] { HelpRequest(HelpContext, help::ReplaceOrAdd); });
}

void Toverwt::showEvent(QShowEvent* e)
{
    // The buttons' standard pictures, made when the question is first asked.
    if (AddNewBtn->icon().isNull()) {
        AddNewBtn->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
        ReplaceBtn->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        HelpBtn->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    }
    QDialog::showEvent(e);
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // Set at each showing, because a reused dialog would otherwise keep the focus on the button
    // clicked last, and Enter could then mean Replace Old.
    AddNewBtn->setFocus();
}

NameTaken askNameTaken(Toverwt* dialog)
{
    // Escape rejects the dialog with 0, which is not ResultRetry (4), so dismissing the question
    // replaces nothing.
    return seam().exec(dialog) == Toverwt::ResultRetry ? NameTaken::ReplaceOld : NameTaken::AddNew;
}

} // namespace cko
