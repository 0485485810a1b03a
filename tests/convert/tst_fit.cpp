// Fitting other programs' recipes into the record, and the insert rule of
// the converter's merge, against the program's own InsertRecipe.
#include "fit.h"
#include "merge.h"
#include "record_text.h"

#include "data/ansi_text.h"
#include "settings/settings_file.h"
#include "fail_on_warning.h"
#include "shared_data.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace cko;
using namespace cko::convert;
using namespace Qt::StringLiterals;

namespace {

// Decodes the record's Windows-1252 bytes to Unicode, so fields can be compared with QString
// literals. N differs between fields, hence the template.
template <int N>
QString text(const CountedString<N>& s)
{
    return ansi::toUnicode(s.view());
}

// Decodes the first n lines of a record's fixed array. There is no bounds check, so n has to come
// from the record's own count (ingredientLines() or directionLines()) or be known to lie within
// the array.
QStringList lines(const Line40* l, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << text(l[i]);
    return out;
}

SourceRecipe source(const QString& title)
{
    SourceRecipe s;
    s.place = {QStringLiteral("in.mmf"), 7};
    s.title = title;
    return s;
}

// Holds the messages in Fitted::cuts only. Cuts that were merely counted in Fitted::unshown don't
// appear here, which matters for recipes with very many of them.
QStringList cutTexts(const Fitted& f)
{
    QStringList out;
    for (const Cut& c : f.cuts)
        out << c.text;
    return out;
}

// Builds a record whose Comment is a single letter. Records of equal name differ only by that
// letter, so the merge tests can see which of two "Pie" records went where.
RecordPtr named(const char* name, char tag)
{
    auto r = newRecord();
    r->Name.assign(name);
    r->Comment.assign(std::string(1, tag));
    return r;
}

// Names and tags of a list, "Pie/a Tart/b".
QString shape(const RecipeList& list)
{
    // Order is part of the result: two lists have the same shape only if names, tags and positions
    // all agree.
    QStringList out;
    for (const RecipeRecord* r : list.records())
        out << QString::fromLatin1(r->Name.view().data(), r->Name.size()) + QLatin1Char('/')
                   + QString::fromLatin1(r->Comment.view().data(), r->Comment.size());
    return out.join(QLatin1Char(' '));
}

// A leading amount of record text as a number: "1 1/3", "1/3", "2", "1½",
// "1.5"; nothing when the line starts otherwise.
std::optional<double> leadingAmount(const QByteArray& text)
{
    // A fraction alone; a whole or decimal number, then maybe a fraction
    // after a blank or a half, quarter or three quarters; one of those alone.
    static const QRegularExpression amount(QStringLiteral(
        "^\\s*(?:(\\d+)/(\\d+)|(\\d+)(?:\\.(\\d+))?(?:\\s+(\\d+)/(\\d+)|([\\x{bc}\\x{bd}\\x{be}]))?|([\\x{bc}\\x{bd}\\x{be}]))"));
    // The fraction alternative stands first in the pattern, otherwise "1/3" would match as the
    // whole number 1. For "1 1/3" it fails at the blank, and the second alternative captures 1 in
    // group 3 and 1 and 3 in groups 5 and 6, giving 1.3333.
    const QRegularExpressionMatch m = amount.match(ansi::toUnicode(text));
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern lets only three characters reach this lambda, so whatever is neither a quarter
    // nor a half has to be three quarters.
    const auto part = [](const QString& c) { return c == u"\u00bc" ? 0.25 : (c == u"\u00bd" ? 0.5 : 0.75); };
    // A zero denominator counts as 0, so odd text such as "1/0" gives a finite number instead of
    // an infinity.
    const auto ratio = [](const QString& a, const QString& b) { return b.toDouble() == 0 ? 0.0 : a.toDouble() / b.toDouble(); };
    // A group that took no part in the match has length 0, so the lengths tell which alternative
    // matched.
    if (m.capturedLength(1))
        return ratio(m.captured(1), m.captured(2));
    if (m.capturedLength(8))
        return part(m.captured(8));
    // Group 4 is empty for a whole number. The text is then "2.", which still reads as 2, while
    // "1.5" is put together again from its two groups.
    double v = (m.captured(3) + QLatin1Char('.') + m.captured(4)).toDouble();
    // Groups 5 and 7 belong to alternatives of one another, so at most one of these two additions
    // happens: "1½" is 1 plus 0.5.
    if (m.capturedLength(5))
        v += ratio(m.captured(5), m.captured(6));
    if (m.capturedLength(7))
        v += part(m.captured(7));
    return v;
}

} // namespace

// Qt Test runs the private slots in their order here. A slot ending in _data fills the table for
// the slot of the same name without the suffix, which then runs once per row and reads its columns
// with QFETCH. The names have to match exactly, and so do the column names and types.
class tst_fit : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function and again before each data row, so the
    // warning check is in force for every one of them.
    void init() { cko::test::failOnAnyWarning(); }
    void fields_data();
    void fields();
    void categoriesFindTheirAttribute();
    void userWordsCount();
    void directFieldsStandAsTheyAre();
    void linesBeyondForty();
    void longIngredientsGoOn_data();
    void longIngredientsGoOn();
    void textsWithoutAFieldFollowTheDirections_data();
    void textsWithoutAFieldFollowTheDirections();
    void notesWithoutRoomAreCut();
    void everyCutNamesItsPlace();
    void wrap_data();
    void wrap();
    void hugeParagraphIsCutCleanly();
    void manyParagraphsAreCountedNotKept();
    void mergeMatchesInsertRecipe_data();
    void mergeMatchesInsertRecipe();
    void recordTextKeepsMeaning_data();
    void recordTextKeepsMeaning();
    void controlsNeverReachARecord();
    void cutsOfARecipeAreBounded();
    void directionsWrapByTheirRecordText();
    void realIngredientLinesKeepTheirAmounts();
};

