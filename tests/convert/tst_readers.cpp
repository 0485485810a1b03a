// The readers of the outside formats, each on small files written for these
// tests: what recipes each gives, what each reports and skips, and how the
// bytes are decoded.
#include "readers.h"
#include "text_lines.h"

#include "data/ansi_text.h"
#include "data/recipe_list.h"
#include "fail_on_warning.h"
#include "file_bytes.h"
#include "output/copy_layout.h"

#include <QTest>

// The expected recipes name only the fields they set; the others keep their
// defaults, which is what designated initializers are for.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace cko;
using namespace cko::convert;
using namespace Qt::StringLiterals;

// Table-driven checks hold what the readers return, a ReadResult of recipes and problems, against
// expected values written out in the data functions. Files on disk go through readFile, which runs
// detection, decoding and reading in the order a real input needs; texts built in the tests go
// straight to one reader. Both halves of the result matter: what was kept is compared field by
// field, and what was lost must appear as a problem at the right line. Further tests cover the
// steps alone (decodeInput, detectFormat, the time parsers), a round trip through the clipboard
// text, and very large or broken inputs.
Q_DECLARE_METATYPE(cko::convert::SourceRecipe)
Q_DECLARE_METATYPE(std::optional<cko::convert::Format>)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

QString dataPath(const QString& name)
{
    return QStringLiteral(COOKORUM_CONVERT_DATA "/") + name;
}

ReadResult readFile(const QString& name, std::size_t maxRecipes = kAnyNumberOfRecipes)
{
    // The raw bytes serve twice: detection looks at them undecoded, together with the name, and
    // only then are they decoded for the reader it chose.
    const QByteArray bytes = test::readBytes(dataPath(name));
    const auto format = detectFormat(bytes, name);
    // An undetected format gives an empty result rather than a failure here; the callers notice it
    // because they expect recipes, titles or problems.
    if (!format)
        return {};
    return readText(*format, decodeInput(bytes, Encoding::Auto), name, maxRecipes);
}

QString describe(const std::optional<QString>& s)
{
    // The quotes keep an empty text ("") apart from a missing one, which Qt's own comparison of a
    // null and an empty QString would treat as equal.
    return s ? QLatin1Char('"') + *s + QLatin1Char('"') : QStringLiteral("(none)");
}

QString describe(const std::optional<int>& n)
{
    // As text, a missing number shows in the failure message and cannot be mistaken for 0.
    return n ? QString::number(*n) : QStringLiteral("(none)");
}

// Field by field, so that a failure names the field.
void compareRecipe(const SourceRecipe& got, const SourceRecipe& want)
{
    // A failing QCOMPARE returns from this helper alone: the test is marked as failed, but its
    // caller goes on with the next statement. The list called extra is not compared here; the
    // tests of header lines and CSV columns look at it.
    QCOMPARE(got.place.file, want.place.file);
    QCOMPARE(got.place.line, want.place.line);
    QCOMPARE(got.title, want.title);
    QCOMPARE(got.categories, want.categories);
    QCOMPARE(got.yield, want.yield);
    QCOMPARE(describe(got.totalMinutes), describe(want.totalMinutes));
    QCOMPARE(describe(got.prepMinutes), describe(want.prepMinutes));
    QCOMPARE(describe(got.cookMinutes), describe(want.cookMinutes));
    QCOMPARE(got.comment, want.comment);
    QCOMPARE(got.ingredients, want.ingredients);
    QCOMPARE(got.directions, want.directions);
    QCOMPARE(describe(got.group), describe(want.group));
    QCOMPARE(describe(got.course), describe(want.course));
    QCOMPARE(describe(got.cuisine), describe(want.cuisine));
    QCOMPARE(describe(got.effort), describe(want.effort));
    QCOMPARE(describe(got.temp), describe(want.temp));
    QCOMPARE(describe(got.total), describe(want.total));
    QCOMPARE(describe(got.serves), describe(want.serves));
    QCOMPARE(got.directionsAreLines, want.directionsAreLines);
}

// One line per problem as "file:line: recipe: text". It serves as the message of failed checks
// and, in the JSON-LD test, as the compared value itself, so a change of its form changes
// expectations too.
QString problemsText(const ReadResult& r)
{
    QStringList out;
    for (const ReadProblem& p : r.problems)
        out << QStringLiteral("%1:%2: %3: %4").arg(p.place.file).arg(p.place.line).arg(p.recipe, p.text);
    return out.join(QLatin1Char('\n'));
}

// A record with the given texts, as the core holds it.
std::unique_ptr<RecipeRecord> record(const QString& name, const QStringList& ingredients, const QStringList& directions)
{
    // The fixed fields carry blanks at their edges, an empty text and a letter beyond ASCII on
    // purpose: these are what a careless reader would trim, drop or mis-decode. The caller's lists
    // must fit the record's arrays, since the loops do not check.
    auto r = newRecord();
    r->Name.assign(ansi::fromUnicode(name).toStdString());
    r->Group.assign(" fruit");
    r->Course.assign("dessert ");
    r->Cuisine.assign("Fran\xe7" "aise");
    r->Effort.assign("easy");
    r->Temp.assign("");
    r->Total.assign("01:30");
    r->Serves.assign("12");
    r->Comment.assign("  two spaces first");
    for (int i = 0; i < ingredients.size(); ++i)
        r->Ingredients[i].assign(ansi::fromUnicode(ingredients[i]).toStdString());
    // The count is what makes the lines part of the record: a trailing empty line is told from an
    // unused slot by the count alone.
    r->IngredientCount.set(std::int16_t(ingredients.size()));
    for (int i = 0; i < directions.size(); ++i)
        r->Directions[i].assign(ansi::fromUnicode(directions[i]).toStdString());
    r->DirectionCount.set(std::int16_t(directions.size()));
    return r;
}

} // namespace

class TestReaders : public QObject {
    Q_OBJECT

private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void recipes_data();
    void recipes();
    void fileResults_data();
    void fileResults();
    void recipeLimit_data();
    void recipeLimit();
    void clipboardRoundTrip();
    void decoding_data();
    void decoding();
    void detection_data();
    void detection();
    void durations_data();
    void durations();
    void hostileInput_data();
    void hostileInput();
    void mealMasterHeaderLines_data();
    void mealMasterHeaderLines();
    void csvColumnsOfNoFieldAreNotes_data();
    void csvColumnsOfNoFieldAreNotes();
    void mealMasterEndLineStartsItsLine_data();
    void mealMasterEndLineStartsItsLine();
    void twoColumnsColumnByColumn_data();
    void twoColumnsColumnByColumn();
    void csvSourceAndAuthor();
    void jsonLdIngredientsNotKeptAreSaid_data();
    void jsonLdIngredientsNotKeptAreSaid();
};

// An ingredient item of JSON-LD, or a part of one, that cannot be kept is
// said, and what can be is kept.
void TestReaders::jsonLdIngredientsNotKeptAreSaid_data()
{
    // The item is placed after "1 egg" in the list, hence "ingredient 2" in the messages. An empty
    // problem means that nothing may be reported.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("ingredients");
    QTest::addColumn<QString>("problem");
    QTest::newRow("a property not read beside a name")
        << QStringLiteral("{\"name\":\"oil\",\"estimatedCost\":\"1 EUR\"}") << QStringList{QStringLiteral("oil")}
        << QStringLiteral("ingredient 2 (\"oil\"): \"estimatedCost\" not read");
    // "@id" is named in the message and "@type" is not: a type alone carries nothing of the
    // recipe, as the last row shows by expecting no problem at all.
    QTest::newRow("no text, amount or name")
        << QStringLiteral("{\"@type\":\"HowToSupply\",\"@id\":\"#flour\"}") << QStringList{}
        << QStringLiteral("ingredient 2 has no text, amount or name, only \"@id\"; not read");
    QTest::newRow("neither a text nor an object")
        << QStringLiteral("false") << QStringList{}
        << QStringLiteral("ingredient 2 is neither a text nor an object; not read");
    QTest::newRow("nothing but a type holds nothing to lose")
        << QStringLiteral("{\"@type\":\"HowToSupply\"}") << QStringList{} << QString();
}

