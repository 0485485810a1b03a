// Add, Edit, Delete and the Customize commands, driven through the real
// windows with the dialogs answered by a script.
#include "settings/settings_file.h"
#include "ui/Edit_rec.h"
#include "ui/Over.h"
#include "ui/R_add.h"
#include "ui/memo.h"
#include "ui/sdimain.h"

#include "fail_on_warning.h"
#include "scripted_seam.h"
#include "window_fixture.h"
#include "window_parts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

using cko::test::ownedDialog;
using cko::test::part;

using namespace cko;
using cko::test::ScriptedSeam;
using cko::test::Shown;
using cko::test::makeRecipe;
using cko::test::startProgram;
using namespace Qt::StringLiterals;

namespace {

// Each stored byte becomes one character, and the length comes from the view, so no closing null
// is needed.
QString str(std::string_view v) { return QString::fromLatin1(v.data(), static_cast<qsizetype>(v.size())); }

// Goes by the record's line count, not the size of its array, so slots beyond the count are left
// out. editCutsLines reads such a slot directly.
QStringList lines(const RecipeRecord* r, bool ingredients)
{
    QStringList out;
    const int n = ingredients ? r->ingredientLines() : r->directionLines();
    for (int i = 0; i < n; ++i)
        out << str((ingredients ? r->Ingredients : r->Directions)[i].view());
    return out;
}

// numbered(10, 3) gives "000" to "009". Every line is different, so a lost, moved or doubled line
// shows in a comparison.
QStringList numbered(int n, int width)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
    return out;
}

QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Asks RecipeForm anew at each call, so it still gives the right state after restart() has built
// new windows. A reference kept across a restart would dangle.
RecipeState& st() { return RecipeForm->state(); }

// Recipes in RecipeList with the commands enabled, as an Open leaves them.
void opened()
{
    RecipeForm->setRecipeListCommands(true);
    RecipeForm->updateNumberEdit();
}

// Appends straight to the list in the order given, past the Add command, so Modified stays false
// and tests can tell what the command under test changed.
void addRecipes(const QStringList& names)
{
    for (const QString& n : names)
        st().RecipeList.append(makeRecipe(n));
    opened();
}

// The command groups a command leaves enabled, as one comparable row.
struct Groups {
    // Each flag is true only when the menu item and its tool button are both enabled. A group
    // where the two disagree therefore reads as off.
    bool save, output, recipeList;
    bool operator==(const Groups&) const = default;
};
Groups groups()
{
    return {part<QAction>(RecipeForm, "SaveItem")->isEnabled() && part<QToolButton>(RecipeForm, "SaveBtn")->isEnabled(),
            part<QAction>(RecipeForm, "Print")->isEnabled() && part<QToolButton>(RecipeForm, "PrintBtn")->isEnabled(),
            part<QAction>(RecipeForm, "EditRecipeItem")->isEnabled() && part<QToolButton>(RecipeForm, "DisplayAllBtn")->isEnabled()};
}
// QCOMPARE finds this by the argument type and prints the result when two rows differ. Qt Test
// frees the text with delete[], which is why it is made with qstrdup.
char* toString(const Groups& g)
{
    return qstrdup(qPrintable(QStringLiteral("save %1 output %2 list %3").arg(g.save).arg(g.output).arg(g.recipeList)));
}

// The display with a recipe on it and SearchList full, as after Display All.
void showAll()
{
    // A QVERIFY that fails in here returns only from this helper. The test is marked as failed,
    // but its caller goes on with the next line.
    RecipeForm->DisplayAllRecipesClick();
    QVERIFY(!st().SearchList.empty());
    QVERIFY(!part<QLabel>(RecipeForm, "NameEdit")->text().isEmpty());
}

// The name and the ingredients stand for the whole display; the other fields are not looked at.
bool displayBlank()
{
    return part<QLabel>(RecipeForm, "NameEdit")->text().isEmpty() && part<Memo>(RecipeForm, "IngredientMemo")->toPlainText().isEmpty();
}

