// The matching behind the searches by name, by ingredient and by several
// properties.
#include "data/recipe_search.h"
#include "fail_on_warning.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstring>
#include <string>

using namespace cko;

namespace {

RecordPtr recipe(std::string_view name, std::initializer_list<std::string_view> ingredients = {})
{
    auto r = newRecord();
    r->Name.assign(name);
    int k = 0;
    for (std::string_view line : ingredients)
        r->Ingredients[k++].assign(line);
    r->IngredientCount.set(static_cast<std::int16_t>(k));
    return r;
}

// Positions in `list` of the records in `found`, as "0,2,3".
QString positions(const RecipeList& list, const SearchList& found)
{
    QStringList out;
    for (const RecipeRecord* r : found)
        for (int i = 0; i < list.count(); ++i)
            if (list.at(i) == r)
                out << QString::number(i);
    return out.join(u',');
}

std::string bytes(const QByteArray& a) { return std::string(a.constData(), static_cast<std::size_t>(a.size())); }

} // namespace

class TestRecipeSearch : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void byName_data();
    void byName();
    void ingredientLine_data();
    void ingredientLine();
    void preparedQueryAgreesWithPlainSearch();
    void ingredientRecipes_data();
    void ingredientRecipes();
    void damagedRecordsStayInside();
    void special_data();
    void special();
    void specialCollectsInListOrder();
    void splitWalksKeepThePlainWalk_data();
    void splitWalksKeepThePlainWalk();
    void searchListAsViewOfTheList();
    void sortedLookupsAgreeWithTheWalk_data();
    void sortedLookupsAgreeWithTheWalk();
};

void TestRecipeSearch::byName_data()
{
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QString>("found");
    // Sorted list: 0 "", 1 "Apple Pie", 2 "Stew", 3 "Stew", 4 "Stew",
    // 5 "Twenty characters!!!", 6 "apple pie", 7 "apple pie ".
    // Unsorted list: the same names, appended as 4 Stew, 0 "", 6, 2 Stew,
    // 1, 7, 3 Stew, 5.
    for (const bool sorted : {true, false}) {
        const char* tag = sorted ? "sorted: " : "unsorted: ";
        auto row = [&](const char* name) -> QTestData& { return QTest::newRow((QByteArray(tag) + name).constData()) << sorted; };
        row("case distinct") << QByteArray("apple pie") << (sorted ? "6" : "2");
        row("capitals") << QByteArray("Apple Pie") << (sorted ? "1" : "4");
        row("trailing blank is part of the name") << QByteArray("apple pie ") << (sorted ? "7" : "5");
        row("three of one name, in list order") << QByteArray("Stew") << (sorted ? "2,3,4" : "0,3,6");
        row("no such name") << QByteArray("Soup") << "";
        row("25 characters cut to 20") << QByteArray("Twenty characters!!!xxxxx") << (sorted ? "5" : "7");
        row("empty name") << QByteArray("") << (sorted ? "0" : "1");
        row("after the last") << QByteArray("zzz") << "";
    }
}

void TestRecipeSearch::byName()
{
    QFETCH(bool, sorted);
    QFETCH(QByteArray, query);
    QFETCH(QString, found);
    RecipeList list;
    if (sorted) {
        for (const char* n : {"", "Apple Pie", "Stew", "Stew", "Stew", "Twenty characters!!!", "apple pie", "apple pie "})
            list.append(recipe(n));
        QVERIFY(list.knownSorted());
    } else {
        for (const char* n : {"Stew", "", "apple pie", "Stew", "Apple Pie", "apple pie ", "Stew", "Twenty characters!!!"})
            list.append(recipe(n));
        QVERIFY(!list.knownSorted());
    }
    SearchList out;
    CollectByName(list, bytes(query), out);
    QCOMPARE(positions(list, out), found);
    // What the lookup finds is always among what the walk collects.
    const int pos = FindRecipe(list, bytes(query));
    QCOMPARE(pos >= 0, !out.empty());
    // Collected from where the lookup found the name: the same records.
    if (pos >= 0) {
        SearchList fromLast;
        CollectByName(list, bytes(query), pos, fromLast);
        QCOMPARE(positions(list, fromLast), found);
    }
}

