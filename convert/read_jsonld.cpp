// schema.org Recipe objects in JSON-LD: a .json text holding one recipe, a
// list of them, or an @graph, or an HTML page holding them in
// <script type="application/ld+json"> blocks. The page itself is never
// looked at otherwise: no markup is followed, nothing is fetched.
#include "readers.h"
#include "text_lines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <utility>

namespace cko::convert {
namespace {

// Recipes nested deeper than this are not looked for (QJsonDocument itself
// refuses nesting beyond 1024 levels with DeepNesting).
constexpr int kSearchDepth = 64;

// The terms of this program's own, beside schema.org's, as its writer
// names them.
constexpr const char* kOwnTerms = "https://cookorum.invalid/terms#";

bool isType(const QJsonValue& type, QStringView name)
{
    auto one = [&](const QString& t) {
        if (t == name)
            return true;
        const QStringView v(t);
        return v.endsWith(name) && v.size() > name.size()
            && (v[v.size() - name.size() - 1] == u'/' || v[v.size() - name.size() - 1] == u':');
    };
    if (type.isString())
        return one(type.toString());
    if (type.isArray()) {
        for (const auto& v : type.toArray())
            if (v.isString() && one(v.toString()))
                return true;
    }
    return false;
}

// Goes down through lists and objects alike, so an @graph needs no case of its own. Each list and
// each object on the way counts one level of depth.
void collectRecipes(const QJsonValue& v, int depth, std::vector<QJsonObject>& out)
{
    if (depth > kSearchDepth)
        return;
    if (v.isArray()) {
        for (const auto& e : v.toArray())
            collectRecipes(e, depth + 1, out);
        return;
    }
    if (!v.isObject())
        return;
    const QJsonObject o = v.toObject();
    // A recipe is taken whole and not searched further, so a recipe nested inside another is not
    // given as one of its own.
    if (isType(o.value(u"@type"), u"Recipe")) {
        out.push_back(o);
        return;
    }
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.value().isObject() || it.value().isArray())
            collectRecipes(it.value(), depth + 1, out);
}

// The character references web pages leave in their JSON-LD texts.
QString decodeEntities(const QString& s)
{
    if (!s.contains(u'&'))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'&') {
            out += s[i];
            continue;
        }
        // A reference must close within ten characters of its ampersand, otherwise the ampersand
        // is plain text, as in "salt & pepper; mix".
        const qsizetype semi = s.indexOf(u';', i + 1);
        if (semi < 0 || semi - i > 10) {
            out += s[i];
            continue;
        }
        const QStringView name = QStringView(s).sliced(i + 1, semi - i - 1);
        char32_t c = 0;
        if (name == u"amp")
            c = u'&';
        else if (name == u"lt")
            c = u'<';
        else if (name == u"gt")
            c = u'>';
        else if (name == u"quot")
            c = u'"';
        else if (name == u"apos")
            c = u'\'';
        else if (name == u"nbsp")
            c = 0xA0;
        else if (name.startsWith(u'#')) {
            // Zero, the surrogates D800 to DFFF and numbers above 10FFFF are no characters and
            // leave c at 0. "&#189;" and "&#xBD;" both give the character ½.
            bool ok = false;
            const uint n = (name.size() > 1 && (name[1] == u'x' || name[1] == u'X'))
                ? name.sliced(2).toUInt(&ok, 16)
                : name.sliced(1).toUInt(&ok, 10);
            if (ok && n > 0 && n <= 0x10FFFF && (n < 0xD800 || n > 0xDFFF))
                c = n;
        }
        // Not a known reference: only the ampersand is copied here, and the characters after it
        // follow in the next turns as they stand.
        if (!c) {
            out += s[i];
            continue;
        }
        out += QString::fromUcs4(&c, 1);
        // Goes on behind the semicolon, so a decoded character is not looked at again: "&amp;lt;"
        // becomes "&lt;" and not "<".
        i = semi;
    }
    return out;
}

// Turns one Recipe object into a SourceRecipe, with map() as the way in. It holds nothing but
// own_, which decides how texts are treated: this program's own recipes keep theirs exactly, empty
// ones included, while texts of others are decoded, trimmed and dropped when empty.
class Mapper {
public:
    explicit Mapper(bool own) : own_(own) {}

