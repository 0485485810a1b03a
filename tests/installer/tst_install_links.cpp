// What stands in the target under a file's name never redirects the copy:
// a symbolic link to another file, a dangling link, a FIFO, or a link put
// there while the copy runs (before the file is created, before it is
// renamed) is replaced by a new regular file, and the file a link pointed
// to is untouched. The settings file the installer creates is never made
// through a link either. A target folder swapped for a file or a link after
// its check gets nothing written through or onto it, and no source is
// deleted before its copy stands whole in the folder that was checked.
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
        for (const QString& name : {QStringLiteral("cookorum"), QStringLiteral("readme.txt")}) {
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
                QVERIFY(QFile::link(dir_->filePath(QStringLiteral("nowhere")), to));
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
        QVERIFY(!QFileInfo::exists(dir_->filePath(QStringLiteral("nowhere"))));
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
                 QStringList{QStringLiteral("ckohelp.hlp")});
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
    void swappedTargetFolder_data();
    void swappedTargetFolder();

    void settingsFileNeverThroughALink()
    {
        QFETCH(QString, what);
        QFETCH(bool, exists);
        const QString path = dst_ + QStringLiteral("/config/Cookorum.ini");
        QVERIFY(QDir().mkpath(dst_ + QStringLiteral("/config")));
        const QString nowhere = dir_->filePath(QStringLiteral("nowhere.ini"));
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

void TstInstallLinks::swappedTargetFolder_data()
{
    QTest::addColumn<QString>("by");  // what takes the folder's name: "file" or "link"
    QTest::addColumn<bool>("before"); // before the move opens the folder, or during the first copy
    QTest::newRow("a file, before the move") << "file" << true;
    QTest::newRow("a link, before the move") << "link" << true;
    QTest::newRow("a file, during the first copy") << "file" << false;
    QTest::newRow("a link, during the first copy") << "link" << false;
}

void TstInstallLinks::swappedTargetFolder()
{
    QFETCH(QString, by);
    QFETCH(bool, before);
    for (const QString& name : installFileNames())
        writeBytes(src_ + QLatin1Char('/') + name, "the new " + name.toUtf8());
    const QString moved = dir_->filePath(QStringLiteral("moved"));
    const QString elsewhere = dir_->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    bool swapped = false;
    auto swap = [&] {
        if (swapped)
            return;
        swapped = true;
        QVERIFY(QDir().rename(dst_, moved));
        if (by == QLatin1String("file"))
            QVERIFY(QFile::copy(victim_, dst_));
        else
            QVERIFY(QFile::link(elsewhere, dst_));
    };
    if (before)
        swap();
    else
        setCopyStepHook([&](CopyStep s, const QString&) {
            if (s == CopyStep::BeforeCreate)
                swap();
        });
    const QString error = errorOf([&] { moveInstallFiles(src_, dst_); });
    // What took the name is untouched.
    if (by == QLatin1String("file"))
        QCOMPARE(readBytes(dst_), QByteArray("precious"));
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    for (const QString& name : installFileNames()) {
        const bool source = QFileInfo::exists(src_ + QLatin1Char('/') + name);
        if (before) {
            // Nothing was copied, and every source stays.
            QVERIFY(source);
        } else {
            // Every copy went into the folder that was opened, whole, and
            // only then its source went.
            QVERIFY(!source);
            QCOMPARE(readBytes(moved + QLatin1Char('/') + name), "the new " + name.toUtf8());
        }
    }
    if (before)
        QCOMPARE(error, QStringLiteral("Cannot create file %1/cookorum").arg(dst_));
    else
        QCOMPARE(error, QString());
}

QTEST_GUILESS_MAIN(TstInstallLinks)
#include "tst_install_links.moc"
