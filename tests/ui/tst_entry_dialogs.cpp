// The two recipe entry dialogs: their controls as the user meets them, the
// key filters, the checks on leaving a field, and the name check of OK.
#include "ui/Edit_rec.h"
#include "ui/dialog_support.h"
#include "ui/R_add.h"
#include "ui/help_access.h"
#include "ui/hints.h"
#include "ui/memo.h"

#include "fail_on_warning.h"
#include "scripted_seam.h"
#include "window_parts.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

using cko::test::ownedDialog;
using cko::test::part;

using namespace cko;
using cko::test::ScriptedSeam;
using cko::test::Shown;
using namespace Qt::StringLiterals;

namespace {

// timeKeys() compares this text whole, spelling and carriage return included, so any change to the
// dialog's wording has to be made here too.
const QString kCharacterMessage =
    QStringLiteral("That character is not valid\rUse only the chracters \":\" and \"0..9\". ");
// Expected word for word by timeExit() and clickOutOfABadTimeIsDropped(), the two tests that leave
// the time field holding a bad value.
const QString kTimeMessage =
    QStringLiteral("The time is incorrect\rUse the format: \"00:00\" include leading zeros.");

// Where a control stands in one dialog: its place, its label's place and
// its help number. A null place: not in that dialog.
struct Layout {
    // A default QRect has no width and no height, so isNull() is true for it; that is how the
    // loops over the table tell an absent control from a placed one.
    QRect place;
    // Compared with the label's pos(), its top left corner; it goes unused for controls that have
    // no caption.
    QPoint labelAt;
    // Compared with helpContextOf() for the control itself; 0 is the value expected of the OK and
    // Cancel buttons.
    int help;
};

// The controls of both dialogs in their tab order, with what they share.
struct Control {
    // Serves both as the key that control() looks up and as part of the data row's name in the
    // test output.
    const char* name;
    // Holds the text with its "&" marks, so the access key is checked along with the wording. An
    // empty caption means that no label may name the control as its buddy.
    const char* caption; // of its label; empty for none
    const char* hint;
    // Kept apart from the hint because the two are checked separately: the hint by its text, the
    // tip only by whether there is one.
    bool tip;            // the hint pops up as a tip
    Layout add;
    Layout edit;
};

// The order of the rows matters, since tabOrderFollowsTheTable() takes it as the expected tab
// order. Each layout reads as x, y, width and height, then the label's corner, then the help
// number. NameEdit has an empty second layout, so the Add dialog has 14 controls and the Edit
// dialog 13.
const Control kControls[] = {
    {"NameEdit", "&Name of Recipe", "Enter the name of the recipe here", true,
     {{160, 8, 145, 24}, {16, 8}, 2100}, {}},
    {"CourseComboBox", "Course &Type", "Enter the course type here ", true,
     {{160, 32, 145, 24}, {16, 32}, 2300}, {{160, 8, 145, 24}, {16, 8}, 2300}},
    {"EffortComboBox", "&Amount of Effort", "Enter the estimated amount of effort the recipe takes to prepare here", true,
     {{160, 56, 145, 24}, {16, 56}, 2500}, {{160, 32, 145, 24}, {16, 32}, 2500}},
    {"ServesEdit", "N&umber Served", "Enter the amount that the recipe will serve here", true,
     {{160, 80, 49, 24}, {16, 80}, 2800}, {{160, 56, 49, 24}, {16, 56}, 2800}},
    {"TotalEdit", "Tota&l Cooking Time", "", false,
     {{160, 104, 49, 24}, {16, 104}, 2700}, {{160, 80, 49, 24}, {16, 80}, 2700}},
    {"GroupComboBox", "R&ecipe Group", "Enter the group that the recipe falls under here", true,
     {{440, 8, 145, 24}, {336, 8}, 2200}, {{448, 8, 145, 24}, {336, 8}, 2200}},
    {"CuisineComboBox", "Cuisine T&ype", "Enter the ethnic background of the recipe here", true,
     {{440, 32, 145, 24}, {336, 32}, 2400}, {{448, 32, 145, 24}, {336, 32}, 2400}},
    // The Edit dialog's serving-temperature box shares the number-served topic.
    {"TempComboBox", "&Serving Temp.", "Enter the temperature the meal is served at here", true,
     {{440, 56, 145, 24}, {336, 56}, 2600}, {{448, 56, 145, 24}, {336, 56}, 2800}},
    {"CommentEdit", "Co&mments", "", false,
     {{416, 80, 209, 24}, {336, 80}, 2900}, {{416, 80, 209, 24}, {336, 80}, 2900}},
    {"IngredientMemo", "&Ingredients", "", false,
     {{8, 144, 297, 201}, {16, 128}, 3000}, {{8, 120, 297, 257}, {16, 104}, 3000}},
    {"DirectionMemo", "&Directions", "", false,
     {{328, 144, 297, 201}, {336, 128}, 3100}, {{328, 120, 297, 257}, {336, 104}, 3100}},
    {"AddOKBtn", "", "", false, {{144, 360, 89, 33}, {}, 0}, {{144, 392, 89, 33}, {}, 0}},
    {"AddCancelBitBtn", "", "", false, {{272, 360, 89, 33}, {}, 0}, {{272, 392, 89, 33}, {}, 0}},
    {"AddHelpBitBtn", "", "", false, {{400, 360, 89, 33}, {}, 100}, {{400, 392, 89, 33}, {}, 300}},
};

// Turns a table name into the live widget. An unknown name gives a null pointer, because
// QHash::value() returns a default-built value for a missing key; callers must check before they
// use it.
QWidget* control(TRecipeEntryDlg* d, const QString& name)
{
    // NameEdit is asked for only when the dialog really is a TAddRecipeDlg. For the Edit dialog
    // the name falls through to the hash, which has no such key, and the result is null.
    if (auto* add = qobject_cast<TAddRecipeDlg*>(d); add && name == QLatin1StringView("NameEdit"))
        return part<QLineEdit>(add, "NameEdit");
    // The hash is built anew on each call and looks up each part in it, whichever one is wanted.
    // The types matter as well: part() is asked for the class that the tests rely on.
    const QHash<QString, QWidget*> controls = {
        {QStringLiteral("CourseComboBox"), part<QComboBox>(d, "CourseComboBox")},
        {QStringLiteral("EffortComboBox"), part<QComboBox>(d, "EffortComboBox")},
        {QStringLiteral("ServesEdit"), part<QLineEdit>(d, "ServesEdit")},
        {QStringLiteral("TotalEdit"), part<QLineEdit>(d, "TotalEdit")},
        {QStringLiteral("GroupComboBox"), part<QComboBox>(d, "GroupComboBox")},
        {QStringLiteral("CuisineComboBox"), part<QComboBox>(d, "CuisineComboBox")},
        {QStringLiteral("TempComboBox"), part<QComboBox>(d, "TempComboBox")},
        {QStringLiteral("CommentEdit"), part<QLineEdit>(d, "CommentEdit")},
        {QStringLiteral("IngredientMemo"), part<Memo>(d, "IngredientMemo")},
        {QStringLiteral("DirectionMemo"), part<Memo>(d, "DirectionMemo")},
        {QStringLiteral("AddOKBtn"), part<QPushButton>(d, "AddOKBtn")},
        {QStringLiteral("AddCancelBitBtn"), part<QPushButton>(d, "AddCancelBitBtn")},
        {QStringLiteral("AddHelpBitBtn"), part<QPushButton>(d, "AddHelpBitBtn")}};
    return controls.value(name);
}

// Finds a label through its buddy link and not by position or name, so a caption tied to the wrong
// field shows up as a missing or wrong label. Gives null when no label points at the field.
QLabel* labelFor(TRecipeEntryDlg* d, QWidget* field)
{
    for (QLabel* l : d->findChildren<QLabel*>())
        if (l->buddy() == field)
            return l;
    return nullptr;
}

// Counts the beeps in the seam's record. The count runs on through a test, so a test that expects
// a beep at each of several steps compares with 1, then 2, then 3.
int beeps(const ScriptedSeam& s)
{
    int n = 0;
    // The comparison gives true or false, which adds 1 or 0.
    for (const Shown& x : s.shown())
        n += x.what == Shown::What::Beep;
    return n;
}

// Sends a press and a release that carry the character as text with no known key code. The field's
// filter then has only the character to judge, and characters outside ASCII can be sent in the
// same way.
void typeChar(QWidget* w, QChar c)
{
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A global, because the help handler is a plain function and has no object in which to keep its
// calls. Tests that count the requests clear the list first.
QList<QPair<int, long>> g_helpRequests;
// Stands in for the real help while a test runs: it notes the command and the topic number and
// leaves the third argument aside.
bool recordHelp(int command, long number, const QString&)
{
    g_helpRequests << qMakePair(command, number);
    return true;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and pairs each name ending in
// _data with the test of the same name. init() and cleanup() run around every test and every data
// row, so no row sees text, focus or recorded messages left by another.
class TestEntryDialogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void frames();
    void controls_data();
    void controls();
    void tabOrderFollowsTheTable();
    void captionsBesideTheirFields();
    void memoLabelHints_data();
    void memoLabelHints();
    void comboBoxes();
    void addedWordsTakeTheirPlace();
    void focusAtEveryShowing();
    void accessKeys();

    void typingRules_data();
    void typingRules();
    void timeKeys_data();
    void timeKeys();
    void timeExit_data();
    void timeExit();
    void servesKeys();
    void servesNumberCheck_data();
    void servesNumberCheck();
    void typingLimits();
    void charactersWithoutAByte();
    void memoLineKeys_data();
    void memoLineKeys();
    void changedByUserFlags();
    void mustFillInName();
    void escapeRunsNoCheck();
    void enterOnAFocusedButton_data();
    void enterOnAFocusedButton();
    void clickOutOfABadTimeIsDropped();
    void helpButton();

private:
    // Records messages and beeps and plays the user's part in dialogs run through seam().exec().
    // It lives for one test or data row.
    std::unique_ptr<ScriptedSeam> seam_;
    // Both dialogs are owned by hand: init() creates them and cleanup() deletes them, so a test
    // must not delete either.
    TAddRecipeDlg* add_ = nullptr;
    TEditRecipeDlg* edit_ = nullptr;
    TRecipeEntryDlg* shown(TRecipeEntryDlg* d);
};

// The guard against warnings and the seam come before the dialogs, so that both are in place while
// the constructors run.
void TestEntryDialogs::init()
{
    cko::test::failOnAnyWarning();
    seam_ = std::make_unique<ScriptedSeam>();
    add_ = new TAddRecipeDlg;
    edit_ = new TEditRecipeDlg;
}

// Runs after a failed test too, since a failed QVERIFY or QCOMPARE only returns from the test
// function. The search for leftover windows has to come after the deletes, because the two dialogs
// are windows themselves.
void TestEntryDialogs::cleanup()
{
    cko::test::endSeam(seam_);
    delete add_;
    delete edit_;
    cko::test::expectNoWindowsLeft();
}

// Shows the dialog and waits until it is the active window. Tests of hasFocus() depend on this
// wait, since a widget reports focus only while its window is active.
TRecipeEntryDlg* TestEntryDialogs::shown(TRecipeEntryDlg* d)
{
    d->show();
    d->activateWindow();
    // A timeout is reported as a warning because the helper has no result to fail with; init() has
    // asked for warnings to fail the test.
    if (!QTest::qWaitForWindowActive(d))
        qWarning("dialog did not become active");
    return d;
}

void TestEntryDialogs::frames()
{
    // The casts give both entries the same type, without which the braced list could not be
    // deduced.
    for (TRecipeEntryDlg* d : {static_cast<TRecipeEntryDlg*>(add_), static_cast<TRecipeEntryDlg*>(edit_)}) {
        const Qt::WindowFlags f = d->windowFlags();
        // This flag switches off the platform's default title bar parts, so that the title is
        // there only because it is asked for, and the system menu and the buttons stay away.
        QVERIFY(f & Qt::CustomizeWindowHint);
        QVERIFY(f & Qt::WindowTitleHint);
        QVERIFY(!(f & Qt::WindowSystemMenuHint));
        QVERIFY(!(f & Qt::WindowCloseButtonHint));
        QVERIFY(!(f & Qt::WindowMinMaxButtonsHint));
        // Equal smallest and largest sizes mean that the user cannot resize the dialog.
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QVERIFY(d->font().bold());
        // family() gives the name that was asked for and not the font the system found, so this
        // holds on machines without that font.
        QCOMPARE(d->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(d->font().pixelSize(), 13);
        // The comment field is the exception to the dialog's bold font, and its background takes
        // the button colour in place of the usual one for text fields.
        QVERIFY(!part<QLineEdit>(d, "CommentEdit")->font().bold());
        QCOMPARE(part<QLineEdit>(d, "CommentEdit")->palette().color(QPalette::Base), d->palette().color(QPalette::Button));
        QCOMPARE(part<QPushButton>(d, "AddOKBtn")->font().family(), QStringLiteral("System"));
        QVERIFY(part<QPushButton>(d, "AddOKBtn")->font().bold());
        // Being the default button is what lets Enter in a field press OK; mustFillInName() and
        // enterOnAFocusedButton() build on it.
        QVERIFY(part<QPushButton>(d, "AddOKBtn")->isDefault());
        QCOMPARE(part<QPushButton>(d, "AddOKBtn")->text(), QStringLiteral("&OK"));
        QCOMPARE(part<QPushButton>(d, "AddCancelBitBtn")->text(), QStringLiteral("&Cancel"));
        QCOMPARE(part<QPushButton>(d, "AddHelpBitBtn")->text(), QStringLiteral("&Help"));
    }
    QCOMPARE(add_->windowTitle(), QStringLiteral("Add a Recipe"));
    QCOMPARE(add_->size(), QSize(667, 436));
    QCOMPARE(helpContextOf(add_), 100);
    QCOMPARE(edit_->windowTitle(), QStringLiteral("Edit a Recipe"));
    QCOMPARE(edit_->size(), QSize(668, 468));
    QCOMPARE(helpContextOf(edit_), 300);
    // The three are ServesEdit, TotalEdit and CommentEdit, so the Edit dialog has no name field.
    // Only direct children count, because each editable combo box holds a line edit of its own
    // inside.
    QCOMPARE(edit_->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
}

// Makes one row for each control of each dialog, named for example "add NameEdit" or "edit
// CourseComboBox". The row carries only an index into kControls, and the test fetches the rest
// from there. This gives 14 rows for Add and 13 for Edit, 27 in all.
void TestEntryDialogs::controls_data()
{
    QTest::addColumn<bool>("inAdd");
    QTest::addColumn<int>("row");
    for (const bool inAdd : {true, false}) {
        for (int i = 0; i < int(std::size(kControls)); ++i) {
            const Control& c = kControls[i];
            // Leaves out a control that the dialog lacks; without this, "edit NameEdit" would
            // become a row and control() would return null for it.
            if (!(inAdd ? c.add : c.edit).place.isNull())
                QTest::newRow(qPrintable(u"%1 %2"_s.arg(inAdd ? u"add"_s : u"edit"_s, QString::fromUtf8(c.name))))
                    << inAdd << i;
        }
    }
}

// Each control at its place, with its topic, hint and label.
void TestEntryDialogs::controls()
{
    QFETCH(bool, inAdd);
    QFETCH(int, row);
    const Control& c = kControls[row];
    const Layout& at = inAdd ? c.add : c.edit;
    // One cast is enough here, as the other pointer then converts to the same base type.
    TRecipeEntryDlg* d = inAdd ? static_cast<TRecipeEntryDlg*>(add_) : edit_;
    QWidget* w = control(d, QString::fromUtf8(c.name));
    // Must come before the lines that use w, since control() can return null.
    QVERIFY(w);
    // geometry() is measured from the parent, so these are dialog coordinates, the title bar not
    // included.
    QCOMPARE(w->geometry(), at.place);
    QCOMPARE(helpContextOf(w), at.help);
    QCOMPARE(hintOf(w), QString::fromUtf8(c.hint));
    // Checks only whether there is a tip. TotalEdit, for one, has neither hint nor tip.
    QCOMPARE(!w->toolTip().isEmpty(), c.tip);
    QLabel* label = labelFor(d, w);
    // Works in both directions: a caption in the table needs a label, and a control without one,
    // such as the OK button, must not have any.
    QCOMPARE(label != nullptr, c.caption[0] != '\0');
    if (label) {
        QCOMPARE(label->text(), QString::fromUtf8(c.caption));
        QCOMPARE(label->pos(), at.labelAt);
        QVERIFY(label->font().bold());
    }
}

// The tab order is the table's order.
void TestEntryDialogs::tabOrderFollowsTheTable()
{
    for (const bool inAdd : {true, false}) {
        TRecipeEntryDlg* d = inAdd ? static_cast<TRecipeEntryDlg*>(add_) : edit_;
        // The expected list is the table without the controls that this dialog lacks, so for Edit
        // it begins with CourseComboBox.
        QList<QWidget*> expected;
        for (const Control& c : kControls)
            if (!(inAdd ? c.add : c.edit).place.isNull())
                expected << control(d, QString::fromUtf8(c.name));
        // The focus chain is a ring through all the widgets of the window, labels and inner parts
        // included. The walk starts at the first expected control, keeps only the expected ones,
        // and ends when it is back at the start.
        QList<QWidget*> chain;
        QWidget* at = expected.first();
        do {
            if (expected.contains(at) && !chain.contains(at))
                chain << at;
            at = at->nextInFocusChain();
        } while (at != expected.first());
        // Comparing whole lists catches a control that is missing from the chain as well as two
        // that have changed places.
        QCOMPARE(chain, expected);
    }
}

// A field's caption stands on its row to its left, a memo's just above it;
// no caption reaches another control (a wide substitute font may run a
// caption under its own field).
void TestEntryDialogs::captionsBesideTheirFields()
{
    for (TRecipeEntryDlg* d : {static_cast<TRecipeEntryDlg*>(add_), static_cast<TRecipeEntryDlg*>(edit_)}) {
        const QList<QLabel*> labels = d->findChildren<QLabel*>();
        for (QLabel* label : labels) {
            QWidget* field = label->buddy();
            // Every label in the dialog must have a buddy, so a free-standing label would fail
            // here.
            QVERIFY(field);
            const QRect l = label->geometry();
            const QRect f = field->geometry();
            const bool memo = qobject_cast<Memo*>(field) != nullptr;
            if (memo) {
                // bottom() is the last row of pixels inside the label. In the Add dialog the label
                // starts at 128 and the memo at 144, so a label 13 pixels high would end at 140,
                // with a difference of 4.
                QVERIFY2(l.bottom() < f.top() && f.top() - l.bottom() <= 16, qPrintable(label->text()));
                // The caption may be set in from the memo's left edge by up to 15 pixels; in the
                // table it is 8, with 16 against 8.
                QVERIFY2(l.left() >= f.left() && l.left() < f.left() + 16, qPrintable(label->text()));
            } else {
                QCOMPARE(l.top(), f.top());
                QVERIFY2(l.left() < f.left(), qPrintable(label->text()));
            }
            // Only direct children are compared, as geometries share one coordinate system only
            // under the same parent. The label's own field is left out, and so are other labels.
            for (QWidget* other : d->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (other != field && !qobject_cast<QLabel*>(other))
                    QVERIFY2(!l.intersects(other->geometry()), qPrintable(label->text()));
        }
    }
}

// The memos themselves have empty hints in kControls; the hints sit on their labels instead. Both
// labels carry a hint, but only the ingredients label also shows it as a tip.
void TestEntryDialogs::memoLabelHints_data()
{
    QTest::addColumn<bool>("inAdd");
    QTest::addColumn<bool>("ingredients");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("tip");
    QTest::newRow("add, ingredients label pops up") << true << true << u"Enter the ingredients here"_s << true;
    QTest::newRow("add, directions label never pops up") << true << false << u"Enter the directions here"_s << false;
    QTest::newRow("edit, ingredients label pops up") << false << true << u"Enter the ingredients here"_s << true;
    QTest::newRow("edit, directions label never pops up") << false << false << u"Enter the directions here"_s << false;
}

void TestEntryDialogs::memoLabelHints()
{
    QFETCH(bool, inAdd);
    QFETCH(bool, ingredients);
    QFETCH(QString, hint);
    QFETCH(bool, tip);
    TRecipeEntryDlg* d = inAdd ? static_cast<TRecipeEntryDlg*>(add_) : edit_;
    QLabel* label = ingredients ? part<QLabel>(d, "IngredientLabel") : part<QLabel>(d, "DirectionLabel");
    QCOMPARE(hintOf(label), hint);
    // QString() compares equal to any empty string, so it stands for "no tip" whether the label's
    // text is null or just empty.
    QCOMPARE(label->toolTip(), tip ? hint : QString());
}

void TestEntryDialogs::comboBoxes()
{
    // Reads the list items by index, leaving out the text in the edit part, which need not be one
    // of them.
    auto items = [](QComboBox* b) {
        QStringList out;
        for (int i = 0; i < b->count(); ++i)
            out << b->itemText(i);
        return out;
    };
    for (TRecipeEntryDlg* d : {static_cast<TRecipeEntryDlg*>(add_), static_cast<TRecipeEntryDlg*>(edit_)}) {
        // The lists are compared letter for letter, spelling and order included. The words stand
        // in alphabetical order, which addedWordsTakeTheirPlace() relies on when it adds more.
        QCOMPARE(items(part<QComboBox>(d, "CourseComboBox")),
                 QStringList({u"appetizer"_s, u"dessert"_s, u"hors d'oeuve"_s, u"main"_s, u"side"_s}));
        QCOMPARE(items(part<QComboBox>(d, "GroupComboBox")),
                 QStringList({u"condiment"_s, u"fruit"_s, u"hors d'ovours"_s, u"vegitable"_s, u"vegitarian"_s}));
        QCOMPARE(items(part<QComboBox>(d, "EffortComboBox")),
                 QStringList({u"average"_s, u"easy"_s, u"hard"_s, u"very hard"_s}));
        QCOMPARE(items(part<QComboBox>(d, "TempComboBox")), QStringList({u"cold"_s, u"hot"_s, u"room"_s, u"warm"_s}));
        // The count and two single items come before the whole list, so that a wrong length or a
        // shifted item is reported briefly. Counting starts at 0, so item 42 is the last of 43.
        QCOMPARE(part<QComboBox>(d, "CuisineComboBox")->count(), 43);
        QCOMPARE(part<QComboBox>(d, "CuisineComboBox")->itemText(29), QStringLiteral("Pacific NorthWest"));
        QCOMPARE(part<QComboBox>(d, "CuisineComboBox")->itemText(42), QStringLiteral("Vietmanese"));
        QCOMPARE(
            items(part<QComboBox>(d, "CuisineComboBox")),
            QStringList(
                {u"American"_s,       u"Arabic"_s,          u"Brazilian"_s,   u"Chinese"_s,   u"Columbian"_s,
                 u"Danish"_s,         u"Egyptian"_s,        u"English"_s,     u"European"_s,  u"Finnish"_s,
                 u"French"_s,         u"German"_s,          u"Greek"_s,       u"Hawaiian"_s,  u"Hong Kong"_s,
                 u"Hungarian"_s,      u"Indian"_s,          u"Italian"_s,     u"Japanese"_s,  u"Korean"_s,
                 u"Latin American"_s, u"Latvian"_s,         u"Mexican"_s,     u"MidWest"_s,   u"Mongolian"_s,
                 u"Moroccan"_s,       u"Native American"_s, u"New England"_s, u"Norwegian"_s, u"Pacific NorthWest"_s,
                 u"Pakistanian"_s,    u"Polish"_s,          u"Portagese"_s,   u"Russian"_s,   u"South American"_s,
                 u"Southern"_s,       u"SouthWestern"_s,    u"Spanish"_s,     u"Swedish"_s,   u"Swiss"_s,
                 u"Thai"_s,           u"Ukranian"_s,        u"Vietmanese"_s}));
        QCOMPARE(part<QComboBox>(d, "CourseComboBox")->currentText(), QStringLiteral("main"));
        // This starting text is not among the five items above. An editable box allows that, and
        // currentText() returns what stands in its edit part.
        QCOMPARE(part<QComboBox>(d, "GroupComboBox")->currentText(), QStringLiteral("hors d'horvors"));
        QCOMPARE(part<QComboBox>(d, "EffortComboBox")->currentText(), QStringLiteral("average"));
        QCOMPARE(part<QComboBox>(d, "CuisineComboBox")->currentText(), QStringLiteral("American"));
        QCOMPARE(part<QComboBox>(d, "TempComboBox")->currentText(), QStringLiteral("warm"));
        QCOMPARE(part<QLineEdit>(d, "ServesEdit")->text(), QStringLiteral("4"));
        // The starting time already has the shape that the check on leaving asks for, so a user
        // can pass through the field without a message.
        QCOMPARE(part<QLineEdit>(d, "TotalEdit")->text(), QStringLiteral("00:00"));
        QVERIFY(part<QLineEdit>(d, "CommentEdit")->text().isEmpty());
        QVERIFY(part<QComboBox>(d, "CourseComboBox")->isEditable());
    }
    QVERIFY(part<QLineEdit>(add_, "NameEdit")->text().isEmpty());
}

// Shows that addChoice() sorts without regard to case, since "Brunch" lands between "appetizer"
// and "dessert". It also keeps doubles, as "main" appears twice, and takes an empty word, which
// goes to the front.
void TestEntryDialogs::addedWordsTakeTheirPlace()
{
    TRecipeEntryDlg::addChoice(part<QComboBox>(add_, "CourseComboBox"), QStringLiteral("Brunch"));
    TRecipeEntryDlg::addChoice(part<QComboBox>(add_, "CourseComboBox"), QStringLiteral("main"));
    TRecipeEntryDlg::addChoice(part<QComboBox>(add_, "CourseComboBox"), QStringLiteral("zakuski"));
    TRecipeEntryDlg::addChoice(part<QComboBox>(add_, "CourseComboBox"), QString());
    QStringList out;
    for (int i = 0; i < part<QComboBox>(add_, "CourseComboBox")->count(); ++i)
        out << part<QComboBox>(add_, "CourseComboBox")->itemText(i);
    QCOMPARE(out,
             QStringList({u""_s, u"appetizer"_s, u"Brunch"_s, u"dessert"_s, u"hors d'oeuve"_s, u"main"_s, u"main"_s,
                          u"side"_s, u"zakuski"_s}));
    // "main" was item 3, and two of the new words went in before it. The chosen text must stay the
    // same although the positions have moved.
    QCOMPARE(part<QComboBox>(add_, "CourseComboBox")->currentText(), QStringLiteral("main"));
}

// The focus is moved to another field before the dialog is hidden. A window normally remembers its
// last focus widget, so without a reset at each showing the second one would open in CommentEdit.
void TestEntryDialogs::focusAtEveryShowing()
{
    shown(add_);
    QCOMPARE(add_->focusWidget(), part<QLineEdit>(add_, "NameEdit"));
    part<QLineEdit>(add_, "CommentEdit")->setFocus(Qt::TabFocusReason);
    add_->hide();
    shown(add_);
    QCOMPARE(add_->focusWidget(), part<QLineEdit>(add_, "NameEdit"));
    add_->hide();

    shown(edit_);
    // The Edit dialog has no name field, so its first field in tab order takes the focus.
    QCOMPARE(edit_->focusWidget(), part<QComboBox>(edit_, "CourseComboBox"));
}

// The keys come from the "&" marks in the captions: U from "N&umber Served", L from "Tota&l
// Cooking Time" and N from "&Name of Recipe".
void TestEntryDialogs::accessKeys()
{
    shown(add_);
    part<QLineEdit>(add_, "CommentEdit")->setFocus();
    QTest::keyClick(add_, Qt::Key_U, Qt::AltModifier);
    QVERIFY(part<QLineEdit>(add_, "ServesEdit")->hasFocus());
    QTest::keyClick(add_, Qt::Key_L, Qt::AltModifier); // the time label's key does nothing
    QVERIFY(part<QLineEdit>(add_, "ServesEdit")->hasFocus());
    QTest::keyClick(add_, Qt::Key_N, Qt::AltModifier);
    QVERIFY(part<QLineEdit>(add_, "NameEdit")->hasFocus());
    // The focus enters and leaves ServesEdit on the way, and its starting "4" must pass the check
    // without a message.
    QVERIFY(seam_->messageTexts().isEmpty());
}

// Each row gives one key event and the code expected under each of the two rules, with -1 where
// the key types nothing. The first rows agree for both rules; the last two hold the differences.
void TestEntryDialogs::typingRules_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("inEntryFields"); // the typed code, -1 for none
    QTest::addColumn<int>("inTimeEdits");
    QTest::newRow("a letter") << int(Qt::Key_A) << 0 << u"a"_s << int('a') << int('a');
    QTest::newRow("backspace is 8") << int(Qt::Key_Backspace) << 0 << u"\b"_s << 8 << 8;
    // Control codes follow the alphabet: P is the 16th letter, so Ctrl+P gives 16.
    QTest::newRow("Ctrl+P is 16") << int(Qt::Key_P) << int(Qt::ControlModifier) << u"\x10"_s << 16 << 16;
    QTest::newRow("Ctrl with a digit types nothing")
        << int(Qt::Key_1) << int(Qt::ControlModifier) << u"1"_s << -1 << -1;
    QTest::newRow("Alt with a letter types nothing") << int(Qt::Key_A) << int(Qt::AltModifier) << u"a"_s << -1 << -1;
    QTest::newRow("Delete types nothing") << int(Qt::Key_Delete) << 0 << u"\x7f"_s << -1 << -1;
    QTest::newRow("Return types nothing") << int(Qt::Key_Return) << 0 << u"\r"_s << -1 << -1;
    QTest::newRow("Tab types nothing") << int(Qt::Key_Tab) << 0 << u"\t"_s << -1 << -1;
    QTest::newRow("a moving key types nothing") << int(Qt::Key_Left) << 0 << u""_s << -1 << -1;
    // Where the two have always differed:
    QTest::newRow("Meta with a letter") << int(Qt::Key_A) << int(Qt::MetaModifier) << u"a"_s << int('a') << -1;
    // Code 1 arrives as text with neither Ctrl nor a known key. The entry fields ignore it, while
    // the time fields take it as character 1.
    QTest::newRow("a control code as text") << int(Qt::Key_unknown) << 0 << u"\x01"_s << -1 << 1;
}

void TestEntryDialogs::typingRules()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, inEntryFields);
    QFETCH(int, inTimeEdits);
    // The event is only built and handed to typedCharacter(), never sent, so no dialog or focus
    // has a part in the result.
    const QKeyEvent e(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    // Turns "no character" into -1, which cannot be mistaken for a character because their codes
    // are never negative.
    auto code = [&](ui::TypingRule rule) {
        const std::optional<QChar> c = ui::typedCharacter(&e, rule);
        return c ? int(c->unicode()) : -1;
    };
    QCOMPARE(code(ui::kEntryFieldTyping), inEntryFields);
    QCOMPARE(code(ui::kTimeEditTyping), inTimeEdits);
}

// The key filter looks at one character at a time and not at the shape, so "1::2" gets in. The
// shape is judged only when the field is left, which timeExit() covers.
void TestEntryDialogs::timeKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("messages");
    QTest::newRow("digits and colons anywhere") << u"1::2"_s << u"1::2"_s << 0;
    QTest::newRow("letter refused with the message") << u"1a"_s << u"1"_s << 1;
    QTest::newRow("minus sign refused") << u"-5"_s << u"5"_s << 1;
    QTest::newRow("blank refused") << u" "_s << u""_s << 1;
}

void TestEntryDialogs::timeKeys()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, messages);
    shown(add_);
    part<QLineEdit>(add_, "TotalEdit")->setFocus();
    // Takes away the starting "00:00", so that the result holds only what was typed.
    part<QLineEdit>(add_, "TotalEdit")->clear();
    for (QChar c : typed)
        typeChar(part<QLineEdit>(add_, "TotalEdit"), c);
    QCOMPARE(part<QLineEdit>(add_, "TotalEdit")->text(), text);
    QCOMPARE(seam_->messageTexts().size(), messages);
    // Every entry in the record has to be this one error message, so a refused key answered in
    // another way would fail as well.
    for (const Shown& s : seam_->shown()) {
        QCOMPARE(s.kind, MsgKind::Error);
        QCOMPARE(s.text, kCharacterMessage);
    }
    // Backspace and Ctrl+P pass; Ctrl+V is a character that is refused.
    seam_->clearShown();
    QTest::keyClick(part<QLineEdit>(add_, "TotalEdit"), Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(part<QLineEdit>(add_, "TotalEdit"), Qt::Key_Backspace);
    QCOMPARE(seam_->messageTexts().size(), 0);
    // By the same count that makes Ctrl+P 16, Ctrl+V is 22, which is neither a digit, a colon nor
    // one of the codes let through. The user therefore gets the message.
    QTest::keyClick(part<QLineEdit>(add_, "TotalEdit"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(seam_->messageTexts(), QStringList({kCharacterMessage}));
}

// The passing rows all have two digits, a colon and at least two more digits. The numbers
// themselves are not held to a range, so 25:99 passes, while 1:30 fails for its single leading
// digit.
void TestEntryDialogs::timeExit_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("fails");
    QTest::newRow("hh:mm passes") << u"01:30"_s << false;
    QTest::newRow("hours above 23 pass") << u"25:99"_s << false;
    QTest::newRow("longer text with the shape passes") << u"12:345"_s << false;
    QTest::newRow("one digit before the colon") << u"1:30"_s << true;
    QTest::newRow("after an Add, 0:00") << u"0:00"_s << true;
    QTest::newRow("empty") << u""_s << true;
    QTest::newRow("misplaced colon") << u"123:4"_s << true;
}

void TestEntryDialogs::timeExit()
{
    QFETCH(QString, time);
    QFETCH(bool, fails);
    shown(add_);
    part<QLineEdit>(add_, "TotalEdit")->setFocus();
    // setText() goes past the key filter and can put in any text, the empty one included; Tab then
    // leaves the field and sets off the check.
    part<QLineEdit>(add_, "TotalEdit")->setText(time);
    QTest::keyClick(part<QLineEdit>(add_, "TotalEdit"), Qt::Key_Tab);
    if (fails) {
        QCOMPARE(seam_->messageTexts(), QStringList({kTimeMessage}));
        QCOMPARE(seam_->shown().first().kind, MsgKind::Error);
        // The bad text is replaced by a valid time and the focus comes back. The next attempt to
        // leave then succeeds, so the user is not caught in the field.
        QCOMPARE(part<QLineEdit>(add_, "TotalEdit")->text(), QStringLiteral("00:00"));
        QVERIFY(part<QLineEdit>(add_, "TotalEdit")->hasFocus());
    } else {
        QVERIFY(seam_->messageTexts().isEmpty());
        QCOMPARE(part<QLineEdit>(add_, "TotalEdit")->text(), time);
        // GroupComboBox follows TotalEdit in the table's tab order, so the Tab has done its normal
        // work.
        QVERIFY(part<QComboBox>(add_, "GroupComboBox")->hasFocus());
    }
}

// Here a refused key gives a beep and no message, unlike in the time field. Of "1x2-" the digits
// stay and the "x" and the "-" beep once each; Backspace passes the filter.
void TestEntryDialogs::servesKeys()
{
    shown(edit_);
    part<QLineEdit>(edit_, "ServesEdit")->setFocus();
    part<QLineEdit>(edit_, "ServesEdit")->clear();
    QTest::keyClicks(part<QLineEdit>(edit_, "ServesEdit"), QStringLiteral("1x2-"));
    QCOMPARE(part<QLineEdit>(edit_, "ServesEdit")->text(), QStringLiteral("12"));
    QCOMPARE(beeps(*seam_), 2);
    QVERIFY(seam_->messageTexts().isEmpty());
    QTest::keyClick(part<QLineEdit>(edit_, "ServesEdit"), Qt::Key_Backspace);
    QCOMPARE(part<QLineEdit>(edit_, "ServesEdit")->text(), QStringLiteral("1"));
}

// A "$" marks a hexadecimal number, and blanks and a sign may come first, but a blank at the end
// makes the text invalid.
void TestEntryDialogs::servesNumberCheck_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("fails");
    QTest::newRow("digits") << u"12"_s << false;
    QTest::newRow("hexadecimal") << u"$1F"_s << false;
    QTest::newRow("sign and blanks") << u" -3"_s << false;
    QTest::newRow("letters") << u"abc"_s << true;
    QTest::newRow("trailing blank") << u"12 "_s << true;
}

void TestEntryDialogs::servesNumberCheck()
{
    QFETCH(QString, pasted);
    QFETCH(bool, fails);
    const QString message = QStringLiteral("The number entered was not valid");
    shown(add_);
    part<QLineEdit>(add_, "ServesEdit")->setFocus();
    part<QLineEdit>(add_, "ServesEdit")->clear();
    // Pasting is used because the key filter would stop most of these texts if they were typed.
    QApplication::clipboard()->setText(pasted);
    part<QLineEdit>(add_, "ServesEdit")->paste();
    QCOMPARE(part<QLineEdit>(add_, "ServesEdit")->text(), pasted);
    // The first message comes at once from the change of text, before the field is left.
    QCOMPARE(seam_->messageTexts().size(), fails ? 1 : 0);
    QTest::keyClick(part<QLineEdit>(add_, "ServesEdit"), Qt::Key_Tab);
    // Leaving the field checks the text again, so a bad number is reported twice in all. Unlike
    // the time field, this one keeps the bad text.
    QCOMPARE(seam_->messageTexts(), fails ? QStringList({message, message}) : QStringList());
    QCOMPARE(part<QLineEdit>(add_, "ServesEdit")->text(), pasted);
    QVERIFY(part<QLineEdit>(add_, "TotalEdit")->hasFocus()); // the focus is not put back

    // Emptying the field passes; text the program sets is not checked.
    seam_->clearShown();
    part<QLineEdit>(add_, "ServesEdit")->setFocus();
    part<QLineEdit>(add_, "ServesEdit")->selectAll();
    QTest::keyClick(part<QLineEdit>(add_, "ServesEdit"), Qt::Key_Backspace);
    part<QLineEdit>(add_, "ServesEdit")->setText(QStringLiteral("x"));
    QVERIFY(seam_->messageTexts().isEmpty());
}

void TestEntryDialogs::typingLimits()
{
    shown(add_);
    part<QLineEdit>(add_, "NameEdit")->setFocus();
    // 25 letters are typed, "a" to "y", and the field stops at 20, which is "t".
    QTest::keyClicks(part<QLineEdit>(add_, "NameEdit"), QStringLiteral("abcdefghijklmnopqrstuvwxy"));
    QCOMPARE(part<QLineEdit>(add_, "NameEdit")->text(), QStringLiteral("abcdefghijklmnopqrst"));
    part<QLineEdit>(add_, "ServesEdit")->clear();
    QTest::keyClicks(part<QLineEdit>(add_, "ServesEdit"), QStringLiteral("123456"));
    QCOMPARE(part<QLineEdit>(add_, "ServesEdit")->text(), QStringLiteral("1234"));
    // The text is 23 characters long and the box already holds "main", so only the upper limit of
    // 20 is checked and not the exact result.
    QTest::keyClicks(part<QComboBox>(add_, "CourseComboBox"), QStringLiteral("a very long course name"));
    QVERIFY(part<QComboBox>(add_, "CourseComboBox")->currentText().size() <= 20);
    // Text the program puts in is not cut by the field.
    part<QLineEdit>(add_, "ServesEdit")->setText(QStringLiteral("12345"));
    QCOMPARE(part<QLineEdit>(add_, "ServesEdit")->text(), QStringLiteral("12345"));
    part<QLineEdit>(add_, "TotalEdit")->setText(QStringLiteral("12:3456789"));
    QCOMPARE(part<QLineEdit>(add_, "TotalEdit")->text(), QStringLiteral("12:3456789"));
}

// A character that cannot be stored as one byte is refused with a beep, both in line edits and in
// memos. The expected number of beeps grows by one with each refusal, from 1 to 4.
void TestEntryDialogs::charactersWithoutAByte()
{
    shown(add_);
    part<QLineEdit>(add_, "NameEdit")->setFocus();
    typeChar(part<QLineEdit>(add_, "NameEdit"), QChar(0x00e9)); // é has a byte
    typeChar(part<QLineEdit>(add_, "NameEdit"), QChar(0x20ac)); // € has one too
    typeChar(part<QLineEdit>(add_, "NameEdit"), QChar(0x0416)); // Cyrillic Zhe has none
    QCOMPARE(part<QLineEdit>(add_, "NameEdit")->text(), QString::fromUtf8("é€"));
    QCOMPARE(beeps(*seam_), 1);
    part<Memo>(add_, "IngredientMemo")->setFocus();
    typeChar(part<Memo>(add_, "IngredientMemo"), QChar(0x4e2d));
    typeChar(part<Memo>(add_, "IngredientMemo"), QChar(0x00fc));
    QCOMPARE(part<Memo>(add_, "IngredientMemo")->toPlainText(), QString::fromUtf8("ü"));
    QCOMPARE(beeps(*seam_), 2);
    part<QLineEdit>(add_, "CommentEdit")->setFocus();
    // Only the last character has no byte, yet the paste is refused as a whole: not even "ok "
    // gets in, and there is one beep for the whole text.
    QApplication::clipboard()->setText(QString::fromUtf8("ok \u4e2d"));
    part<QLineEdit>(add_, "CommentEdit")->paste();
    QVERIFY(part<QLineEdit>(add_, "CommentEdit")->text().isEmpty());
    QCOMPARE(beeps(*seam_), 3);
    part<Memo>(add_, "DirectionMemo")->setFocus();
    // The clipboard still holds the same text, so the memo faces the same paste as the comment
    // field.
    part<Memo>(add_, "DirectionMemo")->paste();
    QVERIFY(part<Memo>(add_, "DirectionMemo")->toPlainText().isEmpty());
    QCOMPARE(beeps(*seam_), 4);
}

// Each row types "a", then the key, then "b". A key that breaks the line leaves two lines, and one
// that types nothing leaves "ab".
void TestEntryDialogs::memoLineKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("closes");
    const QStringList twoLines = {u"a"_s, u"b"_s};
    // The modifier that marks a key as coming from the number pad. Enter appears both with it and
    // without it, since the two arrive as different events.
    const int keypad = Qt::KeypadModifier;
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << twoLines << false;
    QTest::newRow("Shift+Return gives a new line") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << twoLines << false;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << twoLines << false;
    QTest::newRow("Shift+keypad Enter gives a new line") << int(Qt::Key_Enter) << int(keypad | Qt::ShiftModifier) << twoLines << false;
    QTest::newRow("Shift+Enter gives a new line") << int(Qt::Key_Enter) << int(Qt::ShiftModifier) << twoLines << false;
    QTest::newRow("Ctrl+Return types nothing")
        << int(Qt::Key_Return) << int(Qt::ControlModifier) << QStringList{u"ab"_s} << false;
    QTest::newRow("Ctrl+Shift+Return types nothing")
        << int(Qt::Key_Return) << int(Qt::ControlModifier | Qt::ShiftModifier) << QStringList{u"ab"_s} << false;
    QTest::newRow("Alt+Return types nothing")
        << int(Qt::Key_Return) << int(Qt::AltModifier) << QStringList{u"ab"_s} << false;
    // The one row in which the dialog closes. Its "b" is put in by the test after closing, so the
    // single line "ab" shows that the key added no break.
    QTest::newRow("Ctrl+keypad Enter presses OK")
        << int(Qt::Key_Enter) << int(keypad | Qt::ControlModifier) << QStringList{u"ab"_s} << true;
}

