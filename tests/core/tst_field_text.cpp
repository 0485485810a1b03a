// Text into and out of a record's counted fields and line slots.
#include "data/field_text.h"
#include "fail_on_warning.h"

#include <QTest>
#include <cstring>

using namespace cko;

// Checks how text is stored in a record's fields, which hold a length and a fixed number of
// characters, and how it is read back. storeText and storeLines cut what is too long and leave the
// bytes they do not need as they were; textOf and linesOf return only what the length or the count
// covers.
class TestFieldText : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void storedText_data();
    void storedText();
    void bytesBehindTheLengthStay();
    void lines_data();
    void lines();
};

void TestFieldText::storedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("fits") << "12:30" << QByteArray("12:30");
    QTest::newRow("cut to the field's five characters") << "12:3456" << QByteArray("12:34");
    QTest::newRow("Windows-1252 bytes") << QString::fromUtf8("é€") << QByteArray("\xe9\x80");
    // The Chinese character has no place in Windows-1252, so the question mark is stored for it.
    QTest::newRow("no byte: a question mark") << QString::fromUtf8("a\u4e2d") << QByteArray("a?");
    QTest::newRow("empty") << "" << QByteArray();
}

void TestFieldText::storedText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    Text5 field{};
    storeText(field, text);
    QCOMPARE(QByteArray(field.view().data(), field.size()), bytes);
    QCOMPARE(fieldBytes(text, Text5::capacity), bytes);
    // The comparison is with the stored bytes, not the text given, since cut or replaced
    // characters cannot come back.
    QCOMPARE(textOf(field), ansi::toUnicode(bytes));
}

void TestFieldText::bytesBehindTheLengthStay()
{
    Name20 field{};
    storeText(field, QStringLiteral("abcdef"));
    storeText(field, QStringLiteral("xy"));
    QCOMPARE(field.size(), 2);
    // Two characters written over "abcdef" change only the first two; the length alone hides
    // "cdef".
    QCOMPARE(QByteArray(field.chars, 6), QByteArray("xycdef"));
}

void TestFieldText::lines_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("stored");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("some") << 3 << 3;
    QTest::newRow("all forty") << 40 << 40;
    QTest::newRow("more than forty: the first forty") << 45 << 40;
}

void TestFieldText::lines()
{
    QFETCH(int, count);
    QFETCH(int, stored);
    RecipeRecord r{};
    // The last slot is filled by hand as a marker. Counts of 0 and 3 must leave it alone, 40 and
    // 45 overwrite it.
    std::memcpy(r.Ingredients[39].chars, "old", 3);
    r.Ingredients[39].length = 3;
    QStringList in;
    for (int i = 0; i < count; ++i)
        in << QStringLiteral("line %1 ").arg(i).repeated(6); // longer than a slot
    storeLines(in, r.IngredientCount, r.Ingredients);
    QCOMPARE(int(r.IngredientCount.get()), stored);
    const QStringList out = linesOf(r.ingredientLines(), r.Ingredients);
    QCOMPARE(out.size(), stored);
    for (int i = 0; i < stored; ++i)
        QCOMPARE(out.at(i), in.at(i).left(40));
    if (stored < 40) // a slot beyond the count keeps its bytes
        QCOMPARE(textOf(r.Ingredients[39]), QStringLiteral("old"));
}

QTEST_GUILESS_MAIN(TestFieldText)
#include "tst_field_text.moc"
