// The formats of the format table and the archive layer: real files of other
// programs read in place (each recipe and ingredient counted by hand beside
// them), small files written here, and hostile archives.
#include "collection.h"
#include "cooklang.h"
#include "formats.h"
#include "readers.h"
#include "record_io.h"
#include "record_text.h"

#include "data/field_text.h"
#include "data/recipe_list.h"

#include "file_bytes.h"
#include "shared_data.h"
#include "run_process.h"
#include "fail_on_warning.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <archive.h>
#include <archive_entry.h>

using namespace cko;
using namespace cko::convert;
using namespace Qt::StringLiterals;

namespace {

// One recognised member and what its reader gave back. The name is the member's path inside the
// archive, or the input's own name when it was no archive.
struct MemberRecipes {
    QString name;
    ReadResult result;
};

// An input as the converter takes it: an archive opened, every member (or
// the input itself) told by content and name, decoded and read.
std::vector<MemberRecipes> readAll(const QString& name, const QByteArray& bytes, QString* refused = nullptr)
{
    // An input that is no archive becomes a single member under its own name, so both cases run
    // through the same detection, decoding and reading below. In that case refused is left
    // untouched, so the caller's string must start out empty.
    std::vector<CollectionMember> members;
    if (isArchive(bytes)) {
        Collection c = openArchive(bytes, name);
        if (refused)
            *refused = c.refused;
        members = std::move(c.members);
    } else {
        members.push_back({name, bytes});
    }
    std::vector<MemberRecipes> out;
    for (const CollectionMember& m : members) {
        // The name goes in beside the bytes because some inputs can be told by their ending alone:
        // tableNamesEveryFormatOnce asks for detection from empty bytes and a name such as x.grmt.
        const auto format = detectFormat(m.bytes, m.name);
        // A member of no known format is dropped without a message. The tests notice a wrongly
        // dropped one through the number of recipes that come out.
        if (!format)
            continue;
        out.push_back({m.name, readText(*format, decodeInput(m.bytes, Encoding::Auto), m.name)});
    }
    return out;
}

// Flattens members into one list, keeping the order of the members and of the recipes within each.
// realFiles pairs results with the manifest by position for plain files, so this order must hold.
std::vector<SourceRecipe> recipesOf(const std::vector<MemberRecipes>& members)
{
    std::vector<SourceRecipe> out;
    for (const MemberRecipes& m : members)
        for (const SourceRecipe& r : m.result.recipes)
            out.push_back(r);
    return out;
}

// A zip made in memory: (name, bytes) members; a name ending in "@" is a
// symbolic link to the rest of the bytes.
QByteArray makeZip(const std::vector<std::pair<QByteArray, QByteArray>>& members)
{
    // The calls follow libarchive's order: format, then open, then header and data for each entry,
    // then close, then free. The format has to be chosen before the archive is opened for writing.
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    // The writer fills this fixed block of 64 MiB (64 << 20 = 67108864 bytes) and cannot grow it,
    // so the finished zip must fit. The members themselves may be larger where they compress well,
    // like the 3 MiB of spaces in the hostile rows.
    std::vector<char> buffer(64 << 20);
    size_t used = 0;
    archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
    for (const auto& [name, bytes] : members) {
        archive_entry* e = archive_entry_new();
        // The marker only steers this helper: "passwd@" with the bytes "/etc/passwd" is stored as
        // a link named passwd that points to /etc/passwd. A regular member whose real name ends in
        // "@" cannot be made here.
        const bool link = name.endsWith('@');
        archive_entry_set_pathname(e, (link ? name.chopped(1) : name).constData());
        if (link) {
            archive_entry_set_filetype(e, AE_IFLNK);
            archive_entry_set_symlink(e, bytes.constData());
            // A link carries its target in the header and has no data of its own, which is why the
            // size is zero and the data call below is left out for it.
            archive_entry_set_size(e, 0);
        } else {
            archive_entry_set_filetype(e, AE_IFREG);
            // The size must be set before the header is written, because the header carries it and
            // libarchive takes no more data for the entry than it announces.
            archive_entry_set_size(e, bytes.size());
        }
        archive_entry_set_perm(e, 0644);
        archive_write_header(a, e);
        if (!link)
            archive_write_data(a, bytes.constData(), size_t(bytes.size()));
        archive_entry_free(e);
    }
    // Closing writes the zip's central directory, so the count in used is final only from here on.
    // Copying the buffer earlier would give a zip cut short.
    archive_write_close(a);
    archive_write_free(a);
    // Copies only the bytes written, so the large buffer is freed on return and the caller owns a
    // small array.
    return QByteArray(buffer.data(), qsizetype(used));
}

// Compresses one block of bytes with the gzip filter over libarchive's raw format, which adds no
// container of its own and takes exactly one entry. The result is a plain .gz stream, as the tests
// need for single compressed recipes.
QByteArray makeGzip(const QByteArray& bytes)
{
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_raw(a);
    // Data that does not compress comes out slightly longer than it went in, so the buffer is the
    // input's size plus 4096 bytes of room for the gzip header, trailer and block overhead. An
    // empty input still gets those 4096.
    std::vector<char> buffer(std::size_t(bytes.size()) + 4096);
    size_t used = 0;
    archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
    archive_entry* e = archive_entry_new();
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_size(e, bytes.size());
    archive_write_header(a, e);
    archive_write_data(a, bytes.constData(), size_t(bytes.size()));
    archive_entry_free(e);
    // The compressor holds data back until it is closed. The last block and the gzip trailer reach
    // the buffer here, so used must not be read before this.
    archive_write_close(a);
    archive_write_free(a);
    return QByteArray(buffer.data(), qsizetype(used));
}

// The one valid recipe that most of the archive tests use as payload. It holds a reference to
// another recipe, an optional ingredient in a named group and a blank line between two steps, each
// with its own expected line in writtenCases_data. converterNamesTheMember replaces the title
// element by its exact text, so a changed title here would leave that replacement without effect.
const QByteArray kGourmet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE gourmetDoc>
<gourmetDoc>
  <recipe id="1">
    <title>Rice and Sauce</title>
    <category>Side Dish</category>
    <yields>6 servings</yields>
    <preptime>40 minutes</preptime>
    <ingredient-list>
      <ingredient><amount>1</amount><unit>cup</unit><item>rice</item></ingredient>
      <ingref amount="1" refid="2">Amazing Sauce</ingref>
      <inggroup><groupname>Topping</groupname>
        <ingredient optional="yes"><amount>2</amount><item>chives</item></ingredient>
      </inggroup>
    </ingredient-list>
    <instructions>Cook the rice.

Serve.</instructions>
    <source>Tom</source>
  </recipe>
</gourmetDoc>
)";

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each slot from the slot
// of the same name ending in _data, where there is one. The slots share no fields, so each builds
// its own input and can be run alone.
class FormatsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and again for each data row, so the rule on
    // warnings is set anew for every row and not only for the first.
    void init() { cko::test::failOnAnyWarning(); }
    void writtenCases_data();
    void writtenCases();
    void declaredEncodingIsNotTrusted();
    void tableNamesEveryFormatOnce();
    void guideAndManualNameEveryFormat();
    void cooklangItems_data();
    void cooklangItems();
    void cooklangCanonical_data();
    void cooklangCanonical();
    void realFiles_data();
    void realFiles();
    void hostileArchives_data();
    void hostileArchives();
    void archivesInOrderAndNested();
    void folderReadsFilesNotLinks();
    void converterNamesTheMember();
    void roundTrips_data();
    void roundTrips();
};

