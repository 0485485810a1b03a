// Builds a recipe file from the readable sample source (see the head of
// sample-recipes.txt for its layout). Usage: make_sample SOURCE TARGET.
// Stops with a message on a field that does not fit, instead of cutting it.
#include "data/ansi_text.h"
#include "data/recipe_file.h"
#include "data/recipe_list.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

using namespace cko;

namespace {

// Counts every line read, blank and # lines too, so a message names the line as an editor shows
// it.
int g_line = 0;

// Ends the process at once, so callers need no way back. The target is written only after the
// whole source was read, so a failure here leaves it untouched.
[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "make_sample: line %d: %s\n", g_line, qPrintable(why));
    std::exit(1);
}

template <int N>
void put(CountedString<N>& field, const QString& text)
{
    bool ok = true;
    // The '?' never reaches a record, since a replaced character clears ok and ends the run. The
    // length is tested on the encoded bytes, because those are what the field takes; exactly N
    // still fit.
    const QByteArray bytes = ansi::fromUnicode(text, '?', &ok);
    if (!ok)
        fail(QStringLiteral("a character outside Windows-1252: ") + text);
    if (bytes.size() > N)
        fail(QStringLiteral("longer than %1 characters: ").arg(N) + text);
    field.assign(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sample SOURCE TARGET\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "make_sample: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextStream text(&in);
    RecipeList list;
    RecordPtr r;
    enum { None, InIngredients, InDirections } section = None;
    int ingredients = 0, directions = 0;
    // Does nothing without an open record, so a %% at the start or twice in a row adds no empty
    // recipe. The counts go in only here, while the lines were put into the record as they were
    // read.
    auto finish = [&] {
        if (!r)
            return;
        if (r->Name.empty())
            fail(QStringLiteral("a recipe without a name"));
        r->IngredientCount.set(static_cast<std::int16_t>(ingredients));
        r->DirectionCount.set(static_cast<std::int16_t>(directions));
        InsertRecipe(list, std::move(r), [] { return NameTaken::AddNew; });
        r.reset();
        section = None;
        ingredients = directions = 0;
    };
    while (!text.atEnd()) {
        const QString line = text.readLine();
        ++g_line;
        // Only a # in the first column marks a remark: "- # 2 can" is kept. A blank line does not
        // end a list.
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
            continue;
        if (line == QLatin1String("%%")) {
            finish();
            continue;
        }
        if (!r)
            r = newRecord();
        // Tested before the colon is looked for, so "- Note: stir" is a list line and not a key.
        if (line.startsWith(QLatin1String("- "))) {
            const QString body = line.mid(2);
            if (section == InIngredients) {
                // The limit is tested before the index is used; with kMaxLines lines stored, the
                // next one stops the run.
                if (ingredients == kMaxLines)
                    fail(QStringLiteral("more than 40 ingredient lines"));
                put(r->Ingredients[ingredients++], body);
            } else if (section == InDirections) {
                if (directions == kMaxLines)
                    fail(QStringLiteral("more than 40 direction lines"));
                put(r->Directions[directions++], body);
            } else {
                fail(QStringLiteral("a line outside Ingredients and Directions"));
            }
            continue;
        }
        // The first colon splits, so "Total: 01:30" gives the key Total and the value 01:30.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            fail(QStringLiteral("expected \"Key: value\": ") + line);
        const QString key = line.left(colon);
        const QString value = line.mid(colon + 1).trimmed();
        // Any key closes the open list. The counts stay, so a second Ingredients heading in one
        // recipe adds to the first.
        section = None;
        if (key == QLatin1String("Name")) put(r->Name, value);
        else if (key == QLatin1String("Group")) put(r->Group, value);
        else if (key == QLatin1String("Course")) put(r->Course, value);
        else if (key == QLatin1String("Cuisine")) put(r->Cuisine, value);
        else if (key == QLatin1String("Effort")) put(r->Effort, value);
        else if (key == QLatin1String("Temp")) put(r->Temp, value);
        else if (key == QLatin1String("Total")) put(r->Total, value);
        else if (key == QLatin1String("Serves")) put(r->Serves, value);
        else if (key == QLatin1String("Comment")) put(r->Comment, value);
        else if (key == QLatin1String("Ingredients")) section = InIngredients;
        else if (key == QLatin1String("Directions")) section = InDirections;
        else fail(QStringLiteral("unknown key: ") + key);
    }
    // The last recipe needs no %% after it.
    finish();
    if (const FileResult written = WriteRecipeFile(QString::fromLocal8Bit(argv[2]), list); !written) {
        std::fprintf(stderr, "make_sample: cannot write %s: %s\n", argv[2], qPrintable(written.detail));
        return 1;
    }
    return 0;
}
