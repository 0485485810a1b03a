/*
 * Builds the dialog for searching by several properties at once and turns its controls into a
 * SpecialCriteria. buildDialog creates and connects the controls once; each showing then runs
 * FormActivate, which clears the boxes and disables the value controls. Ticking a box enables its
 * value control and gives it the focus, while the cooking time box works on the frame around the
 * four time modes. Key presses and focus changes in the time edits pass through eventFilter. OK
 * closes the dialog only when a box is ticked, and criteria reads the controls without changing
 * them.
 */
#include "ui/Sspecial.h"

#include "data/ansi_text.h"
#include "data/entry_checks.h"
#include "settings/choice_lists.h"
#include "ui/dialog_support.h"
#include "ui/help_access.h"
#include "ui/help_numbers.h"
#include "ui/seam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>

#include <utility>

namespace cko {


namespace {

// Rows of the drop-down lists are 16 pixels high.
class ItemHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width still comes from the standard delegate; only the height is replaced.
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(16);
        return s;
    }
};

// Black text while the field is usable; a disabled field keeps the
// style's grey so that it reads as disabled.
void makeBlack(QWidget* w)
{
    // Working on a copy of the current palette keeps its other colours; the widget changes only at
    // setPalette.
    QPalette p = w->palette();
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Text, Qt::black);
        p.setColor(g, QPalette::WindowText, Qt::black);
    }
    w->setPalette(p);
}

QComboBox* comboBox(QWidget* parent, const QRect& place, const QStringList& items, const QString& text, int help)
{
    auto* box = new QComboBox(parent);
    box->setGeometry(place);
    // This has to come first: it creates the line edit that setCompleter and lineEdit() below work
    // on. Without it lineEdit() returns null.
    box->setEditable(true);
    // Typed text stays as typed: no completion, and Enter never adds an item
    // or swaps the text for an item that differs in case.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setDuplicatesEnabled(true);
    // The limit holds for typed text and for the preset text set below.
    box->lineEdit()->setMaxLength(20);
    // The delegate is a child of the box and is destroyed with it.
    box->setItemDelegate(new ItemHeightDelegate(box));
    box->addItems(items);
    // Adding items to an empty box selects the first one and shows it, so the preset text has to
    // be set after addItems. It need not be one of the items.
    box->setEditText(text);
    box->setFont(ui::sansSerif());
    makeBlack(box);
    setHelpContext(box, help);
    return box;
}

QLineEdit* lineEdit(QWidget* parent, const QRect& place, const QString& text, int help)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setGeometry(place);
    edit->setFont(ui::sansSerif());
    makeBlack(edit);
    setHelpContext(edit, help);
    return edit;
}

QCheckBox* checkBox(QWidget* parent, const QRect& place, const QString& caption, int help)
{
    auto* box = new QCheckBox(caption, parent);
    box->setGeometry(place);
    setHelpContext(box, help);
    return box;
}

// Radio buttons with the same parent exclude each other by themselves, so the time modes need no
// QButtonGroup as long as they all stay children of GroupBox.
QRadioButton* radioButton(QWidget* parent, const QRect& place, const QString& caption)
{
    auto* button = new QRadioButton(caption, parent);
    button->setGeometry(place);
    setHelpContext(button, help::TimeField);
    return button;
}

QLabel* label(QWidget* parent, const QRect& place, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setGeometry(place);
    return l;
}

// The bytes that a record field would hold; `matchable` says whether every
// character has one.
SpecialCriteria::Property searchProperty(const QCheckBox* box, const QString& text)
{
    // The text is filled in even when the box is clear, so whoever reads the criteria has to look
    // at `checked` first. A '?' in the bytes may have been typed or may replace a character
    // without a byte; `matchable` is what tells.
    SpecialCriteria::Property p;
    p.checked = box->isChecked();
    const QByteArray b = ansi::fromUnicode(text, '?', &p.matchable);
    p.text.assign(b.constData(), static_cast<std::size_t>(b.size()));
    return p;
}

// Unlike searchProperty, this passes on only the converted bytes, with no word on whether every
// character had one.
std::string timeText(const QLineEdit* edit)
{
    const QByteArray b = ansi::fromUnicode(edit->text());
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

} // namespace

TSpecialSearchDlg::TSpecialSearchDlg(QWidget* parent) : QDialog(parent)
{
    buildDialog();
}

