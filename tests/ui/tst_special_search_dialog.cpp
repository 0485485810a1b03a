// The specialized search dialog, driven offscreen.
#include "ui/Sspecial.h"
#include "ui/help_access.h"

#include "fail_on_warning.h"
#include "scripted_seam.h"
#include "window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using cko::test::ownedDialog;
using cko::test::part;

using namespace cko;
using cko::test::ScriptedSeam;
using namespace Qt::StringLiterals;

namespace {

// Tests compare this whole with the message the seam recorded, so the \r between the sentences,
// the blank at the end and the spelling all count. It is expected when a key is refused while
// typing.
const QString kBadChar = QStringLiteral("That character is not valid\rUse only the chracters \":\" and \"0..9\". ");
// Expected when a time edit is left, not while typing in it; leavingTimeEdit compares it just as
// strictly.
const QString kBadTime = QStringLiteral("The time is incorrect\rUse the format: \"00:00\" include leading zeros.");

// Returns the texts in index order and keeps duplicates, so a comparison with a literal list
// checks order and repeated entries too.
QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Joins the names in the order of the list below, so a data row must write
// "BetweenEdit1,BetweenEdit2" and not the reverse. isEnabled() is also false for an edit whose
// frame is disabled; an empty result therefore means that no time edit can be used, whatever mode
// is selected.
QString enabledEdits(const TSpecialSearchDlg& d)
{
    QStringList out;
    for (QLineEdit* e : {part<QLineEdit>(&d, "ExactEdit"), part<QLineEdit>(&d, "BetweenEdit1"), part<QLineEdit>(&d, "BetweenEdit2"), part<QLineEdit>(&d, "LessEdit"), part<QLineEdit>(&d, "GreaterEdit")})
        if (e->isEnabled())
            out << e->objectName();
    return out.join(QLatin1Char(','));
}

// Kept at namespace level because recordHelp is a plain function and has no object in which to
// leave the number.
int g_helpNumber = 0;
bool recordHelp(int, long number, const QString&)
{
    // Narrowed to int so that QCOMPARE can set it against the literal 900, since both its
    // arguments must have the same type.
    g_helpNumber = static_cast<int>(number);
    return true;
}

} // namespace

// Drives one dialog through its child widgets, found by object name, and reads results back from
// widget state, focus, the dialog result, criteria() and the messages caught by the seam. Qt Test
// calls init and cleanup around each test function and each data row, so no row sees the dialog or
// messages of another. Tests that depend on focus or on what a showing resets go through
// showDialog first; the rest examine the dialog as constructed. Slots ending in _data only supply
// rows to the test of the same name.
class TestSpecialSearchDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void window();
    void controls_data();
    void controls();
    void lists();
    void tabOrder();
    void activationResetsBoxesKeepsTexts();
    void propertyBoxes_data();
    void propertyBoxes();
    void timeModes_data();
    void timeModes();
    void cookingTimeEnablesSelectedMode_data();
    void cookingTimeEnablesSelectedMode();
    void okNeedsOneBox();
    void helpButton();
    void enterAndEscape();
    void timeKeys_data();
    void timeKeys();
    void leavingTimeEdit_data();
    void leavingTimeEdit();
    void criteriaReadDisabledControls();

private:
    // Outside the slots section, so Qt Test does not run it as a test of its own.
    void showDialog();
    // New for each row, which lets tests compare the complete message list and not just its last
    // entry.
    std::unique_ptr<ScriptedSeam> seam_;
    std::unique_ptr<TSpecialSearchDlg> dlg_;
};

void TestSpecialSearchDialog::init()
{
    cko::test::failOnAnyWarning();
    seam_ = std::make_unique<ScriptedSeam>();
    dlg_ = std::make_unique<TSpecialSearchDlg>();
}

void TestSpecialSearchDialog::cleanup()
{
    cko::test::endSeam(seam_);
    // The dialog is itself a top-level window, so it has to be destroyed before the check for
    // leftover windows.
    dlg_.reset();
    cko::test::expectNoWindowsLeft();
}

// A failing QVERIFY returns from this helper only. The calling test runs on, already marked as
// failed, so look at the first failure reported and not at those that follow it.
void TestSpecialSearchDialog::showDialog()
{
    dlg_->show();
    // Keyboard focus belongs to the active window. Without activation QApplication::focusWidget()
    // could be null, and the focus checks in the tests would fail or dereference it.
    dlg_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg_.get()));
}

