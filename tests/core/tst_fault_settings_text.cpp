// Settings files with odd line ends that the fuzzer found mishandled: a
// write must read back as written and leave every other key as it read. A
// carriage return alone ends a line, as in files from old systems, and a
// file written that way gets its new lines ended the same way.
#include "settings/settings_file.h"
#include "fail_on_warning.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cko;

class TestFaultSettingsText : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void writeReadsBack_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("file of a blank and a carriage return, new section")
            << QByteArray(" \r") << "Temp" << QByteArray(" \r[Temp]\rTemp1=tea\r");
        QTest::newRow("section header ending in a carriage return, new key")
            << QByteArray("[Temp]\r") << "Temp" << QByteArray("[Temp]\rTemp1=tea\r");
        QTest::newRow("last key ending in a carriage return, new section")
            << QByteArray("[Effort]\r\nx=1\rs\r") << "Temp" << QByteArray("[Effort]\r\nx=1\rs\r[Temp]\r\nTemp1=tea\r\n");
        QTest::newRow("carriage returns only, new key behind the others")
            << QByteArray("[Temp]\rTemp1=hot\r\r[Effort]\rEffort1=low\r") << "Temp"
            << QByteArray("[Temp]\rTemp1=hot\rTemp2=tea\r\r[Effort]\rEffort1=low\r");
    }
    void writeReadsBack()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Cookorum.ini"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        const SettingsFile file(path);
        const auto effort = file.sectionValues(QStringLiteral("Effort"));
        const QString key = section + QString::number(file.keyNames(section).size() + 1);
        QVERIFY(file.writeValue(section, key, QStringLiteral("tea")));
        QCOMPARE(file.readValue(section, key), QStringLiteral("tea"));
        QVERIFY(file.sectionValues(QStringLiteral("Effort")) == effort);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), after);
    }
};

QTEST_GUILESS_MAIN(TestFaultSettingsText)
#include "tst_fault_settings_text.moc"
