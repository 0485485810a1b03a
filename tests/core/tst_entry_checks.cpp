// The time shape and the whole-number test of the entry fields.
#include "data/entry_checks.h"
#include "fail_on_warning.h"

#include <QTest>

using namespace cko;

// Checks the two tests made on text typed into entry fields. IsValidTime looks only at the shape
// of the first five characters, while IsWholeNumber asks whether the entire text reads as a signed
// 32-bit number, decimal or hexadecimal after a dollar sign. Each has a table of texts with the
// answer expected, and the rows mark where accepted text ends and refused text begins.
class TestEntryChecks : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void validTime_data();
    void validTime();
    void wholeNumber_data();
    void wholeNumber();
};

void TestEntryChecks::validTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("two digits colon two digits") << "01:30" << true;
    // Only digits and colon are checked, not their values, so no caller may take a valid time for
    // a real hour and minute.
    QTest::newRow("hours and minutes out of range") << "99:99" << true;
    QTest::newRow("longer text, first five right") << "12:34xyz" << true;
    QTest::newRow("one digit before the colon") << "1:30" << false;
    QTest::newRow("four characters after an Add") << "0:00" << false;
    QTest::newRow("full stop for the colon") << "01.30" << false;
    // The colon is the fourth character here; it must be the third.
    QTest::newRow("misplaced colon") << "013:0" << false;
    QTest::newRow("letter for a digit") << "0a:30" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank before") << " 1:30" << false;
    // U+0661 is an Arabic-Indic digit, which QChar::isDigit would accept; only 0 to 9 count here.
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("0\u0661:30") << false;
}

void TestEntryChecks::validTime()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(IsValidTime(text), valid);
}

void TestEntryChecks::wholeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");
    QTest::newRow("digits") << "4" << true;
    QTest::newRow("leading blanks") << "   12" << true;
    QTest::newRow("plus sign") << "+7" << true;
    QTest::newRow("minus sign") << "-7" << true;
    // Length alone is no reason to refuse: these thirteen digits are worth 42.
    QTest::newRow("leading zeros") << "0000000000042" << true;
    QTest::newRow("hexadecimal") << "$1F" << true;
    QTest::newRow("hexadecimal small letters") << "$ff" << true;
    QTest::newRow("negative hexadecimal") << "-$10" << true;
    QTest::newRow("largest") << "2147483647" << true;
    QTest::newRow("smallest") << "-2147483648" << true;
    QTest::newRow("largest hexadecimal") << "$7FFFFFFF" << true;
    // The sign counts before the range is judged: 0x80000000 is 2147483648, which fits only as a
    // negative number.
    QTest::newRow("smallest hexadecimal") << "-$80000000" << true;
    QTest::newRow("above the range") << "2147483648" << false;
    QTest::newRow("below the range") << "-2147483649" << false;
    QTest::newRow("hexadecimal above the range") << "$80000000" << false;
    // The value is 4294967295 and is refused, not wrapped round to -1.
    QTest::newRow("hexadecimal all ones") << "$FFFFFFFF" << false;
    // Too large even for 64 bits, so a sum that overflows must not come back into range.
    QTest::newRow("very long") << "99999999999999999999999999" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("sign only") << "-" << false;
    QTest::newRow("dollar only") << "$" << false;
    // Blanks are skipped in front only.
    QTest::newRow("trailing blank") << "12 " << false;
    QTest::newRow("blank after the sign") << "- 12" << false;
    QTest::newRow("two signs") << "+-1" << false;
    QTest::newRow("hex letters without dollar") << "1F" << false;
    QTest::newRow("decimal point") << "1.5" << false;
    QTest::newRow("tab before") << "\t1" << false;
}

void TestEntryChecks::wholeNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, whole);
    QCOMPARE(IsWholeNumber(text), whole);
}

QTEST_GUILESS_MAIN(TestEntryChecks)
#include "tst_entry_checks.moc"
