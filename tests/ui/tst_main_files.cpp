// Start-up and the file commands: what each does to the recipe state, the
// command groups and the recipe count, the messages, the file dialogs, and
// that a failed save leaves the old file as it was.
#include "fail_on_warning.h"
#include "fault_mount.h"
#include "scripted_seam.h"
#include "ui/help_access.h"
#include "ui/memo.h"
#include "ui/sdimain.h"
#include "window_fixture.h"
#include "help/help_location.h"
#include "window_parts.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <unistd.h>

using cko::test::ownedDialog;
using cko::test::part;

using namespace cko;
using namespace cko::test;
using namespace Qt::StringLiterals;

namespace {

// The tests compare this text with the message character for character, the carriage return
// included.
const QString kModifiedQuestion = QStringLiteral("The recipe list has been modified.\rSave before existing?"); // sic: kept as the program shows it

// The three command groups as three flags: Save controls, output commands,
// recipe-list commands (each group checked to be all of one state).
QString groups()
{
    const TRecipeForm& f = *RecipeForm;
    // Yields 1 when every control in the list is enabled, 0 when none is and ? when they differ.
    // The expected strings hold only 0 and 1, so a half-switched group fails whichever state the
    // test wanted.
    auto one = [](std::initializer_list<bool> states) {
        bool all = true, none = true;
        for (bool s : states) {
            all = all && s;
            none = none && !s;
        }
        return all ? QLatin1Char('1') : (none ? QLatin1Char('0') : QLatin1Char('?'));
    };
    QString out;
    // The digits keep a fixed order: Save controls, output commands, recipe-list commands. After a
    // start with three recipes the result is "101", as there is something to save and search but
    // no recipe on display to print or copy.
    out += one({part<QToolButton>(&f, "SaveBtn")->isEnabled(), part<QAction>(&f, "SaveItem")->isEnabled()});
    out += one({part<QToolButton>(&f, "PrintBtn")->isEnabled(), part<QAction>(&f, "Print")->isEnabled(), part<QAction>(&f, "CopyToClipboard")->isEnabled()});
    out += one({part<QToolButton>(&f, "EditBtn")->isEnabled(), part<QAction>(&f, "EditRecipeItem")->isEnabled(), part<QToolButton>(&f, "DeleteBtn")->isEnabled(),
                part<QAction>(&f, "DeleteRecipeItem")->isEnabled(), part<QToolButton>(&f, "SearchNameBtn")->isEnabled(), part<QAction>(&f, "ByNameItem")->isEnabled(),
                part<QToolButton>(&f, "SearchIngredientBtn")->isEnabled(), part<QAction>(&f, "ByIngredientItem")->isEnabled(),
                part<QToolButton>(&f, "SpecialSearchBtn")->isEnabled(), part<QAction>(&f, "SpecializedSearch")->isEnabled(), part<QToolButton>(&f, "DisplayAllBtn")->isEnabled(),
                part<QAction>(&f, "DisplayAllRecipes")->isEnabled(), part<QAction>(&f, "CopyalltoClipboard")->isEnabled()});
    return out;
}

// A path that cannot be opened for reading, be it absent or a directory, gives the marker
// "<missing>" instead of failing. A before-and-after comparison therefore also works where there
// never was a readable file.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The messages of the file category, caught while it lives.
struct FileLog {
    // The members are static because a Qt message handler is a plain function pointer and cannot
    // carry an object. For the same reason two of these logs must not be alive at once.
    static inline QStringList messages;
    static inline QtMessageHandler previous = nullptr;
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // Messages of other categories go on to the handler that was installed before, so they are
        // still treated as they would be without this log.
        if (context.category && qstrcmp(context.category, "cookorum.file") == 0)
            messages << text;
        else if (previous)
            previous(type, context, text);
    }
    FileLog()
    {
        // The list outlives the object, so it has to be emptied for each new log.
        messages.clear();
        previous = qInstallMessageHandler(&FileLog::handler);
    }
    ~FileLog()
    {
        // Both settings are global to the process. Without putting them back, later tests would
        // run with this handler and with the info messages still turned on.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }
};

// Stands in for the help viewer and notes the command and number of each request. The list is
// static, since the handler is a plain function, and init() empties it for each test.
struct HelpLog {
    static inline QList<QPair<int, long>> requests;
    static bool record(int command, long number, const QString&)
    {
        requests << qMakePair(command, number);
        return true;
    }
};

} // namespace

// QtTest runs init() and cleanup() around every data row, so each row has its own seam, temporary
// folder and program windows. The usual course of a test is to prepare files, call start(), queue
// the answers for the dialogs to come, trigger a command, and then compare the form's state with
// what the seam recorded in shown().
class TestMainFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startUp_data();
    void startUp();
    void helpFileName_data();
    void helpFileName();
    void newList();
    void open_data();
    void open();
    void openCancelledRestartsBrowsing();
    void save_data();
    void save();
    void saveWithoutNameGoesSaveAs();
    void saveAs_data();
    void saveAs();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void saveTellsItsOutcome_data();
    void saveTellsItsOutcome();
    void failureReasonsLoggedWhenAsked();
    void exit_data();
    void exit();
    void closingThroughTheFrameAsks();
    void fileDialogs_data();
    void fileDialogs();
    void desktopFileDialog();