// Places the controls at fixed pixel positions, without a layout. The starting texts and the
// starting mode are set before the signals are connected, so no handler runs during construction.
// The enabled states are left to FormActivate.
void TSpecialSearchDlg::buildDialog()
{
    setObjectName(QStringLiteral("SpecialSearchDlg"));
    setWindowTitle(QStringLiteral("Search by multiple properties"));
    // A fixed dialog frame with a title but no system menu and no buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(610, 280);
    setFont(ui::systemFont(13));
    setHelpContext(this, help::SpecialSearch);

    TitleLabel = label(this, {16, 8, 265, 16}, QStringLiteral("Check the box to search by that property."));
    titleLabel2 = label(this, {16, 24, 286, 16}, QStringLiteral("An unchecked box means \"does not matter.\""));

    GroupCheckBox = checkBox(this, {8, 56, 129, 17}, QStringLiteral("R&ecipe Group"), help::GroupField);
    CourseCheckBox = checkBox(this, {8, 80, 97, 17}, QStringLiteral("Course &Type"), help::CourseField);
    CuisineCheckBox = checkBox(this, {8, 104, 113, 17}, QStringLiteral("Cuisine T&ype"), help::CuisineField);
    EffortCheckBox = checkBox(this, {8, 128, 129, 17}, QStringLiteral("&Amount of Effort"), help::EffortField);
    TempCheckBox = checkBox(this, {8, 152, 121, 17}, QStringLiteral("&Serving Temp."), help::TempField);
    ServesCheckBox = checkBox(this, {8, 176, 129, 17}, QStringLiteral("Amo&unt Served"), help::ServesField);
    TotalCheckBox = checkBox(this, {328, 56, 121, 17}, QStringLiteral("C&ooking Time"), help::TimeField);

    // Ties a combo box to one choice list, which supplies both the items and the preset text. Both
    // are copied into the box here.
    auto choiceCombo = [this](const QRect& place, Choice list, int help) {
        const ChoiceList& c = searchChoices(list);
        return comboBox(this, place, c.items, c.defaultText, help);
    };
    GroupComboBox = choiceCombo({144, 56, 145, 24}, Choice::Group, help::GroupField);
    CourseComboBox = choiceCombo({144, 80, 145, 24}, Choice::Course, help::CourseField);
    CuisineComboBox = choiceCombo({144, 104, 145, 24}, Choice::Cuisine, help::CuisineField);
    EffortComboBox = choiceCombo({144, 128, 145, 24}, Choice::Effort, help::EffortField);
    TempComboBox = choiceCombo({144, 152, 145, 24}, Choice::Temp, help::TempField);
    ServesEdit = lineEdit(this, {144, 176, 57, 24}, QStringLiteral("4"), help::ServesField);
    ServesEdit->setMaxLength(4);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(312, 48, 9, 153);

    BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn1->setGeometry(120, 216, 89, 33);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("&Cancel"), this);
    BitBtn2->setGeometry(272, 216, 89, 33);
    BitBtn3 = new QPushButton(QStringLiteral("&Help"), this);
    BitBtn3->setGeometry(424, 216, 89, 33);

    // The radio buttons and time edits below are children of this frame, so their positions count
    // from its corner and disabling it disables them all. ExactEdit at 104, 16 in the frame thus
    // stands at 432, 88 in the dialog.
    GroupBox = new QGroupBox(this);
    GroupBox->setGeometry(328, 72, 249, 121);
    ExactButton = radioButton(GroupBox, {8, 24, 97, 17}, QStringLiteral("E&xact"));
    BetweenButton = radioButton(GroupBox, {8, 48, 97, 17}, QStringLiteral("&Between"));
    LessButton = radioButton(GroupBox, {8, 72, 97, 17}, QStringLiteral("&Less"));
    GreaterButton = radioButton(GroupBox, {8, 96, 97, 17}, QStringLiteral("&Greater"));
    // Once one button of an exclusive group is checked, clicking it cannot clear it, so from here
    // on a mode is always selected.
    ExactButton->setChecked(true);
    const QString zero = QStringLiteral("00:00");
    ExactEdit = lineEdit(GroupBox, {104, 16, 49, 24}, zero, help::TimeField);
    BetweenEdit1 = lineEdit(GroupBox, {104, 40, 49, 24}, zero, help::TimeField);
    Label1 = label(GroupBox, {160, 48, 24, 16}, QStringLiteral("an&d"));
    setHelpContext(Label1, help::TimeField);
    BetweenEdit2 = lineEdit(GroupBox, {192, 40, 49, 24}, zero, help::TimeField);
    // The buddy sends the label's Alt key to the second edit. The naming in accessibility.cpp also
    // goes by it: buddyLabelOf finds this label, which gives the edit the name "and".
    Label1->setBuddy(BetweenEdit2);
    LessEdit = lineEdit(GroupBox, {104, 64, 49, 24}, zero, help::TimeField);
    GreaterEdit = lineEdit(GroupBox, {104, 88, 49, 24}, zero, help::TimeField);

    // Tab order: boxes, values, buttons, then the time frame (the divider
    // takes no focus).
    const QList<QWidget*> chain = {GroupCheckBox, CourseCheckBox, CuisineCheckBox, EffortCheckBox, TempCheckBox,
                                   TotalCheckBox, ServesCheckBox, GroupComboBox, CourseComboBox, CuisineComboBox,
                                   EffortComboBox, TempComboBox, ServesEdit, BitBtn1, BitBtn2, BitBtn3,
                                   ExactButton, BetweenButton, LessButton, GreaterButton, ExactEdit,
                                   BetweenEdit1, BetweenEdit2, LessEdit, GreaterEdit};
    // Each call puts its second widget right after its first, so the pairs have to be linked from
    // front to back. The 25 widgets take 24 calls.
    for (int i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);

    // toggled also fires when code changes a box, which clicked does not, so the setChecked calls
    // in FormActivate reach these handlers too.
    connect(GroupCheckBox, &QCheckBox::toggled, this, &TSpecialSearchDlg::GroupCheckBoxClick);
    connect(CourseCheckBox, &QCheckBox::toggled, this, &TSpecialSearchDlg::CourseCheckBoxClick);
    connect(CuisineCheckBox, &QCheckBox::toggled, this, &TSpecialSearchDlg::CuisineCheckBoxClick);
    connect(EffortCheckBox, &QCheckBox::toggled, this, &TSpecialSearchDlg::EffortCheckBoxClick);
    connect(TempCheckBox, &QCheckBox::toggled, this, &TSpecialSearchDlg::TempCheckBoxClick);
    connect(ServesCheckBox, &QCheckBox::toggled, this, &TSpecialSearchDlg::ServesCheckBoxClick);
    connect(TotalCheckBox, &QCheckBox::toggled, this, &TSpecialSearchDlg::TotalCheckBoxClick);
    // A change of mode sends toggled twice, from the button that is cleared and from the one that
    // is selected. selectTimeMode ignores the cleared one.
    connect(ExactButton, &QRadioButton::toggled, this, &TSpecialSearchDlg::ExactButtonClick);
    connect(BetweenButton, &QRadioButton::toggled, this, &TSpecialSearchDlg::BetweenButtonClick);
    connect(LessButton, &QRadioButton::toggled, this, &TSpecialSearchDlg::LessButtonClick);
    connect(GreaterButton, &QRadioButton::toggled, this, &TSpecialSearchDlg::GreaterButtonClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TSpecialSearchDlg::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, [] { HelpRequest(HelpContext, help::SpecialSearch); });

    // A filter sees an event before the edit does, which is what lets eventFilter hold back a
    // refused key.
    for (QLineEdit* e : {ExactEdit, BetweenEdit1, BetweenEdit2, LessEdit, GreaterEdit})
        e->installEventFilter(this);

    // Each control is known by its member's name.
    ui::nameParts({CKO_NAMED(TitleLabel), CKO_NAMED(titleLabel2), CKO_NAMED(GroupCheckBox), CKO_NAMED(CourseCheckBox),
               CKO_NAMED(CuisineCheckBox), CKO_NAMED(EffortCheckBox), CKO_NAMED(TempCheckBox),
               CKO_NAMED(ServesCheckBox), CKO_NAMED(TotalCheckBox), CKO_NAMED(GroupComboBox),
               CKO_NAMED(CourseComboBox), CKO_NAMED(CuisineComboBox), CKO_NAMED(EffortComboBox),
               CKO_NAMED(TempComboBox), CKO_NAMED(ServesEdit), CKO_NAMED(GroupBox1), CKO_NAMED(BitBtn1),
               CKO_NAMED(BitBtn2), CKO_NAMED(BitBtn3), CKO_NAMED(GroupBox), CKO_NAMED(ExactButton),
               CKO_NAMED(BetweenButton), CKO_NAMED(LessButton), CKO_NAMED(GreaterButton), CKO_NAMED(ExactEdit),
               CKO_NAMED(BetweenEdit1), CKO_NAMED(Label1), CKO_NAMED(BetweenEdit2), CKO_NAMED(LessEdit),
               CKO_NAMED(GreaterEdit)});
}