// Every key that breaks a memo's line gives a line of its own, as Return
// does: no character without a recipe byte gets into the memo that way.
void TestEntryDialogs::memoLineKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, lines);
    QFETCH(bool, closes);
    // Without a name the Add dialog refuses OK, and the row that presses OK could not close it.
    part<QLineEdit>(add_, "NameEdit")->setText(QStringLiteral("Pie"));
    bool closed = false;
    QString text;
    // Only stores the user's part; it is played when seam().exec() runs the dialog below, so it
    // has to be set before that call.
    seam_->answerDialog([&](QDialog* d) {
        QApplication::setActiveWindow(d);
        Memo* memo = part<Memo>(add_, "IngredientMemo");
        memo->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(memo, QStringLiteral("a"));
        QTest::keyClick(memo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Once the dialog is closed the "b" goes in by program instead of by key, so that the text
        // can be compared in the same way in all rows.
        if (d->isVisible())
            QTest::keyClicks(memo, QStringLiteral("b"));
        else
            memo->insertPlainText(QStringLiteral("b"));
        // Read before the reject() below, which hides the dialog in the remaining rows and would
        // make them all look closed.
        closed = !d->isVisible();
        text.clear();
        // Walks the document block by block. A soft break, which Qt's text editors normally insert
        // for Shift+Return, stays inside one block, so it would show here as "a", the separator
        // and "b" in one piece instead of "a|b|".
        for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
            text += b.text() + QLatin1Char('|');
        // Closes a dialog that the key left open, so that none stays up after the run.
        if (d->isVisible())
            d->reject();
        return d->result();
    });
    seam().exec(add_);
    QCOMPARE(closed, closes);
    QCOMPARE(part<Memo>(add_, "IngredientMemo")->lines(), lines);
    QCOMPARE(text, lines.join(QLatin1Char('|')) + QLatin1Char('|'));
    // Counts the memo's content with a line break as two: "a", the break and "b" make 1 + 2 + 1 =
    // 4, and "ab" makes 2.
    QCOMPARE(part<Memo>(add_, "IngredientMemo")->used(), lines.size() == 2 ? 4 : 2);
    // A key that types nothing has to stay silent, so no row may beep.
    QCOMPARE(beeps(*seam_), 0);
}