private:
    // Separate from init() because most tests must first write the file that the command line
    // names.
    void start(const QString& commandLine = QString());
    // While this object lives, the program's messages and file dialogs are answered from its
    // queue. Resetting it brings back the desktop's own dialogs, which desktopFileDialog() relies
    // on.
    std::unique_ptr<ScriptedSeam> seam_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestMainFiles::init()
{
    cko::test::failOnAnyWarning();
    // The seam has to be in place before start(), since the start-up itself can show a message,
    // for instance about an unreadable file.
    seam_ = std::make_unique<ScriptedSeam>();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    HelpLog::requests.clear();
    setHelpHandler(&HelpLog::record);
}

// The teardown comes before the checks on the seam because a failing QCOMPARE returns at once.
// Checked earlier, it would leave windows, the help handler and the folder behind for the next
// test.
void TestMainFiles::cleanup()
{
    const cko::test::SeamEnd ended = cko::test::endSeam(seam_);
    destroyWindows();
    setHelpHandler(nullptr);
    cko::test::expectNoWindowsLeft();
    dir_.reset();
    QCOMPARE(ended.unanswered, 0);
    QVERIFY(!ended.pending);
}

void TestMainFiles::start(const QString& commandLine)
{
    // A failing QVERIFY returns only from this helper. The failure is recorded, but the calling
    // test carries on with its next line.
    QVERIFY(startProgram(commandLine));
}

void TestMainFiles::startUp_data()
{
    QTest::addColumn<QString>("file");     // written with three recipes unless "missing" or "partial"
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("fileName"); // CurrentFileName afterwards
    QTest::addColumn<QString>("count");
    // The three digits of groups().
    QTest::addColumn<QString>("states");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    const QStringList error{u"Error reading input file"_s};
    // With no command line the name is the default recipes.ckz and no error is shown, whereas a
    // file that was asked for and cannot be read leaves the name empty and gives the message.
    QTest::newRow("no command line") << u""_s << u""_s << u"recipes.ckz"_s << u"0"_s << u"000"_s << none;
    QTest::newRow("three recipes") << u"three.ckz"_s << u"three.ckz"_s << u"three.ckz"_s << u"3"_s << u"101"_s << none;
    QTest::newRow("a name with a blank, taken whole")
        << u"my recipes.ckz"_s << u"my recipes.ckz"_s << u"my recipes.ckz"_s << u"3"_s << u"101"_s << none;
    QTest::newRow("a name with quotes and accents") << u"crème \"brûlée\".ckz"_s << u"crème \"brûlée\".ckz"_s
                                                    << u"crème \"brûlée\".ckz"_s << u"3"_s << u"101"_s << none;
    QTest::newRow("a file that does not exist")
        << u"missing"_s << u"nothere.ckz"_s << u""_s << u"0"_s << u"000"_s << error;
    QTest::newRow("a trailing partial record")
        << u"partial"_s << u"partial.ckz"_s << u""_s << u"0"_s << u"000"_s << error;
    QTest::newRow("a directory") << u"missing"_s << u"."_s << u""_s << u"0"_s << u"000"_s << error;
}

void TestMainFiles::startUp()
{
    QFETCH(QString, file);
    QFETCH(QString, commandLine);
    QFETCH(QString, fileName);
    QFETCH(QString, count);
    QFETCH(QString, states);
    QFETCH(QStringList, messages);
    // The rows name their files relative to the current directory, so the start has to happen
    // inside the temporary folder. The old directory is put back straight after it, before the
    // state checks, as any of those may return early. The folder is deleted in cleanup().
    const QString oldDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path()));
    if (file == QLatin1String("partial")) {
        QFile f(dir_->filePath(QStringLiteral("partial.ckz")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A record takes 3463 bytes. This file has 2 * 3463 + 1 = 6927 bytes, which is not a whole
        // number of records, so it is refused as a whole and the count stays 0 rather than 2.
        f.write(QByteArray(3463 * 2 + 1, 'x'));
    } else if (!file.isEmpty() && file != QLatin1String("missing")) {
        // The names are not in alphabetical order. If the list were sorted on loading, Display All
        // would show Apple Pie first instead of Borscht.
        QVERIFY(writeRecipes(dir_->filePath(file),
                             {QStringLiteral("Borscht"), QStringLiteral("Apple Pie"), QStringLiteral("Chili")}));
    }
    start(commandLine);
    QDir::setCurrent(oldDir);
    const RecipeState& s = RecipeForm->state();
    QCOMPARE(s.CurrentFileName, fileName);
    QCOMPARE(part<QLabel>(RecipeForm, "NumberEdit")->text(), count);
    QCOMPARE(groups(), states);
    QVERIFY(!s.Modified);
    QVERIFY(s.SearchList.empty());
    QVERIFY(part<QLabel>(RecipeForm, "NameEdit")->text().isEmpty());
    QVERIFY(!part<QPushButton>(RecipeForm, "LeftButton")->isEnabled());
    QVERIFY(!part<QPushButton>(RecipeForm, "RightButton")->isEnabled());
    QCOMPARE(seam_->messageTexts(), messages);
    // The kind is looked at only where a message is expected, because constFirst() must not be
    // called on an empty list.
    if (!messages.isEmpty())
        QCOMPARE(seam_->shown().constFirst().kind, MsgKind::Error);
    if (count == QLatin1String("3")) {
        // File order is kept; Display All shows the first.
        part<QAction>(RecipeForm, "DisplayAllRecipes")->trigger();
        QCOMPARE(part<QLabel>(RecipeForm, "NameEdit")->text(), QStringLiteral("Borscht"));
        // Showing a recipe turns on the output commands, which takes the groups from "101" to
        // "111".
        QCOMPARE(groups(), QStringLiteral("111"));
    }
    // Later activations do not run the start-up again.
    RecipeForm->state().Modified = true;
    // The start-up leaves Modified false, as checked above. The flag set by hand would therefore
    // be lost if this second activation ran the start-up again.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(RecipeForm, &activate);
    QVERIFY(RecipeForm->state().Modified);
}

void TestMainFiles::helpFileName_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a folder") << u"/home/cook"_s << u"/home/cook/ckohelp.hlp"_s;
    // The directory is 60 characters long and the file name with its slash adds 12. All 72 must
    // come back, with nothing cut off.
    QTest::newRow("a long path") << u"/"_s + QString(59, QLatin1Char('p'))
                                 << u"/"_s + QString(59, QLatin1Char('p')) + u"/ckohelp.hlp"_s;
    // The root already ends in a slash, so simply joining the parts with another would give
    // "//ckohelp.hlp".
    QTest::newRow("the root") << u"/"_s << u"/ckohelp.hlp"_s;
}

