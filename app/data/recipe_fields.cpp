/*
 * Reads and writes a record's fields by their enum value. The three accessors hand a generic
 * lambda to one switch, which picks the member.
 */
#include "data/recipe_fields.h"

#include "data/field_text.h"

namespace cko {
namespace {

// Calls `use` with the field's member.
template <typename Record, typename Use>
decltype(auto) withField(Record& r, RecordField f, Use&& use)
{
    switch (f) {
    case RecordField::Name: return use(r.Name);
    case RecordField::Group: return use(r.Group);
    case RecordField::Course: return use(r.Course);
    case RecordField::Cuisine: return use(r.Cuisine);
    case RecordField::Effort: return use(r.Effort);
    case RecordField::Temp: return use(r.Temp);
    case RecordField::Total: return use(r.Total);
    case RecordField::Serves: return use(r.Serves);
    case RecordField::Comment: break;
    }
    // Comment is returned behind the switch so that every path returns a value.
    return use(r.Comment);
}

} // namespace

std::string_view fieldView(const RecipeRecord& r, RecordField f)
{
    // Taken by reference: the view points into the record's own bytes, so it must not outlive the
    // record, and a copied field would leave it dangling.
    return withField(r, f, [](const auto& field) { return field.view(); });
}

QString fieldText(const RecipeRecord& r, RecordField f)
{
    return withField(r, f, [](const auto& field) { return textOf(field); });
}

void setFieldText(RecipeRecord& r, RecordField f, const QString& text)
{
    withField(r, f, [&text](auto& field) { storeText(field, text); });
}

} // namespace cko