void TestRecipeSearch::ingredientLine_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("match");
    const QByteArray forty = "1234567890123456789012345678901234567890";
    QTest::newRow("plural") << QByteArray("egg") << QByteArray("2 eggs") << true;
    QTest::newRow("at the start") << QByteArray("egg") << QByteArray("eggplant, sliced") << true;
    QTest::newRow("in the middle") << QByteArray("egg") << QByteArray("1 egg yolk") << true;
    QTest::newRow("capital does not match") << QByteArray("egg") << QByteArray("Eggs") << false;
    QTest::newRow("at the end") << QByteArray("salt") << QByteArray("a pinch of salt") << true;
    QTest::newRow("empty query") << QByteArray("") << QByteArray("2 eggs") << false;
    QTest::newRow("empty line") << QByteArray("e") << QByteArray("") << false;
    QTest::newRow("query longer than line") << QByteArray("eggs ") << QByteArray("eggs") << false;
    QTest::newRow("single byte") << QByteArray("y") << QByteArray("1 egg yolk") << true;
    QTest::newRow("overlapping prefix") << QByteArray("aab") << QByteArray("aaab") << true;
    QTest::newRow("near miss") << QByteArray("abcd") << QByteArray("abcabdabc") << false;
    QTest::newRow("blanks count") << QByteArray("egg ") << QByteArray("2 eggs") << false;
    QTest::newRow("40 characters, equal line") << forty << forty << true;
    QTest::newRow("40 characters, last differs") << forty << (forty.left(39) + "x") << false;
    QTest::newRow("accented bytes") << QByteArray("cr\xe8me") << QByteArray("1 cup cr\xe8me fra\xee" "che") << true;
    QTest::newRow("accent is not the plain letter") << QByteArray("creme") << QByteArray("cr\xe8me") << false;
}

void TestRecipeSearch::ingredientLine()
{
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, line);
    QFETCH(bool, match);
    QCOMPARE(IngredientMatches(bytes(query), bytes(line)), match);
    const IngredientQuery prepared(bytes(query));
    QCOMPARE(prepared.matches(bytes(line)), match);
}

// The prepared search must give the plain answer for every query and line;
// short texts over two letters hit every shift of the table.
void TestRecipeSearch::preparedQueryAgreesWithPlainSearch()
{
    QRandomGenerator rng(4711);
    auto text = [&](int maxLen) {
        std::string s(static_cast<std::size_t>(rng.bounded(maxLen + 1)), 'a');
        for (char& c : s)
            c = rng.bounded(2) ? 'a' : '\xe9';
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string query = text(6);
        const std::string line = text(12);
        const IngredientQuery prepared(query);
        if (prepared.matches(line) != IngredientMatches(query, line))
            QFAIL(qPrintable(QStringLiteral("query %1, line %2")
                                 .arg(QString::fromLatin1(query.c_str()), QString::fromLatin1(line.c_str()))));
    }
}

void TestRecipeSearch::ingredientRecipes_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QString>("found");
    // 0 "a": "2 eggs", "1 egg yolk", "egg white"  (three hits, one entry)
    // 1 "b": no ingredient lines; "egg" in its name only
    // 2 "c": "Eggs"
    // 3 "d": "flour", "eggplant, sliced"
    QTest::newRow("many hits in one recipe counted once") << QByteArray("egg") << "0,3";
    QTest::newRow("only the capital line") << QByteArray("Egg") << "2";
    QTest::newRow("empty query") << QByteArray("") << "";
    QTest::newRow("no hit") << QByteArray("butter") << "";
    QTest::newRow("a later line matches") << QByteArray("sliced") << "3";
}

void TestRecipeSearch::ingredientRecipes()
{
    QFETCH(QByteArray, query);
    QFETCH(QString, found);
    RecipeList list;
    list.append(recipe("a", {"2 eggs", "1 egg yolk", "egg white"}));
    list.append(recipe("b egg"));
    list.append(recipe("c", {"Eggs"}));
    list.append(recipe("d", {"flour", "eggplant, sliced"}));
    SearchList out;
    CollectByIngredient(list, bytes(query), out);
    QCOMPARE(positions(list, out), found);
}

// A damaged count or length byte never makes a search read or match past
// what the record holds.
void TestRecipeSearch::damagedRecordsStayInside()
{
    RecipeList list;
    auto big = recipe("count above forty");
    big->Ingredients[39].assign("saffron");
    big->IngredientCount.set(1000);
    list.append(std::move(big));

    auto negative = recipe("negative count", {"saffron"});
    negative->IngredientCount.set(-3);
    list.append(std::move(negative));

    // A length byte of 255 is taken as 40; "ab" + "cd" only meet across
    // the next line's length byte, so "abcd" must not be found.
    auto longLine = recipe("long length byte", {"", ""});
    std::memset(longLine->Ingredients[0].chars, 'x', 40);
    longLine->Ingredients[0].chars[38] = 'a';
    longLine->Ingredients[0].chars[39] = 'b';
    longLine->Ingredients[0].length = 255;
    longLine->Ingredients[1].assign("cd");
    list.append(std::move(longLine));

    SearchList out;
    CollectByIngredient(list, "saffron", out);
    QCOMPARE(positions(list, out), QStringLiteral("0"));
    out.clear();
    CollectByIngredient(list, "abcd", out);
    QCOMPARE(positions(list, out), QString());
    out.clear();
    CollectByIngredient(list, "xab", out);
    QCOMPARE(positions(list, out), QStringLiteral("2"));
}

