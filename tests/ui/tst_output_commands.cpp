// Printing and the clipboard from the main window's commands.
#include "data/ansi_text.h"
#include "data/recipe_list.h"
#include "fail_on_warning.h"
#include "numbered_recipe.h"
#include "scripted_seam.h"
#include "ui/R_add.h"
#include "ui/help_access.h"
#include "ui/memo.h"
#include "ui/sdimain.h"
#include "ui/seam_desktop.h"
#include "window_parts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QRegularExpression>

using cko::test::ownedDialog;
using cko::test::part;

using namespace cko;
using cko::test::ScriptedSeam;
using cko::test::Shown;
using namespace Qt::StringLiterals;

namespace {

// One ingredient and one direction are the defaults, so a recipe built from a name alone ends with
// "direction 1"; the print and copy tests look for that line as its end.
RecordPtr recipe(const char* name, int ingredients = 1, int directions = 1)
{
    return test::numberedRecipe(name, ingredients, directions);
}

// Reduces the seam's record to the kinds in the order shown. Comparing the whole list catches a
// missing box, an extra one and a wrong order in one check.
QList<Shown::What> kinds(const ScriptedSeam& seam)
{
    QList<Shown::What> out;
    for (const Shown& s : seam.shown())
        out << s.what;
    return out;
}

struct HelpCall {
    int command;
    long number;
};
// A global because setHelpHandler is given a plain function, which has no test object to write to.
// init() empties it for each test.
QList<HelpCall> g_help;

bool recordHelp(int command, long number, const QString&)
{
    g_help << HelpCall{ command, number };
    return true;
}

// The page range controls that the user could reach in a print dialog,
// with its options pane opened.
QStringList pageRangeControls(QDialog* dialog)
{
    // Page controls may sit in a pane that is still folded, where they would count as hidden, so
    // the pane is opened first. The ampersand marks a shortcut key and is removed before
    // comparing. Without such a button the loop does nothing.
    for (QAbstractButton* b : dialog->findChildren<QPushButton*>())
        if (b->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Options >>")))
            b->click();
    QStringList out;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        const QString text = b->text().remove(QLatin1Char('&'));
        // isVisibleTo asks whether the button would show if the dialog does, so a control hidden
        // on purpose is left out of the result.
        if (b->isVisibleTo(dialog) && (text.contains(QLatin1String("Pages")) || text == QLatin1String("Print all")))
            out << text;
    }
    return out;
}

QString pdfText(const QString& pdf)
{
    QProcess p;
    // The "-" sends the text to standard output instead of a file beside the PDF. The tool has to
    // be installed on the machine that runs the tests.
    p.start(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    // A tool that does not start, or runs for more than a minute, gives an empty text, and the
    // caller's page count then fails.
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Each test gets new windows and a new seam from init(). It queues the seam's answers first, then
// triggers a command, and last compares what the seam recorded with what the command left in the
// recipe state, the clipboard or a file. The two desktop tests use a real DesktopSeam instead,
// because they check the dialogs themselves.
class TestOutputCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void printEmptySearchList();
    void printCancelled();
    void printThreeRecipesToPdf();
    void printErrorEndsCommand();
    void printSetup();
    void desktopPrintDialog();
    void desktopPrinterSetup();

    void copyEmptySearchList();
    void copyShownRecipe();
    void copyAll();

    void pasteFills_data();
    void pasteFills();
    void pasteWithoutText();
    void pasteOverlongBlock();
    void pasteRunsAdd();

private:
    // Tests that need recipes call this first; it ends with SearchList as a view of the whole
    // list.
    void addRecipes(const QList<const char*>& names);
    RecipeState& state() { return RecipeForm->state(); }
    std::unique_ptr<ScriptedSeam> seam_;
    // One directory serves the whole class, so the tests give their PDF files different names;
    // printCancelled relies on its file not being there.
    QTemporaryDir dir_;
};

void TestOutputCommands::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Anything written under a relative name lands in the temporary directory and goes away with
    // it.
    QDir::setCurrent(dir_.path());
    setHelpHandler(&recordHelp);
}

void TestOutputCommands::init()
{
    // Set before the windows are made, so a warning while they are built fails the test too. A
    // test that expects a warning has to announce it with ignoreMessage.
    cko::test::failOnAnyWarning();
    seam_ = std::make_unique<ScriptedSeam>();
    createWindows();
    setHelpHandler(&recordHelp);
    g_help.clear();
    RecipeForm->show();
    // The form counts as started only some time after show(), so this runs the event loop until it
    // does or the wait times out.
    QTRY_VERIFY(RecipeForm->started());
    // Drops what was shown during the start, so a test can compare the record from its first
    // entry.
    seam_->clearShown();
}

void TestOutputCommands::cleanup()
{
    // The result is kept and compared at the very end: a failing QCOMPARE returns at once, which
    // would skip destroyWindows() and leave the windows to the next test.
    const cko::test::SeamEnd ended = cko::test::endSeam(seam_);
    destroyWindows();
    cko::test::expectNoWindowsLeft();
    QCOMPARE(ended.unanswered, 0);
}

void TestOutputCommands::cleanupTestCase()
{
    // The handler is a function of this test, so it is taken out once the last test has run.
    setHelpHandler(nullptr);
}

// Recipes in RecipeList, all of them in SearchList (Display All).
void TestOutputCommands::addRecipes(const QList<const char*>& names)
{
    // The callback settles a name that is already in the list: the recipe is added as a further
    // one, so the count matches the names given even with duplicates.
    for (const char* n : names)
        InsertRecipe(state().RecipeList, recipe(n), [] { return NameTaken::AddNew; });
    RecipeForm->setRecipeListCommands(true); // as after a load
    // A disabled QAction ignores trigger(), so the commands are switched on before this line.
    part<QAction>(RecipeForm, "DisplayAllRecipes")->trigger();
    QCOMPARE(int(state().SearchList.size()), int(names.size()));
    QVERIFY(state().SearchList.isView());
}

// The command is run twice, through its action and by a direct call. The direct call reaches the
// code even if the action is disabled, so the check for an empty list has to be in PrintClick
// itself.
void TestOutputCommands::printEmptySearchList()
{
    part<QAction>(RecipeForm, "Print")->trigger();
    RecipeForm->PrintClick();
    QVERIFY(seam_->shown().isEmpty());
}

void TestOutputCommands::printCancelled()
{
    addRecipes({ "Apple Pie" });
    const QString pdf = dir_.filePath(QStringLiteral("cancelled.pdf"));
    // Set before the command, so that printing in spite of the cancel would leave a file for the
    // last check to find.
    RecipeForm->printer()->setOutputFileName(pdf);
    seam_->answerPrint(false);
    part<QAction>(RecipeForm, "Print")->trigger();
    QCOMPARE(kinds(*seam_), QList<Shown::What>{ Shown::What::PrintDialog });
    QVERIFY(!QFile::exists(pdf));
}

// Prints to a PDF and reads it back as text. The names are added out of order, and the pages have
// to come in the sorted order of the list.
void TestOutputCommands::printThreeRecipesToPdf()
{
    addRecipes({ "Cherry Tart", "Apple Pie", "Bean Soup" });
    const QString pdf = dir_.filePath(QStringLiteral("recipes.pdf"));
    QPrinter* printer = RecipeForm->printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    // If the copies were acted on, the file would hold more than the three pages counted below,
    // nine for three recipes.
    printer->setCopyCount(3);
    seam_->answerPrint(true);
    // Goes through the tool button, where the other print tests use the action, so both ways in
    // are covered.
    part<QToolButton>(RecipeForm, "PrintBtn")->click();

    QCOMPARE(kinds(*seam_), QList<Shown::What>{ Shown::What::PrintDialog });
    QCOMPARE(seam_->shown().first().helpContext, 1000);
    // All three in the one file, each from the top of its own page, in
    // list order; the copies entered are not acted on.
    QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // pdftotext ends a page with a form feed, so a piece without any text can follow the last
    // page; it must not count as a page.
    pages.removeIf([](const QString& p) { return p.trimmed().isEmpty(); });
    QCOMPARE(pages.size(), 3);
    const char* names[] = { "Apple Pie", "Bean Soup", "Cherry Tart" };
    for (int i = 0; i < 3; ++i) {
        const QStringList lines = pages.at(i).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.first().trimmed(), QStringLiteral("Cookorum"));
        // The gap between label and value depends on how pdftotext lays out the columns, so any
        // run of white space is accepted.
        QVERIFY2(pages.at(i).contains(QRegularExpression(QStringLiteral("Recipe Name:\\s+") + QLatin1String(names[i]))),
                 qPrintable(pages.at(i)));
        QVERIFY(pages.at(i).contains(QRegularExpression(QStringLiteral("Serving Temp:\\s+warm"))));
        QVERIFY(pages.at(i).contains(QRegularExpression(QStringLiteral("Cooking Time:\\s+01:30"))));
        // The last direction is also the last line of the page, so nothing of the next recipe
        // follows it there.
        QCOMPARE(lines.last().trimmed(), QStringLiteral("direction 1"));
    }
    // Printing changes nothing else.
    QCOMPARE(state().Modified, false);
    QCOMPARE(int(state().SearchList.size()), 3);
}