void TestSpecialSearchDialog::window()
{
    const TSpecialSearchDlg& d = *dlg_;
    QCOMPARE(d.windowTitle(), QStringLiteral("Search by multiple properties"));
    QCOMPARE(d.size(), QSize(610, 280));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog. The fixed
    // positions in controls_data count on that.
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(d.windowFlags() & Qt::WindowSystemMenuHint));
    QCOMPARE(helpContextOf(&d), 900);
    QCOMPARE(d.font().family(), QStringLiteral("System"));
    QCOMPARE(d.font().pixelSize(), 13);
    // The element type is spelled out because combo boxes and line edits are different pointer
    // types, from which the loop could not deduce a common one.
    for (const QWidget* w : std::initializer_list<const QWidget*>{part<QComboBox>(&d, "GroupComboBox"), part<QComboBox>(&d, "TempComboBox"), part<QLineEdit>(&d, "ServesEdit"), part<QLineEdit>(&d, "ExactEdit")}) {
        QCOMPARE(w->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(w->font().pixelSize(), 13);
        QCOMPARE(w->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
        QCOMPARE(w->palette().color(QPalette::Inactive, QPalette::Text), QColor(Qt::black));
        // A disabled field must look disabled.
        QVERIFY(w->palette().color(QPalette::Disabled, QPalette::Text) != QColor(Qt::black));
    }
    // enterAndEscape builds on this: Return in a field reaches the default button.
    QVERIFY(part<QPushButton>(&d, "BitBtn1")->isDefault());
    QVERIFY(!part<QPushButton>(&d, "BitBtn2")->isDefault() && !part<QPushButton>(&d, "BitBtn3")->isDefault());
}

// One row per control. Positions are relative to the parent, so those from ExactButton down count
// from the corner of GroupBox: ExactButton at (8, 24) in a frame at (328, 72) appears at (336, 96)
// in the dialog. Texts include the ampersand that marks the shortcut letter. A help value of 0 is
// what a control without a help number of its own must report.
void TestSpecialSearchDialog::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("help");
    QTest::newRow("TitleLabel") << u"TitleLabel"_s << QRect(16, 8, 265, 16)
                                << u"Check the box to search by that property."_s << 0;
    QTest::newRow("titleLabel2") << u"titleLabel2"_s << QRect(16, 24, 286, 16)
                                 << u"An unchecked box means \"does not matter.\""_s << 0;
    QTest::newRow("GroupCheckBox") << u"GroupCheckBox"_s << QRect(8, 56, 129, 17) << u"R&ecipe Group"_s << 2200;
    QTest::newRow("CourseCheckBox") << u"CourseCheckBox"_s << QRect(8, 80, 97, 17) << u"Course &Type"_s << 2300;
    QTest::newRow("CuisineCheckBox") << u"CuisineCheckBox"_s << QRect(8, 104, 113, 17) << u"Cuisine T&ype"_s << 2400;
    QTest::newRow("EffortCheckBox") << u"EffortCheckBox"_s << QRect(8, 128, 129, 17) << u"&Amount of Effort"_s << 2500;
    QTest::newRow("TempCheckBox") << u"TempCheckBox"_s << QRect(8, 152, 121, 17) << u"&Serving Temp."_s << 2600;
    QTest::newRow("ServesCheckBox") << u"ServesCheckBox"_s << QRect(8, 176, 129, 17) << u"Amo&unt Served"_s << 2800;
    QTest::newRow("TotalCheckBox") << u"TotalCheckBox"_s << QRect(328, 56, 121, 17) << u"C&ooking Time"_s << 2700;
    // The starting text need not be an entry of the list: "diner" is not among the items that
    // lists() expects, which works because the box is editable.
    QTest::newRow("GroupComboBox") << u"GroupComboBox"_s << QRect(144, 56, 145, 24) << u"diner"_s << 2200;
    QTest::newRow("CourseComboBox") << u"CourseComboBox"_s << QRect(144, 80, 145, 24) << u"main"_s << 2300;
    QTest::newRow("CuisineComboBox") << u"CuisineComboBox"_s << QRect(144, 104, 145, 24) << u"American"_s << 2400;
    QTest::newRow("EffortComboBox") << u"EffortComboBox"_s << QRect(144, 128, 145, 24) << u"average"_s << 2500;
    QTest::newRow("TempComboBox") << u"TempComboBox"_s << QRect(144, 152, 145, 24) << u"warm"_s << 2600;
    QTest::newRow("ServesEdit") << u"ServesEdit"_s << QRect(144, 176, 57, 24) << u"4"_s << 2800;
    QTest::newRow("GroupBox1") << u"GroupBox1"_s << QRect(312, 48, 9, 153) << u""_s << 0;
    QTest::newRow("BitBtn1") << u"BitBtn1"_s << QRect(120, 216, 89, 33) << u"&OK"_s << 0;
    QTest::newRow("BitBtn2") << u"BitBtn2"_s << QRect(272, 216, 89, 33) << u"&Cancel"_s << 0;
    QTest::newRow("BitBtn3") << u"BitBtn3"_s << QRect(424, 216, 89, 33) << u"&Help"_s << 0;
    QTest::newRow("GroupBox") << u"GroupBox"_s << QRect(328, 72, 249, 121) << u""_s << 0;
    QTest::newRow("ExactButton") << u"ExactButton"_s << QRect(8, 24, 97, 17) << u"E&xact"_s << 2700;
    QTest::newRow("BetweenButton") << u"BetweenButton"_s << QRect(8, 48, 97, 17) << u"&Between"_s << 2700;
    QTest::newRow("LessButton") << u"LessButton"_s << QRect(8, 72, 97, 17) << u"&Less"_s << 2700;
    QTest::newRow("GreaterButton") << u"GreaterButton"_s << QRect(8, 96, 97, 17) << u"&Greater"_s << 2700;
    QTest::newRow("ExactEdit") << u"ExactEdit"_s << QRect(104, 16, 49, 24) << u"00:00"_s << 2700;
    QTest::newRow("BetweenEdit1") << u"BetweenEdit1"_s << QRect(104, 40, 49, 24) << u"00:00"_s << 2700;
    QTest::newRow("Label1") << u"Label1"_s << QRect(160, 48, 24, 16) << u"an&d"_s << 2700;
    QTest::newRow("BetweenEdit2") << u"BetweenEdit2"_s << QRect(192, 40, 49, 24) << u"00:00"_s << 2700;
    QTest::newRow("LessEdit") << u"LessEdit"_s << QRect(104, 64, 49, 24) << u"00:00"_s << 2700;
    QTest::newRow("GreaterEdit") << u"GreaterEdit"_s << QRect(104, 88, 49, 24) << u"00:00"_s << 2700;
}