    // One text for whatever kind of value stands there; true, false, null and a missing value give
    // an empty one. A list gives its first item, or nothing if that is a list itself. Lists and
    // objects return the inner call's result directly, so a text is decoded only once.
    QString text(const QJsonValue& v) const
    {
        QString s;
        if (v.isString())
            s = v.toString();
        else if (v.isDouble())
            s = QString::number(v.toDouble());
        else if (v.isArray() && !v.toArray().isEmpty())
            return text(v.toArray().first().isArray() ? QJsonValue() : v.toArray().first());
        else if (v.isObject()) {
            // A thing by its name; an ingredient or a value some pages give
            // as {"text": ...} or a PropertyValue by that.
            const QJsonObject o = v.toObject();
            // The first key present decides, even when its value turns out empty; the later keys
            // are then not tried.
            for (const char16_t* key : {u"name", u"text", u"value"})
                if (o.contains(QStringView(key)))
                    return text(o.value(QStringView(key)));
            return {};
        }
        return own_ ? s : decodeEntities(s).trimmed();
    }

    // With `notKept`, at most kKeptCategories are kept and the rest counted.
    void list(const QJsonValue& v, QStringList& out, bool splitCommas, qsizetype* notKept = nullptr) const
    {
        // The limit is on `out` as a whole. map() passes the same list for category, cuisine and
        // keywords, so the three share one allowance.
        const auto add = [&](QString item) {
            if (notKept && out.size() >= kKeptCategories)
                ++*notKept;
            else
                out << std::move(item);
        };
        // Items of a list are not split at commas, since the list already separates them: ["Soup,
        // hot"] stays one item, while the plain text "Soup, hot" gives two when splitCommas is
        // set. Lists within the list are passed over.
        if (v.isArray()) {
            for (const auto& e : v.toArray())
                if (!e.isArray())
                    list(e, out, false, notKept);
            return;
        }
        const QString s = text(v);
        // Empty parts are dropped, so "soup, , winter" gives two items. Without splitting, one of
        // our own texts is kept even when empty, but a missing or null value adds nothing.
        if (splitCommas) {
            for (QStringView part : QStringTokenizer(s, u','))
                if (!part.trimmed().isEmpty())
                    add(part.trimmed().toString());
        } else if (!v.isUndefined() && !v.isNull() && (own_ || !s.isEmpty())) {
            add(s);
        }
    }

    // The items of recipeIngredient, each a line as a person reads it: a
    // text as it stands; an object by its text, else by its amount, unit
    // and name (the names of a list joined), with a note of it in brackets.
    // What cannot be kept is said in `unread`, a line each.
    void ingredients(const QJsonValue& v, QStringList& out, QStringList& unread, int& item, int depth = 0) const
    {
        if (depth > kSearchDepth) {
            unread << QStringLiteral("ingredients nested more than %1 deep are not read").arg(kSearchDepth);
            return;
        }
        if (v.isArray()) {
            for (const auto& e : v.toArray())
                ingredients(e, out, unread, item, depth + 1);
            return;
        }
        // Counted before anything is skipped, so the number in a message is the item's place among
        // all of them, nulls included. `item` is shared through the recursion, so the count runs
        // on across nested lists.
        const int number = ++item;
        if (v.isNull() || v.isUndefined())
            return;
        if (v.isString() || v.isDouble()) {
            const QString s = text(v);
            if (own_ || !s.isEmpty())
                out << s;
            return;
        }
        // Only true and false are left to arrive here; they are reported instead of being dropped
        // silently.
        if (!v.isObject()) {
            unread << QStringLiteral("ingredient %1 is neither a text nor an object; not read").arg(number);
            return;
        }
        const QJsonObject o = v.toObject();
        QString line = parts(o.value(u"text"));
        if (line.isEmpty()) {
            QStringList words;
            // Of the keys that can hold the amount, only the first one present is used, so an
            // amount given twice is not written twice. Unit and name below follow the same rule.
            for (const char16_t* key : {u"requiredQuantity", u"amount", u"quantity", u"value"})
                if (o.contains(QStringView(key))) {
                    words << quantity(o.value(QStringView(key)));
                    break;
                }
            for (const char16_t* key : {u"unitText", u"unit", u"unitCode"})
                if (o.contains(QStringView(key))) {
                    words << parts(o.value(QStringView(key)));
                    break;
                }
            for (const char16_t* key : {u"name", u"ingredient", u"item"})
                if (o.contains(QStringView(key))) {
                    words << parts(o.value(QStringView(key)));
                    break;
                }
            // Parts that came out empty would leave double blanks in the line. With the amount 2,
            // no unit and the name "eggs" the result is "2 eggs".
            words.removeAll(QString());
            line = words.join(u' ');
        }
        QStringList notes;
        // All notes are kept, unlike the amounts: the name "butter" with the description "soft"
        // gives "butter (soft)". An object with only a note becomes a line of just the brackets.
        for (const char16_t* key : {u"description", u"note", u"notes", u"comment"})
            if (const QString note = parts(o.value(QStringView(key))); !note.isEmpty())
                notes << note;
        if (!notes.isEmpty())
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + u'(' + notes.join(QStringLiteral("; ")) + u')';
        // An object of nothing but its type holds nothing to lose.
        QStringList others;
        // With a line made, only keys that isIngredientKey does not know are worth a message.
        // Without one, every key but the type is named if it holds some text, because then all of
        // it is lost.
        for (auto it = o.begin(); it != o.end(); ++it)
            if ((line.isEmpty() ? it.key() != u"@type" : !isIngredientKey(it.key())) && !parts(it.value()).isEmpty())
                others << u'"' + it.key() + u'"';
        if (line.isEmpty()) {
            if (!others.isEmpty())
                unread << QStringLiteral("ingredient %1 has no text, amount or name, only %2; not read")
                              .arg(number)
                              .arg(others.join(QStringLiteral(", ")));
            return;
        }
        // The line is kept even so; the message only names what is missing from it. Line and keys
        // go into one arg() call, so a "%3" within the ingredient's own text is not taken for a
        // place to fill.
        if (!others.isEmpty())
            unread << QStringLiteral("ingredient %1 (\"%2\"): %3 not read")
                          .arg(number)
                          .arg(line, others.join(QStringLiteral(", ")));
        out << line;
    }

