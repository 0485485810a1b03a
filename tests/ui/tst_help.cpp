// Help access: where help numbers come from (F1 in controls and menus), the
// help viewer and its requests, and the Help menu of the real main window.
#include "scripted_seam.h"
#include "window_fixture.h"

#include "ui/About.h"
#include "ui/Edit_rec.h"
#include "ui/Over.h"
#include "ui/memo.h"
#include "ui/R_add.h"
#include "ui/Worldcp.h"
#include "ui/help_access.h"
#include "ui/helpviewer.h"
#include "fail_on_warning.h"
#include "window_parts.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextTable>

using cko::test::ownedDialog;
using cko::test::part;

using namespace cko;
using namespace Qt::StringLiterals;

namespace {

// One help request as the program sent it. The comparison covers all three fields, which lets a
// test hold a whole list of requests, in order, against the expected one with a single QCOMPARE.
struct Request {
    int command;
    long number;
    QString macro;
    bool operator==(const Request& o) const { return command == o.command && number == o.number && macro == o.macro; }
};
// Filled by recordRequest in order of arrival. It outlives a single test row, so init empties it,
// and so does each test that first starts the program and wants only what comes after.
QList<Request> g_requests;
// The answer recordRequest gives to the program. A test that sets it to false need not set it
// back, because init does so before the next row.
bool g_accept = true;

// Stands in for the help viewer as the back end. The request is stored before the answer is given,
// so a refused request is in the list too.
bool recordRequest(int command, long number, const QString& macro)
{
    g_requests.append({command, number, macro});
    return g_accept;
}

// The directory macro is a string literal joined to the rest of the path at compile time, so the
// tests read the help file from the source tree.
QString shippedHelpFile() { return QStringLiteral(COOKORUM_SOURCE_DIR "/help/ckohelp.hlp"); }

// The help numbers asked for since the last call.
QList<long> takeNumbers()
{
    QList<long> out;
    // A request that is not for a help number goes in as its negated command, so it cannot pass
    // for one: a stray command 3 shows up as -3 and fails the comparison with the expected list.
    for (const Request& r : g_requests)
        out << (r.command == HelpContext ? r.number : -r.command);
    // Taking empties the list, so a second call reports only requests made after the first one.
    g_requests.clear();
    return out;
}

} // namespace

// Qt Test runs init and cleanup around each data row, so each row starts with an empty request
// list and the recorder in place. The F1 and menu tests read what the recorder caught; most of the
// viewer tests call HelpViewer::request directly and so do not pass through it.
class tst_Help : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void f1InControls_data();
    void f1InControls();
    void f1WithModifiers_data();
    void f1WithModifiers();
    void f1OnMenuItems_data();
    void f1OnMenuItems();

    void f1InRealWindows_data();
    void f1InRealWindows();
    void helpMenuHandlers();
    void searchHelpStopsWhenContentsRefused();
    void f1OnMainWindowMenu_data();
    void f1OnMainWindowMenu();

    void viewerCommands_data();
    void viewerCommands();
    void viewerRefusesUnknownRequests_data();
    void viewerRefusesUnknownRequests();
    void missingHelpFileReportedOnceByViewer();
    void damagedHelpFileReportedByViewer();
    void viewerLinksBackAndSearch();
    void shippedTopicsShowAsWritten();
};

void tst_Help::init()
{
    cko::test::failOnAnyWarning();
    g_requests.clear();
    g_accept = true;
    setHelpHandler(recordRequest);
    installHelpKeys(); // the F1 filter; keeps the recording back end
}

void tst_Help::cleanup()
{
    destroyWindows();
    // The viewer has to go before the check for leftover windows below. In a test that never
    // opened one the pointer is null, and deleting null does nothing.
    delete HelpViewer::current();
    // Takes the recorder out again, so that no handler from this test is still set when the next
    // one begins.
    setHelpHandler(nullptr);
    cko::test::expectNoWindowsLeft();
}

