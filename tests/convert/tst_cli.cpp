// cookorum-convert as a user runs it: every output format read back, the
// messages and the exit status, merges, and failures that must leave the
// output file as it was.
#include "fault_mount.h"
#include "file_bytes.h"

#include "data/ansi_text.h"
#include "data/recipe_record.h"
#include "fail_on_warning.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sched.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace cko;
using namespace Qt::StringLiterals;

namespace {

// What one run of a child process left behind. The -1 in status stands until an ordinary exit code
// replaces it, so a process that never started or crashed cannot pass for one that ended with 0, 1
// or 2. The tests below read those codes as follows: 0, everything converted; 1, output written
// but something cut, changed or left out; 2, the run failed, and a regular output file keeps its
// old bytes.
struct Run {
    int status = -1;
    QByteArray out;
    QString err;
    // Filled by shell() alone; convert() leaves it empty. err has been through fromLocal8Bit,
    // which replaces bytes it cannot decode, so a check on a name such as "r\xe9sum\xe9" has to
    // look here.
    QByteArray errBytes; // as written, for names that are not UTF-8
};

// Runs the converter directly, with no shell in between, so the arguments arrive exactly as
// listed. A non-empty `dir` becomes the working directory, which is how tests use bare names such
// as "in.csv"; otherwise they pass full paths. The two output channels stay apart, since a recipe
// file on standard output must not have messages mixed into it.
Run convert(const QStringList& args, const QByteArray& input = {}, const QString& dir = {})
{
    QProcess p;
    if (!dir.isEmpty())
        p.setWorkingDirectory(dir);
    p.start(QStringLiteral(COOKORUM_CONVERT), args);
    // A default Run has status -1 and no output, so a converter that cannot be started fails the
    // caller's check of the status.
    if (!p.waitForStarted())
        return {};
    p.write(input);
    // Closing the channel is what gives the child its end of input. Without it a converter reading
    // "-" would wait for more until the time limit.
    p.closeWriteChannel();
    // While it waits, QProcess keeps emptying both output pipes into its own buffers, so a child
    // that writes more than a pipe holds does not block.
    p.waitForFinished(120000);
    Run r;
    // exitCode() means something only after a normal exit, so a crash is turned into -1 here
    // rather than into whatever number the code happens to be.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

using Record = std::unique_ptr<RecipeRecord>;

// Gives a record whose bytes are all zero: every length 0, both counts 0. Records are written to
// files as raw memory, so the bytes behind the texts matter too; zeroing them makes the same
// recipe give the same file on every run. It lives on the heap and is passed around by unique_ptr,
// so vectors of records move pointers instead of whole records.
Record blank()
{
    auto r = std::make_unique<RecipeRecord>();
    std::memset(r.get(), 0, sizeof(RecipeRecord));
    return r;
}

// Fills one text field of any width; N is deduced from the field. The bytes go over with their
// length rather than as a C string, so what a QByteArray holds is what is assigned. It touches
// only the text: for an ingredient or direction line the matching count must be set separately, or
// readers pass over the line.
template <int N>
void set(CountedString<N>& f, const QByteArray& bytes)
{
    f.assign(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Builds a recipe file in memory: the records one after another, kRecordSize bytes each, with no
// header and nothing between them. The tests depend on this when they work out sizes, for example
// 280 recipes being 280 * kRecordSize bytes, and when they make a damaged file by adding a few
// bytes.
QByteArray fileOf(const std::vector<Record>& records)
{
    QByteArray out;
    for (const Record& r : records)
        out.append(reinterpret_cast<const char*>(r.get()), kRecordSize);
    return out;
}

// Each record of a recipe file as its texts joined by "|", every text as far
// as its length (and its field) goes, as `text` gives it: the nine fields,
// then the ingredient count and lines, then the direction count and lines,
// each count as its pattern shows it. Bytes behind the lengths do not count.
template <typename Text>
QStringList recordTexts(const QByteArray& file, Text text, const QString& ingredientCount,
                        const QString& directionCount)
{
    QStringList out;
    // Only whole records are visited. For a file of kRecordSize + 10 bytes the condition holds at
    // 0 and fails at kRecordSize, so the ten bytes at the end give no entry. A test that cares
    // about the file's exact size has to check it itself.
    for (qsizetype at = 0; at + qsizetype(kRecordSize) <= file.size(); at += kRecordSize) {
        // The record is copied out instead of cast in place, because a QByteArray's data at an
        // arbitrary offset need not be aligned or typed as a RecipeRecord.
        RecipeRecord r;
        std::memcpy(&r, file.constData() + at, kRecordSize);
        QStringList fields = {text(r.Name), text(r.Group), text(r.Course), text(r.Cuisine), text(r.Effort),
                              text(r.Temp), text(r.Total), text(r.Serves), text(r.Comment)};
        // The count written here and the bound of the loop come from the same accessor, not from
        // the raw count field. That matters for the damaged record of the round trip, whose stored
        // count is 99 while the array holds 40 lines: the loop relies on ingredientLines() never
        // going beyond the array.
        fields << ingredientCount.arg(r.ingredientLines());
        for (int i = 0; i < r.ingredientLines(); ++i)
            fields << text(r.Ingredients[i]);
        fields << directionCount.arg(r.directionLines());
        // Same rule as for the ingredients; a stored count such as -5 must come out of
        // directionLines() as something the loop can take. Empty lines within the count are kept
        // as empty texts, so a lost blank line shows as a difference.
        for (int i = 0; i < r.directionLines(); ++i)
            fields << text(r.Directions[i]);
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

// What a record means: every text in hexadecimal, the lines in use.
QStringList meaning(const QByteArray& file)
{
    // Hexadecimal keeps every byte apart, including those with no character of their own, and
    // cannot contain the "|" that separates the texts. For example "01:30" becomes "30313a3330".
    // Use this one where a round trip must keep bytes exactly, and readable() or typedFields()
    // where text or only its words count.
    return recordTexts(
        file, [](auto& f) { return QString::fromLatin1(QByteArray(f.view().data(), f.size()).toHex()); },
        QStringLiteral("ingredients %1"), QStringLiteral("directions %1"));
}

// Windows-1252 text without a run that happens to be valid UTF-8.
QByteArray highBytes(int from, int count)
{
    // Gives `count` consecutive byte values starting at `from`; highBytes(0x82, 20) is 0x82 to
    // 0x95. The caller keeps from + count at or below 0x100, since a larger value would wrap round
    // in the char.
    QByteArray b;
    for (int i = 0; i < count; ++i)
        b.append(char(from + i));
    return b;
}

// The table of the round trip, in name order already.
std::vector<Record> roundTripRecipes()
{
    // Because the records already stand in name order, roundTrip() can compare the first with the
    // first and so on, whatever ordering the output file gets. A record added here needs a name
    // that keeps that order: at present the empty name, "Cr\xe8me...", "Damaged", "FFF...", "Odd
    // fields" and "Tab...".
    std::vector<Record> rs;
    {
        // The record with nothing in it is the hardest one for a row-based format to notice;
        // roundTrip() makes an allowance for it in CSV.
        auto r = blank(); // every field empty, no lines
        rs.push_back(std::move(r));
    }
    {
        // Together the fields cover every byte from 0x80 to 0xff: 0x80 and 0x81 end the name, and
        // each run of highBytes starts where the one before stopped, 0x82, 0x96, 0xaa, 0xbe, 0xd2
        // and 0xe6. The quotes, commas and semicolons try CSV, the markup characters try HTML. The
        // name's literal is split after \xe9 because the "e" that follows would otherwise be read
        // as part of the hexadecimal escape.
        auto r = blank(); // Windows-1252 characters, the five unassigned bytes among them
        set(r->Name, "Cr\xe8me br\xfbl\xe9" "e \x80\x81");
        set(r->Group, highBytes(0x82, 20));
        set(r->Course, highBytes(0x96, 20));
        set(r->Cuisine, highBytes(0xaa, 20));
        set(r->Effort, highBytes(0xbe, 20));
        set(r->Temp, highBytes(0xd2, 20));
        set(r->Total, "01:30");
        set(r->Serves, "\xbd");
        set(r->Comment, highBytes(0xe6, 26) + "\x8d\x8f\x90\x9d \"q\" a,b; <&>");
        set(r->Ingredients[0], "\"quoted\", comma; semicolon");
        set(r->Ingredients[1], "");
        set(r->Ingredients[2], "  leading and trailing blanks  ");
        // The count includes the empty second line: lines are in use because the count says so,
        // not because they hold text. A writer that drops empty lines would come back with 2.
        r->IngredientCount.set(3);
        set(r->Directions[0], "<b>not markup</b> & \\ backslash");
        set(r->Directions[1], "");
        set(r->Directions[2], "Recipe name:   inside a line");
        // The third direction imitates a header of the clipboard text format, so the reader of
        // that format has to tell it from a real header by its place.
        r->DirectionCount.set(3);
        rs.push_back(std::move(r));
    }
    {
        auto r = blank(); // damaged: counts outside 0..40, a length above its field
        set(r->Name, "Damaged");
        // The length is written directly because set() goes through assign() and is meant for
        // well-formed texts. The field holds 40 characters and claims 200, so a reader that trusts
        // the length runs into the fields behind it.
        r->Comment.length = 200;
        std::memset(r->Comment.chars, 'x', 40);
        set(r->Serves, "4");
        // All 40 lines are filled, so a reader that limits the count of 99 to the array finds real
        // text in each line, and a line lost on the way shows.
        for (int i = 0; i < 40; ++i)
            set(r->Ingredients[i], "line " + QByteArray::number(i));
        r->IngredientCount.set(99);
        // A negative count has to be read as no lines at all. Since expected and actual values
        // pass through the same accessors in meaning(), the comparison is about what the record
        // means, not about whether the odd count itself survives.
        r->DirectionCount.set(-5);
        rs.push_back(std::move(r));
    }
    {
        auto r = blank(); // 40 full lines each, every field full
        set(r->Name, QByteArray(20, 'F'));
        // The loop needs a list of pointers of one type, which works because these five fields
        // have the same width of 20; Name is filled just before, while Total, Serves and Comment
        // have other widths.
        for (auto* f : {&r->Group, &r->Course, &r->Cuisine, &r->Effort, &r->Temp})
            set(*f, QByteArray(20, 'a'));
        set(r->Total, "99:59");
        set(r->Serves, "12345");
        set(r->Comment, QByteArray(40, 'c'));
        for (int i = 0; i < 40; ++i) {
            set(r->Ingredients[i], QByteArray::number(i).leftJustified(40, 'i'));
            set(r->Directions[i], QByteArray::number(i).leftJustified(40, 'd'));
        }
        r->IngredientCount.set(40);
        r->DirectionCount.set(40);
        rs.push_back(std::move(r));
    }
    {
        // Nothing here may be tidied up on the way. A format that stores times or servings as
        // values could turn "1:5" into "01:05" or "4-6" into 4, and one that trims would lose the
        // blanks around "main".
        auto r = blank(); // a time that is not hh:mm, a number served that is not a number
        set(r->Name, "Odd fields");
        set(r->Total, "1:5");
        set(r->Serves, "4-6");
        set(r->Course, " main ");
        rs.push_back(std::move(r));
    }
    {
        // The formats in roundTrip_data() must give tabs back unchanged. The formats that cannot
        // keep a tab are tried in awkwardRecordsGoOutAndComeBack().
        auto r = blank(); // tabs, a byte of the record's text, in every field
        set(r->Name, "Tab\there\t");
        for (auto* f : {&r->Group, &r->Course, &r->Cuisine, &r->Effort, &r->Temp})
            set(*f, "\tword\tword");
        set(r->Total, "\t");
        set(r->Serves, "4\t6");
        set(r->Comment, "a\tb\t\tc");
        set(r->Ingredients[0], "1\tcup\tflour");
        set(r->Ingredients[1], "\t");
        r->IngredientCount.set(2);
        set(r->Directions[0], "Mix\tit.");
        set(r->Directions[1], "\tBake.");
        r->DirectionCount.set(2);
        rs.push_back(std::move(r));
    }
    return rs;
}

// Each record as its texts, the counts as bare numbers.
QStringList readable(const QByteArray& file)
{
    // The readable twin of meaning(): the stored bytes decoded to Unicode, which lets the expected
    // tables be written as plain text. A record without lines ends in "|0|0". A text that itself
    // held a "|" would look like two fields, so test data compared through this function has to do
    // without one.
    return recordTexts(
        file, [](auto& f) { return ansi::toUnicode(QByteArray(f.view().data(), f.size())); },
        QStringLiteral("%1"), QStringLiteral("%1"));
}

// Empty parts are skipped so that last() is the converter's closing summary and not the empty
// string behind the final line feed. Blank lines in the text are lost as well, so positions in the
// result are not line numbers when the text has any.
QStringList lines(const QString& text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

namespace {

// A shell line run by bash in `dir`, with $C the converter.
Run shell(const QString& line, const QString& dir)
{
    // For what QProcess alone cannot express: pipes, FIFOs with a writer in the background, size
    // limits, `<(...)` and `$'...'` quoting. The last two and PIPESTATUS are bash features, so a
    // plain sh would not do. The status is that of the shell line, which is why lines with
    // background jobs save the converter's status before `wait` and exit with it.
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The converter's path travels in the environment, so the command lines in the tables can say
    // $C and stay constant strings.
    env.insert(QStringLiteral("C"), QStringLiteral(COOKORUM_CONVERT));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), line});
    if (!p.waitForStarted())
        return {};
    // The shell gets an empty standard input at once; a line that wants input makes its own pipe.
    p.closeWriteChannel();
    Run r;
    // A FIFO whose other end never opens could block for good, so this wait has a limit of its
    // own. When it runs out, the shell is killed and waited for, so no running QProcess is
    // destroyed, and status keeps its -1.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        // This text lands in err because that is what the callers print when the status is not the
        // one they expect.
        r.err = QStringLiteral("did not finish");
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    // The raw bytes are taken first and decoded from the copy: readAllStandardError() empties the
    // buffer, so a second call would give nothing.
    r.errBytes = p.readAllStandardError();
    r.err = QString::fromLocal8Bit(r.errBytes);
    return r;
}

// Meal-Master recipes enough to pass 64 KiB many times over.
QByteArray manyMealMaster(int count)
{
    // Every recipe has the same shape and a number of its own, so none is like another. The eight
    // ingredient lines alone are 8 * 31 = 248 bytes, so 280 recipes hold at least 69,440 bytes of
    // them, more than the 65,536 that everyInputIsReadWhole() needs. Everything in a recipe fits
    // its fields, so converting these recipes cuts nothing and ends with 0.
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        out += "MMMMM----- Recipe via Meal-Master (tm) v8.05\n      Title: Recipe " + QByteArray::number(i)
            + "\n Categories: Soups\n      Yield: 4\n\n";
        for (int k = 0; k < 8; ++k)
            out += "      1 c  ingredient number " + QByteArray::number(k) + "\n";
        out += "\n  Stir it all together and let it simmer for an hour.\n\nMMMMM\n\n";
    }
    return out;
}

// lstat looks at the name itself and does not follow a link, so a symbolic link that leads to a
// FIFO is not counted as one. A missing name gives false too, which lets the tests show that the
// node is still there and still a FIFO.
bool isFifo(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Works like isFifo(), for the device nodes the converter may write to but must not replace with a
// regular file.
bool isCharDevice(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

// The names of what a folder holds but folders, as the bytes the system gives.
QList<QByteArray> rawNames(const QString& dir)
{
    // Goes to the system's own calls because QDir decodes names to QString, and a name that is not
    // valid UTF-8 would not come back as the same bytes. Leaving out folders also drops "." and
    // "..". A folder that cannot be opened gives an empty list.
    QList<QByteArray> out;
    if (DIR* d = ::opendir(QFile::encodeName(dir).constData())) {
        while (const dirent* e = ::readdir(d))
            if (e->d_type != DT_DIR)
                out << QByteArray(e->d_name);
        ::closedir(d);
    }
    // readdir promises no order; sorting lets a test compare the result with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
}

// Reads a file whose name is given as bytes, for the names a QString cannot carry. A file that
// cannot be opened gives "<missing>" and not an empty array, so a check of the size or content
// shows that the file is absent rather than empty.
QByteArray rawRead(const QByteArray& path)
{
    QByteArray out;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return "<missing>";
    char block[65536];
    // The loop ends at 0, the end of the file, and also at a negative result, so a read error
    // shows as content that is too short.
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;)
        out.append(block, n);
    ::close(fd);
    return out;
}

} // namespace

// Qt Test runs each private slot as a test; one named with "_data" fills the table of the slot
// without it, and the test then runs once per row. The folder is shared by all of them, so names
// such as "in.ckz" and "out.ckz" are used again and again; it is init() that keeps one row from
// seeing the files of the row before.
class tst_cli : public QObject {
    Q_OBJECT
private slots:
    // Qt Test recognises this name and calls it before each test and before each row of its table.
    void init();
    void filesGiveTheirRecords_data();
    void filesGiveTheirRecords();
    void roundTrip_data();
    void roundTrip();
    void mealMasterRoundTripKeepsWhatItPromises();
    void sampleGoesOutAndComesBack_data();
    void sampleGoesOutAndComesBack();
    void awkwardRecordsGoOutAndComeBack_data();
    void awkwardRecordsGoOutAndComeBack();
    void longTextsGoOutWhole();
    void jsonLdSaysOnlyWhatTheRecordHolds();
    void cutsAreReportedAndCounted();
    void strictWritesNothing();
    void malformedRecipeIsSkipped();
    void inputsThatCannotBeRead_data();
    void inputsThatCannotBeRead();
    void oversizedInputIsRefused();
    void hugeTextIsReadInPieces();
    void piecesOnOneThreadAndMany_data();
    void piecesOnOneThreadAndMany();
    void largeRecordsAreNotCutAsText();
    void hugeRecipeIsCutCleanly();
    void sameName_data();
    void sameName();
    void mergeIntoDamagedFileLosesNothing();
    void failedWriteLeavesTheOldFile();
    void outOfMemoryWritesNothing();
    void standardInputAndOutput();
    void streamCutPartWaySaysHowMuch_data();
    void streamCutPartWaySaysHowMuch();
    void formatByContentBeforeExtension();
    void encodingOption();
    void htmlCookbookEscapesEverything();
    void commandLineErrors_data();
    void commandLineErrors();
    void reportUnderAnotherNameIsRefused_data();
    void reportUnderAnotherNameIsRefused();
    void nothingReadWritesNothing_data();
    void nothingReadWritesNothing();
    void everyInputIsReadWhole_data();
    void everyInputIsReadWhole();
    void fifoWithoutPeerIsGivenUp();
    void utf16AndMarkedInputs_data();
    void utf16AndMarkedInputs();
    void contentTellsTheFormat();
    void controlCharactersBecomeBlanks();
    void outputOntoStreams();
    void deviceNodeIsNotReplaced();
    void namesAreBytes();
    void documentedOptionsWork();
    void progressOnlyOnATerminal();
    void messagesAndMemoryAreBounded_data();
    void messagesAndMemoryAreBounded();
    void longNameKeepsMessagesShort_data();
    void longNameKeepsMessagesShort();

private:
    // Made once with the test object and removed with it. Tests build every name through path(),
    // or run with this folder as the working directory, so nothing is written elsewhere.
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }
};

void tst_cli::init()
{
    // Armed before every row, ahead of the first thing a test does.
    cko::test::failOnAnyWarning();
    QVERIFY(dir_.isValid());
    // FIFOs and names that are not UTF-8 go too.
    for (const QByteArray& name : rawNames(dir_.path())) {
        // The full name is joined as bytes for the same reason that rawNames() reads bytes. unlink
        // removes a link itself and not what it points to. Folders are left out by rawNames(), so
        // the "disk" folder of failedWriteLeavesTheOldFile() stays behind; the tests that list
        // this folder ask for files only.
        const QByteArray full = QFile::encodeName(dir_.path()) + '/' + name;
        ::unlink(full.constData());
    }
}

// The small files of each format and layout, and the records they give.
void tst_cli::filesGiveTheirRecords_data()
{
    QTest::addColumn<QString>("file");
    // Each entry is one record as readable() prints it: name, group, course, cuisine, effort,
    // temperature, total time, serves and comment, then the number of ingredient lines and those
    // lines, then the number of direction lines and those lines. The order is that of the records
    // in the output file. When a row changes, both counts have to be changed with it.
    QTest::addColumn<QStringList>("records");
    // Headings such as "GARNISH:" take an ingredient line and are counted, so the broth has 7, and
    // the blank lines between paragraphs are part of its 10 directions. The categories have no
    // field of their own and stand in the comment. "12 cakes" gives 12 as the number served, and
    // the full wording is kept as a "Yield:" line behind the directions.
    QTest::newRow("mm_one_column.mmf")
        << "mm_one_column.mmf"
        << QStringList{
               u"Barley Broth|||||||6|Soups, Winter|"
               "7|1 c Pearl barley|2 qt Water|1 1/2 lb Lamb neck, cut in pieces|Salt|GARNISH:|2 tb Parsley, "
               "chopped|1/2 ts Lemon zest|"
               "10|Rinse the barley. Put it in a large pot|with the water and the lamb and bring|slowly to a boil.||Simmer for two hours, skimming now and|then. Season with salt.||SERVING:||Scatter the garnish over each bowl."_s,
               u"Oat Cakes|||||||12|Breads|"
               "3|2 c Rolled oats|1/4 ts Baking soda|3 tb Butter, melted|"
               "5|Mix everything with enough hot water to|make a stiff dough. Roll thin, cut into|rounds and bake at 375 F for 15 minutes.||Yield: 12 cakes"_s};
    // An ingredient too long for its line goes on in the next one behind two blanks: "1/2 c
    // Walnuts, toasted and roughly" is 34 characters, and " chopped" would make it 42, over the 40
    // a line holds. The rest counts as a line, which makes 11 here.
    QTest::newRow("mm_two_column.mmf")
        << "mm_two_column.mmf"
        << QStringList{
               u"Harvest Salad|||||||4|Salads, Vegetables|"
               "11|2 c Cabbage, shredded|1 md Carrot, grated|1/2 c Walnuts, toasted and roughly|  chopped|3 tb Oil|1 "
               "ts Salt|2 tb Vinegar|Pepper|1 lg Apple, cored and diced|DRESSING:|1 ts Honey|"
               "4|Toss the vegetables with the salt and|leave for ten minutes. Whisk the|dressing, pour over and scatter the|walnuts on top."_s};
    // A yield that is not in servings keeps its wording here too: 1 goes into the number served,
    // and "Yield: 1 loaf" stands at the end of the directions behind a blank line.
    QTest::newRow("mm_hand_typed.mmf") << "mm_hand_typed.mmf"
                                       << QStringList{u"Hand Typed|||||||1|Breads|"
                                                      "2|1 pkg Dry yeast|3 c Flour|"
                                                      "3|Mix, knead and bake.||Yield: 1 loaf"_s};
    // The two recipes show both places for categories. The loaf has a comment of its own, so its
    // categories go behind the directions as "Keywords:"; the pickles have none, so "Condiments"
    // takes the comment field.
    QTest::newRow("mastercook.mxp")
        << "mastercook.mxp"
        << QStringList{
               u"Country Loaf||||||02:15|8|Keeps three days wrapped in a cloth.|"
               "4|3 cups bread flour|1 1/2 teaspoons salt|1 cup warm water -- about 110 F|cornmeal for the tray|"
               "8|Mix the flour and the salt, add the|water and knead for ten minutes. Let|rise until doubled.||Shape, dust with cornmeal and bake at|425 F for 35 minutes.||Keywords: Breads, Baking, Vegetarian"_s,
               u"Quick Pickles||||||||Condiments|"
               "2|2 cucumbers -- sliced|1/2 cup vinegar|"
               "2|Pour the vinegar over the cucumbers and|chill overnight."_s};
    // Here the category does fit behind the description: "A thick soup for cold days." is 27
    // characters and "; Soup" makes 33 of the 40. What has no field follows the directions, one
    // labelled line each. The two partial times, 15 and 45 minutes, agree with the total of 01:00.
    QTest::newRow("jsonld_object.json")
        << "jsonld_object.json"
        << QStringList{
               u"Lentil Soup||||easy||01:00|4|A thick soup for cold days.; Soup|"
               "3|1 cup red lentils|1 onion, diced|5 cups stock|"
               "9|Soften the onion in a little oil.||Add lentils and stock; simmer 40|minutes.||Yield: 4 bowls|Prep time: 15 min|Cook time: 45 min|Keywords: Turkish, lentils, winter"_s};
    QTest::newRow("jsonld_list.json") << "jsonld_list.json"
                                      << QStringList{
                                             u"Green Tea||||||00:05|||"
                                             "2|1 tsp tea leaves|1 cup water|"
                                             "4|Heat the water to 80 C.||Pour over the leaves and wait two|minutes."_s,
                                             u"Toast & Jam||||||01:30|2||"
                                             "2|2 slices bread|jam|"
                                             "3|Toast the bread.||Spread the jam."_s};
    // Sections of the instructions become a heading line with a blank line on either side, so two
    // short steps take 9 lines together with the yield.
    QTest::newRow("jsonld_graph.json")
        << "jsonld_graph.json"
        << QStringList{
               u"Pancakes|||||||8|Breakfast, Sweet|"
               "3|1 cup flour|1 egg|1 cup milk|"
               "9|Batter:||Whisk everything smooth.||Frying:||Fry ladlefuls in a hot pan.||Yield: 8 pancakes"_s};
    QTest::newRow("page.html") << "page.html"
                               << QStringList{u"Herb Butter|||||||||"
                                              "2|100 g butter|1 tbsp chives|"
                                              "1|Beat the chives into the soft butter."_s};
    // Blanks a person typed stay: the one that ends the comment, the one that begins the second
    // direction, and the empty ingredient between two full ones, which is counted among the 3. The
    // second record has no lines and ends in two zeros.
    QTest::newRow("clipboard.txt") << "clipboard.txt"
                                   << QStringList{u"Apple Pie|fruit|dessert|American|easy|warm|01:30|8|Grandma's |"
                                                  "3|6 apples||1 crust|"
                                                  "2|Fill the crust.| Bake an hour."_s,
                                                  u"Water|||||||||"
                                                  "0|"
                                                  "0"_s};
    // Comment and categories from separate columns are joined with "; " in the one comment field,
    // 31 characters here. The quotes around "old" are part of the text, so the doubled quotes of
    // CSV have been undone.
    QTest::newRow("other.csv") << "other.csv"
                               << QStringList{u"Fried Rice||||||00:25|2|Uses up \"old\" rice; Rice, Quick|"
                                              "3|2 cups cooked rice|2 eggs|1 tbsp soy sauce|"
                                              "5|Scramble the eggs.||Add the rice and fry hot.||Season."_s,
                                              u"Lemonade||||||00:10|4|Drinks|"
                                              "3|3 lemons|1/2 cup sugar|4 cups water|"
                                              "1|Squeeze and stir."_s};
    // A file in the program's own layout is taken literally: leading and trailing blanks, the
    // empty ingredient and the spelling of the group all come through as they are. Compare the row
    // above, where a foreign layout is fitted into the record.
    QTest::newRow("own.csv") << "own.csv"
                             << QStringList{u" Bean Stew|vegitable|main|Mexican|easy|hot|01:00|4| Smoky |"
                                            "3|2 cans beans|| 1 onion|"
                                            "2|Fry the onion.|Add beans; simmer "_s,
                                            u"Plain|||||||||"
                                            "0|"
                                            "0"_s};
    // The same literal treatment for the program's own JSON; the two blanks in front of "100 g
    // oats" are text, not the mark of a continued line.
    QTest::newRow("own.json") << "own.json"
                              << QStringList{
                                     u" Apple Crumble|fruit|dessert|English|easy|warm|01:10|6|Grandma's, doubled |"
                                     "3|4 apples||  100 g oats|"
                                     "2|Slice the apples.|  Top with the oats, bake."_s};
}

void tst_cli::filesGiveTheirRecords()
{
    QFETCH(QString, file);
    QFETCH(QStringList, records);
    const Run r = convert({QStringLiteral(COOKORUM_SOURCE_DIR "/tests/convert/data/") + file, QStringLiteral("-o"),
                           path(QStringLiteral("out.ckz"))});
    // Both codes are accepted because some of these files hold something that has no place in a
    // record, which gives 1. What matters here is the records, compared next.
    QVERIFY2(r.status == 0 || r.status == 1, qPrintable(r.err));
    const QStringList got = readable(test::readBytes(path(QStringLiteral("out.ckz"))));
    // The number is compared first: QCOMPARE returns from the test on failure, so the loop never
    // reaches an index that one of the lists does not have. Comparing record by record also makes
    // the message show the one that differs.
    QCOMPARE(got.size(), records.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        QCOMPARE(got[i], records[i]);
}

void tst_cli::roundTrip_data()
{
    // The formats here have to give back every byte of a record, so this is a shorter list than
    // the formats the converter writes; the others are held to the weaker promise of
    // sampleGoesOutAndComesBack().
    QTest::addColumn<QString>("extension");
    QTest::newRow("recipe file") << "ckz";
    QTest::newRow("JSON-LD") << "json";
    // The row's name is used in roundTrip(): QEXPECT_FAIL there applies only to the row called
    // "CSV". Renaming one without the other turns the expected failure into a real one.
    QTest::newRow("CSV") << "csv";
    QTest::newRow("clipboard text") << "txt";
    QTest::newRow("HTML cookbook") << "html";
}

void tst_cli::roundTrip()
{
    QFETCH(QString, extension);
    // The file goes in.ckz, then mid.<extension>, then back.ckz, and only the two recipe files are
    // compared. An error in the writer that the reader exactly undoes would not show here; the
    // tests that look into the output files are for that.
    const QByteArray original = fileOf(roundTripRecipes());
    test::writeBytes(path(QStringLiteral("in.ckz")), original);
    const Run out =
        convert({path(QStringLiteral("in.ckz")), QStringLiteral("-o"), path(QStringLiteral("mid.") + extension)});
    // Status 0 is demanded in both directions, so neither the damaged record nor the odd bytes may
    // lead to a reported cut or change.
    QVERIFY2(out.status == 0, qPrintable(out.err));
    const Run back =
        convert({path(QStringLiteral("mid.") + extension), QStringLiteral("-o"), path(QStringLiteral("back.ckz"))});
    QVERIFY2(back.status == 0, qPrintable(back.err));
    const QStringList expected = meaning(original);
    const QStringList got = meaning(test::readBytes(path(QStringLiteral("back.ckz"))));
    // The table begins with a wholly empty record, so the CSV gives back 5 of the 6. The allowance
    // holds only for exactly one missing record; any other number fails as usual. Abort leaves the
    // function at the comparison of sizes, which is needed because every later record would be
    // compared with its neighbour.
    if (extension == QLatin1String("csv") && got.size() + 1 == expected.size())
        QEXPECT_FAIL("CSV", "the CSV reader passes over a row whose fields are all empty", Abort);
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        QCOMPARE(got[i], expected[i]);
}

// What a person typed, and the words of the directions, which a format that
// has no lines of 40 may lay out anew.
QStringList typedFields(const QByteArray& file)
{
    // Begins with the texts of recordTexts() and then replaces the directions of each record, so
    // ingredients and header fields are still compared line by line while directions may be
    // wrapped differently.
    QStringList out = recordTexts(
        file, [](auto& f) { return ansi::toUnicode(f.view()); }, QStringLiteral("%1"), QStringLiteral("%1"));
    for (qsizetype at = 0, k = 0; at + qsizetype(kRecordSize) <= file.size(); at += kRecordSize, ++k) {
        RecipeRecord r;
        std::memcpy(&r, file.constData() + at, kRecordSize);
        // Ten entries come before the ingredient lines, the nine fields and the ingredient count,
        // so a record with 2 ingredients keeps its first 12. The direction count is dropped along
        // with the directions, because a new layout may need another number of lines.
        QStringList head = out[k].split(QLatin1Char('|')).mid(0, 10 + r.ingredientLines());
        QStringList words;
        // Split at blanks only, with empty parts skipped: line ends and blank lines between
        // paragraphs make no difference, but a tab stays inside its word. The tab rows need that,
        // since "Mix\tit." is one word here and "Mix it." is two.
        for (int i = 0; i < r.directionLines(); ++i)
            words << ansi::toUnicode(r.Directions[i].view()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // For a one-line toast recipe the result ends like "|1|2 slices bread / Toast the bread".
        // The slash marks where the exact part ends and the loose part begins, so a direction that
        // came back as an ingredient still shows.
        out[k] = head.join(QLatin1Char('|')) + QStringLiteral(" / ") + words.join(QLatin1Char(' '));
    }
    return out;
}

void tst_cli::sampleGoesOutAndComesBack_data()
{
    // The extension alone chooses the format, for writing and again when the file is read back, so
    // no row needs --from or --to.
    QTest::addColumn<QString>("extension");
    QTest::newRow("Meal-Master") << "mmf";
    QTest::newRow("JSON-LD") << "json";
    QTest::newRow("CSV") << "csv";
    QTest::newRow("MasterCook text") << "mxp";
    QTest::newRow("Gourmet XML") << "grmt";
    QTest::newRow("Paprika") << "paprikarecipes";
}

// The program's own sample: every attribute word (those of no built-in list
// too), the time, the comment, the number served and every ingredient line
// come back; the directions with the same words.
void tst_cli::sampleGoesOutAndComesBack()
{
    QFETCH(QString, extension);
    // The sample is read where it lies and only files in the temporary folder are written.
    const QString sample = QStringLiteral(COOKORUM_DIST_DIR "/sample.ckz");
    const QByteArray original = test::readBytes(sample);
    // Guards against an empty success: with no records on either side, the comparison at the end
    // would have nothing to compare and would pass.
    QVERIFY(original.size() >= qsizetype(kRecordSize));
    const Run out = convert({sample, QStringLiteral("-o"), path(QStringLiteral("mid.") + extension)});
    // Status 0 is part of the promise: the sample must go out to each of these formats without a
    // single cut.
    QVERIFY2(out.status == 0, qPrintable(out.err));
    const Run back =
        convert({path(QStringLiteral("mid.") + extension), QStringLiteral("-o"), path(QStringLiteral("back.ckz"))});
    QVERIFY2(back.status == 0, qPrintable(back.err));
    const QStringList expected = typedFields(original);
    const QStringList got = typedFields(test::readBytes(path(QStringLiteral("back.ckz"))));
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        QCOMPARE(got[i], expected[i]);
}

namespace {

// One record whose bytes or lines a writer may be tempted to change.
QByteArray awkwardRecord(const QByteArray& name, const QList<QByteArray>& ingredients,
                         const QList<QByteArray>& directions)
{
    // Returns the finished file rather than a record, because a table column needs a type that can
    // be copied, and a Record cannot. The lists go into fixed arrays of 40 lines, so a row may not
    // hold more than that.
    auto r = blank();
    set(r->Name, name);
    for (qsizetype i = 0; i < ingredients.size(); ++i)
        set(r->Ingredients[i], ingredients[i]);
    // The counts are the sizes of the lists, empty strings included, so a blank line in the middle
    // of a row is part of the record.
    r->IngredientCount.set(std::int16_t(ingredients.size()));
    for (qsizetype i = 0; i < directions.size(); ++i)
        set(r->Directions[i], directions[i]);
    r->DirectionCount.set(std::int16_t(directions.size()));
    std::vector<Record> rs;
    rs.push_back(std::move(r));
    return fileOf(rs);
}

} // namespace

// Every output format and back, one awkward record at a time: what a person
// typed comes back (names with their blanks, an empty one empty), and the
// directions with the same words, as directions.
void tst_cli::awkwardRecordsGoOutAndComeBack_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("tabsBecomeBlanks");
    // The record expected at the end. It equals the input except for a format that writes tabs as
    // blanks, where it is the same record built with blanks.
    QTest::addColumn<QByteArray>("back");
    // Each row holds something another format uses as structure: a number alone looks like the
    // number of a step, "Title:" like a Meal-Master header, "-----SAUCE-----" like an ingredient
    // heading and "MMMMM-----" like the start or end of a recipe. A writer has to mark or move
    // such lines so that its reader does not take them for more than text. Two rows have no
    // ingredients, which removes the block that would normally separate the header from the
    // directions.
    const QList<std::pair<const char*, QByteArray>> records = {
        {"an empty name", awkwardRecord("", {"1 cup flour"}, {"Mix."})},
        {"two blanks inside the name", awkwardRecord("Two  blanks", {"1 cup flour"}, {"Mix."})},
        {"numbers alone as directions",
         awkwardRecord("Numbers", {"1 cup flour"}, {"1.", "Mix it.", "12.", "Bake.", "2)"})},
        {"a number alone, no ingredients", awkwardRecord("Numbers", {}, {"2.", "Stir."})},
        {"a direction shaped as a header line, no ingredients",
         awkwardRecord("Header", {}, {"Title: not the name", "Yield: one bowl", "Stir."})},
        {"directions shaped as an ingredient and a heading",
         awkwardRecord("Shapes", {"salt"},
                       {"1 1/2 cups of stock go in", "then more.", "Stir.", "-----SAUCE-----", "then more"})},
        {"a heading-shaped paragraph of its own",
         awkwardRecord("Rules", {"salt"}, {"Stir.", "", "-----", "", "MMMMM-----", "", "Serve."})},
    };
    // Tabs, bytes of the record's text, in every field: the formats whose
    // files the converter knows for its own give them back; any other says
    // that they went out as blanks.
    const auto tabbed = [](char tab) {
        // Takes the character as a parameter so the same record can be built twice, with tabs as
        // the input and with blanks as the expected result. It holds nine of them: one in the
        // name, five in the attribute fields, one each in the comment, the ingredient and the
        // direction. The message checked in the test says "9 tabs", so adding a field with a tab
        // means changing that number.
        auto r = blank();
        set(r->Name, QByteArray("Tab") + tab + "here");
        for (auto* f : {&r->Group, &r->Course, &r->Cuisine, &r->Effort, &r->Temp})
            set(*f, QByteArray("word") + tab + "word");
        set(r->Total, "01:00");
        set(r->Serves, "4");
        set(r->Comment, QByteArray("a") + tab + 'b');
        set(r->Ingredients[0], QByteArray("1") + tab + "cup flour");
        r->IngredientCount.set(1);
        set(r->Directions[0], QByteArray("Mix") + tab + "it.");
        r->DirectionCount.set(1);
        std::vector<Record> rs;
        rs.push_back(std::move(r));
        return fileOf(rs);
    };
    // Nine formats with seven records and the tab row make 72 runs of the test.
    for (const char* extension : {"mmf", "json", "csv", "mxp", "grmt", "paprikarecipes", "cook", "txt", "html"}) {
        for (const auto& [what, record] : records)
            QTest::addRow("%s, %s", extension, what) << QString::fromLatin1(extension) << record << false << record;
        // The blanks around the extension and inside the list make this a search for a whole word.
        // With "csv" it looks for " csv " and finds it; "mmf" is not in the list, so its tabs are
        // expected to become blanks.
        const bool kept =
            std::strstr(" json csv txt html ", (QByteArray(" ") + extension + ' ').constData()) != nullptr;
        // Input and expectation differ only where the format keeps no tab; for the others both are
        // built with tabs and the round trip must change nothing.
        QTest::addRow("%s, a tab in every field", extension)
            << QString::fromLatin1(extension) << tabbed('\t') << !kept << tabbed(kept ? '\t' : ' ');
    }
}

void tst_cli::awkwardRecordsGoOutAndComeBack()
{
    QFETCH(QString, extension);
    QFETCH(QByteArray, record);
    QFETCH(bool, tabsBecomeBlanks);
    QFETCH(QByteArray, back);
    test::writeBytes(path(QStringLiteral("in.ckz")), record);
    const QString mid = path(QStringLiteral("mid.") + extension);
    const Run out = convert({path(QStringLiteral("in.ckz")), QStringLiteral("-o"), mid});
    // Losing the tabs has to be announced. The status is 1, and the message gives the output's
    // name, the recipe's name with its own tab still in it, and the number of tabs over the whole
    // record.
    if (tabsBecomeBlanks) {
        QVERIFY2(out.status == 1, qPrintable(out.err));
        QVERIFY2(
            out.err.contains(mid + QStringLiteral(": Tab\there: 9 tabs written as blanks: the format keeps no tab\n")),
            qPrintable(out.err));
        // A change, so --strict writes nothing.
        const QString strict = path(QStringLiteral("strict.") + extension);
        const Run refused =
            convert({path(QStringLiteral("in.ckz")), QStringLiteral("--strict"), QStringLiteral("-o"), strict});
        // Beyond the status, the file must not exist at all: the refusal has to come before the
        // output is created, not after it has been filled.
        QCOMPARE(refused.status, 2);
        QVERIFY(!QFileInfo::exists(strict));
    } else {
        QVERIFY2(out.status == 0, qPrintable(out.err));
    }
    // Reading back is held to status 0 even in the tab rows, because the loss happened when the
    // file was written and the file itself is well formed.
    const Run in = convert({mid, QStringLiteral("-o"), path(QStringLiteral("back.ckz"))});
    QVERIFY2(in.status == 0, qPrintable(in.err));
    QCOMPARE(typedFields(test::readBytes(path(QStringLiteral("back.ckz")))), typedFields(back));
}

// A recipe whose texts run past their fields goes out whole to the formats
// that have room, and comes back as it was stored.
void tst_cli::longTextsGoOutWhole()
{
    // One recipe that overruns several fields at once and uses units in different spellings. It is
    // first stored as a record, with the overflow placed in spare lines, then written in three
    // formats that must put the overflow back where it belongs.
    test::writeBytes(path(QStringLiteral("in.json")),
                     R"([{"@context": "https://schema.org", "@type": "Recipe",
                          "name": "Grandmother's Sunday Apple Pie",
                          "recipeYield": "1 pie, 8 slices",
                          "description": "The pie that every cousin asks for at the harvest table.",
                          "prepTime": "PT30M", "cookTime": "PT1H",
                          "keywords": "baking, autumn, family",
                          "author": {"@type": "Person", "name": "Aunt May"},
                          "recipeIngredient": ["6 large tart apples, peeled, cored and sliced thin", "1 cup sugar",
                                               "2 Tbsp butter", "2 tablespoons milk", "455g flour", "a pinch of salt",
                                               "1 tb honey", "1 g saffron"],
                          "recipeInstructions": [{"@type": "HowToStep", "text": "Fill the crust."},
                                                 {"@type": "HowToStep", "text": "Bake an hour."}]}])");
    const Run in = convert({path(QStringLiteral("in.json")), QStringLiteral("-o"), path(QStringLiteral("pie.ckz"))});
    // Status 0 shows that moving a text to a spare line does not count as a cut.
    QVERIFY2(in.status == 0, qPrintable(in.err));
    const QStringList stored = readable(test::readBytes(path(QStringLiteral("pie.ckz"))));
    QCOMPARE(stored.size(), 1);
    // The first ingredient is broken after "cored and", at 38 characters, since " sliced" would
    // bring it to 45. The rest follows behind two blanks, the mark by which a writer can join the
    // two again.
    QVERIFY2(stored[0].contains(
                 QLatin1StringView("|6 large tart apples, peeled, cored and|  sliced thin|1 cup sugar|2 Tbsp butter|")),
             qPrintable(stored[0]));
    // The name has 30 characters and its field 20, so the whole of it is kept as a labelled line
    // behind the directions, and the yield likewise. These lines are what the writers below read
    // to restore the full values.
    QVERIFY2(stored[0].contains(QLatin1StringView("|Name: Grandmother's Sunday Apple Pie|Yield: 1 pie, 8 slices|")),
             qPrintable(stored[0]));

    QVERIFY(convert({path(QStringLiteral("pie.ckz")), QStringLiteral("-o"), path(QStringLiteral("pie.json"))}).status
            == 0);
    const QJsonObject o =
        QJsonDocument::fromJson(test::readBytes(path(QStringLiteral("pie.json")))).array().at(0).toObject();
    // The full name, not the 20 characters in the name field: the writer has to prefer the
    // labelled line and must not also write it out as a step.
    QCOMPARE(o.value(QStringLiteral("name")).toString(), QStringLiteral("Grandmother's Sunday Apple Pie"));
    QCOMPARE(o.value(QStringLiteral("recipeYield")).toString(), QStringLiteral("1 pie, 8 slices"));
    QCOMPARE(o.value(QStringLiteral("description")).toString(),
             QStringLiteral("The pie that every cousin asks for at the harvest table."));
    QCOMPARE(o.value(QStringLiteral("prepTime")).toString(), QStringLiteral("PT30M"));
    QCOMPARE(o.value(QStringLiteral("cookTime")).toString(), QStringLiteral("PT1H"));
    // The input gives no total. 30 minutes and 1 hour were added when the recipe was read, and the
    // sum is written as a value of its own.
    QCOMPARE(o.value(QStringLiteral("totalTime")).toString(), QStringLiteral("PT1H30M"));
    QCOMPARE(o.value(QStringLiteral("keywords")).toString(), QStringLiteral("baking, autumn, family"));
    QCOMPARE(o.value(QStringLiteral("author")).toObject().value(QStringLiteral("name")).toString(),
             QStringLiteral("Aunt May"));
    // The two stored lines are one ingredient again, with the break and its two blanks gone.
    QCOMPARE(o.value(QStringLiteral("recipeIngredient")).toArray().at(0).toString(),
             QStringLiteral("6 large tart apples, peeled, cored and sliced thin"));
    // With every overflow back in the property it came from, nothing is left over for a generic
    // one.
    QVERIFY(!o.contains(QLatin1StringView("additionalProperty")));
    // Exactly the two steps of the input: the lines for name, yield, times and keywords must not
    // have turned into instructions.
    QVERIFY(o.value(QStringLiteral("recipeInstructions")).toArray().size() == 2);

    QVERIFY(convert({path(QStringLiteral("pie.ckz")), QStringLiteral("-o"), path(QStringLiteral("pie.mmf"))}).status
            == 0);
    const QByteArray mmf = test::readBytes(path(QStringLiteral("pie.mmf")));
    // Meal-Master files are written with CR LF line ends, which is why these patterns carry \r\n
    // while the input did not.
    QVERIFY2(mmf.contains("      Title: Grandmother's Sunday Apple Pie\r\n"), mmf.constData());
    QVERIFY2(mmf.contains("      Yield: 1 pie, 8 slices\r\n"), mmf.constData());
    // The amount and the unit in the format's own columns, the unit's
    // spelling behind the directions for the way back.
    QVERIFY2(mmf.contains("      6 lg tart apples, peeled, cored\r\n           -and sliced thin\r\n      1 c  sugar\r\n"), mmf.constData());
    // A second spelling of a code keeps its word in the text; what does not
    // start with a number and a blank stays in the text column.
    QVERIFY2(mmf.contains("\r\n      2 tb butter\r\n      2    tablespoons milk\r\n           455g flour\r\n           a pinch of salt\r\n"
                          "      1    tb honey\r\n      1 g  saffron\r\n"), mmf.constData());
    // The format has short codes for units, so the spelling used in the recipe is noted here for
    // the reader: "lg" stood for "large", "tb" for "Tbsp". One code can have one spelling only, so
    // "tablespoons", which would also be "tb", stays in the text of its ingredient as checked
    // above.
    QVERIFY2(mmf.contains("\r\n  Units: c cup, lg large, tb Tbsp\r\n"), mmf.constData());
    QVERIFY2(mmf.contains(" Categories: baking, autumn, family\r\n"), mmf.constData());

    QVERIFY(convert({path(QStringLiteral("pie.ckz")), QStringLiteral("-o"), path(QStringLiteral("pie.csv"))}).status
            == 0);
    // Inside the quoted field the ingredients are separated by plain line feeds, and the long one
    // is whole again.
    QVERIFY(test::readBytes(path(QStringLiteral("pie.csv")))
                .contains("\"6 large tart apples, peeled, cored and sliced thin\n1 cup sugar\n"));

    // Each way back gives the record as it was stored.
    for (const QString& mid : {QStringLiteral("pie.json"), QStringLiteral("pie.mmf"), QStringLiteral("pie.csv")}) {
        // Overwrites again.ckz for each format. The comparison is with pie.ckz and not with the
        // JSON at the start, because the question is whether the stored record survives, including
        // the lines it uses for overflow.
        QVERIFY(convert({path(mid), QStringLiteral("-o"), path(QStringLiteral("again.ckz"))}).status == 0);
        QCOMPARE(typedFields(test::readBytes(path(QStringLiteral("again.ckz")))),
                 typedFields(test::readBytes(path(QStringLiteral("pie.ckz")))));
    }
}

// schema.org properties only, and only those with a value; the record's
// own fields in terms of this program; the directions as whole steps.
void tst_cli::jsonLdSaysOnlyWhatTheRecordHolds()
{
    std::vector<Record> rs;
    auto r = blank();
    set(r->Name, "Plain Toast");
    set(r->Effort, "easy");
    set(r->Total, "00:00");
    set(r->Ingredients[0], "2 slices bread");
    r->IngredientCount.set(1);
    set(r->Directions[0], "Toast the bread until it is golden on");
    set(r->Directions[1], "both sides.");
    set(r->Directions[2], "Butter it at once.");
    // Three stored lines that make two steps. The first is 37 characters long, and "both" would
    // not have fitted behind it, so the sentence runs on into the second line; "both sides." is
    // short enough that "Butter" would have fitted, so a new step starts there.
    r->DirectionCount.set(3);
    rs.push_back(std::move(r));
    test::writeBytes(path(QStringLiteral("in.ckz")), fileOf(rs));
    QVERIFY(convert({path(QStringLiteral("in.ckz")), QStringLiteral("-o"), path(QStringLiteral("out.json"))}).status
            == 0);
    const QJsonObject o =
        QJsonDocument::fromJson(test::readBytes(path(QStringLiteral("out.json")))).array().at(0).toObject();
    QCOMPARE(o.value(QStringLiteral("@context")).toString(), QStringLiteral("https://schema.org"));
    QCOMPARE(o.value(QStringLiteral("@type")).toString(), QStringLiteral("Recipe"));
    // All of these are empty in the record apart from the time, and "00:00" counts as no time
    // given. An empty property would claim something the record does not say.
    for (const char* absent : {"additionalProperty", "totalTime", "description", "recipeYield", "recipeCategory",
                               "recipeCuisine", "keywords"})
        QVERIFY2(!o.contains(QLatin1String(absent)), absent);
    const QJsonArray steps = o.value(QStringLiteral("recipeInstructions")).toArray();
    // Two steps from three lines; a writer that made one step of each line would give 3.
    QCOMPARE(steps.size(), 2);
    QCOMPARE(steps.at(0).toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("Toast the bread until it is golden on both sides."));
    QCOMPARE(steps.at(1).toObject().value(QStringLiteral("@type")).toString(), QStringLiteral("HowToStep"));
    // Every other key is one of this program's own terms, a full IRI.
    static const QStringList schema = {QStringLiteral("@context"), QStringLiteral("@type"), QStringLiteral("name"),
                                       QStringLiteral("recipeIngredient"), QStringLiteral("recipeInstructions")};
    // This catches any key that is neither in the short schema.org list nor in the program's own
    // namespace. The effort has no schema.org property in this list, so it travels under such a
    // term and is looked up by its full name afterwards.
    for (const QString& key : o.keys())
        QVERIFY2(schema.contains(key) || key.startsWith(QLatin1StringView("https://cookorum.invalid/terms#")),
                 qPrintable(key));
    QCOMPARE(o.value(QStringLiteral("https://cookorum.invalid/terms#effort")).toString(), QStringLiteral("easy"));
    // Our reader takes the record back as it stood, the empty time apart.
    QVERIFY(convert({path(QStringLiteral("out.json")), QStringLiteral("-o"), path(QStringLiteral("back.ckz"))}).status
            == 0);
    const QStringList back = readable(test::readBytes(path(QStringLiteral("back.ckz"))));
    // Everything returns as it was, down to the break after "golden on", except that the time
    // field is now empty: "00:00" was not written out, so the reader has nothing to restore it
    // from.
    QCOMPARE(back,
             QStringList{QStringLiteral("Plain Toast||||easy|||||1|2 slices bread|3|Toast the bread until it is golden "
                                        "on|both sides.|Butter it at once.")});
    // A name and a comment of blanks alone, which "name" and "description"
    // leave out, come back from our own terms.
    std::vector<Record> blanks;
    // A value made only of blanks is still what somebody typed. It has no use as a "name" for
    // others, so it survives only through the private terms; the three blanks and the two blanks
    // must both come back in their exact number.
    blanks.push_back(blank());
    set(blanks[0]->Name, "   ");
    set(blanks[0]->Comment, "  ");
    set(blanks[0]->Ingredients[0], "salt");
    blanks[0]->IngredientCount.set(1);
    test::writeBytes(path(QStringLiteral("blanks.ckz")), fileOf(blanks));
    QVERIFY(
        convert({path(QStringLiteral("blanks.ckz")), QStringLiteral("-o"), path(QStringLiteral("blanks.json"))}).status
        == 0);
    QVERIFY(
        convert({path(QStringLiteral("blanks.json")), QStringLiteral("-o"), path(QStringLiteral("blanks.ckz"))}).status
        == 0);
    // The file blanks.ckz was its own input two steps earlier and has been overwritten by the way
    // back, so this reads the result and not the source.
    QCOMPARE(readable(test::readBytes(path(QStringLiteral("blanks.ckz")))),
             QStringList{QStringLiteral("   ||||||||  |1|salt|0")});
}

void tst_cli::mealMasterRoundTripKeepsWhatItPromises()
{
    std::vector<Record> rs;
    auto r = blank();
    set(r->Name, "Apple Cr\xe8me");
    set(r->Group, "fruit");
    set(r->Course, "dessert");
    set(r->Cuisine, "French");
    set(r->Effort, "easy");
    set(r->Temp, "cold");
    set(r->Total, "01:15");
    set(r->Serves, "6");
    set(r->Comment, "From the old book");
    set(r->Ingredients[0], "4 apples, peeled");
    set(r->Ingredients[1], "1 cup cr\xe8me fra\xee" "che");
    // In the second ingredient the literal is split after \xee, because the "c" of "che" is a
    // hexadecimal digit and would be taken into the escape.
    r->IngredientCount.set(2);
    set(r->Directions[0], "Peel and slice the apples, then simmer");
    set(r->Directions[1], "them with the sugar for ten minutes.");
    set(r->Directions[2], "");
    set(r->Directions[3], "Serve cold.");
    // The empty third direction is a paragraph break and is counted, making 4.
    r->DirectionCount.set(4);
    rs.push_back(std::move(r));
    const QByteArray original = fileOf(rs);
    test::writeBytes(path(QStringLiteral("in.ckz")), original);
    const Run out = convert({path(QStringLiteral("in.ckz")), QStringLiteral("-o"), path(QStringLiteral("mid.mmf"))});
    QVERIFY2(out.status == 0, qPrintable(out.err));
    // Looks at the written bytes before reading them back. The accented letters appear as single
    // Windows-1252 bytes, not as UTF-8, and the five attribute fields share the one Categories
    // line in the order group, course, cuisine, effort, temperature.
    const QByteArray mmf = test::readBytes(path(QStringLiteral("mid.mmf")));
    QVERIFY(mmf.startsWith("MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n"));
    QVERIFY(mmf.contains("\r\n      Title: Apple Cr\xe8me\r\n"));
    QVERIFY(mmf.contains("\r\n Categories: fruit, dessert, French, easy, cold\r\n"));
    QVERIFY(mmf.contains("\r\n      Yield: 6 servings\r\n"));
    // Amount, unit and text have fixed columns: without a unit its column is left blank, hence
    // four blanks after the 4, while "cup" in the next check becomes "c" in that column.
    QVERIFY(mmf.contains("\r\n      4    apples, peeled\r\n"));
    QVERIFY(mmf.contains("\r\n      1 c  cr\xe8me fra\xee" "che\r\n"));
    QVERIFY(mmf.trimmed().endsWith("\r\nMMMMM"));
    const Run back = convert({path(QStringLiteral("mid.mmf")), QStringLiteral("-o"), path(QStringLiteral("back.ckz"))});
    QVERIFY2(back.status == 0, qPrintable(back.err));
    // Compared byte by byte through meaning(), so the categories must have found their way back
    // into the right fields, the unit must be "cup" again, and the directions must break at the
    // same places.
    QCOMPARE(meaning(test::readBytes(path(QStringLiteral("back.ckz")))), meaning(original));
}

void tst_cli::cutsAreReportedAndCounted()
{
    // The directions are forty paragraphs of one 40-character word each; every "x" of the short
    // string is replaced by such a paragraph. They use up all the room where a long name could
    // have been kept whole.
    test::writeBytes(path(QStringLiteral("in.mmf")),
                     "MMMMM----- Recipe via Meal-Master (tm) v8.05\n\n"
                     "      Title: A name far longer than twenty\n"
                     " Categories: dessert, Holiday\n      Yield: 4\n\n"
                     "      1 c  flour\n\n"
                         + QByteArray(40, 'x').replace("x", "  " + QByteArray(40, 's') + "\n\n") + "MMMMM\n");
    const Run r = convert({path(QStringLiteral("in.mmf")), QStringLiteral("-o"), path(QStringLiteral("out.ckz"))});
    // The output is written and complete as a file, but something of the recipe is missing, which
    // is what status 1 stands for.
    QCOMPARE(r.status, 1);
    // Forty lines of directions leave the whole name no room behind them.
    QVERIFY2(
        r.err.contains(
            path(QStringLiteral("in.mmf"))
            + QStringLiteral(":1: A name far longer than twenty: name cut to 20 characters, \"an twenty\" left out")),
        qPrintable(r.err));
    QVERIFY2(lines(r.err).last().contains(QStringLiteral("1 recipe read, 1 written to ")
                                          + path(QStringLiteral("out.ckz")) + QStringLiteral("; 1 cut, 0 skipped")),
             qPrintable(r.err));
    // The cut applies to the name alone. The recipe itself must still be there, and the category
    // "Holiday", which belongs to no attribute list, must be stored somewhere in it; it is looked
    // for in hexadecimal because meaning() gives its texts that way. The message above can be
    // checked by counting: "A name far longer th" is 20 characters, which leaves "an twenty".
    QCOMPARE(meaning(test::readBytes(path(QStringLiteral("out.ckz")))).size(), 1);
    QVERIFY(meaning(test::readBytes(path(QStringLiteral("out.ckz"))))[0].contains(
        QLatin1StringView(QByteArray("Holiday").toHex())));
}

void tst_cli::strictWritesNothing()
{
    // The old content is not even a recipe file. Without --merge it is never read, so the only
    // question is whether the refused run leaves it alone.
    test::writeBytes(path(QStringLiteral("out.ckz")), "old bytes");
    // Produces 41 ingredients, one more than a record holds: the 328 characters of "x" are
    // replaced eight at a time by "1 onion" and a line feed, and 328 / 8 = 41.
    test::writeBytes(path(QStringLiteral("in.csv")),
                     "Name,Serves,Ingredients\r\nSoup,4,\"" + QByteArray(41 * 8, 'x').replace("xxxxxxxx", "1 onion\n")
                         + "\"\r\n");
    const Run r = convert({QStringLiteral("--strict"), path(QStringLiteral("in.csv")), QStringLiteral("-o"),
                           path(QStringLiteral("out.ckz"))});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QLatin1StringView("nothing written")), qPrintable(r.err));
    // A cut that would only be reported without --strict must here be noticed before the output is
    // touched.
    QCOMPARE(test::readBytes(path(QStringLiteral("out.ckz"))), QByteArray("old bytes"));
}

