// Settings files that are not what they seem: a FIFO (that no one writes
// into), a link to an endless device, a sparse file of gigabytes, a file a
// little over the size bound, a folder. Each reads as a file with no words
// at once, without waiting and without reading it, and none of them is
// replaced by a write. Also: words added in one write give exactly the file
// that writing them key by key gives, a hundred thousand words load, and an
// add that fails reads the file a few times, not once per word.
#include "fail_on_warning.h"
#include "file_bytes.h"
#include "data/safe_save.h"
#include "settings/choice_lists.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace cko;

namespace {

using cko::test::filesIn;
using cko::test::readBytes;
using cko::test::writeBytes;

} // namespace

class TestSettingsHostile : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void notARegularFile_data();
    void notARegularFile();
    void sizeBound_data();
    void sizeBound();
    void oneWriteEqualsKeyByKey_data();
    void oneWriteEqualsKeyByKey();
    void manyWords();
    void failedAddReadsFewTimes_data();
    void failedAddReadsFewTimes();
    void wordsByTheRule_data();
    void wordsByTheRule();
};

void TestSettingsHostile::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a link to /dev/zero") << "zero";
    QTest::newRow("a link to a FIFO") << "fifolink";
    QTest::newRow("a folder") << "folder";
}

void TestSettingsHostile::notARegularFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Cookorum.ini"));
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1StringView("fifo")) {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == QLatin1StringView("fifolink")) {
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("pipe")), path));
    } else if (kind == QLatin1StringView("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        QVERIFY(QDir().mkdir(path));
    }
    const SettingsFile file(path);
    for (const QString& section : choiceSections())
        QCOMPARE(loadChoiceWords(file, section), QStringList());
    QCOMPARE(file.readValue(QStringLiteral("Cuisine"), QStringLiteral("Cuisine1")), QString());
    QString error;
    QVERIFY(!addChoiceWord(file, QStringLiteral("Cuisine"), QStringLiteral("thai"), &error));
    QVERIFY(!error.isEmpty());
    struct stat st {};
    QCOMPARE(::lstat(name.constData(), &st), 0);
    QVERIFY(!S_ISREG(st.st_mode));
    QCOMPARE(filesIn(dir.path()).size(), kind == QLatin1StringView("fifolink") ? 2 : 1);
}

void TestSettingsHostile::sizeBound_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("at the bound") << kMaxSettingsFileSize << true;
    QTest::newRow("one byte over") << kMaxSettingsFileSize + 1 << false;
    QTest::newRow("a sparse 2 GiB file") << (qint64(2) << 30) << false;
}

// The words stand at the start; the rest is blanks (or a hole).
void TestSettingsHostile::sizeBound()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Cookorum.ini"));
    const QByteArray head("[Cuisine]\nCuisine1=thai\n");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(head), head.size());
        if (size <= 64 << 20)
            QCOMPARE(f.write(QByteArray(size - head.size(), ' ')), size - head.size());
        else
            QVERIFY(f.resize(size));
    }
    const SettingsFile file(path);
    QCOMPARE(loadChoiceWords(file, QStringLiteral("Cuisine")),
             read ? QStringList{QStringLiteral("thai")} : QStringList());
    QString error;
    // At the bound, the word would take the file past it: refused too.
    QVERIFY(!addChoiceWord(file, QStringLiteral("Cuisine"), QStringLiteral("greek"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(QFileInfo(path).size(), size);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestSettingsHostile::oneWriteEqualsKeyByKey_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::newRow("no file") << QByteArray() << "Course";
    QTest::newRow("other sections only, no line end at the end") << QByteArray("[Temp]\nTemp1=hot") << "Course";
    QTest::newRow("keys out of order, a gap and a duplicate")
        << QByteArray("[Course]\nCourse3=c\ncourse1 = a\nCourse3=x\nCourse5=\"  e \"\n\n\n[Temp]\r\nTemp1=1\n") << "Course";
    QTest::newRow("blank lines and comments inside the section")
        << QByteArray("[Group]\n; mine\nGroup1=a\n\n;end\n\n[Group]\nGroup1=z\n") << "Group";
    QTest::newRow("carriage returns only, header last without line end") << QByteArray("x\r[Effort]") << "Effort";
    QTest::newRow("values to quote and to change") << QByteArray("[Temp]\nTemp1= warm\nTemp2=\"q\"\nTemp9=\n")
                                                   << "Temp";
}

void TestSettingsHostile::oneWriteEqualsKeyByKey()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString one = dir.filePath(QStringLiteral("one.ini"));
    const QString each = dir.filePath(QStringLiteral("each.ini"));
    if (!before.isEmpty()) {
        writeBytes(one, before);
        writeBytes(each, before);
    }
    QVERIFY(addChoiceWord(SettingsFile(one), section, QStringLiteral(" new word ")));
    std::vector<std::pair<QString, QString>> values;
    for (const auto& entry : SettingsFile(each).sectionValues(section))
        values.emplace_back(section + QString::number(values.size() + 1), entry.second);
    values.emplace_back(section + QString::number(values.size() + 1), QStringLiteral(" new word "));
    for (const auto& [key, value] : values)
        QVERIFY(SettingsFile(each).writeValue(section, key, value));
    QCOMPARE(readBytes(one), readBytes(each));
}

void TestSettingsHostile::manyWords()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Cookorum.ini"));
    QByteArray text("[Cuisine]\n");
    const int n = 100000;
    for (int i = 1; i <= n; ++i)
        text += "Cuisine" + QByteArray::number(i) + "=word" + QByteArray::number(i) + '\n';
    writeBytes(path, text);
    const SettingsFile file(path);
    const QStringList words = loadChoiceWords(file, QStringLiteral("Cuisine"));
    QCOMPARE(words.size(), n);
    QCOMPARE(words.constLast(), QStringLiteral("word%1").arg(n));
    QVERIFY(addChoiceWord(file, QStringLiteral("Cuisine"), QStringLiteral("last")));
    QCOMPARE(readBytes(path), text + "Cuisine" + QByteArray::number(n + 1) + "=last\n");
}