// The flags must tell the user's changes from the program's. Text set by program leaves a field
// unmodified, and a single typed key marks only the field it went to.
void TestEntryDialogs::changedByUserFlags()
{
    shown(edit_);
    part<QLineEdit>(edit_, "ServesEdit")->setText(QStringLiteral("6"));
    part<QLineEdit>(edit_, "CommentEdit")->setText(QStringLiteral("old"));
    part<Memo>(edit_, "IngredientMemo")->clearLines();
    part<Memo>(edit_, "IngredientMemo")->appendLine(QStringLiteral("flour"));
    QVERIFY(!part<QLineEdit>(edit_, "ServesEdit")->isModified());
    QVERIFY(!part<QLineEdit>(edit_, "CommentEdit")->isModified());
    QVERIFY(!part<Memo>(edit_, "IngredientMemo")->userModified());
    part<QLineEdit>(edit_, "CommentEdit")->setFocus();
    QTest::keyClick(part<QLineEdit>(edit_, "CommentEdit"), Qt::Key_X);
    QVERIFY(part<QLineEdit>(edit_, "CommentEdit")->isModified());
    part<Memo>(edit_, "IngredientMemo")->setFocus();
    QTest::keyClick(part<Memo>(edit_, "IngredientMemo"), Qt::Key_X);
    QVERIFY(part<Memo>(edit_, "IngredientMemo")->userModified());
    QVERIFY(!part<QLineEdit>(edit_, "ServesEdit")->isModified());
    // Setting the text by program also clears a flag that typing has set, so a dialog filled with
    // another recipe counts as unchanged.
    part<QLineEdit>(edit_, "CommentEdit")->setText(QStringLiteral("new"));
    part<Memo>(edit_, "IngredientMemo")->clearLines();
    QVERIFY(!part<QLineEdit>(edit_, "CommentEdit")->isModified());
    QVERIFY(!part<Memo>(edit_, "IngredientMemo")->userModified());
}

