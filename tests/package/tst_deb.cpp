// The .deb as a fresh install sees it: made by cpack from this build,
// unpacked with dpkg -x into a scratch root, its MIME database built there.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

struct RunResult {
    bool started = false;
    int exitCode = -1;
    QString output;
};

RunResult run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    RunResult result;
    result.started = process.waitForStarted();
    if (!result.started)
        return result;
    process.waitForFinished(-1);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

// The keys of the [Desktop Entry] group, read by hand: the values are lists
// with ';' that an INI reader would take apart.
QHash<QString, QString> readDesktopEntry(const QString& path)
{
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
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

class TestDeb : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fileInPlace_data();
    void fileInPlace();
    void iconAtThemeSize_data();
    void iconAtThemeSize();
    void desktopEntryValidates();
    void desktopEntryStartsProgramInHelpFolder();
    void recipeFileOpensInProgram_data();
    void recipeFileOpensInProgram();
    void distributionArchiveHoldsInstallerFiles();

private:
    QString root_;
    QHash<QString, QString> entry_;
};

void TestDeb::initTestCase()
{
    QDir scratch(QStringLiteral(COOKORUM_PACKAGE_SCRATCH));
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
    QCOMPARE(debs.size(), 1);

    const RunResult unpack = run(QStringLiteral("dpkg"),
        {QStringLiteral("-x"), scratch.filePath(QStringLiteral("deb/") + debs.first()), root_});
    QVERIFY2(unpack.started && unpack.exitCode == 0, qPrintable(unpack.output));

    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty(),
        "update-mime-database is missing: make deps installs shared-mime-info");
    const RunResult mime = run(QStringLiteral("update-mime-database"), {root_ + QStringLiteral("/usr/share/mime")});
    QVERIFY2(mime.started && mime.exitCode == 0, qPrintable(mime.output));

    // Only the package's own share folder, as a desktop with just this
    // package installed would look things up.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root_ + QStringLiteral("/usr/share")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("home"))));

    entry_ = readDesktopEntry(root_ + QStringLiteral("/usr/share/applications/cookorum.desktop"));
}

void TestDeb::fileInPlace_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("shippedAs");

    QTest::newRow("program on the PATH") << "usr/bin/cookorum" << true << "cookorum";
    QTest::newRow("converter beside the program") << "usr/bin/cookorum-convert" << true << "cookorum-convert";
    QTest::newRow("converter's manual page") << "usr/share/man/man1/cookorum-convert.1" << false << "cookorum-convert.1";
    QTest::newRow("help file in the working directory") << "usr/share/cookorum/ckohelp.hlp" << false << "ckohelp.hlp";
    QTest::newRow("readme beside the help file") << "usr/share/cookorum/readme.txt" << false << "readme.txt";
    QTest::newRow("desktop entry") << "usr/share/applications/cookorum.desktop" << false << "";
    QTest::newRow("recipe file type") << "usr/share/mime/packages/cookorum.xml" << false << "";
    QTest::newRow("scalable icon") << "usr/share/icons/hicolor/scalable/apps/cookorum.svg" << false << "";
}

void TestDeb::fileInPlace()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    QFETCH(QString, shippedAs);

    if (!shippedAs.isEmpty() && !QFileInfo::exists(QStringLiteral(COOKORUM_DIST_DIR "/") + shippedAs))
        QSKIP("this build ships no such file");
    const QFileInfo file(root_ + QLatin1Char('/') + path);
    QVERIFY2(file.isFile(), qPrintable(path));
    QVERIFY(file.size() > 0);
    QCOMPARE(file.isExecutable(), executable);
}

void TestDeb::iconAtThemeSize_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

void TestDeb::iconAtThemeSize()
{
    QFETCH(int, size);
    const QString path = root_ + QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/").arg(size)
        + entry_.value(QStringLiteral("Icon")) + QStringLiteral(".png");
    const QImage icon(path);
    QVERIFY2(!icon.isNull(), qPrintable(path));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
}

void TestDeb::desktopEntryValidates()
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing: make deps installs desktop-file-utils");
    const RunResult result = run(validator, {root_ + QStringLiteral("/usr/share/applications/cookorum.desktop")});
    QVERIFY(result.started);
    QCOMPARE(result.output, QString()); // no errors, warnings or hints
    QCOMPARE(result.exitCode, 0);
}

void TestDeb::desktopEntryStartsProgramInHelpFolder()
{
    QCOMPARE(entry_.value(QStringLiteral("Type")), QStringLiteral("Application"));
    const QStringList exec = entry_.value(QStringLiteral("Exec")).split(QLatin1Char(' '));
    QCOMPARE(exec, QStringList({QStringLiteral("cookorum"), QStringLiteral("%f")}));
    QVERIFY(QFileInfo(root_ + QStringLiteral("/usr/bin/") + exec.first()).isExecutable());

    // The program looks for its help file in its current directory.
    const QString path = entry_.value(QStringLiteral("Path"));
    QCOMPARE(path, QStringLiteral("/usr/share/cookorum"));
    QVERIFY(QFileInfo(root_ + path).isDir());

    QVERIFY(listValue(entry_.value(QStringLiteral("Categories"))).contains(QStringLiteral("Utility")));
    QCOMPARE(entry_.value(QStringLiteral("Icon")), QStringLiteral("cookorum"));
    QVERIFY(!entry_.value(QStringLiteral("Name")).isEmpty());
    QVERIFY(!entry_.value(QStringLiteral("Comment")).isEmpty());
}

void TestDeb::recipeFileOpensInProgram_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("opensInProgram");

    QTest::newRow("recipe file") << "recipes.ckz" << true;
    QTest::newRow("upper-case extension from an old disk") << "DINNER.CKZ" << true;
    QTest::newRow("blank in the name") << "my recipes.ckz" << true;
    QTest::newRow("other extension") << "recipes.txt" << false;
    QTest::newRow("extension only inside the name") << "recipes.ckz.bak" << false;
}

void TestDeb::recipeFileOpensInProgram()
{
    QFETCH(QString, fileName);
    QFETCH(bool, opensInProgram);

    const QStringList handled = listValue(entry_.value(QStringLiteral("MimeType")));
    QCOMPARE(handled.size(), 1);

    // A recipe file has no header: one record starts with the name's length.
    const QString path = QStringLiteral(COOKORUM_PACKAGE_SCRATCH "/") + fileName;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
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
// files the build made, in one folder named like the archive.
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
    for (const char* name : {"ckohelp.hlp", "cookorum", "cookorum-convert", "cookorum-convert.1", "readme.txt", "setup"}) {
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
}

QTEST_GUILESS_MAIN(TestDeb)
#include "tst_deb.moc"