// A dialog built like ours: a numbered dialog, fields with and without
// numbers, a combo box (whose inner line edit takes the key), a frame.
void tst_Help::f1InControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QList<long>>("asked");
    QTest::newRow("field with its own number") << u"numbered"_s << QList<long>{2100};
    QTest::newRow("field without one inside a numbered dialog") << u"plain"_s << QList<long>{100};
    QTest::newRow("editable combo box, its inner edit has the focus") << u"combo"_s << QList<long>{2300};
    QTest::newRow("field in a frame without a number") << u"framed"_s << QList<long>{100};
    // The owner window has number 1100 in the test, and the empty list says that the search for a
    // number ends at the dialog and does not go on to its owner.
    QTest::newRow("dialog without a number, owner window has one") << u"ownerless"_s << QList<long>{};
    QTest::newRow("no number anywhere") << u"bare"_s << QList<long>{};
}

void tst_Help::f1InControls()
{
    QFETCH(QString, control);
    QFETCH(QList<long>, asked);

    // The parent is declared before the dialogs that belong to it. Locals are destroyed in reverse
    // order, so the dialogs leave their parent first; declared the other way round, the owner
    // would try to delete objects that live on the stack.
    QWidget owner;
    setHelpContext(&owner, 1100);
    QDialog numbered(&owner);
    setHelpContext(&numbered, 100);
    auto* withNumber = new QLineEdit(&numbered);
    setHelpContext(withNumber, 2100);
    auto* plain = new QLineEdit(&numbered);
    auto* combo = new QComboBox(&numbered);
    // Must come before lineEdit() is asked for below: a combo box that is not editable has no
    // inner line edit and returns null.
    combo->setEditable(true);
    // The number is set on the combo box, while the key goes to its inner edit. The row passes
    // only if the search climbs from the edit to its parent.
    setHelpContext(combo, 2300);
    auto* frame = new QGroupBox(&numbered);
    // The field's parent is the frame, not the dialog, so number 100 is found only by passing two
    // widgets without a number: the field and the frame.
    auto* framed = new QLineEdit(frame);
    QDialog unnumbered(&owner);
    auto* inUnnumbered = new QLineEdit(&unnumbered);
    QDialog alone;
    auto* bare = new QLineEdit(&alone);

    QWidget* target = control == QLatin1StringView("numbered") ? withNumber
        : control == QLatin1StringView("plain")                ? plain
        : control == QLatin1StringView("combo")                ? static_cast<QWidget*>(combo->lineEdit())
        : control == QLatin1StringView("framed")               ? framed
        : control == QLatin1StringView("ownerless")            ? inUnnumbered
                                                               : bare;
    // Only the dialog that holds the target is shown; window() finds it even from the field inside
    // the frame.
    target->window()->show();
    QTest::keyClick(target, Qt::Key_F1);
    QCOMPARE(takeNumbers(), asked);
}

void tst_Help::f1WithModifiers_data()
{
    // The modifiers are kept as a plain int in the table and turned back into Qt's flags where the
    // key is sent.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<long>>("asked");
    QTest::newRow("plain F1") << int(Qt::NoModifier) << QList<long>{2100};
    QTest::newRow("Shift+F1") << int(Qt::ShiftModifier) << QList<long>{};
    QTest::newRow("Ctrl+F1") << int(Qt::ControlModifier) << QList<long>{};
    QTest::newRow("Alt+F1") << int(Qt::AltModifier) << QList<long>{};
    QTest::newRow("Ctrl+Shift+F1") << int(Qt::ControlModifier | Qt::ShiftModifier) << QList<long>{};
}

// Both the field and its dialog have a number. A modified F1 must therefore give neither 2100 nor,
// by falling back to the dialog, 100; only the plain key may ask for help.
void tst_Help::f1WithModifiers()
{
    QFETCH(int, modifiers);
    QFETCH(QList<long>, asked);
    QDialog dialog;
    setHelpContext(&dialog, 100);
    auto* edit = new QLineEdit(&dialog);
    setHelpContext(edit, 2100);
    dialog.show();
    QTest::keyClick(edit, Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(takeNumbers(), asked);
}

// A menu tree: "Help" > "Contents" (1), "Other"; "Tools" (menu item 700)
// > "Sub" > "Deep"; nothing in "Plain".
void tst_Help::f1OnMenuItems_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<long>>("asked");
    QTest::newRow("item with its own number") << u"Contents"_s << QList<long>{1};
    QTest::newRow("item without one beside a numbered item") << u"Other"_s << QList<long>{};
    QTest::newRow("item in a submenu of a numbered item") << u"Sub"_s << QList<long>{700};
    QTest::newRow("item two levels below a numbered item") << u"Deep"_s << QList<long>{700};
    QTest::newRow("no number in its tree") << u"Plain"_s << QList<long>{};
}

