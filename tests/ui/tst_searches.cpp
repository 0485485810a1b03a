// The three searches through the real main window, offscreen.
#include "ui/Sspecial.h"
#include "ui/memo.h"
#include "ui/sdimain.h"

#include "fail_on_warning.h"
#include "scripted_seam.h"
#include "window_parts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using cko::test::ownedDialog;
using cko::test::part;

using namespace cko;
using cko::test::ScriptedSeam;
using Shown = cko::test::Shown;
using namespace Qt::StringLiterals;

namespace {

// Compared word for word with what the name search shows when it finds nothing; the ingredient and
// specialized searches share the other text, kNotFound.
const QString kNoName = QStringLiteral("That recipe does not exist");
const QString kNotFound = QStringLiteral("There were not recipes found."); // sic: kept as the program shows it
// Exactly 40 characters. byIngredient() stores it as an ingredient line and also types it with
// five more characters behind it.
const char* const kForty = "1234567890123456789012345678901234567890";

// One recipe in short form. Every field but the name has a default, so {"Stew"} is a complete row.
// The values are positional: to give a group, the ingredient list before it must be written too,
// if only as {}. The ingredient list does not own its strings, so a row is meant to be used up
// within the call it is written in.
struct RecipeRow {
    const char* name;
    std::initializer_list<const char*> ingredients = {};
    const char* group = "diner";
    const char* serves = "4";
    const char* total = "00:30";
};

// Copies the row into a fresh record. The ingredient lines go into slots 0, 1, 2 and so on, and
// the running index ends as their count: three lines leave k at 3. A row must not have more lines
// than the record has slots.
RecordPtr make(const RecipeRow& s)
{
    auto r = newRecord();
    r->Name.assign(s.name);
    int k = 0;
    for (const char* line : s.ingredients)
        r->Ingredients[k++].assign(line);
    r->IngredientCount.set(static_cast<std::int16_t>(k));
    r->Group.assign(s.group);
    r->Serves.assign(s.serves);
    r->Total.assign(s.total);
    return r;
}

// A recipe whose ingredient lines do not fit the memo.
RecordPtr overfull(const char* name)
{
    // The single line given here is only a placeholder; the loop below overwrites it in slot 0,
    // and the count is set again to 40.
    auto r = make({name, {"overfull"}});
    const std::string full(40, 'x');
    // 36 characters and " egg" make 40 again, so this line is as long as the others. It is the
    // only one that contains "egg", which lets the ingredient search find the record by its very
    // last line.
    const std::string last = std::string(36, 'x') + " egg";
    for (int k = 0; k < 40; ++k)
        r->Ingredients[k].assign(full);
    r->Ingredients[39].assign(last);
    r->IngredientCount.set(40);
    // One line of directions, so that an empty DirectionMemo afterwards shows that the display
    // stopped before it got there, not that there was nothing to show.
    r->Directions[0].assign("stir");
    r->DirectionCount.set(1);
    return r;
}

// Both helpers go through the global RecipeForm, so they may be used only after createWindows() in
// init() and before destroyWindows() in cleanup().
TRecipeForm& form() { return *RecipeForm; }
RecipeState& state() { return RecipeForm->state(); }

// Names in SearchList, as "a,b,c".
QString found()
{
    QStringList out;
    for (const RecipeRecord* r : state().SearchList)
        out << QString::fromLatin1(r->Name.view().data(), r->Name.size());
    return out.join(QLatin1Char(','));
}

// Which entries of SearchList are which records: positions in RecipeList.
QString foundPositions()
{
    // Compares record addresses, not names, so recipes with the same name are told apart: three
    // hits on "Stew" give "1,2,3". The outer loop follows SearchList, so the order of the hits is
    // checked as well.
    QStringList out;
    for (const RecipeRecord* r : state().SearchList)
        for (int i = 0; i < state().RecipeList.count(); ++i)
            if (state().RecipeList.at(i) == r)
                out << QString::number(i);
    return out.join(QLatin1Char(','));
}

// Returns the state of the Print button and checks that the two menu actions agree with it. A
// mismatch is reported with qWarning() because QVERIFY returns without a value by default and so
// does not fit a function that returns a bool.
bool outputEnabled()
{
    const bool on = part<QToolButton>(&form(), "PrintBtn")->isEnabled();
    // The three are one group.
    if (part<QAction>(&form(), "Print")->isEnabled() != on || part<QAction>(&form(), "CopyToClipboard")->isEnabled() != on)
        qWarning("output commands out of step");
    return on;
}

// Puts the two arrow buttons into one comparable text: "-R" at the first of several results, "LR"
// between others, "L-" at the last, "--" when neither can be pressed.
QString arrows()
{
    return QStringLiteral("%1%2").arg(
        part<QPushButton>(&form(), "LeftButton")->isEnabled() ? QStringLiteral("L") : QStringLiteral("-"),
        part<QPushButton>(&form(), "RightButton")->isEnabled() ? QStringLiteral("R") : QStringLiteral("-"));
}

} // namespace