// The folder may not exist yet, as init removes only the file and the program need not have
// written one. Any earlier content is replaced.
void writeSettings(const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(defaultSettingsPath()).absolutePath());
    QFile f(defaultSettingsPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The marker text tells a file that was not created from one that is empty, which
// customizeNothingToWrite relies on.
QByteArray readSettings()
{
    QFile f(defaultSettingsPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Every data row starts a new program with no settings file and an empty recipe list, so tests can
// count records from zero.
class TestEditCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void addStoresTheDialog_data();
    void addStoresTheDialog();
    void addStates();
    void addCancelledKeepsTheTyping();
    void addTwiceShowsTheResetTexts();
    void addSameNameAsks();

    void editWritesBackWhatTheUserChanged();
    void editFillsLongTextsWithoutBeeping();
    void editCutsLines();
    void editOverflowStopsBeforeTheDialog();
    void editCancelled();
    void editUnknownOrEmpty();
    void editDamagedCounts_data();
    void editDamagedCounts();

    void deleteOutcomes_data();
    void deleteOutcomes();

    void customizeItems_data();
    void customizeItems();
    void customizeNothingToWrite();
    void customizeReadOnlyFile();
    void wordsLoadAtTheNextStart();

private:
    std::unique_ptr<ScriptedSeam> seam_;
    // Rebuilds the windows only. The seam and the settings file stay, which is how a test sees
    // what the next start reads.
    void restart();
};

// The settings file has to go before startProgram, because the words in it are loaded at the
// start. The seam is also in place first, so that it can answer from the first window on.
void TestEditCommands::init()
{
    cko::test::failOnAnyWarning();
    QFile::remove(defaultSettingsPath());
    seam_ = std::make_unique<ScriptedSeam>();
    QVERIFY(startProgram());
}

// The seam's result is taken first and judged last. A failing check returns at once and would
// otherwise leave windows and settings behind for the next row.
void TestEditCommands::cleanup()
{
    const cko::test::SeamEnd ended = cko::test::endSeam(seam_);
    destroyWindows();
    cko::test::expectNoWindowsLeft();
    // customizeReadOnlyFile leaves the file without write permission, and some platforms refuse to
    // remove such a file. When there is no file, the call just fails.
    QFile::setPermissions(defaultSettingsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(defaultSettingsPath());
    QCOMPARE(ended.unanswered, 0);
    QVERIFY(!ended.pending);
}

void TestEditCommands::restart()
{
    destroyWindows();
    QVERIFY(startProgram());
}

void TestEditCommands::addStoresTheDialog_data()
{
    QTest::addColumn<QString>("ingredients");
    QTest::addColumn<QStringList>("stored");
    // The lines run from "00" to "44", and the first 40 of them are "00" to "39".
    QStringList fortyFive = numbered(45, 2);
    QTest::newRow("45 lines keep the first 40") << fortyFive.join(QLatin1Char('\n')) << fortyFive.mid(0, 40);
    QTest::newRow("a 50-character line keeps 40")
        << QString(50, QLatin1Char('i')) << QStringList({QString(40, QLatin1Char('i'))});
    QTest::newRow("a final line break adds no line") << u"flour\nsugar\n"_s << QStringList({u"flour"_s, u"sugar"_s});
    QTest::newRow("an empty middle line stays") << u"flour\n\nsugar"_s << QStringList({u"flour"_s, u""_s, u"sugar"_s});
    QTest::newRow("blanks are kept") << u"  salt  "_s << QStringList({u"  salt  "_s});
    QTest::newRow("empty memo") << u""_s << QStringList();
}

// The fields filled here are longer than a record keeps, in different ways, or are left alone, so
// one Add shows the cuts, the defaults and the change of character set.
void TestEditCommands::addStoresTheDialog()
{
    QFETCH(QString, ingredients);
    QFETCH(QStringList, stored);
    // The callback stands in for the user: it runs while the dialog is up, and what it returns is
    // the dialog's result. It must be queued before trigger(), which comes back only after the
    // dialog is done.
    seam_->answerDialog([&](QDialog*) {
        part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "NameEdit")->setText(QString::fromUtf8("Crème Brûlée"));
        part<QComboBox>(ownedDialog<TAddRecipeDlg>(), "CourseComboBox")->setEditText(QStringLiteral("dessert"));
        part<QComboBox>(ownedDialog<TAddRecipeDlg>(), "CuisineComboBox")->setEditText(QStringLiteral("French"));
        part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "ServesEdit")->setText(QStringLiteral("12345"));
        // The stored time keeps the first 5 characters, so "01:15 or so" becomes "01:15" below.
        // The comment of 45 characters is cut to 40 in the same way.
        part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "TotalEdit")->setText(QStringLiteral("01:15 or so"));
        part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "CommentEdit")->setText(QString(45, QLatin1Char('c')));
        part<Memo>(ownedDialog<TAddRecipeDlg>(), "IngredientMemo")->setPlainText(ingredients);
        part<Memo>(ownedDialog<TAddRecipeDlg>(), "DirectionMemo")->setPlainText(QStringLiteral("Bake."));
        return int(QDialog::Accepted);
    });
    part<QAction>(RecipeForm, "AddRecipeItem")->trigger();
    QCOMPARE(st().RecipeList.count(), 1);
    const RecipeRecord* r = st().RecipeList.at(0);
    // The name is stored with one byte for each accented letter. The literal is split before the
    // last letter because a hex escape takes every hex digit that follows, and "e" is one.
    QCOMPARE(r->Name.view(), std::string_view("Cr\xe8me Br\xfbl\xe9""e"));
    QCOMPARE(str(r->Course.view()), QStringLiteral("dessert"));
    QCOMPARE(str(r->Cuisine.view()), QStringLiteral("French"));
    // Group, Effort and Temp were not touched by the script, so these are the texts a new dialog
    // starts with, compared letter for letter.
    QCOMPARE(str(r->Group.view()), QStringLiteral("hors d'horvors"));
    QCOMPARE(str(r->Effort.view()), QStringLiteral("average"));
    QCOMPARE(str(r->Temp.view()), QStringLiteral("warm"));
    QCOMPARE(str(r->Serves.view()), QStringLiteral("12345"));
    QCOMPARE(str(r->Total.view()), QStringLiteral("01:15"));
    QCOMPARE(str(r->Comment.view()), QString(40, QLatin1Char('c')));
    QCOMPARE(lines(r, true), stored);
    QCOMPARE(lines(r, false), QStringList({QStringLiteral("Bake.")}));
}

