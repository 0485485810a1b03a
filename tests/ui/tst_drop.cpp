// Files dropped on the main window: which drops are taken, what the list
// holds after one (the insert rule, a name already there), the command
// groups, the one box, and the report offered as a file.
#include "fail_on_warning.h"
#include "scripted_seam.h"
#include "ui/progress.h"
#include "ui/sdimain.h"
#include "window_checks.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace cko;
using namespace cko::test;
using namespace Qt::StringLiterals;

namespace {

// Two recipes of a Meal-Master file; the second has a character that the
// recipe file cannot hold.
const QByteArray kMealMaster = "MMMMM----- Recipe via Meal-Master (tm) v8.05\n"
                               "\n"
                               "      Title: Barley Broth\n"
                               " Categories: Soups\n"
                               "      Yield: 6 servings\n"
                               "\n"
                               "      1 c  Pearl barley\n"
                               "      2 qt Water\n"
                               "\n"
                               "  Simmer for two hours.\n"
                               "\n"
                               "MMMMM\n"
                               "\n"
                               "MMMMM----- Recipe via Meal-Master (tm) v8.05\n"
                               "\n"
                               "      Title: Oat Cakes\n"
                               " Categories: Breads\n"
                               "      Yield: 12\n"
                               "\n"
                               "      2 c  Rolled oats \xe2\x98\x83\n"
                               "\n"
                               "  Bake until golden.\n"
                               "\n"
                               "MMMMM\n";

const QByteArray kJsonLd = "{\"@context\": \"https://schema.org\", \"@type\": \"Recipe\", \"name\": \"Lentil Soup\",\n"
                           " \"recipeIngredient\": [\"1 cup red lentils\"], \"recipeInstructions\": \"Simmer.\"}";

// Names come out in list order and are not sorted here, so a comparison with a literal list checks
// the insert position as well as the content. A name stored twice is listed twice.
QStringList listNames()
{
    QStringList out;
    for (const RecipeRecord* r : RecipeForm->state().RecipeList.records())
        out << QString::fromLatin1(r->Name.view().data(), qsizetype(r->Name.size()));
    return out;
}

// False when the open fails or the write comes up short. The file is flushed and closed as f
// leaves scope, so the path can be handed on at once.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Whether the window takes a drag of `data` as it enters.
bool takesDrag(QMimeData* data)
{
    // The event only points at data, which must outlive it. sendEvent delivers before it returns,
    // so the accepted flag can be read on the next line.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(RecipeForm, &enter);
    return enter.isAccepted();
}

// Drops `files` on the window, as a file manager does.
bool dropFiles(const QStringList& files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : files)
        urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    // A drop follows only an accepted enter, as in a real drag. False therefore means that either
    // the enter or the drop was refused.
    if (!takesDrag(&data))
        return false;
    QDropEvent event(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // An accepted drop does not mean that the recipes are in the list yet. Callers must wait for
    // the box in the seam before they look at the list.
    QApplication::sendEvent(RecipeForm, &event);
    return event.isAccepted();
}

} // namespace

// Qt Test runs init and cleanup around every data row, not just every test function, so each row
// has its own seam, folder and windows.
class TestDrop : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void refused_data();
    void refused();
    void drop_data();
    void drop();
    void reportSaved();
    void largeCollectionShowsProgress();

