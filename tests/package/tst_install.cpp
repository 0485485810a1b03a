// `make install` and `make uninstall` into scratch prefixes, through the
// script the Makefile runs: the desktop's caches of the prefix know the
// recipe file type after the install, and the uninstall leaves the prefix as
// it was, byte for byte.
#include "fail_on_warning.h"
#include "run_process.h"
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// The install test expects this type as xdg-mime's answer for the sample file, and as the key of a
// line in mimeinfo.cache.
const QString kType = QStringLiteral("application/x-cookorum-recipes");

using cko::test::run;
using cko::test::RunResult;

// Every folder and file under a root, each file by the hash of its bytes.
QMap<QString, QString> snapshot(const QString& root)
{
    QMap<QString, QString> tree;
    // A root that does not exist gives an empty map, while an existing empty folder gives the
    // single entry ".". So a prefix that is gone and a prefix left behind empty compare as
    // different.
    if (!QFileInfo(root).isDir())
        return tree;
    tree.insert(QStringLiteral("."), QStringLiteral("folder"));
    // Hidden and System bring in dot files, special files and dangling links, which would
    // otherwise be left behind unnoticed. Links to folders are listed but not entered.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = QDir(root).relativeFilePath(path);
        // This check has to come before isDir(), which follows links: a link to a folder would
        // otherwise be recorded as a plain folder and its target would go unchecked.
        if (info.isSymLink()) {
            tree.insert(relative, QStringLiteral("link to ") + info.symLinkTarget());
        } else if (info.isDir()) {
            tree.insert(relative, QStringLiteral("folder"));
        } else {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                tree.insert(relative, QStringLiteral("unreadable"));
            else
                tree.insert(relative, QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()));
        }
    }
    return tree;
}

// The first pass finds entries that vanished or changed, the second those that are new. With "a"
// and "b" before, and "a" with another hash and "c" after, the result is "changed: a", "gone: b"
// and "left behind: c", one per line. Equal maps give an empty string.
QString differences(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QStringList lines;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            lines << QStringLiteral("gone: ") + it.key();
        else if (after.value(it.key()) != it.value())
            lines << QStringLiteral("changed: ") + it.key();
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            lines << QStringLiteral("left behind: ") + it.key();
    }
    return lines.join(QLatin1Char('\n'));
}

// Creates missing parent folders and replaces what the file held. A short write counts as failure,
// and the file is closed on return, so a tool started next reads all of it.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A prefix that other programs were installed into before, with the caches
// their installation left.
bool installOtherProgram(const QString& prefix, const QProcessEnvironment& env)
{
    const bool written = writeFile(prefix + QStringLiteral("/bin/other"), "#!/bin/sh\n")
        && writeFile(prefix + QStringLiteral("/share/applications/other.desktop"),
            "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\nMimeType=text/x-other;\n")
        && writeFile(prefix + QStringLiteral("/share/mime/packages/other.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"text/x-other\"><comment>Other</comment><glob pattern=\"*.oth\"/></mime-type>\n"
            "</mime-info>\n")
        && writeFile(prefix + QStringLiteral("/share/icons/hicolor/48x48/apps/other.png"),
            readFile(QStringLiteral(COOKORUM_BINARY_DIR "/packaging/icons/48x48/apps/cookorum.png")));
    // The caches are built here, before the test takes its first snapshot, so their bytes are part
    // of what the uninstall has to bring back. For the icon cache, -t accepts a theme folder
    // without index.theme and -f rebuilds even when the cache looks current.
    return written
        && run(QStringLiteral("update-mime-database"), {prefix + QStringLiteral("/share/mime")}, env).exitCode == 0
        && run(QStringLiteral("update-desktop-database"), {prefix + QStringLiteral("/share/applications")}, env).exitCode == 0
        && run(QStringLiteral("gtk-update-icon-cache"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("-f"),
                                                           prefix + QStringLiteral("/share/icons/hicolor")}, env).exitCode == 0;
}

} // namespace

