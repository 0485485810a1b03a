// A text cut at its recipe starts: the pieces hold the input's bytes and
// lines exactly, read one by one they give what the whole text gives, and
// the limit of a recipe's size holds per recipe, not per input.
#include "pieces.h"
#include "readers.h"

#include "fail_on_warning.h"
#include "file_bytes.h"

#include <QTest>

#include <algorithm>
#include <cstring>

using namespace cko;
using namespace cko::convert;

// Each input is read twice, once whole through readText and once cut by PieceCutter and read piece
// by piece through readPiece or readByPieces, and the two results are compared as the flat text
// lists that described() makes. The inputs are mostly built in memory, so their line numbers can
// be counted independently by linesBefore. Piece sizes and feed sizes go down to one byte, so that
// every place where a cut or a block border can fall is tried. A second group feeds InputEncoding
// block by block and holds it against encodingInParts, which asks for its bytes through a callback
// and may use several threads.
Q_DECLARE_METATYPE(cko::convert::Format)

namespace {

QString dataPath(const QString& name)
{
    // The macro must expand to a string literal: it is joined to "/" by the compiler, and
    // QStringLiteral takes nothing but a literal.
    return QStringLiteral(COOKORUM_CONVERT_DATA "/") + name;
}

// What a reader gave, one line per recipe and problem, for comparing.
QStringList described(const ReadResult& r)
{
    QStringList out;
    // The six texts go into one arg() call, which fills their places in a single pass. Chained
    // calls would scan inserted text again, and one test input keeps a literal "%1" in its title,
    // which would then swallow the next value.
    for (const SourceRecipe& s : r.recipes)
        out << QStringLiteral("%1:%2 %3 | %4 | %5 | %6 | %7 | %8")
                   .arg(s.place.file)
                   .arg(s.place.line)
                   .arg(s.title, s.categories.join(u','), s.yield, s.comment, s.ingredients.join(u'/'),
                        s.directions.join(u'/'));
    // Problems follow all recipes, so the order within each of the two lists is compared but not
    // how they were interleaved.
    for (const ReadProblem& p : r.problems)
        out << QStringLiteral("problem %1:%2 %3: %4").arg(p.place.file).arg(p.place.line).arg(p.recipe, p.text);
    return out;
}

// The lines before `offset`: CR LF, CR and LF each end one.
int linesBefore(QByteArrayView bytes, qint64 offset)
{
    int lines = 0;
    // A CR followed by LF is left for the LF to count, even when the LF lies at or past the
    // offset. In "a\r\nb", offset 2 gives 0 and offset 3 gives 1; a CR that is the last byte
    // counts by itself.
    for (qint64 i = 0; i < offset; ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++lines;
    return lines;
}

// "%1" is filled by QByteArray::replace, in the title and in the directions. With "Soup 0" in it
// one recipe is 11 lines and 171 bytes, the numbers that the piece sizes and limits further down
// play against.
const char* const kMm = "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n"
                        "      Title: %1\r\n Categories: Soups\r\n      Yield: 4\r\n\r\n"
                        "      1 c  flour\r\n      2    eggs\r\n\r\n  Mix %1 well.\r\nMMMMM\r\n\r\n";

QByteArray mealMaster(int count, const char* lineEnd = "\r\n")
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QByteArray(kMm).replace("%1", "Soup " + QByteArray::number(i));
    // Line ends are exchanged last, over the finished text, so the template and the inserted names
    // need no variants. With "\r" the blank lines become two CRs in a row, which must count as two
    // line ends.
    return out.replace("\r\n", lineEnd);
}

} // namespace

class TestPieces : public QObject {
    Q_OBJECT

private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void piecesReadAsTheWhole_data();
    void piecesReadAsTheWhole();
    void limitPerRecipe_data();
    void limitPerRecipe();
    void encodingOfTheWhole_data();
    void encodingOfTheWhole();
};