private:
    std::unique_ptr<ScriptedSeam> seam_;
    // Held by pointer so that cleanup can remove the folder after the windows are gone, and init
    // can make a new one for the next row.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestDrop::init()
{
    failOnAnyWarning();
    seam_ = std::make_unique<ScriptedSeam>();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// The checks stand last because a failing QCOMPARE or QVERIFY returns at once. Placed earlier,
// they would leave the windows and the folder of this row to the next one.
void TestDrop::cleanup()
{
    const SeamEnd ended = endSeam(seam_);
    destroyWindows();
    expectNoWindowsLeft();
    dir_.reset();
    // An answer nobody took means that an expected box did not come, so a test must queue exactly
    // the answers its boxes will use.
    QCOMPARE(ended.unanswered, 0);
    QVERIFY(!ended.pending);
}

void TestDrop::refused_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("busy"); // a dialog of the program waits for an answer
    QTest::newRow("a web address") << QList<QUrl>{QUrl(u"https://example.org/recipe.json"_s)} << QString() << false;
    // One address that is not a local file refuses the whole drop; the local file is not taken by
    // itself.
    QTest::newRow("a local file and a web address")
        << QList<QUrl>{QUrl::fromLocalFile(u"/tmp/a.mmf"_s), QUrl(u"https://example.org/b.mmf"_s)} << QString()
        << false;
    // Having a file path is not enough: QUrl counts an address as local only with the file scheme.
    QTest::newRow("a file of another machine") << QList<QUrl>{QUrl(u"sftp://host/a.mmf"_s)} << QString() << false;
    // The text looks like a file address, but the data holds no URL list, and the text is not to
    // be read as one.
    QTest::newRow("text") << QList<QUrl>{} << QStringLiteral("file:///tmp/a.mmf") << false;
    // The URL is of the kind that is otherwise taken, so the open dialog is what refuses this
    // drop.
    QTest::newRow("a local file while a dialog is open")
        << QList<QUrl>{QUrl::fromLocalFile(u"/tmp/a.mmf"_s)} << QString() << true;
}

void TestDrop::refused()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    QFETCH(bool, busy);
    QVERIFY(startProgram());
    // Built in every row but shown only when busy. It leaves scope before cleanup destroys its
    // parent RecipeForm, which would otherwise delete an object on the stack.
    QDialog dialog(RecipeForm);
    if (busy) {
        dialog.setModal(true);
        dialog.show();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000));
    }
    QMimeData data;
    // Set only when there are URLs, so the text row carries no URL format at all, not an empty
    // one.
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    QVERIFY(!takesDrag(&data));
    // The drop is sent even though the enter was refused: it must stay unaccepted too.
    QDropEvent event(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(RecipeForm, &event);
    QVERIFY(!event.isAccepted());
    // Leaves time for queued work, so an import or a box that starts late is still caught by the
    // checks below.
    QTest::qWait(50);
    QVERIFY(seam_->shown().isEmpty());
    QVERIFY(!RecipeForm->state().Modified);
}

// The Oat Cakes line ends in one character of three UTF-8 bytes, and the box counts it as 1
// character. Each expected list is in name order, and a dropped recipe whose name is already there
// is added beside the old one, not in place of it.
void TestDrop::drop_data()
{
    QTest::addColumn<QStringList>("files"); // names in the folder, written from the fixtures below
    QTest::addColumn<QStringList>("names"); // the list afterwards
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("box"); // the box's text up to the question
    QTest::addColumn<bool>("asks");   // whether the report is offered

    // The list starts with "Apple Pie" and "Barley Broth" from own.ckz.
    QTest::newRow("meal-master, a name already there and a cut")
        << QStringList{u"two.mmf"_s}
        << QStringList{u"Apple Pie"_s, u"Barley Broth"_s, u"Barley Broth"_s, u"Oat Cakes"_s} << true
        << QStringLiteral("2 recipes came in from 1 file.\n\n1 cut to fit:\n1 character Windows-1252 cannot hold")
        << true;
    QTest::newRow("two files of two formats")
        << QStringList{u"two.mmf"_s, u"soup.json"_s}
        << QStringList{u"Apple Pie"_s, u"Barley Broth"_s, u"Barley Broth"_s, u"Lentil Soup"_s, u"Oat Cakes"_s} << true
        << QStringLiteral("3 recipes came in from 2 files.\n\n1 cut to fit:\n1 character Windows-1252 cannot hold")
        << true;
    // The folder holds two.mmf and soup.json, so 2 + 1 recipes come from it and 1 from more.ckz, 4
    // in all. The box counts what was dropped, 1 file and 1 folder, not the files found inside.
    QTest::newRow("a folder, a file beside it")
        << QStringList{u"folder"_s, u"more.ckz"_s}
        << QStringList{u"Apple Pie"_s,     u"Barley Broth"_s, u"Barley Broth"_s,
                       u"Cheese Scones"_s, u"Lentil Soup"_s,  u"Oat Cakes"_s}
        << true
        << QStringLiteral(
               "4 recipes came in from 1 file and 1 folder.\n\n1 cut to fit:\n1 character Windows-1252 cannot hold")
        << true;
    // Nothing was cut or left unread, so the box has no second part and offers no report.
    QTest::newRow("a recipe file") << QStringList{u"more.ckz"_s}
                                   << QStringList{u"Apple Pie"_s, u"Barley Broth"_s, u"Cheese Scones"_s} << true
                                   << QStringLiteral("1 recipe came in from 1 file.") << false;
    // A file that gives no recipe still gets the box and the report, but the list does not count
    // as modified.
    QTest::newRow("nothing of recipes") << QStringList{u"notes.txt"_s} << QStringList{u"Apple Pie"_s, u"Barley Broth"_s}
                                        << false
                                        << QStringLiteral("0 recipes came in from 1 file.\n\n1 not read: a recipe or a "
                                                          "file that could not be read.")
                                        << true;
}