// Lets the type be a test data column. An empty optional stands for Cancel, which differs from an
// optional holding an empty text, that is, OK pressed with nothing typed.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestSearches : public QObject {
    Q_OBJECT
private slots:
    // QTest runs init() and cleanup() around every test function and around each row of a
    // data-driven one, so every row starts with new windows and a new seam.
    void init();
    void cleanup();
    void byName_data();
    void byName();
    void byNameKeepsEarlierResult();
    void byIngredient_data();
    void byIngredient();
    void emptyRecipeList();
    void fullMemoEndsTheCommand_data();
    void fullMemoEndsTheCommand();
    void special_data();
    void special();
    void specialCancelChangesNothing();
    void specialNothingFoundKeepsArrows();
    void everyWayIn_data();
    void everyWayIn();

private:
    void fill(std::initializer_list<RecipeRow> recipes);
    void displayAll();
    // Tests put their answers here before they trigger a command, then read from it which boxes
    // and dialogs were shown.
    std::unique_ptr<ScriptedSeam> seam_;
};

void TestSearches::init()
{
    cko::test::failOnAnyWarning();
    // The seam is made before the windows, so it is in place for whatever they do while starting
    // up.
    seam_ = std::make_unique<ScriptedSeam>();
    createWindows();
    form().show();
    form().activateWindow();
    // Key presses reach the menu short-cuts only in an active window, which everyWayIn() relies
    // on.
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    // Start-up need not be over when show() returns; this turns the event loop until it is, so
    // that no test fills the recipe list too early.
    QTRY_VERIFY(form().started());
}

void TestSearches::cleanup()
{
    // The seam is ended while the windows still exist. The check for leftover windows comes last,
    // since it makes sense only once they have been destroyed.
    cko::test::endSeam(seam_);
    destroyWindows();
    cko::test::expectNoWindowsLeft();
}

// Appends to the list without clearing it, so records a test added earlier keep the lower
// positions. The records bypass the opening of a file, so the commands that need a recipe list are
// enabled by hand.
void TestSearches::fill(std::initializer_list<RecipeRow> recipes)
{
    for (const RecipeRow& s : recipes)
        state().RecipeList.append(make(s));
    form().setRecipeListCommands(true);
}

void TestSearches::displayAll()
{
    part<QAction>(&form(), "DisplayAllRecipes")->trigger();
    // Forgets whatever was shown so far, so that later checks of the first box or of all messages
    // concern only the search under test.
    seam_->clearShown();
}