void TestEntryDialogs::mustFillInName()
{
    // Entered beforehand to show that a refused OK leaves the other fields as they were.
    part<QLineEdit>(add_, "CommentEdit")->setText(QStringLiteral("keep me"));
    bool stayedOpen = false;
    seam_->answerDialog([&](QDialog* d) {
        auto* dlg = static_cast<TAddRecipeDlg*>(d);
        QTest::mouseClick(part<QPushButton>(dlg, "AddOKBtn"), Qt::LeftButton);
        // Result 0 together with a visible dialog means that OK neither accepted nor closed it.
        stayedOpen = dlg->isVisible() && dlg->result() == 0;
        // The check refuses only an empty name: three blanks are enough for the second OK to be
        // accepted.
        part<QLineEdit>(dlg, "NameEdit")->setText(QStringLiteral("   "));
        QTest::mouseClick(part<QPushButton>(dlg, "AddOKBtn"), Qt::LeftButton);
        return dlg->result();
    });
    QCOMPARE(seam().exec(add_), int(QDialog::Accepted));
    QVERIFY(stayedOpen);
    QCOMPARE(seam_->messageTexts(), QStringList({QStringLiteral("Must Fill In Name")}));
    // The message stands at index 1 because running the dialog through the seam has already put an
    // entry in the record, one that messageTexts() does not list.
    QCOMPARE(seam_->shown().at(1).kind, MsgKind::Information);
    QCOMPARE(part<QLineEdit>(add_, "CommentEdit")->text(), QStringLiteral("keep me"));

    // Enter answers the same way; the Edit dialog's OK has no check.
    seam_->clearShown();
    part<QLineEdit>(add_, "NameEdit")->clear();
    seam_->answerDialog([&](QDialog* d) {
        // The key goes to the dialog itself, which passes Enter on to its default button, OK.
        QTest::keyClick(d, Qt::Key_Return);
        return d->result();
    });
    // The run before ended as Accepted, so 0 also shows that the result starts afresh.
    QCOMPARE(seam().exec(add_), 0);
    QCOMPARE(seam_->messageTexts(), QStringList({QStringLiteral("Must Fill In Name")}));
    // The refused OK left this dialog open, so it is put away before the other one runs.
    add_->hide();
    seam_->answerDialog([&](QDialog* d) {
        QTest::keyClick(d, Qt::Key_Return);
        return d->result();
    });
    QCOMPARE(seam().exec(edit_), int(QDialog::Accepted));
}

