// The recipe record, the recipe file and the recipe lists.
#include "data/recipe_file.h"
#include "data/recipe_list.h"
#include "fail_on_warning.h"
#include "file_bytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cko;
using namespace Qt::StringLiterals;
using cko::test::readBytes;
using cko::test::writeBytes;

namespace {

// Checks how recipe records are read, written, ordered and looked up. The file tests compare raw
// bytes, because a record in memory is the same 3463 bytes as in the file and damaged values must
// survive a round trip. The list tests build short lists with named() and compare their order
// through names(). Lists known to be sorted and lists that are not are both tried, since lookups
// take a different path for each but must agree on the result.
RecordPtr named(const char* name, int tag = 0)
{
    auto r = newRecord();
    r->Name.assign(name);
    // The tag is kept as text in Serves, so that records of the same name can be told apart after
    // an insert.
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

} // namespace

class TestRecipeData : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before every test function and again before every data row, so the
    // warning check is renewed for each case.
    void init() { cko::test::failOnAnyWarning(); }
    void fileSizes_data();
    void fileSizes();
    void writeFiveReadBack();
    void damagedRecordRoundTrips();
    void fieldPlacesInTheFile();
    void insertOrder();
    void insertIntoUnsortedList();
    void findRecipe_data();
    void findRecipe();
    void sameNameQuestion();
    void sampleFile();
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
    QTest::newRow("more records than one read takes") << 3463 * 600 << true << 600;
    // The tail is one byte short of a 601st record, the largest remainder there can be.
    QTest::newRow("many records and a partial one") << 3463 * 600 + 3462 << false << 600;
    QTest::newRow("more than one progress step") << 3463 * 2500 << true << 2500;
}

// The same bytes give the same records from a buffer and from a file, each
// record the bytes at its place.
void TestRecipeData::fileSizes()
{
    QFETCH(int, bytes);
    QFETCH(bool, ok);
    QFETCH(int, records);
    QByteArray content(bytes, '\0');
    // The pattern shifts from record to record: byte 0 is 0 in record 0 and (3463 * 7 + 1) & 0xFF
    // = 178 in record 1. A record taken from its neighbour's place would therefore fail the
    // comparison below.
    for (int i = 0; i < bytes; ++i)
        content[i] = char((i * 7 + i / 3463) & 0xFF);
    const auto expectedStatus = ok ? FileResult::Status::Ok : FileResult::Status::PartialRecord;

    RecipeList parsed;
    parsed.append(named("already there"));
    const FileResult p = parseRecords(content, parsed);
    QCOMPARE(p.status, expectedStatus);
    // Parsing appends behind what the list held. With a partial record at the end it reports
    // PartialRecord but still keeps the whole records before it.
    QCOMPARE(parsed.count(), 1 + records);
    QCOMPARE(names(parsed).first(), QStringLiteral("already there"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.ckz"));
    writeBytes(path, content);
    RecipeList list;
    int reports = 0;
    const FileResult r = ReadRecipeFile(path, list, [&](qint64 done, qint64 total) {
        QVERIFY(done > 0 && done <= total);
        QCOMPARE(total, qint64(bytes));
        ++reports;
    });
    QCOMPARE(r.status, expectedStatus);
    QCOMPARE(bool(r), ok);
    // A file of a size that is no whole number of records is refused by
    // its size, unread.
    QCOMPARE(list.count(), ok ? records : 0);
    // Progress is reported once per 8 MiB: 2500 records are 8,657,500 bytes, just above 8,388,608,
    // and give one report, while 600 records give none.
    QCOMPARE(reports, bytes >= (8 << 20) ? 1 : 0);
    for (int i = 0; i < records; ++i) {
        const QByteArrayView expected = QByteArrayView(content).sliced(qsizetype(i) * 3463, 3463);
        if (ok)
            QVERIFY(std::memcmp(list.at(i), expected.data(), kRecordSize) == 0);
        // The index is one higher here because "already there" stands at 0 in the parsed list.
        QVERIFY(std::memcmp(parsed.at(i + 1), expected.data(), kRecordSize) == 0);
    }
}

void TestRecipeData::writeFiveReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("five.ckz"));
    RecipeList list;
    for (const char* n : {"a", "b", "c", "d", "e"})
        list.append(named(n));
    QVERIFY(WriteRecipeFile(path, list));
    // Five records of 3463 bytes with no header or trailer.
    QCOMPARE(QFileInfo(path).size(), 17315);
    RecipeList back;
    QVERIFY(ReadRecipeFile(path, back));
    QCOMPARE(back.count(), 5);
    // The parent folder does not exist, so the write must fail and give a reason in detail.
    const FileResult failed = WriteRecipeFile(dir.filePath(QStringLiteral("no/such/folder.ckz")), list);
    QCOMPARE(failed.status, FileResult::Status::WriteFailed);
    QVERIFY(!failed.detail.isEmpty());
    for (int i = 0; i < 5; ++i)
        QVERIFY(std::memcmp(back.at(i), list.at(i), kRecordSize) == 0);
    QCOMPARE(ReadRecipeFile(dir.filePath(QStringLiteral("missing.ckz")), back).status, FileResult::Status::OpenFailed);
    QCOMPARE(ReadRecipeFile(QString(), back).status, FileResult::Status::OpenFailed);
    QCOMPARE(ReadRecipeFile(dir.path(), back).status, FileResult::Status::NotAFile);
    // None of the three failed reads above may add to the list or empty it.
    QCOMPARE(back.count(), 5);
}