void TestPieces::piecesReadAsTheWhole_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");
    const auto file = [](const char* name) { return test::readBytes(dataPath(QString::fromLatin1(name))); };
    QTest::newRow("Meal-Master, CR LF") << Format::MealMaster << mealMaster(40) << Encoding::Utf8;
    QTest::newRow("Meal-Master, LF") << Format::MealMaster << mealMaster(40, "\n") << Encoding::Utf8;
    QTest::newRow("Meal-Master, CR") << Format::MealMaster << mealMaster(40, "\r") << Encoding::Utf8;
    QTest::newRow("Meal-Master, text before and a mark")
        << Format::MealMaster << QByteArray("\xEF\xBB\xBFsome words first\r\n\r\n") + mealMaster(12) << Encoding::Utf8;
    // The text cut out stands only at the template's end, since the header's "MMMMM" is followed
    // by dashes. The sixth recipe therefore runs straight into the next header.
    QTest::newRow("Meal-Master, one without its end line")
        << Format::MealMaster << mealMaster(5) + QByteArray(kMm).replace("MMMMM\r\n\r\n", "") + mealMaster(5)
        << Encoding::Utf8;
    QTest::newRow("Meal-Master, Windows-1252")
        << Format::MealMaster << mealMaster(10).replace("flour", "fl\xf6ur") << Encoding::Cp1252;
    // Each file is put twice in a row: the second copy starts at a line other than 1, and a file
    // with a single recipe still gives the two results that the test asks for.
    for (const char* name : {"mm_hand_typed.mmf", "mm_one_column.mmf", "mm_two_column.mmf", "mm_unterminated.mmf"})
        QTest::newRow(name) << Format::MealMaster << file(name) + file(name) << Encoding::Utf8;
    for (const char* name : {"mastercook.mxp", "mastercook_broken.mxp"})
        QTest::newRow(name) << Format::MasterCook << file(name) + file(name) << Encoding::Cp1252;
    QByteArray rk;
    for (int i = 0; i < 20; ++i)
        rk += "========== REZKONV-Rezept - RezkonvSuite v1.4\r\n\r\n   Titel: Suppe " + QByteArray::number(i)
              + "\r\nKategorien: Suppen\r\n   Menge: 4 Portionen\r\n\r\n    250 Gramm Mehl\r\n\r\n"
                "Alles mischen.\r\n\r\n=====\r\n\r\n";
    QTest::newRow("RezKonv") << Format::RezKonv << rk << Encoding::Utf8;
}

// Whatever the size of the pieces and however the bytes come in, the pieces
// are the input's bytes from recipe starts, with their lines, and read one
// after the other they give the recipes and problems of the whole.
void TestPieces::piecesReadAsTheWhole()
{
    QFETCH(Format, format);
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);
    QVERIFY(!bytes.isEmpty());
    const QStringList whole = described(readText(format, decodeInput(bytes, encoding), QStringLiteral("in")));
    // Guards against a row that proves nothing: with fewer than two results there would hardly be
    // a cut to test.
    QVERIFY(whole.size() >= 2);
    for (const qsizetype pieceBytes : {qsizetype(1), qsizetype(100), qsizetype(700), kPieceBytes}) {
        // Feeding one byte or 13 at a time splits header lines and CR LF pairs between calls, so
        // the cutter has to carry its state from one feed to the next.
        for (const qsizetype feedBytes : {qsizetype(1), qsizetype(13), bytes.size()}) {
            std::vector<Piece> pieces;
            PieceCutter cutter(format, [&](Piece&& p) { pieces.push_back(std::move(p)); }, pieceBytes);
            for (qsizetype at = 0; at < bytes.size(); at += feedBytes)
                cutter.feed(QByteArrayView(bytes).sliced(at, std::min(feedBytes, bytes.size() - at)));
            cutter.finish();
            QByteArray joined;
            ReadResult all;
            for (const Piece& p : pieces) {
                QVERIFY(!p.refused);
                // An offset equal to the bytes joined so far means no gap and no overlap between
                // neighbours; the comparison of joined with bytes after the loop then covers the
                // tail as well.
                QCOMPARE(p.offset, qint64(joined.size()));
                QCOMPARE(p.firstLine, linesBefore(bytes, p.offset) + 1);
                joined += p.bytes;
                ReadResult one = readPiece(format, p, encoding, QStringLiteral("in"));
                for (SourceRecipe& r : one.recipes)
                    all.recipes.push_back(std::move(r));
                for (ReadProblem& r : one.problems)
                    all.problems.push_back(std::move(r));
            }
            QCOMPARE(joined, bytes);
            // At the smallest piece size the cutter must really cut. 40 results ask for at least
            // 20 pieces; half is enough because the list counts problems too, and one piece may
            // give more than one entry.
            if (pieceBytes == 1)
                QVERIFY2(pieces.size() >= std::size_t(whole.size()) / 2, qPrintable(QString::number(pieces.size())));
            QCOMPARE(described(all), whole);
        }
    }
}

