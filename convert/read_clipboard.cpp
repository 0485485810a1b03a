// The program's own "copy all" text: per recipe nine labelled lines (each
// value from column 16), an empty line, "Ingredients:" and its lines, an
// empty line, "Directions:" and its lines, then two empty lines. The texts
// are the record's own and are kept exactly.
#include "readers.h"
#include "text_lines.h"

namespace cko::convert {
namespace {

constexpr int kLabelWidth = 15;
const char16_t* const kLabels[9] = {
    u"Recipe name:   ", u"Course type:   ", u"Group type:    ", u"Cuisine type:  ", u"Effort amount: ",
    u"Serving temp:  ", u"Cooking temp:  ", u"Number served: ", u"Comments:      ",
};

// The value of a labelled line, or nothing when the line has another label.
// An editor may have taken the blanks off a line that holds no value.
std::optional<QString> value(const QString& line, int field)
{
    const QStringView label(kLabels[field]);
    if (line.startsWith(label))
        return line.mid(kLabelWidth);
    const QStringView bare = label.trimmed();
    if (line.startsWith(bare))
        return line.mid(bare.size()).trimmed();
    return std::nullopt;
}

bool isStart(const QStringList& lines, qsizetype i)
{
    return i + 1 < lines.size() && lines[i].startsWith(u"Recipe name:") && lines[i + 1].startsWith(u"Course type:");
}

} // namespace

ReadResult readClipboard(const QString& text, const QString& fileName)
{
    ReadResult result;
    const QStringList lines = detail::splitLines(text);
    const qsizetype n = lines.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isStart(lines, i)) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        SourceRecipe r;
        r.place = {fileName, int(start + 1)};
        r.directionsAreLines = true;
        auto problem = [&](const QString& what) {
            result.problems.push_back({r.place, r.title, what});
        };
        std::optional<QString> v[9];
        bool complete = start + 10 < n;
        for (int f = 0; f < 9 && complete; ++f) {
            v[f] = value(lines[start + f], f);
            complete = v[f].has_value();
        }
        if (v[0])
            r.title = *v[0];
        if (!complete || !lines[start + 9].isEmpty() || lines[start + 10] != u"Ingredients:") {
            problem(QStringLiteral("the recipe's labelled lines are not complete; skipped"));
            i = start + 1;
            continue;
        }
        r.course = *v[1];
        r.group = *v[2];
        r.cuisine = *v[3];
        r.effort = *v[4];
        r.temp = *v[5];
        r.total = *v[6];
        r.serves = *v[7];
        r.comment = *v[8];

        i = start + 11;
        bool directions = false;
        while (i < n && !isStart(lines, i)) {
            if (lines[i].isEmpty() && i + 1 < n && lines[i + 1] == u"Directions:") {
                directions = true;
                i += 2;
                break;
            }
            r.ingredients << lines[i];
            ++i;
        }
        if (!directions) {
            problem(QStringLiteral("the recipe is cut short (no \"Directions:\" line); skipped"));
            continue;
        }
        while (i < n && !isStart(lines, i))
            r.directions << lines[i++];
        // The two empty lines that follow every block of "Copy all".
        for (int k = 0; k < 2 && !r.directions.isEmpty() && r.directions.last().isEmpty(); ++k)
            r.directions.removeLast();
        result.recipes.push_back(std::move(r));
    }
    return result;
}

} // namespace cko::convert
