// The settings file's INI layer: reading, writing in place, keeping the
// rest of the file, damaged or unwritable files, and three programs adding
// words to one file at once (child processes of this test).
#include "settings/choice_lists.h"
#include "settings/settings_file.h"
#include "fail_on_warning.h"
#include "file_bytes.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace cko;
using namespace Qt::StringLiterals;
using cko::test::readBytes;
using cko::test::writeBytes;

// Drives SettingsFile against real files: a test writes exact bytes, calls the class, and compares
// both the values read and the bytes left on disk. It covers writing in place, lookup rules,
// quoting and encoding, changes made from outside, failures and damaged input. The last test
// starts this same executable three times; main sees the environment variable and runs runWriter
// instead of the tests, and the parent then counts the words. init gives each row a new directory,
// and the path is all that the tests share.
class TestSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writesKeepTheRest_data();
    void writesKeepTheRest();
    void keysInFileOrderAnyCase();
    void valuesReadBackExactly_data();
    void valuesReadBackExactly();
    void otherProgramsChangesAreSeen();
    void failedWritesAreReported();
    void damagedFilesAreReadWhereTheyCanBe();
    void defaultPathIsInTheConfigDirectory();
    void writersAtOnceKeepEveryWord();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
};

void TestSettingsFile::init()
{
    cko::test::failOnAnyWarning();
    dir_ = std::make_unique<QTemporaryDir>();
    // A failed check in init makes QTest skip the test function, so no test goes on without a
    // directory.
    QVERIFY(dir_->isValid());
    path_ = dir_->filePath(QStringLiteral("Cookorum.ini"));
}

void TestSettingsFile::writesKeepTheRest_data()
{
    QTest::addColumn<QByteArray>("before"); // "<none>" for no file
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("no file: file and section created")
        << QByteArray("<none>") << "Cuisine" << "Cuisine1" << "Cajun"
        << QByteArray("[Cuisine]\nCuisine1=Cajun\n");
    QTest::newRow("installer's empty file")
        << QByteArray("") << "Course" << "Course1" << "brunch"
        << QByteArray("[Course]\nCourse1=brunch\n");
    // The key goes after the section's last line with content, so the blank line still separates
    // the two sections.
    QTest::newRow("new key at the end of its section, before the blank line")
        << QByteArray("[Cuisine]\nCuisine1=Cajun\n\n[Course]\nCourse1=brunch\n")
        << "Cuisine" << "Cuisine2" << "Creole"
        << QByteArray("[Cuisine]\nCuisine1=Cajun\nCuisine2=Creole\n\n[Course]\nCourse1=brunch\n");
    // Only the text after the equals sign and its blank changes. The header's case, the key's
    // spelling and the CRLF ends stay as the user wrote them.
    QTest::newRow("value replaced on its own line, spelling and blanks kept")
        << QByteArray("; my words\r\n[course]\r\nCOURSE1 = brunch\r\nCourse2=tea\r\n[Other]\r\nx=1\r\n")
        << "Course" << "Course1" << "supper"
        << QByteArray("; my words\r\n[course]\r\nCOURSE1 = supper\r\nCourse2=tea\r\n[Other]\r\nx=1\r\n");
    // A comment counts as content, unlike a blank line, so the new key comes after it.
    QTest::newRow("new key in a CRLF file uses CRLF")
        << QByteArray("[Temp]\r\nTemp1=tepid\r\n; end\r\n")
        << "Temp" << "Temp2" << "chilled"
        << QByteArray("[Temp]\r\nTemp1=tepid\r\n; end\r\nTemp2=chilled\r\n");
    // The old last line needs a line end first, or the new key would run on into "soup".
    QTest::newRow("last line without line end")
        << QByteArray("[Group]\nGroup1=soup") << "Group" << "Group2" << "bread"
        << QByteArray("[Group]\nGroup1=soup\nGroup2=bread\n");
    QTest::newRow("new section behind comments and other sections")
        << QByteArray("# not ours\n[Window]\nLeft=10\nstray line\n") << "Effort" << "Effort1" << "none"
        << QByteArray("# not ours\n[Window]\nLeft=10\nstray line\n[Effort]\nEffort1=none\n");
    // With no keys to follow, the new one goes straight below its header, ahead of [Temp].
    QTest::newRow("empty section")
        << QByteArray("[Course]\n[Temp]\n") << "Course" << "Course1" << "brunch"
        << QByteArray("[Course]\nCourse1=brunch\n[Temp]\n");
    // A semicolon after a value does not start a comment: "brunch  ; x" is the whole value. As it
    // equals the one given, even the blanks around the equals sign stay.
    QTest::newRow("same value again leaves the file alone")
        << QByteArray("[Course]\nCourse1 = brunch  ; x\n") << "Course" << "Course1" << "brunch  ; x"
        << QByteArray("[Course]\nCourse1 = brunch  ; x\n");
}