// A recipe longer than the limit (a line of it, or many lines) is left out
// with a message at its line; the recipes around it are read with their own
// lines.
void TestPieces::limitPerRecipe_data()
{
    QTest::addColumn<QByteArray>("middle");
    QTest::addColumn<bool>("lineBreakAfter");
    const QByteArray head = "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n      Title: Huge\r\n\r\n";
    QTest::newRow("one long line") << head + QByteArray(5000, 'x') << false;
    QTest::newRow("one long line, ended") << head + QByteArray(5000, 'x') + "\r\nMMMMM\r\n" << true;
    QByteArray lines = head;
    // Each line is 18 bytes, so none comes near the limit of 2,000 alone, while the 300 together
    // make 5,400.
    for (int i = 0; i < 300; ++i)
        lines += "  Stir a little.\r\n";
    QTest::newRow("many lines") << lines + "MMMMM\r\n" << true;
    QTest::newRow("text before the first recipe") << QByteArray(5000, 'y') + "\r\n" << true;
}

void TestPieces::limitPerRecipe()
{
    QFETCH(QByteArray, middle);
    QFETCH(bool, lineBreakAfter);
    const qsizetype limit = 2000;
    // For the row of plain text nothing may stand before it, or the text would belong to the last
    // of those recipes instead of preceding the first one.
    const QByteArray before = middle.startsWith("MMMMM") ? mealMaster(3) : QByteArray();
    // A middle that does not end its line gets a line break here, because the next header has to
    // begin a line to be a recipe start.
    const QByteArray after = QByteArray(lineBreakAfter ? "" : "\r\n") + mealMaster(3);
    const QByteArray bytes = before + middle + after;
    for (const qsizetype pieceBytes : {qsizetype(1), qsizetype(500), kPieceBytes}) {
        const ReadResult r = readByPieces(Format::MealMaster, bytes, Encoding::Utf8, QStringLiteral("in"), pieceBytes, limit);
        const ReadResult alone = readText(Format::MealMaster, QString::fromLatin1(after), QStringLiteral("in"));
        QCOMPARE(r.recipes.size(), std::size_t(before.isEmpty() ? 3 : 6));
        QVERIFY2(r.problems.size() == 1, qPrintable(QString::number(pieceBytes) + described(r).join(u'\n')));
        QCOMPARE(r.problems[0].place.line, linesBefore(bytes, before.size()) + 1);
        // The wording is the same at the 2,000 bytes given here, so the message does not follow
        // the limit passed in.
        QVERIFY2(r.problems[0].text.startsWith(QStringLiteral("more than 64 MiB of text without a recipe start")),
                 qPrintable(QString::number(pieceBytes) + described(r).join(u'\n')));
        // Bytes that come a few at a time are cut the same way.
        ReadResult fed;
        // Here problems can come only from readPiece, so the comparison with r also shows that it
        // turns a refused piece into the same message.
        PieceCutter cutter(Format::MealMaster, [&](Piece&& p) {
            ReadResult one = readPiece(Format::MealMaster, p, Encoding::Utf8, QStringLiteral("in"));
            for (SourceRecipe& x : one.recipes)
                fed.recipes.push_back(std::move(x));
            for (ReadProblem& x : one.problems)
                fed.problems.push_back(std::move(x));
        }, pieceBytes, limit);
        for (qsizetype at = 0; at < bytes.size(); at += 64)
            cutter.feed(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(64, bytes.size() - at)));
        cutter.finish();
        QCOMPARE(described(fed), described(r));
        // The recipes after it keep the lines of the input.
        const int shift = linesBefore(bytes, before.size() + middle.size() + (lineBreakAfter ? 0 : 2))
                          - (lineBreakAfter ? 0 : 1);
        for (std::size_t i = 0; i < 3; ++i) {
            const SourceRecipe& got = r.recipes[r.recipes.size() - 3 + i];
            QCOMPARE(got.title, alone.recipes[i].title);
            QCOMPARE(got.place.line, alone.recipes[i].place.line + shift);
        }
    }
}