    void lines(const QString& s, QStringList& out) const
    {
        if (own_) {
            out << s;
            return;
        }
        // Decoded before splitting, so a break written as a reference separates lines too:
        // "Mix.&#10;Bake." gives two. Callers must pass the raw text and not the result of text(),
        // or it would be decoded twice.
        for (const QString& l : detail::splitLines(decodeEntities(s)))
            if (!l.trimmed().isEmpty())
                out << l.trimmed();
    }

    void instructions(const QJsonValue& v, QStringList& out, int depth) const
    {
        if (depth > kSearchDepth)
            return;
        if (v.isString()) {
            lines(v.toString(), out);
        } else if (v.isArray()) {
            for (const auto& e : v.toArray())
                instructions(e, out, depth + 1);
        } else if (v.isObject()) {
            const QJsonObject o = v.toObject();
            // A section is tested for first, because it may have a name as well. The name becomes
            // a heading ahead of its steps, "Dough" as "Dough:", and the steps follow through the
            // same method, so sections within sections work too.
            if (o.contains(u"itemListElement")) {
                const QString name = text(o.value(u"name"));
                if (!name.isEmpty())
                    out << (name.endsWith(u':') ? name : name + u':');
                instructions(o.value(u"itemListElement"), out, depth + 1);
            } else if (o.value(u"text").isString()) {
                lines(o.value(u"text").toString(), out);
            } else if (o.value(u"name").isString()) {
                lines(o.value(u"name").toString(), out);
            }
        }
    }