void TestSettingsFile::writesKeepTheRest()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    if (before != "<none>")
        writeBytes(path_, before);
    SettingsFile file(path_);
    QString error;
    QVERIFY2(file.writeValue(section, key, value, &error), qPrintable(error));
    QCOMPARE(readBytes(path_), after);
    // The bytes alone would not show that the reader agrees with the writer, so the value is read
    // back too.
    QCOMPARE(file.readValue(section, key), value);
}

void TestSettingsFile::keysInFileOrderAnyCase()
{
    // The data holds a repeated key, a line without a name, a key with an empty value and a second
    // section of the same name.
    writeBytes(path_, "[Other]\nCourse9=x\n[COURSE]\nCourse3=c\ncourse1=a\nCourse3=again\n=nameless\n"
                      "Course2=\n[Course]\nCourse7=second section\n");
    SettingsFile file(path_);
    // Repeats are listed each time and Course2 is listed though empty, but the nameless line is
    // not. Only the first matching section counts, so Course7 is absent.
    QCOMPARE(file.keyNames(QStringLiteral("course")),
             QStringList({u"Course3"_s, u"course1"_s, u"Course3"_s, u"Course2"_s}));
    QCOMPARE(file.readValue(QStringLiteral("Course"), QStringLiteral("COURSE3")), QStringLiteral("c"));
    QCOMPARE(file.readValue(QStringLiteral("Course"), QStringLiteral("Course7")), QString());
    QCOMPARE(file.readValue(QStringLiteral("Missing"), QStringLiteral("Course1")), QString());
    const auto values = file.sectionValues(QStringLiteral("Course"));
    QCOMPARE(values.size(), std::size_t(4));
    QCOMPARE(values[2].first, QStringLiteral("Course3"));
    QCOMPARE(values[2].second, QStringLiteral("c")); // a repeated name reads as its first
    // A file that does not exist reads as one without keys.
    QCOMPARE(SettingsFile(dir_->filePath(QStringLiteral("none.ini"))).keyNames(QStringLiteral("Course")),
             QStringList());
}

void TestSettingsFile::valuesReadBackExactly_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("backslashes") << "C:\\RECIPES\\DATA" << QByteArray("K1=C:\\RECIPES\\DATA");
    QTest::newRow("commas and semicolons") << "a, b; c" << QByteArray("K1=a, b; c");
    QTest::newRow("inner blanks") << "Pacific Rim" << QByteArray("K1=Pacific Rim");
    // Blanks at the ends would be lost in reading, so such a value is put in quotes that the
    // reader takes off again.
    QTest::newRow("blanks at the ends are quoted") << "  tea " << QByteArray("K1=\"  tea \"");
    // The reader removes one pair of quotes, so a value with its own pair gets a second one around
    // it.
    QTest::newRow("quotes around are quoted") << "\"x\"" << QByteArray("K1=\"\"x\"\"");
    // The literal is split after \xe9 because a hex escape takes in all the hex digits that
    // follow, and the next letter is an e.
    QTest::newRow("Windows-1252 letters") << QString::fromUtf8("Crème brûlée €")
                                          << QByteArray("K1=Cr\xe8me br\xfbl\xe9""e \x80");
    // Each line break becomes a blank, so the text stays on one line and can open neither a
    // section nor a key.
    QTest::newRow("a line break cannot start a new key") << "a\n[Evil]\nx=1"
                                                         << QByteArray("K1=a [Evil] x=1");
}