// Starts from a full display and search list, so that each state checked at the end is one the Add
// had to change.
void TestEditCommands::addStates()
{
    addRecipes({QStringLiteral("Pie")});
    showAll();
    // Switched on by hand, so that finding the output group off afterwards is the work of the Add.
    RecipeForm->setOutputCommands(true);
    seam_->answerDialog([](QDialog*) {
        part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "NameEdit")->setText(QStringLiteral("Stew"));
        return int(QDialog::Accepted);
    });
    // Goes through the tool button, where the other Add tests use the menu item, so both ways in
    // are covered.
    part<QToolButton>(RecipeForm, "AddBtn")->click();
    QCOMPARE(st().RecipeList.count(), 2);
    QVERIFY(st().Modified);
    QVERIFY(st().SearchList.empty());
    QVERIFY(displayBlank());
    QCOMPARE(groups(), (Groups{true, false, true}));
    QCOMPARE(part<QLabel>(RecipeForm, "NumberEdit")->text(), QStringLiteral("2"));
}

// A cancelled Add leaves everything as it was: the records, the search list, the display and the
// command groups. A cancelled Edit differs, see editCancelled.
void TestEditCommands::addCancelledKeepsTheTyping()
{
    addRecipes({QStringLiteral("Pie")});
    showAll();
    const Groups before = groups();
    seam_->answerDialog([](QDialog*) {
        part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "NameEdit")->setText(QStringLiteral("Half typed"));
        return int(QDialog::Rejected);
    });
    part<QAction>(RecipeForm, "AddRecipeItem")->trigger();
    QCOMPARE(st().RecipeList.count(), 1);
    QVERIFY(!st().Modified);
    QCOMPARE(st().SearchList.size(), std::size_t(1));
    QVERIFY(!displayBlank());
    QCOMPARE(groups(), before);
    // The dialog object lives on between runs and is reset only after an accepted Add, so the
    // typing is still there.
    QCOMPARE(part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "NameEdit")->text(), QStringLiteral("Half typed"));
}

// An accepted Add resets the dialog, and the reset texts are not those of a new one: Course is
// "Main" here. The second Add stores them unchanged, which shows that they are real values and not
// just a display.
void TestEditCommands::addTwiceShowsTheResetTexts()
{
    seam_->answerDialog([](QDialog*) {
        part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "NameEdit")->setText(QStringLiteral("First"));
        part<Memo>(ownedDialog<TAddRecipeDlg>(), "IngredientMemo")->setPlainText(QStringLiteral("flour"));
        return int(QDialog::Accepted);
    });
    part<QAction>(RecipeForm, "AddRecipeItem")->trigger();
    QCOMPARE(part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "TotalEdit")->text(), QStringLiteral("0:00"));
    QCOMPARE(part<QComboBox>(ownedDialog<TAddRecipeDlg>(), "CourseComboBox")->currentText(), QStringLiteral("Main"));
    QCOMPARE(part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "ServesEdit")->text(), QStringLiteral("4"));
    QVERIFY(part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "NameEdit")->text().isEmpty());
    QVERIFY(part<Memo>(ownedDialog<TAddRecipeDlg>(), "IngredientMemo")->toPlainText().isEmpty());

    // A user who never enters the time field stores "0:00"; one who moves
    // through it gets the time message and "00:00".
    seam_->answerDialog([](QDialog*) {
        part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "NameEdit")->setText(QStringLiteral("Second"));
        return int(QDialog::Accepted);
    });
    part<QAction>(RecipeForm, "AddRecipeItem")->trigger();
    QCOMPARE(str(st().RecipeList.at(1)->Total.view()), QStringLiteral("0:00"));
    QCOMPARE(str(st().RecipeList.at(1)->Course.view()), QStringLiteral("Main"));
    // Focus moves only within the active window, so the dialog is made active first. Tab then
    // takes the focus out of the time field, and leaving it is what brings the message and turns
    // "0:00" into "00:00".
    seam_->answerDialog([](QDialog* d) {
        QApplication::setActiveWindow(d);
        part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "TotalEdit")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "TotalEdit"), Qt::Key_Tab);
        return int(QDialog::Rejected);
    });
    // Drops what the two earlier runs recorded, so the count of 1 belongs to this run alone.
    seam_->clearShown();
    part<QAction>(RecipeForm, "AddRecipeItem")->trigger();
    QCOMPARE(seam_->messageTexts().size(), 1);
    QCOMPARE(part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "TotalEdit")->text(), QStringLiteral("00:00"));
}

