#include "merge.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace cko::convert {
namespace {

std::string_view nameOf(const RecordPtr& r)
{
    return r->Name.view();
}

MergeCount oneByOne(RecipeList& list, std::vector<RecordPtr>& incoming, SameName rule)
{
    MergeCount count;
    for (std::size_t k = 0; k < incoming.size(); ++k) {
        if (rule == SameName::Skip && FindRecipe(list, nameOf(incoming[k])) >= 0) {
            ++count.skipped;
            continue;
        }
        bool replaced = false;
        InsertRecipe(list, std::move(incoming[k]), [&] {
            replaced = rule == SameName::Replace;
            return replaced ? NameTaken::ReplaceOld : NameTaken::AddNew;
        });
        ++(replaced ? count.replaced : count.added);
    }
    return count;
}

} // namespace

MergeCount mergeRecipes(RecipeList& list, std::vector<RecordPtr> incoming, SameName rule)
{
    if (!list.knownSorted())
        return oneByOne(list, incoming, rule);

    MergeCount count;
    // Name order; among equal names the later record first, as each one goes
    // in front of those already there. The names are sorted as a packed copy,
    // not through the scattered records.
    struct Key {
        char name[20];
        std::uint8_t length;
        std::uint32_t index;
        std::string_view view() const { return {name, length}; }
    };
    std::vector<Key> keys(incoming.size());
    for (std::size_t k = 0; k < incoming.size(); ++k) {
        const std::string_view n = nameOf(incoming[k]);
        std::memcpy(keys[k].name, n.data(), n.size());
        keys[k].length = static_cast<std::uint8_t>(n.size());
        keys[k].index = static_cast<std::uint32_t>(k);
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        const int c = compareNames(a.view(), b.view());
        return c < 0 || (c == 0 && a.index > b.index);
    });
    std::vector<std::size_t> order(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        order[k] = keys[k].index;
    keys = {};

    std::vector<RecordPtr> old = list.takeAll();
    std::vector<RecordPtr> merged;
    merged.reserve(old.size() + incoming.size());
    std::size_t o = 0;
    for (std::size_t i = 0; i < order.size();) {
        // The run of new records that share one name, latest first.
        std::size_t j = i + 1;
        const std::string_view name = nameOf(incoming[order[i]]);
        while (j < order.size() && nameOf(incoming[order[j]]) == name)
            ++j;
        while (o < old.size() && compareNames(nameOf(old[o]), name) < 0)
            merged.push_back(std::move(old[o++]));
        const bool taken = o < old.size() && nameOf(old[o]) == name;
        switch (rule) {
        case SameName::Keep:
            for (std::size_t k = i; k < j; ++k)
                merged.push_back(std::move(incoming[order[k]]));
            count.added += static_cast<int>(j - i);
            break;
        case SameName::Replace:
            // The latest one stands in the place of the first old record of
            // that name, or is added; the others were replaced in turn.
            merged.push_back(std::move(incoming[order[i]]));
            if (taken) {
                ++o;
                count.replaced += static_cast<int>(j - i);
            } else {
                ++count.added;
                count.replaced += static_cast<int>(j - i - 1);
            }
            break;
        case SameName::Skip:
            // The earliest one goes in, unless the name is taken.
            if (!taken) {
                merged.push_back(std::move(incoming[order[j - 1]]));
                ++count.added;
            }
            count.skipped += static_cast<int>(j - i) - (taken ? 0 : 1);
            break;
        }
        i = j;
    }
    while (o < old.size())
        merged.push_back(std::move(old[o++]));
    for (RecordPtr& r : merged)
        list.append(std::move(r));
    return count;
}

} // namespace cko::convert