void tst_Help::f1OnMenuItems()
{
    QFETCH(QString, item);
    QFETCH(QList<long>, asked);
    QWidget window;
    setHelpContext(&window, 1100); // the window's number is not the menu's
    QMenu help(&window);
    QAction* contents = help.addAction(QStringLiteral("Contents"));
    setHelpContext(contents, 1);
    QAction* other = help.addAction(QStringLiteral("Other"));
    QMenu* tools = help.addMenu(QStringLiteral("Tools"));
    // A submenu has its number on its menuAction, the item that stands for it in the menu above.
    // Items below take it from there: Sub finds 700 one level up.
    setHelpContext(tools->menuAction(), 700);
    QAction* sub = tools->addAction(QStringLiteral("Sub"));
    // This level has no number of its own, so F1 on Deep has to climb past Deeper to Tools before
    // it finds 700.
    QMenu* deeper = tools->addMenu(QStringLiteral("Deeper"));
    QAction* deep = deeper->addAction(QStringLiteral("Deep"));
    QMenu plainMenu(&window);
    QAction* plainItem = plainMenu.addAction(QStringLiteral("Plain"));

    // The menu chosen here must be the one that holds the action picked below, since the highlight
    // is set on that menu and the key is sent to it.
    QMenu* menu = item == QLatin1StringView("Contents") || item == QLatin1StringView("Other") ? &help
        : item == QLatin1StringView("Sub")                                                    ? tools
        : item == QLatin1StringView("Deep")                                                   ? deeper
                                                                                              : &plainMenu;
    QAction* action = item == QLatin1StringView("Contents") ? contents
        : item == QLatin1StringView("Other")                ? other
        : item == QLatin1StringView("Sub")                  ? sub
        : item == QLatin1StringView("Deep")                 ? deep
                                                            : plainItem;
    // popup() returns at once, where exec() would block until the menu closes, so the test can go
    // on to wait for the menu and press the key.
    menu->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    // The key is sent to the menu, not to an item, so the highlighted item decides which number is
    // asked for.
    menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_F1);
    QCOMPARE(takeNumbers(), asked);
    menu->hide();
}

// The program's own windows. Rows for dialogs still without their fields
// are skipped.
void tst_Help::f1InRealWindows_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QList<long>>("asked");
    QTest::newRow("main window") << u"main"_s << QList<long>{1100};
    QTest::newRow("Add dialog, name field") << u"add name"_s << QList<long>{2100};
    QTest::newRow("Add dialog, serving temperature") << u"add temp"_s << QList<long>{2600};
    QTest::newRow("Edit dialog, serving temperature") << u"edit temp"_s << QList<long>{2800};
    QTest::newRow("Edit dialog, ingredients") << u"edit ingredients"_s << QList<long>{3000};
    QTest::newRow("Override dialog") << u"override"_s << QList<long>{600};
    QTest::newRow("About box") << u"about"_s << QList<long>{};
    QTest::newRow("quiz") << u"quiz"_s << QList<long>{};
}

void tst_Help::f1InRealWindows()
{
    QFETCH(QString, where);
    QFETCH(QList<long>, asked);
    QVERIFY(test::startProgram());
    // Drops anything recorded while the program started, so that the comparison sees only the F1
    // request.
    g_requests.clear();
    QWidget* target = nullptr;
    if (where == QLatin1StringView("main"))
        target = part<QLabel>(RecipeForm, "NameEdit");
    else if (where == QLatin1StringView("add name"))
        target = part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "NameEdit");
    else if (where == QLatin1StringView("add temp"))
        target = part<QComboBox>(ownedDialog<TAddRecipeDlg>(), "TempComboBox");
    else if (where == QLatin1StringView("edit temp"))
        target = part<QComboBox>(ownedDialog<TEditRecipeDlg>(), "TempComboBox");
    else if (where == QLatin1StringView("edit ingredients"))
        target = part<Memo>(ownedDialog<TEditRecipeDlg>(), "IngredientMemo");
    else if (where == QLatin1StringView("override"))
        target = ownedDialog<Toverwt>();
    else if (where == QLatin1StringView("about"))
        target = part<QPushButton>(ownedDialog<TAboutBox>(), "OKButton");
    else
        target = part<QPushButton>(ownedDialog<TWorldCup>(), "BitBtn3");
    // A null target means the window has no such control. The skip leaves the function here,
    // before the pointer is used, and cleanup still runs.
    if (!target)
        QSKIP("this dialog has no fields yet");
    target->window()->show();
    QTest::keyClick(target, Qt::Key_F1);
    QCOMPARE(takeNumbers(), asked);
    target->window()->hide();
}

