#pragma once
// The recipe record: 3463 bytes, the same in memory and in a recipe file.
//
//   off  size  field            type
//     0    21  Name             CountedString 20
//    21    21  Group            CountedString 20
//    42    21  Course           CountedString 20
//    63    21  Cuisine          CountedString 20
//    84    21  Effort           CountedString 20
//   105    21  Temp             CountedString 20
//   126     6  Total            CountedString 5   (hh:mm)
//   132     6  Serves           CountedString 5
//   138    41  Comment          CountedString 40
//   179     2  IngredientCount  signed 16-bit little-endian
//   181  1640  Ingredients      40 x CountedString 40
//  1821     2  DirectionCount   signed 16-bit little-endian
//  1823  1640  Directions       40 x CountedString 40
//
// Records from a damaged file may carry a count outside 0..40 or a length
// byte above a field's capacity. Such bytes are kept as they are (a load and
// save give the file back unchanged); every reader goes through the clamping
// accessors below, so nothing ever reads past the record.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace cko {

constexpr int kMaxLines = 40;
constexpr std::size_t kRecordSize = 3463;

// A length byte followed by N character bytes; no terminating zero.
template <int N>
struct CountedString {
    static constexpr int capacity = N;
    std::uint8_t length;
    char chars[N];

    // The meaningful characters; a length byte above N is taken as N.
    std::string_view view() const
    {
        return std::string_view(chars, static_cast<std::size_t>(std::min<int>(length, N)));
    }
    int size() const { return std::min<int>(length, N); }
    bool empty() const { return length == 0; }

    // Stores the first N bytes of text, without a message. The bytes behind
    // the new length keep what they held.
    void assign(std::string_view text)
    {
        const std::size_t n = std::min<std::size_t>(text.size(), N);
        if (n)
            std::memmove(chars, text.data(), n);
        length = static_cast<std::uint8_t>(n);
    }
};

// A signed 16-bit little-endian integer, kept as its two bytes so that the
// record has no alignment and reads the same on every machine.
struct LeInt16 {
    std::uint8_t bytes[2];
    std::int16_t get() const
    {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
    }
    void set(std::int16_t v)
    {
        const auto u = static_cast<std::uint16_t>(v);
        bytes[0] = static_cast<std::uint8_t>(u & 0xff);
        bytes[1] = static_cast<std::uint8_t>(u >> 8);
    }
};

using Name20 = CountedString<20>;
using Text5 = CountedString<5>;
using Line40 = CountedString<40>;

struct RecipeRecord final {
    Name20 Name;
    Name20 Group;
    Name20 Course;
    Name20 Cuisine;
    Name20 Effort;
    Name20 Temp;
    Text5 Total;
    Text5 Serves;
    Line40 Comment;
    LeInt16 IngredientCount;
    Line40 Ingredients[kMaxLines];
    LeInt16 DirectionCount;
    Line40 Directions[kMaxLines];

    // Lines in use, clamped to 0..40: a count of 0 or less means no lines.
    int ingredientLines() const { return clampCount(IngredientCount.get()); }
    int directionLines() const { return clampCount(DirectionCount.get()); }

    static int clampCount(int c) { return c < 0 ? 0 : (c > kMaxLines ? kMaxLines : c); }

    // Records live in large blocks that hold many of them back to back (a
    // reader fills a block with one read); each is still created and
    // released on its own, and a released record's place is reused
    // (recipe_list.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
};

static_assert(sizeof(CountedString<20>) == 21);
static_assert(sizeof(LeInt16) == 2);
static_assert(sizeof(RecipeRecord) == kRecordSize);
static_assert(alignof(RecipeRecord) == 1);
static_assert(offsetof(RecipeRecord, Name) == 0);
static_assert(offsetof(RecipeRecord, Group) == 21);
static_assert(offsetof(RecipeRecord, Course) == 42);
static_assert(offsetof(RecipeRecord, Cuisine) == 63);
static_assert(offsetof(RecipeRecord, Effort) == 84);
static_assert(offsetof(RecipeRecord, Temp) == 105);
static_assert(offsetof(RecipeRecord, Total) == 126);
static_assert(offsetof(RecipeRecord, Serves) == 132);
static_assert(offsetof(RecipeRecord, Comment) == 138);
static_assert(offsetof(RecipeRecord, IngredientCount) == 179);
static_assert(offsetof(RecipeRecord, Ingredients) == 181);
static_assert(offsetof(RecipeRecord, DirectionCount) == 1821);
static_assert(offsetof(RecipeRecord, Directions) == 1823);

// Name order: byte by byte as unsigned codes, case distinct, no trimming;
// when one name is the beginning of the other, the shorter comes first.
inline int compareNames(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    if (n) {
        const int c = std::memcmp(a.data(), b.data(), n);
        if (c)
            return c;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace cko
