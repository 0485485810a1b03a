// Every control of every window has an accessible name, as a screen reader
// gets it through the accessibility interface.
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

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using cko::test::ownedDialog;
using cko::test::part;

using namespace cko;
using namespace cko::test;
using namespace Qt::StringLiterals;

namespace {

// Asks Qt's accessibility interface what a screen reader would be told about the program's
// windows: whether each control has a name, which role the tool bar and status bar report, and
// which caption labels a field. The program is started anew by init() for every data row, under a
// scripted seam, and taken down by cleanup(). QTest calls the _data functions before init(), when
// the windows of the row do not exist yet, so the rows carry a value of this enum and the tests
// turn it into a widget with window().
enum class Window { Main, About, Add, NameTaken, SpecialSearch, Edit, Quiz };

// Looks the window up at every call, since pointers from an earlier row are dead by then. The
// result is null when the main window owns no dialog of that class.
QWidget* window(Window w)
{
    switch (w) {
    case Window::Main: return RecipeForm;
    case Window::About: return ownedDialog<TAboutBox>();
    case Window::Add: return ownedDialog<TAddRecipeDlg>();
    case Window::NameTaken: return ownedDialog<Toverwt>();
    case Window::SpecialSearch: return ownedDialog<TSpecialSearchDlg>();
    case Window::Edit: return ownedDialog<TEditRecipeDlg>();
    case Window::Quiz: return ownedDialog<TWorldCup>();
    }
    return nullptr;
}

// Decides both what must have a name and where the walk in collectUnnamed() stops. A role that is
// not listed is taken for a mere container: it is not asked for a name, and its children are
// searched instead.
bool isControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

// A field's parts (a combo box's list, a memo's scroll bars) are not
// controls of their own; menu items lead on to their menus.
bool hasOwnControls(QAccessible::Role role)
{
    return !isControlRole(role) || role == QAccessible::MenuItem;
}

// What a screen reader names the control by. On Linux Qt gives a combo box
// its shown word as the name, and what it is for as its description.
QString nameOf(QAccessibleInterface* iface)
{
#ifdef Q_OS_UNIX
    if (iface->role() == QAccessible::ComboBox)
        return iface->text(QAccessible::Description);
#endif
    return iface->text(QAccessible::Name);
}

QString describe(QAccessibleInterface* iface)
{
    const QObject* o = iface->object();
    // Some interfaces stand for something that is not a QObject, such as an item in a view; for
    // those the number of the role is all that can be reported.
    return o ? QStringLiteral("%1 \"%2\"").arg(QLatin1String(o->metaObject()->className()), o->objectName())
             : QStringLiteral("role %1").arg(int(iface->role()));
}

// Walks the tree depth first and adds to the caller's list and counter. Controls are counted
// whether named or not, so that the caller can tell "all named" from "none found".
void collectUnnamed(QAccessibleInterface* iface, QStringList& unnamed, int& controls, int depth = 0)
{
    // A child may have no interface. The depth limit ends the walk should the tree ever lead back
    // into itself: the window is depth 0, and depth 20 is the last one examined.
    if (!iface || depth > 20)
        return;
    if (isControlRole(iface->role())) {
        ++controls;
        // A name made up of blanks counts as missing, as nothing would be read out.
        if (nameOf(iface).trimmed().isEmpty())
            unnamed << describe(iface);
    }
    if (!hasOwnControls(iface->role()))
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        collectUnnamed(iface->child(i), unnamed, controls, depth + 1);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyControlNamed_data();
    void everyControlNamed();
    void nameFromCaption_data();
    void nameFromCaption();
    void containerRole_data();
    void containerRole();
    void labelledByCaption_data();
    void labelledByCaption();
    void everyFieldLabelled_data();
    void everyFieldLabelled();

private:
    // Lives from init() to cleanup() of one row; creating it installs the seam and destroying it
    // puts the former one back.
    std::unique_ptr<ScriptedSeam> seam_;
};

void TestAccessibility::init()
{
    cko::test::failOnAnyWarning();
    // Installed before the program starts, so that a box shown during start-up already meets the
    // seam and does not wait for a user.
    seam_ = std::make_unique<ScriptedSeam>();
    QVERIFY(startProgram());
}

void TestAccessibility::cleanup()
{
    cko::test::endSeam(seam_);
    // Must come before the check for open windows, which would otherwise find the main window that
    // init() has shown.
    destroyWindows();
    cko::test::expectNoWindowsLeft();
}

void TestAccessibility::everyControlNamed_data()
{
    QTest::addColumn<Window>("which");
    QTest::newRow("main window") << Window::Main;
    QTest::newRow("About box") << Window::About;
    QTest::newRow("Add dialog") << Window::Add;
    QTest::newRow("name-taken question") << Window::NameTaken;
    QTest::newRow("specialized search") << Window::SpecialSearch;
    QTest::newRow("Edit dialog") << Window::Edit;
    QTest::newRow("quiz") << Window::Quiz;
}

void TestAccessibility::everyControlNamed()
{
    QFETCH(Window, which);
    QWidget* w = window(which);
    QVERIFY(w);
    QStringList unnamed;
    int controls = 0;
    // The dialogs are examined without being shown by this test; their interfaces can be queried
    // as soon as the widgets exist.
    collectUnnamed(QAccessible::queryAccessibleInterface(w), unnamed, controls);
    QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("without a name: ") + unnamed.join(QStringLiteral(", "))));
    // With no controls the list of unnamed ones is empty too, and the check above passes without
    // having looked at anything; the skip keeps that from counting as a success.
    if (controls == 0)
        QSKIP("this window has no controls yet");
}

