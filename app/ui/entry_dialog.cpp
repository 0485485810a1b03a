/*
 * Builds the controls of a recipe entry dialog, carries a RecipeRecord into them and back, and
 * polices what the user types. The constructor creates and links the controls without positions;
 * placeControls gives them their places and tab order. fill loads a record through setProgramText,
 * which bypasses the typing rules and leaves the edits unmodified, and storeInto relies on that
 * flag to write back what the user changed. Key presses and focus changes of the edits and memos
 * pass through eventFilter, which hands them to the per-field handlers.
 */
#include "ui/entry_dialog.h"

#include "data/ansi_text.h"
#include "data/entry_checks.h"
#include "data/field_text.h"
#include "data/recipe_fields.h"
#include "ui/dialog_support.h"
#include "ui/help_access.h"
#include "ui/help_numbers.h"
#include "ui/hints.h"
#include "ui/memo.h"
#include "ui/seam.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QValidator>
#include <optional>

#include <vector>

namespace cko {
namespace {

const QString kNumberMessage = QStringLiteral("The number entered was not valid");

// What the user may type or paste into a one-line field: text that
// Windows-1252 can hold, and no more than `maxLength` characters (0: any).
// Text the program sets is not validated, so it is never cut.
class EntryValidator final : public QValidator {
public:
    EntryValidator(int maxLength, QObject* parent) : QValidator(parent), maxLength_(maxLength) {}
    State validate(QString& input, int&) const override
    {
        // Invalid makes the line edit undo the change and emit inputRejected, which the dialog
        // answers with a beep. With a limit of 20, the 20th character is accepted and the 21st
        // refused. Intermediate is not used, so what passes here counts as acceptable input.
        if (maxLength_ > 0 && input.size() > maxLength_)
            return Invalid;
        for (const QChar c : input)
            if (!ansi::representable(c))
                return Invalid;
        return Acceptable;
    }

private:
    int maxLength_;
};

// The focus left a field because the user moved it (not because the
// program did, or the window lost the focus to a message box).
bool userMovedFocus(const QFocusEvent* e)
{
    switch (e->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return false;
    }
}

// When a check's message interrupts a mouse click that moved the focus, the
// click itself is dropped, as the old dialogs dropped it: the press that is
// being delivered right now does not reach the button.
class PressEater final : public QObject {
public:
    static void dropCurrentPress()
    {
        auto* eater = new PressEater;
        // The filter sits on the application, so it sees the press whichever widget it is meant
        // for. The zero timer removes the eater once control is back in the event loop, so a later
        // click gets through even if no press came.
        qApp->installEventFilter(eater);
        QTimer::singleShot(0, eater, [eater] { eater->deleteLater(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress && !done_) {
            // One eater swallows one press at most; a second press before the timer fires is
            // delivered.
            done_ = true;
            return true;
        }
        return false;
    }

private:
    bool done_ = false;
};

void fieldLook(QWidget* field)
{
    field->setFont(ui::sansSerif());
    QPalette pal = field->palette();
    // The field's background takes the colour of the buttons. Only this palette entry changes, so
    // the text and selection colours stay those of the desktop.
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    field->setPalette(pal);
}

QComboBox* makeCombo(QWidget* parent, const QStringList& items, const QString& text)
{
    auto* box = new QComboBox(parent);
    // This has to come first: the edit text, the completer and the validator belong to the line
    // edit, which exists only once the box is editable. It also brings a default completer, which
    // is taken away below so that typing is not completed from the list.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->addItems(items);
    // The default text goes in before the validator is set, so the 20-character limit applies to
    // later typing only.
    box->setEditText(text);
    box->setValidator(new EntryValidator(20, box));
    fieldLook(box);
    return box;
}

} // namespace

// The window flags give a title bar without a system menu or close button. Fields are made before
// their labels, because each label takes its field as buddy.
TRecipeEntryDlg::TRecipeEntryDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // The bold font is inherited by the labels. The fields set the plain face in fieldLook, and
    // the buttons get a font of their own below.
    setFont(ui::sansSerif(13, true));