void TestSettingsFile::valuesReadBackExactly()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, line);
    SettingsFile file(path_);
    QVERIFY(file.writeValue(QStringLiteral("S"), QStringLiteral("K1"), value));
    QCOMPARE(readBytes(path_), QByteArray("[S]\n") + line + '\n');
    const QString back = file.readValue(QStringLiteral("S"), QStringLiteral("K1"));
    // A value with line breaks does not come back unchanged, so the check is that K1 is still the
    // section's only key.
    if (value.contains(QLatin1Char('\n')))
        QCOMPARE(file.keyNames(QStringLiteral("S")), QStringList({QStringLiteral("K1")}));
    else
        QCOMPARE(back, value);
}

void TestSettingsFile::otherProgramsChangesAreSeen()
{
    SettingsFile file(path_);
    QVERIFY(file.writeValue(QStringLiteral("Course"), QStringLiteral("Course1"), QStringLiteral("brunch")));
    QCOMPARE(file.readValue(QStringLiteral("Course"), QStringLiteral("Course1")), QStringLiteral("brunch"));
    // The file is changed behind the object's back. The same object must then read the new text,
    // and its next write must keep Course2, which it did not write itself.
    writeBytes(path_, "[Course]\nCourse1=elevenses\nCourse2=tea\n");
    QCOMPARE(file.readValue(QStringLiteral("Course"), QStringLiteral("Course1")), QStringLiteral("elevenses"));
    QVERIFY(file.writeValue(QStringLiteral("Course"), QStringLiteral("Course3"), QStringLiteral("supper")));
    QCOMPARE(readBytes(path_), QByteArray("[Course]\nCourse1=elevenses\nCourse2=tea\nCourse3=supper\n"));
}

