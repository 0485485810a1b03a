// The rows of the format table.
#include "formats.h"
#include "xml_tree.h"

#include <QString>

namespace cko::convert {
namespace {

// Gives the name of the root element, or an empty string when the input does not begin with "<",
// so that no XML row matches it. Latin-1 turns each byte into one character, so this works before
// the encoding is known; the names compared are plain ASCII. At most 4096 bytes are decoded, which
// bounds the cost for each row that asks.
QString root(QByteArrayView start)
{
    if (!start.startsWith("<"))
        return QString();
    return detail::xmlRootName(QString::fromLatin1(start.first(std::min<qsizetype>(start.size(), 4096))));
}

// Searches the whole view without copying it; the wrapper lives only within this expression, so
// the view's bytes outlast it. A caller that wants only the beginning searched passes a shortened
// view.
bool holds(QByteArrayView start, const char* what)
{
    return QByteArray::fromRawData(start.data(), start.size()).contains(what);
}

// Looks at the first byte alone, so leading blanks must be gone already. The rows add the keys
// they expect.
bool isJson(QByteArrayView start)
{
    return start.startsWith("{") || start.startsWith("[");
}

// The order matters to formatByContent, which takes the first row that matches: the microdata row
// looks for its words anywhere in the start, so it stands last. A root shared by many kinds of
// file, such as "plist", needs a second mark beside it.
const FormatRow kRows[] = {
    {Format::GourmetXml, "grmt", {"gourmet", "gourmand"}, {"grmt"},
     [](QByteArrayView s) { return root(s) == u"gourmetDoc"; }, readGourmetXml, true,
     "Gourmet and Gourmand XML (.grmt): ingredient groups, references to other recipes"},
    {Format::Krecipes, "kreml", {"krecipes"}, {"kreml"},
     [](QByteArrayView s) { return root(s) == u"krecipes"; }, readKrecipes, false,
     "KRecipes (.kreml): ingredient groups, ranges of yield"},
    {Format::RecipeMl, "rml", {"recipeml"}, {"rml"},
     [](QByteArrayView s) { return root(s) == u"recipeml"; }, readRecipeMl, false,
     "RecipeML (.rml, .xml): ingredient divisions, alternatives"},
    {Format::MasterCookXml, "mx2", {"mastercook-xml"}, {"mx2"},
     [](QByteArrayView s) { return root(s) == u"mx2"; }, readMasterCookXml, false,
     "MasterCook XML (.mx2), in the encoding it was written in whatever it declares"},
    {Format::LivingCookbook, "fdx", {"livingcookbook"}, {"fdx"},
     [](QByteArrayView s) { return root(s) == u"fdx" || root(s) == u"hixz"; }, readLivingCookbook, false,
     "Living Cookbook (.fdx, and .fdxz, a zip of one): heading rows among the ingredients"},
    {Format::MacGourmet, "mgourmet", {"macgourmet"}, {"mgourmet"},
     [](QByteArrayView s) { return root(s) == u"plist" && holds(s, "<key>INGREDIENTS</key>"); }, readMacGourmet, false,
     "MacGourmet (.mgourmet, a property list): dividers among the ingredients"},
    {Format::Cooklang, "cook", {"cooklang"}, {"cook"}, nullptr, readCooklang, true,
     "Cooklang (.cook): one recipe a file, the ingredients marked in the steps"},
    {Format::Paprika, "paprika", {"paprikarecipe", "paprikarecipes"}, {"paprikarecipe", "paprikarecipes"},
     [](QByteArrayView s) {
         // A quoted "@type" is the mark of JSON-LD, which the JSON rows leave alone. The keys are
         // found as text, at any depth.
         return isJson(s) && holds(s, "\"ingredients\"") && holds(s, "\"directions\"") && !holds(s, "\"@type\"");
     },
     readPaprika, true, "Paprika (.paprikarecipes, a zip of gzipped recipes; .paprikarecipe, one)"},
    {Format::Mealie, "mealie", {}, {},
     [](QByteArrayView s) { return isJson(s) && holds(s, "\"recipe_ingredient\"") && !holds(s, "\"@type\""); },
     readMealie, false, "Mealie exports (a zip or folder of recipe JSON files)"},
    {Format::Tandoor, "tandoor", {}, {},
     [](QByteArrayView s) {
         return isJson(s) && holds(s, "\"steps\"") && holds(s, "\"working_time\"") && !holds(s, "\"@type\"");
     },
     readTandoor, false, "Tandoor exports (a zip of zips of recipe.json)"},
    {Format::RezKonv, "rk", {"rezkonv"}, {"rk"},
     [](QByteArrayView s) { return s.startsWith("=====") && holds(s.first(std::min<qsizetype>(s.size(), 200)), "REZKONV"); },
     readRezKonv, false, "RezKonv (.rk), the German text in the manner of Meal-Master"},
    {Format::CopyMeThat, "copymethat", {}, {},
     [](QByteArrayView s) { return s.startsWith("<") && holds(s.first(std::min<qsizetype>(s.size(), 4096)), "copymethat_class_id_version"); },
     readCopyMeThat, false, "Copy Me That's HTML export (a zip of recipes.html and its pictures)"},
    {Format::Microdata, "microdata", {}, {},
     [](QByteArrayView s) {
         // HTML attribute names may be in any case, so the search runs on a lower-case copy, and
         // both words sought must be lower case too: "schema.org/Recipe" is found as
         // "schema.org/recipe".
         const QByteArray lower = QByteArray(s.data(), s.size()).toLower();
         return lower.contains("itemscope") && lower.contains("schema.org/recipe");
     },
     readHtmlPage, false, "web pages with schema.org microdata (their JSON-LD first, when they have both)"},
};

} // namespace

std::span<const FormatRow> formatTable()
{
    return kRows;
}

// The pointer is into the static table and stays valid; callers must check for null, as for
// Format::RecipeFile.
const FormatRow* formatRow(Format format)
{
    for (const FormatRow& r : kRows)
        if (r.format == format)
            return &r;
    return nullptr;
}

std::optional<Format> formatByContent(QByteArrayView start)
{
    // A row with a null recognise is passed over here.
    for (const FormatRow& r : kRows)
        if (r.recognise && r.recognise(start))
            return r.format;
    return std::nullopt;
}

// Expects no leading dot: "FDX" finds Living Cookbook, ".fdx" finds nothing.
std::optional<Format> formatByExtension(const QString& extension)
{
    const QString e = extension.toLower();
    for (const FormatRow& r : kRows)
        for (const char* x : r.extensions)
            if (e == QLatin1String(x))
                return r.format;
    return std::nullopt;
}

// " Gourmand " is trimmed and lowered to "gourmand", which the first row lists among its names.
std::optional<Format> formatByName(const QString& name)
{
    const QString n = name.trimmed().toLower();
    for (const FormatRow& r : kRows) {
        if (n == QLatin1String(r.key))
            return r.format;
        for (const char* x : r.names)
            if (n == QLatin1String(x))
                return r.format;
    }
    // Reached only after every row's key and names have failed, so a name wins over another row's
    // extension.
    return formatByExtension(n);
}

} // namespace cko::convert
