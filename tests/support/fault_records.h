#pragma once
// The recipe lists of the kill test, made the same way by the helper that
// saves them and by the test that checks what reached the disk.

#include "data/recipe_list.h"
#include "recipe_fixtures.h"

#include <QByteArray>
#include <string>

namespace cko::test {

// `count` full records, every byte set from `tag` and the record's number,
// so that two lists of different tags differ in every record.
inline void fillFaultList(RecipeList& list, int count, char tag)
{
    for (int i = 0; i < count; ++i) {
        auto r = newRecord();
        auto* bytes = reinterpret_cast<unsigned char*>(r.get());
        for (std::size_t k = 0; k < kRecordSize; ++k)
            bytes[k] = static_cast<unsigned char>(tag + static_cast<int>(k % 7) + i);
        r->Name.assign(std::string(1, tag) + std::to_string(100000 + i));
        r->IngredientCount.set(40);
        r->DirectionCount.set(40);
        list.append(std::move(r));
    }
}

inline QByteArray faultListBytes(int count, char tag)
{
    RecipeList list;
    fillFaultList(list, count, tag);
    return listBytes(list);
}

} // namespace cko::test