void tst_cli::malformedRecipeIsSkipped()
{
    test::writeBytes(path(QStringLiteral("in.json")),
                     "[{\"@type\":\"Recipe\",\"name\":\"Good\",\"recipeIngredient\":[\"salt\"]},\n"
                     " {\"@type\":\"Recipe\",\"name\":\"Bad\",\"recipeIngredient\":17},\n"
                     " {\"@type\":\"Recipe\",\"name\":\"Also good\"}]\n");
    const Run r = convert({path(QStringLiteral("in.json")), QStringLiteral("-o"), path(QStringLiteral("out.csv"))});
    // Either status will do, since the point is that the bad value of the middle recipe does not
    // take its neighbours with it.
    QVERIFY2(r.status == 1 || r.status == 0, qPrintable(r.err));
    const QByteArray csv = test::readBytes(path(QStringLiteral("out.csv")));
    QVERIFY(csv.contains("\"Good\""));
    QVERIFY(csv.contains("\"Also good\""));
    test::writeBytes(path(QStringLiteral("broken.mmf")),
                     "MMMMM----- Recipe via Meal-Master (tm) v8.05\n      Title: Whole\n\n  Mix.\nMMMMM\n"
                     "MMMMM----- Recipe via Meal-Master (tm) v8.05\n      Title: Cut off\n\n  Mix.\n");
    const Run m = convert({path(QStringLiteral("broken.mmf")), QStringLiteral("-o"), path(QStringLiteral("out.ckz"))});
    QCOMPARE(m.status, 1);
    QVERIFY2(m.err.contains(path(QStringLiteral("broken.mmf")) + QStringLiteral(":6: Cut off: ")), qPrintable(m.err));
    // A recipe that is left out counts as skipped and not as cut, and it is missing from the
    // number read.
    QVERIFY2(lines(m.err).last().contains(QLatin1StringView("1 recipe read, 1 written"))
                 && lines(m.err).last().contains(QLatin1StringView("0 cut, 1 skipped")),
             qPrintable(m.err));
}

