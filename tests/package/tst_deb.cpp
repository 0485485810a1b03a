// The .deb as a fresh install sees it: made by cpack from this build,
// unpacked with dpkg -x into a scratch root, its MIME database built there.
#include "fail_on_warning.h"
#include "run_process.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

using cko::test::run;
using cko::test::RunResult;

// The keys of the [Desktop Entry] group, read by hand: the values are lists
// with ';' that an INI reader would take apart.
QHash<QString, QString> readDesktopEntry(const QString& path)
{
    // A line in square brackets opens a group, and only lines under [Desktop Entry] are kept, so a
    // key of the same name in a later group can't replace one of these. A key given twice in the
    // group keeps its last value. A file that can't be opened gives an empty table, which the
    // tests then see as empty values.
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

QStringList listValue(const QString& value)
{
    // Such lists usually end with a semicolon, so Utility;Qt; gives two entries and no empty third
    // one.
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

class TestDeb : public QObject {
    Q_OBJECT

private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void initTestCase();
    void fileInPlace_data();
    void fileInPlace();
    void iconAtThemeSize_data();
    void iconAtThemeSize();
    void desktopEntryValidates();
    void desktopEntryStartsProgramInHomeFolder();
    void lintianFindsNoError();
    void lintianTagsAreExplained();
    void metainfoValidates();
    void recipeFileOpensInProgram_data();
    void recipeFileOpensInProgram();
    void distributionArchiveHoldsInstallerFiles();

private:
    // Where the package is unpacked; usr/bin/cookorum under it stands for /usr/bin/cookorum on an
    // installed system.
    QString root_;
    QString deb_;
    // The menu entry's keys and values. The icon, file type and listing tests take the expected
    // names from here, so the parts of the package are checked against each other.
    QHash<QString, QString> entry_;
};

void TestDeb::initTestCase()
{
    QDir scratch(QStringLiteral(COOKORUM_PACKAGE_SCRATCH));
    // Packages left by an earlier run would break the counts of exactly one .deb here and one
    // .tar.gz in the archive test. Removing a folder that isn't there also succeeds, so a first
    // run passes.
    QVERIFY(scratch.removeRecursively());
    QVERIFY(scratch.mkpath(QStringLiteral("deb")));
    QVERIFY(scratch.mkpath(QStringLiteral("root")));
    QVERIFY(scratch.mkpath(QStringLiteral("home")));
    root_ = scratch.filePath(QStringLiteral("root"));

    const RunResult cpack = run(QStringLiteral(COOKORUM_CPACK),
        {QStringLiteral("--config"), QStringLiteral(COOKORUM_CPACK_CONFIG), QStringLiteral("-G"), QStringLiteral("DEB"),
         QStringLiteral("-B"), scratch.filePath(QStringLiteral("deb"))});
    QVERIFY2(cpack.started && cpack.exitCode == 0, qPrintable(cpack.output));
    const QStringList debs = QDir(scratch.filePath(QStringLiteral("deb"))).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // Only the top of the output folder is searched, not the folders cpack works in below it. More
    // than one package would leave it open which one the tests speak about.
    QCOMPARE(debs.size(), 1);

    deb_ = scratch.filePath(QStringLiteral("deb/") + debs.first());
    // Unpacking with -x needs no root rights and runs none of the package's scripts or triggers.
    // That is why the MIME database, which a real install would bring up to date, is built by hand
    // below.
    const RunResult unpack = run(QStringLiteral("dpkg"), {QStringLiteral("-x"), deb_, root_});
    QVERIFY2(unpack.started && unpack.exitCode == 0, qPrintable(unpack.output));

    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty(),
        "update-mime-database is missing: make deps-test installs shared-mime-info");
    const RunResult mime = run(QStringLiteral("update-mime-database"), {root_ + QStringLiteral("/usr/share/mime")});
    QVERIFY2(mime.started && mime.exitCode == 0, qPrintable(mime.output));

    // Only the package's own share folder, as a desktop with just this
    // package installed would look things up.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root_ + QStringLiteral("/usr/share")));
    // An empty folder takes the place of the user's own data, so file types registered on the
    // machine that runs the tests can't decide a lookup. Both variables have to be set before the
    // first QMimeDatabase lookup.
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("home"))));

    entry_ = readDesktopEntry(root_ + QStringLiteral("/usr/share/applications/cookorum.desktop"));
}

