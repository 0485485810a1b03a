// The program from the keyboard alone: every menu command through its
// menu's access key and its own, or through its short-cut, and the Tab key
// through every dialog's controls in their order.
#include "fail_on_warning.h"
#include "scripted_seam.h"
#include "ui/About.h"
#include "ui/Edit_rec.h"
#include "ui/Over.h"
#include "ui/R_add.h"
#include "ui/Sspecial.h"
#include "ui/Worldcp.h"
#include "ui/sdimain.h"
#include "window_fixture.h"
#include "window_parts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using cko::test::ownedDialog;
using cko::test::part;

using namespace cko;
using namespace cko::test;
using namespace Qt::StringLiterals;

namespace {

// A way to a menu command: the keys pressed one after the other, as
// QKeySequence spells them. A menu opens with its access key (Alt+F, Alt+S,
// Alt+O, Alt+H); inside it a letter is an item's access key. Items whose
// captions carry neither an access key nor a short-cut are reached with the
// arrow keys, as in every menu.
struct Way {
    const char* action;
    const char* keys;
};

const Way kWays[] = {
    {"Newitem", "Alt+F, N"},
    {"Newitem", "Ctrl+N"},
    {"OpenItem", "Alt+F, O"},
    {"OpenItem", "Ctrl+O"},
    {"SaveItem", "Alt+F, S"},
    {"SaveItem", "Ctrl+S"},
    {"SaveAs", "Alt+F, A"},
    {"Print", "Ctrl+P"},
    {"PrintSetup", "Alt+F, Down, Down, Down, Down, Down, Return"},
    {"ExitItem", "Alt+F, X"},
    {"ExitItem", "Alt+X"},
    {"ByNameItem", "Alt+S, N"},
    {"ByNameItem", "Ctrl+Y"},
    {"ByIngredientItem", "Alt+S, I"},
    {"ByIngredientItem", "Ctrl+I"},
    {"SpecializedSearch", "Alt+S, P"},
    {"SpecializedSearch", "Ctrl+Z"},
    {"DisplayAllRecipes", "Alt+S, R"},
    {"DisplayAllRecipes", "Ctrl+R"},
    {"AddRecipeItem", "Alt+O, A"},
    {"AddRecipeItem", "Ctrl+A"},
    {"EditRecipeItem", "Alt+O, E"},
    {"EditRecipeItem", "Ctrl+E"},
    {"DeleteRecipeItem", "Alt+O, D"},
    {"DeleteRecipeItem", "Ctrl+D"},
    {"CopyToClipboard", "Ctrl+C"},
    {"CopyalltoClipboard", "Ctrl+L"},
    {"CopyrecipefromClipboard1", "Ctrl+V"},
    {"AddCuisine", "Alt+O, Down, Down, Down, Down, Down, Down, Right, Return"},
    {"AddCourse", "Alt+O, Down, Down, Down, Down, Down, Down, Right, Down, Return"},
    {"AddEffort", "Alt+O, Down, Down, Down, Down, Down, Down, Right, Down, Down, Return"},
    {"AddGroup", "Alt+O, Down, Down, Down, Down, Down, Down, Right, Down, Down, Down, Return"},
    {"AddTemp", "Alt+O, Down, Down, Down, Down, Down, Down, Right, Up, Return"},
    {"Contents", "Alt+H, Return"},
    {"SearchHelp", "Ctrl+H"},
    {"WindowsHelp1", "Alt+H, Down, Down, Return"},
    {"AboutItem", "Alt+H, A"},
};

QList<QKeyCombination> keysOf(const QString& keys)
{
    QList<QKeyCombination> out;
    for (const QString& k : keys.split(QStringLiteral(", ")))
        out << QKeySequence(k)[0];
    return out;
}

// A key goes to the open menu, or else to the widget with the focus.
void press(QKeyCombination key)
{
    QWidget* target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
}

// Every command of the main menu, the submenus' items included.
QList<QAction*> commandsOf(const QMenu* menu)
{
    QList<QAction*> out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            out << commandsOf(a->menu());
        else
            out << a;
    }
    return out;
}