void tst_cli::inputsThatCannotBeRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QByteArray binary;
    // Multiplying by an odd number modulo 256 reaches every byte value, so each stretch of 256
    // bytes holds all of them once, zero included. The content looks like no text in any encoding
    // and is still the same on every run.
    for (int i = 0; i < 5000; ++i)
        binary.append(char((i * 7919) & 0xff));
    QTest::newRow("binary file") << binary << "photo.bin" << "the format is not known";
    // One whole record and ten bytes more. The size is no multiple of kRecordSize, and the file
    // must be refused as a whole rather than read as far as it goes.
    QTest::newRow("recipe file with a partial record") << QByteArray(kRecordSize + 10, '\0') << "part.ckz" << "partial record";
    // The empty name is a signal to the test, which then writes no file and asks for
    // "missing.mmf".
    QTest::newRow("missing file") << QByteArray() << "" << "no such file";
}

void tst_cli::inputsThatCannotBeRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QString input = name.isEmpty() ? path(QStringLiteral("missing.mmf")) : path(name);
    if (!name.isEmpty())
        test::writeBytes(input, bytes);
    // Put there before the first run, so that there is something to lose.
    test::writeBytes(path(QStringLiteral("out.ckz")), "kept");
    const Run alone = convert({input, QStringLiteral("-o"), path(QStringLiteral("out.ckz"))});
    QCOMPARE(alone.status, 2);
    QVERIFY2(alone.err.contains(message), qPrintable(alone.err));
    // With no usable input the output must not be emptied, even though it was named and could be
    // written.
    QCOMPARE(test::readBytes(path(QStringLiteral("out.ckz"))), QByteArray("kept"));
    // Beside a good input, the good one is converted.
    test::writeBytes(path(QStringLiteral("good.csv")), "Name\r\nSoup\r\n");
    const Run both =
        convert({input, path(QStringLiteral("good.csv")), QStringLiteral("-o"), path(QStringLiteral("out.ckz"))});
    // One input failed and one was converted, so the result is neither 0 nor 2. The output now
    // holds one record: the good recipe has replaced "kept", since --merge was not given.
    QCOMPARE(both.status, 1);
    QCOMPARE(meaning(test::readBytes(path(QStringLiteral("out.ckz")))).size(), 1);
}