// The output path lies in a directory that does not exist, so the printer fails to open after the
// dialog was accepted. The command has to end with one error box naming the path.
void TestOutputCommands::printErrorEndsCommand()
{
    addRecipes({ "Apple Pie", "Bean Soup" });
    const QString pdf = dir_.filePath(QStringLiteral("no-such-dir/recipes.pdf"));
    RecipeForm->printer()->setOutputFormat(QPrinter::PdfFormat);
    RecipeForm->printer()->setOutputFileName(pdf);
    seam_->answerPrint(true);
    // Qt's own word on the printer it cannot open.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    // The expected warning is announced above because init() makes any other warning fail the
    // test; if it does not come, the test fails as well.
    part<QAction>(RecipeForm, "Print")->trigger();
    QCOMPARE(kinds(*seam_), (QList<Shown::What>{ Shown::What::PrintDialog, Shown::What::ErrorBox }));
    QCOMPARE(seam_->shown().last().caption, QStringLiteral("The Cookorum"));
    QCOMPARE(seam_->shown().last().text, QStringLiteral("Unable to print to %1.").arg(pdf));
}

// The answer queued with answerPrint serves the printer setup too, which is recorded as a kind of
// its own.
void TestOutputCommands::printSetup()
{
    seam_->answerPrint(true);
    part<QAction>(RecipeForm, "PrintSetup")->trigger();
    QCOMPARE(kinds(*seam_), QList<Shown::What>{ Shown::What::PrinterSetup });
}