void tst_Help::helpMenuHandlers()
{
    QVERIFY(test::startProgram());
    g_requests.clear();
    part<QAction>(RecipeForm, "Contents")->trigger();
    part<QAction>(RecipeForm, "SearchHelp")->trigger();
    part<QAction>(RecipeForm, "WindowsHelp1")->trigger();
    // Three menu items give four requests. Contents sends command 3; SearchHelp sends 3 again and
    // then 258 with the jump macro; WindowsHelp1 sends 4. The order counts, because the jump has
    // to follow the contents request.
    const QList<Request> expected{{3, 0, {}}, {3, 0, {}}, {258, 0, QStringLiteral("JumpID(\"\",\"Search\")")}, {4, 0, {}}};
    QCOMPARE(g_requests, expected);
}

void tst_Help::searchHelpStopsWhenContentsRefused()
{
    QVERIFY(test::startProgram());
    g_requests.clear();
    // Set only after the program has started, so that the refusal meets the handler called below
    // and nothing before it.
    g_accept = false;
    RecipeForm->SearchHelpClick();
    // With the contents request refused, the jump macro must not follow, so one request is left of
    // the usual two. The extra parentheses are needed because the preprocessor would otherwise
    // split the macro's argument at the commas inside the braces.
    QCOMPARE(g_requests, (QList<Request>{{3, 0, {}}}));
}

// The real menu bar, its menus opened the way the user opens them (so that
// a key the menu leaves goes on to the bar and the window behind it). The
// window has a number of its own, which a menu item never takes. "numbered
// Customize" gives the Customize item a number for the row.
void tst_Help::f1OnMainWindowMenu_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("numberedCustomize");
    QTest::addColumn<QList<long>>("asked");
    QTest::newRow("Contents, its own number") << u"Contents"_s << false << QList<long>{1};
    QTest::newRow("Windows Help, none in its tree") << u"WindowsHelp1"_s << false << QList<long>{};
    QTest::newRow("File > New, none in its tree") << u"Newitem"_s << false << QList<long>{};
    QTest::newRow("Options > Edit Existing Recipe, none in its tree") << u"EditRecipeItem"_s << false << QList<long>{};
    QTest::newRow("Customize itself, none") << u"Customize1Item"_s << false << QList<long>{};
    QTest::newRow("Customize > Add Cuisine, none in its tree") << u"AddCuisine"_s << false << QList<long>{};
    QTest::newRow("Customize > Add Cuisine, the item above numbered") << u"AddCuisine"_s << true << QList<long>{700};
    QTest::newRow("Customize numbered itself") << u"Customize1Item"_s << true << QList<long>{700};
}

