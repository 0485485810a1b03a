// The XML recipe formats of other programs: Gourmet, KRecipes, RecipeML,
// MasterCook's XML export, Living Cookbook and MacGourmet's property lists.
// Each maps one recipe element, read whole, into a SourceRecipe.
#include "readers.h"
#include "xml_tree.h"

#include <QHash>

namespace cko::convert {

using detail::XmlNode;

namespace {

// "1" "cup" "rice" → "1 cup rice", blanks tidied.
QString joinParts(std::initializer_list<QString> parts)
{
    // Parts that are empty or hold only blanks are left out, so a missing amount or unit leaves no
    // double blank: "", "cup", "rice" gives "cup rice". When no part has text the result is empty,
    // which mx2Recipe relies on to skip empty elements.
    QStringList out;
    for (const QString& p : parts) {
        const QString s = p.simplified();
        if (!s.isEmpty())
            out << s;
    }
    return out.join(u' ');
}

// A section heading among the ingredients, as the other readers give it.
QString headingLine(const QString& name)
{
    // The colon is what marks a heading in the flat ingredient list. "Topping" becomes "Topping:",
    // while "Topping:" stays as it is. An empty name comes out as a lone ":", so callers whose
    // heading may have no name test for that first.
    const QString s = name.simplified();
    return s.endsWith(u':') ? s : s + u':';
}



// Callers that hold exactly one category pass QChar(0) as the separator. That character does not
// occur in ordinary text, so a name such as "Soups, cold" stays whole, where the default comma
// would make two categories of it.
void addCategories(SourceRecipe& r, const QString& text, QChar separator = u',')
{
    for (const QString& c : text.split(separator)) {
        // Repeats are found by exact comparison after tidying, so "Soup" and "soup" both stay. A
        // recipe may add from several fields in turn, and the first mention fixes the place in the
        // list.
        const QString s = c.simplified();
        if (!s.isEmpty() && !r.categories.contains(s))
            r.categories << s;
    }
}

// A quantity as MasterCook writes it ("0.50", "3.00", "0.33") in the form
// a cook writes it ("1/2", "3", "1/3").
QString niceQuantity(const QString& raw)
{
    // Text that does not parse as a plain number, such as "1/2" or "a few", goes back trimmed but
    // otherwise as written. So do negative numbers and those above a million.
    QString q = raw.trimmed();
    bool ok = false;
    const double v = q.toDouble(&ok);
    if (!ok || v < 0 || v > 1e6)
        return q;
    // The range test above keeps the value small enough for a long. As it is not negative, the
    // cast rounds down and the remainder lies from 0 up to 1: 2.75 splits into 2 and 0.75.
    const long whole = long(v);
    const double frac = v - double(whole);
    // Thirds are listed with two and with three decimals because the tolerance of 0.0015 below is
    // narrower than the 0.003 between 0.33 and 0.333. Widening the tolerance instead would also
    // turn more of the neighbouring decimals into fractions.
    static const struct { double value; const char* text; } fractions[] = {
        {0.125, "1/8"}, {0.25, "1/4"}, {0.33, "1/3"}, {0.333, "1/3"}, {0.375, "3/8"}, {0.5, "1/2"}, {0.625, "5/8"},
        {0.66, "2/3"}, {0.67, "2/3"}, {0.667, "2/3"}, {0.75, "3/4"}, {0.875, "7/8"}};
    // A zero quantity gives an empty string, not "0", so that joinParts drops it and the
    // ingredient is shown without an amount. "3.00" gives "3".
    if (frac < 0.001)
        return whole == 0 ? QString() : QString::number(whole);
    // With a whole part the two are joined by a blank, so "2.75" becomes "2 3/4". Without one the
    // fraction stands alone, and "0.33" becomes "1/3".
    for (const auto& f : fractions)
        if (std::abs(frac - f.value) < 0.0015)
            return whole ? QStringLiteral("%1 %2").arg(whole).arg(QLatin1String(f.text)) : QLatin1String(f.text);
    // No kitchen fraction is near enough, so the decimal stays, with at most six significant
    // digits and no trailing zeros: "1.40" becomes "1.4".
    return q.contains(u'.') ? QString::number(v, 'g', 6) : q;
}

// ---- Gourmet / Gourmand -------------------------------------------------

void gourmetIngredients(SourceRecipe& r, const XmlNode& list)
{
    // The children are taken in document order, and a group is flattened by recursion: its heading
    // goes in first, then its members. Sorting or collecting by element name would separate
    // ingredients from their heading.
    for (const XmlNode& c : list.children) {
        if (c.name == u"ingredient") {
            QString line = joinParts({c.childText(u"amount"), c.childText(u"unit"), c.childText(u"item")});
            if (c.attribute(u"optional") == u"yes")
                line += QStringLiteral(" (optional)");
            r.addIngredient(line);
        } else if (c.name == u"ingref") {
            // A reference to another recipe of the collection, by its name.
            r.addIngredient(joinParts({c.attribute(u"amount"), c.allText()}));
        } else if (c.name == u"inggroup") {
            // The recursion below walks this same group again, but passes over the groupname
            // element because it matches none of the three names handled here. The heading is
            // therefore added once.
            const QString name = c.childText(u"groupname");
            if (!name.isEmpty())
                r.addIngredient(headingLine(name));
            gourmetIngredients(r, c);
        }
    }
}

SourceRecipe gourmetRecipe(const XmlNode& n, const QString& fileName)
{
    SourceRecipe r;
    // The place holds the line on which the recipe's element was found. readXml gives roomFor the
    // same file and line.
    r.place = {fileName, n.line};
    // The name as written, blanks inside and all; fitting makes a line break one blank.
    r.title = n.childText(u"title").trimmed();
    addCategories(r, n.childText(u"category"));
    addCategories(r, n.childText(u"cuisine"));
    // The yield text wins. The servings count is a fallback and gets its unit added, so "4"
    // becomes "4 servings".
    r.yield = n.childText(u"yields").simplified();
    if (r.yield.isEmpty() && !n.childText(u"servings").isEmpty())
        r.yield = n.childText(u"servings").simplified() + QStringLiteral(" servings");
    r.prepMinutes = detail::minutesFromText(n.childText(u"preptime"));
    r.cookMinutes = detail::minutesFromText(n.childText(u"cooktime"));
    r.comment = n.childText(u"description").simplified();
    if (const XmlNode* list = n.child(u"ingredient-list"))
        gourmetIngredients(r, *list);
    // The modifications are appended after the instructions by the same helper, so the order of
    // these two calls is the order in which the cook reads them.
    detail::addParagraphs(r, n.childText(u"instructions"));
    detail::addParagraphs(r, n.childText(u"modifications"));
    r.addNote(QStringLiteral("Source"), n.childText(u"source"));
    r.addNote(QStringLiteral("Link"), n.childText(u"link"));
    r.addNote(QStringLiteral("Rating"), n.childText(u"rating"));
    return r;
}

// ---- KRecipes -------------------------------------------------------------

QString krecipesAmount(const XmlNode& ing)
{
    // An amount comes either as plain text or as a pair of min and max elements; the presence of
    // min decides which. An ingredient without an amount element gives an empty string, which
    // joinParts then drops.
    const XmlNode* amount = ing.child(u"amount");
    if (!amount)
        return QString();
    if (amount->child(u"min")) {
        // A range is written only when the upper end says something new: 1 and 2 give "1-2", but 2
        // with a maximum that is empty, "0" or also 2 gives just "2".
        const QString min = amount->childText(u"min"), max = amount->childText(u"max");
        return max.isEmpty() || max == u"0" || max == min ? min : min + u'-' + max;
    }
    return amount->allText().trimmed();
}

void krecipesIngredients(SourceRecipe& r, const XmlNode& list)
{
    for (const XmlNode& c : list.children) {
        if (c.name == u"ingredient") {
            // The preparation follows the name after a comma, outside joinParts, which could only
            // put a blank there: "2", "cups", "onions" and "chopped" give "2 cups onions,
            // chopped".
            QString line = joinParts({krecipesAmount(c), c.childText(u"unit"), c.childText(u"name")});
            const QString prep = c.childText(u"prep").simplified();
            if (!prep.isEmpty())
                line += QStringLiteral(", ") + prep;
            // The ingredient must go in before its substitutes, since each of their lines begins
            // with "or " and makes sense only below the line it replaces.
            r.addIngredient(line);
            // Substitutes are written as ingredients of their own.
            if (const XmlNode* subs = c.child(u"substitutes"))
                for (const XmlNode* s : subs->all(u"ingredient"))
                    r.addIngredient(QStringLiteral("or ") + joinParts({krecipesAmount(*s), s->childText(u"unit"), s->childText(u"name")}));
        } else if (c.name == u"ingredient-group") {
            // The group's name is an attribute here, not a child element. A group without a name
            // adds no heading, but its ingredients are still read by the recursion.
            const QString name = c.attribute(u"name");
            if (!name.trimmed().isEmpty())
                r.addIngredient(headingLine(name));
            krecipesIngredients(r, c);
        }
    }
}

SourceRecipe krecipesRecipe(const XmlNode& n, const QString& fileName)
{
    SourceRecipe r;
    r.place = {fileName, n.line};
    // Title, categories, yield, times and authors sit inside the description element, while
    // ingredients and instructions are its siblings and are read from the recipe element itself.
    const XmlNode* d = n.child(u"krecipes-description");
    // Stands in for a missing description, so the reads below need no null test. It is declared at
    // function level because d may point to it until the function returns.
    const XmlNode empty;
    if (!d)
        d = &empty;
    r.title = d->childText(u"title").simplified();
    if (const XmlNode* cats = d->child(u"category"))
        for (const XmlNode* c : cats->all(u"cat"))
            addCategories(r, c->allText(), QChar(0));
    if (const XmlNode* y = d->child(u"yield")) {
        const XmlNode* amount = y->child(u"amount");
        QString qty;
        // The same rule for ranges as in krecipesAmount: the maximum is written only if it is
        // given, not "0" and different from the minimum. A yield of 4 to 6 with the type
        // "servings" becomes "4-6 servings".
        if (amount && amount->child(u"min")) {
            const QString min = amount->childText(u"min"), max = amount->childText(u"max");
            qty = max.isEmpty() || max == u"0" || max == min ? min : min + u'-' + max;
        } else if (amount) {
            qty = amount->allText().trimmed();
        }
        r.yield = joinParts({qty, y->childText(u"type")});
    }
    // A serving count of "0" is taken as not given, so it does not end up as "0 servings".
    if (r.yield.isEmpty() && !d->childText(u"serving").isEmpty() && d->childText(u"serving") != u"0")
        r.yield = d->childText(u"serving") + QStringLiteral(" servings");
    // A time of zero also counts as not given and leaves prepMinutes unset, so that a recipe
    // without a time is not shown as taking no time at all.
    const auto prep = detail::minutesFromText(d->childText(u"preparation-time"));
    if (prep && *prep > 0)
        r.prepMinutes = prep;
    if (const XmlNode* list = n.child(u"krecipes-ingredients"))
        krecipesIngredients(r, *list);
    detail::addParagraphs(r, n.childText(u"krecipes-instructions"));
    // Several authors are gathered into one note, separated by commas, rather than one note each.
    QStringList authors;
    for (const XmlNode* a : d->all(u"author"))
        if (!a->allText().trimmed().isEmpty())
            authors << a->allText().simplified();
    r.addNote(QStringLiteral("Author"), authors.join(QStringLiteral(", ")));
    return r;
}

// ---- RecipeML ---------------------------------------------------------------

QString recipeMlAmount(const XmlNode& amt)
{
    // A single qty is preferred and a range is read only when there is none. The yield of a recipe
    // is passed through here too, as it can hold the same child elements.
    QString qty;
    if (const XmlNode* q = amt.child(u"qty")) {
        qty = q->allText().simplified();
    } else if (const XmlNode* range = amt.child(u"range")) {
        const auto qs = range->all(u"q1").empty() ? range->all(u"qty") : range->all(u"q1");
        // The upper end is added with a hyphen only if it has text, so q1 "2" and q2 "3" give
        // "2-3", and q1 alone gives "2".
        qty = joinParts({range->childText(u"q1"), QString()});
        if (!range->childText(u"q2").isEmpty())
            qty += u'-' + range->childText(u"q2").simplified();
        (void)qs;
    }
    return joinParts({qty, amt.childText(u"unit")});
}

QString recipeMlIngredient(const XmlNode& ing)
{
    // An alternative has the same parts as an ingredient, so the function calls itself for each
    // and joins the results on one line: "1 cup butter, melted or 1 cup margarine". Unlike the
    // substitutes of KRecipes, these do not become ingredients of their own.
    QString line = joinParts({ing.child(u"amt") ? recipeMlAmount(*ing.child(u"amt")) : QString(), ing.childText(u"item")});
    const QString prep = ing.childText(u"prep").simplified();
    if (!prep.isEmpty())
        line += QStringLiteral(", ") + prep;
    // Alternatives: "or ..." on the same line.
    for (const XmlNode* alt : ing.all(u"alt-ing"))
        line += QStringLiteral(" or ") + recipeMlIngredient(*alt);
    return line;
}

void recipeMlIngredients(SourceRecipe& r, const XmlNode& list)
{
    // Document order is kept, and a division is flattened into its heading and then its members. A
    // note among the ingredients becomes a line at the place where it stands.
    for (const XmlNode& c : list.children) {
        if (c.name == u"ing") {
            r.addIngredient(recipeMlIngredient(c));
        } else if (c.name == u"ing-div") {
            // The title is read here only; the recursion into the division skips it, since a title
            // is not one of the names it handles.
            const QString title = c.childText(u"title");
            if (!title.isEmpty())
                r.addIngredient(headingLine(title));
            recipeMlIngredients(r, c);
        } else if (c.name == u"note") {
            r.addIngredient(c.allText().simplified());
        }
    }
}

void recipeMlSteps(SourceRecipe& r, const XmlNode& n)
{
    // Steps and notes are treated alike, as paragraphs in document order. A division adds its
    // title as a direction of its own and then its contents by recursion.
    for (const XmlNode& c : n.children) {
        if (c.name == u"step" || c.name == u"note") {
            detail::addParagraphs(r, c.allText());
        } else if (c.name == u"dir-div") {
            const QString title = c.childText(u"title");
            if (!title.isEmpty())
                r.addDirection(headingLine(title));
            recipeMlSteps(r, c);
        }
    }
    // Directions may be written as bare text with no step elements. Only then is the element's own
    // text used, and because of the recursion this holds for a division as well.
    if (n.children.empty())
        detail::addParagraphs(r, n.text);
}

SourceRecipe recipeMlRecipe(const XmlNode& n, const QString& fileName)
{
    SourceRecipe r;
    r.place = {fileName, n.line};
    const XmlNode empty;
    // As in krecipesRecipe, an empty node replaces a missing head, so title, yield, times and
    // source can be looked up without null tests.
    const XmlNode* head = n.child(u"head") ? n.child(u"head") : &empty;
    r.title = head->childText(u"title").simplified();
    if (const XmlNode* cats = head->child(u"categories"))
        for (const XmlNode* c : cats->all(u"cat"))
            addCategories(r, c->allText(), QChar(0));
    if (const XmlNode* y = head->child(u"yield")) {
        // A yield with no child elements is free text and is taken as it stands; otherwise
        // quantity and unit are put together as for an ingredient.
        if (y->children.empty())
            r.yield = y->text.simplified();
        else
            r.yield = recipeMlAmount(*y);
    }
    // All times come as preptime elements and are told apart by their type attribute. If two are
    // of the same kind, the later one replaces the earlier.
    for (const XmlNode* t : head->all(u"preptime")) {
        const XmlNode* time = t->child(u"time");
        if (!time)
            continue;
        // Number and unit are joined into text such as "30 minutes" first, so that the common time
        // parser can read them.
        const auto minutes = detail::minutesFromText(joinParts({time->childText(u"qty"), time->childText(u"timeunit")}));
        const QString type = t->attribute(u"type").toLower();
        // The type is lower-cased and searched for a part of a word, so "Cooking" counts as cook.
        // The order matters for a type that holds both words: cook is tested before total.
        // Anything else, a missing type included, is preparation.
        if (type.contains(u"cook"))
            r.cookMinutes = minutes;
        else if (type.contains(u"total"))
            r.totalMinutes = minutes;
        else
            r.prepMinutes = minutes;
    }
    r.comment = n.childText(u"description").simplified();
    if (const XmlNode* list = n.child(u"ingredients"))
        recipeMlIngredients(r, *list);
    if (const XmlNode* dirs = n.child(u"directions"))
        recipeMlSteps(r, *dirs);
    r.addNote(QStringLiteral("Source"), head->childText(u"source"));
    return r;
}

// ---- MasterCook XML (.mx2) --------------------------------------------------

SourceRecipe mx2Recipe(const XmlNode& n, const QString& fileName)
{
    SourceRecipe r;
    r.place = {fileName, n.line};
    r.title = n.attribute(u"name").simplified();
    for (const XmlNode* c : n.all(u"CatS"))
        for (const XmlNode* t : c->all(u"CatT"))
            addCategories(r, t->allText(), QChar(0));
    if (const XmlNode* y = n.child(u"Yield"))
        r.yield = joinParts({y->attribute(u"qty"), y->attribute(u"unit")});
    // Servings are used only if the Yield element gave nothing, which is why this has to come
    // after it.
    if (const XmlNode* s = n.child(u"Serv"); s && r.yield.isEmpty() && !s->attribute(u"qty").trimmed().isEmpty())
        r.yield = s->attribute(u"qty").trimmed() + QStringLiteral(" servings");
    // The elapsed time is stored as the total, not as preparation. A time of zero leaves the field
    // unset.
    if (const XmlNode* t = n.child(u"PrpT")) {
        const auto m = detail::minutesFromText(t->attribute(u"elapsed"));
        if (m && *m > 0)
            r.totalMinutes = m;
    }
    for (const XmlNode& c : n.children) {
        if (c.name != u"IngR")
            continue;
        // Headings and ingredients share the element name IngR, and the code "S" marks a heading.
        // They are read in one pass so that each heading stays above its ingredients.
        const QString code = c.attribute(u"code");
        const QString name = c.attribute(u"name").simplified();
        if (code == u"S") {
            if (!name.isEmpty())
                r.addIngredient(headingLine(name));
            // Also reached by a heading without a name, which is dropped here and not read on as
            // an ingredient.
            continue;
        }
        // Decimals are turned into fractions before joining: "0.50", "cup", "sugar" gives "1/2 cup
        // sugar".
        QString line = joinParts({niceQuantity(c.attribute(u"qty")), c.attribute(u"unit"), name});
        const QString prep = c.childText(u"IPrp").simplified();
        // An element with nothing in it holds no ingredient.
        if (line.isEmpty() && prep.isEmpty())
            continue;
        // A preparation that opens with a bracket or comma brings its own separator and gets only
        // a blank. Otherwise " -- " is put between: "onion" and "diced" give "onion -- diced", but
        // "(diced)" gives "onion (diced)".
        if (!prep.isEmpty())
            line += (prep.startsWith(u'(') || prep.startsWith(u',') ? QStringLiteral(" ") : QStringLiteral(" -- ")) + prep;
        r.addIngredient(line);
    }
    for (const XmlNode* d : n.all(u"DirS"))
        for (const XmlNode* t : d->all(u"DirT"))
            detail::addParagraphs(r, t->allText());
    QStringList notes;
    for (const XmlNode* s : n.all(u"Srce"))
        r.addNote(QStringLiteral("Source"), s->allText());
    const QString author = n.attribute(u"author");
    r.addNote(QStringLiteral("Author"), author);
    // Notes are appended as paragraphs by the same helper as the directions, so they have to come
    // after the DirS loop to stand below the steps.
    for (const XmlNode* t : n.all(u"Note"))
        detail::addParagraphs(r, t->allText());
    return r;
}

// ---- Living Cookbook (.fdx) -------------------------------------------------

SourceRecipe fdxRecipe(const XmlNode& n, const QString& fileName)
{
    SourceRecipe r;
    r.place = {fileName, n.line};
    // Most fields of this format are attributes of the recipe element. Only the longer texts and
    // the lists are child elements.
    r.title = n.attribute(u"Name").simplified();
    addCategories(r, n.attribute(u"RecipeTypes"));
    r.yield = n.attribute(u"Yield").simplified();
    if (r.yield.isEmpty() && !n.attribute(u"Servings").trimmed().isEmpty())
        r.yield = n.attribute(u"Servings").trimmed() + QStringLiteral(" servings");
    r.prepMinutes = detail::minutesFromText(n.attribute(u"PreparationTime"));
    r.cookMinutes = detail::minutesFromText(n.attribute(u"CookingTime"));
    r.totalMinutes = detail::minutesFromText(n.attribute(u"ReadyInTime"));
    r.comment = n.childText(u"RecipeText").simplified();
    if (const XmlNode* list = n.child(u"RecipeIngredients")) {
        for (const XmlNode* i : list->all(u"RecipeIngredient")) {
            // Headings are ordinary list entries flagged with "Y", and their wording is in the
            // same attribute as an ingredient's name. Quantity and unit are not read for them.
            if (i->attribute(u"Heading") == u"Y") {
                r.addIngredient(headingLine(i->attribute(u"Ingredient")));
                continue;
            }
            r.addIngredient(joinParts({i->attribute(u"Quantity"), i->attribute(u"Unit"), i->attribute(u"Ingredient")}));
        }
    }
    if (const XmlNode* list = n.child(u"RecipeProcedures")) {
        for (const XmlNode* p : list->all(u"RecipeProcedure")) {
            const QString text = p->childText(u"ProcedureText");
            // A heading is kept as a single direction ending in a colon, while the text of a
            // normal step may be split into several paragraphs.
            if (p->attribute(u"Heading") == u"Y")
                r.addDirection(headingLine(text));
            else
                detail::addParagraphs(r, text);
        }
    }
    detail::addParagraphs(r, n.childText(u"RecipeTip"));
    r.addNote(QStringLiteral("Source"), n.attribute(u"Source"));
    r.addNote(QStringLiteral("Author"), n.attribute(u"Author"));
    r.addNote(QStringLiteral("Web page"), n.attribute(u"WebPage"));
    return r;
}

// ---- MacGourmet (an XML property list) --------------------------------------

// The values of a <dict>, by key.
QHash<QString, const XmlNode*> plistDict(const XmlNode& dict)
{
    QHash<QString, const XmlNode*> out;
    // Keys and values are siblings in a property list, so each key is paired with the element
    // after it. The bound i + 1 leaves out a last key that has no value.
    for (std::size_t i = 0; i + 1 < dict.children.size(); ++i)
        if (dict.children[i].name == u"key") {
            // The pointers lead into the children of the dict, not into the table, so they outlive
            // a temporary table but must not be used after the node is gone. If a key is repeated,
            // the last value wins.
            out.insert(dict.children[i].allText().trimmed(), &dict.children[i + 1]);
            // Steps over the value just stored, so that the next round starts at the next key.
            ++i;
        }
    return out;
}

QString plistText(const XmlNode* v)
{
    // Accepts null, so callers can pass on the result of a lookup directly even when the key is
    // absent. Containers and binary data give no text.
    if (!v || v->name == u"dict" || v->name == u"array" || v->name == u"data")
        return QString();
    // Booleans are empty elements whose name is the value, so the name is returned. The test for
    // IS_DIVIDER below depends on this.
    if (v->name == u"true" || v->name == u"false")
        return v->name;
    return v->allText();
}

SourceRecipe macGourmetRecipe(const XmlNode& n, const QString& fileName)
{
    SourceRecipe r;
    r.place = {fileName, n.line};
    const auto d = plistDict(n);
    r.title = plistText(d.value(QStringLiteral("NAME"))).simplified();
    if (const XmlNode* cats = d.value(QStringLiteral("CATEGORIES")))
        for (const XmlNode* c : cats->all(u"dict"))
            addCategories(r, plistText(plistDict(*c).value(QStringLiteral("NAME"))), QChar(0));
    // The course is a single name and is kept whole, while the keywords are a list and are split
    // at commas.
    addCategories(r, plistText(d.value(QStringLiteral("COURSE_NAME"))), QChar(0));
    addCategories(r, plistText(d.value(QStringLiteral("KEYWORDS"))));
    r.yield = plistText(d.value(QStringLiteral("YIELD"))).simplified();
    const QString servings = plistText(d.value(QStringLiteral("SERVINGS"))).trimmed();
    if (r.yield.isEmpty() && !servings.isEmpty() && servings != u"0")
        r.yield = servings + QStringLiteral(" servings");
    r.comment = plistText(d.value(QStringLiteral("SUMMARY"))).simplified();
    if (const XmlNode* times = d.value(QStringLiteral("PREP_TIMES"))) {
        for (const XmlNode* t : times->all(u"dict")) {
            const auto td = plistDict(*t);
            // toInt gives 0 for a missing entry or one that is not a whole number. Such an amount
            // is skipped below, and such a type falls to the preparation time.
            const int amount = plistText(td.value(QStringLiteral("AMOUNT"))).trimmed().toInt();
            const int unit = plistText(td.value(QStringLiteral("TIME_UNIT_ID"))).trimmed().toInt();
            const int type = plistText(td.value(QStringLiteral("TIME_TYPE_ID"))).trimmed().toInt();
            // Units: 1 minutes, 2 hours, 3 days; types: 30 prep, 28 cook, 31 total...
            const int minutes = amount * (unit == 2 ? 60 : unit == 3 ? 1440 : 1);
            if (amount <= 0)
                continue;
            // Entries of the same kind are added up, not replaced: 1 with unit 2 and 30 with unit
            // 1 make 60 + 30 = 90 minutes. The field stays unset as long as no entry of its kind
            // has a positive amount.
            if (type == 28 || type == 29)
                r.cookMinutes = r.cookMinutes.value_or(0) + minutes;
            else if (type == 31)
                r.totalMinutes = r.totalMinutes.value_or(0) + minutes;
            else
                r.prepMinutes = r.prepMinutes.value_or(0) + minutes;
        }
    }
    if (const XmlNode* list = d.value(QStringLiteral("INGREDIENTS"))) {
        for (const XmlNode* i : list->all(u"dict")) {
            const auto id = plistDict(*i);
            const QString description = plistText(id.value(QStringLiteral("DESCRIPTION")));
            // A divider is a heading within the list and has its wording in the description, like
            // an ingredient.
            if (plistText(id.value(QStringLiteral("IS_DIVIDER"))) == u"true") {
                r.addIngredient(headingLine(description));
                continue;
            }
            QString line = joinParts({plistText(id.value(QStringLiteral("QUANTITY"))),
                                      plistText(id.value(QStringLiteral("MEASUREMENT"))), description});
            const QString direction = plistText(id.value(QStringLiteral("DIRECTION"))).simplified();
            if (!direction.isEmpty())
                line += QStringLiteral(", ") + direction;
            r.addIngredient(line);
        }
    }
    // Separate steps come first, then the directions given as one text, then the note. These are
    // not alternatives: whichever are present are all added.
    if (const XmlNode* dirs = d.value(QStringLiteral("DIRECTIONS_LIST"))) {
        for (const XmlNode* step : dirs->all(u"dict"))
            detail::addParagraphs(r, plistText(plistDict(*step).value(QStringLiteral("DIRECTION_TEXT"))));
    }
    detail::addParagraphs(r, plistText(d.value(QStringLiteral("DIRECTIONS"))));
    detail::addParagraphs(r, plistText(d.value(QStringLiteral("NOTE"))));
    r.addNote(QStringLiteral("Source"), plistText(d.value(QStringLiteral("SOURCE"))));
    r.addNote(QStringLiteral("Link"), plistText(d.value(QStringLiteral("URL"))));
    return r;
}

using Mapper = SourceRecipe (*)(const XmlNode&, const QString&);

ReadResult readXml(const QString& text, const QString& fileName, std::size_t maxRecipes,
                   const std::function<bool(QStringView, int)>& isRecipe, Mapper map)
{
    // The callbacks below work on these two locals by reference, so they are valid only during
    // this call.
    ReadResult result;
    bool full = false;
    // The first callback picks the elements that are recipes by name and depth, and the second
    // receives each as a finished tree. Once the limit is reached the first refuses every further
    // element, so no more trees are asked for.
    detail::readXmlRecipes(
        text, fileName, [&](QStringView name, int depth) { return !full && isRecipe(name, depth); },
        [&](const XmlNode& n) {
            if (full)
                return;
            // Room is checked before mapping, so a recipe over the limit is neither converted nor
            // added. The flag then stops both callbacks.
            if (!result.roomFor({fileName, n.line}, maxRecipes)) {
                full = true;
                return;
            }
            result.recipes.push_back(map(n, fileName));
        },
        result);
    return result;
}

} // namespace

ReadResult readGourmetXml(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    // Name and depth must both match, and the comparison is case-sensitive. A recipe element at
    // any depth other than 1 is not taken.
    return readXml(text, fileName, maxRecipes, [](QStringView n, int d) { return d == 1 && n == u"recipe"; }, gourmetRecipe);
}

ReadResult readKrecipes(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    return readXml(text, fileName, maxRecipes, [](QStringView n, int d) { return d == 1 && n == u"krecipes-recipe"; },
                   krecipesRecipe);
}

ReadResult readRecipeMl(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    // Unlike the two readers above, this accepts the element at any depth up to 2, so a recipe may
    // also be the outermost element or sit one level further down.
    return readXml(text, fileName, maxRecipes, [](QStringView n, int d) { return d <= 2 && n == u"recipe"; }, recipeMlRecipe);
}

ReadResult readMasterCookXml(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    return readXml(text, fileName, maxRecipes, [](QStringView n, int d) { return d <= 2 && n == u"RcpE"; }, mx2Recipe);
}

ReadResult readLivingCookbook(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    return readXml(text, fileName, maxRecipes, [](QStringView n, int d) { return d <= 2 && n == u"Recipe"; }, fdxRecipe);
}

ReadResult readMacGourmet(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    // In a property list the name dict says nothing about the content, so depth alone picks out
    // the recipes. The dicts for ingredients, categories and times lie inside a recipe's dict and
    // are read as part of it by macGourmetRecipe.
    return readXml(text, fileName, maxRecipes, [](QStringView n, int d) { return d >= 1 && d <= 2 && n == u"dict"; },
                   macGourmetRecipe);
}

} // namespace cko::convert