// Besides place, text and help number, this checks the parent. Help number 2700 stands for the
// time controls, which must be children of GroupBox; TotalCheckBox carries the same number but
// sits outside the frame, so it is excepted by name. A new control with help 2700 must follow the
// same rule or be excepted as well.
void TestSpecialSearchDialog::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(int, help);
    // Looked up as a plain QWidget because the type changes from row to row. The search is
    // recursive, so controls inside the frame are found too.
    auto* w = dlg_->findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), place);
    // Filled by the first cast that fits; QAbstractButton covers check boxes, radio buttons and
    // push buttons alike. A widget of none of these types leaves it null, which compares equal to
    // an empty expected text.
    QString shown;
    if (auto* l = qobject_cast<QLabel*>(w))
        shown = l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        shown = b->text();
    else if (auto* c = qobject_cast<QComboBox*>(w))
        shown = c->currentText();
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        shown = e->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        shown = g->title();
    QCOMPARE(shown, text);
    QCOMPARE(helpContextOf(w), help);
    // The time controls stand inside the time frame.
    QCOMPARE(w->parentWidget() == part<QGroupBox>(dlg_.get(), "GroupBox"), help == 2700 && name != QLatin1String("TotalCheckBox"));
}

// Checks the dialog as constructed, without showing it. The expected spellings are the literal
// list entries, so correcting one in the dialog means changing it here as well.
void TestSpecialSearchDialog::lists()
{
    const TSpecialSearchDlg& d = *dlg_;
    QCOMPARE(items(part<QComboBox>(&d, "GroupComboBox")),
             QStringList({u"condiment"_s, u"fruit"_s, u"hors d'horvors"_s, u"vegitable"_s, u"vegitarian"_s}));
    QCOMPARE(items(part<QComboBox>(&d, "CourseComboBox")),
             QStringList({u"appetizer"_s, u"dessert"_s, u"hors d'oeuve"_s, u"main"_s, u"side"_s}));
    QCOMPARE(items(part<QComboBox>(&d, "EffortComboBox")),
             QStringList({u"average"_s, u"easy"_s, u"hard"_s, u"very hard"_s}));
    QCOMPARE(items(part<QComboBox>(&d, "TempComboBox")), QStringList({u"cold"_s, u"hot"_s, u"room"_s, u"warm"_s}));
    const QStringList cuisines = items(part<QComboBox>(&d, "CuisineComboBox"));
    // The long list is checked by samples: its length, the first five entries, entry 30 and
    // everything from 37 on. With 44 entries, mid(37) gives the seven at indexes 37 to 43, so an
    // insertion or removal shows up in the count.
    QCOMPARE(cuisines.size(), 44);
    // "Brazilian" stands at indexes 2 and 3. criteriaReadDisabledControls selects index 3 and
    // relies on this duplicate.
    QCOMPARE(cuisines.mid(0, 5),
             QStringList({u"American"_s, u"Arabic"_s, u"Brazilian"_s, u"Brazilian"_s, u"Chinese"_s}));
    QCOMPARE(cuisines.mid(37),
             QStringList({u"SouthWestern"_s, u"Spanish"_s, u"Swedish"_s, u"Swiss"_s, u"Thai"_s, u"Ukranian"_s,
                          u"Vietmanese"_s}));
    QCOMPARE(cuisines.at(30), QStringLiteral("Pacific NorthWest"));
    for (const QComboBox* box : {part<QComboBox>(&d, "GroupComboBox"), part<QComboBox>(&d, "CourseComboBox"), part<QComboBox>(&d, "CuisineComboBox"), part<QComboBox>(&d, "EffortComboBox"), part<QComboBox>(&d, "TempComboBox")}) {
        QVERIFY(box->isEditable());
        QCOMPARE(box->lineEdit()->maxLength(), 20);
        // With NoInsert, text typed by the user does not become a new entry when Return is
        // pressed.
        QCOMPARE(box->insertPolicy(), QComboBox::NoInsert);
    }
    QCOMPARE(part<QLineEdit>(&d, "ServesEdit")->maxLength(), 4);
    // 32767 is the default of QLineEdit, so the time edits have no limit of five characters.
    // Entries such as "01:30:99" fit and are left to the check made on leaving the edit.
    QCOMPARE(part<QLineEdit>(&d, "ExactEdit")->maxLength(), 32767);
    QVERIFY(part<QRadioButton>(&d, "ExactButton")->isChecked());
}