// Each row gives the bytes, the file name and the fields expected from one recipe. The values must
// be streamed in the order of the columns. The last entries of directions also hold the labelled
// notes, such as "Source: Tom", because writtenCases appends them before it compares.
void FormatsTest::writtenCases_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("yield");
    QTest::addColumn<QStringList>("ingredients");
    QTest::addColumn<QStringList>("directions");

    // The reference has an amount but no unit and gives "1 Amazing Sauce", without a gap where the
    // unit would stand. The group name turns into a heading line with a colon, and the optional
    // attribute into a suffix.
    QTest::newRow("gourmet groups, references, source")
        << kGourmet << "a.grmt"
        << "Rice and Sauce"
        << "6 servings" << QStringList{u"1 cup rice"_s, u"1 Amazing Sauce"_s, u"Topping:"_s, u"2 chives (optional)"_s}
        << QStringList{u"Cook the rice."_s, u"Serve."_s, u"Source: Tom"_s};
    // A minimum of 2 and a maximum of 3 with the type dozen give the yield "2-3 dozen". The single
    // line break in the instructions does not start a new step, so "Mix." and "Bake." arrive as
    // one direction, unlike the blank line in the Gourmet sample.
    QTest::newRow("krecipes group and yield range")
        << QByteArray(R"(<?xml version="1.0"?>
<krecipes version="0.9"><krecipes-recipe>
<krecipes-description><title>Cookies</title><author>Ann</author>
<yield><amount><min>2</min><max>3</max></amount><type>dozen</type></yield></krecipes-description>
<krecipes-ingredients>
<ingredient-group name="Dough"><ingredient><name>flour</name><amount>2</amount><unit>cups</unit><prep>sifted</prep></ingredient></ingredient-group>
<ingredient><name>salt</name><amount>1</amount><unit>pinch</unit></ingredient>
</krecipes-ingredients>
<krecipes-instructions>Mix.
Bake.</krecipes-instructions></krecipes-recipe></krecipes>)")
        << "k.kreml"
        << "Cookies"
        << "2-3 dozen" << QStringList{u"Dough:"_s, u"2 cups flour, sifted"_s, u"1 pinch salt"_s}
        << QStringList{u"Mix. Bake."_s, u"Author: Ann"_s};
    // The alternative ingredient stays on the line of the one it replaces, joined by "or", so the
    // recipe still counts two ingredients and not three. The salt outside the division gets no
    // heading.
    QTest::newRow("recipeml divisions and alternatives")
        << QByteArray(R"(<recipeml version="0.5"><recipe>
<head><title>Soup</title><yield><qty>4</qty><unit>bowls</unit></yield></head>
<ingredients><ing-div><title>Base</title>
<ing><amt><qty>1</qty><unit>l</unit></amt><item>stock</item><alt-ing><amt><qty>1</qty><unit>l</unit></amt><item>water</item></alt-ing></ing>
</ing-div><ing><item>salt</item></ing></ingredients>
<directions><step>Boil.</step><step>Salt.</step></directions></recipe></recipeml>)")
        << "s.xml"
        << "Soup"
        << "4 bowls" << QStringList{u"Base:"_s, u"1 l stock or 1 l water"_s, u"salt"_s}
        << QStringList{u"Boil."_s, u"Salt."_s};
    // Decimal quantities become kitchen fractions: 2.50 is read as "2 1/2" and the rounded 0.33 as
    // "1/3". The row of code S is a heading whose name already ends in a colon, and no second
    // colon is added.
    QTest::newRow("mastercook xml sections and quantities")
        << QByteArray(R"(<?xml version="1.0" standalone="yes" encoding="ISO-8859-1"?>
<mx2 source="MasterCook"><RcpE name="Cake" author="Bea"><Serv qty="8"/>
<IngR code="I" name="flour" unit="cups" qty="2.50"></IngR>
<IngR code="S" name="GLAZE:"></IngR>
<IngR code="I" name="sugar" unit="cup" qty="0.33"><IPrp>(2 ounces)</IPrp></IngR>
<DirS><DirT>Bake it.</DirT></DirS></RcpE></mx2>)")
        << "c.mx2"
        << "Cake"
        << "8 servings" << QStringList{u"2 1/2 cups flour"_s, u"GLAZE:"_s, u"1/3 cup sugar (2 ounces)"_s}
        << QStringList{u"Bake it."_s, u"Author: Bea"_s};
    // The Heading attribute alone tells a heading from an ingredient, since both use the same
    // element. The empty quantity and unit of the salt must leave no spaces in front of its name.
    QTest::newRow("living cookbook heading rows")
        << QByteArray(R"(<fdx><Recipes><Recipe Name="Potatoes" Servings="6">
<RecipeIngredients><RecipeIngredient Quantity="2" Unit="lbs" Ingredient="potatoes" Heading="N"/>
<RecipeIngredient Ingredient="Topping" Heading="Y"/><RecipeIngredient Quantity="" Unit="" Ingredient="salt" Heading="N"/></RecipeIngredients>
<RecipeProcedures><RecipeProcedure Heading="N"><ProcedureText>Boil.</ProcedureText></RecipeProcedure></RecipeProcedures>
</Recipe></Recipes></fdx>)")
        << "p.fdx"
        << "Potatoes"
        << "6 servings" << QStringList{u"2 lbs potatoes"_s, u"Topping:"_s, u"salt"_s} << QStringList{u"Boil."_s};
    // The divider flag is a true or false element of the property list, and only the true one
    // makes its description a heading. The servings come as an integer and still give the text "4
    // servings".
    QTest::newRow("macgourmet dividers") << QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array><dict><key>NAME</key><string>Bread</string><key>SERVINGS</key><integer>4</integer>