void TestOutputCommands::desktopPrintDialog()
{
    // The desktop's print dialog: print to file offered, no page range or
    // selection, and a Help button that asks for topic 1000.
    QPrinter printer(QPrinter::HighResolution);
    // Set only after the checks in the callback have passed. A failed check returns from the
    // callback alone, and a callback that did not run would otherwise go unnoticed.
    bool checked = false;
    // printDialog() blocks in its own event loop, so the checks are queued beforehand and run
    // inside that loop. A failing check leaves the callback early, and without the closer the
    // dialog would stay open and the test would hang.
    QTimer::singleShot(0, this, [&] {
        const cko::test::ModalCloser closer; // also when a check fails
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QVERIFY(dialog->testOption(QAbstractPrintDialog::PrintToFile));
        QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintSelection));
        QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintCurrentPage));
        QCOMPARE(pageRangeControls(dialog), QStringList());
        QCOMPARE(helpContextOf(dialog), 1000);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QPushButton* help = buttons->button(QDialogButtonBox::Help);
        QVERIFY(help);
        QCOMPARE(help->text(), QStringLiteral("&Help"));
        help->click();
        // Asking for help must not close the dialog.
        QVERIFY(dialog->isVisible());
        checked = true;
        dialog->reject();
    });
    DesktopSeam desktop;
    // The callback rejects the dialog, which comes back as false.
    QVERIFY(!desktop.printDialog(&printer, 1000));
    QVERIFY(checked);
    QCOMPARE(g_help.size(), 1);
    QCOMPARE(g_help.first().command, int(HelpContext));
    QCOMPARE(g_help.first().number, 1000L);
}