void TestMainFiles::helpFileName()
{
    QFETCH(QString, directory);
    QFETCH(QString, expected);
    // Only the first candidate is of interest here, the one in the given directory.
    QCOMPARE(help::helpFileCandidates(directory, QString()).constFirst(), expected);
    // The start-up takes the directory current at that moment.
    const QString oldDir = QDir::currentPath();
    // The current directory is changed before the start and put back before the comparison. The
    // expected path can then only come from the directory that was current during start().
    QVERIFY(QDir::setCurrent(dir_->path()));
    start();
    QDir::setCurrent(oldDir);
    QCOMPARE(helpFile(), QDir(dir_->path()).absolutePath() + QStringLiteral("/ckohelp.hlp"));
}

void TestMainFiles::newList()
{
    const QString path = dir_->filePath(QStringLiteral("five.ckz"));
    QVERIFY(writeRecipes(path, {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}));
    start(path);
    part<QToolButton>(RecipeForm, "DisplayAllBtn")->click();
    // One step to the right puts the second of five recipes on display, so both the fields that
    // New must clear and the arrow it leaves alone are in a known state.
    part<QPushButton>(RecipeForm, "RightButton")->click();
    // Makes the missing question mean something, since New drops the list without asking even when
    // it holds unsaved changes.
    RecipeForm->state().Modified = true;
    part<QAction>(RecipeForm, "Newitem")->trigger();
    const RecipeState& s = RecipeForm->state();
    QVERIFY(s.RecipeList.empty());
    QVERIFY(s.SearchList.empty());
    QVERIFY(!s.Modified);
    QCOMPARE(s.CurrentFileName, QString());
    QCOMPARE(part<QLabel>(RecipeForm, "NumberEdit")->text(), QStringLiteral("0"));
    QCOMPARE(groups(), QStringLiteral("000"));
    QVERIFY(part<QLabel>(RecipeForm, "NameEdit")->text().isEmpty());
    QVERIFY(part<Memo>(RecipeForm, "IngredientMemo")->toPlainText().isEmpty());
    // The arrows are left as they were; no question was asked.
    QVERIFY(part<QPushButton>(RecipeForm, "RightButton")->isEnabled());
    QVERIFY(seam_->shown().isEmpty());
}

void TestMainFiles::open_data()
{
    QTest::addColumn<int>("bytes");        // -1: three recipes, -2: no such file
    // Only whether this is empty counts. open() compares the program's name with the full path of
    // x.ckz, or with an empty string.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("error");
    QTest::newRow("a file of three recipes") << -1 << u"x.ckz"_s << u"3"_s << u"111"_s << u"Apple Pie"_s << false;
    // Zero bytes are a whole number of records, namely none. The file therefore opens without an
    // error, keeps its name and turns on the Save and recipe-list groups, although the count is 0.
    QTest::newRow("an empty file") << 0 << u"x.ckz"_s << u"0"_s << u"101"_s << u""_s << false;
    QTest::newRow("two records and one byte") << 3463 * 2 + 1 << u""_s << u"0"_s << u"000"_s << u""_s << true;
    QTest::newRow("no such file (after the create question)") << -2 << u""_s << u"0"_s << u"000"_s << u""_s << true;
}