void TestRecipeData::damagedRecordRoundTrips()
{
    QByteArray bytes(3463, '\xEE');
    bytes[0] = char(200);          // length above capacity
    // The count is a little-endian 16-bit value, so FD FF is 0xFFFD, which is -3.
    bytes[179] = char(0xFD);       // IngredientCount -3
    bytes[180] = char(0xFF);
    bytes[1821] = char(99);        // DirectionCount 99
    // The high byte must be cleared: with the filler left in, 0xEE63 would be a negative count
    // instead of 99.
    bytes[1822] = 0;
    RecipeList list;
    QVERIFY(parseRecords(bytes, list));
    QTemporaryDir dir;
    // The accessors clamp what they return: length 200 reads as 20, count -3 as 0 and count 99 as
    // 40. The stored bytes stay as they are, which the comparison at the end of the test proves.
    QCOMPARE(list.at(0)->Name.size(), 20);
    QCOMPARE(list.at(0)->ingredientLines(), 0);
    QCOMPARE(list.at(0)->directionLines(), 40);
    QVERIFY(WriteRecipeFile(dir.filePath(QStringLiteral("e.ckz")), list));
    QFile f(dir.filePath(QStringLiteral("e.ckz")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
}

void TestRecipeData::fieldPlacesInTheFile()
{
    RecipeList list;
    auto r = named("Stew");
    r->Total.assign("01:30");
    r->Comment.assign("hearty");
    // The two bytes differ, so a swapped order would show, and neither is zero, which would end
    // the literal that the test compares with.
    r->IngredientCount.set(0x0102);
    r->Ingredients[0].assign("first");
    r->Ingredients[39].assign("last");
    // A negative count must be written as it is, not clamped to 0.
    r->DirectionCount.set(-3);
    r->Directions[1].assign("second");
    list.append(std::move(r));
    QTemporaryDir dir;
    QVERIFY(WriteRecipeFile(dir.filePath(QStringLiteral("f.ckz")), list));
    QFile f(dir.filePath(QStringLiteral("f.ckz")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    QCOMPARE(b.size(), 3463);
    QCOMPARE(b.mid(0, 5), QByteArray("\x04Stew"));
    // The literal is split because a hex escape takes every hex digit that follows; unsplit, the 0
    // and 1 of the time would join the \x05. The f of "first" below needs the same split.
    QCOMPARE(b.mid(126, 6), QByteArray("\x05" "01:30"));
    QCOMPARE(b.mid(138, 7), QByteArray("\x06hearty"));
    QCOMPARE(b.mid(179, 2), QByteArray("\x02\x01"));          // little-endian
    // Ingredient lines count from 1 in this formula: the first is at 181, right behind the two
    // count bytes at 179, and the fortieth at 1780, ending where DirectionCount starts at 1821.
    QCOMPARE(b.mid(140 + 41 * 1, 6), QByteArray("\x05" "first")); // line i at 140 + 41 i
    QCOMPARE(b.mid(140 + 41 * 40, 5), QByteArray("\x04last"));
    QCOMPARE(b.mid(1821, 2), QByteArray("\xFD\xFF"));
    // Directions start at 1823, so the second is at 1864; forty of them end at 3463, the size of
    // the record.
    QCOMPARE(b.mid(1782 + 41 * 2, 7), QByteArray("\x06second"));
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
    // Names are ordered by byte value, so capitals come before all small letters, and a name comes
    // before a longer one that begins with it.
    QCOMPARE(names(list), (QStringList{u"A"_s, u"Pie"_s, u"Pie crust"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    QCOMPARE(FindRecipe(list, "Pie"), 1);
    QCOMPARE(FindRecipe(list, "pie"), -1);
    QCOMPARE(FindRecipe(list, "Pie "), -1);
}

void TestRecipeData::insertIntoUnsortedList()
{
    // A list read from a file keeps the file's order; a new record goes in
    // front of the first record whose name is not smaller.
    RecipeList list;
    for (const char* n : {"m", "c", "x", "a"})
        list.append(named(n));
    // "m" at the front is already not smaller than "d", so the search stops there and never gets
    // to "c".
    InsertRecipe(list, named("d"), {});
    QCOMPARE(names(list), (QStringList{u"d"_s, u"m"_s, u"c"_s, u"x"_s, u"a"_s}));
    // "d", "m" and "c" are smaller and "x" is not, so "n" goes to position 3.
    InsertRecipe(list, named("n"), {});
    QCOMPARE(names(list), (QStringList{u"d"_s, u"m"_s, u"c"_s, u"n"_s, u"x"_s, u"a"_s}));
    // No name is equal or greater, so the record goes to the end.
    InsertRecipe(list, named("z"), {});
    QCOMPARE(names(list), (QStringList{u"d"_s, u"m"_s, u"c"_s, u"n"_s, u"x"_s, u"a"_s, u"z"_s}));
    // "a" stands behind greater names, where a binary search would miss it; the lookup has to walk
    // an unsorted list.
    QCOMPARE(FindRecipe(list, "a"), 5);
}

void TestRecipeData::findRecipe_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("position");
    // Exactly 20 characters, the capacity of the Name field, so the longer query below must match
    // once it is cut.
    const QString twenty = QStringLiteral("Grandmother's Sunday");
    QTest::newRow("empty list") << QStringList{} << "Stew" << -1;
    QTest::newRow("exact match") << QStringList{u"Dal"_s, u"Stew"_s} << u"Stew"_s << 1;
    QTest::newRow("case counts") << QStringList{u"Stew"_s} << u"stew"_s << -1;
    QTest::newRow("a trailing blank counts") << QStringList{u"Stew"_s} << u"Stew "_s << -1;
    QTest::newRow("the last of one name") << QStringList{u"Stew"_s, u"Stew"_s, u"Stew"_s} << u"Stew"_s << 2;
    QTest::newRow("a long query compares its first 20") << QStringList{u"Dal"_s, twenty} << twenty + u" roast"_s << 1;
    QTest::newRow("a prefix is no match") << QStringList{u"Pie crust"_s} << u"Pie"_s << -1;
}

void TestRecipeData::findRecipe()
{
    QFETCH(QStringList, list);
    QFETCH(QString, query);
    QFETCH(int, position);
    RecipeList sorted;
    RecipeList unsorted;
    for (const QString& n : list) {
        sorted.append(named(n.toLatin1().constData()));
        unsorted.append(named(n.toLatin1().constData()));
    }
    // '~' sorts behind all letters, so this record at the front breaks the order and moves the
    // others up by one place. That is why the unsorted lookup expects position + 1.
    unsorted.insertAt(0, named("~ out of order"));
    QVERIFY(sorted.knownSorted());
    // With an empty input list the extra record stands alone, and a single record cannot be out of
    // order.
    QVERIFY(list.isEmpty() || !unsorted.knownSorted());
    const QByteArray q = query.toLatin1();
    QCOMPARE(FindRecipe(sorted, std::string_view(q.constData(), q.size())), position);
    QCOMPARE(FindRecipe(unsorted, std::string_view(q.constData(), q.size())), position < 0 ? -1 : position + 1);
}

void TestRecipeData::sampleFile()
{
    // The sample file that ships with the program: complete recipes, in
    // name order.
    RecipeList list;
    QVERIFY(ReadRecipeFile(QStringLiteral(COOKORUM_DIST_DIR "/sample.ckz"), list));
    QVERIFY(list.count() >= 12);
    for (int i = 0; i < list.count(); ++i) {
        const RecipeRecord* r = list.at(i);
        QVERIFY(!r->Name.empty() && !r->Group.empty() && !r->Course.empty() && !r->Cuisine.empty());
        QVERIFY(!r->Effort.empty() && !r->Temp.empty() && !r->Serves.empty());
        // Five characters, as in "01:30"; the search by time compares such texts, so the leading
        // zero matters.
        QCOMPARE(r->Total.size(), 5);
        QVERIFY(r->ingredientLines() >= 3);
        QVERIFY(r->directionLines() >= 3);
        // Strictly smaller, so the sample may not hold the same name twice either.
        if (i > 0)
            QVERIFY(compareNames(list.at(i - 1)->Name.view(), r->Name.view()) < 0);
    }
}

void TestRecipeData::sameNameQuestion()
{
    // The same outcome on a list known to be sorted (binary search) and on
    // one read from an unsorted file (the linear walk).
    for (bool sorted : {true, false}) {
        RecipeList list;
        if (!sorted) {
            // These two are out of order with each other, and both sort behind "Stew", so the new
            // records land at the front in both rounds and the same positions can be checked.
            list.append(named("zz"));
            list.append(named("a"));
            QVERIFY(!list.knownSorted());
        }
        int asked = 0;
        // No "Stew" is there yet, so the record goes in without the question being asked.
        InsertRecipe(list, named("Stew", 1), [&] { ++asked; return NameTaken::AddNew; });
        QCOMPARE(asked, 0);
        InsertRecipe(list, named("Stew", 2), [&] { ++asked; return NameTaken::AddNew; });
        QCOMPARE(asked, 1);
        // A run of one name stands newest first; FindRecipe gives the oldest.
        QCOMPARE(list.at(0)->Serves.view(), std::string_view("2"));
        QCOMPARE(FindRecipe(list, "Stew"), 1);
        // ReplaceOld overwrites the first record of the run, tag 2 at position 0, not the one
        // FindRecipe gives. Tag 1 stays at position 1 and the count does not grow.
        InsertRecipe(list, named("Stew", 3), [&] { ++asked; return NameTaken::ReplaceOld; });
        QCOMPARE(asked, 2);
        // The unsorted list also holds "zz" and "a".
        QCOMPARE(list.count(), sorted ? 2 : 4);
        QCOMPARE(list.at(0)->Serves.view(), std::string_view("3"));
        QCOMPARE(list.at(1)->Serves.view(), std::string_view("1"));
        // The query is cut to its first 20 characters, which are still longer than "Stew", so it
        // matches nothing.
        QCOMPARE(FindRecipe(list, "Stew 12345678901234567890"), -1);
    }
}

// Creates a QCoreApplication without any GUI. The .moc include below is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRecipeData)
#include "tst_recipe_data.moc"