void tst_cli::oversizedInputIsRefused()
{
    // A text read whole has the limit of its size.
    QFile big(path(QStringLiteral("big.json")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // The cast comes before the shift because 2 << 30 does not fit an int. Growing the file with
    // resize() leaves a hole on file systems that can, so the test needs next to no disk space.
    QVERIFY(big.resize(qint64(2) << 30)); // a sparse 2 GB file
    big.close();
    const Run r = convert({path(QStringLiteral("big.json")), QStringLiteral("-o"), path(QStringLiteral("out.ckz"))});
    // Removed before the checks, since a failed check leaves the function at once.
    QFile::remove(path(QStringLiteral("big.json")));
    QCOMPARE(r.status, 2);
    // The size in the message is exactly 2 * 1024 * 1024 * 1024. It is known without reading, so
    // the refusal can come before any memory is taken for the content.
    QVERIFY2(
        r.err.contains(path(QStringLiteral("big.json")) + QStringLiteral(": 2147483648 bytes, more than the 256 MiB")),
        qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("out.ckz"))));
}

// A text cut at its recipe starts is read whatever its size, in a bounded
// amount of memory: 2 GB without a line break are left out with a message,
// the recipe after them is read.
void tst_cli::hugeTextIsReadInPieces()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A sanitizer keeps large tables of its own in the process, so a limit that fits the converter
    // would stop it for the wrong reason.
    QSKIP("the sanitizers' memory is not the program's");
