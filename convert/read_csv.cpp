// CSV after RFC 4180: a header row, then one row per recipe; a quoted field
// may hold commas, doubled quotes and line breaks. Our own export has the
// record's fields as its columns and is read exactly; other programs'
// columns are matched by name, without case.
#include "readers.h"
#include "text_lines.h"

namespace cko::convert {
namespace {

struct Row {
    QStringList fields;
    int line = 0;
};

// End means no text was left to read. Bad leaves `pos` at the start of the row while `line` may
// already have moved, so the caller has to set both before it reads on.
enum class RowStatus { Ok, End, Bad };

// Reads one row at text[pos]; pos and line move past it. A quoted field that
// is not closed, or whose closing quote is followed by anything but a comma
// or a line break, makes the row bad.
RowStatus parseRow(QStringView t, qsizetype& pos, int& line, Row& row, QString* why)
{
    row.fields.clear();
    row.line = line;
    const qsizetype n = t.size();
    // A text that ends in a line break leaves pos == n here, so that last break adds no extra row.
    if (pos >= n)
        return RowStatus::End;
    QString field;
    // Looks at t[i] without a check of its own, so each caller makes sure that i < n first. CR LF
    // counts as one break of length 2, a lone CR or LF as one of length 1.
    auto lineBreak = [&](qsizetype i) -> qsizetype { // length of a break at i, or 0
        if (t[i] == u'\r')
            return (i + 1 < n && t[i + 1] == u'\n') ? 2 : 1;
        return t[i] == u'\n' ? 1 : 0;
    };
    qsizetype i = pos;
    for (;;) {
        field.clear();
        // Only a quote in the very first place opens a quoted field. In `5" pan`, or after a
        // leading blank, the quote is ordinary text and goes through the other branch.
        if (i < n && t[i] == u'"') {
            ++i;
            for (;;) {
                if (i >= n) {
                    *why = QStringLiteral("a quoted field is not closed");
                    return RowStatus::Bad;
                }
                if (t[i] == u'"') {
                    // Two quotes stand for one and the field goes on; a single quote ends it. So
                    // `"a ""b"" c"` gives: a "b" c.
                    if (i + 1 < n && t[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // A break inside quotes is part of the field and is copied as it stands, CR LF as
                // both characters, but it moves the line count by one only.
                if (const qsizetype b = lineBreak(i)) {
                    ++line;
                    field += t.sliced(i, b);
                    i += b;
                    continue;
                }
                // Runs of plain characters are copied at once.
                qsizetype j = i;
                // t[i] is known here to be neither a quote nor a break, so j moves by at least one
                // character and the loop around it always gets on.
                while (j < n && t[j] != u'"' && t[j] != u'\r' && t[j] != u'\n')
                    ++j;
                field += t.sliced(i, j - i);
                i = j;
            }
            // The end of the text is allowed after the closing quote. `"a"b` is bad, and so is a
            // blank between the quote and the comma.
            if (i < n && t[i] != u',' && !lineBreak(i)) {
                *why = QStringLiteral("a quoted field goes on after its closing quote");
                return RowStatus::Bad;
            }
        } else {
            qsizetype j = i;
            while (j < n && t[j] != u',' && t[j] != u'\r' && t[j] != u'\n')
                ++j;
            field = t.sliced(i, j - i).toString();
            i = j;
        }
        row.fields << field;
        // The last row may lack a line break. A text ending in a comma also comes here after one
        // more turn: `a,` gives the two fields `a` and an empty one.
        if (i >= n) {
            pos = i;
            ++line;
            return RowStatus::Ok;
        }
        if (t[i] == u',') {
            ++i;
            continue;
        }
        // t[i] can only be a line break by now: the comma was handled above, and both branches
        // stop at nothing else before the end. The step is therefore 1 or 2, never 0.
        i += lineBreak(i);
        ++line;
        pos = i;
        return RowStatus::Ok;
    }
}

// A blank line parses as a row of one empty field, and a line of commas as several; both count as
// empty. A field holding just a blank does not.
bool isEmptyRow(const Row& row)
{
    for (const QString& f : row.fields)
        if (!f.isEmpty())
            return false;
    return true;
}

// The order is fixed: the place of a name here is the number ownRecipe passes to cell(), such as 0
// for the title and 9 and 10 for the two lists of lines. A change here needs the same change
// there.
const char16_t* const kOwnColumns[11] = {u"Name", u"Group", u"Course", u"Cuisine", u"Effort", u"Temp",
                                         u"Total", u"Serves", u"Comment", u"Ingredients", u"Directions"};

// What a column of another program's table is read as. Several headers may share one value, and
// otherRecipe settles for each value how repeated columns combine.
enum class Column { None, Title, Category, Yield, Total, Prep, Cook, Comment, Ingredients, Directions, Source, Author };

Column columnFor(const QString& header)
{
    // Blanks, underscores and hyphens are dropped along with the case, so "Prep Time", "prep_time"
    // and "Prep-Time" all become "preptime". Names in the table below must be written in that
    // reduced form or they can never match.
    QString h = header.trimmed().toLower();
    h.remove(u' ').remove(u'_').remove(u'-');
    struct Name {
        const char16_t* name;
        Column column;
    };
    static const Name names[] = {
        {u"title", Column::Title}, {u"name", Column::Title}, {u"recipe", Column::Title},
        {u"recipename", Column::Title}, {u"recipetitle", Column::Title},
        {u"category", Column::Category}, {u"categories", Column::Category}, {u"keywords", Column::Category},
        {u"keyword", Column::Category}, {u"tags", Column::Category}, {u"tag", Column::Category},
        {u"course", Column::Category}, {u"cuisine", Column::Category}, {u"recipecategory", Column::Category},
        {u"recipecuisine", Column::Category},
        {u"yield", Column::Yield}, {u"servings", Column::Yield}, {u"serves", Column::Yield},
        {u"portions", Column::Yield}, {u"makes", Column::Yield}, {u"recipeyield", Column::Yield},
        {u"servingsize", Column::Yield},
        {u"totaltime", Column::Total}, {u"total", Column::Total}, {u"time", Column::Total},
        {u"readyin", Column::Total},
        {u"preptime", Column::Prep}, {u"prep", Column::Prep}, {u"preparationtime", Column::Prep},
        {u"cooktime", Column::Cook}, {u"cook", Column::Cook}, {u"cookingtime", Column::Cook},
        {u"description", Column::Comment}, {u"comment", Column::Comment}, {u"comments", Column::Comment},
        {u"notes", Column::Comment}, {u"note", Column::Comment}, {u"summary", Column::Comment},
        {u"ingredients", Column::Ingredients}, {u"ingredient", Column::Ingredients},
        {u"recipeingredient", Column::Ingredients}, {u"ingredientlist", Column::Ingredients},
        {u"directions", Column::Directions}, {u"direction", Column::Directions},
        {u"instructions", Column::Directions}, {u"instruction", Column::Directions},
        {u"method", Column::Directions}, {u"steps", Column::Directions},
        {u"preparation", Column::Directions}, {u"recipeinstructions", Column::Directions},
        {u"source", Column::Source}, {u"url", Column::Source}, {u"sourceurl", Column::Source},
        {u"link", Column::Source}, {u"website", Column::Source},
        {u"author", Column::Author}, {u"recipeby", Column::Author}, {u"by", Column::Author},
    };
    for (const Name& n : names)
        if (h == QStringView(n.name))
            return n.column;
    return Column::None;
}

// Calls `add` with each line of the cell, trimmed, in order; lines of blanks are left out.
// ownRecipe does not use it, since there empty lines count.
template <typename Add>
void nonBlankLines(const QString& cell, Add add)
{
    detail::LineCursor c(cell);
    while (!c.atEnd()) {
        const QStringView l = c.next().trimmed();
        if (!l.isEmpty())
            add(l.toString());
    }
}

SourceRecipe ownRecipe(const Row& row, const int (&index)[11])
{
    // The index itself is never negative, because readCsv comes here only when all eleven columns
    // were found. A row shorter than the header gives an empty text for the fields it lacks.
    auto cell = [&](int k) { return index[k] < row.fields.size() ? row.fields[index[k]] : QString(); };
    SourceRecipe r;
    r.title = cell(0);
    r.group = cell(1);
    r.course = cell(2);
    r.cuisine = cell(3);
    r.effort = cell(4);
    r.temp = cell(5);
    r.total = cell(6);
    r.serves = cell(7);
    r.comment = cell(8);
    r.directionsAreLines = true;
    r.tabsAreText = true;
    for (int k : {9, 10}) {
        const QString c = cell(k);
        if (c.isEmpty())
            continue;
        // Splits at each LF and keeps empty lines, so that the record's lines come back in their
        // places: "a\n\nb" gives "a", "" and "b". Without a further LF, `to` is -1 and mid() takes
        // the rest.
        for (qsizetype from = 0;;) {
            const qsizetype to = c.indexOf(u'\n', from);
            const QString line = c.mid(from, to < 0 ? -1 : to - from);
            if (k == 9)
                r.addIngredient(line);
            else
                r.addDirection(line);
            if (to < 0)
                break;
            from = to + 1;
        }
    }
    return r;
}

SourceRecipe otherRecipe(const Row& row, const std::vector<Column>& columns, const QStringList& names)
{
    SourceRecipe r;
    for (qsizetype k = 0; k < row.fields.size(); ++k) {
        const QString& cell = row.fields[k];
        const QString trimmed = cell.trimmed();
        // A row may have more fields than the header. Those past it have no entry in `columns` and
        // become notes: a twelfth field under a header of eleven is "Column 12".
        const Column column = k < qsizetype(columns.size()) ? columns[std::size_t(k)] : Column::None;
        switch (column) {
        case Column::None:
            // A column of no field (a rating, a second source) is kept as a
            // note under its name; a field past the header under its place.
            if (!trimmed.isEmpty())
                r.addNote(k < names.size() && !names[k].trimmed().isEmpty() ? names[k].trimmed()
                                                                            : QStringLiteral("Column %1").arg(k + 1),
                          trimmed);
            break;
        case Column::Title:
            // With both a "Title" and a "Name" column, the first that is not empty in this row
            // wins; the yield is chosen the same way.
            if (r.title.isEmpty())
                r.title = trimmed;
            break;
        case Column::Category:
            // Semicolons are turned into commas first, so "Soup; Winter, Quick" is handed on with
            // one separator. The replacing is done on a copy, as the row is const.
            r.addCategories(QString(cell).replace(u';', u','), u',');
            break;
        case Column::Yield:
            if (r.yield.isEmpty())
                r.yield = trimmed;
            break;
        case Column::Total:
            r.totalMinutes = detail::parseTimeText(trimmed);
            break;
        case Column::Prep:
            r.prepMinutes = detail::parseTimeText(trimmed);
            break;
        case Column::Cook:
            r.cookMinutes = detail::parseTimeText(trimmed);
            break;
        case Column::Comment:
            // Several columns may be read as the comment, such as a description and notes; their
            // texts are joined by a blank in column order.
            if (!trimmed.isEmpty())
                r.comment = r.comment.isEmpty() ? trimmed : r.comment + u' ' + trimmed;
            break;
        case Column::Ingredients:
            nonBlankLines(cell, [&](QString l) { r.addIngredient(std::move(l)); });
            break;
        case Column::Directions:
            nonBlankLines(cell, [&](QString l) { r.addDirection(std::move(l)); });
            break;
        case Column::Source:
        case Column::Author:
            // Kept behind the directions, as the fitting lays them out.
            if (!trimmed.isEmpty() && r.extra.size() < kKeptLines)
                r.extra.append({column == Column::Source ? QStringLiteral("Source") : QStringLiteral("Author"),
                                trimmed.left(kKeptText)});
            break;
        }
    }
    return r;
}

} // namespace

ReadResult readCsv(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    ReadResult result;
    const QStringView t(text);
    qsizetype pos = 0;
    int line = 1;
    Row row;
    QString why;

    // Past a bad row, reading goes on at the line after the one it began on.
    auto skipBad = [&](qsizetype rowStart, int rowLine) {
        result.problems.push_back({{fileName, rowLine}, QString(), why + QStringLiteral("; the row is skipped")});
        qsizetype i = rowStart;
        while (i < t.size() && t[i] != u'\r' && t[i] != u'\n')
            ++i;
        if (i < t.size())
            i += (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ? 2 : 1;
        pos = i;
        line = rowLine + 1;
    };

    // The next row that is not empty into `row`, past the bad ones; false at
    // the end of the text.
    auto nextRow = [&] {
        for (;;) {
            const qsizetype start = pos;
            const int startLine = line;
            const RowStatus s = parseRow(t, pos, line, row, &why);
            if (s == RowStatus::End)
                return false;
            if (s == RowStatus::Bad)
                skipBad(start, startLine);
            else if (!isEmptyRow(row))
                return true;
        }
    };

    // The header: the first row that is not empty.
    if (!nextRow())
        return result;
    // Copied, because nextRow overwrites `row`. A bad row ahead of it has been reported and
    // skipped, so the header need not be the first line.
    const Row header = row;

    int own[11];
    bool isOwn = true;
    for (int k = 0; k < 11; ++k) {
        // An exact match with case, unlike columnFor. The eleven columns may stand in any order
        // and among others; one missing gives -1, and the whole table is then read by the looser
        // names.
        own[k] = int(header.fields.indexOf(QStringView(kOwnColumns[k]).toString()));
        isOwn = isOwn && own[k] >= 0;
    }
    std::vector<Column> columns;
    bool useful = false;
    for (const QString& h : header.fields) {
        columns.push_back(columnFor(h));
        useful = useful || columns.back() == Column::Title || columns.back() == Column::Ingredients
            || columns.back() == Column::Directions;
    }
    if (!isOwn && !useful) {
        result.problems.push_back({{fileName, header.line}, QString(),
                                   QStringLiteral("the first row names none of the columns a recipe needs "
                                                  "(a title, the ingredients or the directions); nothing read")});
        return result;
    }

    while (nextRow()) {
        // Asked before the row is mapped, so that a row there is no room for costs nothing and
        // reading ends there.
        if (!result.roomFor({fileName, row.line}, maxRecipes))
            break;
        SourceRecipe r = isOwn ? ownRecipe(row, own) : otherRecipe(row, columns, header.fields);
        r.place = {fileName, row.line};
        result.recipes.push_back(std::move(r));
    }
    return result;
}

} // namespace cko::convert