void TestReaders::jsonLdIngredientsNotKeptAreSaid()
{
    QFETCH(QString, item);
    QFETCH(QStringList, ingredients);
    QFETCH(QString, problem);
    const QString json =
        QStringLiteral("{\"@type\":\"Recipe\",\"name\":\"R\",\"recipeIngredient\":[\"1 egg\",%1]}").arg(item);
    const ReadResult r = readJsonLd(json, QStringLiteral("in.json"), kAnyNumberOfRecipes);
    QCOMPARE(r.recipes.size(), std::size_t(1));
    // "1 egg" must survive whatever follows it, so an item that cannot be read may not take its
    // neighbours along.
    QCOMPARE(r.recipes[0].ingredients, QStringList{QStringLiteral("1 egg")} + ingredients);
    QCOMPARE(problemsText(r), problem.isEmpty() ? QString() : QStringLiteral("in.json:1: R: ") + problem);
}

void TestReaders::mealMasterHeaderLines_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("extra"); // "Label=value"
    // -1 stands for "no time given"; the test turns it into an empty optional before comparing.
    QTest::addColumn<int>("prep");
    QTest::addColumn<QStringList>("categories");

    // Labels and values arrive without the blanks around them and in the order of the input.
    QTest::newRow("source and author") << " Source: The Farm Kitchen\n Recipe by: Ann Lee\n"
                                       << QStringList{u"Source=The Farm Kitchen"_s, u"Recipe by=Ann Lee"_s} << -1
                                       << QStringList{u"Breads"_s};
    // "Oven" is no word with a meaning of its own, yet it is kept under its label like the others:
    // an unknown header word must be neither dropped nor taken for an ingredient.
    QTest::newRow("from, contributor, any other word")
        << "       From: a friend\nContributor: Bo\n Oven: 200 C\n"
        << QStringList{u"From=a friend"_s, u"Contributor=Bo"_s, u"Oven=200 C"_s} << -1 << QStringList{u"Breads"_s};
    // 1:15 is 60 + 15 = 75 minutes. The line is used up by the field, so it does not appear among
    // the extra ones as well.
    QTest::newRow("a time of preparation") << "  Preparation Time: 1:15\n"
                                           << QStringList{} << 75 << QStringList{u"Breads"_s};
    // Tags are split at the commas and put behind the categories already read.
    QTest::newRow("tags are categories") << "       Tags: quick, easy\n"
                                         << QStringList{} << -1 << QStringList{u"Breads"_s, u"quick"_s, u"easy"_s};
    // A label with nothing after it leaves no entry, not one with an empty value.
    QTest::newRow("an empty value") << "     Source:\n" << QStringList{} << -1 << QStringList{u"Breads"_s};
}

// A "Word: value" line before the first ingredient is a header line: the
// ingredients after it stay ingredients.
void TestReaders::mealMasterHeaderLines()
{
    QFETCH(QString, header);
    QFETCH(QStringList, extra);
    QFETCH(int, prep);
    QFETCH(QStringList, categories);
    // The tested lines follow the yield directly, before the blank line that leads to the
    // ingredients. If one of them were taken for an ingredient, the two ingredients below would no
    // longer match.
    const QString text = QStringLiteral("MMMMM----- Recipe via Meal-Master (tm) v8.05\n\n      Title: Soda Bread\n"
                                        " Categories: Breads\n      Yield: 1 loaf\n")
        + header + QStringLiteral("\n      4 c  flour\n      1 ts soda\n\n  Mix and bake.\n\nMMMMM\n");
    const ReadResult r = readMealMaster(text, QStringLiteral("in.mmf"));
    QCOMPARE(r.recipes.size(), std::size_t(1));
    const SourceRecipe& got = r.recipes[0];
    // The run of blanks between the unit and the text columns has shrunk to one: "4 c  flour" is
    // expected as "4 c flour".
    QCOMPARE(got.ingredients, (QStringList{QStringLiteral("4 c flour"), QStringLiteral("1 ts soda")}));
    QCOMPARE(got.directions, QStringList{QStringLiteral("Mix and bake.")});
    QCOMPARE(got.yield, QStringLiteral("1 loaf"));
    QCOMPARE(got.categories, categories);
    QStringList gotExtra;
    for (const auto& [label, value] : got.extra)
        gotExtra << label + u'=' + value;
    QCOMPARE(gotExtra, extra);
    QCOMPARE(describe(got.prepMinutes), describe(prep < 0 ? std::optional<int>() : std::optional<int>(prep)));
}

void TestReaders::csvColumnsOfNoFieldAreNotes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("extra"); // "Label=value"
    QTest::newRow("a column of no field") << "Name,Ingredients,Rating,Source\r\nSoup,1 egg,5,Grandma\r\n"
                                          << QStringList{u"Rating=5"_s, u"Source=Grandma"_s};
    QTest::newRow("an empty cell is no note") << "Name,Ingredients,Rating\r\nSoup,1 egg,\r\n" << QStringList{};
    // The row has three fields and the header two, so the third is named by its position, counted
    // from 1. The same naming serves for a header cell that is empty, as in the next row.
    QTest::newRow("a field past the header") << "Name,Ingredients\r\nSoup,1 egg,left over\r\n"
                                             << QStringList{u"Column 3=left over"_s};
    QTest::newRow("a column without a name") << "Name,,Ingredients\r\nSoup,kept,1 egg\r\n"
                                             << QStringList{u"Column 2=kept"_s};
}

// What another program's CSV holds in a column of no field of the record is
// kept as a note, under the column's name, not dropped.
void TestReaders::csvColumnsOfNoFieldAreNotes()
{
    QFETCH(QString, text);
    QFETCH(QStringList, extra);
    const ReadResult r = readCsv(text, QStringLiteral("in.csv"));
    QCOMPARE(r.recipes.size(), std::size_t(1));
    // Checked in each row so that an odd column, above all the nameless one between the two known
    // ones, does not shift the cells after it.
    QCOMPARE(r.recipes[0].ingredients, QStringList{QStringLiteral("1 egg")});
    QStringList got;
    for (const auto& [label, value] : r.recipes[0].extra)
        got << label + u'=' + value;
    QCOMPARE(got, extra);
}

void TestReaders::mealMasterEndLineStartsItsLine_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("ingredients");
    QTest::addColumn<QStringList>("directions");
    // Eleven blanks put "MMMMM" exactly under "flour", where an ingredient without amount and unit
    // has its text, so it becomes an ingredient of its own.
    QTest::newRow("in the text column of an ingredient")
        << "      4 c  flour\n           MMMMM\n      1 ts soda\n\n  Mix and bake.\n"
        << QStringList{u"4 c flour"_s, u"MMMMM"_s, u"1 ts soda"_s} << QStringList{u"Mix and bake."_s};
    // In the directions the word is joined to its paragraph like any other line: three lines
    // become one text.
    QTest::newRow("indented among the directions") << "      4 c  flour\n\n  Mix.\n  MMMMM\n  Bake.\n"
                                                   << QStringList{u"4 c flour"_s} << QStringList{u"Mix. MMMMM Bake."_s};
}