// Inputs come first (title to cook), then the expected record fields, then the number of cuts. A
// row with 0 cuts says that nothing was reported as lost, even when a field is shortened.
void tst_fit::fields_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("yield");
    QTest::addColumn<int>("total");   // minutes, -1 none
    QTest::addColumn<int>("prep");
    QTest::addColumn<int>("cook");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("serves");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("cuts");

    // The number alone is taken from "8 servings", and 90 minutes are written as hours and minutes
    // with two digits each, "01:30".
    QTest::newRow("fits whole") << "Apple Pie" << "8 servings" << 90 << -1 << -1 << "Apple Pie" << "8" << "01:30" << 0;
    // The name field ends after 20 characters, here just behind the blank that follows "Apple". No
    // cut is reported, since the whole name goes on behind the directions;
    // textsWithoutAFieldFollowTheDirections checks that part.
    QTest::newRow("name longer than 20") << "Grandmother's Apple Pie" << "8" << -1 << -1 << -1
                                         << "Grandmother's Apple " << "8" << "" << 0;
    QTest::newRow("Windows-1252 letters stay") << QString::fromUtf8("Crème brûlée €") << "" << -1 << -1 << -1
                                               << QString::fromUtf8("Crème brûlée €") << "" << "" << 0;
    // Windows-1252 has no Ő, so the accent is lost and one cut reports it. The á in the same word
    // has a byte and stays.
    QTest::newRow("letter without a byte becomes its base") << QString::fromUtf8("Gulyás Ő") << "" << -1 << -1 << -1
                                                            << QString::fromUtf8("Gulyás O") << "" << "" << 1;
    QTest::newRow("symbol without a byte becomes ?") << QString::fromUtf8("Hot → cold") << "" << -1 << -1 << -1
                                                     << "Hot ? cold" << "" << "" << 1;
    QTest::newRow("yield with more words") << "Bread" << "Makes 2 loaves" << -1 << -1 << -1 << "Bread" << "2" << "" << 0;
    QTest::newRow("yield without a number") << "Bread" << "several" << -1 << -1 << -1 << "Bread" << "" << "" << 0;
    // Without a total the two times are added: 20 + 45 = 65 minutes, which is "01:05".
    QTest::newRow("prep plus cook") << "Stew" << "" << -1 << 20 << 45 << "Stew" << "" << "01:05" << 0;
    // A given total is used as it is, even when it is less than prep and cook together: 30 stays
    // 30 and doesn't become 65.
    QTest::newRow("total wins over prep and cook") << "Stew" << "" << 30 << 20 << 45 << "Stew" << "" << "00:30" << 0;
    // 99 * 60 + 59 = 5999 minutes is the largest time that fits two digits for the hours. One
    // minute more, in the next row, leaves the field empty and reports a cut rather than storing a
    // wrong time.
    QTest::newRow("99 hours 59 fits") << "Ham" << "" << 99 * 60 + 59 << -1 << -1 << "Ham" << "" << "99:59" << 0;
    QTest::newRow("100 hours is cut") << "Ham" << "" << 100 * 60 << -1 << -1 << "Ham" << "" << "" << 1;
    // Digits beyond the fifth are dropped and reported, because a shortened number of servings is
    // a different number.
    QTest::newRow("serves longer than 5") << "Feast" << "1234567" << -1 << -1 << -1 << "Feast" << "12345" << "" << 1;
}

void tst_fit::fields()
{
    QFETCH(QString, title);
    QFETCH(QString, yield);
    QFETCH(int, total);
    QFETCH(int, prep);
    QFETCH(int, cook);
    SourceRecipe s = source(title);
    s.yield = yield;
    // -1 in the table means that the recipe gives no such time. The member is then left untouched,
    // as setting it to a number would count as a given time.
    if (total >= 0)
        s.totalMinutes = total;
    if (prep >= 0)
        s.prepMinutes = prep;
    if (cook >= 0)
        s.cookMinutes = cook;
    QFETCH(QString, name);
    QFETCH(QString, serves);
    QFETCH(QString, time);
    QFETCH(int, cuts);
    // A null settings pointer leaves the standard word lists without user words, so the result
    // doesn't depend on settings found on the machine.
    const Fitted f = fitRecipe(s, WordLists::standard(nullptr));
    QCOMPARE(text(f.record->Name), name);
    QCOMPARE(text(f.record->Serves), serves);
    QCOMPARE(text(f.record->Total), time);
    // The texts of the cuts are printed on failure, because a wrong count alone wouldn't tell
    // which field was shortened.
    QVERIFY2(int(f.cuts.size()) == cuts, qPrintable(cutTexts(f).join(QStringLiteral(" | "))));
}

// Each category is looked up without regard to case and fills the field of the list it is found
// in. Words without a list, and words whose field is already taken, go into the comment behind the
// recipe's own text.
void tst_fit::categoriesFindTheirAttribute()
{
    SourceRecipe s = source(QStringLiteral("Trifle"));
    s.comment = QStringLiteral("Family");
    // "DESSERT" comes before "main", and both are courses, so the first takes the field and "main"
    // is left for the comment. The last category has 38 characters, chosen to be too long for what
    // the comment has left.
    s.categories = {QStringLiteral("DESSERT"),
                    QStringLiteral("English"),
                    QStringLiteral("fruit"),
                    QStringLiteral("Very Hard"),
                    QStringLiteral("cold"),
                    QStringLiteral("main"),
                    QStringLiteral("Party"),
                    QStringLiteral("Christmas"),
                    QStringLiteral("A very long category that will not fit")};
    const Fitted f = fitRecipe(s, WordLists::standard(nullptr));
    const RecipeRecord& r = *f.record;
    // The word as the list spells it; a second course has no field left.
    QCOMPARE(text(r.Course), QStringLiteral("dessert"));
    QCOMPARE(text(r.Cuisine), QStringLiteral("English"));
    QCOMPARE(text(r.Group), QStringLiteral("fruit"));
    QCOMPARE(text(r.Effort), QStringLiteral("very hard"));
    QCOMPARE(text(r.Temp), QStringLiteral("cold"));
    // The recipe's own comment ends with a semicolon, the categories are separated by commas.
    // These 30 characters leave 10 of the field's 40, too few for a comma, a blank and 38 more
    // characters.
    QCOMPARE(text(r.Comment), QStringLiteral("Family; main, Party, Christmas"));
    // The category without room in the comment follows the directions.
    QVERIFY2(f.cuts.empty(), qPrintable(cutTexts(f).join(QStringLiteral(" | "))));
    // The label "Keywords: " takes 10 characters and the text up to "will" 30, so the first line
    // is exactly full and the rest wraps. There are no directions, hence no empty line in front.
    QCOMPARE(lines(r.Directions, r.directionLines()),
             (QStringList{QStringLiteral("Keywords: A very long category that will"), QStringLiteral("not fit")}));
}

// Words from the user's settings file extend the lists. The same recipe is fitted with and without
// the file, so the difference can only come from those words.
void tst_fit::userWordsCount()
{
    // The directory is deleted when this object goes out of scope, so it has to live as long as
    // the file in it is needed.
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Cookorum.ini"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Course]\r\nCourse1=Brunch\r\n[Group]\r\nGroup1=meat\r\n");
    // Closing flushes the written text to disk. Without it SettingsFile could read an empty or
    // partial file.
    file.close();
    const SettingsFile settings(ini);
    SourceRecipe s = source(QStringLiteral("Eggs"));
    s.categories = {QStringLiteral("brunch"), QStringLiteral("MEAT")};
    const Fitted f = fitRecipe(s, WordLists::standard(&settings));
    // The spelling comes from the settings, not from the recipe: "brunch" matches Course1 and is
    // stored as "Brunch", and "MEAT" is stored as "meat".
    QCOMPARE(text(f.record->Course), QStringLiteral("Brunch"));
    QCOMPARE(text(f.record->Group), QStringLiteral("meat"));
    QCOMPARE(text(f.record->Comment), QString());
    // With the standard lists alone neither word is known, so both land in the comment, this time
    // in the recipe's own spelling.
    const Fitted without = fitRecipe(s, WordLists::standard(nullptr));
    QCOMPARE(text(without.record->Comment), QStringLiteral("brunch, MEAT"));
}