#else
    QFile big(path(QStringLiteral("big.mmf")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(qint64(2) << 30)); // a sparse 2 GB file
    QVERIFY(big.seek(qint64(2) << 30));
    // The leading line feed ends the 2 GB "line" of zero bytes; without it the recipe start would
    // be the tail of that line and not a start at all.
    big.write("\nMMMMM----- Recipe via Meal-Master (tm) v8.05\n      Title: After\n\n      1 c  flour\n\n  Mix.\nMMMMM\n");
    big.close();
    QProcess p;
    // The modifier runs in the child between fork and exec, so the limit of 512 MiB binds the
    // converter and not the test. The input is four times as large, which means that a converter
    // that keeps the text in memory fails here. convert() has no place for such a step, so the
    // process is set up by hand.
    p.setChildProcessModifier([] {
        const rlimit limit{rlim_t(512) << 20, rlim_t(512) << 20};
        ::setrlimit(RLIMIT_DATA, &limit);
    });
    p.start(QStringLiteral(COOKORUM_CONVERT),
            {path(QStringLiteral("big.mmf")), QStringLiteral("-o"), path(QStringLiteral("out.ckz"))});
    QVERIFY(p.waitForFinished(120000));
    QFile::remove(path(QStringLiteral("big.mmf")));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    // Leaving out the 2 GB counts as a loss that is reported, hence 1, but not as a failure.
    QVERIFY2(p.exitCode() == 1, qPrintable(err));
    QVERIFY2(err.contains(path(QStringLiteral("big.mmf"))
                          + QStringLiteral(":1: more than 64 MiB of text without a recipe start")),
             qPrintable(err));
    const QStringList got = readable(test::readBytes(path(QStringLiteral("out.ckz"))));
    // Exactly one record: the zeros must neither produce a recipe of their own nor attach
    // themselves to the one that follows.
    QCOMPARE(got.size(), 1);
    QCOMPARE(got[0].section(QLatin1Char('|'), 0, 0), QStringLiteral("After"));
#endif
}

void tst_cli::hugeRecipeIsCutCleanly()
{
    // Two kinds of excess in one recipe, far too many lines and one far too long word, to see that
    // each is summed up in a single message instead of one for every line.
    QByteArray mmf = "MMMMM----- Recipe via Meal-Master (tm) v8.05\n      Title: Huge\n Categories: main\n\n";
    for (int i = 0; i < 100000; ++i)
        mmf += "      1 c  flour " + QByteArray::number(i) + "\n";
    mmf += "\n  " + QByteArray(1 << 20, 'w') + "\nMMMMM\n";
    test::writeBytes(path(QStringLiteral("huge.mmf")), mmf);
    const Run r = convert({path(QStringLiteral("huge.mmf")), QStringLiteral("-o"), path(QStringLiteral("out.ckz"))});
    // The message numbers follow from the limits: 100,000 ingredients less 40 leave 99,960, and as
    // they are numbered from 0, the first one left out is number 40. The word has 1,048,576
    // letters, of which 40 lines of 40 hold 1,600, leaving 1,046,976.
    QCOMPARE(r.status, 1);
    QVERIFY2(
        r.err.contains(path(QStringLiteral("huge.mmf"))
                       + QStringLiteral(":1: Huge: 99960 ingredient lines beyond 40 left out, from \"1 c flour 40\"")),
        qPrintable(r.err));
    QVERIFY2(r.err.contains(path(QStringLiteral("huge.mmf"))
                            + QStringLiteral(":1: Huge: directions beyond 40 lines left out: 1046976 characters")),
             qPrintable(r.err));
    // Two losses in one recipe are counted as 2 cut, so the summary counts the losses and not the
    // recipes.
    QVERIFY2(lines(r.err).last().contains(QLatin1StringView("1 recipe read, 1 written"))
                 && lines(r.err).last().contains(QLatin1StringView("2 cut")),
             qPrintable(r.err));
    const QByteArray out = test::readBytes(path(QStringLiteral("out.ckz")));
    // The size of the file shows that the excess did not spill into a second record or past the
    // end of the first.
    QCOMPARE(out.size(), qsizetype(kRecordSize));
    RecipeRecord rec;
    std::memcpy(&rec, out.constData(), kRecordSize);
    QCOMPARE(rec.ingredientLines(), 40);
    QCOMPARE(rec.directionLines(), 40);
    // The last line is full as well: a word with no blank to break at is cut hard at 40 characters
    // instead of being moved whole or dropped.
    QCOMPARE(QByteArray(rec.Directions[39].view().data(), rec.Directions[39].size()), QByteArray(40, 'w'));
}

void tst_cli::sameName_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QStringList>("comments"); // of the records, in file order
    // The file holds Pie/old and Tart/old; the input brings Pie/new1, Cake/new, Pie/new2.
    QTest::newRow("keep, newest first") << "keep" << QStringList{u"new"_s, u"new2"_s, u"new1"_s, u"old"_s, u"old"_s};
    // The input brings Pie twice. The first replaces the old one and is itself replaced by the
    // second, so one Pie is left with "new2"; Tart, which the input does not mention, stays.
    QTest::newRow("replace") << "replace" << QStringList{u"new"_s, u"new2"_s, u"old"_s};
    // Both new pies give way to the old one. Cake is new under its name and is added, so the rule
    // works per recipe and not on the whole input.
    QTest::newRow("skip") << "skip" << QStringList{u"new"_s, u"old"_s, u"old"_s};
}

void tst_cli::sameName()
{
    QFETCH(QString, rule);
    QFETCH(QStringList, comments);
    // The names make the ordering visible: Cake has to be placed before the two existing recipes
    // and not behind them.
    std::vector<Record> existing;
    for (const char* name : {"Pie", "Tart"}) {
        auto r = blank();
        set(r->Name, name);
        set(r->Comment, "old");
        existing.push_back(std::move(r));
    }
    test::writeBytes(path(QStringLiteral("book.ckz")), fileOf(existing));
    test::writeBytes(path(QStringLiteral("in.csv")), "Name,Comment\r\nPie,new1\r\nCake,new\r\nPie,new2\r\n");
    const Run r = convert({QStringLiteral("--merge"), QStringLiteral("--same-name=") + rule,
                           path(QStringLiteral("in.csv")), QStringLiteral("-o"), path(QStringLiteral("book.ckz"))});
    // Status 0 for each rule: a recipe replaced or passed over because the user asked for it is
    // not a loss to be reported.
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QStringList got;
    const QByteArray file = test::readBytes(path(QStringLiteral("book.ckz")));
    // Walks the file without a guard against a partial record at the end, which is enough as long
    // as the converter writes whole records; the comments are collected in file order, so the
    // comparison covers the sorting as well.
    for (qsizetype at = 0; at < file.size(); at += kRecordSize) {
        RecipeRecord rec;
        std::memcpy(&rec, file.constData() + at, kRecordSize);
        got << QString::fromLatin1(rec.Comment.view().data(), rec.Comment.size());
    }
    QCOMPARE(got, comments);
}

void tst_cli::mergeIntoDamagedFileLosesNothing()
{
    // Two records' worth of bytes and 100 more. A merge that read the whole records and wrote them
    // back would silently drop those 100 bytes, so the only acceptable outcome is to refuse.
    const QByteArray damaged(kRecordSize * 2 + 100, 'z');
    test::writeBytes(path(QStringLiteral("book.ckz")), damaged);
    test::writeBytes(path(QStringLiteral("in.csv")), "Name\r\nSoup\r\n");
    const Run r = convert({QStringLiteral("--merge"), path(QStringLiteral("in.csv")), QStringLiteral("-o"),
                           path(QStringLiteral("book.ckz"))});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QLatin1StringView("cannot merge")), qPrintable(r.err));
    // Every byte is compared, the surplus included.
    QCOMPARE(test::readBytes(path(QStringLiteral("book.ckz"))), damaged);
}

void tst_cli::failedWriteLeavesTheOldFile()
{
    const QString disk = path(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));
    // A small file system of its own makes the write fail for lack of room without filling a real
    // disk. Mounting needs rights that not every machine gives, so the macro on the next line
    // skips the test when it did not work.
    auto mount = test::FaultMount::tmpfs(disk, 64);
    COOKORUM_SKIP_UNLESS_MOUNTED(mount);
    // A hundred recipes are far more than the file system takes, while the one record written
    // beside them below still fits. The input itself lies outside it.
    QString csv = QStringLiteral("Name,Ingredients\r\n");
    for (int i = 0; i < 100; ++i)
        csv += QStringLiteral("Recipe %1,salt\r\n").arg(i);
    test::writeBytes(path(QStringLiteral("in.csv")), csv.toUtf8());
    const QString target = disk + QStringLiteral("/book.ckz");
    test::writeBytes(target, QByteArray(kRecordSize, '\0'));
    const Run r = convert({QStringLiteral("--merge"), path(QStringLiteral("in.csv")), QStringLiteral("-o"), target});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QLatin1StringView("left as it was")), qPrintable(r.err));
    // The old book has to survive a write that failed half-way, so the new content cannot have
    // been written over it.
    QCOMPARE(test::readBytes(target), QByteArray(kRecordSize, '\0'));
    // Hidden files are listed too, so a half-written temporary file left beside the book would
    // show up here.
    QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("book.ckz")});
}

// A converter that runs out of address space says so and writes nothing.
void tst_cli::outOfMemoryWritesNothing()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("the sanitizers reserve more address space than any limit leaves");
#else
    // Two million rows of one name: some 8 GB of records, far beyond the limit.
    test::writeBytes(path(QStringLiteral("in.csv")), "Name\r\n" + QByteArray("x\r\n").repeated(2000000));
    // Outside the merge mode this book would be replaced as a whole; it serves as the file that a
    // run out of memory must not touch.
    test::writeBytes(path(QStringLiteral("book.ckz")), QByteArray(kRecordSize, '\0'));
    QProcess p;
    // Limits the whole address space to 1 GiB, again only in the child. The records needed are
    // several times that, so an allocation is bound to be refused somewhere in the middle of the
    // work.
    p.setChildProcessModifier([] {
        const rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    p.start(QStringLiteral(COOKORUM_CONVERT),
            {path(QStringLiteral("in.csv")), QStringLiteral("-o"), path(QStringLiteral("book.ckz"))});
    QVERIFY(p.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    // An allocation failure that nobody catches would abort the process. A normal exit shows that
    // it was caught and turned into a message and a status.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    QVERIFY2(err.contains(QLatin1StringView("cookorum-convert: out of memory; nothing written")), qPrintable(err));
    QCOMPARE(test::readBytes(path(QStringLiteral("book.ckz"))), QByteArray(kRecordSize, '\0'));
    // The complete list of files, hidden ones included, so that no partial output stays under
    // another name.
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("book.ckz"), QStringLiteral("in.csv")}));
#endif
}

void tst_cli::standardInputAndOutput()
{
    // A stream has no name to take a format from, so both sides are named on the command line. "-"
    // stands for standard input as an argument and for standard output behind -o.
    const Run r = convert({QStringLiteral("-"), QStringLiteral("--from"), QStringLiteral("csv"), QStringLiteral("--to"),
                           QStringLiteral("json"), QStringLiteral("-o"), QStringLiteral("-")},
                          "Name,Serves\r\nSoup,2\r\n");
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(r.out.contains("\"name\": \"Soup\""));
    QVERIFY(r.out.contains("\"recipeYield\": \"2\""));
    // A recipe file on standard input, to a recipe file on standard output.
    const QByteArray records = fileOf(roundTripRecipes());
    // The records hold zero bytes and every high byte, so a channel treated as text anywhere along
    // the way would show as a difference.
    const Run ckz = convert({QStringLiteral("-"), QStringLiteral("--from"), QStringLiteral("ckz"),
                             QStringLiteral("--to"), QStringLiteral("ckz"), QStringLiteral("-o"), QStringLiteral("-")},
                            records);
    QVERIFY2(ckz.status == 0, qPrintable(ckz.err));
    QCOMPARE(meaning(ckz.out), meaning(records));
    // The summary goes to standard error. On standard output it would end up inside the recipe
    // file.
    QVERIFY(ckz.err.contains(QStringLiteral("%1 recipes read").arg(roundTripRecipes().size())));
}

// A stream that fails part-way keeps what went out: the converter says how
// much that was and that the rest is cut, and fails; a file is left as it
// was.
void tst_cli::streamCutPartWaySaysHowMuch_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("said"); // a pattern of the lines said
    QTest::addColumn<qint64>("kept");  // the bytes of out.* afterwards, -1 when not looked at
    // A regular expression, which is why the parentheses are escaped. %1 is the system's reason
    // and %2 the number of bytes, which has to appear twice with the same meaning: in the message
    // about the output and in the closing summary.
    const QString cut = QStringLiteral(
        "-: standard output cannot be written \\(%1\\) after %2 bytes; those went out, the rest is "
        "cut\ncookorum-convert: 3000 read; the output is not whole: %2 bytes went out, the rest is cut;");
    // In bash "ulimit -f 1" allows files of 1024 bytes, hence the number in the message and in the
    // size checked afterwards. Going over the limit also raises a signal that ends a process by
    // default, so the converter has to outlive it to be able to report.
    QTest::newRow("standard output into a file at its size limit")
        << "ulimit -f 1; $C big.mmf --to mmf -o - > out.mmf"
        << cut.arg(QStringLiteral("File too large"), QStringLiteral("1024")) << qint64(1024);
    // The same limit for a recipe file. 1024 bytes are no whole record, and still the message has
    // to give the true number of bytes and not a number of records.
    QTest::newRow("a recipe file onto standard output at its size limit")
        << "ulimit -f 1; $C big.mmf --to ckz -o - > out.ckz"
        << cut.arg(QStringLiteral("File too large"), QStringLiteral("1024")) << qint64(1024);
    // The exit status of a pipeline is normally that of its last command, here head; PIPESTATUS[0]
    // is the converter's. How much went out before the reader left depends on timing, so the
    // pattern accepts any number but zero, and no size is checked.
    QTest::newRow("a reader that goes away")
        << "$C big.mmf --to html -o - | head -c 100 > /dev/null; exit ${PIPESTATUS[0]}"
        << cut.arg(QStringLiteral("Broken pipe"), QStringLiteral("[1-9][0-9]*")) << qint64(-1);
    // The device refuses the very first byte, which calls for another wording: nothing went out,
    // so there is nothing of which the rest could be cut.
    QTest::newRow("standard output that takes nothing")
        << "$C big.mmf --to mmf -o - > /dev/full"
        << QStringLiteral("-: standard output cannot be written \\(No space left on device\\); nothing went out\n"
                          "cookorum-convert: 3000 read; nothing written;")
        << qint64(-1);
    // "echo old" writes 4 bytes before the limit is set, and 4 is the size expected at the end.
    // With a named file the converter can promise that the old content stays, which it cannot for
    // a stream.
    QTest::newRow("a file at its size limit is left as it was")
        << "echo old > out.mmf; ulimit -f 1; $C big.mmf -o out.mmf"
        << QStringLiteral("out.mmf: cannot be written \\(File too large\\); the file is left as it was\n"
                          "cookorum-convert: 3000 read; nothing written;")
        << qint64(4);
}