QString nameOf(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(none)");
    return w->accessibleName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->accessibleName();
}

QString namesOf(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* w : widgets)
        names << nameOf(w);
    return names.join(QStringLiteral(", "));
}

// The control that owns a focused widget: a combo box owns its edit field.
QWidget* owner(QWidget* w)
{
    if (w && qobject_cast<QComboBox*>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

// An unselected radio button of a group is no Tab stop: the arrow keys
// move between the buttons of the group, Tab only to the selected one.
bool tabStop(QWidget* w)
{
    if (auto* radio = qobject_cast<QRadioButton*>(w); radio && radio->autoExclusive() && !radio->isChecked())
        return false;
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible();
}

// The controls that Tab reaches, by the dialog's focus chain, from `start`.
QList<QWidget*> focusChain(QWidget* start)
{
    QList<QWidget*> out;
    QWidget* at = start;
    do {
        QWidget* c = owner(at);
        if (tabStop(at) && !out.contains(c))
            out << c;
        at = at->nextInFocusChain();
    } while (at != start);
    return out;
}

// The controls that the Tab key (or Shift+Tab) visits, from the focused one
// until it comes round again.
QList<QWidget*> walk(Qt::KeyboardModifiers modifiers)
{
    QWidget* start = owner(QApplication::focusWidget());
    QList<QWidget*> out{start};
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        QWidget* now = owner(QApplication::focusWidget());
        if (now == start || !now)
            break;
        out << now;
    }
    return out;
}

// Offscreen, a dialog over the main window does not take the activation by
// itself.
void activate(QWidget* w)
{
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menuCommands_data();
    void menuCommands();
    void everyMenuCommandHasAWay();
    void tabOrder_data();
    void tabOrder();
    void dialogKeys_data();
    void dialogKeys();

private:
    std::unique_ptr<ScriptedSeam> seam_;
    QStringList triggered_;
};

void TestKeyboard::init()
{
    cko::test::failOnAnyWarning();
    seam_ = std::make_unique<ScriptedSeam>();
    QVERIFY(startProgram());
    QVERIFY(QTest::qWaitForWindowActive(RecipeForm));
    RecipeForm->setRecipeListCommands(true);
    RecipeForm->setSaveControls(true);
    RecipeForm->setOutputCommands(true);
}

void TestKeyboard::cleanup()
{
    const cko::test::SeamEnd ended = cko::test::endSeam(seam_);
    destroyWindows();
    cko::test::expectNoWindowsLeft();
    triggered_.clear();
    QCOMPARE(ended.unanswered, 0);
}

void TestKeyboard::menuCommands_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("keys");
    for (const Way& w : kWays)
        QTest::newRow(qPrintable(u"%1 by %2"_s.arg(QString::fromUtf8(w.action), QString::fromUtf8(w.keys))))
            << QString::fromUtf8(w.action) << QString::fromUtf8(w.keys);
}