// Only "MMMMM" at the start of a line ends the recipe: further in it is a
// text of the recipe, and the lines after it stay the recipe's.
void TestReaders::mealMasterEndLineStartsItsLine()
{
    QFETCH(QString, body);
    QFETCH(QStringList, ingredients);
    QFETCH(QStringList, directions);
    const QString text = QStringLiteral("MMMMM----- Recipe via Meal-Master (tm) v8.05\n\n      Title: Soda Bread\n"
                                        " Categories: Breads\n      Yield: 1 loaf\n\n")
        + body + QStringLiteral("\nMMMMM\n");
    const ReadResult r = readMealMaster(text, QStringLiteral("in.mmf"));
    QCOMPARE(r.recipes.size(), std::size_t(1));
    // The body is followed by a real end line. If the indented one had ended the recipe, the
    // result would be cut short; if the real one had been missed, a missing end would be reported
    // here.
    QVERIFY2(r.problems.empty(), qPrintable(problemsText(r)));
    QCOMPARE(r.recipes[0].ingredients, ingredients);
    QCOMPARE(r.recipes[0].directions, directions);
}

void TestReaders::twoColumnsColumnByColumn_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QStringList>("ingredients");

    const auto row = [](const char* left, const char* right) {
        // The left part is padded to 41 characters, so the right column begins at the 42nd.
        // Padding does not shorten, so a longer left text would push the right one out of its
        // column.
        return QString::fromLatin1(left).leftJustified(41, u' ') + QString::fromLatin1(right) + u'\n';
    };
    // Read row by row the order would be oats, salt, honey, nuts; the expected one puts honey
    // second.
    QTest::newRow("left column, then right")
        << row("      1 c  oats", "      2 ts salt") + row("      3 tb honey", "      4 oz nuts")
        << QStringList{u"1 c oats"_s, u"3 tb honey"_s, u"2 ts salt"_s, u"4 oz nuts"_s};
    // The line above "-fine" in its own column is the salt, although the honey stands to its left
    // in the same row.
    QTest::newRow("a continuation in the right column goes with the right one above it")
        << row("      1 c  oats", "      2 ts salt") + row("      3 tb honey", "           -fine")
        << QStringList{u"1 c oats"_s, u"3 tb honey"_s, u"2 ts salt fine"_s};
    // With nothing above it in the right column, "-rolled" goes on with the last entry of the left
    // column as a whole. That is the honey of the second row, not the oats beside it.
    QTest::newRow("a right column opening with a continuation goes on with the left column's last")
        << row("      1 c  oats", "           -rolled") + row("      3 tb honey", "      4 oz nuts")
        << QStringList{u"1 c oats"_s, u"3 tb honey rolled"_s, u"4 oz nuts"_s};
    // The left column is finished first, so "thick" from the second row comes before "rolled" from
    // the first; then the right column adds "rolled" and "cut".
    QTest::newRow("continuations only, in both columns") << row("      1 c  oats", "           -rolled")
            + row("           -thick", "           -cut") << QStringList{u"1 c oats thick rolled cut"_s};
    // A heading closes the columns above it. Without that, honey would be read before salt and end
    // up outside its section.
    QTest::newRow("each section on its own")
        << row("      1 c  oats", "      2 ts salt") + u"MMMMM-----TOPPING-----\n"_s
            + row("      3 tb honey", "      4 oz nuts")
        << QStringList{u"1 c oats"_s, u"2 ts salt"_s, u"TOPPING:"_s, u"3 tb honey"_s, u"4 oz nuts"_s};
}

// The two columns of a section are read as a person reads them: the left one
// from top to bottom, then the right one.
void TestReaders::twoColumnsColumnByColumn()
{
    QFETCH(QString, rows);
    QFETCH(QStringList, ingredients);
    const QString text = QStringLiteral("MMMMM----- Recipe via Meal-Master (tm) v8.05\n\n      Title: Granola\n"
                                        " Categories: Breakfast\n      Yield: 4\n\n")
        + rows + QStringLiteral("\n  Toast it.\n\nMMMMM\n");
    const ReadResult r = readMealMaster(text, QStringLiteral("in.mmf"));
    QCOMPARE(r.recipes.size(), std::size_t(1));
    QCOMPARE(r.recipes[0].ingredients, ingredients);
}

// Another program's source and author columns are kept for the notes.
void TestReaders::csvSourceAndAuthor()
{
    const ReadResult r = readCsv(QStringLiteral("Title,Source,Author,Ingredients\r\nPie,https://example.invalid/pie,Ann,flour\r\n"),
                                 QStringLiteral("in.csv"));
    QCOMPARE(r.recipes.size(), std::size_t(1));
    // Checked before the entries are taken by index: QCOMPARE leaves the test on a mismatch, so
    // the lines below can rely on two entries. They stand in column order.
    QCOMPARE(r.recipes[0].extra.size(), 2);
    QCOMPARE(r.recipes[0].extra[0].first, QStringLiteral("Source"));
    QCOMPARE(r.recipes[0].extra[0].second, QStringLiteral("https://example.invalid/pie"));
    QCOMPARE(r.recipes[0].extra[1].second, QStringLiteral("Ann"));
}

