// The installer's core: the copy of one file, the same-folder test, the
// move of the three files and the settings file, in temporary folders.

#include "fail_on_warning.h"
#include "install_core.h"
#include "fault_mount.h"
#include "file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>
#include <unistd.h>

using namespace setup;
using cko::test::FaultMount;
using cko::test::readBytes;
using cko::test::writeBytes;

namespace {

// A xorshift generator with a fixed start gives the same bytes on each call, so a test can build
// the expected content anew, and a shorter sample is the beginning of a longer one. A copy that
// lost, repeated or swapped a block would differ from it, which a constant fill could hide.
QByteArray sampleBytes(int size)
{
    // Leaving the array unset is fine because the loop below stores into every index from 0 to
    // size - 1.
    QByteArray bytes(size, Qt::Uninitialized);
    // The start must not be zero: shifts and exclusive-ors of zero stay zero, and the sample would
    // be all null bytes.
    quint32 x = 2463534242u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x & 0xff);
    }
    return bytes;
}

// Runs f and hands back the message of an EInstallError, or a null QString when f returns
// normally. A null QString compares equal to an empty one, so an expected text of "" means that no
// error was thrown. An exception of another type is not caught here.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EInstallError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

// Each data row works in a new pair of folders, so nothing that one row leaves behind can reach
// the next.
class TstInstallCore : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        cko::test::failOnAnyWarning();
        QVERIFY(dir_.emplace().isValid());
        src_ = dir_->filePath(QStringLiteral("source"));
        dst_ = dir_->filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(src_));
        QVERIFY(QDir().mkpath(dst_));
    }
    // Deletes both folders with their contents. A mount held by a local variable of a test has
    // gone by then, because locals are destroyed before cleanup() runs.
    void cleanup() { dir_.reset(); }

    void copyIsByteEqual_data()
    {
        QTest::addColumn<int>("size");
        // The sizes lie on both sides of the 8192 byte buffer: zero rounds, a part of one, exactly
        // one, and one with a single byte over. The last row, 3 * 8192 + 17 = 24593 bytes, needs
        // three full buffers and a tail of 17.
        QTest::newRow("empty file") << 0;
        QTest::newRow("one byte") << 1;
        QTest::newRow("one short of the buffer") << 8191;
        QTest::newRow("exactly the buffer") << 8192;
        QTest::newRow("one past the buffer") << 8193;
        QTest::newRow("several buffers and a tail") << 3 * 8192 + 17;
    }
    void copyIsByteEqual()
    {
        QFETCH(int, size);
        const QByteArray bytes = sampleBytes(size);
        const QString from = src_ + QStringLiteral("/ckohelp.hlp");
        writeBytes(from, bytes);
        // The target has a trailing separator here and none in the other tests. The returned path
        // must hold just one separator either way.
        QCOMPARE(CopyInstallFile(from, dst_ + QLatin1Char('/')), dst_ + QStringLiteral("/ckohelp.hlp"));
        QCOMPARE(readBytes(dst_ + QStringLiteral("/ckohelp.hlp")), bytes);
        // The copy alone leaves the source in place; it is moveInstallFiles that takes files away
        // from it.
        QCOMPARE(readBytes(from), bytes);
    }

    void copyReplacesAnExistingFile()
    {
        writeBytes(src_ + QStringLiteral("/readme.txt"), "new");
        // The old file is much longer than the new one. Writing over it without cutting it off
        // would leave 19997 old bytes behind the three new ones.
        writeBytes(dst_ + QStringLiteral("/readme.txt"), sampleBytes(20000));
        CopyInstallFile(src_ + QStringLiteral("/readme.txt"), dst_);
        QCOMPARE(readBytes(dst_ + QStringLiteral("/readme.txt")), QByteArray("new"));
    }

    void copyOfAProgramMayBeRun_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("runnable");
        QTest::newRow("program") << 0755 << true;
        QTest::newRow("plain file") << 0644 << false;
    }
    void copyOfAProgramMayBeRun()
    {
        QFETCH(int, mode);
        QFETCH(bool, runnable);
        const QString from = src_ + QStringLiteral("/cookorum");
        // The literal is split because a hexadecimal escape takes in every hex digit that follows,
        // and the E of ELF would count as one.
        writeBytes(from, "\x7f" "ELF");
        QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        // 0100 is the owner's run bit: 0755 & 0100 is non-zero and adds the run permissions, 0644
        // & 0100 is zero and leaves them off.
        if (mode & 0100)
            perms |= QFile::ExeOwner | QFile::ExeUser;
        QVERIFY(QFile::setPermissions(from, perms));
        const QString copy = CopyInstallFile(from, dst_);
        QCOMPARE(QFileInfo(copy).isExecutable(), runnable);
        QVERIFY(QFileInfo(copy).permissions() & QFile::WriteOwner);
    }

    void missingSourceCannotBeOpened()
    {
        const QString from = src_ + QStringLiteral("/readme.txt");
        // The core's message ends with the path. The full stop seen in the form's error box is not
        // part of it.
        QCOMPARE(errorOf([&] { CopyInstallFile(from, dst_); }), QStringLiteral("Cannot open file ") + from);
        QVERIFY(!QFileInfo::exists(dst_ + QStringLiteral("/readme.txt")));
    }

    void readOnlyTargetCannotBeCreated()
    {
        // The mount lasts as long as this variable, so it has to stay in scope until the checks
        // are done.
        const auto ro = FaultMount::readOnlyFolder(dst_);
        COOKORUM_SKIP_UNLESS_MOUNTED(ro);
        const QString from = src_ + QStringLiteral("/cookorum");
        writeBytes(from, "program");
        QCOMPARE(errorOf([&] { CopyInstallFile(from, dst_); }),
                 QStringLiteral("Cannot create file ") + dst_ + QStringLiteral("/cookorum"));
        QCOMPARE(readBytes(from), QByteArray("program"));
    }

    void fullDiskIsAWriteErrorAndLeavesNoPartialCopy()
    {
        // The disk has room for 64 KiB and the file has 300 KiB, so creating the copy works and a
        // later write fails. That gives "Cannot write", where the read-only folder gives "Cannot
        // create".
        const auto small = FaultMount::tmpfs(dst_, 64);
        COOKORUM_SKIP_UNLESS_MOUNTED(small);
        const QByteArray bytes = sampleBytes(300 * 1024);
        const QString from = src_ + QStringLiteral("/cookorum");
        writeBytes(from, bytes);
        QCOMPARE(errorOf([&] { CopyInstallFile(from, dst_); }),
                 QStringLiteral("Cannot write file ") + dst_ + QStringLiteral("/cookorum"));
        QVERIFY(!QFileInfo::exists(dst_ + QStringLiteral("/cookorum")));
        QCOMPARE(readBytes(from), bytes);
    }

    // However the target is reached, the file being read is never written.
    void copyNeverWritesItsSource_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("copied");
        // A symbolic link is a separate directory entry, so it can be replaced by a real copy
        // without touching the source. The other three rows reach the source file itself, and
        // there the copy has to be refused.
        QTest::newRow("symbolic link to the source in the target") << "symlink" << true;
        QTest::newRow("hard link to the source in the target") << "hardlink" << false;
        QTest::newRow("the source folder itself") << "same" << false;
        QTest::newRow("the source folder through a linked folder") << "linkedfolder" << false;
    }
    void copyNeverWritesItsSource()
    {
        QFETCH(QString, how);
        QFETCH(bool, copied);
        const QByteArray bytes = sampleBytes(10000);
        const QString from = src_ + QStringLiteral("/cookorum");
        writeBytes(from, bytes);
        QString target = dst_;
        if (how == QLatin1String("symlink")) {
            QVERIFY(QFile::link(from, dst_ + QStringLiteral("/cookorum")));
        } else if (how == QLatin1String("hardlink")) {
            // QFile::link makes symbolic links on Unix, so the hard link needs the system call.
            QCOMPARE(::link(QFile::encodeName(from).constData(),
                            QFile::encodeName(dst_ + QStringLiteral("/cookorum")).constData()), 0);
        } else if (how == QLatin1String("same")) {
            target = src_;
        } else {
            target = dir_->filePath(QStringLiteral("linked"));
            QVERIFY(QFile::link(src_, target));
        }
        const QString error = errorOf([&] { CopyInstallFile(from, target); });
        // Checked before the rows part ways, as it must hold whether the copy was made or refused.
        QCOMPARE(readBytes(from), bytes);
        if (copied) {
            QCOMPARE(error, QString());
            const QFileInfo copy(dst_ + QStringLiteral("/cookorum"));
            // Reading through a link left in place would give the same bytes, so the comparison
            // below proves a copy only together with this check.
            QVERIFY(!copy.isSymLink());
            QCOMPARE(readBytes(copy.filePath()), bytes);
        } else {
            // The message names the target as the caller spelt it, with the linked folder not
            // resolved.
            QCOMPARE(error, QStringLiteral("Cannot create file ") + target + QStringLiteral("/cookorum"));
        }
    }

    void sameFolder_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("same");
        // The names are relative to the temporary folder, whose path is not known yet while the
        // rows are made; sameFolder() adds it.
        QTest::newRow("same text") << "source" << true;
        QTest::newRow("trailing separator") << "source/" << true;
        QTest::newRow("dot segment") << "source/./" << true;
        QTest::newRow("parent segment") << "source/sub/.." << true;
        QTest::newRow("symbolic link to the folder") << "linked" << true;
        QTest::newRow("another folder") << "target" << false;
        QTest::newRow("a folder within") << "source/sub" << false;
        QTest::newRow("a folder that does not exist") << "missing" << false;
        QTest::newRow("a file, not a folder") << "source/file" << false;
    }
    void sameFolder()
    {
        QFETCH(QString, other);
        QFETCH(bool, same);
        QVERIFY(QDir().mkpath(src_ + QStringLiteral("/sub")));
        QVERIFY(QFile::link(src_, dir_->filePath(QStringLiteral("linked"))));
        writeBytes(src_ + QStringLiteral("/file"), "x");
        // The namespace is needed, since the plain name would find this test slot. Both orders are
        // tried because the answer must not depend on which folder comes first.
        QCOMPARE(setup::sameFolder(src_, dir_->filePath(other)), same);
        QCOMPARE(setup::sameFolder(dir_->filePath(other), src_), same);
    }

    void joinPathKeepsTheRootWhole()
    {
        // Adding a separator blindly would turn the root into "//readme.txt".
        QCOMPARE(joinPath(QStringLiteral("/"), QStringLiteral("readme.txt")), QStringLiteral("/readme.txt"));
        QCOMPARE(joinPath(QStringLiteral("/opt/a b"), QStringLiteral("readme.txt")),
                 QStringLiteral("/opt/a b/readme.txt"));
    }

    void moveStopsAtTheFirstFailedCopy_data()
    {
        QTest::addColumn<QString>("blocked");   // a folder in the target under this name
        QTest::addColumn<QString>("missing");   // left out of the source
        QTest::addColumn<QStringList>("moved");
        // SRC and DST hold the place of the two folders, because this function runs before init()
        // has made the ones for its rows.
        QTest::addColumn<QString>("error");
        const QString cookorum = programFileName();
        QTest::newRow("all three present")
            << ""
            << "" << QStringList{cookorum, QStringLiteral("ckohelp.hlp"), QStringLiteral("readme.txt")} << "";
        QTest::newRow("readme missing") << ""
                                        << "readme.txt" << QStringList{cookorum, QStringLiteral("ckohelp.hlp")}
                                        << "Cannot open file SRC/readme.txt";
        QTest::newRow("help file cannot be created") << "ckohelp.hlp" << "" << QStringList{cookorum}
                                                     << "Cannot create file DST/ckohelp.hlp";
    }
    void moveStopsAtTheFirstFailedCopy()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, missing);
        QFETCH(QStringList, moved);
        QFETCH(QString, error);
        for (const QString& name : installFileNames())
            if (name != missing)
                writeBytes(src_ + QLatin1Char('/') + name, name.toUtf8());
        // A folder under the file's name cannot be replaced by a file, even by root, so this
        // blocks the copy without a mount.
        if (!blocked.isEmpty())
            QVERIFY(QDir().mkpath(dst_ + QLatin1Char('/') + blocked));

        QCOMPARE(errorOf([&] { moveInstallFiles(src_, dst_); }),
                 QString(error).replace(QLatin1StringView("SRC"), src_).replace(QLatin1StringView("DST"), dst_));
        for (const QString& name : installFileNames()) {
            // This file was never in the source, so there is nothing to say about its move.
            if (name == missing)
                continue;
            const bool wasMoved = moved.contains(name);
            // A file has left the source exactly when its copy succeeded. With the help file
            // blocked, the program is gone from the source while the help file and the readme are
            // still there.
            QCOMPARE(QFileInfo::exists(src_ + QLatin1Char('/') + name), !wasMoved);
            if (wasMoved)
                QCOMPARE(readBytes(dst_ + QLatin1Char('/') + name), name.toUtf8());
        }
    }

    void installFilesPresent_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("present");
        // The readme is absent here and the answer is still true: only the program and the help
        // file are required.
        QTest::newRow("program and help file") << QStringList{programFileName(), QStringLiteral("ckohelp.hlp")} << true;
        QTest::newRow("help file missing") << QStringList{programFileName(), QStringLiteral("readme.txt")} << false;
        QTest::newRow("program missing") << QStringList{QStringLiteral("ckohelp.hlp"), QStringLiteral("readme.txt")}
                                         << false;
    }
    void installFilesPresent()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, present);
        for (const QString& name : files)
            writeBytes(src_ + QLatin1Char('/') + name, "x");
        QCOMPARE(setup::installFilesPresent(src_), present);
    }

    void targetFolderIsMadeWithItsParents()
    {
        const QString deep = dst_ + QStringLiteral("/a b/c'd/e");
        ensureTargetDirectory(deep);
        QVERIFY(QFileInfo(deep).isDir());
        // A plain file where a parent folder is wanted makes the creation fail for any user, root
        // included.
        writeBytes(dst_ + QStringLiteral("/file"), "x");
        const QString blocked = dst_ + QStringLiteral("/file/sub");
        QCOMPARE(errorOf([&] { ensureTargetDirectory(blocked); }),
                 QStringLiteral("Cannot create directory ") + blocked);
    }

    void settingsFileIsInTheConfigurationFolder()
    {
        // The expected path is built from the environment at run time, so XDG_CONFIG_HOME has to
        // be set for the test run.
        QCOMPARE(settingsFilePath(), qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Cookorum.ini"));
    }

    void settingsFileIsCreatedEmptyOnlyWhenMissing()
    {
        // The folder "new config" does not exist yet, so the call has to make it before the file.
        const QString path = dst_ + QStringLiteral("/new config/Cookorum.ini");
        QVERIFY(createSettingsFile(path));
        QCOMPARE(QFileInfo(path).size(), qint64(0));
        writeBytes(path, "[Course]\n1=Brunch\n");
        // An existing file counts as success too, and its contents must survive the second call.
        QVERIFY(createSettingsFile(path));
        QCOMPARE(readBytes(path), QByteArray("[Course]\n1=Brunch\n"));
    }

private:
    // Held in an optional so that init() can make a new folder for each row and cleanup() can
    // delete it. The two paths below point into it and mean nothing after the reset.
    std::optional<QTemporaryDir> dir_;
    QString src_;
    QString dst_;
};

// No widget is used, so the test runs without a display.
QTEST_GUILESS_MAIN(TstInstallCore)
#include "tst_install_core.moc"
