// Settings files with odd line ends that the fuzzer found mishandled: a
// write must read back as written and leave every other key as it read.
#include "settings/settings_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cko;

class TestFaultSettingsText : public QObject {
    Q_OBJECT
private slots:
    void writeReadsBack_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("file of a blank and a carriage return, new section")
            << QByteArray(" \r") << "Temp" << QByteArray(" \r\n[Temp]\nTemp1=tea\n");
        QTest::newRow("section header ending in a carriage return, new key")
            << QByteArray("[Temp]\r") << "Temp" << QByteArray("[Temp]\r\nTemp1=tea\n");
        QTest::newRow("last key ending in a carriage return, new section")
            << QByteArray("[Effort]\r\nx=1\rs\r") << "Temp" << QByteArray("[Effort]\r\nx=1\rs\r\n[Temp]\r\nTemp1=tea\r\n");
    }
    void writeReadsBack()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("Cookorum.ini");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        const SettingsFile file(path);
        const auto effort = file.sectionValues("Effort");
        QVERIFY(file.writeValue(section, section + "1", "tea"));
        QCOMPARE(file.readValue(section, section + "1"), QStringLiteral("tea"));
        QVERIFY(file.sectionValues("Effort") == effort);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), after);
    }
};

QTEST_GUILESS_MAIN(TestFaultSettingsText)
#include "tst_fault_settings_text.moc"