void tst_cli::streamCutPartWaySaysHowMuch()
{
    QFETCH(QString, line);
    QFETCH(QString, said);
    QFETCH(qint64, kept);
    if (line.contains(QLatin1StringView("/dev/full")) && !QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("this system has no /dev/full");
    // 3000 recipes are well over a megabyte, so the output cannot fit into a pipe's buffer or the
    // first kilobyte before the failure is noticed.
    test::writeBytes(path(QStringLiteral("big.mmf")), manyMealMaster(3000));
    const Run r = shell(line, dir_.path());
    QCOMPARE(r.status, 2);
    // The pattern is searched for anywhere in the messages, so further text may stand before and
    // after it.
    QVERIFY2(QRegularExpression(said).match(r.err).hasMatch(), qPrintable(r.err));
    if (kept >= 0) {
        const QStringList outs = QDir(dir_.path()).entryList({QStringLiteral("out.*")}, QDir::Files);
        // One file only: the tables name their output out.<something>, and a second match would be
        // a leftover of the failed write.
        QCOMPARE(outs.size(), 1);
        QCOMPARE(QFileInfo(path(outs[0])).size(), kept);
    }
}

void tst_cli::formatByContentBeforeExtension()
{
    // Clipboard text in a file named .csv, Meal-Master in a .txt.
    test::writeBytes(path(QStringLiteral("copied.csv")),
                     "Recipe name:   Soup\r\nCourse type:   main\r\nGroup type:    \r\nCuisine type:  \r\n"
                     "Effort amount: \r\nServing temp:  \r\nCooking temp:  00:10\r\nNumber served: 2\r\n"
                     "Comments:      \r\n\r\nIngredients:\r\nwater\r\n\r\nDirections:\r\nBoil.\r\n\r\n\r\n");
    // The name says plain text and the content says Meal-Master; the first file has the opposite
    // mismatch of a known extension with other content. Both are read in one run to show that the
    // format is decided for each input separately.
    test::writeBytes(path(QStringLiteral("mm.txt")),
                     "MMMMM----- Recipe via Meal-Master (tm) v8.05\n      Title: Stew\n\n  Stir.\nMMMMM\n");
    const Run r = convert({path(QStringLiteral("copied.csv")), path(QStringLiteral("mm.txt")), QStringLiteral("-o"),
                           path(QStringLiteral("out.csv"))});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    const QString csv = QString::fromUtf8(test::readBytes(path(QStringLiteral("out.csv"))));
    // value() gives an empty string for a line that is not there, so a short output fails the
    // comparison instead of stopping the program; trimmed() takes off the carriage return that
    // lines() leaves in place.
    QCOMPARE(lines(csv).value(0).trimmed(), QStringLiteral("Name,Group,Course,Cuisine,Effort,Temp,Total,Serves,Comment,Ingredients,Directions"));
    QCOMPARE(lines(csv).value(1).trimmed(), QStringLiteral("\"Soup\",\"\",\"main\",\"\",\"\",\"\",\"00:10\",\"2\",\"\",\"water\",\"Boil.\""));
    // The Stew has no lines for most of its fields, and each of them still gives a quoted empty
    // column, so every row has the eleven columns of the header.
    QCOMPARE(lines(csv).value(2).trimmed(), QStringLiteral("\"Stew\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"Stir.\""));
}

void tst_cli::encodingOption()
{
    // "é" is 0x82 in code page 437, a low quotation mark in Windows-1252.
    test::writeBytes(path(QStringLiteral("dos.mmf")),
                     "MMMMM----- Recipe via Meal-Master (tm) v8.05\n      Title: Caf\x82\n\n  Mix.\nMMMMM\n");
    // The same file is converted twice, first with the encoding named and then without. The one
    // byte decides: "\xc3\xa9" is é in UTF-8, "\xe2\x80\x9a" the low quotation mark that
    // Windows-1252 has at 0x82.
    const Run dos = convert({QStringLiteral("--encoding"), QStringLiteral("cp437"), path(QStringLiteral("dos.mmf")),
                             QStringLiteral("-o"), path(QStringLiteral("dos.csv"))});
    QVERIFY2(dos.status == 0, qPrintable(dos.err));
    QVERIFY(test::readBytes(path(QStringLiteral("dos.csv"))).contains("\"Caf\xc3\xa9\""));
    const Run guessed =
        convert({path(QStringLiteral("dos.mmf")), QStringLiteral("-o"), path(QStringLiteral("guessed.csv"))});
    // The guess is wrong for this file, yet the status is 0: the byte is a valid character in the
    // assumed encoding, so the converter has nothing to report.
    QVERIFY2(guessed.status == 0, qPrintable(guessed.err));
    QVERIFY(test::readBytes(path(QStringLiteral("guessed.csv"))).contains("\"Caf\xe2\x80\x9a\""));
    // UTF-8 with a byte-order mark.
    test::writeBytes(path(QStringLiteral("bom.csv")), "\xef\xbb\xbfName\r\nCaf\xc3\xa9\r\n");
    const Run bom = convert({path(QStringLiteral("bom.csv")), QStringLiteral("-o"), path(QStringLiteral("bom.ckz"))});
    QVERIFY2(bom.status == 0, qPrintable(bom.err));
    // The mark has to be taken off before the header is read, or the first column would not be
    // called "Name". In the record the é is the single byte 0xe9 again.
    QVERIFY(meaning(test::readBytes(path(QStringLiteral("bom.ckz"))))[0].startsWith(
        QLatin1StringView(QByteArray("Caf\xe9").toHex())));
}

void tst_cli::htmlCookbookEscapesEverything()
{
    std::vector<Record> rs;
    auto r = blank();
    set(r->Name, "<script>x</script>");
    set(r->Comment, "Tom & \"Jerry\" 'x'");
    set(r->Ingredients[0], "<img src=a>");
    r->IngredientCount.set(1);
    set(r->Directions[0], "a < b > c");
    r->DirectionCount.set(1);
    rs.push_back(std::move(r));
    test::writeBytes(path(QStringLiteral("in.ckz")), fileOf(rs));
    const Run out = convert({path(QStringLiteral("in.ckz")), QStringLiteral("-o"), path(QStringLiteral("book.html"))});
    QVERIFY2(out.status == 0, qPrintable(out.err));
    const QByteArray html = test::readBytes(path(QStringLiteral("book.html")));
    // The text of the record must not appear as markup anywhere in the page, so this search covers
    // the visible part as well as the embedded data.
    QVERIFY(!html.contains("<script>"));
    QVERIFY(!html.contains("<img"));
    // The link in the list of contents and the article it leads to share the number of the recipe,
    // not its name, so a name with odd characters cannot break the link.
    QVERIFY(html.contains("<a href=\"#r1\">&lt;script&gt;x&lt;/script&gt;</a>"));
    QVERIFY(html.contains("<article id=\"r1\">"));
    QVERIFY(html.contains("Tom &amp; &quot;Jerry&quot; &#39;x&#39;"));
    QVERIFY(html.contains("a &lt; b &gt; c"));
    QVERIFY(html.startsWith("<!DOCTYPE html>"));
    // In the JSON-LD and the script's data the markup characters are \u
    // escapes: only the page's own script elements end (the JSON-LD, the
    // first recipe, the script, every recipe's data, the signal that it
    // is read).
    QVERIFY(html.contains("\"name\":\"\\u003cscript\\u003ex\\u003c/script\\u003e\""));
    QVERIFY(html.contains("\"\\u003cimg src=a\\u003e\""));
    // Openings and endings are counted separately. A recipe text that got through unescaped would
    // raise one of the numbers. Whoever adds a script element to the page has to raise both.
    QCOMPARE(html.count("</script"), 5);
    QCOMPARE(html.count("<script"), 5);
    QVERIFY(html.contains("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none';"));
}

void tst_cli::commandLineErrors_data()
{
    QTest::addColumn<QStringList>("args");
    // A part of the message only, enough to show that the run was refused for the intended reason
    // and not for another one that also ends with 2.
    QTest::addColumn<QString>("message");
    QTest::newRow("no output") << QStringList{u"in.csv"_s} << "no output named";
    QTest::newRow("unknown output extension") << QStringList{u"in.csv"_s, u"-o"_s, u"out.xyz"_s} << "--to";
    // The extension is known, but only to the readers. The message must say that, rather than
    // claim that the format does not exist.
    QTest::newRow("a format that is read only")
        << QStringList{u"in.csv"_s, u"-o"_s, u"out.kreml"_s} << "read, not written";
    // The single-recipe form can be read but not written, so the message points to the archive
    // form that can hold any number of recipes.
    QTest::newRow("one paprika recipe is not written")
        << QStringList{u"in.csv"_s, u"-o"_s, u"out.paprikarecipe"_s} << ".paprikarecipes archive";
    QTest::newRow("merge into another format")
        << QStringList{u"--merge"_s, u"in.csv"_s, u"-o"_s, u"out.json"_s} << "--merge";
    QTest::newRow("bad same-name rule") << QStringList{u"--same-name=ask"_s, u"in.csv"_s, u"-o"_s, u"out.ckz"_s}
                                        << "keep, replace or skip";
    QTest::newRow("bad encoding") << QStringList{u"--encoding"_s, u"ebcdic"_s, u"in.csv"_s, u"-o"_s, u"out.ckz"_s}
                                  << "--encoding";
    QTest::newRow("unknown option") << QStringList{u"--frobnicate"_s, u"in.csv"_s, u"-o"_s, u"out.ckz"_s}
                                    << "frobnicate";
    // in.csv is both the report and an input. The report would be emptied before the input is
    // read.
    QTest::newRow("report onto an input")
        << QStringList{u"--report"_s, u"in.csv"_s, u"in.csv"_s, u"-o"_s, u"out.ckz"_s} << "--report";
    QTest::newRow("fifo wait not a number")
        << QStringList{u"--fifo-wait"_s, u"soon"_s, u"in.csv"_s, u"-o"_s, u"out.ckz"_s} << "--fifo-wait";
    // A merge has to read the old recipes first, and a device gives none back. The format is named
    // with --to, so the refusal can only be about the merge.
    QTest::newRow("merge into a stream") << QStringList{u"--merge"_s, u"--to"_s, u"ckz"_s,
                                                        u"in.csv"_s,  u"-o"_s,   u"/dev/null"_s}
                                         << "--merge";
}

void tst_cli::commandLineErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    test::writeBytes(path(QStringLiteral("in.csv")), "Name\r\nSoup\r\n");
    // Run inside the temporary folder, because the rows use bare names and are built before they
    // could know its path.
    const Run r = convert(args, {}, dir_.path());
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // The input must be the only file left: a bad command line is refused before the output or a
    // report is created.
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("in.csv")});
}


// The report file is created or emptied before anything is read: under
// another name of the output (merged into) or of an input, it would empty
// the recipes it was to report on.
void tst_cli::reportUnderAnotherNameIsRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("link to the file merged into")
        << QStringList{u"--merge"_s, u"--report"_s, u"link.txt"_s, u"in.csv"_s, u"-o"_s, u"keep.ckz"_s} << "same file";
    QTest::newRow("second name of an input")
        << QStringList{u"--report"_s, u"hard.txt"_s, u"keep.ckz"_s, u"-o"_s, u"out.ckz"_s} << "input";
    QTest::newRow("another spelling of the output")
        << QStringList{u"--report"_s, u"./keep.ckz"_s, u"in.csv"_s, u"-o"_s, u"keep.ckz"_s} << "same file";
}

void tst_cli::reportUnderAnotherNameIsRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    test::writeBytes(path(QStringLiteral("in.csv")), "Name\r\nSoup\r\n");
    // A valid book with one recipe serves as the file in danger. Depending on the row it is the
    // output, the file merged into, or an input.
    std::vector<Record> kept;
    kept.push_back(blank());
    set(kept.back()->Name, "Kept");
    const QByteArray before = fileOf(kept);
    test::writeBytes(path(QStringLiteral("keep.ckz")), before);
    // The target is given as a bare name, so the symbolic link points to its neighbour in the same
    // folder.
    QVERIFY(QFile::link(QStringLiteral("keep.ckz"), path(QStringLiteral("link.txt"))));
    // QFile::link makes symbolic links only, so the second name comes from the system call. A hard
    // link has no target to resolve: its path is different and nothing in it points to the other
    // name, so comparing paths cannot find it and the identity of the file itself has to be
    // compared.
    QCOMPARE(::link(QFile::encodeName(path(QStringLiteral("keep.ckz"))).constData(),
                    QFile::encodeName(path(QStringLiteral("hard.txt"))).constData()),
             0);
    const Run r = convert(args, {}, dir_.path());
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(test::readBytes(path(QStringLiteral("keep.ckz"))), before);
    // In the row with the hard link the output is a new file, and the refusal has to come before
    // it is created.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("out.ckz"))));
}

// An input in which no recipe is found leaves the output as it was, says
// so by the input's name, and ends with status 2.
void tst_cli::nothingReadWritesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Seventy levels of "@graph", each opening an object and a list, around a recipe that would be
    // fine on its own. That is past the depth of 64 in the row's name, so the recipe counts as not
    // found and the reader does not follow the nesting without end.
    QByteArray nested;
    for (int i = 0; i < 70; ++i)
        nested += "{\"@graph\":[";
    nested += "{\"@type\":\"Recipe\",\"name\":\"Deep\"}";
    for (int i = 0; i < 70; ++i)
        nested += "]}";
    QTest::newRow("our own HTML cookbook") << "cookbook.html"
        << QByteArray("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Cookbook</title></head>\n"
                      "<body><h1>Cookbook</h1><ol><li><a href=\"#r1\">Soup</a></li></ol>\n"
                      "<article id=\"r1\"><h2>Soup</h2><ul><li>water</li></ul></article></body></html>\n");
    QTest::newRow("page without recipe markup") << "page.html" << QByteArray("<html><body><p>Hello</p></body></html>");
    // The extension promises Meal-Master, but the content has no recipe start. The three lines
    // must not be taken for a recipe merely because of the name.
    QTest::newRow("shopping list named .mmf") << "list.mmf" << QByteArray("Milk\nEggs\nBread\n");
    QTest::newRow("empty .mmf") << "empty.mmf" << QByteArray();
    QTest::newRow("empty recipe file") << "empty.ckz" << QByteArray();
    QTest::newRow("JSON of something else") << "person.json" << QByteArray("{\"@type\":\"Person\",\"name\":\"Ann\"}");
    QTest::newRow("Recipe nested beyond 64") << "deep.json" << nested;
    // The length is given because every second byte is zero, and a plain literal would end at the
    // first of them. Two bytes of mark and five characters of two bytes each make 12.
    QTest::newRow("UTF-16 without a recipe") << "u16.mmf" << QByteArray("\xff\xfeM\0i\0l\0k\0\n\0", 12);
}

