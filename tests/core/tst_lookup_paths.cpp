// The quick paths of the recipe lists and the ingredient search give exactly
// what the plain walks give: InsertRecipe and FindRecipe search a list known
// to be in name order by halving, and walk any other list from the front;
// the ingredient search scans a record's lines as one block. Each is checked
// here against a straightforward walk written out in the test.
#include "data/recipe_list.h"
#include "data/recipe_search.h"
#include "fail_on_warning.h"

#include <QRandomGenerator>
#include <QTest>

#include <string>
#include <vector>

using namespace cko;

// Lets a list of names be a column of test data. It must stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// A record's identity travels in its comment.
RecordPtr named(const std::string& name, const std::string& id)
{
    auto r = newRecord();
    r->Name.assign(name);
    r->Comment.assign(id);
    return r;
}

// Equality compares name and identity, so two records of the same name in swapped places count as
// a difference.
struct Entry {
    std::string name;
    std::string id;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> contents(const RecipeList& list)
{
    std::vector<Entry> out;
    for (int i = 0; i < list.count(); ++i)
        out.push_back({std::string(list.at(i)->Name.view()), std::string(list.at(i)->Comment.view())});
    return out;
}

// Writes a list as "Pie#2, Pie#3", so that a failed comparison shows which of several equal names
// is out of place.
QString show(const std::vector<Entry>& v)
{
    QStringList parts;
    for (const Entry& e : v)
        parts << QStringLiteral("%1#%2").arg(QString::fromLatin1(e.name.c_str()), QString::fromLatin1(e.id.c_str()));
    return parts.join(QLatin1String(", "));
}

// InsertRecipe as a walk from the front; returns the position asked about,
// or -1 when nothing was asked.
int walkInsert(std::vector<Entry>& v, const Entry& e, bool replace)
{
    if (v.empty()) {
        v.push_back(e);
        return -1;
    }
    std::size_t i = 0;
    // Stops at the last entry at the latest, so i stays valid for the comparison below; the empty
    // list was dealt with above. In a list out of order it stops at the first name that is not
    // smaller, whatever follows: "B" goes in front of a leading "Stew".
    while (i < v.size() - 1 && compareNames(e.name, v[i].name) > 0)
        ++i;
    const int c = compareNames(e.name, v[i].name);
    int asked = -1;
    if (c == 0) {
        // The first entry of that name is the one asked about. Replacing puts the new record in
        // its place; adding puts the new one in front of it.
        asked = static_cast<int>(i);
        if (replace) {
            v[i] = e;
            return asked;
        }
    }
    // True only when the walk ran to the last entry and the name is greater still. "Z" behind "A"
    // and "Pie" is appended, while "B" stops at "Pie" and goes before it.
    if (c > 0)
        v.push_back(e);
    else
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(i), e);
    return asked;
}

// FindRecipe as a walk over every record.
int walkFind(const std::vector<Entry>& v, const std::string& query)
{
    // Names hold 20 characters, so a longer query is cut first: "Twenty characters!!xyz" is looked
    // up as "Twenty characters!!x".
    const std::string key = query.substr(0, 20);
    int found = -1;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].name == key)
            found = static_cast<int>(i);
    return found;
}

// The identity of a record is its starting position, which makes records of equal name
// distinguishable. entriesOf() numbers the model in the same way.
RecipeList listOf(const std::vector<std::string>& names)
{
    RecipeList list;
    int id = 0;
    for (const std::string& n : names)
        list.append(named(n, std::to_string(id++)));
    return list;
}

std::vector<Entry> entriesOf(const std::vector<std::string>& names)
{
    std::vector<Entry> v;
    int id = 0;
    for (const std::string& n : names)
        v.push_back({n, std::to_string(id++)});
    return v;
}

// In order as compareNames sees it, with capitals before small letters, so "apple" comes last.
// Repeated names are there to test which of them is chosen.
const std::vector<std::string> kOrdered = {"", "A", "Pie", "Pie", "Pie crust", "Stew", "Stew", "Stew",
                                           "Twenty characters!!", "apple"};
// The same ten names as in kOrdered, out of order, so the plain walk has to be used.
const std::vector<std::string> kUnordered = {"Stew", "", "apple", "Pie", "Stew", "A", "Pie crust", "Pie", "Stew",
                                             "Twenty characters!!"};