// Fields that a source gives directly are copied without tidying: blanks at the ends stay, "1:5"
// isn't rewritten as a time, and "4-6" isn't reduced to one number.
void tst_fit::directFieldsStandAsTheyAre()
{
    SourceRecipe s = source(QStringLiteral(" Pie "));
    s.group = QStringLiteral("diner");
    // The course is assigned although it is empty. The category "dessert" below must neither fill
    // it nor turn up in the comment.
    s.course = QString();
    s.cuisine = QStringLiteral("Cajun");
    s.effort = QStringLiteral("easy");
    s.temp = QStringLiteral(" hot");
    s.total = QStringLiteral("1:5");
    s.serves = QStringLiteral("4-6");
    s.categories = {QStringLiteral("dessert")}; // the same fields again, not guessed from
    s.directions = {QStringLiteral(""), QStringLiteral("Bake."), QStringLiteral("  two blanks")};
    // Marks the directions as finished record lines. They skip the wrapping, so the empty first
    // line and the two leading blanks survive.
    s.directionsAreLines = true;
    const Fitted f = fitRecipe(s, WordLists::standard(nullptr));
    const RecipeRecord& r = *f.record;
    QCOMPARE(text(r.Name), QStringLiteral(" Pie "));
    QCOMPARE(text(r.Group), QStringLiteral("diner"));
    QCOMPARE(text(r.Course), QString());
    QCOMPARE(text(r.Temp), QStringLiteral(" hot"));
    QCOMPARE(text(r.Total), QStringLiteral("1:5"));
    QCOMPARE(text(r.Serves), QStringLiteral("4-6"));
    QCOMPARE(text(r.Comment), QString());
    QCOMPARE(lines(r.Directions, r.directionLines()),
             (QStringList{QStringLiteral(""), QStringLiteral("Bake."), QStringLiteral("  two blanks")}));
    QVERIFY(f.cuts.empty());
}

// Checks a recipe far larger than a record: memory stays bounded on the way in, while the messages
// still give the true number of lines left out.
void tst_fit::linesBeyondForty()
{
    // As a reader fills it: the lines past the kept ones are only counted.
    SourceRecipe s = source(QStringLiteral("Long"));
    s.directionsAreLines = true;
    for (int i = 1; i <= 100000; ++i) {
        const QString line = i == 3 ? QString(1 << 20, QLatin1Char('x')) : QStringLiteral("item %1").arg(i); // a 1 MB line
        s.addIngredient(line);
        s.addDirection(line);
    }
    // addIngredient and addDirection stop storing at kKeptLines. Appending to the lists directly,
    // as other tests here do, bypasses that limit and the counting.
    QCOMPARE(s.ingredients.size(), kKeptLines);
    QCOMPARE(s.directions.size(), kKeptLines);
    const Fitted f = fitRecipe(s, WordLists::standard(nullptr));
    QCOMPARE(f.record->IngredientCount.get(), 40);
    QCOMPARE(f.record->DirectionCount.get(), 40);
    QCOMPARE(text(f.record->Ingredients[39]), QStringLiteral("item 40"));
    QCOMPARE(text(f.record->Ingredients[2]), QString(40, QLatin1Char('x')));
    const QStringList cuts = cutTexts(f);
    QCOMPARE(cuts.size(), 4);
    QVERIFY2(cuts[0].startsWith(QLatin1StringView("ingredient line 3 cut to 40 characters")), qPrintable(cuts[0]));
    // The count includes lines that were never stored: 100000 - 40 = 99960. The message quotes the
    // first line left out, so a user can find the spot in the source.
    QVERIFY2(cuts[1].startsWith(QLatin1StringView("99960 ingredient lines beyond 40 left out, from \"item 41\"")),
             qPrintable(cuts[1]));
    QVERIFY2(cuts[2].startsWith(QLatin1StringView("99960 direction lines beyond 40")), qPrintable(cuts[2]));
}

// Three lists per row: the source's lines, the record's lines of at most 40 characters, and the
// lines after wholeIngredients has joined them. The third differs from the first where blanks were
// merged or the source was already broken up.
void tst_fit::longIngredientsGoOn_data()
{
    QTest::addColumn<QStringList>("ingredients");
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<QStringList>("whole"); // as the writers join them again

    // The first part ends after "leaves," at 37 characters, since " finely" would make 44. The
    // rest is indented by two blanks, the sign by which it is later recognised as a continuation.
    const QString longLine = QStringLiteral("1 cup fresh flat-leaf parsley leaves, finely chopped, plus more to serve");
    QTest::newRow("broken at a blank, the rest indented")
        << QStringList{longLine, u"2 eggs"_s}
        << QStringList{u"1 cup fresh flat-leaf parsley leaves,"_s, u"  finely chopped, plus more to serve"_s,
                       u"2 eggs"_s}
        << QStringList{longLine, u"2 eggs"_s};
    // Forty is the last length that needs no break, so this row catches a limit that is off by
    // one.
    QTest::newRow("exactly forty stays one line")
        << QStringList{QString(40, QLatin1Char('a'))} << QStringList{QString(40, QLatin1Char('a'))}
        << QStringList{QString(40, QLatin1Char('a'))};
    // "1 " and 38 letters fill the 40 characters, and 7 letters are left. Three blanks instead of
    // two mark a break inside a word, so that joining puts no blank there and gives the 45 letters
    // back.
    QTest::newRow("a word longer than a line is split, its rest one blank further in")
        << QStringList{u"1 "_s + QString(45, QLatin1Char('b'))}
        << QStringList{u"1 "_s + QString(38, QLatin1Char('b')), u"   "_s + QString(7, QLatin1Char('b'))}
        << QStringList{u"1 "_s + QString(45, QLatin1Char('b'))};
    // The source line has 11 + 30 + 20 = 61 characters. With the 30 blanks merged into one it has
    // 32 and needs no second line.
    QTest::newRow("blanks between words become one when it goes on")
        << QStringList{u"2 tb butter"_s + QString(30, QLatin1Char(' ')) + u"softened and whipped"_s}
        << QStringList{u"2 tb butter softened and whipped"_s} << QStringList{u"2 tb butter softened and whipped"_s};
    // A source that already holds broken lines keeps them as they are in the record. Joining then
    // gives one line with one blank at the break.
    QTest::newRow("indented lines of a record join the line above")
        << QStringList{u"1 cup fresh flat-leaf parsley leaves,"_s, u"  finely chopped"_s}
        << QStringList{u"1 cup fresh flat-leaf parsley leaves,"_s, u"  finely chopped"_s}
        << QStringList{u"1 cup fresh flat-leaf parsley leaves, finely chopped"_s};
    // An indented line is a continuation only if there is text above it to continue. Behind an
    // empty line the indent is part of the text and has to stay.
    QTest::newRow("an indented line after an empty one stays as it is")
        << QStringList{u""_s, u"  100 g oats"_s} << QStringList{u""_s, u"  100 g oats"_s}
        << QStringList{u""_s, u"  100 g oats"_s};
}