// Two dialogs are scripted, because accepting the first with a name already in the list opens the
// second. After ResultRetry the list still has one record and it holds the new comment, so this
// answer replaces the stored recipe.
void TestEditCommands::addSameNameAsks()
{
    addRecipes({QStringLiteral("Stew")});
    seam_->answerDialog([](QDialog*) {
        part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "NameEdit")->setText(QStringLiteral("Stew"));
        part<QLineEdit>(ownedDialog<TAddRecipeDlg>(), "CommentEdit")->setText(QStringLiteral("new"));
        return int(QDialog::Accepted);
    });
    seam_->answerDialog([](QDialog* d) {
        // QCOMPARE returns without a value when it fails, which does not compile in a callback
        // that returns an int. The inner lambda gives it a void function to leave; the callback
        // then goes on.
        [&] { QCOMPARE(d, static_cast<QDialog*>(ownedDialog<Toverwt>())); }();
        return Toverwt::ResultRetry;
    });
    part<QAction>(RecipeForm, "AddRecipeItem")->trigger();
    QCOMPARE(st().RecipeList.count(), 1);
    QCOMPARE(str(st().RecipeList.at(0)->Comment.view()), QStringLiteral("new"));
}

// Two records share the name and the Edit takes the later one: the dialog shows the "later" lines,
// and the record at index 0 keeps its comment.
void TestEditCommands::editWritesBackWhatTheUserChanged()
{
    st().RecipeList.append(makeRecipe(QStringLiteral("Stew"), {QStringLiteral("old 1")}, {QStringLiteral("old d")}));
    st().RecipeList.append(makeRecipe(QStringLiteral("Stew"), {QStringLiteral("later 1"), QStringLiteral("later 2")},
                                      {QStringLiteral("later d")}));
    opened();
    showAll();
    seam_->answerInput(QStringLiteral("Stew"));
    seam_->answerDialog([](QDialog*) {
        // Wrapped for the same reason as in addSameNameAsks: the comparisons need a function that
        // returns nothing.
        [] {
            QCOMPARE(part<Memo>(ownedDialog<TEditRecipeDlg>(), "IngredientMemo")->lines(),
                     QStringList({QStringLiteral("later 1"), QStringLiteral("later 2")}));
            QCOMPARE(part<QComboBox>(ownedDialog<TEditRecipeDlg>(), "CourseComboBox")->currentText(), QStringLiteral("main"));
            QCOMPARE(ownedDialog<TEditRecipeDlg>()->focusWidget(), part<QComboBox>(ownedDialog<TEditRecipeDlg>(), "CourseComboBox"));
        }();
        part<QLineEdit>(ownedDialog<TEditRecipeDlg>(), "CommentEdit")->setFocus();
        part<QLineEdit>(ownedDialog<TEditRecipeDlg>(), "CommentEdit")->selectAll();
        // Real key presses, because only what the user typed in a line edit is written back. The
        // old text is selected first, so the typing replaces it.
        QTest::keyClicks(part<QLineEdit>(ownedDialog<TEditRecipeDlg>(), "CommentEdit"), QStringLiteral("changed"));
        // A combo box text is written back even when it is set by a call, unlike the line edit and
        // the memo below.
        part<QComboBox>(ownedDialog<TEditRecipeDlg>(), "GroupComboBox")->setEditText(QStringLiteral("supper"));
        // Set by the program: not written back.
        part<QLineEdit>(ownedDialog<TEditRecipeDlg>(), "ServesEdit")->setText(QStringLiteral("99"));
        part<Memo>(ownedDialog<TEditRecipeDlg>(), "IngredientMemo")->setPlainText(QStringLiteral("not mine"));
        return int(QDialog::Accepted);
    });
    part<QAction>(RecipeForm, "EditRecipeItem")->trigger();
    const QList<Shown>& shown = seam_->shown();
    QCOMPARE(shown.first().caption, QStringLiteral("Edit a Recipe"));
    QCOMPARE(shown.first().text, QStringLiteral("Enter the recipe name to edit"));
    const RecipeRecord* later = st().RecipeList.at(1);
    QCOMPARE(str(later->Comment.view()), QStringLiteral("changed"));
    QCOMPARE(str(later->Group.view()), QStringLiteral("supper"));
    // Serves keeps its stored "4", not the "99" set in the dialog, and the ingredient lines below
    // stay as they were for the same reason.
    QCOMPARE(str(later->Serves.view()), QStringLiteral("4"));
    QCOMPARE(str(later->Total.view()), QStringLiteral("01:30"));
    QCOMPARE(lines(later, true), QStringList({QStringLiteral("later 1"), QStringLiteral("later 2")}));
    QCOMPARE(str(st().RecipeList.at(0)->Comment.view()), QStringLiteral("A test recipe"));
    QVERIFY(st().Modified);
    QVERIFY(st().SearchList.empty());
    QVERIFY(displayBlank());
    QCOMPARE(groups(), (Groups{true, false, true}));
}