<key>INGREDIENTS</key><array>
<dict><key>DESCRIPTION</key><string>Dough</string><key>IS_DIVIDER</key><true/></dict>
<dict><key>QUANTITY</key><string>2</string><key>MEASUREMENT</key><string>cups</string><key>DESCRIPTION</key><string>flour</string><key>DIRECTION</key><string>sifted</string><key>IS_DIVIDER</key><false/></dict>
</array><key>DIRECTIONS</key><string>Knead.</string></dict></array></plist>)")
                                         << "b.mgourmet"
                                         << "Bread"
                                         << "4 servings" << QStringList{u"Dough:"_s, u"2 cups flour, sifted"_s}
                                         << QStringList{u"Knead."_s};
    // The text has no title, so "Pizza" is taken from the file name. The comment is cut and the
    // line break after it becomes one space, which leaves "bowl for 10 minutes" as a running
    // sentence. Section names appear in both lists, and the quoted note becomes a direction of its
    // own.
    QTest::newRow("cooklang marks, sections, front matter")
        << QByteArray(R"(---
servings: 2
---
= Dough =
Mix @flour{500%g} and @water{300%ml} in a #bowl{} -- a comment
for ~{10%minutes}.

> Rest well.

= Topping =
Add @salt and @olive oil{}.
)") << "Pizza.cook"
        << "Pizza"
        << "2 servings"
        << QStringList{u"Dough:"_s, u"500 g flour"_s, u"300 ml water"_s, u"Topping:"_s, u"salt"_s, u"olive oil"_s}
        << QStringList{u"Dough:"_s, u"Mix flour and water in a bowl for 10 minutes."_s, u"Rest well."_s, u"Topping:"_s,
                       u"Add salt and olive oil."_s};
    // The row whose text starts with a hyphen continues the one above, so "Speck, in" and
    // "-Streifen" join to "Speck, in Streifen" and count as one ingredient. Under the source
    // ruler, text up to the first blank line belongs to the source note. Steps are divided at
    // blank lines and keep their numbers.
    QTest::newRow("rezkonv sections, continuation, source") << QByteArray(
        "========== REZKONV-Rezept - RezkonvSuite v1.2\n\n"
        "     Titel: Pasta\nKategorien: Nudeln\n     Menge: 2 Portionen\n\n"
        "     80     Gramm  Speck, in\n                   -Streifen\n===== Sauce =====\n      1      Dose  Tomaten\n\n"
        "============================ QUELLE ============================\n                   Heft 10\n"
        "                   -- Erfasst von Anna\n\n1. Braten.\nDann essen.\n\n2. Fertig.\n=====\n")
                                                            << "p.rk"
                                                            << "Pasta"
                                                            << "2 Portionen"
                                                            << QStringList{u"80 Gramm Speck, in Streifen"_s,
                                                                           u"Sauce:"_s, u"1 Dose Tomaten"_s}
                                                            << QStringList{u"1. Braten. Dann essen."_s, u"2. Fertig."_s,
                                                                           u"Quelle: Heft 10 Erfasst von Anna"_s};
    // The author is an item nested in the recipe, so its name "Ann" must not replace the title
    // "Pudding". The ingredient written inside the script is text of a program and must not be
    // counted. The older property name "ingredients" counts like "recipeIngredient".
    QTest::newRow("microdata, one property per ingredient")
        << QByteArray(R"(<div itemscope itemtype="https://schema.org/Recipe">
<h1 itemprop="name">Pudding</h1><meta itemprop="recipeYield" content="4 servings">
<ul><li itemprop="recipeIngredient">500 ml  milk</li><li itemprop="ingredients">40 g <b>cocoa</b></li></ul>
<div itemprop="author" itemscope itemtype="https://schema.org/Person"><span itemprop="name">Ann</span></div>
<div itemprop="recipeInstructions"><p>Boil.</p><p>Stir.</p></div><script>var x = "<li itemprop='recipeIngredient'>no</li>";</script></div>)")
        << "p.html"
        << "Pudding"
        << "4 servings" << QStringList{u"500 ml milk"_s, u"40 g cocoa"_s} << QStringList{u"Boil."_s, u"Stir."_s};
    // The markup has spaces around the equals signs and around the texts, and neither may reach
    // the fields. The yield is the bare number of the inner link, without the word in front of it.
    QTest::newRow("copy me that export") << QByteArray(
        R"(<!DOCTYPE html><head><meta name="copymethat_class_id_version" content="2"></head>
<html><body><div class = "recipe"><div id = "name"> Shells </div><div id="servings">Servings: <a id="recipeYield">6</a></div>
<ul id = "recipeIngredients"><li class= "recipeIngredient_subheader">Filling</li><li class= "recipeIngredient"> 24 shells </li></ul>
<ol id="recipeInstructions"><li class="instruction"> Boil them. </li></ol></div></body></html>)")
                                         << "recipes.html"
                                         << "Shells"
                                         << "6" << QStringList{u"Filling:"_s, u"24 shells"_s}
                                         << QStringList{u"Boil them."_s};
    // Plain JSON under the Paprika ending, not gzipped. The blank line in the ingredients is
    // dropped, and the heading that already ends in a colon stays as it is.
    // archivesInOrderAndNested covers the compressed form.
    QTest::newRow("paprika json") << QByteArray(
        R"({"name":"Stew","servings":"4 servings","ingredients":"1 lb beef\n\nFor the sauce:\n2 cups stock","directions":"Brown.\n\nSimmer.","source":"Ma","uid":"x"})")
                                  << "Stew.paprikarecipe"
                                  << "Stew"
                                  << "4 servings" << QStringList{u"1 lb beef"_s, u"For the sauce:"_s, u"2 cups stock"_s}
                                  << QStringList{u"Brown."_s, u"Simmer."_s, u"Source: Ma"_s};
    // A title on an ingredient opens a section and becomes a heading line before it. A null title
    // must add nothing, so the salt follows directly.
    QTest::newRow("mealie json") << QByteArray(
        R"({"name":"Stew","recipe_yield":"4","recipe_ingredient":[{"title":"Meat","note":"1 lb beef"},{"title":null,"note":"salt"}],"recipe_instructions":[{"text":"Cook."}]})")
                                 << "stew.json"
                                 << "Stew"
                                 << "4" << QStringList{u"Meat:"_s, u"1 lb beef"_s, u"salt"_s}
                                 << QStringList{u"Cook."_s};
    // The empty servings text makes the reader fall back on the number, giving "2 servings". The
    // salt has the amount 0.0 with no_amount set, so no "0" may stand before it. The amount 1.5
    // stays a decimal here, unlike the MasterCook quantities.
    QTest::newRow("tandoor json") << QByteArray(
        R"({"name":"Chili","servings":2,"servings_text":"","working_time":0,"waiting_time":5,"steps":[{"name":"","instruction":"Cook.","ingredients":[{"food":{"name":"beef"},"unit":{"name":"lb"},"amount":1.5,"note":"cubed","is_header":false,"no_amount":false},{"food":{"name":"salt"},"unit":null,"amount":0.0,"note":"","is_header":false,"no_amount":true}]}]})")
                                  << "recipe.json"
                                  << "Chili"
                                  << "2 servings" << QStringList{u"1.5 lb beef, cubed"_s, u"salt"_s}
                                  << QStringList{u"Cook."_s};
    // An ingredient may be an object instead of a string, and its words may stand under text,
    // value or name; the row has one of each. There is no yield in the input, so the expected
    // yield is empty.
    QTest::newRow("schema.org ingredients as objects") << QByteArray(
        R"({"@context":"https://schema.org","@type":"Recipe","name":"Eggs","recipeIngredient":[{"text":"3 eggs"},{"@type":"PropertyValue","value":"1 tbsp butter"},{"@type":"Thing","name":"salt"}],"recipeInstructions":"Beat."})")
                                                       << "eggs.json"
                                                       << "Eggs"
                                                       << "" << QStringList{u"3 eggs"_s, u"1 tbsp butter"_s, u"salt"_s}
                                                       << QStringList{u"Beat."_s};
}

void FormatsTest::writtenCases()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    const std::vector<SourceRecipe> recipes = recipesOf(readAll(name, bytes));
    // Checked before front() is called, which must not be used on an empty list. It also catches
    // an input that was not recognised or was read as two recipes.
    QCOMPARE(recipes.size(), std::size_t(1));
    const SourceRecipe& r = recipes.front();
    QTEST(r.title, "title");
    QTEST(r.yield, "yield");
    QTEST(r.ingredients, "ingredients");
    // The labelled notes follow the directions, as the record shows them.
    QStringList directions = r.directions;
    // Notes are pairs of label and value. Appending them as "label: value" lets a single column
    // hold the directions and the notes, and makes an unexpected note fail the row as well.
    for (const auto& [label, value] : r.extra)
        directions << label + QStringLiteral(": ") + value;
    QTEST(directions, "directions");
}

// In ISO-8859-1 the bytes 0x80, 0x93 and 0x94 are control characters, while Windows-1252 has the
// euro sign and the curly quotes there, so these three show which table was used; 0xe9 is é in
// both. The literal is split after \x93 because a hex escape takes in every hex digit that
// follows, and the C of the next word is one.
void FormatsTest::declaredEncodingIsNotTrusted()
{
    // Windows-1252 bytes under a declaration of ISO-8859-1 with its
    // attributes out of order: the curly quote and the euro sign arrive.
    const QByteArray bytes = "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\" ?>\r\n"
                             "<mx2><RcpE name=\"Caf\xe9 \x93" "Cr\xe8me\x94\"><IngR code=\"I\" name=\"\x80 1 coin\" qty=\"1\"></IngR></RcpE></mx2>";
    const std::vector<SourceRecipe> recipes = recipesOf(readAll(QStringLiteral("x.mx2"), bytes));
    QCOMPARE(recipes.size(), std::size_t(1));
    QCOMPARE(recipes[0].title, QStringLiteral("Caf\u00e9 \u201cCr\u00e8me\u201d"));
    // The first 1 is the quantity; the rest is the name, which starts with the euro sign and holds
    // a 1 of its own.
    QCOMPARE(recipes[0].ingredients, QStringList{QStringLiteral("1 \u20ac 1 coin")});
}