void tst_fit::longIngredientsGoOn()
{
    QFETCH(QStringList, ingredients);
    QFETCH(QStringList, record);
    QFETCH(QStringList, whole);
    SourceRecipe s = source(QStringLiteral("Salad"));
    s.ingredients = ingredients;
    const Fitted f = fitRecipe(s, WordLists::standard(nullptr));
    QCOMPARE(lines(f.record->Ingredients, f.record->ingredientLines()), record);
    // Applied to the expected lines, which the comparison above has just shown to be the fitted
    // ones. Breaking and joining are thus tested as a pair; a change to the indent rule has to be
    // made in both.
    QCOMPARE(wholeIngredients(record), whole);
    QVERIFY2(f.cuts.empty(), qPrintable(cutTexts(f).join(QStringLiteral(" | "))));
}

// Text that a field can't hold is written behind the directions as "Label: text", set apart from
// them by one empty line. Nothing is lost that way, so none of these rows expects a cut.
void tst_fit::textsWithoutAFieldFollowTheDirections_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("yield");
    QTest::addColumn<int>("prep");
    QTest::addColumn<int>("cook");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QStringList>("directions");
    QTest::addColumn<QStringList>("record");

    QTest::newRow("the whole name") << "Grandmother's Apple Pie"
                                    << "" << -1 << -1 << "" << QStringList{u"Bake."_s}
                                    << QStringList{u"Bake."_s, u""_s, u"Name: Grandmother's Apple Pie"_s};
    // Serves can hold the number only, so the full yield is written as a note to keep the word
    // "cookies".
    QTest::newRow("the yield's words") << "Cookies"
                                       << "24 cookies" << -1 << -1 << "" << QStringList{u"Bake."_s}
                                       << QStringList{u"Bake."_s, u""_s, u"Yield: 24 cookies"_s};
    // The record has one time field, which gets the sum, so the two parts are kept as notes. 90
    // minutes read "1 hr 30 min". Without directions the notes start on the first line, with no
    // empty line before them.
    QTest::newRow("prep and cook given apart")
        << "Stew"
        << "" << 20 << 90 << "" << QStringList{} << QStringList{u"Prep time: 20 min"_s, u"Cook time: 1 hr 30 min"_s};
    // The comment has 44 characters, 4 more than its field. The note repeats it whole instead of
    // only the missing end, and wraps before "nineteen", which would bring the first line to 42.
    QTest::newRow("a long comment whole")
        << "Tart"
        << "" << -1 << -1 << "A family favourite since nineteen fifty-two." << QStringList{u"Bake."_s}
        << QStringList{u"Bake."_s, u""_s, u"Comment: A family favourite since"_s, u"nineteen fifty-two."_s};
    // The directions already end with notes from an earlier conversion. They are recognised, and
    // the yield, which is also given as a field, isn't written a second time.
    QTest::newRow("notes come back as they went out")
        << "Cookies"
        << "24 cookies" << -1 << -1 << "" << QStringList{u"Bake."_s, u"Yield: 24 cookies"_s, u"Source: Aunt May"_s}
        << QStringList{u"Bake."_s, u""_s, u"Yield: 24 cookies"_s, u"Source: Aunt May"_s};
}

void tst_fit::textsWithoutAFieldFollowTheDirections()
{
    QFETCH(QString, title);
    QFETCH(QString, yield);
    QFETCH(int, prep);
    QFETCH(int, cook);
    QFETCH(QString, comment);
    QFETCH(QStringList, directions);
    QFETCH(QStringList, record);
    SourceRecipe s = source(title);
    s.yield = yield;
    s.comment = comment;
    if (prep >= 0)
        s.prepMinutes = prep;
    if (cook >= 0)
        s.cookMinutes = cook;
    s.directions = directions;
    const Fitted f = fitRecipe(s, WordLists::standard(nullptr));
    const QStringList got = lines(f.record->Directions, f.record->directionLines());
    QCOMPARE(got, record);
    QVERIFY2(f.cuts.empty(), qPrintable(cutTexts(f).join(QStringLiteral(" | "))));
    // The writers find the notes again behind the directions.
    const DirectionParts parts = splitDirections(got);
    QVERIFY(!parts.notes.empty());
    if (!yield.isEmpty())
        QCOMPARE(parts.note(u"Yield"), yield);
}

// Shows what happens when the lines run out: notes are placed in turn while there is room, and
// each one that finds none becomes a cut of its own.
void tst_fit::notesWithoutRoomAreCut()
{
    SourceRecipe s = source(QStringLiteral("Grandmother's Apple Pie"));
    s.yield = QStringLiteral("1 pie");
    s.extra = {{QStringLiteral("Source"), QStringLiteral("the old book")}};
    // Thirty-eight lines of directions leave room for the empty line and
    // the first note only.
    for (int i = 0; i < 38; ++i)
        s.directions << QStringLiteral("Step %1 of the pie, which takes a line.").arg(i);
    const Fitted f = fitRecipe(s, WordLists::standard(nullptr));
    const QStringList got = lines(f.record->Directions, f.record->directionLines());
    QCOMPARE(got.size(), 40);
    // 38 steps, the empty line and the name make 40. Each step has 38 or 39 characters and so
    // takes exactly one line; longer wording would change the sum and with it the test.
    QCOMPARE(got.last(), QStringLiteral("Name: Grandmother's Apple Pie"));
    // The cuts follow the order of the notes, the yield before the extra ones, and quote the whole
    // text that was left out.
    QCOMPARE(cutTexts(f),
             (QStringList{QStringLiteral("yield has no room, \"1 pie\" left out"),
                          QStringLiteral("source has no room, \"the old book\" left out")}));
}