// The times of all four modes are filled in whichever one is selected; timeMode says which of them
// is meant. For Between that is the pair `from` and `to`.
SpecialCriteria TSpecialSearchDlg::criteria() const
{
    SpecialCriteria c;
    c.group = searchProperty(GroupCheckBox, GroupComboBox->currentText());
    c.course = searchProperty(CourseCheckBox, CourseComboBox->currentText());
    c.effort = searchProperty(EffortCheckBox, EffortComboBox->currentText());
    c.cuisine = searchProperty(CuisineCheckBox, CuisineComboBox->currentText());
    c.temp = searchProperty(TempCheckBox, TempComboBox->currentText());
    c.serves = searchProperty(ServesCheckBox, ServesEdit->text());
    c.timeChecked = TotalCheckBox->isChecked();
    // Exact is what remains when none of the other three is selected, so its button needs no test.
    if (BetweenButton->isChecked())
        c.timeMode = SpecialCriteria::TimeMode::Between;
    else if (LessButton->isChecked())
        c.timeMode = SpecialCriteria::TimeMode::Less;
    else if (GreaterButton->isChecked())
        c.timeMode = SpecialCriteria::TimeMode::Greater;
    else
        c.timeMode = SpecialCriteria::TimeMode::Exact;
    c.exact = timeText(ExactEdit);
    c.from = timeText(BetweenEdit1);
    c.to = timeText(BetweenEdit2);
    c.atMost = timeText(LessEdit);
    c.atLeast = timeText(GreaterEdit);
    return c;
}

