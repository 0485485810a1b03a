// The main window's construction: its controls from the tables of
// sdimain_layout.h, the menu, the command bindings and the object names;
// and its layout on resizing.
#include "ui/sdimain.h"

#include "ui/dialog_support.h"
#include "ui/help_access.h"
#include "ui/help_numbers.h"
#include "ui/hints.h"
#include "ui/memo.h"
#include "ui/pictures.h"
#include "ui/sdimain_layout.h"
#include "ui/seam.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

namespace cko {

using namespace layout;

namespace {

// The grey of a disabled tool-bar face, pictures and letters alike.
const QColor kDisabledFace(0xA0, 0xA0, 0xA0);

// The menu a row goes in; nullptr for the menu bar.
QMenu* menuOf(TRecipeForm* form, QMenu* TRecipeForm::*in)
{
    return in ? form->*in : nullptr;
}

} // namespace

QLabel* TRecipeForm::makeLabel(const QString& caption, int left, int top, bool bold)
{
    auto* l = new QLabel(caption, central_);
    l->setFont(ui::sansSerif(13, bold));
    l->move(left, top);
    l->adjustSize();
    return l;
}

QToolButton* TRecipeForm::makeToolButton(int left, const QString& hint)
{
    auto* b = new QToolButton(SpeedPanel);
    b->setGeometry(left, 0, 25, 25);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(false);
    b->setIconSize(QSize(16, 16));
    setHint(b, hint);
    return b;
}

void TRecipeForm::buildWindow()
{
    setObjectName(QStringLiteral("RecipeForm"));
    setWindowTitle(programTitle());
    // The window's icon comes after the first paint (startOnce).
    setFont(ui::sansSerif(13));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setHelpContext(this, help::MainWindow);

    central_ = new QWidget(this);
    setCentralWidget(central_);

    // ---- caption labels: bold, hint " " without a tooltip ----
    for (const CaptionLabel& c : kCaptionLabels) {
        QLabel* l = makeLabel(QString::fromLatin1(c.caption), c.left, c.top, true);
        l->setObjectName(QString::fromLatin1(c.name));
        setHint(l, QStringLiteral(" "), false);
        this->*c.member = l;
    }
    CommentLabel->setWordWrap(true);

    // ---- value labels ----
    for (const ValueLabel& v : kValueLabels) {
        QLabel* l = makeLabel(QString(), v.left, v.top, false);
        l->setObjectName(QString::fromLatin1(v.name));
        // A recipe's text is shown as stored, never taken for markup.
        l->setTextFormat(Qt::PlainText);
        this->*v.member = l;
    }

    // ---- the two memos ----
    IngredientMemo = new Memo(central_);
    IngredientMemo->setObjectName(QStringLiteral("IngredientMemo"));
    IngredientMemo->setGeometry(16, 136, 297, 257);
    IngredientMemo->setWraps(false);
    DirectionMemo = new Memo(central_);
    DirectionMemo->setObjectName(QStringLiteral("DirectionMemo"));
    DirectionMemo->setGeometry(336, 136, 297, 257);
    DirectionMemo->setWraps(true);
    for (Memo* m : {IngredientMemo, DirectionMemo})
        m->setDisplayOnly();

    // ---- tool bar ----
    auto* panel = new QFrame(central_);
    panel->setObjectName(QStringLiteral("SpeedPanel"));
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    panel->setGeometry(0, 0, kFirstWidth, kPanelHeight);
    SpeedPanel = panel;

    for (const ToolButton& t : kToolButtons) {
        QToolButton* b = makeToolButton(t.left, QString::fromLatin1(t.hint));
        b->setObjectName(QString::fromLatin1(t.name));
        if (t.picture) {
            b->setIcon(pictures::drawing(QString::fromLatin1(t.picture)));
        } else {
            b->setText(QString::fromLatin1(t.letters));
            b->setFont(ui::timesFont(13, true));
            const QColor colour = QColor::fromRgb(t.colour);
            QPalette p = b->palette();
            p.setColor(QPalette::Active, QPalette::ButtonText, colour);
            p.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
            p.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledFace);
            b->setPalette(p);
        }
        this->*t.member = b;
    }

    for (const ArrowButton& a : kArrowButtons) {
        auto* b = new QPushButton(QString::fromLatin1(a.caption), SpeedPanel);
        b->setObjectName(QString::fromLatin1(a.name));
        b->setGeometry(a.left, 0, 33, 25);
        setHint(b, QString::fromLatin1(a.hint));
        b->setAutoDefault(false);
        this->*a.member = b;
    }

    // ---- status bar: the hint line at its left end, the recipe count ----
    auto* status = new QFrame(central_);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status->setLineWidth(1);
    status->setFont(ui::sansSerif(11));
    StatusBar = status;
    hintLine_ = new QLabel(StatusBar);
    hintLine_->setObjectName(QStringLiteral("HintLine"));
    hintLine_->setFont(ui::sansSerif(11));
    hintLine_->setTextFormat(Qt::PlainText);
    Label1 = new QLabel(QStringLiteral("Number of Recipes"), StatusBar);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(ui::sansSerif(11));
    Label1->move(528, 8);
    Label1->adjustSize();
    NumberEdit = new QLabel(StatusBar);
    NumberEdit->setObjectName(QStringLiteral("NumberEdit"));
    NumberEdit->setFont(ui::sansSerif(11));
    NumberEdit->move(624, 8);
    NumberEdit->resize(40, Label1->height());

