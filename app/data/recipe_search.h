#pragma once
// The matching behind the three searches, over the bytes of the records.
// Queries are Windows-1252 bytes, compared exactly: case distinct, no
// trimming. Every search appends to a SearchList in RecipeList order, each
// record at most once.

#include "data/recipe_list.h"

#include <functional>
#include <string>
#include <string_view>

namespace cko {

// A long list is searched in parts of at least this many records, one per
// processor; the hits and their order are those of one walk from first to
// last. Below it a part's thread costs more than it saves.
constexpr std::size_t kMinRecordsPerPart = 16384;

// Appends every recipe whose Name equals the first 20 bytes of `query` (the
// key FindRecipe uses, so a query that FindRecipe finds yields at least one
// recipe). `out` is not emptied first.
void CollectByName(const RecipeList& list, std::string_view query, SearchList& out);
// The same records, given `last`, where FindRecipe found the name (>= 0):
// the lookup is not made again. On a sorted list the run of the name ends
// at `last`; on an unsorted one no record behind `last` has the name.
void CollectByName(const RecipeList& list, std::string_view query, int last, SearchList& out);

// True when `line` contains `query` as a contiguous run of bytes; an empty
// query matches nothing.
bool IngredientMatches(std::string_view query, std::string_view line);

// An ingredient query prepared once and tested against many lines.
class IngredientQuery {
public:
    explicit IngredientQuery(std::string_view query);
    IngredientQuery(const IngredientQuery&) = delete;
    IngredientQuery& operator=(const IngredientQuery&) = delete;

    bool matches(std::string_view line) const;
    // True when any of the recipe's ingredient lines (1 to IngredientCount,
    // clamped to the 40 it holds) matches.
    bool matches(const RecipeRecord& recipe) const;

private:
    std::string query_;
    std::size_t skip_[256];
};

// Appends every recipe with at least one matching ingredient line.
void CollectByIngredient(const RecipeList& list, std::string_view query, SearchList& out,
                         std::size_t minPerPart = kMinRecordsPerPart);

// The seven tests of the specialized search. A test whose box is not checked
// does not matter.
struct SpecialCriteria {
    struct Property {
        bool checked = false;
        std::string text;
        // False when the text holds a character that no record can hold;
        // a checked property then matches nothing.
        bool matchable = true;
    };
    enum class TimeMode { Exact, Between, Less, Greater };

    Property group;
    Property course;
    Property effort;
    Property cuisine;
    Property temp;
    Property serves;

    bool timeChecked = false;
    TimeMode timeMode = TimeMode::Exact;
    std::string exact;     // Exact: equals Total
    std::string from, to;  // Between: from <= Total <= to
    std::string atMost;    // Less: Total <= atMost
    std::string atLeast;   // Greater: Total >= atLeast

    bool anyChecked() const
    {
        return group.checked || course.checked || effort.checked || cuisine.checked || temp.checked
            || serves.checked || timeChecked;
    }
};

// True when the recipe passes every checked test, taken in the order Group,
// Course, Effort, Cuisine, Temp, Serves, time. Equality is same length and
// same bytes; the time order compares byte codes, the shorter text first
// when one begins the other.
bool SpecialMatches(const SpecialCriteria& criteria, const RecipeRecord& recipe);

// Appends every recipe that passes.
void CollectSpecial(const RecipeList& list, const SpecialCriteria& criteria, SearchList& out,
                    std::size_t minPerPart = kMinRecordsPerPart);

} // namespace cko