// Guards the format table against itself. Each row needs a reader and a help text, its key must
// lead back to the same format, and no key or extension may stand twice, since a shared extension
// would leave a name with two possible formats.
void FormatsTest::tableNamesEveryFormatOnce()
{
    QStringList keys, extensions;
    for (const FormatRow& row : formatTable()) {
        QVERIFY(row.read);
        QVERIFY(qstrlen(row.help) > 0);
        QVERIFY2(!keys.contains(QLatin1String(row.key)), row.key);
        keys << QLatin1String(row.key);
        QCOMPARE(formatFromName(QLatin1String(row.key)), std::optional(row.format));
        for (const char* e : row.extensions) {
            QVERIFY2(!extensions.contains(QLatin1String(e)), e);
            extensions << QLatin1String(e);
            // Empty bytes give detection nothing to go on but the name, so this proves that the
            // ending alone is enough for each extension in the table.
            QCOMPARE(detectFormat(QByteArrayView(), QStringLiteral("x.") + QLatin1String(e)), std::optional(row.format));
        }
    }
}

// A format added to the table fails here until both documents list it. The guide needs a table
// cell with the key in backquotes, and the manual page a .B line with the key. The paths come from
// the source folder set at build time, so the test reads the documents of this source tree.
void FormatsTest::guideAndManualNameEveryFormat()
{
    const QString guide = QString::fromUtf8(test::readBytes(QStringLiteral(COOKORUM_SOURCE_DIR "/docs/convert.md")));
    const QString manual = QString::fromUtf8(test::readBytes(QStringLiteral(COOKORUM_SOURCE_DIR "/packaging/cookorum-convert.1")));
    for (const FormatRow& row : formatTable()) {
        QVERIFY2(guide.contains(QStringLiteral("| `%1` |").arg(QLatin1String(row.key))), row.key);
        QVERIFY2(manual.contains(QStringLiteral(".B %1").arg(QLatin1String(row.key))), row.key);
    }
}

void FormatsTest::cooklangItems_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("items"); // kind|name|quantity|units, or text

    // Braces let a name run over several words, here "olive oil". Inside them the percent sign
    // divides the quantity from the units.
    QTest::newRow("multi-word with unit")
        << "Add @olive oil{2%tbsp}." << QStringList{u"text:Add "_s, u"i|olive oil|2|tbsp"_s, u"text:."_s};
    QTest::newRow("one word, no braces") << "Salt @salt." << QStringList{u"text:Salt "_s, u"i|salt||"_s, u"text:."_s};
    // The pot has no braces of its own. Those further on belong to the timer, so the search for
    // the end of a name must not run past the next mark.
    QTest::newRow("cookware and timer") << "In #pot for ~{5%min}"
                                        << QStringList{u"text:In "_s, u"c|pot||"_s, u"text: for "_s, u"t||5|min"_s};
    QTest::newRow("named timer") << "~rest{2%hours}" << QStringList{u"t|rest|2|hours"_s};
    QTest::newRow("recipe reference") << "@./Shared/Dough{}" << QStringList{u"i|./Shared/Dough||"_s};
    // Two spaces are right here: one stood before the comment and the other replaces the line
    // break after it. The parser keeps both, and tidying is left to later steps.
    QTest::newRow("comment cut") << "@thyme{2%sprigs} -- note\nand text"
                                 << QStringList{u"i|thyme|2|sprigs"_s, u"text:  and text"_s};
    QTest::newRow("block comment") << "Mix [- not this -]well" << QStringList{u"text:Mix well"_s};
    QTest::newRow("fixed amount kept") << "@salt{=1%tsp}" << QStringList{u"i|salt|=1|tsp"_s};
    // An at sign followed by a space starts no ingredient and stays in the text, without breaking
    // it into two items.
    QTest::newRow("at sign alone") << "a @ b" << QStringList{u"text:a @ b"_s};
}

// Writes the items of all steps into one flat list of strings, so a failed row prints readable
// text. Step boundaries are not visible in this list; cooklangCanonical compares them.
void FormatsTest::cooklangItems()
{
    QFETCH(QString, source);
    const cooklang::Document doc = cooklang::parse(source);
    QStringList got;
    for (const cooklang::Step& s : doc.steps)
        for (const cooklang::Item& i : s.items) {
            if (i.kind == cooklang::Item::Text) {
                got << QStringLiteral("text:") + i.value;
                continue;
            }
            const char* kind = i.kind == cooklang::Item::Ingredient ? "i" : i.kind == cooklang::Item::Cookware ? "c" : "t";
            // The call with four values fills the places in one pass, so a percent sign and digit
            // inside a name or quantity would not be taken for another place.
            got << QStringLiteral("%1|%2|%3|%4").arg(QLatin1String(kind), i.name, i.quantity, i.units);
        }
    QTEST(got, "items");
}