void TestEditCommands::editFillsLongTextsWithoutBeeping()
{
    // A stored number served of five characters is longer than the field
    // takes when typed; the program's own fill neither cuts it nor beeps.
    auto r = makeRecipe(QStringLiteral("Stew"));
    r->Serves.assign("12345");
    st().RecipeList.append(std::move(r));
    opened();
    seam_->answerInput(QStringLiteral("Stew"));
    QString shownServes;
    seam_->answerDialog([&](QDialog*) {
        // Read while the dialog is up, since the point is what the fill put in the field.
        shownServes = part<QLineEdit>(ownedDialog<TEditRecipeDlg>(), "ServesEdit")->text();
        return int(QDialog::Rejected);
    });
    part<QAction>(RecipeForm, "EditRecipeItem")->trigger();
    QCOMPARE(shownServes, QStringLiteral("12345"));
    // The seam records a beep as an entry like any box, so its absence can be checked in the same
    // list.
    for (const Shown& s : seam_->shown())
        QVERIFY(s.what != Shown::What::Beep);
}

// Lines are removed with a real key press, as text set by the program would not be written back.
void TestEditCommands::editCutsLines()
{
    const QStringList ten = numbered(10, 3);
    st().RecipeList.append(makeRecipe(QStringLiteral("Soup"), ten));
    opened();
    seam_->answerInput(QStringLiteral("Soup"));
    seam_->answerDialog([](QDialog*) {
        Memo* memo = part<Memo>(ownedDialog<TEditRecipeDlg>(), "IngredientMemo");
        memo->setFocus();
        QTextCursor c = memo->textCursor();
        // The selection runs from the start of "003", block 3 counted from zero, to the end of the
        // text. Backspace removes "003" to "009" but not the line break before them, and that
        // final break adds no fourth line.
        c.setPosition(memo->document()->findBlockByNumber(3).position());
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        memo->setTextCursor(c);
        QTest::keyClick(memo, Qt::Key_Backspace); // leaves "000\n001\n002\n"
        return int(QDialog::Accepted);
    });
    part<QAction>(RecipeForm, "EditRecipeItem")->trigger();
    const RecipeRecord* r = st().RecipeList.at(0);
    QCOMPARE(r->IngredientCount.get(), std::int16_t(3));
    QCOMPARE(lines(r, true), ten.mid(0, 3));
    QCOMPARE(str(r->Ingredients[5].view()), QStringLiteral("005")); // beyond the count: kept
    // The display goes by the count as well: the texts still lying in the slots beyond it do not
    // appear.
    RecipeForm->DisplayAllRecipesClick();
    QCOMPARE(part<Memo>(RecipeForm, "IngredientMemo")->lines(), ten.mid(0, 3));
}