// "1" would fail the check on leaving the time field. Escape has to close the dialog without that
// check, so there is no message and the text is not reset to "00:00".
void TestEntryDialogs::escapeRunsNoCheck()
{
    seam_->answerDialog([&](QDialog* d) {
        auto* dlg = static_cast<TAddRecipeDlg*>(d);
        part<QLineEdit>(dlg, "TotalEdit")->setFocus();
        part<QLineEdit>(dlg, "TotalEdit")->setText(QStringLiteral("1"));
        QTest::keyClick(part<QLineEdit>(dlg, "TotalEdit"), Qt::Key_Escape);
        return dlg->result();
    });
    QCOMPARE(seam().exec(add_), int(QDialog::Rejected));
    QVERIFY(seam_->messageTexts().isEmpty());
    QCOMPARE(part<QLineEdit>(add_, "TotalEdit")->text(), QStringLiteral("1"));
}

// The result column holds the final outcome. For Help the first Enter leaves the dialog open, and
// the second one, sent from a field, presses OK, hence Accepted.
void TestEntryDialogs::enterOnAFocusedButton_data()
{
    QTest::addColumn<bool>("inAdd");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("result");
    QTest::newRow("add, Cancel") << true << u"AddCancelBitBtn"_s << true << int(QDialog::Rejected);
    QTest::newRow("add, OK") << true << u"AddOKBtn"_s << true << int(QDialog::Accepted);
    QTest::newRow("edit, Cancel") << false << u"AddCancelBitBtn"_s << true << int(QDialog::Rejected);
    QTest::newRow("edit, Help, then Enter in a field")
        << false << u"AddHelpBitBtn"_s << false << int(QDialog::Accepted);
}

