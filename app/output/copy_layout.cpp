#include "output/copy_layout.h"

#include "data/recipe_fields.h"

namespace cko {
namespace {

// The size is passed along, so the view needs no terminating zero.
QByteArray labelled(const char* label, std::string_view value)
{
    return QByteArray(label) + QByteArray(value.data(), static_cast<qsizetype>(value.size()));
}

QByteArray bytes(std::string_view value)
{
    return QByteArray(value.data(), static_cast<qsizetype>(value.size()));
}

} // namespace

QList<QByteArray> copyLines(const RecipeRecord& r)
{
    QList<QByteArray> out;
    for (const RecordField f : kCopyOrder)
        out << labelled(fieldInfo(f).copyLabel, fieldView(r, f));
    out << QByteArray() << QByteArray("Ingredients:");
    for (int i = 0; i < r.ingredientLines(); ++i)
        out << bytes(r.Ingredients[i].view());
    out << QByteArray() << QByteArray("Directions:");
    for (int i = 0; i < r.directionLines(); ++i)
        out << bytes(r.Directions[i].view());
    return out;
}

QList<QByteArray> copyAllLines(const std::vector<RecipeRecord*>& recipes)
{
    QList<QByteArray> out;
    // The pointers must not be null.
    for (const RecipeRecord* r : recipes) {
        out << copyLines(*r);
        out << QByteArray() << QByteArray();
    }
    return out;
}

QByteArray joinLines(const QList<QByteArray>& lines, int limit)
{
    QByteArray out;
    qsizetype used = 1; // the terminating zero
    for (const QByteArray& line : lines) {
        // The 2 is for CR LF. With limit 10, "abc" brings used to 6; a second would need 11 and
        // ends the loop.
        if (used + line.size() + 2 > limit)
            break;
        used += line.size() + 2;
        out += line;
        out += "\r\n";
    }
    return out;
}

} // namespace cko