void tst_Help::f1OnMainWindowMenu()
{
    QFETCH(QString, item);
    QFETCH(bool, numberedCustomize);
    QFETCH(QList<long>, asked);
    QVERIFY(test::startProgram());
    RecipeForm->activateWindow();
    // The number goes on the item that opens the submenu. The same item then serves two rows: F1
    // on it gives 700 directly, and F1 on AddCuisine gives 700 by climbing.
    if (numberedCustomize)
        setHelpContext(part<QMenu>(RecipeForm, "Customize1")->menuAction(), 700);
    auto* action = RecipeForm->findChild<QAction*>(item);
    QVERIFY(action);

    // The chain of menus from the bar down to the item's own menu.
    QList<QMenu*> chain;
    // Walks upward from the item: find the menu that holds it, then take that menu's own action as
    // the next item. For AddCuisine this gives the Customize menu first and then the menu that the
    // Customize item stands in.
    for (QAction* a = action; a;) {
        QMenu* holder = nullptr;
        for (QObject* o : a->associatedObjects()) {
            auto* m = qobject_cast<QMenu*>(o);
            // A menu whose menuAction is this very action is the one it opens, not the one that
            // holds it. Taking it as the holder would make the walk go round on the same action
            // for ever.
            if (m && m->menuAction() != a)
                holder = m;
        }
        // An action that stands in no menu is at the top: the menu bar is not a QMenu, so the cast
        // passes over it and the walk ends.
        if (!holder)
            break;
        // Put in front because the walk runs from the inside out, while the menus have to be
        // opened from the bar inwards.
        chain.prepend(holder);
        a = holder->menuAction();
    }
    QVERIFY(!chain.isEmpty());
    RecipeForm->menuBar()->setActiveAction(chain.first()->menuAction());
    // Each menu must be on screen before its item is highlighted. Highlighting a submenu's item
    // opens that submenu, which the next round waits for. With a chain of two, round 0 highlights
    // the item of chain[1] and round 1 the item under test.
    for (qsizetype i = 0; i < chain.size(); ++i) {
        QVERIFY(QTest::qWaitForWindowExposed(chain[i]));
        chain[i]->setActiveAction(i + 1 < chain.size() ? chain[i + 1]->menuAction() : action);
    }
    g_requests.clear();
    QTest::keyClick(chain.last(), Qt::Key_F1);
    QCOMPARE(takeNumbers(), asked);
    // Closes the innermost menu first. The index is lowered in the test itself, so a chain of two
    // visits 1 and then 0.
    for (qsizetype i = chain.size(); i-- > 0;)
        chain[i]->hide();
}

// ---- the viewer itself ----

void tst_Help::viewerCommands_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<long>("number");
    QTest::addColumn<QString>("macro");
    QTest::addColumn<int>("topicNumber");
    QTest::addColumn<QString>("topicId");
    QTest::newRow("topic by number") << 1 << 2700L << QString() << 2700 << u"TimeField"_s;
    QTest::newRow("main window's topic") << 1 << 1100L << QString() << 1100 << u"MainWindow"_s;
    QTest::newRow("contents") << 3 << 0L << QString() << 0 << u"Contents"_s;
    QTest::newRow("help on using help") << 4 << 0L << QString() << 0 << u"UsingHelp"_s;
    QTest::newRow("jump to Search") << 258 << 0L << u"JumpID(\"\",\"Search\")"_s << 0 << u"Search"_s;
}

void tst_Help::viewerCommands()
{
    QFETCH(int, command);
    QFETCH(long, number);
    QFETCH(QString, macro);
    QFETCH(int, topicNumber);
    QFETCH(QString, topicId);
    // Catches message boxes, so that a failing request is seen in the check at the end instead of
    // waiting for someone to press a button.
    test::ScriptedSeam seam;
    setHelpFile(shippedHelpFile());
    QVERIFY(HelpViewer::request(command, number, macro));
    HelpViewer* v = HelpViewer::current();
    // The viewer must not be modal: the user reads help and works in the program's windows at the
    // same time.
    QVERIFY(v && v->isVisible() && !v->isModal());
    QVERIFY(v->topic());
    // A topic reached by its identifier, such as Contents, has number 0 here. That is no number to
    // ask for: the refusal rows expect a request for help number 0 to be turned down.
    QCOMPARE(v->topic()->number, topicNumber);
    QCOMPARE(v->topic()->id, topicId);
    QVERIFY(v->Browser->toPlainText().contains(v->topic()->title));
    QVERIFY(seam.shown().isEmpty());
}