// Works like desktopPrintDialog, with the checks queued before the blocking call, but here the
// dialog must have no Help button.
void TestOutputCommands::desktopPrinterSetup()
{
    QPrinter printer(QPrinter::HighResolution);
    bool checked = false;
    QTimer::singleShot(0, this, [&] {
        const cko::test::ModalCloser closer; // also when a check fails
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QVERIFY(!buttons->button(QDialogButtonBox::Help));
        QCOMPARE(pageRangeControls(dialog), QStringList());
        checked = true;
        dialog->reject();
    });
    DesktopSeam desktop;
    QVERIFY(!desktop.printerSetup(&printer));
    QVERIFY(checked);
}

// Both copy commands are called directly, past any disabled action. The text put on the clipboard
// beforehand shows that neither of them writes to it.
void TestOutputCommands::copyEmptySearchList()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    RecipeForm->CopyToClipboardClick();
    RecipeForm->CopyalltoClipboardClick();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void TestOutputCommands::copyShownRecipe()
{
    // The second name is in Windows-1252 bytes: E8 is è and 80 is the euro sign. The clipboard
    // text has to hold them as U+00E8 and U+20AC.
    addRecipes({ "Apple Pie", "Cr\xE8me \x80" });
    // Moves from the first recipe to the second, so the test can tell the shown recipe from the
    // first in the list.
    part<QPushButton>(RecipeForm, "RightButton")->click();
    QCOMPARE(state().CurrentIndex, 1);
    part<QAction>(RecipeForm, "CopyToClipboard")->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY2(text.startsWith(QStringLiteral("Recipe name:   Cr\u00E8me \u20AC\r\nCourse type:   dessert\r\n")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("\r\nCooking temp:  01:30\r\nNumber served: 4\r\nComments:      \r\n\r\n")));
    QVERIFY(text.endsWith(QStringLiteral("Directions:\r\ndirection 1\r\n")));
    QCOMPARE(text.count(QStringLiteral("Recipe name:")), 1);
    // Nothing else changes.
    QCOMPARE(state().CurrentIndex, 1);
    QCOMPARE(state().Modified, false);
    QVERIFY(seam_->shown().isEmpty());
}

void TestOutputCommands::copyAll()
{
    addRecipes({ "A", "B", "C" });
    part<QAction>(RecipeForm, "CopyalltoClipboard")->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    // Each recipe ends with its direction line and two blank lines. Splitting at that ending gives
    // one piece per recipe and an empty one after the last, so three recipes make four pieces.
    const QStringList blocks = text.split(QStringLiteral("direction 1\r\n\r\n\r\n"));
    QCOMPARE(blocks.size(), 4);
    QVERIFY(blocks.at(3).isEmpty());
    QVERIFY(blocks.at(0).startsWith(QStringLiteral("Recipe name:   A\r\n")));
    QVERIFY(blocks.at(1).startsWith(QStringLiteral("Recipe name:   B\r\n")));
    QVERIFY(blocks.at(2).startsWith(QStringLiteral("Recipe name:   C\r\n")));
}