void TestPieces::encodingOfTheWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("block");
    QTest::addColumn<Encoding>("encoding");
    const QByteArray utf8 = mealMaster(50).replace("flour", "fl\xc3\xb6ur");
    QTest::newRow("UTF-8") << utf8 << qsizetype(7) << Encoding::Utf8;
    QTest::newRow("UTF-8, a block a byte") << utf8 << qsizetype(1) << Encoding::Utf8;
    QTest::newRow("ASCII") << mealMaster(5) << qsizetype(100) << Encoding::Utf8;
    QTest::newRow("one byte not UTF-8 at the end") << utf8 + "\xf6" << qsizetype(64) << Encoding::Cp1252;
    QTest::newRow("a sequence cut short at the end") << utf8 + "\xc3" << qsizetype(5) << Encoding::Cp1252;
    QTest::newRow("Windows-1252 in the middle")
        << utf8 + mealMaster(1).replace("flour", "fl\xf6ur") + utf8 << qsizetype(3) << Encoding::Cp1252;
    QTest::newRow("UTF-8's mark, then a bad sequence") << "\xEF\xBB\xBF" + utf8 + "\xff" << qsizetype(9) << Encoding::Utf8;
    // In blocks of two the first character is spread over three of them: "a" and the lead byte,
    // two continuation bytes, then the last one with "b". The literal is split because "b" would
    // be read as a further hex digit.
    QTest::newRow("four-byte characters, a block of 2") << QByteArray("a\xf0\x9f\x8d\xb2"
                                                                      "b\xf0\x9f\x8d\xb2")
            + utf8 << qsizetype(2) << Encoding::Utf8;
    // The lead byte takes three continuation bytes; the fourth is one too many and opens the third
    // block, where only remembered state can tell that it belongs to nothing.
    QTest::newRow("four continuation bytes") << QByteArray("ab\xf0\x9f\x8d\xb2\xb2"
                                                           "cd")
                                             << qsizetype(3) << Encoding::Cp1252;
    QTest::newRow("a lead byte alone before ASCII") << QByteArray("abc\xe2"
                                                                  "def")
            + utf8 << qsizetype(4) << Encoding::Cp1252;
    QTest::newRow("only continuation bytes")
        << QByteArray("\x80\x80\x80\x80\x80\x80") << qsizetype(1) << Encoding::Cp1252;
    QTest::newRow("nothing") << QByteArray() << qsizetype(4) << Encoding::Utf8;
}

// The encoding an input has as a whole, said from its blocks one by one.
void TestPieces::encodingOfTheWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, block);
    QFETCH(Encoding, encoding);
    InputEncoding e;
    for (qsizetype at = 0; at < bytes.size(); at += block)
        e.feed(QByteArrayView(bytes).sliced(at, std::min(block, bytes.size() - at)));
    QCOMPARE(e.encoding(), encoding);
    // The expected value is derived a second time from Qt's own check, so a wrong table row fails
    // as well. A leading mark decides for UTF-8 whatever follows it.
    const bool whole = bytes.startsWith("\xEF\xBB\xBF") || bytes.isValidUtf8();
    QCOMPARE(e.encoding() == Encoding::Utf8, whole);
    // Told from parts of the block's size, on one thread and on several, and
    // with every part starting wherever the block's multiples fall.
    const auto readAt = [&](qint64 at, char* into, qint64 n) -> qint64 {
        // Short at the end and 0 past it, as a file read would be: of 100 bytes, 7 asked for at 96
        // give 4.
        const qint64 got = std::max<qint64>(0, std::min<qint64>(n, bytes.size() - at));
        std::memcpy(into, bytes.constData() + at, std::size_t(got));
        return got;
    };
    for (const qint64 part : {qint64(block), qint64(block) + 1, qint64(1)})
        for (const int threads : {1, 4})
            QCOMPARE(encodingInParts(bytes.size(), readAt, part, threads), encoding);
    // A read that fails gives the answer of the bytes before it.
    const qint64 failAt = bytes.size() / 2;
    const auto failing = [&](qint64 at, char* into, qint64 n) -> qint64 {
        // Reads from the middle on fail, and those starting before it are clipped there. With 10
        // bytes, 3 asked for at 4 give 1, and a read at 5 gives -1. The middle is 0 for the empty
        // row, which therefore has no failure.
        if (at >= failAt && failAt > 0)
            return -1;
        return readAt(at, into, std::min(n, failAt > 0 ? failAt - at : n));
    };
    InputEncoding before;
    // The half may end inside a character; both ways must then judge the unfinished sequence
    // alike.
    before.feed(QByteArrayView(bytes).first(failAt));
    QCOMPARE(encodingInParts(bytes.size(), failing, qint64(block), 4), before.encoding());
}

QTEST_GUILESS_MAIN(TestPieces)
#include "tst_pieces.moc"