// Enter presses the button that has the focus; from a field it presses OK.
void TestEntryDialogs::enterOnAFocusedButton()
{
    QFETCH(bool, inAdd);
    QFETCH(QString, button);
    QFETCH(bool, closes);
    QFETCH(int, result);
    TRecipeEntryDlg* d = inAdd ? static_cast<TRecipeEntryDlg*>(add_) : edit_;
    // The row that presses OK needs a name, or the name check would keep the dialog open.
    if (inAdd)
        part<QLineEdit>(add_, "NameEdit")->setText(QStringLiteral("Pie"));
    g_helpRequests.clear();
    setHelpHandler(recordHelp);
    bool closed = false;
    seam_->answerDialog([&](QDialog* dlg) {
        // setFocus() gives a widget the real focus only in the active window, and Enter must find
        // the button focused.
        QApplication::setActiveWindow(dlg);
        QWidget* b = control(d, button);
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Return);
        // Taken straight after the first Enter, because the second one closes the dialog in the
        // Help row as well.
        closed = !dlg->isVisible();
        if (!closed) {
            part<QLineEdit>(d, "CommentEdit")->setFocus(Qt::TabFocusReason);
            QTest::keyClick(part<QLineEdit>(d, "CommentEdit"), Qt::Key_Return);
        }
        return dlg->result();
    });
    QCOMPARE(seam().exec(d), result);
    setHelpHandler(nullptr);
    QCOMPARE(closed, closes);
    QVERIFY(seam_->messageTexts().isEmpty());
    // Help was asked for once in the row that stays open and not at all in the others, so Enter
    // pressed the focused button and no other.
    QCOMPARE(g_helpRequests.size(), closes ? 0 : 1);
}