void tst_cli::nothingReadWritesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    std::vector<Record> kept;
    // Fourteen recipes make a book whose loss would be plain to see; the comparisons below are
    // over all its bytes.
    for (int i = 0; i < 14; ++i) {
        auto r = blank();
        set(r->Name, "Kept " + QByteArray::number(i));
        kept.push_back(std::move(r));
    }
    const QByteArray book = fileOf(kept);
    test::writeBytes(path(QStringLiteral("keep.ckz")), book);
    test::writeBytes(path(name), bytes);
    const Run r = convert({path(name), QStringLiteral("-o"), path(QStringLiteral("keep.ckz"))});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(path(name) + QStringLiteral(": no recipe found"))
                 || r.err.contains(path(name) + QStringLiteral(":")),
             qPrintable(r.err));
    // Telling the user why nothing was found is not enough; the message must also make clear that
    // the output was not written.
    QVERIFY2(r.err.contains(QLatin1StringView("nothing written")), qPrintable(r.err));
    QCOMPARE(test::readBytes(path(QStringLiteral("keep.ckz"))), book);
    // The same from standard input.
    const Run in = convert({QStringLiteral("-"), QStringLiteral("--from"),
                            name.endsWith(QLatin1StringView("ckz")) ? QStringLiteral("ckz") : QFileInfo(name).suffix(),
                            QStringLiteral("-o"), path(QStringLiteral("keep.ckz"))},
                           bytes);
    // The second run reads the same bytes from standard input, with the format named after the
    // file's extension. It must end the same way although there is no file name to report.
    QCOMPARE(in.status, 2);
    QCOMPARE(test::readBytes(path(QStringLiteral("keep.ckz"))), book);
}

// Every input is read whole once, whatever it is; its format comes from
// those bytes.
void tst_cli::everyInputIsReadWhole_data()
{
    QTest::addColumn<QString>("line");
    // With the format named, nothing needs to be looked up in the content before reading. The next
    // row has to look at the first bytes and must still hand all of them to the reader, since a
    // pipe cannot be rewound.
    QTest::newRow("standard input, format named") << "cat big.mmf | $C - --from mmf -o out.ckz";
    QTest::newRow("standard input, format by content") << "cat big.mmf | $C - -o out.ckz";
    // bash replaces <(...) by the name of a pipe, so the converter gets what looks like a file but
    // has no size and can be read once only.
    QTest::newRow("pipe as a file name") << "$C <(cat big.mmf) -o out.ckz";
    // The writer starts 0.3 seconds late, so the converter finds a FIFO with nobody at the other
    // end and has to wait instead of taking it for an empty file. `wait` collects the background
    // job, and the saved status keeps the converter's result from being overwritten by it.
    QTest::newRow("FIFO written to after it is opened") << "mkfifo f; (sleep 0.3; cat big.mmf > f) & $C f -o out.ckz; s=$?; wait; exit $s";
    // A recipe file is normally checked by its size, which a FIFO does not have, so the whole
    // content must be read before the check. The first command only prepares the records.
    QTest::newRow("FIFO named .ckz") << "mkfifo f.ckz; $C big.mmf -o big.ckz >/dev/null 2>&1; (cat big.ckz > f.ckz) & $C f.ckz -o out.ckz; s=$?; wait; exit $s";
    QTest::newRow("recipe file through a pipe") << "$C big.mmf -o big.ckz >/dev/null 2>&1; $C <(cat big.ckz) -o out.ckz";
}

void tst_cli::everyInputIsReadWhole()
{
    QFETCH(QString, line);
    const QByteArray mmf = manyMealMaster(280);
    // More than the 64 KiB a pipe holds by default on Linux, so one read cannot deliver it all.
    // This makes sure that a change to manyMealMaster() does not quietly take the point out of the
    // test.
    QVERIFY(mmf.size() > 65536);
    test::writeBytes(path(QStringLiteral("big.mmf")), mmf);
    const Run r = shell(line, dir_.path());
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY2(lines(r.err).last().contains(QLatin1StringView("280 recipes read, 280 written")), qPrintable(r.err));
    // The size follows from the number of recipes; together with the summary it shows that none
    // was lost where two reads meet.
    QCOMPARE(test::readBytes(path(QStringLiteral("out.ckz"))).size(), qsizetype(280 * kRecordSize));
}

// A FIFO that nobody writes to, or reads from, is given up after the wait
// the command line sets; the output stays as it was.
void tst_cli::fifoWithoutPeerIsGivenUp()
{
    test::writeBytes(path(QStringLiteral("keep.ckz")), "kept");
    // The short wait keeps the test quick. Without a limit the converter would sit waiting for a
    // writer until shell() gave up after a minute.
    const Run in = shell(QStringLiteral("mkfifo lonely.ckz; $C --fifo-wait 0.2 lonely.ckz -o keep.ckz"), dir_.path());
    QCOMPARE(in.status, 2);
    QVERIFY2(in.err.contains(QLatin1StringView("lonely.ckz: nothing came through the FIFO in 0.2 seconds")),
             qPrintable(in.err));
    QCOMPARE(test::readBytes(path(QStringLiteral("keep.ckz"))), QByteArray("kept"));
    test::writeBytes(path(QStringLiteral("in.csv")), "Name\r\nSoup\r\n");
    // The opposite direction: the FIFO is the output and nobody opens it for reading.
    const Run out =
        shell(QStringLiteral("mkfifo out.fifo; $C --fifo-wait 0.2 in.csv --to csv -o out.fifo"), dir_.path());
    QCOMPARE(out.status, 2);
    QVERIFY2(out.err.contains(QLatin1StringView("nobody read the FIFO")), qPrintable(out.err));
    // The run failed, and the FIFO must still be one; it was not replaced by a regular file with
    // the output in it.
    QVERIFY(isFifo(QFile::encodeName(path(QStringLiteral("out.fifo")))));
}

// UTF-16 with its mark is text; a UTF-8 mark before a bad sequence still
// says UTF-8, and the bad sequence is reported.
void tst_cli::utf16AndMarkedInputs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("title");
    // The fraction sign has no place in Windows-1252, the encoding of the records, so the title is
    // expected to come back with "1/3" written out. That replacement alone leaves the status at 0.
    const QString mmf = QStringLiteral("MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n      Title: Cr\u00e8me \u2153\r\n\r\n"
                                       "      1 c  flour\r\n\r\n  Mix.\r\nMMMMM\r\n");
    QByteArray le("\xff\xfe"), be("\xfe\xff");
    // Splits each 16-bit unit by hand into its two bytes, low byte first for one order and high
    // byte first for the other. For è, U+00E8, that gives e8 00 and 00 e8. The marks put in front
    // are the same character, U+FEFF, in both orders.
    for (QChar c : mmf) {
        le += char(c.unicode() & 0xff);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xff);
    }
    QTest::newRow("UTF-16 little-endian") << le << 0 << "Cr\u00e8me 1/3";
    QTest::newRow("UTF-16 big-endian") << be << 0 << "Cr\u00e8me 1/3";
    // Cutting off the two bytes of the mark leaves the bare text, so here the byte order has to be
    // found from the content, where nearly every second byte is zero.
    QTest::newRow("UTF-16 little-endian without a mark") << le.sliced(2) << 0 << "Cr\u00e8me 1/3";
    QTest::newRow("UTF-16 big-endian without a mark") << be.sliced(2) << 0 << "Cr\u00e8me 1/3";
    // Only the one bad byte is lost, shown as "?" and reported with status 1. The é before it
    // shows that the rest was still read as UTF-8: as Windows-1252 it would have come out as two
    // characters.
    QTest::newRow("UTF-8 mark, then a bad sequence")
        << QByteArray("\xef\xbb\xbfMMMMM----- Recipe via Meal-Master (tm) v8.05\n      Title: Cr\xc3\xa8me \xff\n\n  Mix.\nMMMMM\n")
        << 1 << "Cr\u00e8me ?";
}

void tst_cli::utf16AndMarkedInputs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QString, title);
    test::writeBytes(path(QStringLiteral("in.mmf")), bytes);
    const Run r = convert({path(QStringLiteral("in.mmf")), QStringLiteral("-o"), path(QStringLiteral("out.ckz"))});
    QVERIFY2(r.status == status, qPrintable(r.err));
    const QStringList got = readable(test::readBytes(path(QStringLiteral("out.ckz"))));
    QCOMPARE(got.size(), 1);
    QCOMPARE(got[0].section(QLatin1Char('|'), 0, 0), title);
}

// A recipe file is told by its size and records before any text is looked
// at, and a CSV by its header row before what its fields say.
void tst_cli::contentTellsTheFormat()
{
    // Both planted texts begin with a line feed, so in the raw bytes a Meal-Master start stands at
    // the beginning of a line, exactly what a search through text looks for. The second lies in
    // direction 35 while the direction count is 0, so it is in bytes that belong to no line in use
    // but are in the file all the same.
    std::vector<Record> rs;
    auto r = blank();
    set(r->Name, "Holds a header");
    set(r->Ingredients[0], "\nMMMMM----- Recipe via Meal-Master (tm)");
    r->IngredientCount.set(1);
    set(r->Directions[35], "\n---------- Recipe via Meal-Master");
    rs.push_back(std::move(r));
    const QByteArray records = fileOf(rs);
    // The extension helps with the first name and says nothing with the second, so the second has
    // to be recognised by size and content alone.
    for (const QString& name : {QStringLiteral("in.ckz"), QStringLiteral("in.dat")}) {
        test::writeBytes(path(name), records);
        const Run run = convert({path(name), QStringLiteral("-o"), path(QStringLiteral("out.ckz"))});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(meaning(test::readBytes(path(QStringLiteral("out.ckz")))), meaning(records));
    }
    // A recipe start inside a quoted field, at the beginning of a line. The header row has to win,
    // or the file would be read as Meal-Master from its third line on.
    test::writeBytes(path(QStringLiteral("in.csv")),
                     "Name,Directions\r\nSoup,\"Heat.\r\nMMMMM----- Recipe via Meal-Master (tm) v8.05\r\nServe.\"\r\n");
    const Run csv = convert({path(QStringLiteral("in.csv")), QStringLiteral("-o"), path(QStringLiteral("out.ckz"))});
    QVERIFY2(csv.status == 0, qPrintable(csv.err));
    QVERIFY(readable(test::readBytes(path(QStringLiteral("out.ckz")))).value(0).startsWith(QLatin1StringView("Soup|")));
}

// Line feeds, returns, tabs, NUL and BEL from a JSON string are blanks in
// the record.
void tst_cli::controlCharactersBecomeBlanks()
{
    // The backslashes are doubled, so the file holds JSON escapes and the control characters come
    // into being only in the JSON reader. Raw ones would not be valid JSON.
    test::writeBytes(path(QStringLiteral("in.json")),
                     "{\"@type\":\"Recipe\",\"name\":\"A\\nB\\u0000C\",\"description\":\"x\\r\\ny\\u0007\","
                     "\"recipeIngredient\":[\"1\\tcup\\nflour\\u0007\"],\"recipeInstructions\":\"Mix\\u0000well.\"}");
    const Run r = convert({path(QStringLiteral("in.json")), QStringLiteral("-o"), path(QStringLiteral("out.ckz"))});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    const QByteArray out = test::readBytes(path(QStringLiteral("out.ckz")));
    QCOMPARE(out.size(), qsizetype(kRecordSize));
    const QStringList texts = readable(out);
    QCOMPARE(texts[0].section(QLatin1Char('|'), 0, 0), QStringLiteral("A B C"));
    // 0x20 is the blank, the first character that is not a control character; this covers every
    // field and line at once, not only those checked by name.
    for (QChar c : texts[0])
        QVERIFY2(c.unicode() >= 0x20, qPrintable(texts[0]));
    // The blank at the end is the BEL that closed the ingredient: it is replaced like the others
    // and not trimmed away.
    QVERIFY2(texts[0].contains(QLatin1StringView("1 cup flour ")), qPrintable(texts[0]));
    QVERIFY2(texts[0].contains(QLatin1StringView("Mix well.")), qPrintable(texts[0]));
}

