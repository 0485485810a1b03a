// Cooklang text into recipes: the marks inside the steps become the
// ingredient list, the steps (marks written as words) the directions.
#include "cooklang.h"
#include "readers.h"
#include "text_lines.h"
#include "xml_tree.h"

#include <QFileInfo>

namespace cko::convert {
namespace cooklang {

// The first entry with the key wins, in any case of letters. The value comes as written, quotes
// included, and a missing key can't be told from an empty value; metaText below does both.
QString Document::meta(const QString& key) const
{
    for (const auto& [k, v] : metadata)
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    return QString();
}

namespace {

// Lines without their comments: "-- to the end of the line", "[- ... -]"
// anywhere (across lines too).
QString withoutComments(const QString& text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] == u'[' && i + 1 < n && text[i + 1] == u'-') {
            // The search starts after the opening two characters, so that "[-]" doesn't close
            // itself. A comment that is never closed runs to the end of the text.
            const qsizetype end = text.indexOf(u"-]", i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            // The line breaks inside stay, for the line numbers.
            out += QString(QStringView(text).sliced(i, stop - i).count(u'\n'), u'\n');
            i = stop;
            continue;
        }
        // "--" starts a comment; a rule of three or more dashes is text.
        if (text[i] == u'-' && i + 1 < n && text[i + 1] == u'-' && (i + 2 >= n || text[i + 2] != u'-')
            && (i == 0 || text[i - 1] != u'-')) {
            // Stops at the line break without taking it, so the next line stays a line of its own.
            while (i < n && text[i] != u'\n')
                ++i;
            continue;
        }
        out += text[i++];
    }
    return out;
}

Item textItem(const QString& text)
{
    Item i;
    i.value = text;
    return i;
}

// The characters of a name written without braces. Symbols and surrogates are included because an
// emoji outside the basic plane is two QChars, which must not be split. Punctuation ends the name:
// "@salt," gives "salt".
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.category() == QChar::Symbol_Other || c.isMark() || c.isSurrogate();
}

// One mark at text[i] ("@", "#" or "~"); its end in `end`.
bool readMark(const QString& text, qsizetype i, Item& item, qsizetype& end)
{
    // On false the caller keeps the sigil as text and must ignore `item` and `end`, which may
    // already be partly filled.
    const QChar sigil = text[i];
    // A sigil before a blank, or at the end, is only text.
    if (i + 1 >= text.size() || text[i + 1].isSpace())
        return false;
    item.kind = sigil == u'@' ? Item::Ingredient : sigil == u'#' ? Item::Cookware : Item::Timer;
    qsizetype j = i + 1;
    // The modifiers of some writers ("@?", "@&", "@-", "@+") are not part of the name.
    while (j < text.size() && item.kind == Item::Ingredient && (text[j] == u'?' || text[j] == u'&' || text[j] == u'+'
                                                               || (text[j] == u'-' && j + 1 < text.size() && text[j + 1] != u' ')))
        ++j;
    // A name of several words needs braces, so the next "{" is looked for first. It belongs to
    // this mark only if no other sigil, line break or "}" comes before it: in "@salt and @olive
    // oil{}" the second "@" stops the search for salt, which is then read as one word.
    const qsizetype brace = text.indexOf(u'{', j);
    bool multi = false;
    if (brace >= 0) {
        multi = true;
        for (qsizetype k = j; k < brace; ++k) {
            const QChar c = text[k];
            if (c == u'@' || c == u'#' || c == u'~' || c == u'\n' || c == u'{' || c == u'}') {
                multi = false;
                break;
            }
        }
    }
    if (multi) {
        // Without a closing brace the mark isn't given up: it falls through to the one-word
        // reading below.
        const qsizetype close = text.indexOf(u'}', brace);
        if (close < 0)
            multi = false;
        else {
            item.name = text.mid(j, brace - j).trimmed();
            const QString inside = text.mid(brace + 1, close - brace - 1);
            // "{2%tbsp}" gives quantity "2" and units "tbsp"; "{2}" has no units, and "{}" leaves
            // both empty.
            const qsizetype pct = inside.indexOf(u'%');
            item.quantity = (pct < 0 ? inside : inside.left(pct)).trimmed();
            item.units = pct < 0 ? QString() : inside.mid(pct + 1).trimmed();
            item.hasBraces = true;
            end = close + 1;
            // A preparation note in parentheses right after the braces.
            if (end < text.size() && text[end] == u'(' && item.kind == Item::Ingredient) {
                // The note must close on the same line. "@onion{1}(chopped)" gets the name "onion
                // (chopped)", so the note shows both in the ingredient list and in the step.
                const qsizetype paren = text.indexOf(u')', end);
                if (paren > 0 && !QStringView(text).sliced(end, paren - end).contains(u'\n')) {
                    item.units = item.units; // kept with the name below
                    item.name += QStringLiteral(" (") + text.mid(end + 1, paren - end - 1).trimmed() + u')';
                    end = paren + 1;
                }
            }
            // A timer with neither name nor quantity, as "~{}", says nothing and stays text.
            return item.kind != Item::Timer || !item.name.isEmpty() || !item.quantity.isEmpty();
        }
    }
    // The one-word form: the name is the run of word characters right after the sigil, and with
    // none there is no mark.
    qsizetype k = j;
    while (k < text.size() && isWordChar(text[k]))
        ++k;
    if (k == j)
        return false;
    item.name = text.mid(j, k - j);
    end = k;
    return true;
}