// The tests share one scratch folder and one base environment, both set up in initTestCase(). Each
// data row and the refusal test work in a folder of their own below it, so one test's leftovers do
// not enter another's snapshot.
class TestInstall : public QObject {
    Q_OBJECT

private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void initTestCase();
    void installThenUninstallLeavesPrefixAsItWas_data();
    void installThenUninstallLeavesPrefixAsItWas();
    void uninstallRefusesAnotherPrefix();

private:
    RunResult script(const QString& mode, const QString& prefix, const QString& destdir = QString());
    QString scratch_;
    QProcessEnvironment env_;
};

void TestInstall::initTestCase()
{
    // A missing tool stops the run here with its name, instead of showing up later as a puzzling
    // mismatch. gio is on the list because xdg-mime hands its query to it on a GNOME desktop.
    for (const char* tool : {"update-mime-database", "update-desktop-database", "gtk-update-icon-cache", "xdg-mime", "gio"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
            qPrintable(QStringLiteral("%1 is missing: make deps-test installs it").arg(QLatin1String(tool))));
    }
    scratch_ = QStringLiteral(COOKORUM_BINARY_DIR "/tests/package/install-scratch");
    QDir dir(scratch_);
    // Remains of an earlier run would be counted as the state before the install. Removing a
    // folder that does not exist succeeds too, so a first run passes.
    QVERIFY(dir.removeRecursively());
    QVERIFY(dir.mkpath(QStringLiteral("state")));
    env_ = QProcessEnvironment::systemEnvironment();
    // A DESTDIR inherited from the caller would send the unstaged rows' files elsewhere; script()
    // sets it again only for a staged run.
    env_.remove(QStringLiteral("DESTDIR"));
    // This folder lies beside the prefixes, so what is kept in it never appears in a snapshot.
    env_.insert(QStringLiteral("COOKORUM_INSTALL_STATE"), scratch_ + QStringLiteral("/state"));
}

// Works on a copy of the environment, so a DESTDIR set for one call does not reach the next. The
// result is returned unjudged, because one caller expects the script to fail.
RunResult TestInstall::script(const QString& mode, const QString& prefix, const QString& destdir)
{
    QProcessEnvironment env = env_;
    if (!destdir.isEmpty())
        env.insert(QStringLiteral("DESTDIR"), destdir);
    return run(QStringLiteral(COOKORUM_SOURCE_DIR "/packaging/install.sh"),
        {mode, QStringLiteral(COOKORUM_BINARY_DIR), prefix}, env);
}

void TestInstall::installThenUninstallLeavesPrefixAsItWas_data()
{
    QTest::addColumn<bool>("prefixExists");
    QTest::addColumn<bool>("otherProgram");
    QTest::addColumn<bool>("staged");

    // Here the snapshot before is empty, so the uninstall must remove the prefix folder itself. In
    // the next row it holds just ".", so the same folder must stay.
    QTest::newRow("prefix made by the install") << false << false << false;
    QTest::newRow("empty prefix") << true << false << false;
    QTest::newRow("prefix shared with another program") << true << true << false;
    QTest::newRow("staged with DESTDIR") << false << false << true;
}