namespace {

RecordPtr described(const char* group, const char* course, const char* effort, const char* cuisine,
                    const char* temp, const char* serves, const char* total)
{
    auto r = newRecord();
    r->Group.assign(group);
    r->Course.assign(course);
    r->Effort.assign(effort);
    r->Cuisine.assign(cuisine);
    r->Temp.assign(temp);
    r->Serves.assign(serves);
    r->Total.assign(total);
    return r;
}

SpecialCriteria::Property prop(const char* text) { return {true, text, true}; }

SpecialCriteria timed(SpecialCriteria::TimeMode mode, const char* a, const char* b = "")
{
    SpecialCriteria c;
    c.timeChecked = true;
    c.timeMode = mode;
    // Times that the selected mode does not read hold something that would
    // change the answer if it were read.
    c.exact = c.from = c.to = c.atMost = c.atLeast = "00:45";
    switch (mode) {
    case SpecialCriteria::TimeMode::Exact: c.exact = a; break;
    case SpecialCriteria::TimeMode::Between: c.from = a; c.to = b; break;
    case SpecialCriteria::TimeMode::Less: c.atMost = a; break;
    case SpecialCriteria::TimeMode::Greater: c.atLeast = a; break;
    }
    return c;
}

} // namespace

Q_DECLARE_METATYPE(cko::SpecialCriteria)

void TestRecipeSearch::special_data()
{
    using M = SpecialCriteria::TimeMode;
    QTest::addColumn<SpecialCriteria>("criteria");
    QTest::addColumn<QString>("found");
    // Totals of the recipes 0..7: "00:30", "00:45", "01:00", "00:59",
    // "01:01", "02:15", "", "00:29".
    QTest::newRow("between 00:30 and 01:00, both ends in") << timed(M::Between, "00:30", "01:00") << "0,1,2,3";
    QTest::newRow("between reversed finds nothing") << timed(M::Between, "01:00", "00:30") << "";
    QTest::newRow("less 01:00 includes the bound") << timed(M::Less, "01:00") << "0,1,2,3,6,7";
    QTest::newRow("greater 01:00 includes the bound") << timed(M::Greater, "01:00") << "2,4,5";
    QTest::newRow("exact 00:59") << timed(M::Exact, "00:59") << "3";
    QTest::newRow("exact 00:00 finds none of them") << timed(M::Exact, "00:00") << "";
    QTest::newRow("empty total passes less 00:00") << timed(M::Less, "00:00") << "6";
    QTest::newRow("empty total fails greater 00:00") << timed(M::Greater, "00:00") << "0,1,2,3,4,5,7";
    QTest::newRow("longer text is greater than its beginning") << timed(M::Less, "01:00x") << "0,1,2,3,6,7";
    QTest::newRow("exact text longer than the field") << timed(M::Exact, "00:300") << "";

    SpecialCriteria c;
    c.group = prop("diner");
    QTest::newRow("group diner") << c << "0,1,2,3,4,5,6";
    c.group = prop("Diner");
    QTest::newRow("group Diner does not match diner") << c << "7";
    c = {};
    c.serves = prop("04");
    QTest::newRow("serves 04 does not match 4") << c << "";
    c.serves = prop("4");
    QTest::newRow("serves 4") << c << "0,1,2,3,4,5,6";
    c = {};
    c.course = prop("main");
    c.effort = prop("easy");
    c.cuisine = prop("Brazilian");
    c.temp = prop("hot");
    QTest::newRow("four properties at once") << c << "1,5";
    c.temp = {false, "cold", true};
    QTest::newRow("an unchecked box does not matter") << c << "1,4,5";
    c.cuisine.matchable = false;
    QTest::newRow("text no record can hold") << c << "";
    c = timed(M::Between, "00:30", "01:00");
    c.effort = prop("easy");
    QTest::newRow("property and time together") << c << "1,2,3";
    QTest::newRow("nothing checked passes all") << SpecialCriteria{} << "0,1,2,3,4,5,6,7";
}