// Compares neighbours in the focus chain, which lists widgets whether or not they are enabled or
// visible, so the dialog is not shown. The order is not the visual one: the check boxes come
// first, with TotalCheckBox ahead of ServesCheckBox, then the fields, the push buttons and at last
// the time controls.
void TestSpecialSearchDialog::tabOrder()
{
    const TSpecialSearchDlg& d = *dlg_;
    const QList<QWidget*> expected = {part<QCheckBox>(&d, "GroupCheckBox"), part<QCheckBox>(&d, "CourseCheckBox"), part<QCheckBox>(&d, "CuisineCheckBox"), part<QCheckBox>(&d, "EffortCheckBox"),
                                      part<QCheckBox>(&d, "TempCheckBox"), part<QCheckBox>(&d, "TotalCheckBox"), part<QCheckBox>(&d, "ServesCheckBox"), part<QComboBox>(&d, "GroupComboBox"),
                                      part<QComboBox>(&d, "CourseComboBox"), part<QComboBox>(&d, "CuisineComboBox"), part<QComboBox>(&d, "EffortComboBox"), part<QComboBox>(&d, "TempComboBox"),
                                      part<QLineEdit>(&d, "ServesEdit"), part<QPushButton>(&d, "BitBtn1"), part<QPushButton>(&d, "BitBtn2"), part<QPushButton>(&d, "BitBtn3"), part<QRadioButton>(&d, "ExactButton"),
                                      part<QRadioButton>(&d, "BetweenButton"), part<QRadioButton>(&d, "LessButton"), part<QRadioButton>(&d, "GreaterButton"), part<QLineEdit>(&d, "ExactEdit"),
                                      part<QLineEdit>(&d, "BetweenEdit1"), part<QLineEdit>(&d, "BetweenEdit2"), part<QLineEdit>(&d, "LessEdit"), part<QLineEdit>(&d, "GreaterEdit")};
    // Stops one short of the end, because each step compares a widget with its successor. The link
    // from the last edit back to the first check box is not checked.
    for (int i = 0; i + 1 < expected.size(); ++i) {
        // The next widget that takes focus in the chain (a combo box's own
        // edit field is part of the combo box).
        QWidget* next = expected[i]->nextInFocusChain();
        // Passes over widgets that Tab does not stop at, such as labels, and over the children of
        // the current widget.
        while (next && (!(next->focusPolicy() & Qt::TabFocus) || expected[i]->isAncestorOf(next)))
            next = next->nextInFocusChain();
        QCOMPARE(next, expected[i + 1]);
    }
}