// The list: 0 Apple Pie, 1 Stew, 2 Stew, 3 Stew, 4 Twenty characters!!!,
// 5 apple pie, 6 apple pie (with a trailing blank).
void TestSearches::byName_data()
{
    // Positions are those given by foundPositions(); an empty text means that nothing is found,
    // and then the message is expected and the name stays blank.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("positions");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("three of one name, first shown") << u"Stew"_s << u"1,2,3"_s << u""_s << u"Stew"_s;
    QTest::newRow("case distinct") << u"apple pie"_s << u"5"_s << u""_s << u"apple pie"_s;
    // The blank counts: only recipe 6 matches, not recipe 5, whose name is the same without it.
    QTest::newRow("trailing blank") << u"apple pie "_s << u"6"_s << u""_s << u"apple pie "_s;
    // The typed text is the 20 characters of recipe 4 and five more; without the cut it would
    // match no recipe.
    QTest::newRow("25 characters cut to 20")
        << u"Twenty characters!!!xxxxx"_s << u"4"_s << u""_s << u"Twenty characters!!!"_s;
    QTest::newRow("other case only") << u"APPLE PIE"_s << u""_s << kNoName << u""_s;
    QTest::newRow("empty name") << u""_s << u""_s << kNoName << u""_s;
    // If the character outside Latin-1 were simply dropped, "Stew" would remain and three recipes
    // would be found.
    QTest::newRow("character no recipe can hold") << u"Stew\u4e2d"_s << u""_s << kNoName << u""_s;
}