void TestMainFiles::open()
{
    QFETCH(int, bytes);
    QFETCH(QString, fileName);
    QFETCH(QString, count);
    QFETCH(QString, states);
    QFETCH(QString, shown);
    QFETCH(bool, error);
    const QString path = dir_->filePath(QStringLiteral("x.ckz"));
    if (bytes == -1) {
        QVERIFY(writeRecipes(path, {QStringLiteral("Apple Pie"), QStringLiteral("Borscht"), QStringLiteral("Chili")}));
    } else if (bytes >= 0) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    }
    start();
    // This recipe is gone afterwards in every row. In the failing rows the count is 0 and not 1,
    // so an unsuccessful open also discards the list that was there before.
    RecipeForm->state().RecipeList.append(makeRecipe(QStringLiteral("Unsaved")));
    RecipeForm->state().Modified = true;
    // The answer must be queued before the click, because the dialog opens and is answered while
    // click() is still running.
    seam_->answerFile(path);
    part<QToolButton>(RecipeForm, "OpenBtn")->click();
    const RecipeState& s = RecipeForm->state();
    // No question about the unsaved recipe; the dialog opened on the name.
    QCOMPARE(seam_->shown().constFirst().what, Shown::What::FileDialog);
    QCOMPARE(seam_->shown().constFirst().text, QStringLiteral("recipes.ckz"));
    QCOMPARE(s.CurrentFileName, fileName.isEmpty() ? QString() : path);
    QCOMPARE(part<QLabel>(RecipeForm, "NumberEdit")->text(), count);
    QCOMPARE(groups(), states);
    QVERIFY(!s.Modified);
    QCOMPARE(part<QLabel>(RecipeForm, "NameEdit")->text(), shown);
    QCOMPARE(seam_->messageTexts(), error ? QStringList{QStringLiteral("Error reading input file")} : QStringList());
}

// Cancelling Open is not without effect: the display goes from the third recipe back to the first.
// The list's name and its Modified flag stay as they were.
void TestMainFiles::openCancelledRestartsBrowsing()
{
    const QString path = dir_->filePath(QStringLiteral("five.ckz"));
    QVERIFY(writeRecipes(path, {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}));
    start(path);
    part<QToolButton>(RecipeForm, "DisplayAllBtn")->click();
    part<QPushButton>(RecipeForm, "RightButton")->click();
    part<QPushButton>(RecipeForm, "RightButton")->click();
    QCOMPARE(part<QLabel>(RecipeForm, "NameEdit")->text(), QStringLiteral("c"));
    RecipeForm->state().Modified = true;
    // An answer of nullopt stands for a cancelled dialog.
    seam_->answerFile(std::nullopt);
    part<QAction>(RecipeForm, "OpenItem")->trigger();
    QCOMPARE(part<QLabel>(RecipeForm, "NameEdit")->text(), QStringLiteral("a"));
    QCOMPARE(RecipeForm->state().CurrentIndex, 0);
    QVERIFY(RecipeForm->state().Modified);
    QCOMPARE(RecipeForm->state().CurrentFileName, path);
}

void TestMainFiles::save_data()
{
    QTest::addColumn<bool>("modified");
    // Has a meaning only where a dialog is expected.
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<bool>("written");
    QTest::newRow("right after open: nothing happens") << false << false << false << false;
    QTest::newRow("after a change: dialog on the name, written") << true << true << true << true;
    QTest::newRow("dialog cancelled: nothing written") << true << false << true << false;
}

void TestMainFiles::save()
{
    QFETCH(bool, modified);
    QFETCH(bool, confirm);
    QFETCH(bool, dialog);
    QFETCH(bool, written);
    const QString path = dir_->filePath(QStringLiteral("book.ckz"));
    QVERIFY(writeRecipes(path, {QStringLiteral("Apple Pie"), QStringLiteral("Borscht")}));
    // Kept byte for byte, so that the rows without a write can show the file untouched and not
    // merely of the same size.
    const QByteArray before = contents(path);
    start(path);
    RecipeState& s = RecipeForm->state();
    if (modified) {
        s.RecipeList.append(makeRecipe(QStringLiteral("Chili")));
        s.Modified = true;
    }
    // An answer is queued only where the dialog should appear. In the first row the count of shown
    // dialogs then has to be 0.
    if (dialog)
        seam_->answerFile(confirm ? std::optional<QString>(path) : std::nullopt);
    part<QToolButton>(RecipeForm, "SaveBtn")->click();
    QCOMPARE(seam_->shown().size(), dialog ? 1 : 0);
    if (dialog) {
        const Shown& d = seam_->shown().constFirst();
        QCOMPARE(d.text, path);
        QCOMPARE(d.file.save, true);
    }
    // Adding Chili makes three records, 10389 bytes, if the file is written. Otherwise the two
    // original records, 6926 bytes, remain.
    QCOMPARE(QFileInfo(path).size(), written ? 3 * 3463 : 2 * 3463);
    if (!written)
        QCOMPARE(contents(path), before);
    // Only a completed write clears the flag. In the cancelled row it stays true, and the
    // unmodified row never had it set.
    QCOMPARE(s.Modified, modified && !written);
    // The button goes off only after a write. In the first row it stays on although Save had
    // nothing to do, as opening a file turns the Save controls on.
    QCOMPARE(part<QToolButton>(RecipeForm, "SaveBtn")->isEnabled(), !written);
    QCOMPARE(part<QLabel>(RecipeForm, "NumberEdit")->text(), QString::number(s.RecipeList.count()));
}