// The reset happens on showing and not on closing, so criteria can still read the ticked boxes
// after OK has closed the dialog.
void TSpecialSearchDlg::showEvent(QShowEvent* e)
{
    FormActivate();
    QDialog::showEvent(e);
}

void TSpecialSearchDlg::FormActivate()
{
    // This loop is needed beside the next one: setChecked(false) sends no signal for a box that is
    // already clear, so at the first showing no handler would disable anything.
    for (QWidget* w : std::initializer_list<QWidget*>{GroupComboBox, CourseComboBox, CuisineComboBox,
                                                     EffortComboBox, TempComboBox, GroupBox, ServesEdit})
        w->setEnabled(false);
    // A box still ticked from the last showing sends toggled here. Its handler then disables the
    // control again but leaves the focus alone, because the box is already clear.
    for (QCheckBox* b : {GroupCheckBox, CourseCheckBox, CuisineCheckBox, EffortCheckBox, TempCheckBox,
                         ServesCheckBox, TotalCheckBox})
        b->setChecked(false);
    // Disabling the frame is not enough for these: a widget disabled on its own stays so when its
    // parent is enabled again. TotalCheckBoxClick can then free just the edits of the selected
    // mode.
    for (QLineEdit* e : {ExactEdit, BetweenEdit1, BetweenEdit2, LessEdit, GreaterEdit})
        e->setEnabled(false);
}

namespace {

void propertyBoxClick(const QCheckBox* box, QWidget* control)
{
    // Enabling has to come before the focus request, because a disabled widget does not take the
    // focus. Clearing the box only disables the control; its text stays.
    control->setEnabled(box->isChecked());
    if (box->isChecked())
        control->setFocus();
}

} // namespace

void TSpecialSearchDlg::GroupCheckBoxClick() { propertyBoxClick(GroupCheckBox, GroupComboBox); }
void TSpecialSearchDlg::CourseCheckBoxClick() { propertyBoxClick(CourseCheckBox, CourseComboBox); }
void TSpecialSearchDlg::CuisineCheckBoxClick() { propertyBoxClick(CuisineCheckBox, CuisineComboBox); }
void TSpecialSearchDlg::EffortCheckBoxClick() { propertyBoxClick(EffortCheckBox, EffortComboBox); }
void TSpecialSearchDlg::TempCheckBoxClick() { propertyBoxClick(TempCheckBox, TempComboBox); }
void TSpecialSearchDlg::ServesCheckBoxClick() { propertyBoxClick(ServesCheckBox, ServesEdit); }

void TSpecialSearchDlg::TotalCheckBoxClick()
{
    if (!TotalCheckBox->isChecked()) {
        // The children are disabled along with the frame, so the edits need no calls of their own.
        // Their texts and the selected mode stay as they are.
        GroupBox->setEnabled(false);
        return;
    }
    // The frame has to be enabled before the handlers run: an edit inside a disabled frame stays
    // disabled and could not take the focus.
    GroupBox->setEnabled(true);
    // The edits of the selected mode become usable, whichever mode it is:
    // each handler acts only when its own button is the selected one.
    ExactButtonClick();
    BetweenButtonClick();
    LessButtonClick();
    GreaterButtonClick();
}

