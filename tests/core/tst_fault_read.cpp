// Recipe "files" that are no files: a pipe with no writer, a device that
// never ends, a folder, each also behind a symbolic link named like a
// recipe file. Each read fails at once, as a file that cannot be opened
// does (the caller then shows "Error reading input file"); a link to a
// real recipe file reads as that file. A file whose size alone says it is
// damaged is refused unread.
#include "data/recipe_file.h"
#include "fail_on_warning.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace cko;

namespace {

// The bytes this process has read through system calls so far.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace

class TestFaultRead : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void notAFileFails_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("throughLink");
        for (bool link : {false, true}) {
            const char* how = link ? ", through a link" : "";
            QTest::addRow("a pipe with no writer%s", how) << "fifo" << link;
            QTest::addRow("a device without end%s", how) << "/dev/zero" << link;
            QTest::addRow("a folder%s", how) << "folder" << link;
        }
    }
    void notAFileFails()
    {
        QFETCH(QString, what);
        QFETCH(bool, throughLink);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path = what;
        if (what == QLatin1String("fifo")) {
            path = dir.filePath(QStringLiteral("pipe"));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (what == QLatin1String("folder")) {
            path = dir.filePath(QStringLiteral("folder.ckz"));
            QVERIFY(QDir().mkpath(path));
        }
        if (throughLink) {
            const QString link = dir.filePath(QStringLiteral("recipes.ckz"));
            QVERIFY(QFile::link(path, link));
            path = link;
        }
        RecipeList list;
        QCOMPARE(ReadRecipeFile(path, list).status, FileResult::Status::NotAFile);
        QCOMPARE(list.count(), 0);
    }

    // 4 GiB and one byte (sparse, so that the test takes no disk): the
    // size is no whole number of records, so nothing is read at all.
    void sizeRefusedUnread()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("huge.ckz"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize((qint64(4) << 30) + 1));
        f.close();
        RecipeList list;
        const qint64 before = bytesRead();
        QCOMPARE(ReadRecipeFile(path, list).status, FileResult::Status::PartialRecord);
        QVERIFY2(bytesRead() - before < (1 << 20), qPrintable(QString::number(bytesRead() - before)));
        QCOMPARE(list.count(), 0);
    }

    void linkToARecipeFileReads()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        RecipeList two;
        two.append(newRecord());
        two.append(newRecord());
        QVERIFY(WriteRecipeFile(dir.filePath(QStringLiteral("real.ckz")), two));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("real.ckz")), dir.filePath(QStringLiteral("link.ckz"))));
        RecipeList list;
        QVERIFY(ReadRecipeFile(dir.filePath(QStringLiteral("link.ckz")), list));
        QCOMPARE(list.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestFaultRead)
#include "tst_fault_read.moc"