    // What cannot be kept goes into `unread`, a line each.
    SourceRecipe map(const QJsonObject& o, QStringList& unread) const
    {
        SourceRecipe r;
        r.title = text(o.value(u"name"));
        // Our own category and cuisine are single fields and may hold commas, so they are not
        // split; those of others are. Keywords are a comma list in both cases.
        list(o.value(u"recipeCategory"), r.categories, !own_, &r.categoriesNotKept);
        list(o.value(u"recipeCuisine"), r.categories, !own_, &r.categoriesNotKept);
        list(o.value(u"keywords"), r.categories, true, &r.categoriesNotKept);
        r.yield = yield(o.value(u"recipeYield"));
        r.totalMinutes = detail::parseIsoDuration(text(o.value(u"totalTime")));
        r.prepMinutes = detail::parseIsoDuration(text(o.value(u"prepTime")));
        r.cookMinutes = detail::parseIsoDuration(text(o.value(u"cookTime")));
        r.comment = text(o.value(u"description"));
        // "ingredients" is read only when the key recipeIngredient is absent; if it is there but
        // empty, it still decides.
        const QJsonValue given =
            o.contains(u"recipeIngredient") ? o.value(u"recipeIngredient") : o.value(u"ingredients");
        // Gathered whole (the document holds them all anyway), then kept as
        // far as they can reach the record.
        QStringList ingredientLines, directionTexts;
        // A single text is taken as the whole list and broken at its lines. Items of an array go
        // through ingredients() instead, where each text stays one line.
        if (given.isString()) {
            lines(given.toString(), ingredientLines);
        } else {
            int item = 0;
            ingredients(given, ingredientLines, unread, item);
        }
        instructions(o.value(u"recipeInstructions"), directionTexts, 0);
        r.directionsAreLines = own_;
        r.tabsAreText = own_;
        for (QString& line : ingredientLines)
            r.addIngredient(std::move(line));
        for (QString& text : directionTexts)
            r.addDirection(std::move(text));
        // Has to come last: ownFields replaces some of what was set above, and falls back on
        // r.totalMinutes and r.yield where the record's own terms are missing.
        if (own_) {
            ownFields(o, r);
        } else {
            const QString author = text(o.value(u"author"));
            if (!author.isEmpty())
                r.extra.append({QStringLiteral("Author"), author});
        }
        return r;
    }

private:
    // A value's texts, a list's joined by commas, an object's by its name
    // or text.
    QString parts(const QJsonValue& v) const
    {
        // Unlike text(), which takes the first item, this joins them all: ["butter", "oil"] gives
        // "butter, oil". Empty items and nested lists are left out, so no stray commas appear.
        if (v.isArray()) {
            QStringList out;
            for (const auto& e : v.toArray())
                if (const QString s = e.isArray() ? QString() : parts(e); !s.isEmpty())
                    out << s;
            return out.join(QStringLiteral(", "));
        }
        if (v.isBool())
            return {};
        return text(v);
    }

    // An amount as a number, a text, or a QuantitativeValue with its range
    // and its unit.
    QString quantity(const QJsonValue& v) const
    {
        if (!v.isObject())
            return parts(v);
        const QJsonObject q = v.toObject();
        QString amount = parts(q.value(u"value"));
        // The range is used only when there is no plain value: 2 and 3 give "2-3". With just one
        // end present, low + high is that end alone. With the unit "cups" the result is "2-3
        // cups".
        if (amount.isEmpty()) {
            const QString low = parts(q.value(u"minValue")), high = parts(q.value(u"maxValue"));
            amount = low.isEmpty() || high.isEmpty() ? low + high : low + u'-' + high;
        }
        QString unit = parts(q.value(u"unitText"));
        if (unit.isEmpty())
            unit = parts(q.value(u"unitCode"));
        return unit.isEmpty() || amount.isEmpty() ? amount + unit : amount + u' ' + unit;
    }

    static bool isIngredientKey(QStringView key)
    {
        // The keys that ingredients() reads, with some that it leaves out without a message, such
        // as url and image. A key newly read there must be added here as well, or it would be
        // reported as not read though it is in the line.
        for (const char16_t* k : {u"@type",    u"@id",       u"@context",   u"text",     u"requiredQuantity",
                                  u"amount",   u"quantity",  u"value",      u"unitText", u"unit",
                                  u"unitCode", u"name",      u"ingredient", u"item",     u"description",
                                  u"note",     u"notes",     u"comment",    u"url",      u"image",
                                  u"sameAs",   u"identifier"})
            if (key == QStringView(k))
                return true;
        return false;
    }