void TestSearches::byName()
{
    QFETCH(QString, typed);
    QFETCH(QString, positions);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    fill({{"Apple Pie"}, {"Stew"}, {"Stew"}, {"Stew"}, {"Twenty characters!!!"}, {"apple pie"}, {"apple pie "}});
    // The answer must be waiting before the trigger, because the input box is asked for while
    // trigger() runs.
    seam_->answerInput(typed);
    part<QAction>(&form(), "ByNameItem")->trigger();
    QCOMPARE(seam_->shown().first().what, Shown::What::InputBox);
    QCOMPARE(seam_->shown().first().caption, QStringLiteral("Search by Name"));
    QCOMPARE(seam_->shown().first().text, QStringLiteral("Enter the name of the recipe"));
    QCOMPARE(seam_->messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(seam_->shown().last().kind, MsgKind::Information);
    QCOMPARE(foundPositions(), positions);
    QCOMPARE(part<QLabel>(&form(), "NameEdit")->text(), shown);
    // Each row starts with nothing found, so an unsuccessful search leaves the output commands
    // off.
    QCOMPARE(outputEnabled(), !positions.isEmpty());
    QCOMPARE(state().CurrentIndex, 0);
    // A comma in the positions means more than one hit: "1,2,3" expects the right arrow, "5"
    // expects neither.
    QCOMPARE(arrows(), positions.count(QLatin1Char(',')) > 0 ? QStringLiteral("-R") : QStringLiteral("--"));
}

void TestSearches::byNameKeepsEarlierResult()
{
    fill({{"a"}, {"b"}, {"c"}});
    displayAll();
    // Moves on to the second recipe, so that a result that is kept (index 1) can be told from one
    // that is displayed anew from index 0.
    part<QPushButton>(&form(), "RightButton")->click();
    QCOMPARE(part<QLabel>(&form(), "NameEdit")->text(), QStringLiteral("b"));

    // A name that no recipe has: the message, and the earlier result stays.
    seam_->answerInput(QStringLiteral("d"));
    part<QAction>(&form(), "ByNameItem")->trigger();
    QCOMPARE(seam_->messageTexts(), QStringList{kNoName});
    QCOMPARE(found(), QStringLiteral("a,b,c"));
    QCOMPARE(part<QLabel>(&form(), "NameEdit")->text(), QStringLiteral("b"));
    QCOMPARE(state().CurrentIndex, 1);
    QVERIFY(outputEnabled());

    // Cancel: no message, nothing changes.
    seam_->clearShown();
    seam_->answerInput(std::nullopt);
    part<QAction>(&form(), "ByNameItem")->trigger();
    QCOMPARE(seam_->messageTexts(), QStringList());
    QCOMPARE(found(), QStringLiteral("a,b,c"));
    QCOMPARE(part<QLabel>(&form(), "NameEdit")->text(), QStringLiteral("b"));
    QCOMPARE(arrows(), QStringLiteral("LR"));
    QVERIFY(outputEnabled());

    // Cancel while SearchList is empty: still no message; display blanked
    // and the output commands off.
    state().SearchList.clear();
    // The list was emptied behind the form's back and the label still reads "b", so the blank
    // display expected below must come from the cancelled command itself.
    seam_->answerInput(std::nullopt);
    part<QAction>(&form(), "ByNameItem")->trigger();
    QCOMPARE(seam_->messageTexts(), QStringList());
    QCOMPARE(part<QLabel>(&form(), "NameEdit")->text(), QString());
    QVERIFY(!outputEnabled());
}

// The list: 0 a ("2 eggs", "1 egg yolk", "egg white"), 1 b ("Eggs"),
// 2 c ("eggplant, sliced", a line of 40 characters), 3 d (none; "egg" in
// its name only).
void TestSearches::byIngredient_data()
{
    QTest::addColumn<bool>("earlierResult");   // Display All before the search
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<QString>("names");
    QTest::addColumn<bool>("notFound");
    QTest::addColumn<QString>("arrowsAfter");
    // Recipe a has "egg" in three lines but is listed once, and c matches inside "eggplant".
    // "Eggs" in b differs in case, and the last recipe has the word only in its name.
    QTest::newRow("egg: several hits, one recipe once")
        << false << std::optional<QString>(u"egg"_s) << u"a,c"_s << false << u"-R"_s;
    QTest::newRow("capital Egg") << false << std::optional<QString>(u"Egg"_s) << u"b"_s << false << u"--"_s;
    QTest::newRow("no hit blanks and disables")
        << true << std::optional<QString>(u"butter"_s) << u""_s << true << u"--"_s;
    // Every line contains the empty text, so a plain substring test would find a, b and c; the
    // expected outcome is no hit, and the earlier result is gone.
    QTest::newRow("empty query finds nothing") << true << std::optional<QString>(u""_s) << u""_s << true << u"--"_s;
    // 40 characters and five more, cut back to 40, equal the second line of c; uncut, the text
    // would be found nowhere.
    QTest::newRow("45 characters cut to 40")
        << false << std::optional<QString>(u"%1xxxxx"_s.arg(QString::fromUtf8(kForty))) << u"c"_s << false << u"--"_s;
    QTest::newRow("cancel with an earlier result keeps it")
        << true << std::optional<QString>() << u"a,b,c,egg d"_s << false << u"-R"_s;
    // Unlike the name search, which stays silent on Cancel, this one shows its message when the
    // result list is empty.
    QTest::newRow("cancel with nothing found before still says so")
        << false << std::optional<QString>() << u""_s << true << u"--"_s;
}

void TestSearches::byIngredient()
{
    QFETCH(bool, earlierResult);
    QFETCH(std::optional<QString>, typed);
    QFETCH(QString, names);
    QFETCH(bool, notFound);
    QFETCH(QString, arrowsAfter);
    fill({{"a", {"2 eggs", "1 egg yolk", "egg white"}}, {"b", {"Eggs"}}, {"c", {"eggplant, sliced", kForty}}, {"egg d"}});
    if (earlierResult)
        displayAll();
    seam_->answerInput(typed);
    part<QToolButton>(&form(), "SearchIngredientBtn")->click();
    QCOMPARE(seam_->shown().first().caption, QStringLiteral("Search by Ingredient"));
    QCOMPARE(seam_->shown().first().text, QStringLiteral("Enter the ingredient to search for"));
    QCOMPARE(found(), names);
    QCOMPARE(seam_->messageTexts(), notFound ? QStringList{kNotFound} : QStringList());
    if (notFound)
        QCOMPARE(seam_->shown().last().kind, MsgKind::Information);
    QCOMPARE(outputEnabled(), !names.isEmpty());
    // The recipe displayed is the first one found: "a,c" gives "a", and an empty list gives a
    // blank label.
    QCOMPARE(part<QLabel>(&form(), "NameEdit")->text(), names.section(QLatin1Char(','), 0, 0));
    // Each recipe that can come first here has at least one ingredient, so an empty memo and an
    // empty result must go together.
    QCOMPARE(part<Memo>(&form(), "IngredientMemo")->lineCount() == 0, names.isEmpty());
    QCOMPARE(arrows(), arrowsAfter);
}

// With no recipes, no box or dialog opens; the ingredient search still ends
// with its message. (The commands stand enabled, as after opening an empty
// file.)
void TestSearches::emptyRecipeList()
{
    // Triggering a disabled action does nothing, so without this line the checks for "nothing
    // shown" would pass without the commands having run.
    form().setRecipeListCommands(true);
    part<QAction>(&form(), "ByNameItem")->trigger();
    QCOMPARE(seam_->shown().size(), 0);
    part<QAction>(&form(), "SpecializedSearch")->trigger();
    QCOMPARE(seam_->shown().size(), 0);
    part<QAction>(&form(), "ByIngredientItem")->trigger();
    QCOMPARE(seam_->messageTexts(), QStringList{kNotFound});
    // The count covers the whole test: the message is the only thing shown, so no input box came
    // before it.
    QCOMPARE(seam_->shown().size(), 1);
    QVERIFY(!outputEnabled());
}

void TestSearches::fullMemoEndsTheCommand_data()
{
    QTest::addColumn<int>("command");   // 0 name, 1 ingredient, 2 specialized
    QTest::addColumn<bool>("outputAfter");
    // The name and ingredient searches end before their result step; the
    // specialized search has enabled the output commands before the display.
    QTest::newRow("by name") << 0 << false;
    QTest::newRow("by ingredient") << 1 << false;
    QTest::newRow("specialized") << 2 << true;
}

void TestSearches::fullMemoEndsTheCommand()
{
    QFETCH(int, command);
    QFETCH(bool, outputAfter);
    // The two overfull records go in before fill() and take positions 0 and 1. "small" follows at
    // 2, with "egg" among its ingredients but in a group of its own, so only the ingredient search
    // finds all three.
    state().RecipeList.append(overfull("big"));
    state().RecipeList.append(overfull("big"));
    fill({{"small", {"1 egg"}, "x"}});
    // The output commands start off, so finding them on afterwards is the work of the command.
    QVERIFY(!outputEnabled());
    if (command == 0) {
        seam_->answerInput(QStringLiteral("big"));
        part<QAction>(&form(), "ByNameItem")->trigger();
    } else if (command == 1) {
        seam_->answerInput(QStringLiteral("egg"));
        part<QAction>(&form(), "ByIngredientItem")->trigger();
    } else {
        seam_->answerDialog([](QDialog* d) {
            auto* dlg = static_cast<TSpecialSearchDlg*>(d);
            // The group field already reads "diner", which is the default group of both "big"
            // records; "small" has group "x" and is left out.
            part<QCheckBox>(dlg, "GroupCheckBox")->setChecked(true);
            part<QPushButton>(dlg, "BitBtn1")->click();
            return dlg->result();
        });
        part<QAction>(&form(), "SpecializedSearch")->trigger();
    }
    QCOMPARE(seam_->shown().last().what, Shown::What::ErrorBox);
    QCOMPARE(seam_->shown().last().caption, QStringLiteral("The Cookorum"));
    QCOMPARE(seam_->shown().last().text, QStringLiteral("Unable to insert a line."));
    QCOMPARE(seam_->messageTexts().size(), 1);
    // The list of results survives the error: all three hits for the ingredient, the two "big"
    // records for the other searches.
    QCOMPARE(foundPositions(), command == 1 ? QStringLiteral("0,1,2") : QStringLiteral("0,1"));
    QCOMPARE(state().CurrentIndex, 0);
    // Index, arrows and name are already those of the first hit when the ingredient lines fail to
    // fit; only what follows them in the display is missing.
    QCOMPARE(arrows(), QStringLiteral("-R"));
    QCOMPARE(part<QLabel>(&form(), "NameEdit")->text(), QStringLiteral("big"));
    QCOMPARE(part<Memo>(&form(), "DirectionMemo")->lineCount(), 0);
    QCOMPARE(outputEnabled(), outputAfter);
}

namespace {

// What the user does in the dialog before pressing OK.
using DialogSteps = std::function<void(TSpecialSearchDlg*)>;

// Replaces the text of a field through key events, so that the field's own handling of typed input
// takes part, which setText() would pass by.
void typeTime(QLineEdit* edit, const QString& time)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, time);
}

} // namespace