void TestReaders::recipes_data()
{
    // A row names a file and the position of one recipe in it; the file is read whole each time.
    // Fields left out of the expected recipe are compared too, at their defaults, so a value the
    // reader invents fails the row.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    QTest::addColumn<SourceRecipe>("want");

    const QString mm1 = QStringLiteral("mm_one_column.mmf");
    // A section heading is kept in its place as a line of its own ending in a colon, among the
    // ingredients ("GARNISH:") as well as the directions ("SERVING:").
    QTest::newRow("meal-master one column: sections, continuation, paragraphs")
        << mm1 << 0
        << SourceRecipe{.place = {mm1, 3},
                        .title = u"Barley Broth"_s,
                        .categories = {u"Soups"_s, u"Winter"_s},
                        .yield = u"6 servings"_s,
                        .ingredients = {u"1 c Pearl barley"_s, u"2 qt Water"_s, u"1 1/2 lb Lamb neck, cut in pieces"_s,
                                        u"Salt"_s, u"GARNISH:"_s, u"2 tb Parsley, chopped"_s, u"1/2 ts Lemon zest"_s},
                        .directions = {u"Rinse the barley. Put it in a large pot with the water and the lamb and "
                                       "bring slowly to a boil."_s,
                                       u"Simmer for two hours, skimming now and then. Season with salt."_s,
                                       u"SERVING:"_s, u"Scatter the garnish over each bowl."_s}};
    // The line is counted from the start of the file, through the first recipe and the text
    // between the two, and not from the recipe before.
    QTest::newRow("meal-master second recipe after text between")
        << mm1 << 1
        << SourceRecipe{.place = {mm1, 31},
                        .title = u"Oat Cakes"_s,
                        .categories = {u"Breads"_s},
                        .yield = u"12 cakes"_s,
                        .ingredients = {u"2 c Rolled oats"_s, u"1/4 ts Baking soda"_s, u"3 tb Butter, melted"_s},
                        .directions = {u"Mix everything with enough hot water to make a stiff dough. Roll thin, cut "
                                       "into rounds and bake at 375 F for 15 minutes."_s}};
    const QString mm2 = QStringLiteral("mm_two_column.mmf");
    QTest::newRow("meal-master two columns, dash framing, continuation in each column")
        << mm2 << 0
        << SourceRecipe{.place = {mm2, 1},
                        .title = u"Harvest Salad"_s,
                        .categories = {u"Salads"_s, u"Vegetables"_s},
                        .yield = u"4"_s,
                        // Column by column: the left one top to bottom, then the right.
                        .ingredients = {u"2 c Cabbage, shredded"_s, u"1 md Carrot, grated"_s,
                                        u"1/2 c Walnuts, toasted and roughly chopped"_s, u"3 tb Oil"_s, u"1 ts Salt"_s,
                                        u"2 tb Vinegar"_s, u"Pepper"_s, u"1 lg Apple, cored and diced"_s,
                                        u"DRESSING:"_s, u"1 ts Honey"_s},
                        .directions = {u"Toss the vegetables with the salt and leave for ten minutes. Whisk the "
                                       "dressing, pour over and scatter the walnuts on top."_s}};
    const QString hand = QStringLiteral("mm_hand_typed.mmf");
    QTest::newRow("meal-master: a unit that is no code still makes an ingredient")
        << hand << 0
        << SourceRecipe{.place = {hand, 1},
                        .title = u"Hand Typed"_s,
                        .categories = {u"Breads"_s},
                        .yield = u"1 loaf"_s,
                        .ingredients = {u"1 pkg Dry yeast"_s, u"3 c Flour"_s},
                        .directions = {u"Mix, knead and bake."_s}};
    // The time, 2 hours 15 minutes or 135, is expected as preparation time and the total stays
    // unset: a reader does not guess one kind of time from another.
    const QString mxp = QStringLiteral("mastercook.mxp");
    QTest::newRow("mastercook: categories on two lines, time, notes")
        << mxp << 0
        << SourceRecipe{.place = {mxp, 2},
                        .title = u"Country Loaf"_s,
                        .categories = {u"Breads"_s, u"Baking"_s, u"Vegetarian"_s},
                        .yield = u"8"_s,
                        .prepMinutes = 135,
                        .comment = u"Keeps three days wrapped in a cloth."_s,
                        .ingredients = {u"3 cups bread flour"_s, u"1 1/2 teaspoons salt"_s,
                                        u"1 cup warm water -- about 110 F"_s, u"cornmeal for the tray"_s},
                        .directions = {u"Mix the flour and the salt, add the water and knead for ten minutes. Let "
                                       "rise until doubled."_s,
                                       u"Shape, dust with cornmeal and bake at 425 F for 35 minutes."_s}};
    // A zero stands for "not filled in" here, so the yield stays empty and the time stays missing
    // rather than becoming "0".
    QTest::newRow("mastercook: zero servings and 0:00 give nothing")
        << mxp << 1
        << SourceRecipe{.place = {mxp, 30},
                        .title = u"Quick Pickles"_s,
                        .categories = {u"Condiments"_s},
                        .ingredients = {u"2 cucumbers -- sliced"_s, u"1/2 cup vinegar"_s},
                        .directions = {u"Pour the vinegar over the cucumbers and chill overnight."_s}};
    // The cuisine is expected among the categories while the recipe's own cuisine field stays
    // unset. That field is filled from inputs that carry the record's fields. Likewise 15 and 45
    // minutes are kept apart and not added up to a total.
    const QString obj = QStringLiteral("jsonld_object.json");
    QTest::newRow("json-ld object: categories, cuisine and keywords in order, prep and cook")
        << obj << 0
        << SourceRecipe{
               .place = {obj, 3},
               .title = u"Lentil Soup"_s,
               .categories = {u"Soup"_s, u"Turkish"_s, u"lentils"_s, u"easy"_s, u"winter"_s},
               .yield = u"4 bowls"_s,
               .prepMinutes = 15,
               .cookMinutes = 45,
               .comment = u"A thick soup for cold days."_s,
               .ingredients = {u"1 cup red lentils"_s, u"1 onion, diced"_s, u"5 cups stock"_s},
               .directions = {u"Soften the onion in a little oil."_s, u"Add lentils and stock; simmer 40 minutes."_s}};
    // Instructions given as one text still come out as two directions.
    const QString list = QStringLiteral("jsonld_list.json");
    QTest::newRow("json-ld list: instructions as one text")
        << list << 0
        << SourceRecipe{.place = {list, 2},
                        .title = u"Green Tea"_s,
                        .totalMinutes = 5,
                        .ingredients = {u"1 tsp tea leaves"_s, u"1 cup water"_s},
                        .directions = {u"Heat the water to 80 C."_s, u"Pour over the leaves and wait two minutes."_s}};
    QTest::newRow("json-ld list: type as a list, days in the duration, a number as yield, an entity")
        << list << 1
        << SourceRecipe{.place = {list, 5},
                        .title = u"Toast & Jam"_s,
                        .yield = u"2"_s,
                        .totalMinutes = 90,
                        .ingredients = {u"2 slices bread"_s, u"jam"_s},
                        .directions = {u"Toast the bread."_s, u"Spread the jam."_s}};
    // An amount, a unit and a name are put together into one line such as "100 g sugar"; a range
    // stays a range ("1-2 tbsp") and several names are joined by commas.
    const QString objects = QStringLiteral("jsonld_objects.json");
    QTest::newRow("json-ld ingredients as objects: by their text, else amount, unit and every name")
        << objects << 0
        << SourceRecipe{.place = {objects, 2},
                        .title = u"Pancakes"_s,
                        .ingredients = {u"2 eggs"_s, u"1 cup milk"_s, u"salt, pepper"_s, u"1.5 cups flour"_s,
                                        u"100 g sugar"_s, u"1-2 tbsp butter"_s, u"jam (any kind)"_s, u"honey"_s},
                        .directions = {u"Whisk and fry."_s}};
    QTest::newRow("json-ld ingredients: what is kept of objects partly read")
        << objects << 1
        << SourceRecipe{
               .place = {objects, 15}, .title = u"Lost Parts"_s, .ingredients = {u"oil"_s}, .directions = {u"Heat."_s}};
    // The name of each section comes before its steps as a line ending in a colon, the same form
    // that headings have in the column formats.
    const QString graph = QStringLiteral("jsonld_graph.json");
    QTest::newRow("json-ld graph: sections of steps")
        << graph << 0
        << SourceRecipe{.place = {graph, 5},
                        .title = u"Pancakes"_s,
                        .categories = {u"Breakfast"_s, u"Sweet"_s},
                        .yield = u"8 pancakes"_s,
                        .ingredients = {u"1 cup flour"_s, u"1 egg"_s, u"1 cup milk"_s},
                        .directions = {u"Batter:"_s, u"Whisk everything smooth."_s, u"Frying:"_s,
                                       u"Fry ladlefuls in a hot pan."_s}};
    const QString page = QStringLiteral("page.html");
    QTest::newRow("json-ld inside an html page")
        << page << 0
        << SourceRecipe{.place = {page, 6},
                        .title = u"Herb Butter"_s,
                        .ingredients = {u"100 g butter"_s, u"1 tbsp chives"_s},
                        .directions = {u"Beat the chives into the soft butter."_s}};
    // In the program's own format nothing is tidied: leading and trailing blanks and the empty
    // ingredient line are content. The total is expected both as the text "01:10" and as 60 + 10 =
    // 70 minutes, and the directions count as finished lines instead of paragraphs to be wrapped.
    const QString own = QStringLiteral("own.json");
    QTest::newRow("our json: the record's fields exactly, blanks and empty lines kept")
        << own << 0
        << SourceRecipe{.place = {own, 4},
                        .title = u" Apple Crumble"_s,
                        .categories = {u"dessert"_s, u"English"_s},
                        .yield = u"6"_s,
                        .totalMinutes = 70,
                        .comment = u"Grandma's, doubled "_s,
                        .ingredients = {u"4 apples"_s, u""_s, u"  100 g oats"_s},
                        .directions = {u"Slice the apples."_s, u"  Top with the oats, bake."_s},
                        .group = u"fruit"_s,
                        .course = u"dessert"_s,
                        .cuisine = u"English"_s,
                        .effort = u"easy"_s,
                        .temp = u"warm"_s,
                        .total = u"01:10"_s,
                        .serves = u"6"_s,
                        .directionsAreLines = true};
    const QString csv = QStringLiteral("other.csv");
    QTest::newRow("csv of another program: quotes, doubled quotes, line breaks in fields")
        << csv << 0
        << SourceRecipe{.place = {csv, 2},
                        .title = u"Fried Rice"_s,
                        .categories = {u"Rice"_s, u"Quick"_s},
                        .yield = u"2"_s,
                        .totalMinutes = 25,
                        .comment = u"Uses up \"old\" rice"_s,
                        .ingredients = {u"2 cups cooked rice"_s, u"2 eggs"_s, u"1 tbsp soy sauce"_s},
                        .directions = {u"Scramble the eggs."_s, u"Add the rice and fry hot."_s, u"Season."_s}};
    QTest::newRow("csv of another program: row after a row of several lines")
        << csv << 1
        << SourceRecipe{.place = {csv, 8},
                        .title = u"Lemonade"_s,
                        .categories = {u"Drinks"_s},
                        .yield = u"4"_s,
                        .totalMinutes = 10,
                        .ingredients = {u"3 lemons"_s, u"1/2 cup sugar"_s, u"4 cups water"_s},
                        .directions = {u"Squeeze and stir."_s}};
    // The group is expected exactly as the file spells it, since a value of the record is copied
    // and not corrected. Unlike the JSON case, no minutes are derived from the total.
    const QString ownCsv = QStringLiteral("own.csv");
    QTest::newRow("our csv: the record's fields exactly")
        << ownCsv << 0
        << SourceRecipe{.place = {ownCsv, 2},
                        .title = u" Bean Stew"_s,
                        .comment = u" Smoky "_s,
                        .ingredients = {u"2 cans beans"_s, u""_s, u" 1 onion"_s},
                        .directions = {u"Fry the onion."_s, u"Add beans; simmer "_s},
                        .group = u"vegitable"_s,
                        .course = u"main"_s,
                        .cuisine = u"Mexican"_s,
                        .effort = u"easy"_s,
                        .temp = u"hot"_s,
                        .total = u"01:00"_s,
                        .serves = u"4"_s,
                        .directionsAreLines = true};
    // The empty texts are written out because leaving them out would mean "missing". describe()
    // shows the one as "" and the other as (none), so the two cannot pass for each other.
    QTest::newRow("our csv: empty fields are empty, not missing") << ownCsv << 1
                                                                  << SourceRecipe{.place = {ownCsv, 6},
                                                                                  .title = u"Plain"_s,
                                                                                  .group = u""_s,
                                                                                  .course = u""_s,
                                                                                  .cuisine = u""_s,
                                                                                  .effort = u""_s,
                                                                                  .temp = u""_s,
                                                                                  .total = u""_s,
                                                                                  .serves = u""_s,
                                                                                  .directionsAreLines = true};
    const QString clip = QStringLiteral("clipboard.txt");
    QTest::newRow("clipboard text: empty ingredient line and blank-led direction kept")
        << clip << 0
        << SourceRecipe{.place = {clip, 1},
                        .title = u"Apple Pie"_s,
                        .comment = u"Grandma's "_s,
                        .ingredients = {u"6 apples"_s, u""_s, u"1 crust"_s},
                        .directions = {u"Fill the crust."_s, u" Bake an hour."_s},
                        .group = u"fruit"_s,
                        .course = u"dessert"_s,
                        .cuisine = u"American"_s,
                        .effort = u"easy"_s,
                        .temp = u"warm"_s,
                        .total = u"01:30"_s,
                        .serves = u"8"_s,
                        .directionsAreLines = true};
    // The labels without a value still set their fields, to empty texts, and the lists stay empty
    // instead of holding one empty line.
    QTest::newRow("clipboard text: a recipe with nothing but its name") << clip << 1
                                                                        << SourceRecipe{.place = {clip, 21},
                                                                                        .title = u"Water"_s,
                                                                                        .group = u""_s,
                                                                                        .course = u""_s,
                                                                                        .cuisine = u""_s,
                                                                                        .effort = u""_s,
                                                                                        .temp = u""_s,
                                                                                        .total = u""_s,
                                                                                        .serves = u""_s,
                                                                                        .directionsAreLines = true};
}