void TestMainFiles::saveWithoutNameGoesSaveAs()
{
    start();
    part<QAction>(RecipeForm, "Newitem")->trigger(); // CurrentFileName empty
    RecipeState& s = RecipeForm->state();
    s.RecipeList.append(makeRecipe(QStringLiteral("Dal")));
    s.Modified = true;
    const QString path = dir_->filePath(QStringLiteral("new.ckz"));
    // Two answers are needed, as a save without a name asks for the file twice: once to choose a
    // name, and once more when the save itself runs.
    seam_->answerFile(path);
    seam_->answerFile(path);
    // New has switched the Save controls off, and the recipe was put into the list behind the
    // form's back. A disabled QAction ignores trigger(), so the item is enabled by hand.
    part<QAction>(RecipeForm, "SaveItem")->setEnabled(true);
    part<QAction>(RecipeForm, "SaveItem")->trigger();
    // The dialog opens empty, then a second time with the chosen name.
    QCOMPARE(seam_->shown().size(), 2);
    QCOMPARE(seam_->shown()[0].text, QString());
    QCOMPARE(seam_->shown()[1].text, path);
    QCOMPARE(QFileInfo(path).size(), 3463);
    QVERIFY(!s.Modified);
    QCOMPARE(s.CurrentFileName, path);
}

void TestMainFiles::saveAs_data()
{
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QList<bool>>("answers"); // per dialog: confirmed or cancelled
    // This is the state expected afterwards and not a setting made before the command.
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("written");
    QTest::newRow("empty list: nothing at all") << true << QList<bool>{} << false << false;
    QTest::newRow("first dialog cancelled: nothing changes") << false << QList<bool>{false} << false << false;
    QTest::newRow("both confirmed: written") << false << QList<bool>{true, true} << false << true;
    // Confirming the first dialog already takes over the new name and sets Modified, even though
    // the list itself had not changed. Cancelling the second leaves it that way: the name is
    // other.ckz, Modified is true and no such file exists.
    QTest::newRow("second cancelled: Modified stays set") << false << QList<bool>{true, false} << true << false;
}

void TestMainFiles::saveAs()
{
    QFETCH(bool, empty);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, modified);
    QFETCH(bool, written);
    const QString first = dir_->filePath(QStringLiteral("first.ckz"));
    QVERIFY(writeRecipes(first, {QStringLiteral("Apple Pie")}));
    // Without a command line the list is empty and the name is the default, which is why the name
    // check below expects recipes.ckz in that row.
    start(empty ? QString() : first);
    const QString target = dir_->filePath(QStringLiteral("other.ckz"));
    for (bool a : answers)
        seam_->answerFile(a ? std::optional<QString>(target) : std::nullopt);
    part<QAction>(RecipeForm, "SaveAs")->trigger();
    QCOMPARE(seam_->shown().size(), answers.size());
    QCOMPARE(RecipeForm->state().Modified, modified);
    QCOMPARE(QFileInfo::exists(target), written);
    // QList::value(0) gives false for an empty list of answers, so it can be read in every row.
    QCOMPARE(RecipeForm->state().CurrentFileName,
             empty ? QStringLiteral("recipes.ckz") : (answers.value(0) ? target : first));
    if (modified)
        QVERIFY(part<QToolButton>(RecipeForm, "SaveBtn")->isEnabled());
}

void TestMainFiles::saveTellsItsOutcome_data()
{
    using O = TRecipeForm::SaveOutcome;
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("answer"); // "-": no dialog; "": the dialog cancelled
    QTest::addColumn<O>("outcome");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("unchanged: nothing to save") << false << u"-"_s << O::NothingToSave << QStringList();
    QTest::newRow("the dialog cancelled") << true << u""_s << O::Cancelled << QStringList();
    QTest::newRow("written") << true << u"book.ckz"_s << O::Saved << QStringList();
    QTest::newRow("into a folder that does not exist")
        << true << u"missing/book.ckz"_s << O::Failed << QStringList{u"Error writing output file."_s};
}

// Save says what it came to, which the Exit question goes by.
void TestMainFiles::saveTellsItsOutcome()
{
    QFETCH(bool, modified);
    QFETCH(QString, answer);
    QFETCH(TRecipeForm::SaveOutcome, outcome);
    QFETCH(QStringList, messages);
    const QString first = dir_->filePath(QStringLiteral("first.ckz"));
    QVERIFY(writeRecipes(first, {QStringLiteral("Apple Pie")}));
    start(first);
    // The flag alone decides here. The list is as it was loaded in each row, and a false flag is
    // enough for save() to report NothingToSave.
    RecipeForm->state().Modified = modified;
    // The dash means that no answer is queued, while the empty string queues a cancelled dialog.
    // Any other text becomes a path in the temporary folder.
    if (answer != QLatin1String("-"))
        seam_->answerFile(answer.isEmpty() ? std::nullopt : std::optional<QString>(dir_->filePath(answer)));
    // Called directly and not through the button, because only the call gives back the outcome.
    QCOMPARE(RecipeForm->save(), outcome);
    QCOMPARE(seam_->messageTexts(), messages);
    QCOMPARE(RecipeForm->state().Modified, modified && outcome != TRecipeForm::SaveOutcome::Saved);
}