namespace {

// A memo with no lines and one with a single blank line both give an empty text here; a test that
// must tell them apart asks lineCount().
QString memoLines(const Memo* memo)
{
    QStringList lines;
    for (int i = 0; i < memo->lineCount(); ++i)
        lines << memo->line(i);
    return lines.join(QLatin1Char('\n'));
}

// What the Add dialog holds: the nine fields in paste order, then the memos
// (their lines joined by line feeds).
QStringList addDialogFields()
{
    TAddRecipeDlg* d = ownedDialog<TAddRecipeDlg>();
    return { part<QLineEdit>(d, "NameEdit")->text(), part<QComboBox>(d, "CourseComboBox")->currentText(), part<QComboBox>(d, "EffortComboBox")->currentText(),
             part<QComboBox>(d, "GroupComboBox")->currentText(), part<QComboBox>(d, "CuisineComboBox")->currentText(), part<QComboBox>(d, "TempComboBox")->currentText(),
             part<QLineEdit>(d, "ServesEdit")->text(), part<QLineEdit>(d, "TotalEdit")->text(), part<QLineEdit>(d, "CommentEdit")->text(),
             memoLines(part<Memo>(d, "IngredientMemo")), memoLines(part<Memo>(d, "DirectionMemo")) };
}

} // namespace

void TestOutputCommands::pasteFills_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");

    const QString fields = QStringLiteral("Apple Pie\r\ndessert\r\neasy\r\nfruit\r\nAmerican\r\nwarm\r\n");
    // Nine lines fill the nine fields, then ingredients run up to the blank line and directions
    // follow. The time keeps its seven characters in the edit; cutting it happens later, when the
    // recipe is added.
    QTest::newRow("whole recipe") << fields
            + u"12345\r\n01:30ab\r\n%1\r\ni1\r\ni2\r\n\r\nd1\r\n"_s.arg(QString(60, QLatin1Char('c')))
                                  << QStringList{u"Apple Pie"_s, u"dessert"_s,  u"easy"_s,
                                                 u"fruit"_s,     u"American"_s, u"warm"_s,
                                                 u"12345"_s,     u"01:30ab"_s,  QString(60, QLatin1Char('c')),
                                                 u"i1\ni2"_s,    u"d1"_s};
    QTest::newRow("empty text keeps the name")
        << QString()
        << QStringList{u"Kept"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"4"_s, u"00:00"_s, u""_s, u""_s, u""_s};
    // The four blank lines after "main" use up effort, group, cuisine and temperature. "12 " with
    // its space is no valid number and gives 4, and "1:30" lacks a digit and gives 00:00. The next
    // blank line is the comment and the one after it ends the ingredients.
    QTest::newRow("LF only, bad number and time")
        << QStringLiteral("Soup\nmain\n\n\n\n\n12 \n1:30\n\n\nd1\nd2\n")
        << QStringList{u"Soup"_s, u"main"_s, u""_s, u""_s, u""_s, u""_s, u"4"_s, u"00:00"_s, u""_s, u""_s, u"d1\nd2"_s};
    // The euro sign exists in Windows-1252 and stays; U+4E2D does not and becomes a question mark.
    QTest::newRow("characters outside Windows-1252")
        << QStringLiteral("Cr\u00E8me \u20AC \u4E2D")
        << QStringList{
               u"Cr\u00E8me \u20AC ?"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"4"_s, u"00:00"_s, u""_s, u""_s, u""_s};
}

void TestOutputCommands::pasteFills()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "NameEdit")->setText(QStringLiteral("Kept"));
    // Text left from an earlier use: no row expects "old", so a paste has to replace the memo.
    part<Memo>(ownedDialog<TAddRecipeDlg>(), "IngredientMemo")->setPlainText(QStringLiteral("old"));
    QGuiApplication::clipboard()->setText(text);
    QStringList shown;
    // The fields are read while the dialog is up, which proves that the paste came before it was
    // shown.
    seam_->answerDialog([&](QDialog*) {
        shown = addDialogFields();
        return int(QDialog::Rejected);
    });
    part<QAction>(RecipeForm, "CopyrecipefromClipboard1")->trigger();
    // The Add command showed the dialog with the pasted values, and nothing
    // else was shown; after Cancel the dialog keeps them.
    QCOMPARE(kinds(*seam_), QList<Shown::What>{ Shown::What::Dialog });
    QCOMPARE(seam_->shown().first().caption, QStringLiteral("cko::TAddRecipeDlg"));
    QCOMPARE(shown, fields);
    QCOMPARE(addDialogFields(), fields);
}