void TestReaders::recipes()
{
    QFETCH(QString, file);
    QFETCH(int, index);
    QFETCH(SourceRecipe, want);
    const ReadResult r = readFile(file);
    // The index is checked before it is used; when the recipe is absent, the message lists what
    // the reader reported instead.
    QVERIFY2(index < int(r.recipes.size()), qPrintable(problemsText(r)));
    compareRecipe(r.recipes[std::size_t(index)], want);
}

void TestReaders::fileResults_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("problems"); // "LINE: RECIPE" of each

    QTest::newRow("meal-master: text before, between and after the recipes is skipped")
        << "mm_one_column.mmf" << QStringList{u"Barley Broth"_s, u"Oat Cakes"_s} << QStringList{};
    // Both recipes without an end are left out although their text is there, and the reader finds
    // its way back at the next header, so the complete recipe between them survives.
    QTest::newRow("meal-master: recipes without their end line are reported, the rest read")
        << "mm_unterminated.mmf" << QStringList{u"Plain Rice"_s} << QStringList{u"1: Lost Pudding"_s, u"24: Cut Off"_s};
    QTest::newRow("mastercook: two recipes")
        << "mastercook.mxp" << QStringList{u"Country Loaf"_s, u"Quick Pickles"_s} << QStringList{};
    QTest::newRow("mastercook: a recipe without its ingredient table is reported, the next read")
        << "mastercook_broken.mxp" << QStringList{u"Clear Broth"_s} << QStringList{u"1: Torn Page"_s};
    QTest::newRow("clipboard text cut short by the size limit: the whole recipe read, the cut one reported")
        << "clipboard_cut.txt" << QStringList{u"Whole"_s} << QStringList{u"18: Cut Short"_s};
    // The name after the line is empty: a block that cannot be parsed has no recipe to name. The
    // same holds for the broken JSON and CSV rows below.
    QTest::newRow("html: a broken block is reported, the good one read")
        << "page.html" << QStringList{u"Herb Butter"_s} << QStringList{u"13: "_s};
    // Three equal entries are three separate problems; a reader that merged them, or stopped at
    // the first, would fail on the count.
    QTest::newRow("json-ld: an ingredient or a part of one that cannot be kept is reported at its recipe")
        << u"jsonld_objects.json"_s << QStringList{u"Pancakes"_s, u"Lost Parts"_s}
        << QStringList{u"15: Lost Parts"_s, u"15: Lost Parts"_s, u"15: Lost Parts"_s};
    QTest::newRow("json that does not parse: reported at its line")
        << "broken.json" << QStringList{} << QStringList{u"3: "_s};
    // Two bad rows and two good ones: an error in a quote may cost its own row but not the rows
    // that follow.
    QTest::newRow("csv: rows with a bad quote are reported, the rows after them read")
        << "broken.csv" << QStringList{u"Good One"_s, u"Next One"_s} << QStringList{u"3: "_s, u"5: "_s};
    QTest::newRow("clipboard text: every block")
        << "clipboard.txt" << QStringList{u"Apple Pie"_s, u"Water"_s} << QStringList{};
}