    auto choiceCombo = [this](Choice list) {
        const ChoiceList& c = entryChoices(list);
        return makeCombo(this, c.items, c.defaultText);
    };
    CourseComboBox = choiceCombo(Choice::Course);
    EffortComboBox = choiceCombo(Choice::Effort);
    ServesEdit = makeEntryEdit(4, QStringLiteral("4"));
    // A limit of 0 means no length check while typing; the form hh:mm is checked as a whole when
    // the focus leaves the field.
    TotalEdit = makeEntryEdit(0, QStringLiteral("00:00"));
    GroupComboBox = choiceCombo(Choice::Group);
    CuisineComboBox = choiceCombo(Choice::Cuisine);
    TempComboBox = choiceCombo(Choice::Temp);
    CommentEdit = makeEntryEdit(40, QString());
    IngredientMemo = new Memo(this);
    DirectionMemo = new Memo(this);
    for (Memo* memo : {IngredientMemo, DirectionMemo}) {
        memo->setWraps(true);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tab moves on to the next control instead of entering a tab character, so the memos take
        // part in the tab order set by placeControls.
        memo->setTabChangesFocus(true);
        fieldLook(memo);
    }

    CourseLabel = makeLabel(QStringLiteral("Course &Type"), CourseComboBox);
    EffortLabel = makeLabel(QStringLiteral("&Amount of Effort"), EffortComboBox);
    ServesLabel = makeLabel(QStringLiteral("N&umber Served"), ServesEdit);
    // The total-time label names no focus control: its access key is shown
    // but does nothing (see eventFilter).
    TotalLabel = makeLabel(QStringLiteral("Tota&l Cooking Time"), TotalEdit);
    GroupLabel = makeLabel(QStringLiteral("R&ecipe Group"), GroupComboBox);
    CuisineLabel = makeLabel(QStringLiteral("Cuisine T&ype"), CuisineComboBox);
    tempLabel = makeLabel(QStringLiteral("&Serving Temp."), TempComboBox);
    CommentLabel = makeLabel(QStringLiteral("Co&mments"), CommentEdit);
    IngredientLabel = makeLabel(QStringLiteral("&Ingredients"), IngredientMemo);
    DirectionLabel = makeLabel(QStringLiteral("&Directions"), DirectionMemo);

    setHint(CourseComboBox, QStringLiteral("Enter the course type here ")); // sic: kept as the program shows it
    setHint(EffortComboBox,
            QStringLiteral("Enter the estimated amount of effort the recipe takes to prepare here"));
    setHint(ServesEdit, QStringLiteral("Enter the amount that the recipe will serve here"));
    setHint(GroupComboBox, QStringLiteral("Enter the group that the recipe falls under here"));
    setHint(CuisineComboBox, QStringLiteral("Enter the ethnic background of the recipe here"));
    setHint(TempComboBox, QStringLiteral("Enter the temperature the meal is served at here"));
    setHint(IngredientLabel, QStringLiteral("Enter the ingredients here"), true);
    setHint(DirectionLabel, QStringLiteral("Enter the directions here"), false);

    setHelpContext(CourseComboBox, help::CourseField);
    setHelpContext(EffortComboBox, help::EffortField);
    setHelpContext(ServesEdit, help::ServesField);
    setHelpContext(TotalEdit, help::TimeField);
    setHelpContext(GroupComboBox, help::GroupField);
    setHelpContext(CuisineComboBox, help::CuisineField);
    setHelpContext(TempComboBox, help::TempField);
    setHelpContext(CommentEdit, help::CommentField);
    setHelpContext(IngredientMemo, help::IngredientMemo);
    setHelpContext(DirectionMemo, help::DirectionMemo);