void TestDeb::fileInPlace_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("shippedAs");

    QTest::newRow("program on the PATH") << "usr/bin/cookorum" << true << "cookorum";
    QTest::newRow("help file in the data folder") << "usr/share/cookorum/ckohelp.hlp" << false << "ckohelp.hlp";
    QTest::newRow("sample recipes in the data folder") << "usr/share/cookorum/sample.ckz" << false << "sample.ckz";
    QTest::newRow("readme with the documents") << "usr/share/doc/cookorum/readme.txt" << false << "readme.txt";
    QTest::newRow("licence") << "usr/share/doc/cookorum/copyright" << false << "";
    QTest::newRow("changes") << "usr/share/doc/cookorum/changelog.Debian.gz" << false << "";
    QTest::newRow("manual page") << "usr/share/man/man1/cookorum.1.gz" << false << "";
    QTest::newRow("converter beside the program") << "usr/bin/cookorum-convert" << true << "cookorum-convert";
    QTest::newRow("converter's manual page") << "usr/share/man/man1/cookorum-convert.1.gz" << false << "";
    QTest::newRow("installer's manual page") << "usr/share/man/man1/cookorum-setup.1.gz" << false << "";
    QTest::newRow("desktop entry") << "usr/share/applications/cookorum.desktop" << false << "";
    QTest::newRow("recipe file type") << "usr/share/mime/packages/cookorum.xml" << false << "";
    QTest::newRow("scalable icon") << "usr/share/icons/hicolor/scalable/apps/cookorum.svg" << false << "";
    QTest::newRow("scalable recipe file icon")
        << "usr/share/icons/hicolor/scalable/mimetypes/application-x-cookorum-recipes.svg" << false << "";
    QTest::newRow("software centre listing") << "usr/share/metainfo/" COOKORUM_APP_ID ".metainfo.xml" << false << "";
}

void TestDeb::fileInPlace()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    QFETCH(QString, shippedAs);

    // The row is skipped only when the build didn't make the file. If it did, the file missing
    // from the package is a failure.
    if (!shippedAs.isEmpty() && !QFileInfo::exists(QStringLiteral(COOKORUM_DIST_DIR "/") + shippedAs))
        QSKIP("this build ships no such file");
    const QFileInfo file(root_ + QLatin1Char('/') + path);
    QVERIFY2(file.isFile(), qPrintable(path));
    QVERIFY(file.size() > 0);
    // Checked both ways: a program without the executable bit fails, and so does a document that
    // has it.
    QCOMPARE(file.isExecutable(), executable);
}

void TestDeb::iconAtThemeSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("ofFileType");
    // Each size gives two rows, one for the program's icon and one for the recipe file's, so a
    // failure names the picture it is about.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QTest::addRow("program %dx%d", size, size) << size << false;
        QTest::addRow("recipe file %dx%d", size, size) << size << true;
    }
}