void TestInstall::installThenUninstallLeavesPrefixAsItWas()
{
    QFETCH(bool, prefixExists);
    QFETCH(bool, otherProgram);
    QFETCH(bool, staged);

    // The row "empty prefix" becomes the folder "empty-prefix" and the prefix ends in
    // "empty-prefix/p". The staged row gets the destdir "staged-with-DESTDIR", and its files are
    // looked for in "usr/local" below that.
    const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString destdir = staged ? scratch_ + QLatin1Char('/') + row : QString();
    const QString prefix = staged ? QStringLiteral("/usr/local") : scratch_ + QLatin1Char('/') + row + QStringLiteral("/p");
    const QString root = destdir + prefix;
    if (prefixExists)
        QVERIFY(QDir().mkpath(root));
    if (otherProgram)
        QVERIFY(installOtherProgram(root, env_));
    // A staged run is compared from destdir down, so the folders made above the prefix, such as
    // "usr", must be gone afterwards as well.
    const QMap<QString, QString> before = snapshot(staged ? destdir : root);

    const RunResult install = script(QStringLiteral("install"), prefix, destdir);
    QVERIFY2(install.started && install.exitCode == 0, qPrintable(install.output));
    QVERIFY(QFileInfo(root + QStringLiteral("/bin/cookorum")).isExecutable());

    const QString share = root + QStringLiteral("/share");
    if (staged) {
        // The caches are for whoever installs the staged files.
        QVERIFY(!QFileInfo::exists(share + QStringLiteral("/mime/mime.cache")));
        QVERIFY(!QFileInfo::exists(share + QStringLiteral("/applications/mimeinfo.cache")));
        QVERIFY(!QFileInfo::exists(share + QStringLiteral("/icons/hicolor/icon-theme.cache")));
    } else {
        // A desktop that looks only in this prefix knows the file type, and
        // which program opens it.
        QProcessEnvironment desktop = env_;
        // With the prefix's share as the one system data folder, and a home data folder that is
        // never created, types already known to the machine or the user cannot supply the answer.
        desktop.insert(QStringLiteral("XDG_DATA_DIRS"), share);
        desktop.insert(QStringLiteral("XDG_DATA_HOME"), scratch_ + QStringLiteral("/no-home"));
        // Fixes the way xdg-mime looks up the type, whatever desktop the test happens to run
        // under.
        desktop.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        // The sample lies outside the prefix, so writing it does not disturb the comparison at the
        // end.
        const QString recipes = scratch_ + QStringLiteral("/x.ckz");
        QVERIFY(writeFile(recipes, QByteArray(3463, '\0')));
        const RunResult query = run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), recipes}, desktop);
        QCOMPARE(query.output.trimmed(), kType);
        // The cache maps a type to its programs, so the text sought is
        // "application/x-cookorum-recipes=cookorum.desktop;".
        QVERIFY(readFile(share + QStringLiteral("/applications/mimeinfo.cache")).contains((kType + QStringLiteral("=cookorum.desktop;")).toUtf8()));
        QVERIFY(QFileInfo::exists(share + QStringLiteral("/icons/hicolor/icon-theme.cache")));
        // Rebuilding the caches must keep the other program's entries. A line in globs2 starts
        // with a weight, as in "50:text/x-other:*.oth", so the search leaves the weight out.
        if (otherProgram) {
            QVERIFY(readFile(share + QStringLiteral("/mime/globs2")).contains("text/x-other:*.oth"));
            QVERIFY(readFile(share + QStringLiteral("/applications/mimeinfo.cache")).contains("text/x-other=other.desktop;"));
        }
    }

    const RunResult uninstall = script(QStringLiteral("uninstall"), prefix, destdir);
    QVERIFY2(uninstall.started && uninstall.exitCode == 0, qPrintable(uninstall.output));
    const QMap<QString, QString> after = snapshot(staged ? destdir : root);
    QVERIFY2(after == before, qPrintable(differences(before, after)));
}

// A manifest names the prefix it was made for; uninstalling another prefix
// removes nothing.
void TestInstall::uninstallRefusesAnotherPrefix()
{
    const QString prefix = scratch_ + QStringLiteral("/refuse/p");
    const QString other = scratch_ + QStringLiteral("/refuse/other");
    // The other prefix is a real folder, so the refusal cannot be put down to a missing one.
    QVERIFY(QDir().mkpath(other));
    const RunResult install = script(QStringLiteral("install"), prefix);
    QVERIFY2(install.started && install.exitCode == 0, qPrintable(install.output));
    const QMap<QString, QString> installed = snapshot(prefix);

    const RunResult wrong = script(QStringLiteral("uninstall"), other);
    QVERIFY(wrong.started);
    // A failing exit code alone could have some other cause, so the message is checked too.
    QVERIFY(wrong.exitCode != 0);
    QVERIFY2(wrong.output.contains(QStringLiteral("installed elsewhere")), qPrintable(wrong.output));
    QCOMPARE(snapshot(prefix), installed);

    // The refused attempt must not have spoiled the record of the install: the right prefix can
    // still be uninstalled, and as the install had created it, it disappears.
    const RunResult right = script(QStringLiteral("uninstall"), prefix);
    QVERIFY2(right.started && right.exitCode == 0, qPrintable(right.output));
    QVERIFY(!QFileInfo::exists(prefix));
}

// No window is needed, so the test runs without a display.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