    const QFont buttonFont = ui::systemFont(16, true);
    AddOKBtn = new QPushButton(QStringLiteral("&OK"), this);
    AddCancelBitBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    AddHelpBitBtn = new QPushButton(QStringLiteral("&Help"), this);
    // Enter presses the button that has the focus, and OK from anywhere else.
    for (QPushButton* b : {AddOKBtn, AddCancelBitBtn, AddHelpBitBtn})
        b->setFont(buttonFont);
    AddOKBtn->setDefault(true);
    connect(AddCancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(AddHelpBitBtn, &QPushButton::clicked, this,
            [this] { HelpRequest(HelpContext, helpContextOf(AddHelpBitBtn)); });

    ui::nameParts({CKO_NAMED(CourseLabel), CKO_NAMED(CourseComboBox), CKO_NAMED(EffortLabel), CKO_NAMED(EffortComboBox),
               CKO_NAMED(ServesLabel), CKO_NAMED(ServesEdit), CKO_NAMED(TotalLabel), CKO_NAMED(TotalEdit),
               CKO_NAMED(GroupLabel), CKO_NAMED(GroupComboBox), CKO_NAMED(CuisineLabel), CKO_NAMED(CuisineComboBox),
               CKO_NAMED(tempLabel), CKO_NAMED(TempComboBox), CKO_NAMED(CommentLabel), CKO_NAMED(CommentEdit),
               CKO_NAMED(IngredientLabel), CKO_NAMED(IngredientMemo), CKO_NAMED(DirectionLabel),
               CKO_NAMED(DirectionMemo), CKO_NAMED(AddOKBtn), CKO_NAMED(AddCancelBitBtn), CKO_NAMED(AddHelpBitBtn)});

    // The edits installed this filter in makeEntryEdit. The combo boxes do not use it: their
    // validator alone refuses characters, and the connections below supply the beep.
    TotalLabel->installEventFilter(this);
    IngredientMemo->installEventFilter(this);
    DirectionMemo->installEventFilter(this);
    // Typing or pasting past a limit, or a character without a byte. Qt
    // also reports text the program sets; only the user's typing beeps.
    for (QComboBox* box : {CourseComboBox, EffortComboBox, GroupComboBox, CuisineComboBox, TempComboBox})
        connect(box->lineEdit(), &QLineEdit::inputRejected, this, [box] {
            if (box->lineEdit()->hasFocus())
                seam().beep();
        });
    // The change check follows the user's edits, not text the program sets.
    connect(ServesEdit, &QLineEdit::textEdited, this, [this] { ServesEditChange(); });
}

QLabel* TRecipeEntryDlg::makeLabel(const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption, this);
    label->setBuddy(buddy);
    return label;
}

QLineEdit* TRecipeEntryDlg::makeEntryEdit(int maxLength, const QString& text)
{
    auto* edit = new QLineEdit(this);
    // The edit is the validator's parent and so its owner. setProgramText depends on this, since
    // it detaches the validator for a moment without deleting it.
    edit->setValidator(new EntryValidator(maxLength, edit));
    edit->setText(text);
    fieldLook(edit);
    edit->installEventFilter(this);
    // Qt also reports text the program sets; only the user's typing beeps.
    connect(edit, &QLineEdit::inputRejected, this, [edit] {
        if (edit->hasFocus())
            seam().beep();
    });
    return edit;
}

// Puts in text the validator might refuse, such as a stored comment of more than 40 characters, by
// taking the validator off for the call. QLineEdit::setText also clears the modified flag, so
// storeInto treats the field as unchanged until the user edits it.
void TRecipeEntryDlg::setProgramText(QLineEdit* edit, const QString& text)
{
    const QValidator* typing = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(typing);
}

void TRecipeEntryDlg::setProgramText(QComboBox* box, const QString& text)
{
    // The boxes built by makeCombo are editable and take this branch; a box without a line edit
    // can only select an item that matches the text.
    if (QLineEdit* edit = box->lineEdit())
        setProgramText(edit, text);
    else
        box->setCurrentText(text);
}

void TRecipeEntryDlg::fillMemos(const QStringList& ingredients, const QStringList& directions)
{
    // Both memos are emptied first, so filling the dialog a second time replaces the lines instead
    // of adding to them.
    IngredientMemo->clearLines();
    DirectionMemo->clearLines();
    for (const QString& line : ingredients)
        IngredientMemo->appendLine(line);
    for (const QString& line : directions)
        DirectionMemo->appendLine(line);
}

// Maps a record field to the control that shows it. Name gives null because none of the controls
// here holds it, so callers must allow for null. Comment leaves the switch and is answered by the
// last return, which keeps the function from ending without a value.
QWidget* TRecipeEntryDlg::fieldControl(RecordField f) const
{
    switch (f) {
    case RecordField::Name: return nullptr;
    case RecordField::Group: return GroupComboBox;
    case RecordField::Course: return CourseComboBox;
    case RecordField::Cuisine: return CuisineComboBox;
    case RecordField::Effort: return EffortComboBox;
    case RecordField::Temp: return TempComboBox;
    case RecordField::Total: return TotalEdit;
    case RecordField::Serves: return ServesEdit;
    case RecordField::Comment: break;
    }
    return CommentEdit;
}

void TRecipeEntryDlg::setFieldText(RecordField f, const QString& text)
{
    // qobject_cast passes a null pointer through as null, so Name matches neither branch and
    // nothing is set.
    QWidget* control = fieldControl(f);
    if (auto* box = qobject_cast<QComboBox*>(control))
        setProgramText(box, text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        setProgramText(edit, text);
}

void TRecipeEntryDlg::fill(const RecipeRecord& r)
{
    for (const FieldInfo& f : kRecordFields) {
        if (f.field != RecordField::Name)
            setFieldText(f.field, cko::fieldText(r, f.field));
    }
    fillMemos(linesOf(r.ingredientLines(), r.Ingredients), linesOf(r.directionLines(), r.Directions));
}

// Writes the controls back into the record. With StoreFields::All everything goes in; otherwise
// edits and memos count only if the user changed them. If only the serving count was edited, that
// text and the combo boxes' texts are stored, while the total time, comment and memo lines stay as
// the record has them. The calls to setFieldText carry the cko prefix because the member of the
// same name would hide the free function.
void TRecipeEntryDlg::storeInto(RecipeRecord& r, StoreFields which) const
{
    const bool all = which == StoreFields::All;
    for (const FieldInfo& f : kRecordFields) {
        QWidget* control = f.field == RecordField::Name ? nullptr : fieldControl(f.field);
        // A combo box has no changed flag: its text is always stored.
        if (auto* box = qobject_cast<QComboBox*>(control))
            cko::setFieldText(r, f.field, box->currentText());
        else if (auto* edit = qobject_cast<QLineEdit*>(control); edit && (all || edit->isModified()))
            cko::setFieldText(r, f.field, edit->text());
    }
    if (all || IngredientMemo->userModified())
        storeLines(IngredientMemo->lines(), r.IngredientCount, r.Ingredients);
    if (all || DirectionMemo->userModified())
        storeLines(DirectionMemo->lines(), r.DirectionCount, r.Directions);
}

QComboBox* TRecipeEntryDlg::choiceBox(Choice list) const
{
    switch (list) {
    case Choice::Course: return CourseComboBox;
    case Choice::Effort: return EffortComboBox;
    case Choice::Group: return GroupComboBox;
    case Choice::Cuisine: return CuisineComboBox;
    case Choice::Temp: break;
    }
    return TempComboBox;
}

void TRecipeEntryDlg::placeLabel(QLabel* label, int left, int top)
{
    // The label shrinks or grows to its caption in the current font, so the places need to give
    // only its top left corner.
    label->adjustSize();
    label->move(left, top);
}

void TRecipeEntryDlg::placeField(QLabel* label, QWidget* field, const FieldPlace& place)
{
    placeLabel(label, place.label.x(), place.label.y());
    field->setGeometry(place.field);
}

// Lays the controls out and then chains the tab order, with the widgets in `before` ahead of the
// course box. Those widgets must belong to the same window, as setTabOrder requires.
void TRecipeEntryDlg::placeControls(const EntryPlaces& places, std::initializer_list<QWidget*> before)
{
    placeField(CourseLabel, CourseComboBox, places.course);
    placeField(EffortLabel, EffortComboBox, places.effort);
    placeField(ServesLabel, ServesEdit, places.serves);
    placeField(TotalLabel, TotalEdit, places.total);
    placeField(GroupLabel, GroupComboBox, places.group);
    placeField(CuisineLabel, CuisineComboBox, places.cuisine);
    placeField(tempLabel, TempComboBox, places.temp);
    placeField(CommentLabel, CommentEdit, places.comment);
    placeField(IngredientLabel, IngredientMemo, places.ingredients);
    placeField(DirectionLabel, DirectionMemo, places.directions);
    AddOKBtn->setGeometry(places.ok);
    AddCancelBitBtn->setGeometry(places.cancel);
    AddHelpBitBtn->setGeometry(places.help);

    std::vector<QWidget*> order(before);
    for (QWidget* w : {static_cast<QWidget*>(CourseComboBox), static_cast<QWidget*>(EffortComboBox),
                       static_cast<QWidget*>(ServesEdit), static_cast<QWidget*>(TotalEdit),
                       static_cast<QWidget*>(GroupComboBox), static_cast<QWidget*>(CuisineComboBox),
                       static_cast<QWidget*>(TempComboBox), static_cast<QWidget*>(CommentEdit),
                       static_cast<QWidget*>(IngredientMemo), static_cast<QWidget*>(DirectionMemo),
                       static_cast<QWidget*>(AddOKBtn), static_cast<QWidget*>(AddCancelBitBtn),
                       static_cast<QWidget*>(AddHelpBitBtn)})
        order.push_back(w);
    // Each call puts the second widget right after the first, so the pairs must run from front to
    // back. With one widget in `before` the list holds 14 entries and 13 calls are made.
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TRecipeEntryDlg::setClientSize(int width, int height)
{
    // The size excludes the window frame, and fixing it keeps the user from resizing a layout made
    // of absolute positions.
    setFixedSize(width, height);
}

void TRecipeEntryDlg::addChoice(QComboBox* box, const QString& word)
{
    addChoices(box, {word});
}

void TRecipeEntryDlg::addChoices(QComboBox* box, const QStringList& words)
{
    // The single-box and single-word forms both end up in the overload for a list of boxes, so the
    // merging rule stands in one place.
    addChoices(QList<QComboBox*>{box}, words);
}

namespace {

QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    items.reserve(box->count());
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Puts into `box` the entries of `all` that are not its items; its items
// stand in `all` in their order, and the entries between two of them go in
// at once.
void insertAround(QComboBox* box, const QStringList& all)
{
    // `run` gathers new entries until the next existing item turns up. With items A, C and `all`
    // A, B, C, D: A matches at 0 and `at` becomes 1; B waits; C matches at 1, B is inserted before
    // it and `at` becomes 1 + 1 + 1 = 3; D is left over and goes in at 3. An item missing from
    // `all`, or in another order, would never match, and everything after it would be appended at
    // the end.
    QStringList run;
    int at = 0;
    for (const QString& s : all) {
        if (at < box->count() && box->itemText(at) == s) {
            box->insertItems(at, run);
            at += static_cast<int>(run.size()) + 1;
            run.clear();
        } else {
            run << s;
        }
    }
    // What is still waiting comes after the last matched item. Adding around the items also avoids
    // clearing the box, which would empty its edit text.
    box->insertItems(at, run);
}

} // namespace

void TRecipeEntryDlg::addChoices(const QList<QComboBox*>& boxes, const QStringList& words)
{
    if (words.isEmpty() || boxes.isEmpty())
        return;
    // The words are placed once for the boxes that hold the same items.
    const QStringList items = itemsOf(boxes.first());
    // The merged list fits only boxes with exactly these items, because insertAround needs the
    // box's items to appear in it in order. The loop therefore compares each box and merges afresh
    // where the items differ.
    const QStringList all = withChoiceWords(items, words);
    for (QComboBox* box : boxes)
        insertAround(box, itemsOf(box) == items ? all : withChoiceWords(itemsOf(box), words));
}

// A handler refuses a key by setting it to 0, which eventFilter then reads as the sign to swallow
// the event. An "x" brings up the message and becomes 0; a "7" stays as it is and reaches the
// field.
void TRecipeEntryDlg::TotalEditKeyPress(QChar& key)
{
    if (!ui::acceptTimeCharacter(key.unicode()))
        key = QChar(0);
}

void TRecipeEntryDlg::ServesEditKeyPress(QChar& key)
{
    const char16_t c = key.unicode();
    // Ctrl with a letter arrives as a control code, so Ctrl+V comes in as 22 and is refused with a
    // beep, like a letter.
    if (c == 8 || (c >= u'0' && c <= u'9'))
        return;
    seam().beep();
    key = QChar(0);
}

void TRecipeEntryDlg::TotalEditExit()
{
    // The result is not needed: on failure the check has already reported the text, replaced it
    // and put the focus back.
    ui::checkTimeOnExit(TotalEdit);
}

// Catches text that came in without a key press, such as from the context menu's Paste, which the
// digit filter does not see. An empty field passes, and a failing text is reported but left in
// place.
void TRecipeEntryDlg::ServesEditChange()
{
    const QString text = ServesEdit->text();
    if (!text.isEmpty() && !IsWholeNumber(text))
        showMessage(MsgKind::Error, kNumberMessage);
}

void TRecipeEntryDlg::ServesEditExit()
{
    // Unlike the time field, this neither replaces the text nor takes the focus back.
    ServesEditChange();
}

void TRecipeEntryDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // This runs at each show event, not just the first, so whatever FormActivate does is repeated
    // when the dialog is shown again.
    FormActivate();
}

// Serves the total-time label, the line edits and the memos. Returning true swallows the event;
// returning false lets the control handle it as usual.
bool TRecipeEntryDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A label answers its access key by moving the focus to its buddy. Stopping the event here
    // keeps Alt+L from doing so, while the buddy link itself stays.
    if (watched == TotalLabel && event->type() == QEvent::Shortcut)
        return true;

    if (event->type() == QEvent::KeyPress) {
        // Keys that type nothing, such as Tab, Delete or the arrows, go to the control unfiltered.
        const std::optional<QChar> typed = ui::typedCharacter(static_cast<QKeyEvent*>(event), ui::kEntryFieldTyping);
        if (!typed)
            return false;
        QChar key = *typed;
        if (watched == TotalEdit)
            TotalEditKeyPress(key);
        else if (watched == ServesEdit)
            ServesEditKeyPress(key);
        else if (!ansi::representable(key)) {
            // This branch serves the comment edit and the memos. Swallowing the key here means the
            // edit's validator never sees it, so there is one beep and not two.
            seam().beep();
            key = QChar(0);
        }
        return key.isNull();
    }

    if (event->type() == QEvent::FocusOut && (watched == TotalEdit || watched == ServesEdit)) {
        auto* focus = static_cast<QFocusEvent*>(event);
        // The check itself moves the focus, through its message and through setFocus, so
        // `checking_` keeps it from starting again inside itself. A hidden dialog and focus
        // changes made by the program are not checked.
        if (checking_ || !isVisible() || !userMovedFocus(focus))
            return false;
        const bool total = watched == TotalEdit;
        // These tests repeat the ones in ui::checkTimeOnExit and ServesEditChange and must agree
        // with them: the result decides whether a press is dropped, which should happen only when
        // a message was shown.
        const bool fails = total ? !IsValidTime(TotalEdit->text())
                                 : (!ServesEdit->text().isEmpty() && !IsWholeNumber(ServesEdit->text()));
        if (!fails)
            return false;
        checking_ = true;
        if (total)
            TotalEditExit();
        else
            ServesEditExit();
        checking_ = false;
        // The eater is installed after the check has returned, so presses made while the message
        // was up are not the ones it takes.
        if (focus->reason() == Qt::MouseFocusReason)
            PressEater::dropCurrentPress();
        // The field still has to receive its FocusOut, even after a failed check, to update its
        // own state such as the cursor.
        return false;
    }
    return false;
}

} // namespace cko
