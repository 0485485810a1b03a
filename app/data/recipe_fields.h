#pragma once
// The record's nine one-line fields, each named once: its member, the
// characters it holds, the main window's caption for it, its labels in the
// copy text and in the printout, and the converter's name for it. Whatever
// shows, copies, prints or reads a recipe's fields walks this table, so a
// reader of the copy text matches its writer byte for byte.

#include "data/recipe_record.h"

#include <QString>

#include <array>
#include <string_view>

namespace cko {

enum class RecordField { Name, Group, Course, Cuisine, Effort, Temp, Total, Serves, Comment };

struct FieldInfo {
    RecordField field;
    int width;              // characters the field holds
    const char* caption;    // the main window's caption
    const char* copyLabel;  // the copy text's label; the value starts in column 16
    const char* printLabel; // the printout's label
    const char* key;        // the converter's name, in messages and its own formats
};

// In the record's order.
inline constexpr std::array<FieldInfo, 9> kRecordFields = {{
    {RecordField::Name, 20, "Recipe Name", "Recipe name:   ", "Recipe Name:   ", "name"},
    {RecordField::Group, 20, "Recipe Group", "Group type:    ", "Recipe Group:  ", "group"},
    {RecordField::Course, 20, "Course Type", "Course type:   ", "Course Type:   ", "course"},
    {RecordField::Cuisine, 20, "Cuisine Type", "Cuisine type:  ", "Cuisine Type:  ", "cuisine"},
    {RecordField::Effort, 20, "Amount of Effort", "Effort amount: ", "Effort Amount: ", "effort"},
    {RecordField::Temp, 20, "Serving Temp", "Serving temp:  ", "Serving Temp:  ", "temp"},
    {RecordField::Total, 5, "Cooking Time", "Cooking temp:  ", "Cooking Time:  ", "total"}, // sic: the copy label is kept as the program writes it
    {RecordField::Serves, 5, "Number Served", "Number served: ", "People Served: ", "serves"},
    {RecordField::Comment, 40, "Comment", "Comments:      ", "Comments: ", "comment"},
}};

// The order of the copy text, which puts the course before the group.
inline constexpr std::array<RecordField, 9> kCopyOrder = {
    RecordField::Name,   RecordField::Course, RecordField::Group,  RecordField::Cuisine, RecordField::Effort,
    RecordField::Temp,   RecordField::Total,  RecordField::Serves, RecordField::Comment,
};

// The column where the copy text's values start, after the label.
inline constexpr int kCopyLabelWidth = 15;

constexpr const FieldInfo& fieldInfo(RecordField f)
{
    return kRecordFields[static_cast<std::size_t>(f)];
}

// The field's stored bytes, clamped to its size.
std::string_view fieldView(const RecipeRecord& r, RecordField f);
// The field's text, through the Windows-1252 table.
QString fieldText(const RecipeRecord& r, RecordField f);
// Stores `text` as the field holds it (see storeText).
void setFieldText(RecipeRecord& r, RecordField f, const QString& text);

} // namespace cko