void tst_Help::viewerRefusesUnknownRequests_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<long>("number");
    QTest::addColumn<QString>("macro");
    QTest::addColumn<QString>("report"); // empty: refused without a word
    QTest::newRow("unknown help number") << 1 << 4242L << QString() << u"no topic for help number 4242"_s;
    QTest::newRow("help number 0") << 1 << 0L << QString() << u"no topic for help number 0"_s;
    QTest::newRow("unknown identifier") << 258 << 0L << u"JumpID(\"\",\"Nowhere\")"_s << u"no topic named Nowhere"_s;
    // Differs from the accepted macro only by the space after the comma, and that is enough to be
    // refused: the viewer accepts one exact form.
    QTest::newRow("macro of another form") << 258 << 0L << u"JumpID(\"\", \"Search\")"_s << u"cannot run the macro"_s;
    QTest::newRow("another macro") << 258 << 0L << u"Exit()"_s << u"cannot run the macro"_s;
    QTest::newRow("unknown viewer command") << 2 << 0L << QString() << u""_s;
}

void tst_Help::viewerRefusesUnknownRequests()
{
    QFETCH(int, command);
    QFETCH(long, number);
    QFETCH(QString, macro);
    QFETCH(QString, report);
    test::ScriptedSeam seam;
    setHelpFile(shippedHelpFile());
    QVERIFY(!HelpViewer::request(command, number, macro));
    if (report.isEmpty()) {
        QVERIFY(seam.shown().isEmpty());
    } else {
        // The count is checked first, because front() must not be called on an empty list.
        QCOMPARE(seam.messageTexts().size(), 1);
        QVERIFY2(seam.messageTexts().front().contains(report), qPrintable(seam.messageTexts().front()));
    }
}

void tst_Help::missingHelpFileReportedOnceByViewer()
{
    // Has to come before startProgram. With the recorder still set, the requests below would end
    // in the list and never reach the viewer.
    setHelpHandler(nullptr);
    QVERIFY(test::startProgram()); // the viewer becomes the back end
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("ckohelp.hlp"));
    setHelpFile(missing);
    test::ScriptedSeam seam;

    RecipeForm->SearchHelpClick();
    // SearchHelp normally makes two requests, and each could report the missing file. One message
    // shows that the failed first request stops the second.
    QCOMPARE(seam.shown().size(), 1); // the viewer's report; the jump is not tried
    QCOMPARE(seam.shown().front().kind, MsgKind::Error);
    QCOMPARE(seam.messageTexts().front(),
             QStringLiteral("The help file %1 cannot be found.\rHelp is not available.").arg(missing));
    QVERIFY(!HelpViewer::current() || !HelpViewer::current()->isVisible());

    seam.clearShown();
    // A new request looks for the file again and reports again. The single report is for each user
    // action, not for the whole run of the program.
    QVERIFY(!HelpRequest(HelpContext, 2100L));
    QCOMPARE(seam.shown().size(), 1);

    // Once the file is there, help works without a restart.
    QVERIFY(QFile::copy(shippedHelpFile(), missing));
    seam.clearShown();
    // The path is not set again: the viewer must find the file on its own at the place where it
    // was missing a moment ago.
    QVERIFY(HelpRequest(HelpContext, 2100L));
    QVERIFY(seam.shown().isEmpty());
    QCOMPARE(HelpViewer::current()->topic()->number, 2100);
}

void tst_Help::damagedHelpFileReportedByViewer()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ckohelp.hlp"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is not a help file\n");
    // Closing writes the buffered text to disk, so the viewer reads the damaged content and not an
    // empty file.
    f.close();
    setHelpFile(path);
    test::ScriptedSeam seam;
    QVERIFY(!HelpViewer::request(HelpContents, 0, QString()));
    QCOMPARE(seam.messageTexts().size(), 1);
    // Only the start is compared; the text after the bracket, which gives the reason, is left
    // open.
    QVERIFY(seam.messageTexts().front().startsWith(QStringLiteral("The help file %1 is damaged (").arg(path)));
}