// Each showing clears the check boxes and disables what depends on them, while the texts and the
// selected time mode stay. The test changes both kinds of state, hides the dialog and shows it
// again to tell them apart.
void TestSpecialSearchDialog::activationResetsBoxesKeepsTexts()
{
    TSpecialSearchDlg& d = *dlg_;
    showDialog();
    QVERIFY(!part<QComboBox>(&d, "GroupComboBox")->isEnabled());
    QVERIFY(!part<QGroupBox>(&d, "GroupBox")->isEnabled());
    part<QCheckBox>(&d, "GroupCheckBox")->setChecked(true);
    part<QCheckBox>(&d, "ServesCheckBox")->setChecked(true);
    part<QCheckBox>(&d, "TotalCheckBox")->setChecked(true);
    part<QRadioButton>(&d, "BetweenButton")->setChecked(true);
    // These values differ from the starting ones ("diner", "00:00", "4"), the first only by its
    // capital letter, so a return to the starting texts would be noticed.
    part<QComboBox>(&d, "GroupComboBox")->setEditText(QStringLiteral("Diner"));
    part<QLineEdit>(&d, "BetweenEdit2")->setText(QStringLiteral("01:00"));
    part<QLineEdit>(&d, "ServesEdit")->setText(QStringLiteral("6"));
    d.hide();
    showDialog();
    // QVERIFY2 adds the object name, since a failure inside the loop would not otherwise tell
    // which box it was.
    for (const QCheckBox* b : {part<QCheckBox>(&d, "GroupCheckBox"), part<QCheckBox>(&d, "CourseCheckBox"), part<QCheckBox>(&d, "CuisineCheckBox"), part<QCheckBox>(&d, "EffortCheckBox"),
                               part<QCheckBox>(&d, "TempCheckBox"), part<QCheckBox>(&d, "ServesCheckBox"), part<QCheckBox>(&d, "TotalCheckBox")})
        QVERIFY2(!b->isChecked(), qPrintable(b->objectName()));
    for (const QWidget* w : std::initializer_list<const QWidget*>{part<QComboBox>(&d, "GroupComboBox"), part<QComboBox>(&d, "CourseComboBox"), part<QComboBox>(&d, "CuisineComboBox"),
                                                                  part<QComboBox>(&d, "EffortComboBox"), part<QComboBox>(&d, "TempComboBox"), part<QLineEdit>(&d, "ServesEdit"), part<QGroupBox>(&d, "GroupBox")})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // BetweenButton is still selected here, yet neither of its edits can be used while Cooking
    // Time is unchecked.
    QCOMPARE(enabledEdits(d), QString());
    QCOMPARE(part<QComboBox>(&d, "GroupComboBox")->currentText(), QStringLiteral("Diner"));
    QCOMPARE(part<QLineEdit>(&d, "BetweenEdit2")->text(), QStringLiteral("01:00"));
    QCOMPARE(part<QLineEdit>(&d, "ServesEdit")->text(), QStringLiteral("6"));
    QVERIFY(part<QRadioButton>(&d, "BetweenButton")->isChecked());
}

void TestSpecialSearchDialog::propertyBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("control");
    QTest::newRow("group") << u"GroupCheckBox"_s << u"GroupComboBox"_s;
    QTest::newRow("course") << u"CourseCheckBox"_s << u"CourseComboBox"_s;
    QTest::newRow("cuisine") << u"CuisineCheckBox"_s << u"CuisineComboBox"_s;
    QTest::newRow("effort") << u"EffortCheckBox"_s << u"EffortComboBox"_s;
    QTest::newRow("temp") << u"TempCheckBox"_s << u"TempComboBox"_s;
    QTest::newRow("serves") << u"ServesCheckBox"_s << u"ServesEdit"_s;
}