// Probes that fall before, between and behind the names, hit them exactly, or miss them by a
// trailing blank or one more letter. Two are as long as the 20 characters of a name or longer.
const std::vector<std::string> kProbes = {"", "0", "A", "B", "Pie", "Pie ", "Pie crust", "Pied", "Stew", "Stew ",
                                          "Z", "apple", "apples", "zzz", "Twenty characters!!", "Twenty characters!!!",
                                          "Twenty characters!!xyz"};

} // namespace

// The tests keep a model beside the real list: the functions under test work on a RecipeList, the
// walks above on a vector of entries built from the same names, and the two are compared
// afterwards.
class TestLookupPaths : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void lists_data();
    void insertAgreesWithWalk_data();
    void insertAgreesWithWalk();
    void findAgreesWithWalk_data();
    void findAgreesWithWalk();
    void randomInsertsAgreeWithWalk();
    void ingredientBlockScanAgreesWithLines();
};

// Not a test, as its name ends in _data; it holds the rows that findAgreesWithWalk_data() takes
// over.
void TestLookupPaths::lists_data()
{
    QTest::addColumn<std::vector<std::string>>("names");
    QTest::addColumn<bool>("ordered");
    QTest::newRow("ordered, with duplicates") << kOrdered << true;
    QTest::newRow("unordered, with duplicates") << kUnordered << false;
    QTest::newRow("one record") << std::vector<std::string>{"Pie"} << true;
    QTest::newRow("all one name") << std::vector<std::string>{"Stew", "Stew", "Stew"} << true;
}

// Crosses 4 lists with 17 probes and both answers, 136 rows. The probe stands in quotes in the
// row's name so that "Pie" and "Pie " can be told apart.
void TestLookupPaths::insertAgreesWithWalk_data()
{
    QTest::addColumn<std::vector<std::string>>("names");
    QTest::addColumn<std::string>("probe");
    QTest::addColumn<bool>("replace");
    const std::pair<const char*, std::vector<std::string>> lists[] = {
        {"ordered", kOrdered}, {"unordered", kUnordered}, {"one record", {"Pie"}}, {"all one name", {"Stew", "Stew"}}};
    for (const auto& [tag, names] : lists)
        for (const std::string& probe : kProbes)
            for (const bool replace : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1: \"%2\", %3")
                                             .arg(QLatin1String(tag), QString::fromLatin1(probe.c_str()),
                                                  replace ? QLatin1String("Replace Old") : QLatin1String("Add New"))))
                    << names << probe << replace;
}

void TestLookupPaths::insertAgreesWithWalk()
{
    QFETCH(std::vector<std::string>, names);
    QFETCH(std::string, probe);
    QFETCH(bool, replace);
    RecipeList list = listOf(names);
    // Has to be read before the insert, which may change it.
    const bool wasOrdered = list.knownSorted();
    std::vector<Entry> expected = entriesOf(names);
    const int expectAsked = walkInsert(expected, {probe.substr(0, 20), "new"}, replace);

    bool asked = false;
    // Called when the name is already there; its answer decides between replacing and adding.
    // Whether it was called at all is compared with the walk, where -1 means nobody was asked.
    InsertRecipe(list, named(probe, "new"), [&] {
        asked = true;
        return replace ? NameTaken::ReplaceOld : NameTaken::AddNew;
    });
    QCOMPARE(show(contents(list)), show(expected));
    QCOMPARE(asked, expectAsked >= 0);
    if (wasOrdered)
        QVERIFY(list.knownSorted()); // an ordered list stays known to be ordered
}

void TestLookupPaths::findAgreesWithWalk_data()
{
    lists_data();
}

void TestLookupPaths::findAgreesWithWalk()
{
    QFETCH(std::vector<std::string>, names);
    QFETCH(bool, ordered);
    const RecipeList list = listOf(names);
    // Makes sure that the row tests the path it is meant for: halving for an ordered list, the
    // walk for the other.
    QCOMPARE(list.knownSorted(), ordered);
    const std::vector<Entry> entries = entriesOf(names);
    for (const std::string& probe : kProbes)
        QVERIFY2(FindRecipe(list, probe) == walkFind(entries, probe), probe.c_str());
}

