/*
 * Shows a fixed-size box with a picture, a name and a version, and gives it a second use: a widget
 * that draws nothing turns a left double-click into a signal, and the box answers it by running
 * the dialog handed to setQuiz. The constructor places everything at fixed pixel positions; each
 * showing then centres the box and moves the focus to the button. The quiz pointer is only
 * borrowed and may stay null, and the double-click then just brings the box to the front.
 */
#include "ui/About.h"

#include "ui/Worldcp.h"
#include "ui/dialog_support.h"
#include "ui/pictures.h"
#include "ui/seam.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace cko {


void TDblClickImage::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
    // Accepted whatever the button, so a double-click that emits nothing still ends here and does
    // not travel on to the panel and the dialog.
    e->accept();
}

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(523, 284);
    setFont(ui::systemFont());

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(8, 8, 489, 201);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 233, 177);
    ProgramIcon->setAlignment(Qt::AlignCenter);
    // The Earth is painted when the box is first shown, not at program start.

    ProductName = new QLabel(QStringLiteral("Product Name"), Panel1);
    QFont bold = ui::systemFont(16, true);
    // The caption must end before the product name at 352; a wide
    // substitute for "System" is narrowed to fit.
    const int wide = QFontMetrics(bold).horizontalAdvance(ProductName->text());
    // The name starts at 248, so 100 pixels take it to 348, just short of the value. A caption 125
    // wide gets a stretch of 100 * 100 / 125 = 80 percent; from 200 wide on, the stretch stays at
    // 50.
    if (wide > 100)
        bold.setStretch(qMax(50, 100 * 100 / wide));
    ProductName->setFont(bold);
    ProductName->setStyleSheet(QStringLiteral("color: black"));
    ProductName->move(248, 8);
    ProductName->adjustSize();

    ProductValue = new QLabel(QStringLiteral("Cookorum"), Panel1);
    ProductValue->move(352, 8);
    ProductValue->adjustSize();

    Version = new QLabel(QStringLiteral("Version"), Panel1);
    Version->move(288, 32);
    Version->adjustSize();

    VersionValue = new QLabel(QStringLiteral("1.50"), Panel1);
    VersionValue->move(352, 32);
    VersionValue->adjustSize();

    // Over the picture's top left corner, on top of it, drawing nothing.
    Image = new TDblClickImage(Panel1);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setGeometry(9, 8, 32, 33);
    Image->raise();
    connect(Image, &TDblClickImage::doubleClicked, this, &TAboutBox::ImageDblClick);

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setGeometry(216, 218, 65, 33);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    ui::nameParts({CKO_NAMED(Panel1), CKO_NAMED(ProductName), CKO_NAMED(ProductValue), CKO_NAMED(Version),
               CKO_NAMED(VersionValue), CKO_NAMED(OKButton)});
}

void TAboutBox::showEvent(QShowEvent* e)
{
    // move() places the corner of the frame, title bar included, so the frame's rectangle is
    // centred and not the inner area. The available geometry leaves out the desktop's panels.
    if (QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
    // The label keeps its pixmap, so later showings skip the painting.
    if (ProgramIcon->pixmap().isNull())
        ProgramIcon->setPixmap(QPixmap::fromImage(pictures::earth()));
    QDialog::showEvent(e);
    FormActivate();
}

void TAboutBox::FormActivate()
{
    OKButton->setFocus();
}

void TAboutBox::ImageDblClick()
{
    if (quiz_)
        seam().exec(quiz_);
    // The quiz is a window of its own, so the box comes back to the top once that call returns.
    raise();
    activateWindow();
}

} // namespace cko