// The reason of a failed open or save goes to the category cookorum.file,
// silent until its info messages are turned on.
void TestMainFiles::failureReasonsLoggedWhenAsked()
{
    const QString damaged = dir_->filePath(QStringLiteral("damaged.ckz"));
    QFile f(damaged);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One record and one byte, 3464 bytes in all. The file is closed afterwards so that the bytes
    // have reached it before the program reads it.
    QVERIFY(f.write(QByteArray(3463 + 1, 'x')) == 3463 + 1);
    f.close();
    const QString unwritable = dir_->filePath(QStringLiteral("missing/book.ckz"));
    const FileLog log;
    start();
    // The same two failures are provoked twice, first with the category silent and then with its
    // info messages on. The user sees four messages in total, while the log receives only the two
    // of the second round.
    for (bool asked : {false, true}) {
        QLoggingCategory::setFilterRules(asked ? QStringLiteral("cookorum.file.info=true") : QString());
        seam_->answerFile(damaged);
        part<QToolButton>(RecipeForm, "OpenBtn")->click();
        // The failed open has emptied the list and the name and cleared Modified. Without Modified
        // the save would have nothing to do, and without a name it would ask twice, so all three
        // are set again before save().
        RecipeForm->state().RecipeList.append(makeRecipe(QStringLiteral("Unsaved")));
        RecipeForm->state().Modified = true;
        RecipeForm->state().CurrentFileName = unwritable;
        seam_->answerFile(unwritable);
        QCOMPARE(RecipeForm->save(), TRecipeForm::SaveOutcome::Failed);
    }
    QCOMPARE(seam_->messageTexts(),
             QStringList({u"Error reading input file"_s, u"Error writing output file."_s, u"Error reading input file"_s,
                          u"Error writing output file."_s}));
    QCOMPARE(FileLog::messages.size(), 2);
    QCOMPARE(FileLog::messages.at(0),
             QStringLiteral("cannot read %1: the size is not a whole number of records").arg(damaged));
    // Only the beginning is compared. The reason in the brackets is left open.
    QVERIFY2(FileLog::messages.at(1).startsWith(
                 QStringLiteral("cannot write %1: the save failed; the old file is as it was (").arg(unwritable)),
             qPrintable(FileLog::messages.at(1)));
}

void TestMainFiles::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a directory of that name") << u"directory"_s;
    QTest::newRow("a folder that does not exist") << u"nofolder"_s;
    QTest::newRow("a read-only folder") << u"readonly"_s;
    QTest::newRow("a full disk") << u"full"_s;
}