// Splits a block into text and marks in their order: "Add @salt to pot" gives "Add ", the
// ingredient salt and " to pot". Text gathers in `pending` until a mark is accepted; a sigil that
// readMark refuses joins it like any other character.
std::vector<Item> readItems(const QString& text)
{
    std::vector<Item> items;
    QString pending;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'@' || c == u'#' || c == u'~') {
            Item mark;
            qsizetype end = 0;
            if (readMark(text, i, mark, end)) {
                if (!pending.isEmpty())
                    items.push_back(textItem(pending));
                pending.clear();
                items.push_back(std::move(mark));
                i = end;
                continue;
            }
        }
        pending += c == u'\n' ? u' ' : c;
        ++i;
    }
    if (!pending.isEmpty())
        items.push_back(textItem(pending));
    return items;
}

// "= Dough =", "== Filling ==": the name; nothing for other lines.
std::optional<QString> sectionName(QStringView line)
{
    if (!line.trimmed().startsWith(u'='))
        return std::nullopt;
    return detail::betweenMarks(line, u'=');
}

} // namespace

Document parse(const QString& input)
{
    Document doc;
    // Comments go before the text is split, since a block comment may span lines. The "---" lines
    // are still there for the test below, because three dashes don't start a comment.
    QStringList lines = detail::splitLines(withoutComments(input));
    qsizetype first = 0;
    // Front matter between "---" lines.
    if (!lines.isEmpty() && lines.first().trimmed() == u"---") {
        // The front matter counts only once its closing "---" is found. Without one `first` stays
        // 0 and all the lines, the opening one included, are read as the body.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines[i].trimmed() == u"---") {
                for (qsizetype k = 1; k < i; ++k) {
                    const qsizetype colon = lines[k].indexOf(u':');
                    // The first colon divides, so "time: 1:30" keeps "1:30" as its value. An
                    // indented line is never a key, but a "- " item is joined to the last key's
                    // value: "tags:" followed by "- soup" and "- winter" gives "soup, winter".
                    if (colon > 0 && !lines[k].startsWith(u' ') && !lines[k].startsWith(u'\t'))
                        doc.metadata.emplace_back(lines[k].left(colon).trimmed(), lines[k].mid(colon + 1).trimmed());
                    else if (!doc.metadata.empty() && lines[k].trimmed().startsWith(u"- "))
                        doc.metadata.back().second += (doc.metadata.back().second.isEmpty() ? QString() : QStringLiteral(", "))
                                                      + lines[k].trimmed().mid(2).trimmed();
                }
                first = i + 1;
                break;
            }
        }
    }
    QString section;
    QString block;
    bool note = false;
    // Ends the open block and makes it a step, unless it is blank. It must run before `section`
    // changes, so that the block keeps the section it was written under. A note stays one text
    // item: marks in it are not read and add no ingredients.
    auto flush = [&] {
        if (!block.trimmed().isEmpty()) {
            Step s;
            s.section = section;
            s.isNote = note;
            s.items = note ? std::vector<Item>{textItem(block.trimmed())} : readItems(block);
            doc.steps.push_back(std::move(s));
        }
        block.clear();
        note = false;
    };
    for (qsizetype i = first; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const QString t = line.trimmed();
        // Tested before the single ">" below, which would take such a line for a note. It also
        // ends the step before it; without a colon the line is dropped.
        if (t.startsWith(u">>")) {
            flush();
            const QString rest = t.mid(2);
            const qsizetype colon = rest.indexOf(u':');
            if (colon > 0)
                doc.metadata.emplace_back(rest.left(colon).trimmed(), rest.mid(colon + 1).trimmed());
            continue;
        }
        if (t.isEmpty()) {
            flush();
            continue;
        }
        if (const auto name = sectionName(t)) {
            flush();
            // An empty name is not listed, but it does end the section before: the steps that
            // follow have none.
            section = *name;
            if (!section.isEmpty())
                doc.sections << section;
            continue;
        }
        // A ">" opens a note only when no block is open; within a step the line is part of the
        // step's text.
        if (t.startsWith(u'>') && block.isEmpty()) {
            note = true;
            block = t.mid(1).trimmed();
            continue;
        }
        if (note) {
            // A note goes on to the next blank, section or ">>" line, whether or not its further
            // lines repeat the ">".
            block += u' ' + (t.startsWith(u'>') ? t.mid(1).trimmed() : t);
            continue;
        }
        // The line break is kept inside the block because readMark needs it to stop a name at the
        // end of its line; readItems then turns it into a blank.
        block += block.isEmpty() ? line : u'\n' + line;
    }
    // The last block may have no blank line after it, and would be lost without this.
    flush();
    return doc;
}

} // namespace cooklang