// The click on Cancel takes the focus out of a bad time, so the message comes first, the field is
// reset and the click itself has no effect. The second click finds "00:00", which passes, and
// Cancel then works.
void TestEntryDialogs::clickOutOfABadTimeIsDropped()
{
    bool stayedOpen = false;
    seam_->answerDialog([&](QDialog* d) {
        auto* dlg = static_cast<TAddRecipeDlg*>(d);
        part<QLineEdit>(dlg, "TotalEdit")->setFocus();
        part<QLineEdit>(dlg, "TotalEdit")->setText(QStringLiteral("7:15"));
        QTest::mouseClick(part<QPushButton>(dlg, "AddCancelBitBtn"), Qt::LeftButton);
        // Both conditions count: the dialog must still be open, and the focus must have returned
        // to the time field.
        stayedOpen = dlg->isVisible() && part<QLineEdit>(dlg, "TotalEdit")->hasFocus();
        QTest::mouseClick(part<QPushButton>(dlg, "AddCancelBitBtn"), Qt::LeftButton);
        return dlg->result();
    });
    QCOMPARE(seam().exec(add_), int(QDialog::Rejected));
    QVERIFY(stayedOpen);
    // One message for two clicks shows that the second passed the check.
    QCOMPARE(seam_->messageTexts(), QStringList({kTimeMessage}));
    QCOMPARE(part<QLineEdit>(add_, "TotalEdit")->text(), QStringLiteral("00:00"));
}

// The button asks for the topic by number, and 300 is the number that both the Edit dialog and its
// Help button carry. The dialog must stay open after the click.
void TestEntryDialogs::helpButton()
{
    g_helpRequests.clear();
    setHelpHandler(recordHelp);
    shown(edit_);
    QTest::mouseClick(part<QPushButton>(edit_, "AddHelpBitBtn"), Qt::LeftButton);
    QVERIFY(edit_->isVisible());
    setHelpHandler(nullptr);
    QCOMPARE(g_helpRequests, (QList<QPair<int, long>>{{HelpContext, 300}}));
}

// Supplies main() with a QApplication and runs the slots of the class. The .moc file is included
// at the end because a class with Q_OBJECT that is defined in a .cpp file needs its generated code
// in the same file.
QTEST_MAIN(TestEntryDialogs)
#include "tst_entry_dialogs.moc"