// Two different losses, a letter without a byte in the name and a comment that is too long, have
// to carry the same file, line and recipe.
void tst_fit::everyCutNamesItsPlace()
{
    SourceRecipe s = source(QString::fromUtf8("Ω soup"));
    s.comment = QString(50, QLatin1Char('c'));
    // Directions that take every line leave the comment's rest no room.
    s.directionsAreLines = true;
    // With all 40 lines taken the comment can't go on as a note, so the loss has to be reported.
    // With room left there would be only one cut.
    for (int i = 0; i < 40; ++i)
        s.addDirection(QStringLiteral("step"));
    const Fitted f = fitRecipe(s, WordLists::standard(nullptr));
    QCOMPARE(int(f.cuts.size()), 2);
    for (const Cut& c : f.cuts) {
        QCOMPARE(c.place.file, QStringLiteral("in.mmf"));
        QCOMPARE(c.place.line, 7);
        // The cut names the recipe by its original title, with the Ω, not by the altered name in
        // the record, so it can be found in the source.
        QCOMPARE(c.recipe, QString::fromUtf8("Ω soup"));
    }
    // 40 of the 50 letters fit, and the message quotes the remaining 10.
    QCOMPARE(cutTexts(f)[1], QStringLiteral("comment cut to 40 characters, \"cccccccccc\" left out"));
}

// wrapDirections tries three layouts in turn: paragraphs set apart by empty lines, then each
// paragraph on a new line, then everything run together. The rows vary maxLines to reach each of
// them, and the text that even the last can't hold.
void tst_fit::wrap_data()
{
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("overflow");

    // "Preheat" to "dry" is 38 characters; "ingredients" with its blank would make 50, so it
    // starts the next line.
    QTest::newRow("words fill lines of 40")
        << QStringList{u"Preheat the oven to 350 F. Mix the dry ingredients and fold in the butter."_s} << 40
        << QStringList{u"Preheat the oven to 350 F. Mix the dry"_s, u"ingredients and fold in the butter."_s} << "";
    QTest::newRow("blanks and line breaks count as one")
        << QStringList{u"Stir\n   well,\tthen   serve."_s} << 40 << QStringList{u"Stir well, then serve."_s} << "";
    // The empty paragraph in the input doesn't add to the empty line put between paragraphs: the
    // result has one, not two or three.
    QTest::newRow("paragraphs set apart by an empty line when all fit")
        << QStringList{u"Mix."_s, u""_s, u"Bake."_s} << 40 << QStringList{u"Mix."_s, u""_s, u"Bake."_s} << "";
    // Three paragraphs with empty lines between them need 5 lines. Only 3 are allowed, so the
    // empty lines go and the paragraphs keep their own lines.
    QTest::newRow("paragraphs start their own line when empty lines would not fit")
        << QStringList{u"Mix."_s, u"Bake."_s, u"Serve."_s} << 3 << QStringList{u"Mix."_s, u"Bake."_s, u"Serve."_s}
        << "";
    // Two lines can't hold three paragraphs that each start a line, so they are joined by blanks,
    // and one line is enough.
    QTest::newRow("paragraphs run on when they would not fit")
        << QStringList{u"Mix."_s, u"Bake."_s, u"Serve."_s} << 2 << QStringList{u"Mix. Bake. Serve."_s} << "";
    // A word is split only when it is longer than a whole line. Its last 5 letters then share a
    // line with the next word.
    QTest::newRow("a word longer than a line is split")
        << QStringList{QString(45, QLatin1Char('a')) + u" b"_s} << 40
        << QStringList{QString(40, QLatin1Char('a')), u"aaaaa b"_s} << "";
    // Eight words with 7 blanks take 39 characters. Two lines hold 16 of the 20 words, and the 4
    // left over are the overflow, without the blank at the break or the one at the end.
    QTest::newRow("text beyond the last line is the overflow")
        << QStringList{u"word "_s.repeated(20)} << 2
        << QStringList{u"word word word word word word word word"_s, u"word word word word word word word word"_s}
        << "word word word word";
    QTest::newRow("exactly 40 characters")
        << QStringList{QString(40, QLatin1Char('z'))} << 1 << QStringList{QString(40, QLatin1Char('z'))} << "";
}

void tst_fit::wrap()
{
    QFETCH(QStringList, paragraphs);
    QFETCH(int, maxLines);
    // Inside this function the name hides the helper lines() above.
    QFETCH(QStringList, lines);
    QFETCH(QString, overflow);
    // Starts with values that no row expects, so a wrapDirections that left the overflow unset
    // when everything fits would fail here instead of passing by chance.
    Overflow rest{-1, QStringLiteral("unset")};
    QCOMPARE(wrapDirections(paragraphs, 40, maxLines, &rest), lines);
    QCOMPARE(rest.head, overflow);
    // The rows are short enough for head to hold the whole remaining text, so its length equals
    // the size. For long text the size is what counts; the tests below check it through the
    // message.
    QCOMPARE(rest.size, overflow.size());
}

// One paragraph of a million characters. It can't be split into paragraphs or lines beforehand, so
// it tests wrapping and counting on a single long text.
void tst_fit::hugeParagraphIsCutCleanly()
{
    SourceRecipe s = source(QStringLiteral("Huge"));
    s.directions = {QString(QStringLiteral("stir ")).repeated(200000)};
    const Fitted f = fitRecipe(s, WordLists::standard(nullptr));
    QCOMPARE(f.record->DirectionCount.get(), 40);
    QCOMPARE(text(f.record->Directions[39]), QStringLiteral("stir stir stir stir stir stir stir stir"));
    QCOMPARE(int(f.cuts.size()), 1);
    // 320 words in 40 lines of 8; the other 199,680 and their blanks left out.
    QVERIFY2(f.cuts[0].text.startsWith(
                 QLatin1StringView("directions beyond 40 lines left out: 998399 characters from \"stir stir")),
             qPrintable(f.cuts[0].text));
}

// The counterpart to the single huge paragraph: many tiny ones. The reader keeps only a part of
// them, yet the message has to give the same number as if all had been stored.
void tst_fit::manyParagraphsAreCountedNotKept()
{
    SourceRecipe s = source(QStringLiteral("Steps"));
    for (int i = 0; i < 100000; ++i)
        s.addDirection(QStringLiteral("Stir."));
    // Each paragraph has 5 characters. The kept text may pass kKeptText by less than one
    // paragraph, because the last one is stored whole.
    QVERIFY(s.directions.size() * 5 < kKeptText + 5); // what the reader keeps
    const Fitted f = fitRecipe(s, WordLists::standard(nullptr));
    QCOMPARE(f.record->DirectionCount.get(), 40);
    // Six sentences with 5 blanks take 35 characters; a seventh would make 41.
    QCOMPARE(text(f.record->Directions[39]), QStringLiteral("Stir. Stir. Stir. Stir. Stir. Stir."));
    // 240 paragraphs run on in 40 lines of 6; the other 99,760 as if kept.
    QCOMPARE(int(f.cuts.size()), 1);
    QVERIFY2(f.cuts[0].text.startsWith(
                 QLatin1StringView("directions beyond 40 lines left out: 598559 characters from \"Stir. Stir.")),
             qPrintable(f.cuts[0].text));
}