// All fixtures are written for every row, whichever of them it drops; own.ckz has to exist before
// startProgram opens it.
void TestDrop::drop()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, names);
    QFETCH(bool, modified);
    QFETCH(QString, box);
    QFETCH(bool, asks);

    const QString own = dir_->filePath(QStringLiteral("own.ckz"));
    QVERIFY(writeRecipes(own, {QStringLiteral("Apple Pie"), QStringLiteral("Barley Broth")}));
    QVERIFY(writeRecipes(dir_->filePath(QStringLiteral("more.ckz")), {QStringLiteral("Cheese Scones")}));
    QVERIFY(writeFile(dir_->filePath(QStringLiteral("two.mmf")), kMealMaster));
    QVERIFY(writeFile(dir_->filePath(QStringLiteral("soup.json")), kJsonLd));
    QVERIFY(writeFile(dir_->filePath(QStringLiteral("notes.txt")), "Buy milk.\n"));
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("folder")));
    QVERIFY(writeFile(dir_->filePath(QStringLiteral("folder/two.mmf")), kMealMaster));
    QVERIFY(writeFile(dir_->filePath(QStringLiteral("folder/soup.json")), kJsonLd));
    QVERIFY(startProgram(own));
    QCOMPARE(RecipeForm->state().RecipeList.count(), 2);

    QStringList paths;
    for (const QString& f : files)
        paths << dir_->filePath(f);
    // Queued before the drop, since the box takes its answer when it comes up. Rows with a plain
    // OK box queue none, or cleanup would find one left over.
    if (asks)
        seam_->answerMessage(MsgResult::No);
    QVERIFY(dropFiles(paths));
    // The box comes after the import, so its arrival is the sign that the list can be checked.
    QVERIFY(QTest::qWaitFor([&] { return !seam_->shown().isEmpty(); }, 10000));

    QCOMPARE(listNames(), names);
    QCOMPARE(RecipeForm->state().Modified, modified);
    QCOMPARE(RecipeForm->findChild<QLabel*>(QStringLiteral("NumberEdit"))->text(), QString::number(names.size()));
    QCOMPARE(seam_->shown().size(), 1);
    const Shown& shown = seam_->shown().front();
    QCOMPARE(shown.what, Shown::What::Message);
    QCOMPARE(shown.buttons, asks ? MsgButtons::YesNo : MsgButtons::Ok);
    QCOMPARE(shown.text, asks ? box + QStringLiteral("\n\nSave the full report to a file?") : box);
    // The list is changed as an Add changes it: saving is offered, the
    // search list waits for the next search.
    QVERIFY(RecipeForm->state().SearchList.empty());
}