namespace {

// The canonical test suites are YAML; python3's yaml module turns them into
// JSON for this check (it skips when python3 or the module is missing).
QJsonObject canonicalTests(const QString& path)
{
    // The path goes in as an argument and is read as sys.argv[1], not pasted into the program
    // text, so quotes or spaces in it do no harm. If python3 does not start or ends with an error,
    // the result is an empty object, which adds no rows for that suite.
    const test::RunResult r = test::run(QStringLiteral("python3"),
                                        {QStringLiteral("-c"),
                                         QStringLiteral("import sys,json,yaml;"
                                                        "print(json.dumps(yaml.safe_load(open(sys.argv[1],encoding='utf-8'))['tests']))"),
                                         path});
    if (!r.started || r.exitCode != 0)
        return {};
    return QJsonDocument::fromJson(r.output.toUtf8()).object();
}

// A quantity as the suites write it: a number when it is one (fractions
// divided), else the text; an ingredient without one has "some".
QJsonValue canonicalQuantity(const cooklang::Item& i)
{
    QString q = i.quantity.trimmed();
    // What a missing quantity means depends on the kind of item: "some" for an ingredient, the
    // number 1 for cookware and an empty string for a timer.
    if (q.isEmpty())
        return i.kind == cooklang::Item::Ingredient ? QJsonValue(QStringLiteral("some"))
               : i.kind == cooklang::Item::Cookware ? QJsonValue(1)
                                                     : QJsonValue(QString());
    bool ok = false;
    const double d = q.toDouble(&ok);
    // A leading zero marks text and not a number: "01" parses as a double but stays "01", while
    // "0" and "0.5" are numbers. Without this, such a quantity would compare as 1.
    if (ok && (!q.startsWith(u'0') || q == u"0" || q.startsWith(QLatin1String("0."))))
        return d;
    const qsizetype slash = q.indexOf(u'/');
    if (slash > 0) {
        bool a = false, b = false;
        const QString num = q.left(slash).trimmed(), den = q.mid(slash + 1).trimmed();
        const double x = num.toDouble(&a), y = den.toDouble(&b);
        // "1/2" and "1 / 2" both give 0.5, since each side is trimmed first. "01/2" stays text by
        // the rule on leading zeros, and so does a fraction over zero, which has no value.
        if (a && b && y != 0 && !num.startsWith(u'0'))
            return x / y;
    }
    return q;
}

// Rebuilds the parsed document in the shape of the suites' results: an array of steps, each an
// array of item objects. Notes are passed over. The units are written even when empty, and
// sameJson makes up for suites that leave them out.
QJsonArray canonicalSteps(const cooklang::Document& doc)
{
    QJsonArray steps;
    for (const cooklang::Step& s : doc.steps) {
        if (s.isNote)
            continue;
        QJsonArray items;
        for (const cooklang::Item& i : s.items) {
            QJsonObject o;
            switch (i.kind) {
            case cooklang::Item::Text:
                o[QStringLiteral("type")] = QStringLiteral("text");
                o[QStringLiteral("value")] = i.value;
                break;
            case cooklang::Item::Ingredient:
            case cooklang::Item::Timer:
                o[QStringLiteral("type")] = i.kind == cooklang::Item::Ingredient ? QStringLiteral("ingredient") : QStringLiteral("timer");
                o[QStringLiteral("name")] = i.name;
                o[QStringLiteral("quantity")] = canonicalQuantity(i);
                o[QStringLiteral("units")] = i.units;
                break;
            case cooklang::Item::Cookware:
                o[QStringLiteral("type")] = QStringLiteral("cookware");
                o[QStringLiteral("name")] = i.name;
                o[QStringLiteral("quantity")] = canonicalQuantity(i);
                o[QStringLiteral("units")] = i.units;
                break;
            }
            items.append(o);
        }
        steps.append(items);
    }
    return steps;
}

// Compares what was parsed, a, with what a suite expects, b. The order matters: each key expected
// must be present and equal, but an extra key in a is let pass if its value is an empty string.
// Swapping the arguments would turn that tolerance around.
bool sameJson(const QJsonValue& a, const QJsonValue& b)
{
    // Fractions are divided in floating point here and written as decimals in the suites, so
    // numbers may differ by less than 1e-9 instead of having to match bit for bit.
    if (a.isDouble() && b.isDouble())
        return std::abs(a.toDouble() - b.toDouble()) < 1e-9;
    if (a.isArray() && b.isArray()) {
        const QJsonArray x = a.toArray(), y = b.toArray();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!sameJson(x[i], y[i]))
                return false;
        return true;
    }
    if (a.isObject() && b.isObject()) {
        const QJsonObject x = a.toObject(), y = b.toObject();
        // A key absent from x gives an undefined value, which equals no value found in the
        // expected object, so a missing key fails the comparison.
        for (auto it = y.begin(); it != y.end(); ++it)
            if (!sameJson(x.value(it.key()), it.value()))
                return false;
        // The suites write a cookware's empty units in some tests and not in others.
        for (auto it = x.begin(); it != x.end(); ++it)
            if (!y.contains(it.key()) && it.value() != QJsonValue(QString()))
                return false;
        return true;
    }
    if (a.isString() && b.isString())
        return a.toString().trimmed() == b.toString().trimmed();
    return a == b;
}

} // namespace

void FormatsTest::cooklangCanonical_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QJsonValue>("expected");
    // Without the shared files no row is added, and cooklangCanonical then skips itself before it
    // fetches any column.
    const QString root = test::sharedData(QStringLiteral("realdata/cooklang"));
    if (root.isEmpty())
        return;
    // Each suite kept whole, wherever it lies in the folder, in a fixed order.
    QStringList suites;
    QDirIterator found(root, {QStringLiteral("canonical.yaml")}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        suites << found.next();
    // The directory iterator promises no order, so the paths are sorted to keep the rows the same
    // from run to run and from machine to machine.
    suites.sort();
    QCOMPARE(suites.size(), 2);
    for (const QString& suite : suites) {
        const QString name = QDir(root).relativeFilePath(suite).section(u'/', 0, 0);
        const QJsonObject tests = canonicalTests(suite);
        for (auto it = tests.begin(); it != tests.end(); ++it) {
            const QJsonObject t = it.value().toObject();
            // The first four letters of the suite's folder stand before the test's name, so a test
            // that both suites have under one name can still be told apart in the report.
            QTest::newRow(qPrintable(name.left(4) + u':' + it.key()))
                << t.value(u"source").toString() << t.value(u"result");
        }
    }
}

void FormatsTest::cooklangCanonical()
{
    // The skip must stand before the fetches: with the folder absent there are no rows, and
    // fetching a column needs one.
    if (test::sharedData(QStringLiteral("realdata/cooklang")).isEmpty())
        QSKIP("the real files of other programs (../shared/realdata) are not here");
    QFETCH(QString, source);
    QFETCH(QJsonValue, expected);
    const cooklang::Document doc = cooklang::parse(source);
    const QJsonArray steps = canonicalSteps(doc);
    // The metadata comes as a list of pairs and goes into an object, so if a key stands twice, the
    // later value is the one compared.
    QJsonObject metadata;
    for (const auto& [k, v] : doc.metadata)
        metadata[k] = v;
    const QJsonObject want = expected.toObject();
    QVERIFY2(sameJson(steps, want.value(u"steps")),
             qPrintable(QStringLiteral("got %1\nwant %2")
                            .arg(QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact)),
                                 QString::fromUtf8(QJsonDocument(want.value(u"steps").toArray()).toJson(QJsonDocument::Compact)))));
    QJsonObject wantMeta = want.value(u"metadata").toObject();
    for (auto it = wantMeta.begin(); it != wantMeta.end(); ++it)
        if (!it.value().isString())
            it.value() = QString::fromUtf8(QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact));
    QVERIFY2(sameJson(metadata, wantMeta), qPrintable(QString::fromUtf8(QJsonDocument(metadata).toJson(QJsonDocument::Compact))));
}