// The names are chosen where an insert position is easy to get wrong: repeated names, names that
// differ by case or are a prefix of another ("Pi", "Pie", "Pie crust"), and a list that isn't
// sorted to begin with.
void tst_fit::mergeMatchesInsertRecipe_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("incoming");

    QTest::newRow("into an empty list") << QStringList{} << QStringList{u"Pie"_s, u"Cake"_s, u"Pie"_s, u"Apple"_s};
    QTest::newRow("equal names, newest first") << QStringList{u"Pie"_s} << QStringList{u"Pie"_s, u"Pie"_s};
    QTest::newRow("case and prefixes") << QStringList{u"Pie"_s, u"Pie crust"_s, u"Zucchini Bread"_s}
                                       << QStringList{u"apple pie"_s, u"Pie"_s, u"Pi"_s, u"Pie crust"_s, u"Zz"_s};
    QTest::newRow("duplicates already in the file")
        << QStringList{u"Bun"_s, u"Bun"_s, u"Tart"_s} << QStringList{u"Bun"_s, u"Tart"_s, u"Bun"_s};
    // The existing order is kept as it is, not sorted first. Only the place that InsertRecipe
    // would choose in such a list counts as correct.
    QTest::newRow("file not in name order")
        << QStringList{u"Tart"_s, u"Bun"_s, u"Pie"_s} << QStringList{u"Cake"_s, u"Bun"_s, u"Zest"_s};
}

// Builds the expected list by inserting one record at a time with InsertRecipe, then gives the
// same records to mergeRecipes in one batch. Both lists have to match under each of the three
// rules, so InsertRecipe alone defines what is correct.
void tst_fit::mergeMatchesInsertRecipe()
{
    QFETCH(QStringList, existing);
    QFETCH(QStringList, incoming);
    for (SameName rule : {SameName::Keep, SameName::Replace, SameName::Skip}) {
        RecipeList expected, got;
        for (const QString& n : existing) {
            // Existing records carry the tag 'o' and are appended in the row's order. The incoming
            // ones get 'a', 'b' and so on, which stays clear of 'o' for rows this short.
            expected.append(named(n.toLatin1().constData(), 'o'));
            got.append(named(n.toLatin1().constData(), 'o'));
        }
        std::vector<RecordPtr> batch;
        for (int i = 0; i < incoming.size(); ++i) {
            const QByteArray n = incoming[i].toLatin1();
            // Two separate records are made, since each list takes over the one it is given.
            batch.push_back(named(n.constData(), char('a' + i)));
            auto one = named(n.constData(), char('a' + i));
            // The callback below answers only with replacing or adding, so skipping is decided
            // here beforehand. The search runs on the growing list: the second "Pie" of a batch is
            // skipped because the first is already in it.
            if (rule == SameName::Skip && FindRecipe(expected, n.constData()) >= 0)
                continue;
            InsertRecipe(expected, std::move(one), [rule] {
                return rule == SameName::Replace ? NameTaken::ReplaceOld : NameTaken::AddNew;
            });
        }
        const MergeCount count = mergeRecipes(got, std::move(batch), rule);
        QCOMPARE(shape(got), shape(expected));
        // Each incoming record is counted under exactly one of the three results, so none can
        // vanish or be counted twice.
        QCOMPARE(count.added + count.replaced + count.skipped, int(incoming.size()));
        if (rule == SameName::Keep)
            QCOMPARE(count.added, int(incoming.size()));
    }
}

