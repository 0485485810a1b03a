// What stands in the target under a file's name never redirects the copy:
// a symbolic link to another file, a dangling link, a FIFO, or a link put
// there while the copy runs (before the file is created, before it is
// renamed) is replaced by a new regular file, and the file a link pointed
// to is untouched. The settings file the installer creates is never made
// through a link either.
#include "fail_on_warning.h"
#include "install_core.h"
#include "file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace setup;
using cko::test::readBytes;
using cko::test::writeBytes;

namespace {

QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EInstallError& e) {
        return e.message();
    }
    return QString();
}

bool isRegularFile(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

class TstInstallLinks : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        cko::test::failOnAnyWarning();
        QVERIFY(dir_.emplace().isValid());
        src_ = dir_->filePath(QStringLiteral("source"));
        dst_ = dir_->filePath(QStringLiteral("target"));
        victim_ = dir_->filePath(QStringLiteral("victim"));
        QVERIFY(QDir().mkpath(src_));
        QVERIFY(QDir().mkpath(dst_));
        writeBytes(victim_, "precious");
        QVERIFY(QFile::setPermissions(victim_, QFile::ReadOwner | QFile::WriteOwner));
    }
    void cleanup()
    {
        setCopyStepHook({});
        dir_.reset();
    }

    void whatStandsThereIsReplaced_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("when"); // "" before the copy, or the step of the copy
        for (const QString name : {"cookorum", "readme.txt"}) {
            QTest::addRow("%s: a link to another file", qPrintable(name)) << name << "link" << "";
            QTest::addRow("%s: a dangling link", qPrintable(name)) << name << "dangling" << "";
            QTest::addRow("%s: a FIFO", qPrintable(name)) << name << "fifo" << "";
            QTest::addRow("%s: a link placed before the file is created", qPrintable(name)) << name << "link" << "create";
            QTest::addRow("%s: a link placed before the rename", qPrintable(name)) << name << "link" << "rename";
        }
    }
    void whatStandsThereIsReplaced()
    {
        QFETCH(QString, name);
        QFETCH(QString, what);
        QFETCH(QString, when);
        const QString from = src_ + QLatin1Char('/') + name;
        const QString to = dst_ + QLatin1Char('/') + name;
        writeBytes(from, "the new " + name.toUtf8());
        QVERIFY(QFile::setPermissions(from, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        auto plant = [&] {
            if (what == QLatin1String("link"))
                QVERIFY(QFile::link(victim_, to));
            else if (what == QLatin1String("dangling"))
                QVERIFY(QFile::link(dir_->filePath("nowhere"), to));
            else
                QCOMPARE(::mkfifo(QFile::encodeName(to).constData(), 0600), 0);
        };
        if (when.isEmpty())
            plant();
        else
            setCopyStepHook([&](CopyStep s, const QString& destination) {
                QCOMPARE(destination, to);
                if ((s == CopyStep::BeforeCreate) == (when == QLatin1String("create")))
                    plant();
            });

        QCOMPARE(errorOf([&] { CopyInstallFile(from, dst_); }), QString());
        QVERIFY(isRegularFile(to));
        QCOMPARE(readBytes(to), "the new " + name.toUtf8());
        QCOMPARE(readBytes(victim_), QByteArray("precious"));
        QCOMPARE(QFile::permissions(victim_) & 0x7000, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(!QFileInfo::exists(dir_->filePath("nowhere")));
        QCOMPARE(QDir(dst_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 QStringList{name});
    }

    // A folder under the name cannot be replaced: the copy fails and
    // leaves nothing of itself.
    void aFolderThereFails()
    {
        const QString from = src_ + QStringLiteral("/ckohelp.hlp");
        writeBytes(from, "help");
        QVERIFY(QDir().mkpath(dst_ + QStringLiteral("/ckohelp.hlp/inner")));
        QCOMPARE(errorOf([&] { CopyInstallFile(from, dst_); }),
                 QStringLiteral("Cannot create file %1/ckohelp.hlp").arg(dst_));
        QCOMPARE(QDir(dst_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 QStringList{"ckohelp.hlp"});
        QVERIFY(QFileInfo(dst_ + QStringLiteral("/ckohelp.hlp/inner")).isDir());
    }

    void settingsFileNeverThroughALink_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("exists");
        QTest::newRow("a link to another file") << "link" << true;
        // The check for an existing file sees no file here, as it would for
        // a link placed just after it: the creation itself must refuse it.
        QTest::newRow("a dangling link") << "dangling" << false;
    }
    void settingsFileNeverThroughALink()
    {
        QFETCH(QString, what);
        QFETCH(bool, exists);
        const QString path = dst_ + QStringLiteral("/config/Cookorum.ini");
        QVERIFY(QDir().mkpath(dst_ + QStringLiteral("/config")));
        const QString nowhere = dir_->filePath("nowhere.ini");
        if (what == QLatin1String("link"))
            QVERIFY(QFile::link(victim_, path));
        else
            QVERIFY(QFile::link(nowhere, path));
        QCOMPARE(createSettingsFile(path), exists);
        QCOMPARE(readBytes(victim_), QByteArray("precious"));
        QVERIFY(!QFileInfo::exists(nowhere));
        QVERIFY(QFileInfo(path).isSymLink());
    }

private:
    std::optional<QTemporaryDir> dir_;
    QString src_;
    QString dst_;
    QString victim_;
};

QTEST_GUILESS_MAIN(TstInstallLinks)
#include "tst_install_links.moc"