namespace {

// The folders of the real files whose formats are read, and whether their
// count of ingredients leaves out the section headings that the readers give
// as ingredient lines.
struct RealFormat {
    const char* folder;
    // True lets realFiles compare the number of lines read with the manifest's count as it stands,
    // and look at the first and last lines unfiltered. False marks the folders where heading lines
    // must be set apart first.
    bool headingsCounted;
};
// This list also decides which manifest entries are tested at all, since realFiles_data passes
// over folders not named here. A new folder of samples needs a row before its files count for
// anything.
const RealFormat kRealFormats[] = {
    {"gourmet_xml", false}, {"krecipes", false},      {"recipeml", false}, {"mastercook_xml", true},
    {"livingcookbook", true}, {"macgourmet", true},   {"paprika", true},   {"app_exports", false},
    {"cooklang", false},      {"csv_html_exports", true}, {"rezkonv", false},      {"microdata", true},
};

// Archives counted through the files taken out of them.
const std::pair<const char*, const char*> kArchiveContents[] = {
    {"app_exports/tandoor_export.zip", "app_exports/tandoor_export_1.zip_recipe.json"},
    {"livingcookbook/javarecipes_whipped_potatoes_lc30.fdxz", "livingcookbook/javarecipes_whipped_potatoes_lc30.fdx"},
    {"paprika/mealie_paprika_My_Recipes.zip", "paprika/mealie_paprika_"},
    {"csv_html_exports/plantoeat_export.zip", "csv_html_exports/plantoeat_export.csv"},
    {"csv_html_exports/copymethat_export.zip", "csv_html_exports/copymethat_recipes.html"},
};

// The manifest's keys are paths below realdata, such as "paprika/file", and its values hold the
// counts made by hand. With the shared data absent the object is empty, and so is the table of
// rows built from it.
QJsonObject manifest()
{
    const QString root = test::sharedData(QStringLiteral("realdata"));
    if (root.isEmpty())
        return {};
    return QJsonDocument::fromJson(test::readBytes(root + QStringLiteral("/MANIFEST.json"))).object();
}

// Brings composed and decomposed accents to one form and runs of white space to single spaces, so
// texts typed by hand and texts read from files can be compared for equality.
QString normal(QString s)
{
    return s.normalized(QString::NormalizationForm_C).simplified();
}

// Letters and digits alone, lower case: the counts by hand write some
// punctuation otherwise (a Windows-1252 apostrophe, dropped).
QString letters(const QString& s)
{
    QString out;
    for (QChar c : s.normalized(QString::NormalizationForm_C))
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

// What an ingredient given as the manifest writes it ("@name{1%kg}" for
// Cooklang) must be found in: its words.
QString ingredientWords(const QString& folder, const QString& written)
{
    QString s = written;
    if (folder == u"cooklang" && s.startsWith(u'@')) {
        // The braces are cut off before the path is. "@milk{1/2%cup}" becomes "milk{1/2%cup}" and
        // then "milk"; taking the part after the last slash first would leave "2%cup}". A
        // reference such as "@./Shared/Dough{}" ends as "Dough".
        s = s.mid(1);
        const qsizetype brace = s.indexOf(u'{');
        if (brace >= 0)
            s = s.left(brace);
        s = s.section(u'/', -1);
    }
    return normal(s);
}

} // namespace

// Makes one row for each manifest entry in a listed folder. A text file carries its own counts. An
// archive or other binary file gets the recipes of the manifest entries for its contents added to
// its own.
void FormatsTest::realFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QJsonArray>("recipes");
    QTest::addColumn<bool>("inOrder");
    const QJsonObject m = manifest();
    for (auto it = m.begin(); it != m.end(); ++it) {
        const QString key = it.key();
        const QString folder = key.section(u'/', 0, 0);
        if (std::none_of(std::begin(kRealFormats), std::end(kRealFormats),
                         [&](const RealFormat& f) { return folder == QLatin1String(f.folder); }))
            continue;
        if (folder == u"cooklang" && !key.endsWith(QLatin1String(".cook")))
            continue; // the test suites, checked apart
        const QJsonObject entry = it.value().toObject();
        QJsonArray recipes = entry.value(u"recipes").toArray();
        bool inOrder = true;
        if (entry.value(u"binary").toBool()) {
            // Recipes gathered from several entries come in the order of the manifest's keys,
            // which need not be the order inside the archive. realFiles therefore looks them up by
            // title for these rows.
            inOrder = false;
            QStringList sources;
            if (entry.contains(u"json_file"))
                sources << entry.value(u"json_file").toString();
            // The second name is a prefix and may match several entries, as
            // "paprika/mealie_paprika_" is meant to. That prefix also matches the archive's own
            // key, "paprika/mealie_paprika_My_Recipes.zip", which has to be left out so that its
            // recipes are not added twice.
            for (const auto& [archive, inside] : kArchiveContents)
                if (key == QLatin1String(archive))
                    for (auto jt = m.begin(); jt != m.end(); ++jt)
                        if (jt.key().startsWith(QLatin1String(inside)) && jt.key() != key)
                            sources << jt.key();
            for (const QString& s : sources)
                for (const QJsonValue& r : m.value(s).toObject().value(u"recipes").toArray())
                    recipes.append(r);
        }
        QTest::newRow(qPrintable(key)) << key << folder << recipes << inOrder;
    }
}

void FormatsTest::realFiles()
{
    const QString root = test::sharedData(QStringLiteral("realdata"));
    if (root.isEmpty())
        QSKIP("the real files of other programs (../shared/realdata) are not here");
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QFETCH(QJsonArray, recipes);
    QFETCH(bool, inOrder);
    // The search result is used without a check for the end of the list. That holds because
    // realFiles_data makes rows only for folders found in the same list.
    const bool headingsCounted = std::find_if(std::begin(kRealFormats), std::end(kRealFormats), [&](const RealFormat& f) {
                                     return folder == QLatin1String(f.folder);
                                 })->headingsCounted;
    const QString path = root + u'/' + file;
    std::vector<SourceRecipe> got;
    if (QFileInfo(path).isDir()) {
        QFAIL("a folder in the manifest");
    } else {
        QString refused;
        got = recipesOf(readAll(QFileInfo(path).fileName(), test::readBytes(path), &refused));
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
    }
    // Must come before the loop, which indexes the recipes read by the manifest's positions.
    QCOMPARE(qsizetype(got.size()), recipes.size());
    for (qsizetype i = 0; i < recipes.size(); ++i) {
        const QJsonObject want = recipes[i].toObject();
        const QString title = normal(want.value(u"title").toString());
        // Stays null when no title matches, and the check after the search then reports the title
        // that was looked for. If several recipes share a title, the last one is taken.
        const SourceRecipe* r = nullptr;
        if (inOrder)
            r = &got[std::size_t(i)];
        else
            for (const SourceRecipe& g : got)
                if (normal(g.title) == title)
                    r = &g;
        QVERIFY2(r, qPrintable(title));
        QCOMPARE(normal(r->title), title);
        const qsizetype sections = want.value(u"sections").toArray().size();
        // The reader may keep fewer lines than the recipe has and counts the rest in
        // ingredientsNotKept. Both together are the ingredients found, which is the figure the
        // manifest counts.
        qsizetype n = r->ingredients.size() + r->ingredientsNotKept;
        if (!headingsCounted) {
            // The readers give each section's name as a heading line.
            qsizetype headings = 0;
            for (const QString& line : r->ingredients)
                headings += line.endsWith(u':') && std::any_of(want.value(u"sections").toArray().begin(),
                                                               want.value(u"sections").toArray().end(),
                                                               [&](const QJsonValue& s) {
                                                                   return normal(s.toString()) + u':' == line
                                                                          || normal(s.toString()) == line;
                                                               })
                                ? 1
                                : 0;
            n -= headings;
            (void)sections;
        }
        // Entries give the count under one of two keys, and n goes first where it is present.
        qsizetype expected = want.contains(u"n") ? want.value(u"n").toInt() : want.value(u"ingredients_logical").toInt();
        if (folder == u"mastercook_xml") {
            // MasterCook writes empty IngR elements too; they hold no ingredient.
            static const QRegularExpression empty(QStringLiteral("<IngR(?![^>]*\\bname=\"[^\"]+\")[^>]*>\\s*</IngR>"));
            const QString text = decodeInput(test::readBytes(path), Encoding::Auto);
            // The title is escaped because the raw file is searched, where an ampersand stands as
            // &amp;. The search covers only the text from this recipe's name to its closing tag,
            // so empty elements of other recipes are not taken off its count. If the title is not
            // found, the count stays as it was.
            const qsizetype at = text.indexOf(QStringLiteral("name=\"%1\"").arg(want.value(u"title").toString().toHtmlEscaped()));
            const qsizetype end = text.indexOf(QStringLiteral("</RcpE>"), std::max<qsizetype>(at, 0));
            if (at >= 0 && end > at)
                for (auto it = empty.globalMatch(QStringView(text).sliced(at, end - at)); it.hasNext(); it.next())
                    --expected;
        }
        QCOMPARE(n, expected);
        if (n == 0)
            continue;
        for (const char* end : {"first", "last"}) {
            QJsonValue w = want.value(QLatin1String(end));
            if (!want.contains(QLatin1String(end)))
                w = want.value(QLatin1String(end) + QStringLiteral("_ingredient_line"));
            // Not every entry has a first and a last line on record, and without one there is
            // nothing to compare.
            if (!w.isString() || w.toString().trimmed().isEmpty())
                continue;
            const QString words = ingredientWords(folder, w.toString());
            QStringList lines = r->ingredients;
            // Takes away heading lines, so the first or last line left is an ingredient. A line
            // that ends in a colon but contains the words looked for is kept, since it may be the
            // ingredient itself.
            if (!headingsCounted)
                lines.removeIf([&](const QString& l) { return l.endsWith(u':') && !l.contains(words); });
            if (lines.isEmpty())
                continue; // beyond the lines kept
            const QString line = normal(QLatin1String(end) == QLatin1String("first") ? lines.first() : lines.last());
            // When some ingredients were not kept, the last line here is only the last one kept,
            // and the manifest's last ingredient lies beyond it.
            if (QLatin1String(end) == QLatin1String("last") && r->ingredientsNotKept)
                continue;
            // Only containment is asked for, because the manifest may give just the name: "1 cup
            // rice" becomes "1cuprice", which contains "rice".
            QVERIFY2(letters(line).contains(letters(words)),
                     qPrintable(QStringLiteral("%1: \"%2\" has not \"%3\"").arg(QLatin1String(end), line, words)));
        }
    }
}