// The program's icon by the name in its menu entry, the recipe file's by
// the name its file type gives.
void TestDeb::iconAtThemeSize()
{
    QFETCH(int, size);
    QFETCH(bool, ofFileType);
    const QString name = ofFileType ? QMimeDatabase().mimeTypeForName(QStringLiteral("application/x-cookorum-recipes")).iconName()
                                    : entry_.value(QStringLiteral("Icon"));
    // Both %1 marks take the same number, so size 48 gives hicolor/48x48/, then apps/ or
    // mimetypes/ and the icon's name.
    const QString path = root_ + QStringLiteral("/usr/share/icons/hicolor/%1x%1/").arg(size)
        + (ofFileType ? QStringLiteral("mimetypes/") : QStringLiteral("apps/")) + name + QStringLiteral(".png");
    const QImage icon(path);
    // The image is null if the file is missing and also if it can't be decoded, so this covers
    // both.
    QVERIFY2(!icon.isNull(), qPrintable(path));
    // The picture itself is measured, because a file of another size could lie in the folder for
    // this one.
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
}

void TestDeb::desktopEntryValidates()
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing: make deps-test installs desktop-file-utils");
    const RunResult result = run(validator, {root_ + QStringLiteral("/usr/share/applications/cookorum.desktop")});
    QVERIFY(result.started);
    // The output is compared before the exit code, so that a failure shows the validator's own
    // words.
    QCOMPARE(result.output, QString()); // no errors, warnings or hints
    QCOMPARE(result.exitCode, 0);
}

// The menu starts the program in the user's home folder (no Path), where
// its first save goes; the program finds its help file by itself.
void TestDeb::desktopEntryStartsProgramInHomeFolder()
{
    QCOMPARE(entry_.value(QStringLiteral("Type")), QStringLiteral("Application"));
    const QStringList exec = entry_.value(QStringLiteral("Exec")).split(QLatin1Char(' '));
    // The entry must be exactly these two words. %f is where the desktop puts the one file being
    // opened, and it is dropped when the program is started from the menu.
    QCOMPARE(exec, QStringList({QStringLiteral("cookorum"), QStringLiteral("%f")}));
    QVERIFY(QFileInfo(root_ + QStringLiteral("/usr/bin/") + exec.first()).isExecutable());
    QVERIFY(!entry_.contains(QStringLiteral("Path")));
    QCOMPARE(entry_.value(QStringLiteral("StartupNotify")), QStringLiteral("true"));

    QVERIFY(listValue(entry_.value(QStringLiteral("Categories"))).contains(QStringLiteral("Utility")));
    QCOMPARE(entry_.value(QStringLiteral("Icon")), QStringLiteral("cookorum"));
    QVERIFY(!entry_.value(QStringLiteral("Name")).isEmpty());
    QVERIFY(!entry_.value(QStringLiteral("Comment")).isEmpty());
}

// Debian's own check of the package: no error, and of the warnings only
// those the README explains.
void TestDeb::lintianFindsNoError()
{
    const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
    QVERIFY2(!lintian.isEmpty(), "lintian is missing: make deps-test installs it");
    const RunResult result = run(lintian, {deb_});
    QVERIFY(result.started);
    // Tags accepted as warnings. An error with the same tag would still count, since the list is
    // looked at only for W: lines.
    const QStringList justified = {QStringLiteral("initial-upload-closes-no-bugs")};
    QStringList findings;
    for (const QString& line : result.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A finding reads like W: cookorum: some-tag details. Split at blanks, part 0 is W:, part
        // 1 the package and part 2 the tag, which is compared with the list.
        if (line.startsWith(QLatin1String("E: ")))
            findings << line;
        else if (line.startsWith(QLatin1String("W: ")) && !justified.contains(line.section(QLatin1Char(' '), 2, 2)))
            findings << line;
    }
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
    // A non-zero exit code alone is accepted as long as no error stands in the output.
    QVERIFY2(result.exitCode == 0 || !result.output.contains(QLatin1String("E: ")), qPrintable(result.output));
}