// The answers are used in the order they were queued: Yes to the question, then the path for the
// file dialog.
void TestDrop::reportSaved()
{
    QVERIFY(writeFile(dir_->filePath(QStringLiteral("two.mmf")), kMealMaster));
    QVERIFY(startProgram());
    const QString report = dir_->filePath(QStringLiteral("cut.txt"));
    seam_->answerMessage(MsgResult::Yes);
    seam_->answerFile(report);
    QVERIFY(dropFiles({dir_->filePath(QStringLiteral("two.mmf"))}));
    QVERIFY(QTest::qWaitFor([&] { return seam_->shown().size() >= 2; }, 10000));
    const Shown& asked = seam_->shown().at(1);
    QCOMPARE(asked.what, Shown::What::FileDialog);
    QVERIFY(asked.file.save);
    // The suggested name lies beside the dropped file. The script answers with cut.txt instead, so
    // finding the report there shows that the chosen path is used.
    QCOMPARE(asked.file.fileName, dir_->filePath(QStringLiteral("cookorum-report.txt")));
    QFile f(report);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY2(text.contains(QStringLiteral("two.mmf:")) && text.contains(QStringLiteral("Oat Cakes")), qPrintable(text));
    QVERIFY(text.endsWith(u'\n'));
    // The list counts as changed: the Exit question follows.
    QVERIFY(RecipeForm->state().Modified);
    QCOMPARE(listNames(), (QStringList{QStringLiteral("Barley Broth"), QStringLiteral("Oat Cakes")}));
}

void TestDrop::largeCollectionShowsProgress()
{
    // 3000 recipes of a Meal-Master file, "Recipe 0000" to "Recipe 2999".
    QByteArray many;
    // Padding to four digits makes name order equal number order: 7 becomes 0007. Without it,
    // "Recipe 10" would sort before "Recipe 2" and the last name would not be 2999.
    for (int i = 0; i < 3000; ++i)
        many += "MMMMM----- Recipe via Meal-Master (tm) v8.05\n\n      Title: Recipe "
            + QByteArray::number(i).rightJustified(4, '0')
            + "\n      Yield: 2\n\n      1 c  Flour\n\n  Stir.\n\nMMMMM\n\n";
    QVERIFY(writeFile(dir_->filePath(QStringLiteral("many.mmf")), many));
    QVERIFY(startProgram());
    // With no delay the progress window shows however fast the import runs. The setting is static
    // and outlives this test, so it is put back below.
    ProgressScope::setDelayMs(0);
    QString shown;
    QTimer watch;
    // A zero timer fires whenever the event loop is idle, so it sees the progress window only if
    // the import lets events through. The last text is kept because the window is gone by the time
    // it is compared.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* w = ProgressScope::current())
            if (QLabel* label = w->findChild<QLabel*>())
                shown = label->text();
    });
    watch.start(0);
    QVERIFY(dropFiles({dir_->filePath(QStringLiteral("many.mmf"))}));
    QVERIFY(QTest::qWaitFor([&] { return !seam_->shown().isEmpty(); }, 30000));
    watch.stop();
    ProgressScope::setDelayMs(ProgressScope::kDelayMs);
    QCOMPARE(shown, QStringLiteral("many.mmf"));
    QCOMPARE(ProgressScope::current(), nullptr);
    QCOMPARE(seam_->shown().front().text, QStringLiteral("3000 recipes came in from 1 file."));
    const QStringList names = listNames();
    QCOMPARE(names.size(), 3000);
    QCOMPARE(names.front(), QStringLiteral("Recipe 0000"));
    QCOMPARE(names.back(), QStringLiteral("Recipe 2999"));
}

// The test class is declared in a .cpp file, so its moc output has to be included after it for the
// slots to be found and the program to link.
QTEST_MAIN(TestDrop)
#include "tst_drop.moc"