// Each row breaks one rule of openArchive and gives the limits it runs under. Rows that are not
// about a limit use the generous 256 MiB and 10000 members, so that only the rule they are named
// for can refuse them.
void FormatsTest::hostileArchives_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("memberMiB");
    QTest::addColumn<int>("members");
    QTest::addColumn<QString>("refusal");

    const QByteArray recipe = kGourmet;
    // A good member stands before the bad one. Since hostileArchives requires the member list to
    // be empty, this shows that the whole archive is refused and that what was already read is not
    // handed out.
    QTest::newRow("path with ..") << makeZip({{"ok.grmt", recipe}, {"../../etc/evil.grmt", recipe}}) << 256 << 10000
                                  << "../../etc/evil.grmt: a member's path leads outside the archive; not read";
    QTest::newRow("absolute path") << makeZip({{"/tmp/evil.grmt", recipe}}) << 256 << 10000
                                   << "/tmp/evil.grmt: a member's path leads outside the archive; not read";
    QTest::newRow("link") << makeZip({{"ok.grmt", recipe}, {"passwd@", "/etc/passwd"}}) << 256 << 10000
                          << "passwd: a link; an archive of links is not read";
    // 3 << 20 spaces are 3 MiB, set against a limit of 1 MiB. They compress to a tiny zip, so the
    // limit has to be applied to the unpacked size and not to the size of the file.
    QTest::newRow("member unpacks beyond the limit") << makeZip({{"big.grmt", QByteArray(3 << 20, ' ')}}) << 1 << 10000
                                                     << "big.grmt unpacks to 3 MiB, more than the 1 MiB a member may have; not read";
    std::vector<std::pair<QByteArray, QByteArray>> many;
    for (int i = 0; i < 12; ++i)
        many.emplace_back("r" + QByteArray::number(i) + ".grmt", recipe);
    // Twelve members against a limit of ten.
    QTest::newRow("too many members") << makeZip(many) << 256 << 10 << "more than 10 members; not read";
    // One zip inside another is opened, as archivesInOrderAndNested shows; the next level down is
    // refused. The message gives the path through both outer names.
    QTest::newRow("zip in a zip in a zip") << makeZip({{"a.zip", makeZip({{"b.zip", makeZip({{"c.grmt", recipe}})}})}}) << 256
                                           << 10000 << "a.zip/b.zip is an archive inside an archive inside an archive; not read";
    // The bytes begin with the signature of a zip's local header and go on as plain text, so the
    // input looks like an archive until it is read.
    QTest::newRow("damaged") << QByteArray("PK\x03\x04 not really a zip at all") << 256 << 10000 << "";
}

void FormatsTest::hostileArchives()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, memberMiB);
    QFETCH(int, members);
    QFETCH(QString, refusal);
    CollectionLimits limits;
    // Widened to 64 bits before the shift: 2048 MiB would already be 2^31 bytes and overflow an
    // int.
    limits.memberBytes = qint64(memberMiB) << 20;
    limits.members = members;
    const Collection c = openArchive(bytes, QStringLiteral("in.zip"), limits);
    QVERIFY(c.members.empty());
    // Each row needs some message. The exact wording is compared only where the row gives one.
    QVERIFY(!c.refused.isEmpty());
    if (!refusal.isEmpty())
        QCOMPARE(c.refused, refusal);
}

// Of the five members three come out. The picture and the entry whose name ends in a slash are
// left out without a refusal.
void FormatsTest::archivesInOrderAndNested()
{
    // Members in the order the archive holds them; a zip in
    // the zip (as Tandoor writes) and a gzipped member (as Paprika writes)
    // opened in their place; pictures left out.
    const QByteArray json = R"({"name":"B","ingredients":"x","directions":"y"})";
    const QByteArray zip = makeZip({{"z.grmt", kGourmet},
                                    {"photo.jpg", "\xff\xd8\xff"},
                                    {"B.paprikarecipe", makeGzip(json)},
                                    {"1.zip", makeZip({{"recipe.json", json}})},
                                    {"folder/", ""}});
    const Collection c = openArchive(zip, QStringLiteral("in.zip"));
    QVERIFY2(c.refused.isEmpty(), qPrintable(c.refused));
    QStringList names;
    for (const CollectionMember& m : c.members)
        names << m.name;
    // The names are in exactly the reverse of alphabetical order, so a reader that sorted them
    // would fail here. The gzipped member keeps its own name, while one from the inner zip gets
    // that zip's name in front.
    QCOMPARE(names,
             (QStringList{QStringLiteral("z.grmt"), QStringLiteral("B.paprikarecipe"),
                          QStringLiteral("1.zip/recipe.json")}));
    // The bytes are the unpacked JSON, so detection and reading after this need not know that the
    // member was compressed.
    QCOMPARE(c.members[1].bytes, json);
    // The same order every time.
    const Collection again = openArchive(zip, QStringLiteral("in.zip"));
    QCOMPARE(again.members.size(), c.members.size());
    for (std::size_t i = 0; i < c.members.size(); ++i)
        QCOMPARE(again.members[i].name, c.members[i].name);

    // A gzipped file given by itself is a collection of one member. Its name is the file's without
    // the folder in front.
    const Collection one = openArchive(makeGzip(json), QStringLiteral("/x/One.paprikarecipe"));
    QCOMPARE(one.members.size(), std::size_t(1));
    QCOMPARE(one.members[0].name, QStringLiteral("One.paprikarecipe"));
    QCOMPARE(one.members[0].bytes, json);
}

// The files are written in another order than the one expected, and a.grmt must still come before
// b/two.grmt. The link is left out and reported as a problem but does not refuse the folder. The
// problems are compared as a whole list, so the picture must be passed over without a message.
void FormatsTest::folderReadsFilesNotLinks()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("b"));
    test::writeBytes(dir.filePath(QStringLiteral("b/two.grmt")), kGourmet);
    test::writeBytes(dir.filePath(QStringLiteral("a.grmt")), kGourmet);
    test::writeBytes(dir.filePath(QStringLiteral("b/full.jpg")), "\xff\xd8");
    QVERIFY(QFile::link(QStringLiteral("/etc/passwd"), dir.filePath(QStringLiteral("c.grmt"))));
    const Collection c = openFolder(dir.path());
    QVERIFY(c.refused.isEmpty());
    QCOMPARE(c.members.size(), std::size_t(2));
    QCOMPARE(c.members[0].name, QStringLiteral("a.grmt"));
    QCOMPARE(c.members[1].name, QStringLiteral("b/two.grmt"));
    QCOMPARE(c.problems, QStringList{QStringLiteral("c.grmt: a link; not followed")});
}