void TestAccessibility::nameFromCaption_data()
{
    QTest::addColumn<Window>("which");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");

    QTest::newRow("tool-bar picture button: hint") << Window::Main << u"OpenBtn"_s << u"Open"_s;
    QTest::newRow("tool-bar letter button: hint, not letters")
        << Window::Main << u"SearchNameBtn"_s << u"Search by name"_s;
    QTest::newRow("browse button in the tool bar: hint") << Window::Main << u"LeftButton"_s << u"Left"_s;
    QTest::newRow("memo under its caption") << Window::Main << u"DirectionMemo"_s << u"Directions"_s;
    // The expected name has no "&", since a screen reader would otherwise be handed the access key
    // marker as part of the text.
    QTest::newRow("check box without its access key")
        << Window::SpecialSearch << u"GroupCheckBox"_s << u"Recipe Group"_s;
    QTest::newRow("field beside its check box") << Window::SpecialSearch << u"CuisineComboBox"_s << u"Cuisine Type"_s;
    QTest::newRow("time field beside its radio button") << Window::SpecialSearch << u"ExactEdit"_s << u"Exact"_s;
    // The caption that labels this field is just "and", as labelledByCaption_data() expects, which
    // means little when heard alone; the name therefore has to say more than the caption.
    QTest::newRow("second time of between: the latest")
        << Window::SpecialSearch << u"BetweenEdit2"_s << u"Cooking time, latest"_s;
    QTest::newRow("time group") << Window::SpecialSearch << u"GroupBox"_s << u"Cooking Time"_s;
    QTest::newRow("dialog button") << Window::SpecialSearch << u"BitBtn3"_s << u"Help"_s;
}

void TestAccessibility::nameFromCaption()
{
    QFETCH(Window, which);
    QFETCH(QString, control);
    QFETCH(QString, name);

    auto* w = window(which)->findChild<QWidget*>(control);
    QVERIFY2(w, qPrintable(control));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    QCOMPARE(nameOf(iface), name);
    // Compares the widget's own property as well as the interface's answer. For a combo box on
    // Unix the line above has read the description, so the two checks look at different texts
    // there.
    QCOMPARE(w->accessibleName(), name);
}

// The strips of the main window are what they look like, and say so.
void TestAccessibility::containerRole_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");

    QTest::newRow("tool bar") << u"SpeedPanel"_s << QAccessible::ToolBar << u"Tool bar"_s;
    QTest::newRow("status bar") << u"StatusBar"_s << QAccessible::StatusBar << u"Status bar"_s;
}

