// Which reader an input needs: by what it holds, then by its name.
#include "readers.h"
#include "formats.h"

#include "data/recipe_fields.h"
#include "data/recipe_record.h"

#include <QFileInfo>

namespace cko::convert {
namespace {

// The byte order mark has to go before the blanks, as it stands in front of them and would stop
// the loop. The result is a view into the caller's bytes.
QByteArrayView trimmedStart(QByteArrayView b)
{
    if (b.startsWith("\xEF\xBB\xBF"))
        b = b.sliced(3);
    qsizetype i = 0;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n'))
        ++i;
    return b.sliced(i);
}

// The length test comes first because the view built below takes prefix.size() bytes and would run
// past a shorter input.
bool startsWithNoCase(QByteArrayView b, QByteArrayView prefix)
{
    if (b.size() < prefix.size())
        return false;
    return QByteArrayView(b.data(), prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// Lowers a copy of the whole view on each call, so callers pass a single line or a bounded head.
bool containsNoCase(QByteArrayView b, QByteArrayView what)
{
    return QByteArray::fromRawData(b.data(), b.size()).toLower().contains(QByteArray(what.data(), what.size()).toLower());
}

// The lines of the head, as raw bytes.
QList<QByteArrayView> headLines(QByteArrayView b, int max)
{
    // The lines are views into `b` and must not outlive its bytes. Empty lines are kept, and
    // reading stops after `max` lines.
    QList<QByteArrayView> out;
    qsizetype i = 0;
    while (i < b.size() && out.size() < max) {
        qsizetype j = i;
        while (j < b.size() && b[j] != '\r' && b[j] != '\n')
            ++j;
        out << b.sliced(i, j - i);
        // CR LF counts as one line end: without this step "a\r\nb" would give an empty line
        // between "a" and "b", and the test of the first two lines for copy labels would miss.
        if (j < b.size() && b[j] == '\r' && j + 1 < b.size() && b[j + 1] == '\n')
            ++j;
        i = j + 1;
    }
    return out;
}

// The line must begin with the dashes or Ms exactly, while the program's name may be in any case.
bool isMealMasterHeader(QByteArrayView line)
{
    return (line.startsWith("MMMMM") || line.startsWith("-----")) && containsNoCase(line, "Meal-Master");
}

// One known column name is enough, but it must be the whole field: "Title,Servings" passes and "My
// recipe, with notes" does not.
bool isCsvHeader(QByteArrayView line)
{
    if (!line.contains(','))
        return false;
    static const char* const known[] = {"name", "title", "recipe", "recipe name", "ingredients",
                                        "directions", "instructions", "method"};
    const QList<QByteArray> fields = QByteArray(line.data(), line.size()).split(',');
    for (QByteArray f : fields) {
        f = f.trimmed();
        // The size test keeps a field that is a single quote mark from being cut to a negative
        // length.
        if (f.size() >= 2 && f.startsWith('"') && f.endsWith('"'))
            f = f.mid(1, f.size() - 2).trimmed();
        f = f.toLower();
        for (const char* k : known)
            if (f == k)
                return true;
    }
    return false;
}

bool looksLikeRecords(QByteArrayView bytes, bool namedAsRecords)
{
    // Empty input is ruled out by itself, since 0 is a multiple of the record size and the loop
    // below would accept it without checking anything.
    if (bytes.isEmpty() || bytes.size() % qsizetype(kRecordSize) != 0)
        return false;
    // Its name says so and its size agrees.
    if (namedAsRecords)
        return true;
    // Else every record must be one the program writes: each text no longer
    // than its field, each count of lines from 0 to 40.
    for (qsizetype at = 0; at < bytes.size(); at += qsizetype(kRecordSize)) {
        const auto* r = reinterpret_cast<const RecipeRecord*>(bytes.data() + at);
        // Compares the stored length with the field's capacity; the text itself is not looked at.
        const auto fits = [](const auto& field) { return int(field.length) <= field.capacity; };
        if (!fits(r->Name) || !fits(r->Group) || !fits(r->Course) || !fits(r->Cuisine) || !fits(r->Effort)
            || !fits(r->Temp) || !fits(r->Total) || !fits(r->Serves) || !fits(r->Comment))
            return false;
        const int ingredients = r->IngredientCount.get(), directions = r->DirectionCount.get();
        if (ingredients < 0 || ingredients > kMaxLines || directions < 0 || directions > kMaxLines)
            return false;
        // All kMaxLines slots are checked, including those beyond the two counts, which makes a
        // chance match by other data less likely.
        for (int i = 0; i < kMaxLines; ++i)
            if (!fits(r->Ingredients[i]) || !fits(r->Directions[i]))
                return false;
    }
    return true;
}

// Expects input with its leading blanks already trimmed. Markup without an <html tag still counts
// when JSON-LD is mentioned in its head.
bool isHtml(QByteArrayView start)
{
    if (!start.startsWith('<'))
        return false;
    const QByteArrayView head = start.first(std::min<qsizetype>(start.size(), 64 * 1024));
    return startsWithNoCase(head, "<!doctype html") || containsNoCase(head, "<html")
        || containsNoCase(head, "application/ld+json");
}

// The copy text's k-th label without its padding ("Recipe name:").
QByteArrayView copyLabelWord(std::size_t k)
{
    return QByteArrayView(fieldInfo(kCopyOrder[k]).copyLabel).trimmed();
}

} // namespace

// Content decides before the extension, and the order of the tests settles inputs that would pass
// several of them. Gives nothing when neither content nor extension is known.
std::optional<Format> detectFormat(QByteArrayView bytes, const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    // Records first: a record's text may hold anything, a header line of
    // another format among it.
    if (looksLikeRecords(bytes, ext == u"ckz"))
        return Format::RecipeFile;

    // Only the first 64 KiB, and at most 400 lines of it, are looked at, so the cost of the text
    // tests does not grow with the file.
    const QByteArrayView start = trimmedStart(bytes.first(std::min<qsizetype>(bytes.size(), 64 * 1024)));
    const QList<QByteArrayView> lines = headLines(start, 400);
    // The format table is asked before the tests below, so a content match there wins over them.
    if (const auto tabled = formatByContent(start))
        return tabled;

    if (start.startsWith("{") || start.startsWith("["))
        return Format::JsonLd;
    // Both labels are required, in copy order on the first two lines; one alone could open an
    // ordinary text.
    if (lines.size() >= 2 && lines[0].startsWith(copyLabelWord(0)) && lines[1].startsWith(copyLabelWord(1)))
        return Format::Clipboard;
    // A header row first: its fields may mention anything further down.
    if (!lines.isEmpty() && isCsvHeader(lines[0]))
        return Format::Csv;
    for (QByteArrayView line : lines) {
        if (isMealMasterHeader(line))
            return Format::MealMaster;
        // Runs of blanks are collapsed first, so the phrase is found however its words are spaced;
        // its case must match.
        if (QByteArray(line.data(), line.size()).simplified().contains("Exported from MasterCook"))
            return Format::MasterCook;
    }
    // Any HTML page: its recipes are the JSON-LD it holds, maybe none.
    if (isHtml(start))
        return Format::HtmlJsonLd;

    // From here on the content has settled nothing. A .ckz file that is empty or not a whole
    // number of records can still arrive here and is taken by its name.
    if (ext == u"ckz")
        return Format::RecipeFile;
    if (ext == u"mmf" || ext == u"mm")
        return Format::MealMaster;
    if (ext == u"mxp")
        return Format::MasterCook;
    if (ext == u"json" || ext == u"jsonld")
        return Format::JsonLd;
    if (ext == u"csv")
        return Format::Csv;
    return formatByExtension(ext);
}

// Takes a file name, an extension or a bare format word: "soup.CSV", ".csv" and "csv" all come
// down to "csv". Nothing is opened, so the answer rests on the name alone.
std::optional<Format> formatFromName(const QString& nameOrExtension)
{
    QString n = nameOrExtension.trimmed().toLower();
    if (const qsizetype dot = n.lastIndexOf(u'.'); dot >= 0)
        n = n.mid(dot + 1);
    if (n == u"ckz" || n == u"recipes" || n == u"record")
        return Format::RecipeFile;
    if (n == u"mmf" || n == u"mm" || n == u"mealmaster")
        return Format::MealMaster;
    if (n == u"mxp" || n == u"mastercook")
        return Format::MasterCook;
    if (n == u"json" || n == u"jsonld")
        return Format::JsonLd;
    if (n == u"html" || n == u"htm")
        return Format::HtmlJsonLd;
    // The cookbook has a word of its own because "html" already stands for a page with JSON-LD.
    if (n == u"cookbook")
        return Format::HtmlCookbook;
    if (n == u"txt" || n == u"clipboard" || n == u"text")
        return Format::Clipboard;
    if (n == u"csv")
        return Format::Csv;
    return formatByName(n);
}

ReadResult readText(Format format, const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    // A table row with a read function takes precedence; a row without one falls through to the
    // switch.
    if (const FormatRow* row = formatRow(format); row && row->read)
        return row->read(text, fileName, maxRecipes);
    switch (format) {
    case Format::MealMaster:
        return readMealMaster(text, fileName, maxRecipes);
    case Format::MasterCook:
        return readMasterCook(text, fileName, maxRecipes);
    case Format::JsonLd:
        return readJsonLd(text, fileName, maxRecipes);
    case Format::HtmlJsonLd:
        return readHtmlPage(text, fileName, maxRecipes);
    case Format::Clipboard:
        return readClipboard(text, fileName, maxRecipes);
    case Format::Csv:
        return readCsv(text, fileName, maxRecipes);
    default:
        break;
    }
    // A format with no text reader is reported as a problem against the file, so the caller gets a
    // result to show in every case.
    ReadResult r;
    r.problems.push_back({{fileName, 0}, QString(), QStringLiteral("this format is not read as text")});
    return r;
}

} // namespace cko::convert