namespace {

// "1%kg" as a cook reads it: "1 kg"; a fixed amount's "=" goes.
QString amount(const cooklang::Item& i)
{
    QString q = i.quantity;
    if (q.startsWith(u'='))
        q = q.mid(1).trimmed();
    return (q + u' ' + i.units).simplified();
}

// The amount stands before the name, as in "2 tbsp olive oil". With no amount simplified() takes
// off the leading blank and only the name is left.
QString ingredientLine(const cooklang::Item& i)
{
    QString name = i.name;
    // A reference to another recipe: its name, without the path.
    if (name.startsWith(QLatin1String("./")) || name.startsWith(QLatin1String("../")))
        name = name.section(u'/', -1);
    return (amount(i) + u' ' + name).simplified();
}

// Only timers are written with their amount, and without their name; the amounts of ingredients
// are in the ingredient list. "Fry @onion{1} for ~{5%minutes}" becomes "Fry onion for 5 minutes".
QString stepText(const cooklang::Step& s)
{
    QString out;
    for (const cooklang::Item& i : s.items) {
        switch (i.kind) {
        case cooklang::Item::Text:
            out += i.value;
            break;
        case cooklang::Item::Ingredient:
        case cooklang::Item::Cookware:
            out += i.name.startsWith(QLatin1String("./")) ? i.name.section(u'/', -1) : i.name;
            break;
        case cooklang::Item::Timer:
            out += amount(i);
            break;
        }
    }
    return out.simplified();
}

} // namespace

namespace {

// A value of the front matter: one in YAML's double or single quotes as
// the quotes hold it, blanks and all; a plain one with its blanks tidied.
// Nothing when the key is not there or has no value.
std::optional<QString> metaText(const cooklang::Document& doc, QStringView key)
{
    // Only the first entry with the key counts, as in Document::meta, even if its value turns out
    // to be blank.
    for (const auto& [k, v] : doc.metadata) {
        if (k.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"') {
            QString out;
            for (qsizetype i = 1; i + 1 < v.size(); ++i) {
                // A backslash takes the next character with it: \t is a tab, \n a blank, others
                // stand for themselves. The bound leaves out the closing quote, so a backslash
                // right before it is copied as it is.
                if (v[i] == u'\\' && i + 2 < v.size()) {
                    const QChar next = v[++i];
                    out += next == u't' ? QChar(u'\t') : next == u'n' ? QChar(u' ') : next;
                } else {
                    out += v[i];
                }
            }
            // A quoted empty value returns an empty string, not nothing: `title: ""` is a title
            // that was given.
            return out;
        }
        if (v.size() >= 2 && v.front() == u'\'' && v.back() == u'\'')
            return v.mid(1, v.size() - 2).replace(QLatin1StringView("''"), QLatin1StringView("'"));
        if (v.trimmed().isEmpty())
            return std::nullopt; // YAML's null
        return v.simplified();
    }
    return std::nullopt;
}

} // namespace