// Filling the edit memo with 40 lines of 40 characters, 1600 before line breaks, fails with an
// error box. The command stops there, so no dialog answer is queued and none of the states
// changes.
void TestEditCommands::editOverflowStopsBeforeTheDialog()
{
    addRecipes({QStringLiteral("Small")});
    st().RecipeList.append(makeRecipe(QStringLiteral("Big"), QStringList(40, QString(40, QLatin1Char('x')))));
    showAll();
    seam_->answerInput(QStringLiteral("Big"));
    part<QAction>(RecipeForm, "EditRecipeItem")->trigger();
    QCOMPARE(seam_->messageTexts(), QStringList({QStringLiteral("Unable to insert a line.")}));
    QCOMPARE(seam_->shown().last().what, Shown::What::ErrorBox);
    for (const Shown& s : seam_->shown())
        QVERIFY(s.what != Shown::What::Dialog);
    QVERIFY(!st().Modified);
    // Both recipes are still in the search list and the display still shows one: the command gave
    // up before it cleared anything.
    QCOMPARE(st().SearchList.size(), std::size_t(2));
    QVERIFY(!displayBlank());
}

// Cancelling an Edit keeps the record, Modified and the command groups, but the search list and
// the display are already cleared. A cancelled Add keeps those two as well.
void TestEditCommands::editCancelled()
{
    addRecipes({QStringLiteral("Pie")});
    showAll();
    const Groups before = groups();
    seam_->answerInput(QStringLiteral("Pie"));
    seam_->answerDialog([](QDialog*) {
        part<QLineEdit>(ownedDialog<TEditRecipeDlg>(), "CommentEdit")->setFocus();
        QTest::keyClicks(part<QLineEdit>(ownedDialog<TEditRecipeDlg>(), "CommentEdit"), QStringLiteral("zzz"));
        return int(QDialog::Rejected);
    });
    part<QAction>(RecipeForm, "EditRecipeItem")->trigger();
    QCOMPARE(str(st().RecipeList.at(0)->Comment.view()), QStringLiteral("A test recipe"));
    QVERIFY(!st().Modified);
    QVERIFY(st().SearchList.empty());
    QVERIFY(displayBlank());
    QCOMPARE(groups(), before);
}

void TestEditCommands::editUnknownOrEmpty()
{
    // The handlers are called directly, because trigger() does nothing on a disabled action and
    // would not show what they do with an empty list.
    RecipeForm->EditRecipeItemClick(); // empty list: no input box
    RecipeForm->DeleteRecipeItemClick();
    QVERIFY(seam_->shown().isEmpty());

    addRecipes({QStringLiteral("apple pie")});
    showAll();
    // The names differ only in case, so the message shows that the lookup is case-sensitive. The
    // second Edit is cancelled at the input box and adds no message, which leaves one in all.
    seam_->answerInput(QStringLiteral("Apple Pie"));
    part<QAction>(RecipeForm, "EditRecipeItem")->trigger();
    seam_->answerInput(std::nullopt);
    part<QAction>(RecipeForm, "EditRecipeItem")->trigger();
    QCOMPARE(seam_->messageTexts(), QStringList({QStringLiteral("That Recipe does not Exist.")}));
    QVERIFY(!st().Modified);
    QCOMPARE(st().SearchList.size(), std::size_t(1));
    QVERIFY(!displayBlank());
}

void TestEditCommands::editDamagedCounts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shown");
    QTest::newRow("count above 40 is taken as 40") << 300 << 40;
    QTest::newRow("negative count gives no lines") << -5 << 0;
    QTest::newRow("zero") << 0 << 0;
}

void TestEditCommands::editDamagedCounts()
{
    QFETCH(int, count);
    QFETCH(int, shown);
    // All 40 slots are filled, so a count of 300 has to be limited to 40 or the fill would read
    // past the array. Both 300 and -5 fit the 16-bit field and are stored as they are.
    RecordPtr r = makeRecipe(QStringLiteral("Odd"), numbered(40, 2));
    r->IngredientCount.set(static_cast<std::int16_t>(count));
    st().RecipeList.append(std::move(r));
    opened();
    // Starts at -1 so that a dialog that did not open is not taken for one with 0 lines.
    int seen = -1;
    seam_->answerInput(QStringLiteral("Odd"));
    seam_->answerDialog([&](QDialog*) {
        seen = part<Memo>(ownedDialog<TEditRecipeDlg>(), "IngredientMemo")->lineCount();
        return int(QDialog::Rejected);
    });
    part<QAction>(RecipeForm, "EditRecipeItem")->trigger();
    QCOMPARE(seen, shown);
}