void TestKeyboard::menuCommands()
{
    QFETCH(QString, action);
    QFETCH(QString, keys);
    // Only which command the keys reach matters here: the commands are
    // unhooked from their handlers and record that they ran.
    for (QAction* a : RecipeForm->findChildren<QAction*>()) {
        if (a->objectName().isEmpty())
            continue;
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        connect(a, &QAction::triggered, this, [this, a] { triggered_ << a->objectName(); });
    }
    for (QKeyCombination k : keysOf(keys))
        press(k);
    QCOMPARE(triggered_, QStringList{action});
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void TestKeyboard::everyMenuCommandHasAWay()
{
    QSet<QString> ways;
    for (const Way& w : kWays)
        ways << QString::fromLatin1(w.action);
    QStringList without;
    for (QAction* menu : RecipeForm->menuBar()->actions())
        for (QAction* a : commandsOf(menu->menu()))
            if (!ways.contains(a->objectName()))
                without << a->text();
    QVERIFY2(without.isEmpty(), qPrintable(without.join(QStringLiteral(", "))));
}

void TestKeyboard::tabOrder_data()
{
    // The order as the dialog's focus chain has it (tst_entry_dialogs and
    // tst_special_search_dialog hold that chain to the document's tab
    // columns), or as the dialog lists its controls.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("order"); // empty: the focus chain
    QTest::newRow("Add dialog") << u"AddRecipeDlg"_s << QStringList();
    QTest::newRow("Edit dialog") << u"EditRecipeDlg"_s << QStringList();
    QTest::newRow("specialized search, every box checked") << u"SpecialSearchDlg"_s << QStringList();
    QTest::newRow("name taken question") << u"overwt"_s << QStringList{u"AddNewBtn"_s, u"ReplaceBtn"_s, u"HelpBtn"_s};
    QTest::newRow("About box") << u"AboutBox"_s << QStringList{u"OKButton"_s};
    QTest::newRow("quiz") << u"WorldCup"_s << QStringList{u"BitBtn3"_s, u"BitBtn1"_s, u"BitBtn2"_s};
}

void TestKeyboard::tabOrder()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, order);
    const QHash<QString, QDialog*> dialogs = {{QStringLiteral("AddRecipeDlg"), ownedDialog<TAddRecipeDlg>()},
                                              {QStringLiteral("EditRecipeDlg"), ownedDialog<TEditRecipeDlg>()},
                                              {QStringLiteral("SpecialSearchDlg"), ownedDialog<TSpecialSearchDlg>()},
                                              {QStringLiteral("overwt"), ownedDialog<Toverwt>()},
                                              {QStringLiteral("AboutBox"), ownedDialog<TAboutBox>()},
                                              {QStringLiteral("WorldCup"), ownedDialog<TWorldCup>()}};
    const QHash<QString, QWidget*> buttons = {
        {QStringLiteral("AddNewBtn"), part<QPushButton>(ownedDialog<Toverwt>(), "AddNewBtn")},
        {QStringLiteral("ReplaceBtn"), part<QPushButton>(ownedDialog<Toverwt>(), "ReplaceBtn")},
        {QStringLiteral("HelpBtn"), part<QPushButton>(ownedDialog<Toverwt>(), "HelpBtn")},
        {QStringLiteral("OKButton"), part<QPushButton>(ownedDialog<TAboutBox>(), "OKButton")},
        {QStringLiteral("BitBtn3"), part<QPushButton>(ownedDialog<TWorldCup>(), "BitBtn3")},
        {QStringLiteral("BitBtn1"), part<QPushButton>(ownedDialog<TWorldCup>(), "BitBtn1")},
        {QStringLiteral("BitBtn2"), part<QPushButton>(ownedDialog<TWorldCup>(), "BitBtn2")}};

    QDialog* d = dialogs.value(dialog);
    QVERIFY(d);
    d->show();
    activate(d);
    if (d == ownedDialog<TSpecialSearchDlg>()) {
        // The boxes enable the fields they govern, and only then do these
        // take the focus.
        for (QCheckBox* box : {part<QCheckBox>(ownedDialog<TSpecialSearchDlg>(), "GroupCheckBox"), part<QCheckBox>(ownedDialog<TSpecialSearchDlg>(), "CourseCheckBox"),
                               part<QCheckBox>(ownedDialog<TSpecialSearchDlg>(), "CuisineCheckBox"), part<QCheckBox>(ownedDialog<TSpecialSearchDlg>(), "EffortCheckBox"),
                               part<QCheckBox>(ownedDialog<TSpecialSearchDlg>(), "TempCheckBox"), part<QCheckBox>(ownedDialog<TSpecialSearchDlg>(), "TotalCheckBox"),
                               part<QCheckBox>(ownedDialog<TSpecialSearchDlg>(), "ServesCheckBox")}) {
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_Space);
            QVERIFY(box->isChecked());
        }
        part<QCheckBox>(ownedDialog<TSpecialSearchDlg>(), "GroupCheckBox")->setFocus(Qt::TabFocusReason);
    }
    QWidget* first = owner(QApplication::focusWidget());
    QVERIFY(first);

    QList<QWidget*> expected;
    if (order.isEmpty()) {
        expected = focusChain(first);
    } else {
        for (const QString& n : order)
            expected << buttons.value(n);
    }
    const QList<QWidget*> forward = walk(Qt::NoModifier);
    QVERIFY2(forward == expected, qPrintable(namesOf(forward) + QStringLiteral("\n  expected ") + namesOf(expected)));

    // Shift+Tab goes the same way back.
    QList<QWidget*> back = walk(Qt::ShiftModifier);
    std::reverse(back.begin() + 1, back.end());
    QVERIFY2(back == expected, qPrintable(namesOf(back)));

    if (d == ownedDialog<TSpecialSearchDlg>()) {
        // The arrow keys go through the time modes, selecting each.
        TSpecialSearchDlg* s = ownedDialog<TSpecialSearchDlg>();
        part<QRadioButton>(s, "ExactButton")->setFocus(Qt::TabFocusReason);
        for (QRadioButton* mode : {part<QRadioButton>(s, "BetweenButton"), part<QRadioButton>(s, "LessButton"), part<QRadioButton>(s, "GreaterButton")}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), mode);
            QVERIFY(mode->isChecked());
        }
    }
    d->hide();
}

