// The recipe record, the recipe file and the recipe lists.
#include "data/recipe_file.h"
#include "data/recipe_list.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cko;

namespace {

RecordPtr named(const char* name, int tag = 0)
{
    auto r = newRecord();
    r->Name.assign(name);
    r->Serves.assign(std::to_string(tag));
    return r;
}

QStringList names(const RecipeList& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << QString::fromLatin1(list.at(i)->Name.view().data(), list.at(i)->Name.size());
    return out;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TestRecipeData : public QObject {
    Q_OBJECT
private slots:
    void fileSizes_data();
    void fileSizes();
    void writeFiveReadBack();
    void damagedRecordRoundTrips();
    void insertOrder();
    void sameNameQuestion();
};

void TestRecipeData::fileSizes_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("records");
    QTest::newRow("empty file") << 0 << true << 0;
    QTest::newRow("three records") << 3463 * 3 << true << 3;
    QTest::newRow("trailing partial record") << 3463 * 3 + 100 << false << 3;
    QTest::newRow("shorter than one record") << 1 << false << 0;
}

void TestRecipeData::fileSizes()
{
    QFETCH(int, bytes);
    QFETCH(bool, ok);
    QFETCH(int, records);
    QTemporaryDir dir;
    const QString path = dir.filePath("f.ckz");
    writeBytes(path, QByteArray(bytes, '\x07'));
    RecipeList list;
    QCOMPARE(ReadRecipeFile(path, list), ok);
    QCOMPARE(list.count(), records);
}

void TestRecipeData::writeFiveReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("five.ckz");
    RecipeList list;
    for (const char* n : {"a", "b", "c", "d", "e"})
        list.append(named(n));
    QVERIFY(WriteRecipeFile(path, list));
    QCOMPARE(QFileInfo(path).size(), 17315);
    RecipeList back;
    QVERIFY(ReadRecipeFile(path, back));
    QCOMPARE(back.count(), 5);
    for (int i = 0; i < 5; ++i)
        QVERIFY(std::memcmp(back.at(i), list.at(i), kRecordSize) == 0);
    QVERIFY(!ReadRecipeFile(dir.filePath("missing.ckz"), back));
    QVERIFY(!ReadRecipeFile(dir.path(), back));
}

void TestRecipeData::damagedRecordRoundTrips()
{
    QByteArray bytes(3463, '\xEE');
    bytes[0] = char(200);          // length above capacity
    bytes[179] = char(0xFD);       // IngredientCount -3
    bytes[180] = char(0xFF);
    bytes[1821] = char(99);        // DirectionCount 99
    bytes[1822] = 0;
    QTemporaryDir dir;
    writeBytes(dir.filePath("d.ckz"), bytes);
    RecipeList list;
    QVERIFY(ReadRecipeFile(dir.filePath("d.ckz"), list));
    QCOMPARE(list.at(0)->Name.size(), 20);
    QCOMPARE(list.at(0)->ingredientLines(), 0);
    QCOMPARE(list.at(0)->directionLines(), 40);
    QVERIFY(WriteRecipeFile(dir.filePath("e.ckz"), list));
    QFile f(dir.filePath("e.ckz"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
}

void TestRecipeData::insertOrder()
{
    RecipeList list;
    for (const char* n : {"a", "c"})
        InsertRecipe(list, named(n), {});
    InsertRecipe(list, named("b"), {});
    InsertRecipe(list, named("d"), {});
    InsertRecipe(list, named("A"), {});
    InsertRecipe(list, named("Pie crust"), {});
    InsertRecipe(list, named("Pie"), {});
    QCOMPARE(names(list), (QStringList{"A", "Pie", "Pie crust", "a", "b", "c", "d"}));
    QCOMPARE(FindRecipe(list, "Pie"), 1);
    QCOMPARE(FindRecipe(list, "pie"), -1);
    QCOMPARE(FindRecipe(list, "Pie "), -1);
}

void TestRecipeData::sameNameQuestion()
{
    // The same outcome on a list known to be sorted (binary search) and on
    // one read from an unsorted file (the linear walk).
    for (bool sorted : {true, false}) {
        RecipeList list;
        if (!sorted)
            list.append(named("zz"));
        int asked = 0;
        InsertRecipe(list, named("Stew", 1), [&] { ++asked; return NameTaken::AddNew; });
        QCOMPARE(asked, 0);
        InsertRecipe(list, named("Stew", 2), [&] { ++asked; return NameTaken::AddNew; });
        QCOMPARE(asked, 1);
        // A run of one name stands newest first; FindRecipe gives the oldest.
        QCOMPARE(list.at(0)->Serves.view(), std::string_view("2"));
        QCOMPARE(FindRecipe(list, "Stew"), 1);
        InsertRecipe(list, named("Stew", 3), [&] { ++asked; return NameTaken::ReplaceOld; });
        QCOMPARE(asked, 2);
        QCOMPARE(list.count(), sorted ? 2 : 3);
        QCOMPARE(list.at(0)->Serves.view(), std::string_view("3"));
        QCOMPARE(list.at(1)->Serves.view(), std::string_view("1"));
        QCOMPARE(FindRecipe(list, "Stew 12345678901234567890"), -1);
    }
}

QTEST_GUILESS_MAIN(TestRecipeData)
#include "tst_recipe_data.moc"