// Lets a row carry its dialog steps as a function, which special() runs once the dialog is open.
Q_DECLARE_METATYPE(DialogSteps)

// The list: 0 a (diner, 4, 00:30), 1 b (diner, 4, 00:45), 2 c (diner, 04,
// 01:00), 3 d (Diner, 4, 01:01), 4 e (diner, 4, "").
void TestSearches::special_data()
{
    QTest::addColumn<DialogSteps>("steps");
    QTest::addColumn<QString>("names");
    // Both bounds belong to the range: a at 00:30 and c at 01:00 are found, while d, one minute
    // later, and e, with no time, are not.
    QTest::newRow("between 00:30 and 01:00 typed in") << DialogSteps([](TSpecialSearchDlg* d) {
        // The click goes near the left edge, onto the box itself; a click in the middle, the
        // default, may fall beside the caption, where a check box does not react.
        QTest::mouseClick(part<QCheckBox>(d, "TotalCheckBox"), Qt::LeftButton, {}, QPoint(4, 8));
        QTest::mouseClick(part<QRadioButton>(d, "BetweenButton"), Qt::LeftButton, {}, QPoint(4, 8));
        typeTime(part<QLineEdit>(d, "BetweenEdit1"), QStringLiteral("00:30"));
        QTest::keyClick(part<QLineEdit>(d, "BetweenEdit1"), Qt::Key_Tab);
        typeTime(part<QLineEdit>(d, "BetweenEdit2"), QStringLiteral("01:00"));
    }) << u"a,b,c"_s;
    // An editable combo box by default completes typed text regardless of case. The row shows that
    // "Diner" stays as typed and finds only d, not the recipes of group "diner".
    QTest::newRow("group typed as Diner") << DialogSteps([](TSpecialSearchDlg* d) {
        QTest::mouseClick(part<QCheckBox>(d, "GroupCheckBox"), Qt::LeftButton, {}, QPoint(4, 8));
        part<QComboBox>(d, "GroupComboBox")->lineEdit()->selectAll();
        QTest::keyClicks(part<QComboBox>(d, "GroupComboBox")->lineEdit(), QStringLiteral("Diner"));
    }) << u"d"_s;
    QTest::newRow("group as it stands: diner")
        << DialogSteps([](TSpecialSearchDlg* d) { part<QCheckBox>(d, "GroupCheckBox")->setChecked(true); })
        << u"a,b,c,e"_s;
    // The values are compared as text, so "04" matches only c, although the number is the same as
    // in the others.
    QTest::newRow("serves 04 is not 4") << DialogSteps([](TSpecialSearchDlg* d) {
        part<QCheckBox>(d, "ServesCheckBox")->setChecked(true);
        part<QLineEdit>(d, "ServesEdit")->setText(QStringLiteral("04"));
    }) << u"c"_s;
    // The bound itself is included, as b at 00:45 shows, and an empty time counts as earlier than
    // any other.
    QTest::newRow("less 00:45 takes the empty time") << DialogSteps([](TSpecialSearchDlg* d) {
        part<QCheckBox>(d, "TotalCheckBox")->setChecked(true);
        part<QRadioButton>(d, "LessButton")->setChecked(true);
        part<QLineEdit>(d, "LessEdit")->setText(QStringLiteral("00:45"));
    }) << u"a,b,e"_s;
    // In the end only the time box is on, and its 01:01 has to survive being switched off; d alone
    // has that time. No radio button is pressed, so the exact time must be the choice the dialog
    // starts with.
    QTest::newRow("texts kept while a box is off and on again") << DialogSteps([](TSpecialSearchDlg* d) {
        part<QCheckBox>(d, "GroupCheckBox")->setChecked(true);
        part<QComboBox>(d, "GroupComboBox")->setEditText(QStringLiteral("Diner"));
        part<QCheckBox>(d, "GroupCheckBox")->setChecked(false);
        part<QCheckBox>(d, "TotalCheckBox")->setChecked(true);
        part<QLineEdit>(d, "ExactEdit")->setText(QStringLiteral("01:01"));
        part<QCheckBox>(d, "TotalCheckBox")->setChecked(false);
        part<QCheckBox>(d, "TotalCheckBox")->setChecked(true);
    }) << u"d"_s;
}