void TestSettingsHostile::failedAddReadsFewTimes_data()
{
    QTest::addColumn<QByteArray>("keyForm"); // the section's keys: %1 the key's place, from 1
    QTest::newRow("words in order") << QByteArray("Cuisine%1");
    QTest::newRow("words to number anew") << QByteArray("Cuisine%1x");
}

// A disk that takes no write: the add fails with the disk's reason and the
// file is as it was, after a few readings of it (the halving of the keys),
// not one per key.
void TestSettingsHostile::failedAddReadsFewTimes()
{
    QFETCH(QByteArray, keyForm);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Cookorum.ini"));
    QByteArray text("[Cuisine]\n");
    const int n = 5000;
    for (int i = 1; i <= n; ++i)
        text += QByteArray(keyForm).replace("%1", QByteArray::number(i)) + "=word" + QByteArray::number(i) + '\n';
    writeBytes(path, text);
    int readings = 0;
    fileio::setFaultHook([&](fileio::Call c) {
        if (c == fileio::Call::OpenRead)
            ++readings;
        return c == fileio::Call::Write ? ENOSPC : 0;
    });
    QString error;
    const bool added = addChoiceWord(SettingsFile(path), QStringLiteral("Cuisine"), QStringLiteral("last"), &error);
    fileio::setFaultHook({});
    QVERIFY(!added);
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QCOMPARE(readBytes(path), text);
    QVERIFY2(readings <= 2 + 2 * 14, qPrintable(QString::number(readings)));
}

void TestSettingsHostile::wordsByTheRule_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::newRow("gap and a far number") << QByteArray("Cuisine1=a\nCuisine3=c\nCuisine99999999999=z\n");
    QTest::newRow("names in other cases, twice") << QByteArray("CUISINE2=b\ncuisine1=a\nCuisine2=x\ncuisine1=\n");
    QTest::newRow("empty values and other names") << QByteArray("Cuisine1=\nCuisine2=b\nfoo=f\nFOO=g\nbar=\n");
    QTest::newRow("leading zero and sign") << QByteArray("Cuisine01=a\nCuisine+1=b\nCuisine1=c\nCuisine-2=d\n");
    QTest::newRow("the section's name alone and longer words")
        << QByteArray("Cuisine=a\nCuisines1=b\nCuisine1=123456789012345678901234\n");
    QTest::newRow("a number standing for itself") << QByteArray("Cuisine2=b\nCuisine2=c\nCuisine1=a\n");
}

// The words are those of the rule: n entries (keys with a value, a name
// written twice counting once), then the values of Cuisine1 .. Cuisinen, as
// a table of the names gives them.
void TestSettingsHostile::wordsByTheRule()
{
    QFETCH(QByteArray, section);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Cookorum.ini"));
    writeBytes(path, "[Temp]\nTemp1=t\n[Cuisine]\n" + section + "[Course]\nCourse1=c\n");
    const SettingsFile file(path);
    QHash<QString, QString> entries;
    for (const auto& [name, value] : file.sectionValues(QStringLiteral("Cuisine")))
        if (!value.isEmpty())
            entries.insert(name.toCaseFolded(), value);
    QStringList expected;
    for (qsizetype i = 1; i <= entries.size(); ++i)
        expected << entries.value(QStringLiteral("cuisine%1").arg(i)).left(kChoiceWordLength);
    QCOMPARE(loadChoiceWords(file, QStringLiteral("Cuisine")), expected);
    const auto all = loadAllChoiceWords(file);
    for (std::size_t k = 0; k < all.size(); ++k)
        QCOMPARE(all[k], loadChoiceWords(file, choiceSections()[k]));
}

QTEST_GUILESS_MAIN(TestSettingsHostile)
#include "tst_settings_hostile.moc"