    buildMenu();
    connectCommands();

    setMinimumSize(kMinWidth, kMinHeight);
    resize(kFirstWidth, kFirstHeight);
}

void TRecipeForm::buildMenu()
{
    QMenuBar* bar = menuBar();
    for (const MenuRow& row : kMenu) {
        QMenu* in = menuOf(this, row.in);
        const QString caption = QString::fromLatin1(row.caption);
        switch (row.kind) {
        case MenuRow::Menu: {
            QMenu* m = in ? in->addMenu(caption) : bar->addMenu(caption);
            m->setObjectName(QString::fromLatin1(row.name));
            if (in) {
                // An item that opens a menu is found by its menu's name.
                m->menuAction()->setObjectName(QString::fromLatin1(row.name) + QStringLiteral("Item"));
                setHint(m->menuAction(), QString::fromLatin1(row.hint), false);
            }
            this->*row.menu = m;
            break;
        }
        case MenuRow::Separator:
            in->addSeparator();
            break;
        case MenuRow::Item: {
            QAction* a = in->addAction(caption);
            a->setObjectName(QString::fromLatin1(row.name));
            if (row.shortcut)
                a->setShortcut(QKeySequence(row.shortcut));
            setHint(a, QString::fromLatin1(row.hint), false);
            if (row.helpNumber != help::None)
                setHelpContext(a, row.helpNumber);
            this->*row.item = a;
            break;
        }
        }
    }

    // While a menu is open, the hint line follows its highlighted item; a
    // menu of the menu bar clears it when it closes.
    for (const MenuRow& row : kMenu) {
        if (row.kind != MenuRow::Menu)
            continue;
        QMenu* m = this->*row.menu;
        connect(m, &QMenu::hovered, this, [this](QAction* a) { ShowHint(hintLongPart(hintOf(a))); });
        connect(m, &QMenu::aboutToShow, this, [this, m] { ShowHint(hintLongPart(hintOf(m->activeAction()))); });
        if (!row.in)
            connect(m, &QMenu::aboutToHide, this, [this] { ShowHint(QString()); });
    }
}

void TRecipeForm::connectCommands()
{
    // Every command runs inside runCommand, so an error ends it with the
    // standard error box; nothing runs before the start-up has built the
    // recipe state.
    auto run = [this](Handler handler) {
        return [this, handler] {
            if (started())
                runCommand([this, handler] { (this->*handler)(); });
        };
    };
    for (const MenuRow& row : kMenu) {
        if (row.kind == MenuRow::Item)
            connect(this->*row.item, &QAction::triggered, this, run(row.handler));
    }
    for (const ToolButton& t : kToolButtons)
        connect(this->*t.member, &QAbstractButton::clicked, this, run(t.handler));
    for (const ArrowButton& a : kArrowButtons)
        connect(this->*a.member, &QAbstractButton::clicked, this, run(a.handler));
}

// ---------------------------------------------------------------- resizing

void TRecipeForm::FormResize()
{
    const int W = width();
    const int H = height();
    const int half = W / 2;

    // The window's own parts: the tool bar along the top, the status bar
    // along the bottom of the client area.
    SpeedPanel->setGeometry(0, 0, central_->width(), kPanelHeight);
    StatusBar->setGeometry(0, central_->height() - kStatusHeight, central_->width(), kStatusHeight);

    for (Memo* m : {IngredientMemo, DirectionMemo})
        m->resize(half - 35, H - 228);
    for (QWidget* w : std::initializer_list<QWidget*>{CourseLabel, GroupLabel, TempLabel, CommentLabel, Directions, DirectionMemo})
        w->move(half + 4, w->y());
    for (QWidget* w : {CourseEdit, GroupEdit, TempEdit})
        w->move(half + 124, w->y());
    CommentEdit->move(half + 92, CommentEdit->y());
    // The caption and the count, with the hint line before them.
    placeRecipeCount();
}

void TRecipeForm::placeRecipeCount()
{
    // Up to five digits fit the count's place at W - 35; a longer count moves
    // the field's left edge, and the caption before it, so that every digit
    // shows inside the status bar. The hint line ends before the caption.
    // Where the caption's face is wider than the 95 pixels between the two
    // places, the digits begin a blank after the caption's end, inside the
    // count's own place, so that the two read as two words.
    const int W = width();
    const int captionWidth = Label1->fontMetrics().horizontalAdvance(Label1->text() + QLatin1Char(' '));
    const int indent = std::max(0, captionWidth - ((W - 35) - (W - 130)));
    NumberEdit->setIndent(indent);
    const int needed = NumberEdit->fontMetrics().horizontalAdvance(NumberEdit->text()) + 2 + indent;
    const int x = std::max(0, std::min(W - 35, StatusBar->width() - needed));
    NumberEdit->setGeometry(x, NumberEdit->y(), std::max(40, needed), NumberEdit->height());
    Label1->move(std::max(0, W - 130 - ((W - 35) - x)), Label1->y());
    hintLine_->setGeometry(4, 0, std::max(0, Label1->x() - 8), kStatusHeight);
}

void TRecipeForm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
}

} // namespace cko