// Runs the converter program itself, to check how its messages, exit codes and output files follow
// from the archive layer that the tests above call directly.
void FormatsTest::converterNamesTheMember()
{
    // Every line of the report names the archive and the member.
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("export.zip"));
    QByteArray bad = kGourmet;
    // A number served over its five characters is cut.
    bad.replace("<title>Rice and Sauce</title>", "<title>Rice and Sauce</title><yields>1234567</yields>");
    // The second member has two bytes of no known format, so one zip gives a message about a
    // field, a message about a member and one recipe that still counts as read.
    test::writeBytes(zip, makeZip({{"in/one.grmt", bad}, {"notes.bin", "\x01\x02"}}));
    const QString out = dir.filePath(QStringLiteral("out.ckz"));
    const test::RunResult r = test::run(QStringLiteral(COOKORUM_CONVERT), {zip, QStringLiteral("-o"), out});
    QVERIFY(r.started);
    QVERIFY2(r.output.contains(zip + QStringLiteral(":in/one.grmt:")), qPrintable(r.output));
    QVERIFY2(r.output.contains(zip + QStringLiteral(":notes.bin: the format is not known")), qPrintable(r.output));
    QVERIFY2(r.output.contains(QStringLiteral("1 recipe read")), qPrintable(r.output));

    // A refused archive writes nothing.
    const QString evil = dir.filePath(QStringLiteral("evil.zip"));
    test::writeBytes(evil, makeZip({{"../x.grmt", kGourmet}}));
    const test::RunResult refused = test::run(QStringLiteral(COOKORUM_CONVERT), {evil, QStringLiteral("-o"), dir.filePath(QStringLiteral("e.ckz"))});
    // Exit code 2 goes with a refused input. The output file must not exist afterwards, so nobody
    // can take an empty book for a finished conversion.
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.output.contains(evil + QStringLiteral(": ../x.grmt: a member's path leads outside")), qPrintable(refused.output));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("e.ckz"))));

    // A folder named as the user types it, relative to where they are, and
    // a gzipped file of another format.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("export/sub")));
    test::writeBytes(dir.filePath(QStringLiteral("export/sub/one.grmt")), kGourmet);
    test::writeBytes(dir.filePath(QStringLiteral("export/two.grmt.gz")), makeGzip(kGourmet));
    // The process is started directly here because the relative names "export" and "f.ckz" have a
    // meaning only with the working directory set. The channels are merged so that the summary is
    // found on whichever of them it is written to.
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(COOKORUM_CONVERT), {QStringLiteral("export"), QStringLiteral("-o"), QStringLiteral("f.ckz")});
    // Returns false when the program did not start or has not ended within 60 seconds, so the exit
    // code below belongs to a finished run.
    QVERIFY(p.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(p.readAll());
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(output.contains(QStringLiteral("2 recipes read")), qPrintable(output));
}

void FormatsTest::roundTrips_data()
{
    // The last argument must be the output's file name, since roundTrips puts the temporary folder
    // in front of it. The zip of Cooklang files names its format with --to, while the other rows
    // leave it to the file's ending.
    QTest::addColumn<QStringList>("toArguments");
    QTest::newRow("gourmet xml") << QStringList{u"-o"_s, u"out.grmt"_s};
    QTest::newRow("paprika") << QStringList{u"-o"_s, u"out.paprikarecipes"_s};
    QTest::newRow("cooklang, a zip of files") << QStringList{u"--to"_s, u"cook"_s, u"-o"_s, u"out.zip"_s};
    QTest::newRow("mastercook text") << QStringList{u"-o"_s, u"out.mxp"_s};
}

void FormatsTest::roundTrips()
{
    // The sample's recipes out and back: every field the format carries
    // arrives as it was (the directions rewrapped with the same words); an
    // attribute word that fitting cannot place is reported, never lost
    // without a word.
    QFETCH(QStringList, toArguments);
    QTemporaryDir dir;
    const QString sample = QStringLiteral(COOKORUM_DIST_DIR "/sample.ckz");
    QStringList out = toArguments;
    out.last() = dir.filePath(out.last());
    const test::RunResult there = test::run(QStringLiteral(COOKORUM_CONVERT), QStringList{sample} + out);
    QCOMPARE(there.exitCode, 0);
    const QString back = dir.filePath(QStringLiteral("back.ckz"));
    const test::RunResult again = test::run(QStringLiteral(COOKORUM_CONVERT), {out.last(), QStringLiteral("-o"), back});
    // The way back may end with 1 as well as 0, because words that could not be placed are
    // reported and looked for below. The way out carries no such allowance and must end with 0.
    QVERIFY2(again.exitCode == 0 || again.exitCode == 1, qPrintable(again.output));
    RecipeList before, after;
    QVERIFY(convert::recordsFromBytes(test::readBytes(sample), before).ok);
    QVERIFY(convert::recordsFromBytes(test::readBytes(back), after).ok);
    // The records are compared by position below, so the counts must agree first, and each format
    // has to keep the order of the recipes.
    QCOMPARE(after.count(), before.count());
    for (int i = 0; i < before.count(); ++i) {
        const RecipeRecord& a = *before.records()[std::size_t(i)];
        const RecipeRecord& b = *after.records()[std::size_t(i)];
        const QString name = textOf(a.Name);
        QCOMPARE(textOf(b.Name), name);
        // A word that fitting cannot place as the group is reported, or
        // kept in the comment.
        const bool reported = again.output.contains(name + QStringLiteral(": category \"") + textOf(a.Group) + u'"');
        // The group word may have been appended to the comment: from the comment "Quick" and the
        // group "Soup" this accepts exactly "Quick; Soup" with an empty group. Anything else lost
        // or added in the comment is not accepted.
        const bool inComment = textOf(b.Group).isEmpty() && textOf(b.Comment) == textOf(a.Comment) + QStringLiteral("; ") + textOf(a.Group);
        // Or kept among the keywords behind the directions.
        const convert::DirectionParts parts = convert::splitDirections(linesOf(b.directionLines(), b.Directions));
        // The keywords are split at ", " and compared as whole entries, so a group "Pie" is not
        // found inside "Pie crust".
        const bool inKeywords = textOf(b.Group).isEmpty() && parts.note(u"Keywords").split(QStringLiteral(", ")).contains(textOf(a.Group));
        // Group and comment are compared only when the word did not go one of the three other
        // ways, since each of those changes a field or is already explained in the report.
        if (!reported && !inComment && !inKeywords) {
            QCOMPARE(textOf(b.Group), textOf(a.Group));
            QCOMPARE(textOf(b.Comment), textOf(a.Comment));
        }
        QCOMPARE(textOf(b.Course), textOf(a.Course));
        QCOMPARE(textOf(b.Cuisine), textOf(a.Cuisine));
        QCOMPARE(textOf(b.Effort), textOf(a.Effort));
        QCOMPARE(textOf(b.Temp), textOf(a.Temp));
        QCOMPARE(textOf(b.Total), textOf(a.Total));
        QCOMPARE(textOf(b.Serves), textOf(a.Serves));
        QCOMPARE(linesOf(b.ingredientLines(), b.Ingredients), linesOf(a.ingredientLines(), a.Ingredients));
        // Only the body of the directions read back is compared, without the labelled notes split
        // off behind it. Both sides are joined with spaces and their white space simplified, so
        // lines may break at other places but the words and their order must be the same.
        QCOMPARE(parts.body.join(u' ').simplified(), linesOf(a.directionLines(), a.Directions).join(u' ').simplified());
    }
}

// Supplies a main function with a core application only, so the tests run on machines without a
// display. The class is declared in a source file, so the meta-object code that moc makes from it
// has to be included below, after the class.
QTEST_GUILESS_MAIN(FormatsTest)
#include "tst_formats.moc"