void tst_Help::viewerLinksBackAndSearch()
{
    test::ScriptedSeam seam;
    setHelpFile(shippedHelpFile());
    QVERIFY(HelpViewer::request(HelpContents, 0, QString()));
    HelpViewer* v = HelpViewer::current();
    // Contents is the first topic shown, so there is nothing to go back to yet.
    QVERIFY(!v->BackButton->isEnabled());

    // A link of the contents leads to its topic; Back returns.
    emit v->Browser->anchorClicked(QUrl(QStringLiteral("topic:900")));
    QCOMPARE(v->topic()->number, 900);
    QVERIFY(v->BackButton->isEnabled());
    // The second link makes the history two steps deep: Contents, 900, 2700. The first Back must
    // give 900 and the second Contents, after which the button is disabled again.
    emit v->Browser->anchorClicked(QUrl(QStringLiteral("topic:2700")));
    QCOMPARE(v->topic()->number, 2700);
    QTest::mouseClick(v->BackButton, Qt::LeftButton);
    QCOMPARE(v->topic()->number, 900);
    QTest::mouseClick(v->BackButton, Qt::LeftButton);
    QCOMPARE(v->topic()->id, QStringLiteral("Contents"));
    QVERIFY(!v->BackButton->isEnabled());

    // A link to nothing changes nothing.
    emit v->Browser->anchorClicked(QUrl(QStringLiteral("topic:Nowhere")));
    // The viewer stays on the topic it had, and the check at the end of the test shows that no
    // message was given either.
    QCOMPARE(v->topic()->id, QStringLiteral("Contents"));

    // Search: a word narrows the list; Enter shows the first topic found.
    QTest::mouseClick(v->SearchButton, Qt::LeftButton);
    QVERIFY(v->SearchPanel->isVisible());
    QTest::keyClicks(v->SearchEdit, QStringLiteral("clipboard"));
    // A lower bound, so that further topics which mention the word do not break the test.
    QVERIFY(v->SearchResults->count() >= 1);
    // Enter is pressed in the search field with no result picked from the list, so the viewer has
    // to take the first one by itself.
    QTest::keyClick(v->SearchEdit, Qt::Key_Return);
    QCOMPARE(v->topic()->id, QStringLiteral("Clipboard"));
    QTest::mouseClick(v->ContentsButton, Qt::LeftButton);
    QCOMPARE(v->topic()->id, QStringLiteral("Contents"));
    QVERIFY(seam.shown().isEmpty());
}

namespace {

// What a reader sees of a document: its text, the targets of its links and
// the shape of its tables.
QStringList readerView(const QTextDocument& doc)
{
    QStringList view{doc.toPlainText()};
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // A block is made of fragments with one character format each, so a link appears as a
        // fragment of its own with its target in the format. The plain text alone would not show a
        // wrong target.
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                view << QStringLiteral("link %1: %2").arg(it.fragment().charFormat().anchorHref(), it.fragment().text());
        // Each cell of a table has blocks of its own, and all of them report the table. Only the
        // block at the table's first position adds an entry, so a table of 2 rows and 3 columns
        // gives one "table 2 x 3" and not six.
        if (const QTextTable* t = QTextCursor(b).currentTable(); t && QTextCursor(b).position() == t->firstPosition())
            view << QStringLiteral("table %1 x %2").arg(t->rows()).arg(t->columns());
    }
    return view;
}

} // namespace

// The viewer shows each topic from markup of its own writing; the shipped
// help reads exactly as its markup says: the same text, links and tables.
void tst_Help::shippedTopicsShowAsWritten()
{
    test::ScriptedSeam seam;
    setHelpFile(shippedHelpFile());
    QVERIFY(HelpViewer::request(HelpContents, 0, QString()));
    HelpViewer* v = HelpViewer::current();
    const QList<help::HelpTopic>& topics = v->file()->topics();
    int tables = 0;
    for (int i = 0; i < topics.size(); ++i) {
        // Takes the position in the topic list, not a help number, so topics without a number are
        // shown as well.
        v->showTopic(i);
        QTextDocument raw;
        // The title is plain text and has to be escaped, or a character such as & or < would be
        // read as markup. The body is markup already and goes in as it stands.
        raw.setHtml(QStringLiteral("<h2>%1</h2>\n%2").arg(topics.at(i).title.toHtmlEscaped(), topics.at(i).body));
        const QStringList shown = readerView(*v->Browser->document());
        QCOMPARE(shown, readerView(raw));
        tables += static_cast<int>(shown.filter(QStringLiteral("table ")).size());
    }
    QVERIFY(tables >= 4);
    QVERIFY(seam.shown().isEmpty());
}

// Makes the main function with a QApplication, which widgets need. The include after it brings in
// the code moc writes for the class, needed here because the class is declared in a source file
// and not in a header.
QTEST_MAIN(tst_Help)
#include "tst_help.moc"
