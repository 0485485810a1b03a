// A recipe file that another program changed after the main window read or
// wrote it: Save asks before it replaces the file, with a Yes/No box; No
// keeps the list and the file as they are, Yes replaces the file. A file
// that nobody else changed, or that is gone, is saved without a question.
#include "fail_on_warning.h"
#include "file_bytes.h"
#include "scripted_seam.h"
#include "ui/sdimain.h"
#include "window_fixture.h"
#include "window_parts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace cko;
using namespace cko::test;
using namespace Qt::StringLiterals;

class TestFileChanged : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveAsksWhenAnotherProgramChangedTheFile_data();
    void saveAsksWhenAnotherProgramChangedTheFile();
    void exitKeepsTheListWhenTheReplaceIsRefused();

private:
    // Adds a recipe to the list in memory and runs Save onto the file.
    void addAndSave(const QString& name);

    std::unique_ptr<ScriptedSeam> seam_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
};

void TestFileChanged::init()
{
    failOnAnyWarning();
    seam_ = std::make_unique<ScriptedSeam>();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    path_ = dir_->filePath(QStringLiteral("book.ckz"));
}

void TestFileChanged::cleanup()
{
    const SeamEnd ended = endSeam(seam_);
    destroyWindows();
    expectNoWindowsLeft();
    dir_.reset();
    QCOMPARE(ended.unanswered, 0);
    QVERIFY(!ended.pending);
}

void TestFileChanged::addAndSave(const QString& name)
{
    RecipeState& s = RecipeForm->state();
    InsertRecipe(s.RecipeList, makeRecipe(name), {});
    s.Modified = true;
    RecipeForm->setSaveControls(true);
    seam_->clearShown();
    seam_->answerFile(path_);
    part<QToolButton>(RecipeForm, "SaveBtn")->click();
}

void TestFileChanged::saveAsksWhenAnotherProgramChangedTheFile_data()
{
    QTest::addColumn<QString>("other");   // what the other program does: "nothing", "write", "remove"
    QTest::addColumn<bool>("savedFirst"); // the window saved once before the other program came
    QTest::addColumn<QString>("answer");  // to the question, if asked: "yes" or "no"
    QTest::newRow("nobody else wrote") << u"nothing"_s << false << u""_s;
    QTest::newRow("nobody else wrote since the last save") << u"nothing"_s << true << u""_s;
    QTest::newRow("changed since it was opened, No") << u"write"_s << false << u"no"_s;
    QTest::newRow("changed since it was opened, Yes") << u"write"_s << false << u"yes"_s;
    QTest::newRow("changed since the last save, No") << u"write"_s << true << u"no"_s;
    QTest::newRow("removed since it was opened") << u"remove"_s << false << u""_s;
}

void TestFileChanged::saveAsksWhenAnotherProgramChangedTheFile()
{
    QFETCH(QString, other);
    QFETCH(bool, savedFirst);
    QFETCH(QString, answer);
    QVERIFY(writeRecipes(path_, {QStringLiteral("Bread"), QStringLiteral("Soup")}));
    QVERIFY(startProgram(path_));
    RecipeState& s = RecipeForm->state();
    QCOMPARE(s.RecipeList.count(), 2);
    if (savedFirst) {
        addAndSave(QStringLiteral("Cake"));
        QCOMPARE(seam_->messageTexts(), QStringList());
        QVERIFY(!s.Modified);
    }
    if (other == QLatin1String("write"))
        QVERIFY(writeRecipes(path_, {QStringLiteral("Theirs")}));
    else if (other == QLatin1String("remove"))
        QVERIFY(QFile::remove(path_));
    const QByteArray theirs = other == QLatin1String("remove") ? QByteArray() : readBytes(path_);

    if (!answer.isEmpty())
        seam_->answerMessage(answer == QLatin1String("yes") ? MsgResult::Yes : MsgResult::No);
    addAndSave(QStringLiteral("Pie"));
    if (answer.isEmpty()) {
        QCOMPARE(seam_->messageTexts(), QStringList());
    } else {
        QCOMPARE(seam_->messageTexts(),
                 QStringList{QStringLiteral("The recipe file %1 was changed by another program since it was opened. "
                                            "Replace it with this list?")
                                 .arg(path_)});
        QCOMPARE(seam_->shown().constLast().buttons, MsgButtons::YesNo);
    }
    if (answer == QLatin1String("no")) {
        QVERIFY(s.Modified);
        QCOMPARE(readBytes(path_), theirs);
    } else {
        QVERIFY(!s.Modified);
        QCOMPARE(readBytes(path_), listBytes(s.RecipeList));
    }
    QCOMPARE(s.RecipeList.count(), savedFirst ? 4 : 3);
}

// Exit's save onto a file another program changed, answered No: the
// program stays open with its list, and the other program's file stays.
void TestFileChanged::exitKeepsTheListWhenTheReplaceIsRefused()
{
    QVERIFY(writeRecipes(path_, {QStringLiteral("Bread"), QStringLiteral("Soup")}));
    QVERIFY(startProgram(path_));
    QVERIFY(QTest::qWaitForWindowExposed(RecipeForm));
    RecipeState& s = RecipeForm->state();
    InsertRecipe(s.RecipeList, makeRecipe(QStringLiteral("Pie")), {});
    s.Modified = true;
    RecipeForm->setSaveControls(true);
    QVERIFY(writeRecipes(path_, {QStringLiteral("Theirs")}));
    const QByteArray theirs = readBytes(path_);
    seam_->answerMessage(MsgResult::Yes); // save before exiting
    seam_->answerFile(path_);
    seam_->answerMessage(MsgResult::No); // do not replace their file
    part<QToolButton>(RecipeForm, "ExitBtn")->click();
    QCOMPARE(seam_->messageTexts().size(), 2);
    QVERIFY(RecipeForm->isVisible());
    QVERIFY(s.Modified);
    QCOMPARE(s.RecipeList.count(), 3);
    QCOMPARE(readBytes(path_), theirs);
}

QTEST_MAIN(TestFileChanged)
#include "tst_file_changed.moc"