// Every tag lintian still gives, the informational ones too, is named in
// the README with its reason; the programs are built with Debian's
// hardening flags, so they are bound at start-up with read-only
// relocations, and the converter's checkable calls are the fortified ones.
void TestDeb::lintianTagsAreExplained()
{
    const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
    QVERIFY2(!lintian.isEmpty(), "lintian is missing: make deps-test installs it");
    const RunResult result = run(lintian, {QStringLiteral("--display-info"), deb_});
    QVERIFY(result.started);
    QFile readme(QStringLiteral(COOKORUM_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString explained = QString::fromUtf8(readme.readAll());
    QStringList unexplained;
    for (const QString& line : result.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.size() < 3 || line.at(1) != QLatin1Char(':') || line.at(2) != QLatin1Char(' '))
            continue;
        const QString tag = line.section(QLatin1Char(' '), 2, 2);
        // A debug, sanitizer or coverage build is not made with the
        // package's hardening flags, so its hardening tags say nothing.
        if (!COOKORUM_HARDENED && tag.startsWith(QLatin1String("hardening-")))
            continue;
        // The program's only checkable calls take sizes known at run time
        // alone, so it has no fortified form to call: the one tag left.
        if (tag.startsWith(QLatin1String("hardening-")))
            QVERIFY2(tag == QLatin1String("hardening-no-fortify-functions")
                         && line.endsWith(QLatin1String("[usr/bin/cookorum]")),
                     qPrintable(line));
        if (!explained.contains(QLatin1Char('`') + tag + QLatin1Char('`')))
            unexplained << line;
    }
    QVERIFY2(unexplained.isEmpty(), qPrintable(unexplained.join(QLatin1Char('\n'))));
}

// The listing names the menu entry and the file type the package installs.
void TestDeb::metainfoValidates()
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    QVERIFY2(!validator.isEmpty(), "appstreamcli is missing: make deps-test installs appstream");
    const QString path = root_ + QStringLiteral("/usr/share/metainfo/" COOKORUM_APP_ID ".metainfo.xml");
    const RunResult result = run(validator, {QStringLiteral("validate"), QStringLiteral("--no-net"), path});
    QVERIFY(result.started);
    QVERIFY2(result.exitCode == 0, qPrintable(result.output));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    QVERIFY(xml.contains("<launchable type=\"desktop-id\">cookorum.desktop</launchable>"));
    QVERIFY(QFileInfo::exists(root_ + QStringLiteral("/usr/share/applications/cookorum.desktop")));
    // Each program the package puts on the PATH is one the listing provides.
    const QStringList programs = QDir(root_ + QStringLiteral("/usr/bin")).entryList(QDir::Files);
    QVERIFY(programs.contains(QStringLiteral("cookorum-convert")));
    for (const QString& program : programs)
        QVERIFY2(xml.contains("<binary>" + program.toUtf8() + "</binary>"), qPrintable(program));
    QVERIFY(xml.contains("<mediatype>" + listValue(entry_.value(QStringLiteral("MimeType"))).value(0).toUtf8() + "</mediatype>"));

    // The readme's pictures, each with its caption, by their addresses on
    // the project's pages.
    QFile readme(QStringLiteral(COOKORUM_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QRegularExpression picture(QStringLiteral("!\\[([^\\]]+)\\]\\((docs/screenshot-[a-z]+\\.png)\\)"));
    int pictures = 0;
    for (auto it = picture.globalMatch(QString::fromUtf8(readme.readAll())); it.hasNext(); ++pictures) {
        const QRegularExpressionMatch m = it.next();
        QVERIFY2(QFileInfo::exists(QStringLiteral(COOKORUM_SOURCE_DIR "/") + m.captured(2)), qPrintable(m.captured(2)));
        const QByteArray shot = "<caption>" + m.captured(1).toUtf8() + "</caption>\n      <image>" COOKORUM_WEB_ADDRESS
            + m.captured(2).toUtf8() + "</image>";
        QVERIFY2(xml.contains(shot), shot.constData());
    }
    QVERIFY(pictures >= 3);
    QCOMPARE(xml.count("<screenshot"), pictures + 1); // and <screenshots>
}

void TestDeb::recipeFileOpensInProgram_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("opensInProgram");

    QTest::newRow("recipe file") << "recipes.ckz" << true;
    QTest::newRow("upper-case extension from an old disk") << "DINNER.CKZ" << true;
    QTest::newRow("blank in the name") << "my recipes.ckz" << true;
    QTest::newRow("other extension") << "recipes.txt" << false;
    // The pattern has to match the end of the name, so a backup copy must not open in the program.
    QTest::newRow("extension only inside the name") << "recipes.ckz.bak" << false;
}

void TestDeb::recipeFileOpensInProgram()
{
    QFETCH(QString, fileName);
    QFETCH(bool, opensInProgram);

    const QStringList handled = listValue(entry_.value(QStringLiteral("MimeType")));
    // The checks below use the first entry as the one type, so there must be exactly one.
    QCOMPARE(handled.size(), 1);

    // A recipe file has no header: one record starts with the name's length.
    const QString path = QStringLiteral(COOKORUM_PACKAGE_SCRATCH "/") + fileName;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The record is zeros but for its start: the length byte 5 and the five letters of Pasta, 6
    // bytes in all. They replace 6 zeros, so the size stays 3463. With no signature in the
    // contents, the type has to be found by the name.
    QByteArray record(3463, '\0');
    record.replace(0, 6, QByteArray("\x05Pasta", 6));
    QVERIFY(file.write(record) == record.size());
    file.close();

    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    if (opensInProgram)
        QCOMPARE(type, handled.first());
    else
        QVERIFY2(type != handled.first(), qPrintable(type));
}

// The archive is the folder the installer is run in: whatever of its four
// files the build made, and the sample recipes, in one folder named like the
// archive.
void TestDeb::distributionArchiveHoldsInstallerFiles()
{
    const QString out = QStringLiteral(COOKORUM_PACKAGE_SCRATCH "/tgz");
    const RunResult cpack = run(QStringLiteral(COOKORUM_CPACK),
        {QStringLiteral("--config"), QStringLiteral(COOKORUM_CPACK_CONFIG), QStringLiteral("-G"), QStringLiteral("TGZ"),
         QStringLiteral("-B"), out});
    QVERIFY2(cpack.started && cpack.exitCode == 0, qPrintable(cpack.output));
    const QStringList archives = QDir(out).entryList({QStringLiteral("*.tar.gz")}, QDir::Files);
    QCOMPARE(archives.size(), 1);
    const QString folder = archives.first().chopped(int(qstrlen(".tar.gz")));

    QStringList expected;
    for (const char* name : {"ckohelp.hlp", "cookorum", "cookorum-convert", "cookorum-convert.1", "cookorum-setup.1",
                             "readme.txt", "sample.ckz", "setup"}) {
        if (QFileInfo::exists(QStringLiteral(COOKORUM_DIST_DIR "/") + QLatin1String(name)))
            expected << folder + QLatin1Char('/') + QLatin1String(name);
    }
    QVERIFY(expected.contains(folder + QStringLiteral("/cookorum")));

    const RunResult list = run(QStringLiteral("tar"), {QStringLiteral("-tzf"), out + QLatin1Char('/') + archives.first()});
    QVERIFY2(list.started && list.exitCode == 0, qPrintable(list.output));
    QStringList files;
    for (const QString& line : list.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.endsWith(QLatin1Char('/')))
            files << line;
    }
    files.sort();
    QCOMPARE(files, expected);

    // The shipped readme lists every file of the folder, one to a line.
    QFile readme(QStringLiteral(COOKORUM_DIST_DIR "/readme.txt"));
    QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    for (const QString& file : std::as_const(files)) {
        const QString name = file.section(QLatin1Char('/'), 1);
        const QRegularExpression listed(QStringLiteral("\\n +") + QRegularExpression::escape(name)
                                        + QStringLiteral(" +\\S"));
        QVERIFY2(text.contains(listed), qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(TestDeb)
#include "tst_deb.moc"