void TestSpecialSearchDialog::propertyBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, control);
    showDialog();
    auto* b = dlg_->findChild<QCheckBox*>(box);
    auto* c = dlg_->findChild<QWidget*>(control);
    // The click lands near the left edge, on the indicator. A check box reacts only over its
    // indicator and label, and the centre of a wide box, the default target, may lie beyond them.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    QVERIFY(b->isChecked());
    QVERIFY(c->isEnabled());
    // An editable combo box may have the focus in its inner line edit, so a focused child counts
    // as well. ServesEdit has the focus itself.
    QVERIFY(c->hasFocus() || c->isAncestorOf(QApplication::focusWidget()));
    // Checking the box moved the focus to its field; it is brought back so that Space reaches the
    // box as it would for a user. This also covers the keyboard way of toggling beside the mouse.
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    QVERIFY(!b->isChecked());
    QVERIFY(!c->isEnabled());
}

// The enabled column uses the format of enabledEdits. The focused column names the edit that gets
// the cursor, which for the "between" mode is the first of the two.
void TestSpecialSearchDialog::timeModes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("focused");
    QTest::newRow("exact") << u"ExactButton"_s << u"ExactEdit"_s << u"ExactEdit"_s;
    QTest::newRow("between") << u"BetweenButton"_s << u"BetweenEdit1,BetweenEdit2"_s << u"BetweenEdit1"_s;
    QTest::newRow("less") << u"LessButton"_s << u"LessEdit"_s << u"LessEdit"_s;
    QTest::newRow("greater") << u"GreaterButton"_s << u"GreaterEdit"_s << u"GreaterEdit"_s;
}

void TestSpecialSearchDialog::timeModes()
{
    QFETCH(QString, button);
    QFETCH(QString, enabled);
    QFETCH(QString, focused);
    TSpecialSearchDlg& d = *dlg_;
    showDialog();
    // The frame has to be enabled first: inside a disabled frame every edit counts as disabled,
    // and the radio button would not take the click.
    part<QCheckBox>(&d, "TotalCheckBox")->setChecked(true);
    QVERIFY(part<QGroupBox>(&d, "GroupBox")->isEnabled());
    // Start from another mode so the click is a change.
    (button == QLatin1String("GreaterButton") ? part<QRadioButton>(&d, "LessButton") : part<QRadioButton>(&d, "GreaterButton"))->setChecked(true);
    auto* r = d.findChild<QRadioButton*>(button);
    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(4, r->height() / 2));
    QVERIFY(r->isChecked());
    QCOMPARE(enabledEdits(d), enabled);
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    // Unchecking Cooking Time disables the whole frame, and with it the edit that was in use a
    // moment ago.
    part<QCheckBox>(&d, "TotalCheckBox")->setChecked(false);
    QVERIFY(!part<QGroupBox>(&d, "GroupBox")->isEnabled());
    QVERIFY(!d.findChild<QLineEdit*>(focused)->isEnabled());
}

// Uses the rows of timeModes, because the outcome must be the same when the mode was selected
// before Cooking Time was checked. A row added there runs in both tests.
void TestSpecialSearchDialog::cookingTimeEnablesSelectedMode_data()
{
    timeModes_data();
}

// The time mode survives a showing; checking Cooking Time afterwards makes
// the edits of that mode usable, whichever it is.
void TestSpecialSearchDialog::cookingTimeEnablesSelectedMode()
{
    QFETCH(QString, button);
    QFETCH(QString, enabled);
    QFETCH(QString, focused);
    TSpecialSearchDlg& d = *dlg_;
    // Selected before the first showing, so the mode must last through the reset of the check
    // boxes.
    d.findChild<QRadioButton*>(button)->setChecked(true);
    showDialog();
    // The mode is already selected, but the frame is still disabled, so no edit may be usable yet.
    QCOMPARE(enabledEdits(d), QString());
    QTest::mouseClick(part<QCheckBox>(&d, "TotalCheckBox"), Qt::LeftButton, {}, QPoint(4, part<QCheckBox>(&d, "TotalCheckBox")->height() / 2));
    QVERIFY(part<QCheckBox>(&d, "TotalCheckBox")->isChecked());
    QCOMPARE(enabledEdits(d), enabled);
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
}