// Switching from Exact to Between, for example, enables BetweenEdit1 and BetweenEdit2, puts the
// focus in BetweenEdit1 and disables ExactEdit, LessEdit and GreaterEdit.
void TSpecialSearchDlg::selectTimeMode(QRadioButton* button)
{
    // The button being cleared gets here too, and TotalCheckBoxClick calls for all four in turn.
    // This test lets only the selected one act.
    if (!button->isChecked())
        return;
    // Each mode's edits, the first of them taking the focus; every other
    // mode's edits are disabled.
    const struct {
        QRadioButton* button;
        // Each list needs at least one edit, because the first is dereferenced below to take the
        // focus. The lists are written in place so that their arrays live as long as `modes`.
        std::initializer_list<QLineEdit*> edits;
    } modes[] = {
        {ExactButton, {ExactEdit}},
        {BetweenButton, {BetweenEdit1, BetweenEdit2}},
        {LessButton, {LessEdit}},
        {GreaterButton, {GreaterEdit}},
    };
    for (const auto& mode : modes) {
        if (mode.button != button)
            continue;
        for (QLineEdit* e : mode.edits)
            e->setEnabled(true);
        (*mode.edits.begin())->setFocus();
    }
    // This is a second pass so that the focus has been moved before the old edits are disabled.
    // Disabling the widget that has the focus would make Qt pass the focus on by itself.
    for (const auto& mode : modes) {
        if (mode.button == button)
            continue;
        for (QLineEdit* e : mode.edits)
            e->setEnabled(false);
    }
}

void TSpecialSearchDlg::ExactButtonClick() { selectTimeMode(ExactButton); }
void TSpecialSearchDlg::BetweenButtonClick() { selectTimeMode(BetweenButton); }
void TSpecialSearchDlg::LessButtonClick() { selectTimeMode(LessButton); }
void TSpecialSearchDlg::GreaterButtonClick() { selectTimeMode(GreaterButton); }

void TSpecialSearchDlg::BitBtn1Click()
{
    for (const QCheckBox* b : {GroupCheckBox, CourseCheckBox, CuisineCheckBox, EffortCheckBox, TempCheckBox,
                               ServesCheckBox, TotalCheckBox}) {
        // One ticked box is enough, and the return keeps a second one from calling accept again.
        if (b->isChecked()) {
            accept();
            return;
        }
    }
    showMessage(MsgKind::Information, QStringLiteral("One field must be filled"));
    // setResult does not close the dialog, so it stays open for another try. The value 0 equals
    // QDialog::Rejected.
    setResult(0);
}

bool TSpecialSearchDlg::EditKeyPress(QLineEdit*, int character)
{
    // eventFilter passes a single UTF-16 unit widened to int, so the cast back loses nothing.
    return ui::acceptTimeCharacter(static_cast<char16_t>(character));
}

void TSpecialSearchDlg::EditExit(QLineEdit* sender)
{
    ui::checkTimeOnExit(sender);
}

// Compares addresses only, so it works for any watched object. A true result is also what makes
// the cast to QLineEdit in eventFilter valid.
bool TSpecialSearchDlg::isTimeEdit(const QObject* o) const
{
    return o == ExactEdit || o == BetweenEdit1 || o == BetweenEdit2 || o == LessEdit || o == GreaterEdit;
}

bool TSpecialSearchDlg::eventFilter(QObject* watched, QEvent* e)
{
    if (isTimeEdit(watched)) {
        auto* edit = static_cast<QLineEdit*>(watched);
        if (e->type() == QEvent::KeyPress) {
            // A key press that yields no character here is not judged and goes on to the edit.
            const std::optional<QChar> c = ui::typedCharacter(static_cast<QKeyEvent*>(e), ui::kTimeEditTyping);
            // Returning true ends the event here, so the refused character does not reach the
            // edit.
            if (c && !EditKeyPress(edit, c->unicode()))
                return true;
        } else if (e->type() == QEvent::FocusOut) {
            // Only a move to another control of this dialog leaves the
            // edit; the dialog losing the focus as a whole (a message box,
            // another program, the dialog closing) does not.
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            // A setFocus call, such as the one in selectTimeMode, carries OtherFocusReason and so
            // counts as leaving. The check runs before the edit has handled its own FocusOut,
            // which is passed on below.
            if (isVisible() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                EditExit(edit);
        }
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace cko