// Every character Windows-1252 lacks either keeps its meaning or is
// reported: the whole table of spellings, the fractions among them.
void tst_fit::recordTextKeepsMeaning_data()
{
    // text is the Unicode input, bytes the expected record text in Windows-1252, and reported says
    // whether the spelling loses something. "1/3" for ⅓ keeps the meaning and isn't reported;
    // "10^4" and "H2O" are only likenesses and are.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("reported");
    // Some byte strings are written in two pieces, such as "350\xb0" "F". A hex escape takes in
    // all hex digits that follow, so "\xb0F" would be read as one number; keep the pieces apart
    // when adding rows.
    const struct {
        const char* name;
        // A fraction behind a whole number needs a blank: "1⅓" has to become "1 1/3", as without
        // it the text would read "11/3". Where the source has a blank already, no second one is
        // added.
        const char16_t* text;
        const char* bytes;
        bool reported;
    } cases[] = {
        {"plain text", u"1 cup flour", "1 cup flour", false},
        {"Windows-1252 as it is", u"\u00bd \u00bc \u00be \u00d7 \u00b0 \u20ac \u2013 \u2014 \u201c\u201d \u00b2", "\xbd \xbc \xbe \xd7 \xb0 \x80 \x96 \x97 \x93\x94 \xb2", false},
        {"one seventh", u"\u2150", "1/7", false},
        {"one ninth", u"\u2151", "1/9", false},
        {"one tenth", u"\u2152", "1/10", false},
        {"one third", u"\u2153 cup", "1/3 cup", false},
        {"two thirds", u"\u2154", "2/3", false},
        {"one fifth", u"\u2155", "1/5", false},
        {"two fifths", u"\u2156", "2/5", false},
        {"three fifths", u"\u2157", "3/5", false},
        {"four fifths", u"\u2158", "4/5", false},
        {"one sixth", u"\u2159", "1/6", false},
        {"five sixths", u"\u215a", "5/6", false},
        {"one eighth", u"\u215b", "1/8", false},
        {"three eighths", u"\u215c", "3/8", false},
        {"five eighths", u"\u215d", "5/8", false},
        {"seven eighths", u"\u215e", "7/8", false},
        {"fraction numerator one", u"\u215f" "4", "1/4", false},
        {"zero thirds", u"\u2189", "0/3", false},
        {"whole number and a third", u"1\u2153 cups", "1 1/3 cups", false},
        {"whole number, blank, a third", u"1 \u2153 cups", "1 1/3 cups", false},
        {"half stays its byte after a number", u"1\u00bd cups", "1\xbd cups", false},
        {"fraction slash", u"1\u20442 tsp", "1/2 tsp", false},
        {"division slash", u"3\u22154", "3/4", false},
        {"small digits about a fraction slash", u"\u00b9\u2044\u2082 tsp", "1/2 tsp", false},
        {"whole number and small digits", u"2\u00b3\u2044\u2084", "2 3/4", false},
        {"small digits about a slash", u"\u2075/\u2088", "5/8", false},
        {"superscript two stays", u"m\u00b2", "m\xb2", false},
        {"superscript four is a power, reported", u"10\u2074", "10^4", true},
        {"subscript alone, reported", u"H\u2082O", "H2O", true},
        {"minus sign", u"\u22125", "-5", false},
        {"hyphen", u"well\u2010done", "well-done", false},
        {"non-breaking hyphen", u"a\u2011b", "a-b", false},
        {"figure dash", u"1\u20122", "1-2", false},
        {"horizontal bar", u"\u2015", "\x97", false},
        {"prime, feet", u"9\u2032", "9'", false},
        {"double prime, inches", u"9\u2033 pan", "9\" pan", false},
        {"triple prime", u"\u2034", "'''", false},
        {"Fahrenheit", u"350\u2109", "350\xb0" "F", false},
        {"Celsius", u"180\u2103", "180\xb0" "C", false},
        {"ring above for degrees", u"350\u02daF", "350\xb0" "F", false},
        {"numero", u"\u2116 5", "No. 5", false},
        {"Kelvin sign", u"\u212a", "K", false},
        {"script l", u"1 \u2113", "1 l", false},
        {"Greek mu", u"5 \u03bcg", "5 \xb5g", false},
        {"multiplication x", u"2\u27159", "2\xd7" "9", false},
        {"heavy multiplication x", u"2\u2716", "2\xd7", false},
        {"almost equal", u"\u2248 2 cups", "~ 2 cups", false},
        {"less or equal", u"\u2264", "<=", false},
        {"greater or equal", u"\u2265", ">=", false},
        {"asterisk operator", u"\u2217", "*", false},
        {"bullet operator", u"\u2219", "\xb7", false},
        {"dot operator", u"\u22c5", "\xb7", false},
        {"triangular bullet", u"\u2023", "\x95", false},
        {"hyphen bullet", u"\u2043", "-", false},
        {"modifier apostrophe", u"cook\u02bcs", "cook's", false},
        {"reversed quotes", u"\u201ba\u201f", "'a\"", false},
        {"thin and narrow spaces", u"1\u2009g 2\u202fg 3\u2007g 4\u3000g", "1 g 2 g 3 g 4 g", false},
        {"zero-width characters go", u"a\u200bb\u200c\u200d\u2060\ufeffc", "abc", false},
        {"ligature", u"\ufb01ne", "fine", false},
        {"wide digits", u"\uff11\uff12", "12", false},
        {"squared kilogram", u"\u338f", "kg", false},
        {"letter with a mark, reported", u"\u0151", "o", true},
        {"circled number, reported", u"\u2460", "1", true},
        {"dingbat circled number, reported", u"\u2776 Preheat, \u2789 \u2793", "1 Preheat, 10 10", true},
        {"superscript zero for degrees", u"200 \u2070C, 400\u2070" "F", "200 \xb0" "C, 400\xb0" "F", false},
        {"no likeness, reported", u"\u2603", "?", true},
        {"outside the 16-bit plane, reported", u"\U0001F600", "?", true},
    };
    // Both conversions read up to the terminating zero, so a case can't contain a NUL;
    // controlsNeverReachARecord covers that character.
    for (const auto& c : cases)
        QTest::newRow(c.name) << QString::fromUtf16(c.text) << QByteArray(c.bytes) << c.reported;
}

void tst_fit::recordTextKeepsMeaning()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, reported);
    // Stays empty unless recordText has something to report. Its wording isn't compared, only
    // whether there is any.
    QString lost;
    QCOMPARE(recordText(text, &lost), bytes);
    // True when exactly one of the two holds: nothing was lost, or the row expects a report. On
    // failure the report itself is printed.
    QVERIFY2(lost.isEmpty() != reported, qPrintable(lost));
}

// Line feeds, returns, tabs, NUL, BEL and the C1 controls from outside
// become blanks in every field; the five bytes Windows-1252 leaves
// unassigned stay the record's own.
void tst_fit::controlsNeverReachARecord()
{
    // All 32 controls from NUL to 0x1f. They are appended one by one, as a string literal would
    // end at the NUL.
    QString controls;
    for (char16_t c = 0; c < 0x20; ++c)
        controls += QChar(c);
    // Adds DEL, the next-line control and the Unicode line and paragraph separators. 0x85 matters
    // because that byte is an ellipsis in Windows-1252, so passing the code through would show a
    // character nobody wrote.
    controls += QChar(0x7f) + QString(QChar(0x85)) + QChar(0x2028) + QChar(0x2029);
    // Only the first 8 controls, so that the name stays within its 20 characters. The comment
    // takes all 36 and reaches 37 of its 40.
    SourceRecipe s = source(QStringLiteral("A") + controls.left(8));
    s.comment = QStringLiteral("c") + controls;
    s.ingredients = {QStringLiteral("1 cup\nflour\r\n"), QStringLiteral("salt") + QChar(0) + QChar(7)};
    s.directions = {QStringLiteral("Mix") + QChar(7) + QStringLiteral("well")};
    s.group = QStringLiteral("a\tb");
    const Fitted f = fitRecipe(s, WordLists::standard(nullptr));
    const RecipeRecord& r = *f.record;
    QStringList all{text(r.Name), text(r.Group), text(r.Comment)};
    all << lines(r.Ingredients, r.ingredientLines()) << lines(r.Directions, r.directionLines());
    // Checks the decoded text: nothing below 0x20, no DEL, and nothing from 0x80 to 0x9f, where
    // the C1 controls lie. Characters such as € pass because their Unicode values are higher.
    for (const QString& t : all)
        for (QChar c : t)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7f && (c.unicode() < 0x80 || c.unicode() >= 0xa0), qPrintable(t));
    // Each control becomes one blank of its own: return and line feed at the end leave two, and
    // they aren't trimmed in an ingredient line that fits.
    QCOMPARE(text(r.Ingredients[0]), QStringLiteral("1 cup flour  "));
    // The BEL turns into a blank before the text is wrapped, so it separates the words instead of
    // joining them to "Mixwell".
    QCOMPARE(lines(r.Directions, r.directionLines()), QStringList{QStringLiteral("Mix well")});
    QCOMPARE(text(r.Group), QStringLiteral("a b"));
    QString lost;
    // These five codes map to the bytes of the same value, and nothing is reported. They are the
    // exception to the rule for C1 controls, so that text read from a record can be written back
    // unchanged.
    QCOMPARE(recordText(QString(QChar(0x81)) + QChar(0x8d) + QChar(0x8f) + QChar(0x90) + QChar(0x9d), &lost),
             QByteArray("\x81\x8d\x8f\x90\x9d"));
    QVERIFY(lost.isEmpty());
}