void TestKeyboard::dialogKeys_data()
{
    // Enter and Escape in the other dialogs, and their buttons' access keys
    // where the dialog's own tests press only the buttons.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("About box, Enter presses OK")
        << u"AboutBox"_s << QKeyCombination(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("About box, Alt+O presses OK")
        << u"AboutBox"_s << (Qt::AltModifier | Qt::Key_O) << int(QDialog::Accepted);
    QTest::newRow("About box, Escape closes it")
        << u"AboutBox"_s << QKeyCombination(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("name taken, Alt+A adds a new one")
        << u"overwt"_s << (Qt::AltModifier | Qt::Key_A) << int(Toverwt::ResultYes);
    QTest::newRow("name taken, Alt+R replaces the old")
        << u"overwt"_s << (Qt::AltModifier | Qt::Key_R) << int(Toverwt::ResultRetry);
    QTest::newRow("quiz, Alt+C cancels") << u"WorldCup"_s << (Qt::AltModifier | Qt::Key_C) << int(QDialog::Rejected);
    QTest::newRow("Add dialog, Alt+C cancels")
        << u"AddRecipeDlg"_s << (Qt::AltModifier | Qt::Key_C) << int(QDialog::Rejected);
    QTest::newRow("Edit dialog, Alt+O confirms")
        << u"EditRecipeDlg"_s << (Qt::AltModifier | Qt::Key_O) << int(QDialog::Accepted);
    QTest::newRow("specialized search, Alt+C cancels")
        << u"SpecialSearchDlg"_s << (Qt::AltModifier | Qt::Key_C) << int(QDialog::Rejected);
}

void TestKeyboard::dialogKeys()
{
    QFETCH(QString, dialog);
    QFETCH(QKeyCombination, key);
    QFETCH(int, result);
    const QHash<QString, QDialog*> dialogs = {{QStringLiteral("AddRecipeDlg"), ownedDialog<TAddRecipeDlg>()},
                                              {QStringLiteral("EditRecipeDlg"), ownedDialog<TEditRecipeDlg>()},
                                              {QStringLiteral("SpecialSearchDlg"), ownedDialog<TSpecialSearchDlg>()},
                                              {QStringLiteral("overwt"), ownedDialog<Toverwt>()},
                                              {QStringLiteral("AboutBox"), ownedDialog<TAboutBox>()},
                                              {QStringLiteral("WorldCup"), ownedDialog<TWorldCup>()}};
    seam_->answerDialog([&](QDialog* d) {
        activate(d);
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        // An access key presses its button with a short animation.
        const bool closed = QTest::qWaitFor([d] { return !d->isVisible(); }, 2000);
        [&] { QVERIFY(closed); }();
        return d->result();
    });
    QCOMPARE(seam_->exec(dialogs.value(dialog)), result);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