    // A recipe this converter wrote: the record's fields as they stood, from
    // the terms of its own beside the schema.org properties.
    void ownFields(const QJsonObject& o, SourceRecipe& r) const
    {
        // The key is the full address of the term, as in the JSON text; prefixes are not resolved.
        // A term that is absent gives an undefined value, whose toString() is empty.
        auto term = [&](const char* name) { return o.value(QLatin1String(kOwnTerms) + QLatin1String(name)); };
        if (term("record") == QJsonValue(true)) {
            r.group = term("group").toString();
            r.effort = term("effort").toString();
            r.temp = term("temp").toString();
            r.course = o.value(u"recipeCategory").toString();
            r.cuisine = o.value(u"recipeCuisine").toString();
            // The total as it was written goes first. Otherwise it is built from the minutes: 95
            // gives 95 / 60 = 1 and 95 % 60 = 35, so "01:35".
            if (term("total").isString()) {
                r.total = term("total").toString();
            } else if (r.totalMinutes) {
                r.total = QStringLiteral("%1:%2").arg(*r.totalMinutes / 60, 2, 10, QLatin1Char('0')).arg(*r.totalMinutes % 60, 2, 10, QLatin1Char('0'));
            } else {
                r.total = QString();
            }
            // Without a term of its own, the yield serves only if it has at most five characters:
            // "4" is taken, "12 pieces" leaves the field empty.
            r.serves = term("serves").isString() ? term("serves").toString()
                                                 : (r.yield.size() <= 5 ? r.yield : QString());
            if (term("name").isString())
                r.title = term("name").toString();
            if (term("comment").isString())
                r.comment = term("comment").toString();
            // Dropped even when the object gave prepTime or cookTime, which map() has read by now.
            r.prepMinutes.reset();
            r.cookMinutes.reset();
            if (term("ingredientLines").isArray()) {
                // map() has already filled the list from recipeIngredient. Without emptying it,
                // each ingredient would stand there twice. The directions below are emptied for
                // the same reason, with directionText going back to zero.
                r.ingredients.clear();
                for (const auto& v : term("ingredientLines").toArray())
                    r.addIngredient(v.toString());
            }
            if (term("directionLines").isArray()) {
                r.directions.clear();
                r.directionText = 0;
                r.directionsAreLines = true;
                for (const auto& v : term("directionLines").toArray())
                    r.addDirection(v.toString());
            }
            return;
        }
        // The older form, with the fields as PropertyValues.
        r.directionsAreLines = true;
        for (const auto& p : o.value(u"additionalProperty").toArray()) {
            const QJsonObject prop = p.toObject();
            const QString name = prop.value(u"name").toString();
            const QJsonValue value = prop.value(u"value");
            if (!value.isString())
                continue;
            // The properties by the names the older form gave them.
            static constexpr std::pair<const char16_t*, std::optional<QString> SourceRecipe::*> kProperties[] = {
                {u"Group", &SourceRecipe::group},     {u"Course", &SourceRecipe::course},
                {u"Cuisine", &SourceRecipe::cuisine}, {u"Effort", &SourceRecipe::effort},
                {u"Temp", &SourceRecipe::temp},       {u"Total", &SourceRecipe::total},
                {u"Serves", &SourceRecipe::serves}};
            // Each entry pairs a name with the member it fills, so a new property needs only a new
            // entry. Names not in the table, such as the marker isOwn looks for, change nothing.
            for (const auto& [propertyName, field] : kProperties)
                if (name == QStringView(propertyName))
                    r.*field = value.toString();
        }
    }

    QString yield(const QJsonValue& v) const
    {
        if (!v.isArray())
            return text(v);
        // ["4", "4 servings"]: the wordier one says more.
        QString first;
        // Returns the first text with something besides digits and blanks. If there is none, the
        // first that is not empty is given: ["4", "6"] gives "4".
        for (const auto& e : v.toArray()) {
            QString s = text(e.isArray() ? QJsonValue() : QJsonValue(e));
            if (first.isEmpty())
                first = s;
            for (QChar c : s)
                if (!c.isDigit() && !c.isSpace())
                    return s;
        }
        return first;
    }

    bool own_;
};

// Knows both forms: the record term set to true, or the older marker among the additional
// properties. ownFields tests the record term again to tell the two apart.
bool isOwn(const QJsonObject& o)
{
    if (o.value(QLatin1String(kOwnTerms) + QLatin1String("record")) == QJsonValue(true))
        return true;
    for (const auto& p : o.value(u"additionalProperty").toArray()) {
        const QJsonObject prop = p.toObject();
        if (prop.value(u"name") == QJsonValue(u"Cookorum"_qs) && prop.value(u"value") == QJsonValue(u"record"_qs))
            return true;
    }
    return false;
}