void TestEditCommands::deleteOutcomes_data()
{
    QTest::addColumn<QStringList>("recipes");
    QTest::addColumn<QVariant>("answer"); // a name, or nothing for Cancel
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("listCommands");

    // Modified goes by whether recipes remain, not by whether one was removed: it is true after
    // Cancel and false once the list is empty.
    QTest::newRow("cancelled, recipes remain") << QStringList({u"Pie"_s, u"Stew"_s}) << QVariant()
                                               << QStringList({u"Pie"_s, u"Stew"_s}) << u""_s << true << true;
    // "pie" does not match "Pie": Delete looks names up by case, as Edit does.
    QTest::newRow("unknown name") << QStringList({u"Pie"_s}) << QVariant(u"pie"_s) << QStringList({u"Pie"_s})
                                  << u"That recipe does not exist."_s << true << true;
    QTest::newRow("one of two") << QStringList({u"Pie"_s, u"Stew"_s}) << QVariant(u"Pie"_s) << QStringList({u"Stew"_s})
                                << u""_s << true << true;
    QTest::newRow("the last recipe") << QStringList({u"Pie"_s}) << QVariant(u"Pie"_s) << QStringList() << u""_s << false
                                     << false;
    // The answer has the letters a to y, and its first 20, a to t, are the stored name. The recipe
    // is found and deleted only because of the cut.
    QTest::newRow("a 25-character answer is cut to 20")
        << QStringList({u"abcdefghijklmnopqrst"_s}) << QVariant(u"abcdefghijklmnopqrstuvwxy"_s) << QStringList()
        << u""_s << false << false;
}

void TestEditCommands::deleteOutcomes()
{
    QFETCH(QStringList, recipes);
    QFETCH(QVariant, answer);
    QFETCH(QStringList, left);
    QFETCH(QString, message);
    QFETCH(bool, modified);
    QFETCH(bool, listCommands);
    addRecipes(recipes);
    showAll();
    // Save is switched off first, so a row that expects it on shows that the Delete itself enabled
    // it.
    RecipeForm->setSaveControls(false);
    // A default QVariant is not valid and stands for Cancel; an empty string would be a different
    // answer, an OK with nothing typed.
    seam_->answerInput(answer.isValid() ? std::optional<QString>(answer.toString()) : std::nullopt);
    part<QAction>(RecipeForm, "DeleteRecipeItem")->trigger();
    QCOMPARE(seam_->shown().first().caption, QStringLiteral("Delete a Recipe"));
    QCOMPARE(seam_->shown().first().text, QStringLiteral("Enter the recipe name to delete"));
    QStringList names;
    for (int i = 0; i < st().RecipeList.count(); ++i)
        names << str(st().RecipeList.at(i)->Name.view());
    QCOMPARE(names, left);
    QCOMPARE(seam_->messageTexts(), message.isEmpty() ? QStringList() : QStringList({message}));
    QCOMPARE(st().Modified, modified);
    QVERIFY(st().SearchList.empty());
    QVERIFY(displayBlank());
    // Save and the list commands share one expected value, since both stay on while recipes
    // remain. Output is off in every row, because the display is blank.
    QCOMPARE(groups(), (Groups{listCommands, false, listCommands}));
    QCOMPARE(part<QLabel>(RecipeForm, "NumberEdit")->text(), QString::number(left.size()));
}

// item is the object name of the menu action. section is both the heading in the settings file and
// the start of its keys: Course gives "[Course]" and "Course1=".
void TestEditCommands::customizeItems_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("section");
    QTest::newRow("cuisine") << u"AddCuisine"_s << u"Add Cuisine"_s << u"Enter the cuisine to add"_s << u"Cuisine"_s;
    QTest::newRow("course") << u"AddCourse"_s << u"Add Course"_s << u"Enter the course to add"_s << u"Course"_s;
    QTest::newRow("effort") << u"AddEffort"_s << u"Add Effort Level"_s << u"Enter the effort level to add"_s
                            << u"Effort"_s;
    QTest::newRow("group") << u"AddGroup"_s << u"Add Group"_s << u"Enter the Group to add"_s << u"Group"_s;
    QTest::newRow("temp") << u"AddTemp"_s << u"Add Serving Temp"_s << u"Enter the serving temp to add"_s << u"Temp"_s;
}

void TestEditCommands::customizeItems()
{
    QFETCH(QString, item);
    QFETCH(QString, title);
    QFETCH(QString, prompt);
    QFETCH(QString, section);
    auto* action = RecipeForm->findChild<QAction*>(item);
    // Stops the row here if no action has that name, before the pointer is used.
    QVERIFY(action);
    QVERIFY(RecipeForm->settingsFile);
    QCOMPARE(RecipeForm->settingsFile->fileName(), defaultSettingsPath());
    const int before = part<QComboBox>(ownedDialog<TAddRecipeDlg>(), "CourseComboBox")->count();
    seam_->answerInput(QStringLiteral("first"));
    seam_->answerInput(QStringLiteral("a word of twenty-five ch"));
    // Each trigger takes one queued answer, so the two runs write two words.
    action->trigger();
    action->trigger();
    QCOMPARE(seam_->shown().first().caption, title);
    QCOMPARE(seam_->shown().first().text, prompt);
    const QByteArray s = section.toLatin1();
    // Keys count up from 1 within the section. The second word is cut to its first 20 characters,
    // "a word of twenty-fiv".
    QCOMPARE(readSettings(), "[" + s + "]\n" + s + "1=first\n" + s + "2=a word of twenty-fiv\n");
    QCOMPARE(part<QComboBox>(ownedDialog<TAddRecipeDlg>(), "CourseComboBox")->count(), before); // only from the next start
    QVERIFY(!st().Modified);
}