// Many inserts into lists that start ordered or not: after each one the
// list matches the walk, and the lookup of every probe too.
void TestLookupPaths::randomInsertsAgreeWithWalk()
{
    // A fixed seed makes every run use the same lists, so a failure can be repeated by its round
    // and step.
    QRandomGenerator rng(20240611);
    // Few and short names make duplicates frequent. "a" beside "a " and "b" beside "B" check that
    // blanks and case count.
    const char* alphabet[] = {"", "a", "b", "ab", "B", "ba", "a ", "aa"};
    auto pick = [&] { return std::string(alphabet[rng.bounded(8)]); };
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> start;
        // Gives 0 to 5 names, so starting from an empty list is covered too.
        for (int k = rng.bounded(6); k > 0; --k)
            start.push_back(pick());
        if (rng.bounded(2))
            std::sort(start.begin(), start.end(), [](auto& a, auto& b) { return compareNames(a, b) < 0; });
        RecipeList list = listOf(start);
        std::vector<Entry> model = entriesOf(start);
        for (int step = 0; step < 12; ++step) {
            const std::string name = pick();
            const bool replace = rng.bounded(3) == 0;
            const std::string id = "n" + std::to_string(step);
            walkInsert(model, {name, id}, replace);
            InsertRecipe(list, named(name, id), [&] { return replace ? NameTaken::ReplaceOld : NameTaken::AddNew; });
            // The list and the model are kept through all 12 steps, so a difference is reported at
            // the step that caused it.
            if (contents(list) != model)
                QFAIL(qPrintable(QStringLiteral("round %1 step %2: %3 instead of %4")
                                     .arg(round)
                                     .arg(step)
                                     .arg(show(contents(list)), show(model))));
            for (const char* q : alphabet)
                QCOMPARE(FindRecipe(list, q), walkFind(model, q));
        }
    }
}

// The block scan against the line-by-line test, over records with short
// lines, damaged counts and length bytes, and queries that could match
// across a line's end or on a length byte.
void TestLookupPaths::ingredientBlockScanAgreesWithLines()
{
    QRandomGenerator rng(7);
    // \x03 can also be the value of a length byte, so a scan that took lengths for text would find
    // false matches. \xe9 is negative where char is signed.
    const char letters[] = {'a', 'b', '\x03', '\xe9'};
    auto text = [&](int maxLen) {
        std::string s(static_cast<std::size_t>(rng.bounded(maxLen + 1)), 'a');
        for (char& c : s)
            c = letters[rng.bounded(4)];
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        auto r = newRecord();
        // Junk behind every length, so that a match there would show.
        for (auto& line : r->Ingredients) {
            for (char& c : line.chars)
                c = letters[rng.bounded(4)];
            // Lengths from 0 to 5 keep the lines short, so even a query of a few characters could
            // wrongly run past a line's end.
            line.length = static_cast<std::uint8_t>(rng.bounded(6));
        }
        // The upper end is exclusive, so about one record in ten gets a line with a damaged length
        // of 41 to 255.
        if (rng.bounded(10) == 0)
            r->Ingredients[rng.bounded(40)].length = static_cast<std::uint8_t>(rng.bounded(41, 256));
        // Ordinary counts, the values around 40, and counts no record should hold, such as 1000
        // and -3. The expected result walks as many lines as ingredientLines() gives for them.
        const int counts[] = {0, 1, 2, 3, 39, 40, 41, 1000, -3};
        r->IngredientCount.set(static_cast<std::int16_t>(counts[rng.bounded(9)]));
        // Most queries have 0 to 4 characters, so that matches are common; about one in twenty may
        // be as long as 41.
        const std::string query = rng.bounded(20) == 0 ? text(41) : text(4);
        bool expected = false;
        for (int k = 0; k < r->ingredientLines(); ++k)
            expected = expected || IngredientMatches(query, r->Ingredients[k].view());
        const IngredientQuery prepared(query);
        // The failure names the round, which with the fixed seed is enough to find the record
        // again.
        if (prepared.matches(*r) != expected)
            QFAIL(qPrintable(QStringLiteral("round %1, query of %2 bytes").arg(round).arg(query.size())));
    }
}

QTEST_APPLESS_MAIN(TestLookupPaths)
#include "tst_lookup_paths.moc"