void TestRecipeSearch::special()
{
    QFETCH(SpecialCriteria, criteria);
    QFETCH(QString, found);
    RecipeList list;
    list.append(described("diner", "main", "hard", "Brazilian", "hot", "4", "00:30"));
    list.append(described("diner", "main", "easy", "Brazilian", "hot", "4", "00:45"));
    list.append(described("diner", "side", "easy", "Brazilian", "hot", "4", "01:00"));
    list.append(described("diner", "main", "easy", "Thai", "hot", "4", "00:59"));
    list.append(described("diner", "main", "easy", "Brazilian", "warm", "4", "01:01"));
    list.append(described("diner", "main", "easy", "Brazilian", "hot", "4", "02:15"));
    list.append(described("diner", "main", "average", "Brazilian", "hot", "4", ""));
    list.append(described("Diner", "main", "average", "Brazilian", "hot", "04 ", "00:29"));
    SearchList out;
    CollectSpecial(list, criteria, out);
    QCOMPARE(positions(list, out), found);
}

void TestRecipeSearch::specialCollectsInListOrder()
{
    RecipeList list;
    list.append(described("x", "", "", "", "", "", "01:00"));
    list.append(described("y", "", "", "", "", "", "01:00"));
    list.append(described("x", "", "", "", "", "", "01:00"));
    SpecialCriteria c;
    c.group = prop("x");
    SearchList out{list.at(1)};
    CollectSpecial(list, c, out);
    // Appends behind what was there; the caller empties the list first.
    QCOMPARE(positions(list, out), QStringLiteral("1,0,2"));
}

namespace {

// `count` records: about a third hold "egg" in some ingredient line, about
// a fifth are "diner"/"main"; every seventh is damaged (a count outside
// 0..40, a length byte above its field's capacity, or "egg" only behind the
// lines in use).
void fillMixed(RecipeList& list, int count)
{
    QRandomGenerator rng(static_cast<quint32>(count) * 7919u + 1u);
    const char* words[] = {"2 eggs", "flour", "1 egg yolk", "salt", "butter", "eggplant", "Egg", "milk"};
    for (int i = 0; i < count; ++i) {
        auto r = newRecord();
        r->Name.assign("r" + std::to_string(i));
        const int lines = rng.bounded(6);
        for (int k = 0; k < lines; ++k)
            r->Ingredients[k].assign(words[rng.bounded(8)]);
        r->IngredientCount.set(static_cast<std::int16_t>(lines));
        r->Group.assign(rng.bounded(3) ? "diner" : "fish");
        r->Course.assign(rng.bounded(2) ? "main" : "side");
        if (i % 7 == 3) {
            switch (rng.bounded(4)) {
            case 0: // lines behind the count hold the word
                r->Ingredients[lines].assign("egg");
                break;
            case 1: // a count far above 40, the last line holding the word
                r->Ingredients[39].assign("xx egg");
                r->IngredientCount.set(32000);
                break;
            case 2: // a negative count
                r->IngredientCount.set(-2);
                break;
            case 3: // length bytes above the capacity
                r->Ingredients[0].length = 200;
                r->Group.length = 255;
                break;
            }
        }
        list.append(std::move(r));
    }
}

} // namespace

void TestRecipeSearch::splitWalksKeepThePlainWalk_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("minPerPart");
    QTest::newRow("empty list, parts of one") << 0 << 1;
    QTest::newRow("one record, parts of one") << 1 << 1;
    QTest::newRow("two records, one each") << 2 << 1;
    QTest::newRow("13 records, parts of one") << 13 << 1;
    QTest::newRow("1000 records, parts of 3") << 1000 << 3;
    QTest::newRow("1000 records, parts of 499: two") << 1000 << 499;
    QTest::newRow("1000 records, parts of 501: one walk") << 1000 << 501;
    QTest::newRow("4099 records, parts of 64") << 4099 << 64;
    QTest::newRow("4099 records, the program's parts: one walk") << 4099 << int(kMinRecordsPerPart);
}