ReadResult readCooklang(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    ReadResult result;
    // A file gives at most one recipe, so room is asked for once, before parsing.
    if (!result.roomFor({fileName, 1}, maxRecipes))
        return result;
    const cooklang::Document doc = cooklang::parse(text);
    // A file of nothing but blanks and comments holds no recipe.
    if (doc.steps.empty() && doc.metadata.empty())
        return result;
    SourceRecipe r;
    r.place = {fileName, 1};
    // A title given, even an empty one, is the name; without one the file's.
    const std::optional<QString> title = metaText(doc, u"title");
    r.title = title.value_or(QString());
    if (!title) {
        // The file's own name, also inside an archive ("export.zip:Soup.cook").
        QString base = fileName.section(u'/', -1).section(u':', -1);
        if (base.endsWith(QLatin1String(".cook"), Qt::CaseInsensitive))
            base.chop(5);
        r.title = base.simplified();
    }
    // The first key with a value wins, in this order. "servings: 4" gives "4 servings", "yield:
    // 12%cookies" gives "12 cookies", and a bare number under "yield" stays bare, since it need
    // not count servings.
    for (const char* key : {"servings", "serves", "yield"}) {
        const QString v = doc.meta(QLatin1String(key)).simplified();
        if (!v.isEmpty()) {
            r.yield = QString(v).replace(u'%', u' ');
            bool number = false;
            v.toDouble(&number);
            if (number && QLatin1String(key) != QLatin1String("yield"))
                r.yield += QStringLiteral(" servings");
            break;
        }
    }
    // Unlike the yield, all these keys are merged. The brackets of an inline list go and the
    // commas divide it, so "[soup, winter]" gives two categories; exact repeats are left out.
    for (const char* key : {"tags", "category", "categories", "course", "cuisine"})
        for (const QString& c : doc.meta(QLatin1String(key)).remove(u'[').remove(u']').split(u','))
            if (!c.trimmed().isEmpty() && !r.categories.contains(c.trimmed()))
                r.categories << c.trimmed();
    r.prepMinutes = detail::minutesFromText(doc.meta(QStringLiteral("prep time")));
    r.cookMinutes = detail::minutesFromText(doc.meta(QStringLiteral("cook time")));
    r.totalMinutes = detail::minutesFromText(doc.meta(QStringLiteral("time")));
    // "duration" is asked only when "time" gave no minutes.
    if (!r.totalMinutes)
        r.totalMinutes = detail::minutesFromText(doc.meta(QStringLiteral("duration")));
    r.comment = metaText(doc, u"description").value_or(QString());
    QString section;
    for (const cooklang::Step& s : doc.steps) {
        // A heading goes into both lists when the section changes, so that ingredients and
        // directions are grouped alike. It is driven by the steps: a section without any gets no
        // heading, and going back to no section adds none.
        if (s.section != section) {
            section = s.section;
            if (!section.isEmpty()) {
                r.addIngredient(section + u':');
                r.addDirection(section + u':');
            }
        }
        // Stays true while the step has only ingredients and blank text: "@salt @pepper" adds two
        // ingredients and no direction. A word, a comma, a timer or a piece of cookware makes it a
        // direction too.
        bool onlyIngredients = true;
        for (const cooklang::Item& i : s.items) {
            if (i.kind == cooklang::Item::Ingredient)
                r.addIngredient(ingredientLine(i));
            else if (i.kind != cooklang::Item::Text || !i.value.trimmed().isEmpty())
                onlyIngredients = false;
        }
        // A step of marks alone is a list of ingredients, not a direction.
        const QString t = onlyIngredients ? QString() : stepText(s);
        if (!t.isEmpty())
            r.addDirection(t);
    }
    // These become the last directions, one line for each key that has a value, with the key's
    // first letter in upper case: "Author: ...".
    for (const char* key : {"source", "author", "source.name", "source.url"}) {
        const QString v = doc.meta(QLatin1String(key)).simplified();
        if (!v.isEmpty()) {
            QString label = QLatin1String(key);
            label[0] = label[0].toUpper();
            r.addDirection(label + QStringLiteral(": ") + v);
        }
    }
    result.recipes.push_back(std::move(r));
    return result;
}

} // namespace cko::convert