// Cancel and an empty answer both count as nothing to add: the file is not even created, and no
// message appears.
void TestEditCommands::customizeNothingToWrite()
{
    seam_->answerInput(std::nullopt);
    seam_->answerInput(QString());
    part<QAction>(RecipeForm, "AddCourse")->trigger();
    part<QAction>(RecipeForm, "AddCourse")->trigger();
    QCOMPARE(readSettings(), QByteArray("<missing>"));
    QVERIFY(seam_->messageTexts().isEmpty());
}

void TestEditCommands::customizeReadOnlyFile()
{
    writeSettings("; hand made\n[Course]\nCourse1=brunch\n");
    // Only reading is left to the owner, so the write fails. cleanup gives the permission back
    // before it removes the file.
    QFile::setPermissions(defaultSettingsPath(), QFileDevice::ReadOwner);
    seam_->answerInput(QStringLiteral("tea"));
    part<QAction>(RecipeForm, "AddCourse")->trigger();
    QCOMPARE(seam_->messageTexts(),
             QStringList({QStringLiteral("Unable to write to %1.").arg(defaultSettingsPath())}));
    QCOMPARE(seam_->shown().last().caption, QStringLiteral("The Cookorum"));
    // The failed write leaves the file as it was, byte for byte, with its comment line.
    QCOMPARE(readSettings(), QByteArray("; hand made\n[Course]\nCourse1=brunch\n"));
}

// Covers the whole way of a word: written into a file edited by hand, then read into the lists of
// both dialogs by the next start.
void TestEditCommands::wordsLoadAtTheNextStart()
{
    writeSettings("; my words\n[Cuisine]\nCuisine1=Cajun\n\n[Window]\nx=1\n");
    seam_->answerInput(QStringLiteral("main"));
    part<QAction>(RecipeForm, "AddCourse")->trigger();
    seam_->answerInput(QStringLiteral("Creole"));
    part<QAction>(RecipeForm, "AddCuisine")->trigger();
    // Creole takes the next number and goes right after Cuisine1, ahead of the blank line.
    // [Course] did not exist, so it is added at the end. The comment and the foreign [Window]
    // section stay as they were.
    QCOMPARE(readSettings(), QByteArray("; my words\n[Cuisine]\nCuisine1=Cajun\nCuisine2=Creole\n\n[Window]\nx=1\n"
                                        "[Course]\nCourse1=main\n"));
    restart();
    // The Add and Edit dialogs are checked through their common base, as both must offer the same
    // words.
    for (TRecipeEntryDlg* d : {static_cast<TRecipeEntryDlg*>(ownedDialog<TAddRecipeDlg>()), static_cast<TRecipeEntryDlg*>(ownedDialog<TEditRecipeDlg>())}) {
        // The added "main" stands beside the one already there: a word is not checked against the
        // list, and the lists are in alphabetical order.
        QCOMPARE(items(part<QComboBox>(d, "CourseComboBox")),
                 QStringList({u"appetizer"_s, u"dessert"_s, u"hors d'oeuve"_s, u"main"_s, u"main"_s, u"side"_s}));
        const QStringList cuisines = items(part<QComboBox>(d, "CuisineComboBox"));
        // The 45 entries include the two from the file. Each must sit in its alphabetical place,
        // Cajun right after Brazilian and Creole right after Columbian, and not at the end.
        QCOMPARE(cuisines.size(), 45);
        QCOMPARE(cuisines.indexOf(QLatin1StringView("Cajun")), cuisines.indexOf(QLatin1StringView("Brazilian")) + 1);
        QCOMPARE(cuisines.indexOf(QLatin1StringView("Creole")), cuisines.indexOf(QLatin1StringView("Columbian")) + 1);
        // The file has no [Temp] section, so this list holds just the program's own four words.
        QCOMPARE(items(part<QComboBox>(d, "TempComboBox")), QStringList({u"cold"_s, u"hot"_s, u"room"_s, u"warm"_s}));
    }
}

QTEST_MAIN(TestEditCommands)
#include "tst_edit_commands.moc"