void TestReaders::fileResults()
{
    QFETCH(QString, file);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, problems);
    const ReadResult r = readFile(file);
    QStringList gotTitles;
    for (const SourceRecipe& s : r.recipes)
        gotTitles << s.title;
    QCOMPARE(gotTitles, titles);
    QStringList gotProblems;
    for (const ReadProblem& p : r.problems) {
        gotProblems << QStringLiteral("%1: %2").arg(p.place.line).arg(p.recipe);
        QCOMPARE(p.place.file, file);
        // The wording is left open in this test, but a problem without a text would tell the user
        // nothing.
        QVERIFY(!p.text.isEmpty());
    }
    QCOMPARE(gotProblems, problems);
}

void TestReaders::recipeLimit_data()
{
    QTest::addColumn<QString>("file");
    // The files listed must hold at least two recipes and give no problems, which the test checks
    // first. A file with problems of its own would upset the expected count of exactly one.
    for (const char* file : {"mm_one_column.mmf", "mastercook.mxp", "jsonld_list.json",
                             "clipboard.txt", "own.csv", "other.csv"})
        QTest::newRow(file) << file;
}

// At the limit a reader stops: the recipes before it as always, then one
// problem at the next recipe's line.
void TestReaders::recipeLimit()
{
    QFETCH(QString, file);
    const ReadResult all = readFile(file);
    QVERIFY(all.recipes.size() >= 2);
    QVERIFY(all.problems.empty());
    for (std::size_t limit : {std::size_t(0), std::size_t(1)}) {
        const ReadResult r = readFile(file, limit);
        QCOMPARE(r.recipes.size(), limit);
        if (limit)
            compareRecipe(r.recipes[0], all.recipes[0]);
        QCOMPARE(r.problems.size(), std::size_t(1));
        // Indexing the unlimited result by the limit gives the first recipe that was not read,
        // which is where the user has to look.
        QCOMPARE(r.problems[0].place.line, all.recipes[limit].place.line);
        QCOMPARE(r.problems[0].text,
                 QStringLiteral("the converter's limit of %1 recipes in memory is reached; this recipe and the rest "
                                "of the file are not read").arg(limit));
    }
}

void TestReaders::clipboardRoundTrip()
{
    // What "Copy all" writes comes back field for field, blanks and all.
    auto a =
        record(QStringLiteral(" Pie"), {QStringLiteral("6 apples"), QStringLiteral(""), QStringLiteral("  1 crust ")},
               {QStringLiteral("Bake."), QStringLiteral(""), QStringLiteral("Cool ")});
    // A record without any lines shows that empty sections read back as no lines. The one after it
    // ends the whole text with a single empty direction, the hardest line to tell from the blank
    // lines that close a recipe.
    auto b = record(QStringLiteral("Bare"), {}, {});
    auto c = record(QStringLiteral("Last"), {QStringLiteral("x")}, {QStringLiteral("")});
    // The list holds bare pointers; a, b and c own the records and must stay alive as long as it
    // is used.
    const std::vector<RecipeRecord*> all{a.get(), b.get(), c.get()};
    // The way out is the real one: records to lines, lines to one text in the record's byte
    // encoding, then to Unicode, as the reader expects it.
    const QString text = ansi::toUnicode(joinLines(copyAllLines(all)));
    const ReadResult r = readClipboard(text, QStringLiteral("-"));
    QVERIFY2(r.problems.empty(), qPrintable(problemsText(r)));
    QCOMPARE(r.recipes.size(), all.size());
    for (std::size_t k = 0; k < all.size(); ++k) {
        const RecipeRecord& want = *all[k];
        const SourceRecipe& got = r.recipes[k];
        // Compared as bytes, so the conversion to Unicode and back is covered too and a blank at
        // either end counts.
        QCOMPARE(ansi::fromUnicode(got.title), QByteArray(want.Name.view().data(), want.Name.size()));
        QCOMPARE(ansi::fromUnicode(*got.group), QByteArray(" fruit"));
        QCOMPARE(*got.course, QStringLiteral("dessert "));
        QCOMPARE(*got.cuisine, QStringLiteral("Fran\u00e7aise"));
        // Qt treats an empty and a null QString as equal, so this asks for no text but not for a
        // particular kind of emptiness.
        QCOMPARE(*got.temp, QString());
        QCOMPARE(*got.total, QStringLiteral("01:30"));
        QCOMPARE(*got.serves, QStringLiteral("12"));
        QCOMPARE(got.comment, QStringLiteral("  two spaces first"));
        // The counts are compared before the lines, which makes the indexing in the loop below
        // valid and catches lost empty lines at the end.
        QCOMPARE(got.ingredients.size(), qsizetype(want.ingredientLines()));
        for (int i = 0; i < want.ingredientLines(); ++i)
            QCOMPARE(ansi::fromUnicode(got.ingredients[i]),
                     QByteArray(want.Ingredients[i].view().data(), want.Ingredients[i].size()));
        QCOMPARE(got.directions.size(), qsizetype(want.directionLines()));
        for (int i = 0; i < want.directionLines(); ++i)
            QCOMPARE(ansi::fromUnicode(got.directions[i]),
                     QByteArray(want.Directions[i].view().data(), want.Directions[i].size()));
    }
}