// OK with no box checked must give a message and keep the dialog open; with one box checked it
// must accept. The boxes need no clearing first, as the showing does that.
void TestSpecialSearchDialog::okNeedsOneBox()
{
    TSpecialSearchDlg& d = *dlg_;
    showDialog();
    QTest::mouseClick(part<QPushButton>(&d, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(seam_->messageTexts(), QStringList{QStringLiteral("One field must be filled")});
    QCOMPARE(seam_->shown().last().kind, MsgKind::Information);
    QVERIFY(d.isVisible());
    // 0 is also the value of QDialog::Rejected, so this alone does not show that the dialog is
    // still open; the visibility check before it does.
    QCOMPARE(d.result(), 0);
    part<QCheckBox>(&d, "ServesCheckBox")->setChecked(true);
    QTest::mouseClick(part<QPushButton>(&d, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(!d.isVisible());
    // Still the one message from the first click: the accepted click adds none.
    QCOMPARE(seam_->messageTexts().size(), 1);
}

// Enter in a field presses OK; Esc closes the dialog without any check.
void TestSpecialSearchDialog::enterAndEscape()
{
    TSpecialSearchDlg& d = *dlg_;
    showDialog();
    QTest::mouseClick(part<QCheckBox>(&d, "GroupCheckBox"), Qt::LeftButton, {}, QPoint(4, 8));
    QVERIFY(part<QComboBox>(&d, "GroupComboBox")->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(!d.isVisible());

    // This second showing clears the group box checked above, so OK would now bring the message.
    // The empty message list at the end shows that Escape closes the dialog without that check.
    showDialog();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(!d.isVisible());
    QCOMPARE(seam_->messageTexts(), QStringList());
}

void TestSpecialSearchDialog::helpButton()
{
    setHelpHandler(recordHelp);
    // Set to 0 so that a 900 found later can only come from this click.
    g_helpNumber = 0;
    showDialog();
    QTest::mouseClick(part<QPushButton>(dlg_.get(), "BitBtn3"), Qt::LeftButton);
    // The handler is removed before the comparisons, because a failing QCOMPARE returns at once
    // and would leave it installed for the tests that follow.
    setHelpHandler(nullptr);
    // 900 is the help context of the dialog itself, as checked in window(), not that of a single
    // control.
    QCOMPARE(g_helpNumber, 900);
    QVERIFY(dlg_->isVisible());
}

// The filter judges the character a key produces and not the time as a whole, so "127" is accepted
// here. Control codes go through it too, which is why some Ctrl combinations are refused and
// others pass.
void TestSpecialSearchDialog::timeKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");   // the edit after the key, starting from "12"
    QTest::addColumn<bool>("refused");
    QTest::newRow("digit") << int(Qt::Key_7) << 0 << u"127"_s << false;
    QTest::newRow("colon") << int(Qt::Key_Colon) << 0 << u"12:"_s << false;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << u"1"_s << false;
    QTest::newRow("letter") << int(Qt::Key_A) << 0 << u"12"_s << true;
    QTest::newRow("blank") << int(Qt::Key_Space) << 0 << u"12"_s << true;
    QTest::newRow("full stop") << int(Qt::Key_Period) << 0 << u"12"_s << true;
    // Ctrl with a letter gives the letter's place in the alphabet: V is 22 and P is 16. Code 22 is
    // refused like a letter, so nothing is pasted, while 16 passes without changing the text.
    QTest::newRow("ctrl+v types code 22") << int(Qt::Key_V) << int(Qt::ControlModifier) << u"12"_s << true;
    QTest::newRow("ctrl+p types code 16") << int(Qt::Key_P) << int(Qt::ControlModifier) << u"12"_s << false;
    QTest::newRow("moving keys type nothing") << int(Qt::Key_Left) << 0 << u"12"_s << false;
}

void TestSpecialSearchDialog::timeKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, refused);
    TSpecialSearchDlg& d = *dlg_;
    showDialog();
    part<QCheckBox>(&d, "TotalCheckBox")->setChecked(true);
    part<QRadioButton>(&d, "ExactButton")->setChecked(true);
    // setText does not go through the key filter and leaves the cursor at the end, so a typed 7
    // gives "127" and Backspace removes the 2.
    part<QLineEdit>(&d, "ExactEdit")->setText(QStringLiteral("12"));
    part<QLineEdit>(&d, "ExactEdit")->setFocus();
    QTest::keyClick(part<QLineEdit>(&d, "ExactEdit"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(part<QLineEdit>(&d, "ExactEdit")->text(), text);
    QCOMPARE(seam_->messageTexts(), refused ? QStringList{kBadChar} : QStringList());
    if (refused)
        QCOMPARE(seam_->shown().last().kind, MsgKind::Error);
}

// A valid entry begins with two digits, a colon and two digits. "1:30" has its colon at index 1
// and "013:0" at index 3, where index 2 is needed. The values are not checked for range, so
// "99:99" passes, and characters after the fifth are ignored.
void TestSpecialSearchDialog::leavingTimeEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::newRow("1:30 lacks the leading zero") << u"1:30"_s << false;
    QTest::newRow("99:99 has the shape") << u"99:99"_s << true;
    QTest::newRow("after the fifth not looked at") << u"01:30:99"_s << true;
    QTest::newRow("empty") << u""_s << false;
    QTest::newRow("colon misplaced") << u"013:0"_s << false;
}

void TestSpecialSearchDialog::leavingTimeEdit()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    TSpecialSearchDlg& d = *dlg_;
    showDialog();
    part<QCheckBox>(&d, "TotalCheckBox")->setChecked(true);
    part<QRadioButton>(&d, "BetweenButton")->setChecked(true);
    // Selecting the mode already puts the cursor in the first edit, so the Tab below really leaves
    // that edit.
    QCOMPARE(QApplication::focusWidget(), part<QLineEdit>(&d, "BetweenEdit1"));
    // Set directly and not typed, so the key filter plays no part and even an empty entry can be
    // tried.
    part<QLineEdit>(&d, "BetweenEdit1")->setText(typed);
    QTest::keyClick(part<QLineEdit>(&d, "BetweenEdit1"), Qt::Key_Tab);
    if (valid) {
        QCOMPARE(seam_->messageTexts(), QStringList());
        // A valid entry stays as typed; "01:30:99" is not cut down to its first five characters.
        QCOMPARE(part<QLineEdit>(&d, "BetweenEdit1")->text(), typed);
        QCOMPARE(QApplication::focusWidget(), part<QLineEdit>(&d, "BetweenEdit2"));
    } else {
        // A malformed entry has three effects together: the message, the text put back to "00:00",
        // and the focus returned to the edit instead of moving on to BetweenEdit2.
        QCOMPARE(seam_->messageTexts(), QStringList{kBadTime});
        QCOMPARE(seam_->shown().last().kind, MsgKind::Error);
        QCOMPARE(part<QLineEdit>(&d, "BetweenEdit1")->text(), QStringLiteral("00:00"));
        QCOMPARE(QApplication::focusWidget(), part<QLineEdit>(&d, "BetweenEdit1"));
    }
}

// criteria() reports every field with its text, whether or not its box is checked, and gives the
// checked state separately. A caller must therefore look at the flags before using a text.
void TestSpecialSearchDialog::criteriaReadDisabledControls()
{
    TSpecialSearchDlg& d = *dlg_;
    showDialog();
    part<QRadioButton>(&d, "GreaterButton")->setChecked(true);
    part<QLineEdit>(&d, "ExactEdit")->setText(QStringLiteral("00:10"));
    part<QLineEdit>(&d, "GreaterEdit")->setText(QStringLiteral("01:30"));
    part<QComboBox>(&d, "CuisineComboBox")->setCurrentIndex(3); // the second "Brazilian"
    // The expected result is "caf\xe9", four bytes with one for the accented letter; UTF-8 would
    // need five.
    part<QComboBox>(&d, "GroupComboBox")->setEditText(QStringLiteral("caf\u00e9"));
    // This character has no single-byte form, so the field is expected to be marked as not
    // matchable, although its box is checked.
    part<QComboBox>(&d, "TempComboBox")->setEditText(QStringLiteral("\u4e2d"));
    part<QCheckBox>(&d, "CuisineCheckBox")->setChecked(true);
    part<QCheckBox>(&d, "TempCheckBox")->setChecked(true);
    part<QCheckBox>(&d, "TotalCheckBox")->setChecked(false);
    const SpecialCriteria c = d.criteria();
    QVERIFY(!c.group.checked);
    QCOMPARE(c.group.text, std::string("caf\xe9"));
    QVERIFY(c.cuisine.checked);
    QCOMPARE(c.cuisine.text, std::string("Brazilian"));
    QVERIFY(!c.temp.matchable);
    QVERIFY(!c.timeChecked);
    // The mode is reported even though Cooking Time is unchecked and its frame disabled.
    QCOMPARE(c.timeMode, SpecialCriteria::TimeMode::Greater);
    // atLeast takes its text from GreaterEdit. The text of ExactEdit is delivered beside it,
    // although that mode is not selected.
    QCOMPARE(c.atLeast, std::string("01:30"));
    QCOMPARE(c.exact, std::string("00:10"));
    // Never touched in this test, so it still holds the starting text "4".
    QCOMPARE(c.serves.text, std::string("4"));
}

// Creates main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header; without
// it the program would not link.
QTEST_MAIN(TestSpecialSearchDialog)
#include "tst_special_search_dialog.moc"