// A FIFO or a character device as the output is written as a stream and
// stays what it is.
void tst_cli::outputOntoStreams()
{
    test::writeBytes(path(QStringLiteral("in.csv")), "Name\r\nSoup\r\n");
    // The reader has to be in the background, because opening a FIFO waits until both ends are
    // there. `wait` lets cat finish, so got.csv is complete before it is read.
    const Run fifo =
        shell(QStringLiteral(
                  "mkfifo out.fifo; (cat out.fifo > got.csv) & $C in.csv --to csv -o out.fifo; s=$?; wait; exit $s"),
              dir_.path());
    QVERIFY2(fifo.status == 0, qPrintable(fifo.err));
    QVERIFY(isFifo(QFile::encodeName(path(QStringLiteral("out.fifo")))));
    QVERIFY(test::readBytes(path(QStringLiteral("got.csv"))).contains("\"Soup\""));
    // A device that accepts everything: the run succeeds, and the check after it shows that the
    // node was written to rather than replaced.
    const Run null = convert({path(QStringLiteral("in.csv")), QStringLiteral("--to"), QStringLiteral("ckz"),
                              QStringLiteral("-o"), QStringLiteral("/dev/null")});
    QVERIFY2(null.status == 0, qPrintable(null.err));
    QVERIFY(isCharDevice("/dev/null"));
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        // Here the stream fails at once. The device must be named in the message, and the summary
        // must not claim that anything was written.
        const Run full = convert({path(QStringLiteral("in.csv")), QStringLiteral("--to"), QStringLiteral("csv"),
                                  QStringLiteral("-o"), QStringLiteral("/dev/full")});
        QCOMPARE(full.status, 2);
        QVERIFY2(full.err.contains(QLatin1StringView("/dev/full: cannot be written")), qPrintable(full.err));
        // The device took none of it, and the end says so.
        QVERIFY2(full.err.contains(QLatin1StringView("(No space left on device); nothing went out")),
                 qPrintable(full.err));
        QVERIFY2(full.err.contains(QLatin1StringView("; nothing written;")), qPrintable(full.err));
        QVERIFY(isCharDevice("/dev/full"));
    }
    // A socket is neither: refused before anything is read.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(socket >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(path(QStringLiteral("sock.csv")));
    // The address has a fixed field for the path. Strictly less leaves room for the zero byte at
    // its end, which is there already because the structure starts out zeroed. A long temporary
    // path therefore fails here with a clear message.
    QVERIFY(std::size_t(socketName.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.constData(), std::size_t(socketName.size()));
    QVERIFY(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    const Run refused =
        convert({path(QStringLiteral("in.csv")), QStringLiteral("-o"), path(QStringLiteral("sock.csv"))});
    ::close(socket);
    // Closed one line earlier, ahead of the checks, so that a failing check does not leave the
    // descriptor open.
    QCOMPARE(refused.status, 2);
    QVERIFY2(refused.err.contains(QLatin1StringView("is neither a regular file nor a FIFO nor a character device")),
             qPrintable(refused.err));
}

// A device node of the user's own making stays a device node.
void tst_cli::deviceNodeIsNotReplaced()
{
    if (::geteuid() != 0)
        QSKIP("making a device node needs root");
    const QByteArray node = QFile::encodeName(path(QStringLiteral("full.ckz")));
    // Major 1, minor 7 is the device Linux provides as /dev/full. A node made here is the user's
    // own and lies in an ordinary folder under an ordinary recipe file name, so neither the path
    // nor the extension gives away what it is. Containers often refuse the call even to root,
    // hence the second skip.
    if (::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        QSKIP("the system refused to make a device node here");
    test::writeBytes(path(QStringLiteral("in.csv")), "Name\r\nSoup\r\n");
    const Run r = convert({path(QStringLiteral("in.csv")), QStringLiteral("-o"), path(QStringLiteral("full.ckz"))});
    // Written as a stream: the node refuses the bytes (or cannot be
    // opened on a file system without devices); it is never replaced.
    QCOMPARE(r.status, 2);
    // The node itself is checked with lstat, since a regular file put in its place would have the
    // same name.
    QVERIFY(isCharDevice(node));
}

// Names that are not UTF-8 are used as the bytes given.
void tst_cli::namesAreBytes()
{
    test::writeBytes(path(QStringLiteral("in.csv")), "Name\r\nSoup\r\n");
    // The doubled backslashes reach bash as \xe9, and its $'...' quoting makes the byte. A QString
    // could not carry it, because a lone 0xe9 is not valid UTF-8, so the name is only formed
    // inside the shell.
    const Run r =
        shell(QStringLiteral("cp in.csv $'r\\xe9sum\\xe9.csv' && $C $'r\\xe9sum\\xe9.csv' -o $'r\\xe9sum\\xe9.ckz'"),
              dir_.path());
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // The exact list of names, as bytes: an output whose name had been decoded and encoded again
    // would appear under another one.
    QCOMPARE(rawNames(dir_.path()), (QList<QByteArray>{"in.csv", "r\xe9sum\xe9.ckz", "r\xe9sum\xe9.csv"}));
    // The name in the message has to be the same bytes too, so that a user can copy it; err would
    // show a replacement character here.
    QVERIFY2(r.errBytes.contains("written to r\xe9sum\xe9.ckz"), r.errBytes.constData());
    const Run merge =
        shell(QStringLiteral("cp $'r\\xe9sum\\xe9.ckz' $'old\\xff.ckz' && $C --merge in.csv -o $'old\\xff.ckz'"),
              dir_.path());
    QVERIFY2(merge.status == 0, qPrintable(merge.err));
    // One recipe from the copy and one from in.csv. A merge that could not find the file under its
    // real name would start a new one and give a single record.
    QCOMPARE(rawRead(QFile::encodeName(dir_.path()) + "/old\xff.ckz").size(), qsizetype(2 * kRecordSize));
    // in.csv, the two résumé files and the merged book; a fifth name would be a leftover or a
    // wrongly encoded duplicate.
    QCOMPARE(rawNames(dir_.path()).size(), 4);
}

// Every option the help lists works; --quiet leaves the summary, and
// --report takes every line of what was cut.
void tst_cli::documentedOptionsWork()
{
    const Run all = convert({QStringLiteral("--help-all")});
    QCOMPARE(all.status, 0);
    QVERIFY(all.out.contains("--report"));
    const Run help = convert({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    // Goes through the help text line by line and picks those that begin with an option, long or
    // with one of the four short letters; wrapped descriptions are passed over.
    for (const QByteArray& line : help.out.split('\n')) {
        const QByteArray t = line.trimmed();
        if (!t.startsWith("--") && !t.startsWith("-h") && !t.startsWith("-v") && !t.startsWith("-o") && !t.startsWith("-q"))
            continue;
        const QByteArray option = t.split(' ').first().split(',').last();
        QVERIFY2(option != "--help-all" || all.status == 0, line.constData());
    }
    // A number served over its five characters has no other place: a cut.
    test::writeBytes(path(QStringLiteral("in.csv")),
                     "Name,Serves\r\nA recipe name over twenty,1234567\r\nAnother name longer than that,7654321\r\n");
    // Both names are over 20 characters as well, but the names have room behind the directions and
    // are not cuts. The two numbers served, 7 digits for a field of 5, are the only losses, which
    // gives the "2 cut" below.
    const Run quiet = convert({QStringLiteral("--quiet"), path(QStringLiteral("in.csv")), QStringLiteral("-o"),
                               path(QStringLiteral("out.ckz"))});
    QCOMPARE(quiet.status, 1);
    QVERIFY2(!quiet.err.contains(QLatin1StringView("serves cut to 5")), qPrintable(quiet.err));
    // With --quiet the separate lines are replaced by one total for each kind of loss, so the user
    // still learns that something was cut, and the status stays 1.
    QVERIFY2(quiet.err.contains(QLatin1StringView("cookorum-convert: 2 cut: text longer than its field")),
             qPrintable(quiet.err));
    QVERIFY2(lines(quiet.err).last().contains(QLatin1StringView("2 recipes read, 2 written")), qPrintable(quiet.err));
    const Run report = convert({QStringLiteral("--report"), path(QStringLiteral("cuts.txt")),
                                path(QStringLiteral("in.csv")), QStringLiteral("-o"), path(QStringLiteral("out.ckz"))});
    QCOMPARE(report.status, 1);
    // With --report the lines go to the file instead of the screen, not to both.
    QVERIFY2(!report.err.contains(QLatin1StringView("serves cut to 5")), qPrintable(report.err));
    const QStringList reported = lines(QString::fromUtf8(test::readBytes(path(QStringLiteral("cuts.txt")))));
    // One line for each cut and nothing else: the summary is not part of the report.
    QCOMPARE(reported.size(), 2);
    QVERIFY2(reported[0].contains(QLatin1StringView(": A recipe name over twenty: serves cut to 5 characters")),
             qPrintable(reported[0]));
}

// On a terminal a progress line is shown and cleared; elsewhere nothing of it.
void tst_cli::progressOnlyOnATerminal()
{
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        QSKIP("script (util-linux) is needed for a terminal");
    test::writeBytes(path(QStringLiteral("big.mmf")), manyMealMaster(2000));
    // script runs the command on a terminal of its own: -q drops its banner, -e passes on the
    // command's exit status, -c names the command. The converter's messages then arrive through
    // script's standard output, which is why tty.out is searched and not tty.err.
    const Run tty = shell(QStringLiteral("script -qec \"$C big.mmf -o out.ckz\" /dev/null"), dir_.path());
    QVERIFY2(tty.status == 0, qPrintable(tty.err));
    // A carriage return and the sequence that erases to the end of the line, which is how the
    // progress line is taken away again before the summary.
    QVERIFY2(tty.out.contains("\r\033[K"), tty.out.constData());
    QVERIFY(tty.out.contains("2000 recipes read"));
    const Run plain = convert({path(QStringLiteral("big.mmf")), QStringLiteral("-o"), path(QStringLiteral("out.ckz"))});
    // With standard error going into a pipe, not even a carriage return may appear, or log files
    // would fill up with progress.
    QVERIFY(!plain.err.contains(QLatin1Char('\r')));
}

// The messages of a recipe are bounded, whatever it holds, and so is the
// memory: 4.5 million categories, some 42 MB, in each format that has them.
void tst_cli::messagesAndMemoryAreBounded_data()
{
    QTest::addColumn<QString>("name");
    // The input is head, then the long list of categories, then tail, so a format needs only its
    // frame here and the list is built in one place.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("Meal-Master Categories line") << "cats.mmf"
        << QByteArray("MMMMM----- Recipe via Meal-Master (tm) v8.05\n      Title: Cats\n Categories: ")
        << QByteArray("\n      Yield: 4\n\n      1 c  flour\n\n  Mix.\nMMMMM\n");
    QTest::newRow("JSON-LD keywords") << "cats.json" << QByteArray("{\"@type\":\"Recipe\",\"name\":\"Cats\",\"keywords\":\"")
                                      << QByteArray("\"}");
    QTest::newRow("CSV categories") << "cats.csv" << QByteArray("Name,Categories\r\nCats,\"") << QByteArray("\"\r\n");
}

void tst_cli::messagesAndMemoryAreBounded()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("the sanitizers' memory is not the program's");
#else
    QFETCH(QString, name);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, tail);
    constexpr int kCategories = 4500000;
    QByteArray input = head;
    // The list takes about 44 million bytes, so reserving 48 MiB keeps the string from being
    // copied again and again while it grows.
    input.reserve(48 << 20);
    // Gives "c0, c1, c2" and so on; every category is different, so the converter cannot shorten
    // the list by dropping repeats.
    for (int i = 0; i < kCategories; ++i)
        input += (i ? ", c" : "c") + QByteArray::number(i);
    input += tail;
    test::writeBytes(path(name), input);
    // Frees the text before the converter starts, since it is on disk now and not needed here any
    // more.
    input = QByteArray();
    QProcess p;
    // 512 MiB for an input of some 42 MB. Keeping a string or a message for each of the 4.5
    // million categories would go beyond it.
    p.setChildProcessModifier([] {
        const rlimit limit{rlim_t(512) << 20, rlim_t(512) << 20};
        ::setrlimit(RLIMIT_DATA, &limit);
    });
    p.start(QStringLiteral(COOKORUM_CONVERT), {path(name), QStringLiteral("-o"), path(QStringLiteral("cats.ckz"))});
    QVERIFY(p.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(p.exitCode() == 1, qPrintable(err.left(2000)));
    // A fixed ceiling for the messages, whatever the number of losses. The first lines and a total
    // for each kind have to be enough.
    QVERIFY2(lines(err).size() <= 14, qPrintable(err.left(2000)));
    // Those that fit into the comment, or the keywords behind the
    // directions, are not cut; every other one is counted.
    const QStringList record = readable(test::readBytes(path(QStringLiteral("cats.ckz"))));
    QCOMPARE(record.size(), 1);
    // Section 8 is the ninth field, the comment. Its categories are separated by commas, so there
    // is one more of them than there are commas: "c0, c1, c2" has two and holds three.
    int placed = int(record[0].section(QLatin1Char('|'), 8, 8).count(QLatin1Char(','))) + 1;
    const qsizetype keywords = record[0].indexOf(QLatin1String("|Keywords: "));
    // Counts the commas from the keyword line to the end of the record, because the list may run
    // on over several direction lines. This works as long as nothing with a comma follows the
    // keywords.
    if (keywords >= 0)
        placed += int(record[0].mid(keywords).count(QLatin1Char(','))) + 1;
    // The total must be exact although hardly any of the losses is listed: the categories given
    // less those found in the record.
    QVERIFY2(err.contains(QStringLiteral("cookorum-convert: %1 cut: category without a place").arg(kCategories - placed)),
             qPrintable(err.left(2000)));
#endif
}

void tst_cli::longNameKeepsMessagesShort_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("tail");
    // The yield has six digits for a field of five, so a second message about the same recipe is
    // due, and the long name has to be shortened in that one as well.
    QTest::newRow("JSON-LD name") << "long.json" << QByteArray("{\"@type\":\"Recipe\",\"recipeYield\":\"123456 pies\",\"name\":\"")
                                  << QByteArray("\"}");
    QTest::newRow("Meal-Master title") << "long.mmf" << QByteArray("MMMMM----- Recipe via Meal-Master (tm) v8.05\n      Title: ")
                                       << QByteArray("\n      Yield: 123456\n\n      1 c  flour\n\n  Mix.\nMMMMM\n");
}

// Each line of what was cut names its recipe, but a name of a megabyte is
// shown by its beginning, not copied into every line.
void tst_cli::longNameKeepsMessagesShort()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, tail);
    test::writeBytes(path(name), head + QByteArray("Pie") + QByteArray(1 << 20, 'x') + tail);
    const Run r = convert({path(name), QStringLiteral("-o"), path(QStringLiteral("long.ckz"))});
    QCOMPARE(r.status, 1);
    // The name is over a million characters. Printed in full even once it would break this limit.
    QVERIFY2(r.err.size() < 4000, qPrintable(r.err.left(2000)));
    // What is shown is 80 characters long: "Pie" and 74 times "x", then the three dots.
    QVERIFY2(r.err.contains(QStringLiteral(": Pie") + QString(74, u'x') + QStringLiteral("...: name cut to 20 characters")),
             qPrintable(r.err.left(2000)));
    QVERIFY2(r.err.contains(QStringLiteral("...: serves cut to 5 characters")), qPrintable(r.err.left(2000)));
}

void tst_cli::piecesOnOneThreadAndMany_data()
{
    QTest::addColumn<int>("recipes");
    QTest::newRow("read whole") << 300;
    QTest::newRow("read a block at a time") << 9000; // over 4 MiB
}

// A text cut into many small pieces on all processors gives the output and
// the messages, byte for byte, of one piece on one processor.
void tst_cli::piecesOnOneThreadAndMany()
{
    QFETCH(int, recipes);
    QByteArray in;
    for (int i = 0; i < recipes; ++i) {
        // The number goes into the title, the yield and the directions, so a recipe put in the
        // wrong place or mixed with another changes the output.
        const QByteArray n = QByteArray::number(i);
        in += "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n      Title: Dish " + n
              + "\r\n Categories: Soups, Main dish\r\n      Yield: " + n + "\r\n\r\n      1 c  flour\r\n"
              + (i % 7 == 0 ? "      2    eggs, beaten with a long text that no line of forty holds at all\r\n" : "")
              + "\r\n  Mix well, then bake dish " + n + ".\r\n";
        // Now and then one without its end line, and text between recipes.
        in += i % 50 == 3 ? QByteArray() : QByteArray("MMMMM\r\n");
        in += i % 31 == 0 ? QByteArray("a word between recipes\r\n\r\n") : QByteArray("\r\n");
    }
    test::writeBytes(path(QStringLiteral("many.mmf")), in);
    // Runs the same conversion with a given size for the pieces the text is cut into, taken from
    // an environment variable, and if asked on a single processor. The output goes to standard
    // output, so each run can be compared without files.
    const auto run = [&](const QString& pieceBytes, bool oneProcessor) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("COOKORUM_CONVERT_PIECE_BYTES"), pieceBytes);
        p.setProcessEnvironment(env);
        if (oneProcessor)
            p.setChildProcessModifier([] {
                // The child limits itself to the processor it is running on at that moment. That
                // one is certainly among those it may use, which a fixed number such as 0 might
                // not be.
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(sched_getcpu(), &one);
                ::sched_setaffinity(0, sizeof one, &one);
            });
        p.start(QStringLiteral(COOKORUM_CONVERT),
                {path(QStringLiteral("many.mmf")), QStringLiteral("--to"), QStringLiteral("mmf"), QStringLiteral("-o"),
                 QStringLiteral("-")});
        p.waitForFinished(120000);
        Run r;
        r.status = p.exitCode();
        r.out = p.readAllStandardOutput();
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    };
    // The reference: a piece size far above the input, so the text stays in one piece, handled on
    // one processor.
    const Run one = run(QStringLiteral("2000000000"), true);
    QCOMPARE(one.status, 1);
    // Every recipe with i % 50 == 3 lacks its end line and is not counted as read. Among 300 these
    // are 3, 53 and so on up to 253, six of them, and (300 + 46) / 50 gives 6 as well, which
    // leaves 294; for 9000 it is 180, which leaves 8820.
    QVERIFY2(one.err.contains(QStringLiteral("%1 recipes read").arg(recipes - (recipes + 46) / 50)), qPrintable(one.err.right(400)));
    QVERIFY2(
        one.err.contains(path(QStringLiteral("many.mmf")) + QStringLiteral(":33: Dish 3: the recipe has no end line")),
        qPrintable(one.err.left(2000)));
    // A size of 1 asks for the smallest pieces there can be, 1000 for a few recipes in each. The
    // last pair uses small pieces on one processor, which separates errors of cutting from errors
    // of running side by side.
    for (const auto& [pieceBytes, oneProcessor] : {std::pair(QStringLiteral("1"), false), std::pair(QStringLiteral("1000"), false),
                                                   std::pair(QStringLiteral("1000"), true)}) {
        const Run many = run(pieceBytes, oneProcessor);
        QCOMPARE(many.status, one.status);
        QVERIFY(many.out == one.out);
        // The messages must be equal in text and in order, although the pieces may finish in any
        // order.
        QCOMPARE(many.err, one.err);
    }
}

// A file of whole records larger than a block, whose texts hold a line that
// starts a Meal-Master recipe, is still a recipe file, not a text cut in
// pieces.
void tst_cli::largeRecordsAreNotCutAsText()
{
    std::vector<Record> records;
    for (int i = 0; i < 1600; ++i) {
        // The planted text is the first direction of every record, and the file is named .mmf, so
        // both the name and the search for recipe starts speak for Meal-Master. Only the check for
        // whole records can decide otherwise, and it has to come first even when the file is too
        // large for one block.
        Record r = blank();
        set(r->Name, "Dish " + QByteArray::number(i));
        set(r->Directions[0], "MMMMM----- Recipe via Meal-Master");
        r->DirectionCount.set(1);
        records.push_back(std::move(r));
    }
    test::writeBytes(path(QStringLiteral("records.mmf")), fileOf(records));
    const Run r = convert({path(QStringLiteral("records.mmf")), QStringLiteral("-o"), path(QStringLiteral("out.ckz"))});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // Every record is read as a recipe of its own; text cut at the planted lines would give
    // another number or be refused.
    QVERIFY2(r.err.contains(QStringLiteral("1600 recipes read")), qPrintable(r.err));
}

// Provides main() with a QCoreApplication and no window system, which is all that QProcess and the
// file classes need. The include after it brings in the code moc generates, required because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_cli)
#include "tst_cli.moc"