// Reads one JSON text that starts at `firstLine` of the file.
// False when the recipes fill what may be given; the reader then stops.
bool readDocument(QStringView json, int firstLine, const QString& fileName, ReadResult& result, std::size_t maxRecipes)
{
    QByteArray utf8 = json.toUtf8();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error == QJsonParseError::NoError)
        utf8 = QByteArray(); // the document holds its own copy; the peak is what counts
    if (error.error != QJsonParseError::NoError) {
        int line = firstLine;
        const qsizetype end = std::min<qsizetype>(error.offset, utf8.size());
        for (qsizetype i = 0; i < end; ++i)
            if (utf8[i] == '\n')
                ++line;
        result.problems.push_back({{fileName, line}, QString(),
                                   QStringLiteral("the JSON text does not parse (%1); skipped").arg(error.errorString())});
        // True although nothing was read: one broken block does not keep the reader from the next
        // blocks of the page.
        return true;
    }
    std::vector<QJsonObject> found;
    collectRecipes(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()), 0, found);

    // Each recipe's line: the k-th "Recipe" type in the text, when the text
    // names that type exactly as often as recipes were found.
    std::vector<int> lines;
    {
        int line = firstLine;
        const QStringView needle = u"\"Recipe\"";
        for (qsizetype i = 0; i < json.size(); ++i) {
            if (json[i] == u'\n')
                ++line;
            else if (json[i] == u'"' && json.sliced(i).startsWith(needle))
                lines.push_back(line);
        }
        // The counts differ when, say, a type is written "schema:Recipe", or a name is just
        // "Recipe". Then no match can be relied on, and all recipes get the line where the text
        // starts.
        if (lines.size() != found.size())
            lines.assign(found.size(), firstLine);
    }
    for (std::size_t k = 0; k < found.size(); ++k) {
        if (!result.roomFor({fileName, lines[k]}, maxRecipes))
            return false;
        QStringList unread;
        // A mapper for each recipe, because one text may hold our own recipes beside others.
        SourceRecipe r = Mapper(isOwn(found[k])).map(found[k], unread);
        r.place = {fileName, lines[k]};
        // The messages use the recipe's place and title, so they must be added before r is moved
        // away below.
        for (QString& text : unread)
            result.problems.push_back({r.place, r.title, std::move(text)});
        result.recipes.push_back(std::move(r));
    }
    return true;
}

// Gets the opening tag as raw text up to its ">", so the type is found in any case, with any
// quoting and among other attributes.
bool isJsonLdScript(QStringView tag)
{
    return tag.contains(u"application/ld+json", Qt::CaseInsensitive);
}

} // namespace

ReadResult readJsonLd(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    ReadResult result;
    const QStringView all(text);
    qsizetype i = 0;
    while (i < all.size() && all[i].isSpace())
        ++i;
    // A text that begins with a brace or bracket after any blanks is read whole as JSON. The
    // blanks are cut off, so the line number passed on is that of the first character kept.
    if (i < all.size() && (all[i] == u'{' || all[i] == u'[')) {
        readDocument(all.sliced(i), detail::lineOf(all, i), fileName, result, maxRecipes);
        return result;
    }
    // An HTML page: every <script type="application/ld+json"> block.
    qsizetype pos = 0;
    int line = 1;
    qsizetype lineCountedTo = 0;
    // Counts on from where the last call stopped, so the page is gone through once in all. The
    // places asked for must not go backwards: an earlier one would get the later line. CR LF
    // counts once, at its LF.
    auto lineAt = [&](qsizetype p) {
        for (; lineCountedTo < p; ++lineCountedTo) {
            const QChar c = all[lineCountedTo];
            if (c == u'\n' || (c == u'\r' && (lineCountedTo + 1 >= all.size() || all[lineCountedTo + 1] != u'\n')))
                ++line;
        }
        return line;
    };
    while (true) {
        const qsizetype open = all.indexOf(u"<script", pos, Qt::CaseInsensitive);
        if (open < 0)
            break;
        const qsizetype tagEnd = all.indexOf(u'>', open);
        if (tagEnd < 0)
            break;
        const qsizetype close = all.indexOf(u"</script", tagEnd, Qt::CaseInsensitive);
        const qsizetype bodyEnd = close < 0 ? all.size() : close;
        if (isJsonLdScript(all.sliced(open, tagEnd - open))) {
            // Only a JSON-LD block without an end is reported. Any other script left open just
            // ends the search at the test below.
            if (close < 0) {
                result.problems.push_back({{fileName, lineAt(open)}, QString(),
                                           QStringLiteral("the script block has no end (\"</script>\"); skipped")});
                break;
            }
            const QStringView body = all.sliced(tagEnd + 1, bodyEnd - tagEnd - 1);
            // False means there is no room for more recipes, so the remaining blocks are not
            // looked at.
            if (!readDocument(body, lineAt(tagEnd + 1), fileName, result, maxRecipes))
                break;
        }
        if (close < 0)
            break;
        // 8 is the length of "</script"; the search for the next block goes on right behind it.
        pos = close + 8;
    }
    return result;
}

} // namespace cko::convert