void TestSettingsFile::failedWritesAreReported()
{
    const QByteArray before("[Course]\nCourse1=brunch\n");
    writeBytes(path_, before);
    // On Unix, renaming a new file over a read-only one needs only permission on the directory. A
    // writer that replaces the file must therefore respect the file's own permissions for this to
    // fail.
    QVERIFY(QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    SettingsFile file(path_);
    QString error;
    QVERIFY(!file.writeValue(QStringLiteral("Course"), QStringLiteral("Course2"), QStringLiteral("tea"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readBytes(path_), before);
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString asDirectory = dir_->filePath(QStringLiteral("folder.ini"));
    QVERIFY(QDir().mkdir(asDirectory));
    // A directory in the file's place must make the write fail, and it must still be a directory
    // afterwards.
    QVERIFY(!SettingsFile(asDirectory)
                 .writeValue(QStringLiteral("Course"), QStringLiteral("Course1"), QStringLiteral("x")));
    QVERIFY(QFileInfo(asDirectory).isDir());

    // The directory is created on the first write.
    const QString nested = dir_->filePath(QStringLiteral("a/b/Cookorum.ini"));
    QVERIFY(SettingsFile(nested).writeValue(QStringLiteral("Course"), QStringLiteral("Course1"), QStringLiteral("x")));
    QCOMPARE(readBytes(nested), QByteArray("[Course]\nCourse1=x\n"));
}

void TestSettingsFile::damagedFilesAreReadWhereTheyCanBe()
{
    static const char binary[] = "\x00\xff\x01garbage\n[Course]\n\x00\x02=\x03\n";
    // The data contains zero bytes, so the length is given explicitly; the 1 taken off is the
    // literal's closing zero.
    QByteArray damaged(binary, sizeof binary - 1);
    damaged += "no equals sign here\n";
    damaged += "Course1=" + QByteArray(200000, 'x') + "\n";
    damaged += QByteArray(100000, '[') + "\n";
    damaged += "[Temp]\n";
    for (int i = 1; i <= 5000; ++i)
        damaged += "Temp" + QByteArray::number(i) + "=w" + QByteArray::number(i) + "\n";
    damaged += "[Effort\nEffort1=unclosed header\n";
    writeBytes(path_, damaged);
    SettingsFile file(path_);
    // The two keys are the one made of control bytes and Course1; the line without an equals sign
    // adds none.
    QCOMPARE(file.keyNames(QStringLiteral("Course")).size(), 2);
    QCOMPARE(file.readValue(QStringLiteral("Course"), QStringLiteral("Course1")).size(), 200000);
    QCOMPARE(file.keyNames(QStringLiteral("Temp")).size(), 5000);
    QCOMPARE(file.readValue(QStringLiteral("Temp"), QStringLiteral("Temp5000")), QStringLiteral("w5000"));
    // A header without its closing bracket still opens the section Effort.
    QCOMPARE(file.readValue(QStringLiteral("Effort"), QStringLiteral("Effort1")), QStringLiteral("unclosed header"));
    QVERIFY(file.writeValue(QStringLiteral("Temp"), QStringLiteral("Temp5001"), QStringLiteral("new")));
    QCOMPARE(file.keyNames(QStringLiteral("Temp")).size(), 5001);
    // The new key goes in after Temp5000, so everything before [Effort, zero bytes and stray lines
    // included, must be the same byte for byte.
    QVERIFY(readBytes(path_).startsWith(damaged.left(damaged.indexOf("[Effort"))));
}

void TestSettingsFile::defaultPathIsInTheConfigDirectory()
{
    // On Linux, Qt takes the config directory from this variable, so it must be set before the
    // path is asked for. The file is expected directly in that directory, with no folder of its
    // own.
    qputenv("XDG_CONFIG_HOME", dir_->path().toLocal8Bit());
    QCOMPARE(defaultSettingsPath(), dir_->filePath(QStringLiteral("Cookorum.ini")));
}

namespace {

// Name of the environment variable that turns a run of this program into a writer; its value is
// the settings file's path.
constexpr char kWriterChild[] = "COOKORUM_SETTINGS_WRITER";
constexpr int kWordsEach = 40;

// In the child: kWordsEach words "<prefix> <n>" added one by one.
int runWriter(const QString& path, const QString& prefix)
{
    const SettingsFile file(path);
    for (int i = 0; i < kWordsEach; ++i)
        if (!addChoiceWord(file, QStringLiteral("Cuisine"), QStringLiteral("%1 %2").arg(prefix).arg(i)))
            return 2;
    return 0;
}

} // namespace

// Each writer reads the file, adds its word and replaces the file; one that
// read before another's rename would write back a list without that word.
void TestSettingsFile::writersAtOnceKeepEveryWord()
{
    writeBytes(path_, "[Cuisine]\n");
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const char* prefix : {"a", "b", "c"}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child needs both the variable, which carries the path, and exactly one argument, the
        // prefix that keeps its words apart from the others'.
        env.insert(QString::fromLatin1(kWriterChild), path_);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        // start does not wait for the child to finish, so the three can overlap. Waiting inside
        // this loop would run them one after another and test nothing about sharing.
        p->start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(prefix)});
        writers.push_back(std::move(p));
    }
    for (auto& p : writers) {
        // Allows up to 60 seconds for each child in turn.
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
    }
    QStringList words = loadChoiceWords(SettingsFile(path_), QStringLiteral("Cuisine"));
    // 3 times 40 words makes 120. A lost update would lower the count, and two writers taking the
    // same key would replace one word with another.
    QCOMPARE(words.size(), 3 * kWordsEach);
    words.sort();
    // The words run from "a 0" to "c 39" and are all different, so the count must still be 120
    // without duplicates.
    words.removeDuplicates();
    QCOMPARE(words.size(), 3 * kWordsEach);
}

int main(int argc, char* argv[])
{
    const QString writer = qEnvironmentVariable(kWriterChild);
    // This has to come before QTest sees the arguments, because it would take the prefix for the
    // name of a test function. An ordinary run has no such variable and goes on to the tests.
    if (!writer.isEmpty() && argc == 2)
        return runWriter(writer, QString::fromLocal8Bit(argv[1]));
    QCoreApplication app(argc, argv);
    TestSettingsFile test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_settings_file.moc"