// However a walk is split, the hits and their order are those of one plain
// walk from the first record to the last, behind what `out` held before.
void TestRecipeSearch::splitWalksKeepThePlainWalk()
{
    QFETCH(int, count);
    QFETCH(int, minPerPart);
    RecipeList list;
    fillMixed(list, count);
    RecipeRecord before {};

    const IngredientQuery egg("egg");
    SearchList plain{&before};
    for (int i = 0; i < list.count(); ++i)
        if (egg.matches(*list.at(i)))
            plain.push_back(list.at(i));
    SearchList split{&before};
    CollectByIngredient(list, "egg", split, static_cast<std::size_t>(minPerPart));
    QCOMPARE(split, plain);

    SpecialCriteria c;
    c.group = prop("diner");
    c.course = prop("main");
    plain = {&before};
    for (int i = 0; i < list.count(); ++i)
        if (SpecialMatches(c, *list.at(i)))
            plain.push_back(list.at(i));
    split = {&before};
    CollectSpecial(list, c, split, static_cast<std::size_t>(minPerPart));
    QCOMPARE(split, plain);
    // The data holds hits and misses, so the order is really compared.
    if (count >= 1000)
        QVERIFY(plain.size() > 100 && plain.size() < static_cast<std::size_t>(count));
}

void TestRecipeSearch::sortedLookupsAgreeWithTheWalk_data()
{
    QTest::addColumn<int>("count");
    const int step = static_cast<int>(RecipeList::kSampleStep);
    for (int count : {0, 1, step - 1, step, step + 1, 2 * step, 2 * step + 1, 1000})
        QTest::addRow("%d records", count) << count;
}

// On a sorted list the name lookups find what a walk over every record
// finds, for every name in it and for names before, between and behind
// them, in runs of equal names that cross the sampled places; and again
// after the list has changed.
void TestRecipeSearch::sortedLookupsAgreeWithTheWalk()
{
    QFETCH(int, count);
    RecipeList list;
    QRandomGenerator rng(static_cast<quint32>(count) + 17u);
    std::string name = "b";
    for (int i = 0; i < count; ++i) {
        if (rng.bounded(3) == 0) // runs of one to many equal names
            name = "b" + std::to_string(100000 + i * 2);
        list.append(recipe(name));
    }
    QVERIFY(list.knownSorted());

    auto check = [&] {
        std::vector<std::string> keys{"", "a", "b", "c", std::string(20, '\xff'), "b1", "b100000x"};
        for (const RecipeRecord* r : list.records()) {
            keys.emplace_back(r->Name.view());
            keys.push_back(keys.back() + "0"); // between this name and the next
        }
        for (const std::string& key : keys) {
            int last = -1;
            SearchList walk;
            for (int i = 0; i < list.count(); ++i)
                if (list.at(i)->Name.view() == key) {
                    last = i;
                    walk.push_back(list.at(i));
                }
            QCOMPARE(FindRecipe(list, key), last);
            SearchList found;
            CollectByName(list, key, found);
            QCOMPARE(found, walk);
            if (last >= 0) {
                // From the lookup's place, without a second lookup.
                SearchList fromLast;
                CollectByName(list, key, last, fromLast);
                QCOMPARE(fromLast, walk);
            }
        }
    };
    check();
    if (count == 0)
        return;
    // A new name in the middle, the first record gone, the last replaced.
    InsertRecipe(list, recipe("b100000"), [] { return NameTaken::AddNew; });
    check();
    list.removeAt(0);
    check();
    list.replaceAt(list.count() - 1, recipe(std::string(list.at(list.count() - 1)->Name.view())));
    QVERIFY(list.knownSorted());
    check();
}

// A search list that shows the whole list holds no copy of it; changing it
// takes a copy first, and the list's records stay as they were.
void TestRecipeSearch::searchListAsViewOfTheList()
{
    RecipeList list;
    for (const char* n : {"Apple Pie", "Bread", "Stew"})
        list.append(recipe(n));
    SearchList all;
    all.push_back(list.at(2));
    all.showAll(list);
    QVERIFY(all.isView());
    QCOMPARE(all.data(), list.records().data());
    QCOMPARE(all.size(), std::size_t(3));
    QCOMPARE(all[1], list.at(1));
    QCOMPARE(positions(list, all), QStringLiteral("0,1,2"));

    SearchList grown = all;
    grown.push_back(list.at(0));
    QVERIFY(!grown.isView());
    QCOMPARE(positions(list, grown), QStringLiteral("0,1,2,0"));
    QCOMPARE(list.count(), 3);
    QVERIFY(all.isView());

    SearchList joined = all;
    const SearchList more{list.at(1)};
    joined.insert(joined.end(), more.begin(), more.end());
    QCOMPARE(positions(list, joined), QStringLiteral("0,1,2,1"));

    all.clear();
    QVERIFY(!all.isView());
    QVERIFY(all.empty());
    QCOMPARE(list.count(), 3);
}

QTEST_APPLESS_MAIN(TestRecipeSearch)
#include "tst_recipe_search.moc"