void TestReaders::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("want");

    // The mark is recognised and removed: the expected text begins with "C". The literals are
    // split where the next letter would be read as another hex digit.
    QTest::newRow("utf-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBF" "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e")
                                                 << int(Encoding::Auto) << QStringLiteral("Cr\u00e8me br\u00fbl\u00e9e");
    QTest::newRow("not utf-8: windows-1252") << QByteArray("Cr\xE8me \x80 5 \x93hot\x94") << int(Encoding::Auto)
                                            << QStringLiteral("Cr\u00e8me \u20ac 5 \u201chot\u201d");
    // The lead byte promises a second byte that does not come. One such fault makes the whole
    // input count as Windows-1252, where 0xC3 is a letter of its own.
    QTest::newRow("a truncated utf-8 sequence is windows-1252") << QByteArray("caf\xC3") << int(Encoding::Auto)
                                                               << QStringLiteral("caf\u00c3");
    // 0xC0 0xAF would be "/" in a form longer than needed, which UTF-8 forbids, so the bytes are
    // not accepted as UTF-8 and become two letters.
    QTest::newRow("an overlong utf-8 form is windows-1252") << QByteArray("a\xC0\xAF") << int(Encoding::Auto)
                                                           << QStringLiteral("a\u00c0\u00af");
    QTest::newRow("cp437: accents, fractions, degrees, box lines")
        << QByteArray("Cr\x88me \xAB c, 350\xF8 \x9B \xE1 \xC4\xB3\r\n") << int(Encoding::Cp437)
        << QStringLiteral("Cr\u00eame \u00bd c, 350\u00b0 \u00a2 \u00df \u2500\u2502\r\n");
    // An encoding asked for by name wins over what the bytes look like: two characters come out,
    // not the single one that UTF-8 would give.
    QTest::newRow("cp1252 asked for, though the bytes are utf-8") << QByteArray("\xC3\xA9") << int(Encoding::Cp1252)
                                                                 << QStringLiteral("\u00c3\u00a9");
    QTest::newRow("latin1: 0x80 is a control character") << QByteArray("\x80") << int(Encoding::Latin1)
                                                        << QStringLiteral("\u0080");
    // The length is passed because the bytes contain NULs; without it QByteArray would stop at the
    // first one.
    QTest::newRow("utf-16 little-endian without a mark")
        << QByteArray("S\0o\0u\0p\0 \0\xe8\0\r\0\n\0", 16) << int(Encoding::Auto) << QStringLiteral("Soup \u00e8\r\n");
    // The last four bytes are the pair D83C DF75: 0x3C shifted left by 10 is 0xF000, and adding
    // 0x375 and 0x10000 gives U+1F375.
    QTest::newRow("utf-16 big-endian without a mark, a pair of surrogates")
        << QByteArray("\0T\0e\0a\0 \0t\0i\0m\0e\0 \xd8\x3c\xdf\x75", 22) << int(Encoding::Auto)
        << QStringLiteral("Tea time \U0001f375");
    QTest::newRow("NULs among control characters are no utf-16")
        << QByteArray("\x01\0\x02\0", 4) << int(Encoding::Auto) << QString::fromUtf8("\x01\0\x02\0", 4);
    QTest::newRow("an odd number of bytes is no utf-16")
        << QByteArray("a\0b\0c", 5) << int(Encoding::Auto) << QString::fromUtf8("a\0b\0c", 5);
    // Every second byte must not merely be zero somewhere: here the zeros form a pair of their own
    // and "ab" and "cd" have none, so each byte stays one character.
    QTest::newRow("NUL pairs are no utf-16")
        << QByteArray("ab\0\0cd", 6) << int(Encoding::Auto) << QString::fromUtf8("ab\0\0cd", 6);
    // Only the first of the three pairs has a zero byte; the others are letters above U+0400. That
    // is too little evidence, and the bytes are read as UTF-8.
    QTest::newRow("mostly characters beyond ASCII are not told without a mark")
        << QByteArray("a\0\x31\x04\x32\x04", 6) << int(Encoding::Auto) << QString::fromUtf8("a\0\x31\x04\x32\x04", 6);
    QTest::newRow("utf-16 asked for as utf-8 stays utf-8")
        << QByteArray("a\0b\0", 4) << int(Encoding::Utf8) << QString::fromUtf8("a\0b\0", 4);
    // Asked for as UTF-8, the input does not fall back to Windows-1252 as it would on Auto: the
    // bad byte alone becomes U+FFFD.
    QTest::newRow("utf-8 asked for: a bad byte is replaced, the mark dropped")
        << QByteArray("\xEF\xBB\xBFok\xFF") << int(Encoding::Utf8) << QStringLiteral("ok\ufffd");
}

void TestReaders::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, want);
    QCOMPARE(decodeInput(bytes, Encoding(encoding)), want);
}

void TestReaders::detection_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<Format>>("want");

    QTest::newRow("meal-master header after other text, any name")
        << QByteArray("Some words\r\n\r\nMMMMM----- Recipe via Meal-Master (tm) v8.05\r\n") << "x.txt"
        << std::optional(Format::MealMaster);
    QTest::newRow("dash framing") << QByteArray("---------- Recipe via Meal-Master (tm) v7.07\n") << "x"
                                  << std::optional(Format::MealMaster);
    // The content speaks first: the heading inside outweighs the ".json" of the name.
    QTest::newRow("mastercook export, wrong extension")
        << QByteArray("\r\n                     *  Exported from  MasterCook  *\r\n") << "a.json"
        << std::optional(Format::MasterCook);
    QTest::newRow("json object after a mark and blanks") << QByteArray("\xEF\xBB\xBF \n{\"@type\":1}") << "a.txt"
                                                         << std::optional(Format::JsonLd);
    QTest::newRow("json list") << QByteArray("[{}]") << "" << std::optional(Format::JsonLd);
    QTest::newRow("html holding json-ld")
        << QByteArray("<!DOCTYPE html><script type=\"application/ld+json\">") << "page" << std::optional(Format::HtmlJsonLd);
    QTest::newRow("html without json-ld is a page of no recipe") << QByteArray("<html><p>hi</p>") << "page.txt"
                                                                  << std::optional(Format::HtmlJsonLd);
    // Some extensions decide by themselves and this one does not. The rows for .CKZ, .MMF and
    // .mxp, whose bytes tell nothing, are accepted by name, in either case of letters.
    QTest::newRow("html by its name alone is nothing") << QByteArray("plain words") << "page.html"
                                                       << std::optional<Format>();
    QTest::newRow("clipboard labels") << QByteArray("Recipe name:   Pie\r\nCourse type:   dessert\r\n") << "clip.txt"
                                      << std::optional(Format::Clipboard);
    QTest::newRow("csv header") << QByteArray("\"Title\",Servings,Ingredients\r\n") << "x.dat"
                                << std::optional(Format::Csv);
    QTest::newRow("our csv header") << QByteArray("Name,Group,Course,Cuisine,Effort,Temp,Total,Serves,Comment,Ingredients,Directions\n")
                                    << "" << std::optional(Format::Csv);
    // One length byte, five letters and two NULs make the 8 bytes given; the split keeps the "A"
    // out of the hex escape.
    QTest::newRow("recipe file by extension") << QByteArray("\x05" "Apple\0\0", 8) << "r.CKZ"
                                              << std::optional(Format::RecipeFile);
    QTest::newRow("mmf by extension") << QByteArray("nothing telling") << "old.MMF" << std::optional(Format::MealMaster);
    QTest::newRow("mxp by extension") << QByteArray("") << "x.mxp" << std::optional(Format::MasterCook);
    QTest::newRow("nothing tells") << QByteArray("\x01\x02\x03") << "blob.bin" << std::optional<Format>();
}

void TestReaders::detection()
{
    QFETCH(QByteArray, head);
    QFETCH(QString, name);
    QFETCH(std::optional<Format>, want);
    QCOMPARE(detectFormat(head, name), want);
}

void TestReaders::durations_data()
{
    // Each text goes to both parsers. The strict one takes ISO durations alone; the lenient one
    // must accept these with the same result and understand hand-written times besides.
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int>>("iso");
    QTest::addColumn<std::optional<int>>("anyText");

    using M = std::optional<int>;
    QTest::newRow("hours and minutes") << "PT1H30M" << M(90) << M(90);
    QTest::newRow("zero days") << "P0DT45M" << M(45) << M(45);
    QTest::newRow("a day") << "P1D" << M(1440) << M(1440);
    // 90 seconds are 1.5 minutes, rounded up to 2 and not cut to 1.
    QTest::newRow("seconds round") << "PT90S" << M(2) << M(2);
    QTest::newRow("fraction of an hour") << "PT1.5H" << M(90) << M(90);
    QTest::newRow("months have no length") << "P1M" << M() << M();
    QTest::newRow("no unit") << "PT15" << M() << M();
    QTest::newRow("only P") << "P" << M() << M();
    // The number times 60 is far beyond an int, so the result must be "no time" instead of a
    // wrapped value.
    QTest::newRow("huge") << "PT99999999999H" << M() << M();
    QTest::newRow("plain minutes") << "45" << M() << M(45);
    QTest::newRow("h:mm") << "1:30" << M() << M(90);
    QTest::newRow("words") << "1 hr 30 min" << M() << M(90);
    QTest::newRow("hours alone") << "2 hours" << M() << M(120);
    // The number after the "h" has no unit and is taken as minutes: 60 + 30 = 90.
    QTest::newRow("1h30") << "1h30" << M() << M(90);
    QTest::newRow("not a time") << "overnight" << M() << M();
}