// Directions are wrapped as the record holds them: a fraction spelled with
// three characters takes three, and nothing is cut.
void tst_fit::directionsWrapByTheirRecordText()
{
    SourceRecipe s = source(QStringLiteral("Thirds"));
    // With ⅓ counted as one character, "milk," would still seem to fit the first line at 39.
    // Spelled out as "1/3" twice, that line would have 43, so the text has to be converted before
    // it is wrapped.
    s.directions = {QString::fromUtf16(u"Add \u2153 of the flour, then \u2153 of the milk, then the rest of it.")};
    const Fitted f = fitRecipe(s, WordLists::standard(nullptr));
    QCOMPARE(cutTexts(f), QStringList());
    QCOMPARE(lines(f.record->Directions, f.record->directionLines()),
             (QStringList{QStringLiteral("Add 1/3 of the flour, then 1/3 of the"),
                          QStringLiteral("milk, then the rest of it.")}));
}

// A recipe of a hundred thousand categories gives a few messages and
// counts the rest by kind.
void tst_fit::cutsOfARecipeAreBounded()
{
    SourceRecipe s = source(QStringLiteral("Many"));
    for (int i = 0; i < 100000; ++i)
        s.categories << QStringLiteral("word%1").arg(i);
    const Fitted f = fitRecipe(s, WordLists::standard(nullptr));
    QCOMPARE(f.cuts.size(), kShownCutsPerRecipe);
    int counted = 0;
    for (int n : f.unshown)
        counted += n;
    // The sum over all kinds equals the number for categories alone, so no other kind was counted.
    QCOMPARE(f.unshown[std::size_t(CutKind::Category)], counted);
    // Those that fit go into the comment; each of the rest is one cut.
    const QString comment = text(f.record->Comment);
    // Entries are separated by commas, so there is one more entry than commas. This works because
    // the recipe has no comment of its own and the words contain no commas.
    int placed = int(comment.count(QLatin1Char(','))) + 1;
    // And those the keywords behind the directions hold.
    const QString keywords = splitDirections(lines(f.record->Directions, f.record->directionLines())).note(u"Keywords");
    if (!keywords.isEmpty())
        placed += int(keywords.count(QLatin1Char(','))) + 1;
    QVERIFY2(comment.startsWith(QStringLiteral("word0, word1, ")), qPrintable(comment));
    // Each category is either placed in the comment or the keywords, or is one cut, shown or
    // counted. None may be missing and none may be in two places.
    QCOMPARE(int(f.cuts.size()) + counted, 100000 - placed);
}


// The real English ingredient lines of the web recipes that hold a
// fraction Windows-1252 lacks (a vulgar fraction, a fraction slash, small
// digits): each comes into record text with its leading amount as the
// three peer parsers read it, where they agree, and no number reported.
void tst_fit::realIngredientLinesKeepTheirAmounts()
{
    // The name hides the helper lines() within this function. An empty path means that the data
    // isn't installed, and the test is then skipped rather than failed.
    const QString lines = test::sharedData(QStringLiteral("webdata/web_ing_lines_en.txt"));
    if (lines.isEmpty())
        QSKIP("the shared web recipes (webdata) are not there");
    // A file that can't be opened gives an empty list. For a peer's file the size check below then
    // fails, so missing answers aren't taken for disagreement. Splitting leaves an empty last
    // entry when the file ends with a line feed.
    const auto linesOf = [](const QString& file) {
        QFile f(file);
        QList<QByteArray> out;
        if (f.open(QIODevice::ReadOnly))
            out = f.readAll().split('\n');
        return out;
    };
    const QString folder = QFileInfo(lines).path();
    const QList<QByteArray> text = linesOf(lines);
    // The four files belong together by line number: line i of each peer file is the amount read
    // from ingredient line i.
    const QList<QByteArray> peers[] = {linesOf(folder + QStringLiteral("/amt_gourmand_head.txt")),
                                       linesOf(folder + QStringLiteral("/amt_mealie.txt")),
                                       linesOf(folder + QStringLiteral("/amt_tandoor.txt"))};
    for (const auto& p : peers)
        QVERIFY(p.size() >= text.size() - 1);
    int withFraction = 0, compared = 0;
    QStringList wrong;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString line = QString::fromUtf8(text[i]);
        // Covers the vulgar fractions, the fraction and division slashes, and superscript and
        // subscript digits. ½, ¼ and ¾ are left out on purpose: Windows-1252 has them, so they
        // need no respelling.
        const bool fraction = std::any_of(line.begin(), line.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= 0x2150 && u <= 0x215F) || u == 0x2189 || u == 0x2044 || u == 0x2215
                || (u >= 0x2070 && u <= 0x2089);
        });
        if (!fraction)
            continue;
        ++withFraction;
        QString lost;
        const QByteArray bytes = recordText(line, &lost);
        // Letters of other scripts may be reported; no number may.
        static const QRegularExpression code(QStringLiteral("\\(U\\+([0-9a-f]+)\\)"));
        // The report names each lost character by its code, as "(U+2460)". The code is read back
        // as hexadecimal, and any character that Unicode classes as a number makes the line wrong,
        // even when the peers disagree on its amount.
        for (const QRegularExpressionMatch& c : code.globalMatch(lost))
            if (QChar::isNumber(c.captured(1).toUInt(nullptr, 16)))
                wrong << line + QStringLiteral(": reported") + lost;
        // value(i) gives an empty entry past the end, so a peer file that is one line shorter does
        // no harm. Trimming also removes a return from Windows line ends.
        const QByteArray a = peers[0].value(i).trimmed();
        // Without one common answer there is nothing to compare with. The amounts are compared as
        // text, so "0.5" and "0.50" count as disagreement and the line is passed over.
        if (a.isEmpty() || a != peers[1].value(i).trimmed() || a != peers[2].value(i).trimmed())
            continue;
        const std::optional<double> got = leadingAmount(bytes);
        ++compared;
        // The tolerance allows for decimals rounded to four places: 0.3333 for a third passes,
        // 0.333 doesn't. A line from which no amount can be read at all is wrong too.
        if (!got || std::abs(*got - a.toDouble()) > 0.0001)
            wrong << line + QStringLiteral(" -> ") + ansi::toUnicode(bytes) + QStringLiteral(", the peers read ")
                    + QString::fromUtf8(a);
    }
    qInfo("%d lines with a fraction, %d of them with an amount the peers agree on", withFraction, compared);
    // Guards against passing on nothing: if no line had such a fraction, the list of wrong lines
    // would be empty as well.
    QVERIFY(withFraction > 0);
    // The failures are gathered and printed together, so one run shows every line that a change to
    // the spellings has affected.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

// Supplies main() with a QCoreApplication, so the tests run without a display. The include after
// it is needed because the Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_GUILESS_MAIN(tst_fit)
#include "tst_fit.moc"