void TestMainFiles::failedSaveKeepsOldFile()
{
    QFETCH(QString, how);
    QString path = dir_->filePath(QStringLiteral("book.ckz"));
    std::unique_ptr<FaultMount> fs;
    if (how == QLatin1String("readonly") || how == QLatin1String("full")) {
        const QString mountPoint = dir_->filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(mountPoint));
        // A small disk of its own fills up; a read-only folder stops only an
        // ordinary user, so root gets a file system of its own for that too.
        if (how == QLatin1String("full") || ::geteuid() == 0) {
            fs = FaultMount::tmpfs(mountPoint, 64);
            COOKORUM_SKIP_UNLESS_MOUNTED(fs);
        }
        path = mountPoint + QStringLiteral("/book.ckz");
    }
    // The old file is written while the folder can still be written to, and it is made read-only
    // only further down. Two rows have no old file: in one a directory bears the name, in the
    // other the path is replaced by one in a folder that does not exist.
    if (how == QLatin1String("directory"))
        QVERIFY(QDir().mkpath(path));
    else if (how != QLatin1String("nofolder"))
        QVERIFY(writeRecipes(path, {QStringLiteral("Apple Pie"), QStringLiteral("Borscht")}));
    if (how == QLatin1String("nofolder"))
        path = dir_->filePath(QStringLiteral("no/such/folder/book.ckz"));
    // For the directory and the absent folder this is the marker "<missing>", and the comparison
    // after the save expects the same again.
    const QByteArray before = contents(path);
    // Without write permission the folder can still be entered and its files read, so contents()
    // works, but no new file can be created in it.
    if (how == QLatin1String("readonly")) {
        if (fs)
            QVERIFY(fs->makeReadOnly());
        else
            QVERIFY(QFile::setPermissions(dir_->filePath(QStringLiteral("small")),
                                          QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    start();
    RecipeState& s = RecipeForm->state();
    // A list larger than the small disk (64 KiB is 18 records).
    const int records = how == QLatin1String("full") ? 30 : 3;
    // The start without a command line gives an empty list, so these are all its recipes. Thirty
    // records need 103890 bytes and the small disk has 65536, so the write must run out of space.
    // For the other rows three are enough.
    for (int i = 0; i < records; ++i)
        s.RecipeList.append(makeRecipe(QStringLiteral("Recipe %1").arg(i, 2, 10, QLatin1Char('0'))));
    s.Modified = true;
    // The recipes were added to the state directly, which does not switch the controls. A click on
    // a disabled button would do nothing and no save would be tried.
    RecipeForm->setSaveControls(true);
    seam_->answerFile(path);
    part<QToolButton>(RecipeForm, "SaveBtn")->click();
    QCOMPARE(seam_->messageTexts(), QStringList{QStringLiteral("Error writing output file.")});
    QCOMPARE(seam_->shown().constLast().kind, MsgKind::Error);
    QVERIFY(s.Modified);
    QVERIFY(part<QToolButton>(RecipeForm, "SaveBtn")->isEnabled());
    // The chosen name is kept although the save failed.
    QCOMPARE(s.CurrentFileName, path);
    QCOMPARE(contents(path), before);
    // The owner needs write permission again so that the temporary folder and the file in it can
    // be removed in cleanup().
    if (how == QLatin1String("readonly") && !fs)
        QFile::setPermissions(dir_->filePath(QStringLiteral("small")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Exit still asks.
    seam_->answerMessage(MsgResult::No);
    part<QAction>(RecipeForm, "ExitItem")->trigger();
    QCOMPARE(seam_->messageTexts().constLast(), kModifiedQuestion);
}

void TestMainFiles::exit_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("answer");   // "", "no", "yes-save", "yes-cancel", "yes-fail"
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("modifiedAfter");
    QTest::newRow("nothing modified: ends at once") << false << u""_s << true << false;
    QTest::newRow("No: ends without saving") << true << u"no"_s << true << false;
    QTest::newRow("Yes: saves and ends") << true << u"yes-save"_s << true << false;
    // Cancelling the dialog counts as a decision to leave: the program ends, Modified is cleared
    // and the file keeps its single recipe. Only a failed save keeps the window open.
    QTest::newRow("Yes, then cancel in the dialog: ends") << true << u"yes-cancel"_s << true << false;
    QTest::newRow("Yes, and the save fails: keeps running") << true << u"yes-fail"_s << false << true;
}

void TestMainFiles::exit()
{
    QFETCH(bool, modified);
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    QFETCH(bool, modifiedAfter);
    const QString path = dir_->filePath(QStringLiteral("book.ckz"));
    QVERIFY(writeRecipes(path, {QStringLiteral("Apple Pie")}));
    start(path);
    QVERIFY(QTest::qWaitForWindowExposed(RecipeForm));
    RecipeState& s = RecipeForm->state();
    // The recipe is added in every row, yet only the flag brings up the question. In the first row
    // the program ends without a word and the file stays at one record.
    s.RecipeList.append(makeRecipe(QStringLiteral("Borscht")));
    s.Modified = modified;
    if (!answer.isEmpty())
        seam_->answerMessage(answer == QLatin1String("no") ? MsgResult::No : MsgResult::Yes);
    if (answer == QLatin1String("yes-save"))
        seam_->answerFile(path);
    else if (answer == QLatin1String("yes-cancel"))
        seam_->answerFile(std::nullopt);
    else if (answer == QLatin1String("yes-fail"))
        seam_->answerFile(dir_->path()); // a directory: the write fails
    part<QToolButton>(RecipeForm, "ExitBtn")->click();
    // With no message shown, value(0) gives an empty string, which is what the unmodified row
    // expects.
    QCOMPARE(seam_->messageTexts().value(0), modified ? kModifiedQuestion : QString());
    if (modified) {
        QCOMPARE(seam_->shown().constFirst().kind, MsgKind::Information);
        QCOMPARE(seam_->shown().constFirst().buttons, MsgButtons::YesNo);
    }
    if (answer == QLatin1String("yes-fail"))
        QCOMPARE(seam_->messageTexts().constLast(), QStringLiteral("Error writing output file."));
    QCOMPARE(!RecipeForm->isVisible(), closed);
    QCOMPARE(s.Modified, modifiedAfter);
    // Only the row that saves ends with two records, 6926 bytes. In all others the file keeps its
    // one record of 3463 bytes.
    QCOMPARE(QFileInfo(path).size(), answer == QLatin1String("yes-save") ? 2 * 3463 : 3463);
}

void TestMainFiles::closingThroughTheFrameAsks()
{
    start();
    QVERIFY(QTest::qWaitForWindowExposed(RecipeForm));
    RecipeState& s = RecipeForm->state();
    // Unmodified: closes without a word.
    RecipeForm->close();
    // Closing only hides the form, which is still there with its state. That is why it can be
    // shown again for the next part.
    QVERIFY(!RecipeForm->isVisible());
    QVERIFY(seam_->shown().isEmpty());
    RecipeForm->show();
    s.RecipeList.append(makeRecipe(QStringLiteral("Borscht")));
    s.Modified = true;
    // Yes, and a failed save: the window stays with its changes.
    seam_->answerMessage(MsgResult::Yes);
    seam_->answerFile(dir_->path());
    // QWidget::close() returns false when the window refuses the close event.
    QVERIFY(!RecipeForm->close());
    QVERIFY(RecipeForm->isVisible());
    QVERIFY(s.Modified);
    // The seam keeps adding to its list. The earlier close without changes contributed nothing, so
    // these two are all the messages so far.
    QCOMPARE(seam_->messageTexts(), (QStringList{kModifiedQuestion, QStringLiteral("Error writing output file.")}));
    // No: it closes.
    seam_->answerMessage(MsgResult::No);
    QVERIFY(RecipeForm->close());
    QVERIFY(!RecipeForm->isVisible());
}

void TestMainFiles::fileDialogs_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("help");
    // Both commands offer to create a file that does not exist, but only Save asks before
    // replacing one that does.
    QTest::addColumn<bool>("replace");
    QTest::newRow("Open") << u"OpenItem"_s << false << u"Open a Recipe File"_s << u"Recipe File (*.ckz)"_s << 400
                          << false;
    QTest::newRow("Save") << u"SaveItem"_s << true << u"Save a Recipe File"_s << u"Recipe Files (*.ckz)"_s << 500
                          << true;
}

void TestMainFiles::fileDialogs()
{
    QFETCH(QString, command);
    QFETCH(bool, save);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    QFETCH(int, help);
    QFETCH(bool, replace);
    start();
    RecipeForm->state().RecipeList.append(makeRecipe(QStringLiteral("Dal")));
    RecipeForm->state().Modified = true;
    RecipeForm->setSaveControls(true);
    // The dialog is cancelled because only the options it was opened with matter here.
    seam_->answerFile(std::nullopt);
    RecipeForm->findChild<QAction*>(command)->trigger();
    QCOMPARE(seam_->shown().size(), 1);
    const FileDialogOptions& options = seam_->shown().constFirst().file;
    QCOMPARE(options.save, save);
    QCOMPARE(options.title, title);
    QCOMPARE(options.filter, filter);
    QCOMPARE(options.defaultSuffix, QStringLiteral("ckz"));
    // The start had no command line, so the dialog opens on the default name.
    QCOMPARE(options.fileName, QStringLiteral("recipes.ckz"));
    QCOMPARE(options.helpContext, help);
    QVERIFY(options.promptCreate);
    QCOMPARE(options.promptReplace, replace);
}

void TestMainFiles::desktopFileDialog()
{
    // The desktop's own dialog: Help button, suffix, the folder check and the
    // create question, answered from timers as a user would.
    seam_.reset(); // the desktop's seam
    FileDialogOptions options;
    options.title = QStringLiteral("Open a Recipe File");
    options.filter = QStringLiteral("Recipe File (*.ckz)");
    options.defaultSuffix = QStringLiteral("ckz");
    options.fileName = dir_->filePath(QStringLiteral("recipes.ckz"));
    options.helpContext = 400;
    // The texts of the message boxes answered so far. Their number also tells drive how far it has
    // come: none while the folder warning is awaited, one when the new name is to be typed, two
    // when the create question has been answered.
    QStringList boxes;
    bool sawDialog = false;
    int waits = 0;
    // A std::function, so that the lambda can hand itself to the next timer. Each run does one
    // small step and returns, since the dialog's own event loop has to go on between the steps.
    std::function<void()> drive = [&] {
        // Closes the dialog when a check fails; each hand-over to the next
        // timer dismisses it.
        cko::test::ModalCloser closer;
        const auto next = [&](int ms) {
            closer.dismiss();
            QTimer::singleShot(ms, drive);
        };
        // Gives the topmost modal window. A message box over the file dialog is therefore met
        // first and answered before the dialog is touched again.
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            // The folder warning gets OK; the create question Yes.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QLatin1String("&Yes") || b->text() == QLatin1String("&OK")) {
                    b->click();
                    break;
                }
            next(50);
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // Neither window is up yet, so look again shortly.
        if (!dialog) {
            next(20);
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!sawDialog) {
            sawDialog = true;
            // These checks run inside the lambda, so a failing one returns from the lambda only.
            // The closer then has to close the dialog, or fileDialog() below would never return.
            QCOMPARE(dialog->windowTitle(), options.title);
            QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
            QCOMPARE(dialog->nameFilters(), QStringList{options.filter});
            QCOMPARE(edit->text(), QStringLiteral("recipes.ckz"));
            auto* help = dialog->findChild<QPushButton*>(QStringLiteral("HelpButton"));
            QVERIFY(help);
            help->click();
            QCOMPARE(HelpLog::requests, (QList<QPair<int, long>>{{HelpContext, 400L}}));
            // A folder that does not exist is refused.
            edit->setText(dir_->filePath(QStringLiteral("nowhere/x")));
            // Queued, because accept() opens the warning as a modal box and does not return until
            // that is answered. Called directly, it would block here before the timer that answers
            // the box was set.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            next(50);
            return;
        }
        // Waits at most 249 times 20 ms, about five seconds. After that no further timer is set,
        // and the closer ends the dialog so that the test fails instead of hanging.
        if (boxes.isEmpty() && ++waits < 250) {
            next(20); // the folder warning has not shown yet
            return;
        }
        if (boxes.size() == 1) {
            // A name that does not exist, typed without its extension.
            edit->setText(QStringLiteral("new one"));
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            next(50);
        }
    };
    // Set before the dialog opens. fileDialog() blocks, so the timer first fires inside the
    // dialog's event loop.
    QTimer::singleShot(0, drive);
    const std::optional<QString> name = seam().fileDialog(options);
    // cleanup() expects a seam to end, so a scripted one is put back before the checks, any of
    // which may return early.
    seam_ = std::make_unique<ScriptedSeam>();
    QVERIFY(sawDialog);
    QCOMPARE(boxes.size(), 2);
    QVERIFY(boxes[0].contains(QLatin1String("does not exist")));
    QVERIFY(boxes[1].contains(QLatin1String("Create the file?")));
    QVERIFY(name.has_value());
    // The default suffix has been added to the name typed without one: "new one" has become "new
    // one.ckz".
    QCOMPARE(QFileInfo(*name).fileName(), QStringLiteral("new one.ckz"));
}

QTEST_MAIN(TestMainFiles)
#include "tst_main_files.moc"