void TestAccessibility::containerRole()
{
    QFETCH(QString, container);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);

    auto* w = RecipeForm->findChild<QWidget*>(container);
    QVERIFY2(w, qPrintable(container));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // Still the parent of the buttons in it.
    QVERIFY(iface->childCount() > 0);
    // Checks the way back up: the child must name this very widget as its parent, or a reader
    // could enter the strip but not find its way out. The count is checked first so that there is
    // a child to ask.
    QCOMPARE(iface->child(0)->parent()->object(), w);
}

namespace {

// The names of what labels `field`, as a screen reader finds them.
QStringList labelsOf(QWidget* field)
{
    QStringList names;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    // No interface and no label give the same empty list, so both callers report either case as a
    // field without its caption.
    if (!iface)
        return names;
    // The mask limits the answer to relations in which the other object is the label of this
    // field; other kinds of relation would add names that are not captions.
    for (const auto& [label, relation] : iface->relations(QAccessible::Label))
        names << label->text(QAccessible::Name);
    return names;
}

} // namespace

void TestAccessibility::labelledByCaption_data()
{
    QTest::addColumn<Window>("which");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");

    QTest::newRow("shown name by its caption") << Window::Main << u"NameEdit"_s << u"Recipe Name"_s;
    QTest::newRow("shown comment by its caption") << Window::Main << u"CommentEdit"_s << u"Comment"_s;
    QTest::newRow("memo by the caption above it") << Window::Main << u"IngredientMemo"_s << u"Ingredients"_s;
    QTest::newRow("recipe count in the status bar") << Window::Main << u"NumberEdit"_s << u"Number of Recipes"_s;
    QTest::newRow("combo box by its check box") << Window::SpecialSearch << u"GroupComboBox"_s << u"Recipe Group"_s;
    QTest::newRow("last combo box by its check box")
        << Window::SpecialSearch << u"TempComboBox"_s << u"Serving Temp."_s;
    QTest::newRow("served field by its check box") << Window::SpecialSearch << u"ServesEdit"_s << u"Amount Served"_s;
    QTest::newRow("time field by its radio button") << Window::SpecialSearch << u"LessEdit"_s << u"Less"_s;
    QTest::newRow("latest time by the word between") << Window::SpecialSearch << u"BetweenEdit2"_s << u"and"_s;
}

void TestAccessibility::labelledByCaption()
{
    QFETCH(Window, which);
    QFETCH(QString, field);
    QFETCH(QString, caption);

    auto* w = window(which)->findChild<QWidget*>(field);
    QVERIFY2(w, qPrintable(field));
    // Compared with a list of exactly one caption, so a second label on the same field fails just
    // as a missing or a wrong one does.
    QCOMPARE(labelsOf(w), QStringList{caption});
}

void TestAccessibility::everyFieldLabelled_data()
{
    QTest::addColumn<Window>("which");
    QTest::newRow("main window") << Window::Main;
    QTest::newRow("specialized search") << Window::SpecialSearch;
}

// Every field, and in the main window every shown value, has its label:
// a screen reader says what it is for when it is reached.
void TestAccessibility::everyFieldLabelled()
{
    QFETCH(Window, which);
    QStringList unlabelled;
    int fields = 0;
    // findChildren() goes down through all levels, and the dialogs are children of the main
    // window, so the row for the main window takes in their fields as well.
    for (QWidget* w : window(which)->findChildren<QWidget*>()) {
        // The program's own controls are known by name; the parts of a
        // field (a combo box's list, a memo's viewport) are not.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Scroll areas bring in the memos. A plain label counts only when its object name ends in
        // "Edit", as NumberEdit does; the captions are labels too and would otherwise be asked for
        // captions of their own.
        const bool field = qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w)
            || qobject_cast<QAbstractScrollArea*>(w)
            || (qobject_cast<QLabel*>(w) && w->objectName().endsWith(QLatin1String("Edit")));
        if (!field)
            continue;
        ++fields;
        if (labelsOf(w).isEmpty())
            unlabelled << w->objectName();
    }
    // Guards the check after it: if controls were renamed or lost and the loop matched next to
    // nothing, an empty list of unlabelled fields would prove nothing.
    QVERIFY(fields >= 10);
    QVERIFY2(unlabelled.isEmpty(), qPrintable(unlabelled.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