void TestSearches::special()
{
    QFETCH(DialogSteps, steps);
    QFETCH(QString, names);
    fill({{"a", {}, "diner", "4", "00:30"},
          {"b", {}, "diner", "4", "00:45"},
          {"c", {}, "diner", "04", "01:00"},
          {"d", {}, "Diner", "4", "01:01"},
          {"e", {}, "diner", "4", ""}});
    // The handler runs inside the click below and uses the row's steps by reference, which is
    // sound because both live until the test function ends.
    seam_->answerDialog([&](QDialog* d) {
        auto* dlg = static_cast<TSpecialSearchDlg*>(d);
        dlg->activateWindow();
        // The handler has to return the dialog's result, so a failed wait is reported as a warning
        // instead of through QVERIFY.
        if (!QTest::qWaitForWindowActive(dlg))
            qWarning("dialog not active");
        steps(dlg);
        QTest::mouseClick(part<QPushButton>(dlg, "BitBtn1"), Qt::LeftButton);
        return dlg->result();
    });
    part<QToolButton>(&form(), "SpecialSearchBtn")->click();
    QCOMPARE(seam_->shown().first().what, Shown::What::Dialog);
    QCOMPARE(seam_->shown().first().text, QStringLiteral("Search by multiple properties"));
    QCOMPARE(seam_->messageTexts(), QStringList());
    QCOMPARE(found(), names);
    QCOMPARE(part<QLabel>(&form(), "NameEdit")->text(), names.section(QLatin1Char(','), 0, 0));
    QVERIFY(outputEnabled());
    QCOMPARE(arrows(), names.contains(QLatin1Char(',')) ? QStringLiteral("-R") : QStringLiteral("--"));
}