// A clipboard without text is not the same as an empty text: no dialog opens and the time stays at
// 12:00, where an empty text would reset it to 00:00.
void TestOutputCommands::pasteWithoutText()
{
    part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "NameEdit")->setText(QStringLiteral("Kept"));
    part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "TotalEdit")->setText(QStringLiteral("12:00"));
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    part<QAction>(RecipeForm, "CopyrecipefromClipboard1")->trigger();
    QVERIFY(seam_->shown().isEmpty());
    QCOMPARE(part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "TotalEdit")->text(), QStringLiteral("12:00"));
}

void TestOutputCommands::pasteOverlongBlock()
{
    // 600 ingredient lines of three characters pass the memo's 1600.
    QString text = QStringLiteral("Stew\r\n").repeated(9) + QStringLiteral("abc\r\n").repeated(600);
    QGuiApplication::clipboard()->setText(text);
    part<QAction>(RecipeForm, "CopyrecipefromClipboard1")->trigger();
    // The error box stands alone in the record: the failed paste ends the command before the Add
    // dialog is shown.
    QCOMPARE(kinds(*seam_), QList<Shown::What>{ Shown::What::ErrorBox });
    QCOMPARE(seam_->shown().first().caption, QStringLiteral("The Cookorum"));
    QCOMPARE(seam_->shown().first().text, QStringLiteral("Unable to insert a line."));
    // The fields filled before keep their values.
    QCOMPARE(part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "NameEdit")->text(), QStringLiteral("Stew"));
    QVERIFY(memoLines(part<Memo>(ownedDialog<TAddRecipeDlg>(), "IngredientMemo")).startsWith(QStringLiteral("abc\nabc")));
    // The ingredients come first, so the failure leaves the directions unfilled.
    QCOMPARE(part<Memo>(ownedDialog<TAddRecipeDlg>(), "DirectionMemo")->lineCount(), 0);
}

void TestOutputCommands::pasteRunsAdd()
{
    addRecipes({ "Apple Pie" });
    QGuiApplication::clipboard()->setText(
        QStringLiteral("Bean Soup\nside\nhard\nvegitable\nMexican\nhot\n6\n00:45 min\nSpicy\nbeans\n\nBoil.\n"));
    // Clicking the dialog's own OK button runs its checks and its adding of the recipe; returning
    // a result alone would skip them.
    seam_->answerDialog([](QDialog* d) {
        part<QPushButton>(static_cast<TAddRecipeDlg*>(d), "AddOKBtn")->click();
        return d->result();
    });
    part<QAction>(RecipeForm, "CopyrecipefromClipboard1")->trigger();
    QCOMPARE(kinds(*seam_), QList<Shown::What>{ Shown::What::Dialog });
    // Added as the Add command adds: five characters of the time kept.
    const int at = FindRecipe(state().RecipeList, "Bean Soup");
    QVERIFY(at >= 0);
    const RecipeRecord* r = state().RecipeList.at(at);
    // "00:45 min" was pasted, and the record holds its first five characters.
    QCOMPARE(QByteArray(r->Total.view().data(), r->Total.size()), QByteArray("00:45"));
    QCOMPARE(QByteArray(r->Serves.view().data(), r->Serves.size()), QByteArray("6"));
    QCOMPARE(r->ingredientLines(), 1);
    QCOMPARE(r->directionLines(), 1);
    QVERIFY(state().Modified);
}

QTEST_MAIN(TestOutputCommands)
#include "tst_output_commands.moc"