void TestReaders::durations()
{
    QFETCH(QString, text);
    QFETCH(std::optional<int>, iso);
    QFETCH(std::optional<int>, anyText);
    QCOMPARE(describe(detail::parseIsoDuration(text)), describe(iso));
    QCOMPARE(describe(detail::parseTimeText(text)), describe(anyText));
}

void TestReaders::hostileInput_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    // The counts are totals of the input, not of what is stored: the test adds the kept lines to
    // those that were merely counted, so the numbers here do not depend on the reader's limits.
    QTest::addColumn<int>("recipes");
    QTest::addColumn<int>("ingredients"); // of the first recipe, -1 when no recipe
    QTest::addColumn<int>("directions");  // its direction lines, or for paragraphs the characters only counted

    const QString mmHead = u"MMMMM----- Recipe via Meal-Master (tm) v8.05\n\n      Title: Big\n\n"_s;
    QString many = mmHead;
    for (int i = 0; i < 100000; ++i)
        many += u"      1 c  Flour\n"_s;
    many += u"MMMMM\n"_s;
    QTest::newRow("meal-master recipe of 100,000 lines") << int(Format::MealMaster) << many << 1 << 100000 << 0;
    // One line of 1,048,576 characters is still one ingredient: length alone neither splits nor
    // rejects it.
    QTest::newRow("meal-master line of 1 MB")
        << int(Format::MealMaster) << mmHead + u"      1 c  "_s + QString(1 << 20, QLatin1Char('x')) + u"\nMMMMM\n"_s
        << 1 << 1 << 0;
    // 1,639 paragraphs of 5 characters fill the kept 8,192; each other one
    // counts its 5 and the blank before it.
    QTest::newRow("meal-master recipe of 100,000 paragraphs")
        << int(Format::MealMaster)
        << mmHead + u"      1 c  Flour\n\n"_s + u"Stir.\n\n"_s.repeated(100000) + u"MMMMM\n"_s << 1 << 1
        << (100000 - 1639) * 6;
    QTest::newRow("mastercook recipe of 100,000 ingredient lines")
        << int(Format::MasterCook)
        << u"                     *  Exported from  MasterCook  *\n\n                                  Big\n\n"
           "Recipe By     : \nServing Size  : 1\n\n"
           "  Amount  Measure       Ingredient -- Preparation Method\n"
           "--------  ------------  --------------------------------\n"_s
            + u"  1       c             flour\n"_s.repeated(100000)
        << 1 << 100000 << 0;
    const QString clipHead = u"Recipe name:   Big\nCourse type:   \nGroup type:    \nCuisine type:  \n"
                             "Effort amount: \nServing temp:  \nCooking temp:  \nNumber served: \nComments:      \n\n"
                             "Ingredients:\n"_s;
    // The 100,000 empty lines before "stir" are directions and make 100,001 with it, because text
    // follows them. The blank line after the ingredients and those that close the recipe are
    // separators and are not counted.
    QTest::newRow("clipboard text of 100,000 lines each")
        << int(Format::Clipboard)
        << clipHead + u"flour\n"_s.repeated(100000) + u"\nDirections:\n"_s + u"\n"_s.repeated(100000) + u"stir\n\n\n"_s
        << 1 << 100000 << 100001;
    // "Stir." has 5 characters: after 1,638 steps 8,190 are kept, just under 8,192, so one more is
    // taken and 8,195 are kept. The other 98,361 count 6 each, 590,166 in all.
    QTest::newRow("json-ld of 100,000 ingredients and steps")
        << int(Format::JsonLd)
        << u"{\"@type\": \"Recipe\", \"name\": \"Big\", \"recipeIngredient\": ["_s + u"\"flour\", "_s.repeated(99999)
            + u"\"salt\"], \"recipeInstructions\": ["_s + u"\"Stir.\", "_s.repeated(99999) + u"\"Stir.\"]}"_s
        << 1 << 100000 << (100000 - 1639) * 6;
    // The cell ends with a line break, which closes the last line and does not open an empty one
    // after it.
    QTest::newRow("csv cells of 100,000 lines")
        << int(Format::Csv) << u"title,ingredients\nA,\""_s + u"flour\n"_s.repeated(100000) + u"\"\n"_s << 1 << 100000
        << 0;
    QByteArray binary(1 << 16, '\0');
    // A fixed formula instead of random bytes, so that a failure can be repeated. The largest
    // product, 65,535 * 7,919, still fits an int.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 7919) >> 3);
    const QString junk = decodeInput(binary, Encoding::Auto);
    for (int f : {int(Format::MealMaster), int(Format::MasterCook), int(Format::Clipboard)})
        QTest::addRow("binary bytes as format %d", f) << f << junk << 0 << -1 << 0;
    // Not one bracket is closed. A parser that called itself at each level without a bound could
    // exhaust the stack before it reached the end.
    QTest::newRow("json nested 100,000 deep")
        << int(Format::JsonLd) << QString(100000, QLatin1Char('[')) << 0 << -1 << 0;
    QTest::newRow("json nested 1000 deep, valid")
        << int(Format::JsonLd) << QString(1000, QLatin1Char('[')) + QString(1000, QLatin1Char(']')) << 0 << -1 << 0;
    QTest::newRow("csv field of 1 MB in quotes")
        << int(Format::Csv) << u"title,ingredients\nA,\""_s + QString(1 << 20, QLatin1Char('y')) + u"\"\n"_s << 1 << 1
        << 0;
    QString rows = u"title,ingredients\n"_s;
    for (int i = 0; i < 20000; ++i)
        rows += u"\"open,x\n"_s;
    // Each row opens a quote anew. A reader that searched the whole rest of the text again from
    // every row would need time growing with the square of their number.
    QTest::newRow("csv of 20,000 open quotes") << int(Format::Csv) << rows << 0 << -1 << 0;
}

void TestReaders::hostileInput()
{
    // A clean result or a reported problem, quickly: every reader is linear.
    QFETCH(int, format);
    QFETCH(QString, text);
    QFETCH(int, recipes);
    QFETCH(int, ingredients);
    QFETCH(int, directions);
    // The format is given, not detected, so each text reaches the reader it was built for even
    // where detection would refuse it.
    const ReadResult r = readText(Format(format), text, QStringLiteral("big"));
    QCOMPARE(int(r.recipes.size()), recipes);
    // -1 marks the rows that expect no recipe; there is no first recipe to look at below.
    if (ingredients < 0)
        return;
    // A reader keeps what can reach the record and counts the rest.
    const SourceRecipe& s = r.recipes[0];
    QVERIFY(s.ingredients.size() <= kKeptLines);
    // Kept and counted lines must add up to the input's: a line may go unstored, but not
    // unmentioned.
    QCOMPARE(int(s.ingredients.size() + s.ingredientsNotKept), ingredients);
    if (s.directionsAreLines) {
        QVERIFY(s.directions.size() <= kKeptLines);
        QCOMPARE(int(s.directions.size() + s.directionsNotKept), directions);
    } else {
        // The limit is tested before a paragraph is added, so the last one may reach past it: in
        // the "Stir." rows 8,195 are kept against 8,192.
        QVERIFY(s.directionText < kKeptText + 8);
        // For paragraphs this number counts characters instead of lines, which is why nothing is
        // added to it here.
        QCOMPARE(int(s.directionsNotKept), directions);
    }
}

QTEST_GUILESS_MAIN(TestReaders)
#include "tst_readers.moc"