void TestSearches::specialCancelChangesNothing()
{
    fill({{"a"}, {"b"}});
    displayAll();
    part<QPushButton>(&form(), "RightButton")->click();
    seam_->answerDialog([](QDialog* d) {
        auto* dlg = static_cast<TSpecialSearchDlg*>(d);
        part<QCheckBox>(dlg, "GroupCheckBox")->setChecked(true);
        // No recipe has this group, so a search carried out despite Cancel would empty the result
        // and be noticed.
        part<QComboBox>(dlg, "GroupComboBox")->setEditText(QStringLiteral("nothing"));
        part<QPushButton>(dlg, "BitBtn2")->click();
        return dlg->result();
    });
    part<QAction>(&form(), "SpecializedSearch")->trigger();
    QCOMPARE(seam_->messageTexts(), QStringList());
    QCOMPARE(found(), QStringLiteral("a,b"));
    QCOMPARE(state().CurrentIndex, 1);
    QCOMPARE(part<QLabel>(&form(), "NameEdit")->text(), QStringLiteral("b"));
    QCOMPARE(arrows(), QStringLiteral("L-"));
    QVERIFY(outputEnabled());
}

void TestSearches::specialNothingFoundKeepsArrows()
{
    fill({{"a"}, {"b"}, {"c"}});
    displayAll();
    part<QPushButton>(&form(), "RightButton")->click();
    QCOMPARE(arrows(), QStringLiteral("LR"));
    seam_->answerDialog([](QDialog* d) {
        auto* dlg = static_cast<TSpecialSearchDlg*>(d);
        part<QCheckBox>(dlg, "GroupCheckBox")->setChecked(true);
        part<QComboBox>(dlg, "GroupComboBox")->setEditText(QStringLiteral("nothing"));
        part<QPushButton>(dlg, "BitBtn1")->click();
        return dlg->result();
    });
    part<QAction>(&form(), "SpecializedSearch")->trigger();
    QCOMPARE(seam_->messageTexts(), QStringList{kNotFound});
    QCOMPARE(seam_->shown().last().kind, MsgKind::Information);
    QCOMPARE(found(), QString());
    QCOMPARE(part<QLabel>(&form(), "NameEdit")->text(), QString());
    QCOMPARE(part<Memo>(&form(), "IngredientMemo")->lineCount(), 0);
    QVERIFY(!outputEnabled());
    // The arrows keep the state they had before the search although the result is empty, whereas
    // an ingredient search without a hit turns both off.
    QCOMPARE(arrows(), QStringLiteral("LR"));
    // Pressing an arrow now disables both and shows nothing.
    part<QPushButton>(&form(), "RightButton")->click();
    QCOMPARE(arrows(), QStringLiteral("--"));
    QCOMPARE(part<QLabel>(&form(), "NameEdit")->text(), QString());
}

void TestSearches::everyWayIn_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("key");
    // Three commands in three ways make nine rows. The command number is also the index into the
    // arrays of everyWayIn(), so the order must be the same in both places.
    for (const auto& [command, key, name] : {std::tuple{0, int(Qt::Key_Y), "name"},
                                             std::tuple{1, int(Qt::Key_I), "ingredient"},
                                             std::tuple{2, int(Qt::Key_Z), "specialized"}}) {
        for (const char* way : {"menu", "short-cut", "button"})
            QTest::newRow(qPrintable(u"%1 by %2"_s.arg(QString::fromUtf8(name), QString::fromUtf8(way))))
                << QString::fromUtf8(way) << command << key;
    }
}

void TestSearches::everyWayIn()
{
    QFETCH(QString, way);
    QFETCH(int, command);
    QFETCH(int, key);
    // One recipe is needed, since the name and specialized searches open nothing while the list is
    // empty.
    fill({{"a"}});
    QAction* items[] = {part<QAction>(&form(), "ByNameItem"), part<QAction>(&form(), "ByIngredientItem"), part<QAction>(&form(), "SpecializedSearch")};
    QToolButton* buttons[] = {part<QToolButton>(&form(), "SearchNameBtn"), part<QToolButton>(&form(), "SearchIngredientBtn"), part<QToolButton>(&form(), "SpecialSearchBtn")};
    if (way == QLatin1String("menu"))
        items[command]->trigger();
    else if (way == QLatin1String("button"))
        buttons[command]->click();
    else
        QTest::keyClick(&form(), Qt::Key(key), Qt::ControlModifier);
    // Guards the next line, which takes the first entry: if the command did not run, the test ends
    // here.
    QVERIFY(!seam_->shown().isEmpty());
    QCOMPARE(seam_->shown().first().what, command == 2 ? Shown::What::Dialog : Shown::What::InputBox);
}

// Supplies main() with the QApplication that widgets need. The moc file is included below because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestSearches)
#include "tst_searches.moc"
