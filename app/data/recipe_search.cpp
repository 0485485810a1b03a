#include "data/recipe_search.h"

#include "data/parallel.h"

#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cko {
namespace {

// Appends the records of [begin, end) that `match` takes, in list order.
template <class Match>
void collectRange(const std::vector<RecipeRecord*>& records, std::size_t begin, std::size_t end, SearchList& out,
                  const Match& match)
{
    for (std::size_t i = begin; i < end; ++i)
        if (match(records, i))
            out.push_back(records[i]);
}

// The walk over the whole list, split between the processors for a long
// list: every part collects its own range, and the parts are joined in
// list order, so the hits and their order are the plain walk's.
template <class Match>
void collectAll(const RecipeList& list, SearchList& out, std::size_t minPerPart, const Match& match)
{
    const std::vector<RecipeRecord*>& records = list.records();
    const std::size_t n = records.size();
    const int parts = walkParts(n, minPerPart);
    if (parts <= 1) {
        collectRange(records, 0, n, out, match);
        return;
    }
    // Part 0 appends to `out` itself; the others collect apart.
    std::vector<SearchList> found(static_cast<std::size_t>(parts));
    runParts(n, parts, [&](int k, std::size_t begin, std::size_t end) {
        collectRange(records, begin, end, k == 0 ? out : found[static_cast<std::size_t>(k)], match);
    });
    std::size_t total = out.size();
    for (const SearchList& f : found)
        total += f.size();
    out.reserve(total);
    for (const SearchList& f : found)
        out.insert(out.end(), f.begin(), f.end());
}

} // namespace

void CollectByName(const RecipeList& list, std::string_view query, SearchList& out)
{
    const std::string_view key = query.substr(0, std::min<std::size_t>(query.size(), Name20::capacity));
    const int n = list.count();
    if (list.knownSorted()) {
        // In name order the records of one name stand together, in front of
        // the first record whose name is greater (where FindRecipe looked
        // just before): the run is what the walk over all records collects.
        const int end = list.nameBound(key, false);
        int first = end;
        while (first > 0 && list.at(first - 1)->Name.view() == key)
            --first;
        for (int i = first; i < end; ++i)
            out.push_back(list.at(i));
        return;
    }
    for (int i = 0; i < n; ++i)
        if (list.at(i)->Name.view() == key)
            out.push_back(list.at(i));
}

void CollectByName(const RecipeList& list, std::string_view query, int last, SearchList& out)
{
    const std::string_view key = query.substr(0, std::min<std::size_t>(query.size(), Name20::capacity));
    if (last < 0 || last >= list.count())
        return;
    if (list.knownSorted()) {
        int first = last;
        while (first > 0 && list.at(first - 1)->Name.view() == key)
            --first;
        for (int i = first; i <= last; ++i)
            out.push_back(list.at(i));
        return;
    }
    for (int i = 0; i <= last; ++i)
        if (list.at(i)->Name.view() == key)
            out.push_back(list.at(i));
}

bool IngredientMatches(std::string_view query, std::string_view line)
{
    if (query.empty() || query.size() > line.size())
        return false;
    return line.find(query) != std::string_view::npos;
}

// Horspool's search: the table, built once per query, says how far the
// window may move when its last byte is a given byte.
IngredientQuery::IngredientQuery(std::string_view query) : query_(query)
{
    const std::size_t m = query_.size();
    for (std::size_t& s : skip_)
        s = m;
    for (std::size_t k = 0; k + 1 < m; ++k)
        skip_[static_cast<unsigned char>(query_[k])] = m - 1 - k;
}

bool IngredientQuery::matches(std::string_view line) const
{
    const std::size_t m = query_.size();
    const std::size_t n = line.size();
    if (m == 0 || m > n)
        return false;
    const char* q = query_.data();
    const char* s = line.data();
    if (m == 1)
        return std::memchr(s, q[0], n) != nullptr;
    const unsigned char last = static_cast<unsigned char>(q[m - 1]);
    std::size_t pos = 0;
    while (pos <= n - m) {
        const unsigned char c = static_cast<unsigned char>(s[pos + m - 1]);
        if (c == last && std::memcmp(s + pos, q, m - 1) == 0)
            return true;
        pos += skip_[c];
    }
    return false;
}

#if defined(__SSE2__)

// The ingredient lines stand back to back in the record, 41 bytes each, so
// the lines in use are scanned as one block, 16 positions at a time: a
// position is a candidate when the query's first and last bytes stand there.
// A candidate counts only when the whole query lies within the meaningful
// bytes of one line (never on a length byte, never behind a line's length).
// The loads reach at most 15 bytes past the block, which stays inside the
// record: the direction lines follow.
bool IngredientQuery::matches(const RecipeRecord& recipe) const
{
    const int lines = recipe.ingredientLines();
    const std::size_t m = query_.size();
    if (lines == 0 || m == 0 || m > static_cast<std::size_t>(Line40::capacity))
        return false;
    constexpr std::size_t slot = sizeof(Line40);
    static_assert(offsetof(RecipeRecord, Ingredients) + kMaxLines * slot + 15 <= sizeof(RecipeRecord));
    const char* block = reinterpret_cast<const char*>(recipe.Ingredients);
    const char* q = query_.data();
    const std::size_t span = static_cast<std::size_t>(lines) * slot;
    const __m128i first = _mm_set1_epi8(q[0]);
    const __m128i last = _mm_set1_epi8(q[m - 1]);
    for (std::size_t i = 0; i + m <= span; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i + m - 1));
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask) {
            const std::size_t p = i + static_cast<std::size_t>(__builtin_ctz(mask));
            mask &= mask - 1;
            const std::size_t line = p / slot;
            const std::size_t at = p % slot; // 0 is the length byte
            if (at == 0 || line >= static_cast<std::size_t>(lines))
                continue;
            const auto length = static_cast<std::size_t>(recipe.Ingredients[line].size());
            if (at - 1 + m > length)
                continue;
            if (m <= 2 || std::memcmp(block + p + 1, q + 1, m - 2) == 0)
                return true;
        }
    }
    return false;
}

#else

bool IngredientQuery::matches(const RecipeRecord& recipe) const
{
    const int lines = recipe.ingredientLines();
    for (int k = 0; k < lines; ++k)
        if (matches(recipe.Ingredients[k].view()))
            return true;
    return false;
}

#endif

void CollectByIngredient(const RecipeList& list, std::string_view query, SearchList& out, std::size_t minPerPart)
{
    if (query.empty())
        return;
    const IngredientQuery prepared(query);
    // The records lie apart in memory; asking early for the head of the
    // ingredient block of a record a few places ahead (five cache lines, the
    // count and about eight lines) hides most of the wait for it. A part may
    // ask for a record of the next part: a hint, never a read.
    constexpr std::size_t kAhead = 8;
    collectAll(list, out, minPerPart, [&](const std::vector<RecipeRecord*>& records, std::size_t i) {
#if defined(__GNUC__)
        if (i + kAhead < records.size()) {
            const char* next = reinterpret_cast<const char*>(&records[i + kAhead]->IngredientCount);
            for (int k = 0; k < 5; ++k)
                __builtin_prefetch(next + 64 * k);
        }
#endif
        return prepared.matches(*records[i]);
    });
}

namespace {

bool passes(const SpecialCriteria::Property& p, std::string_view field)
{
    return !p.checked || (p.matchable && field == std::string_view(p.text));
}

bool passesTime(const SpecialCriteria& c, std::string_view total)
{
    if (!c.timeChecked)
        return true;
    switch (c.timeMode) {
    case SpecialCriteria::TimeMode::Exact:
        return total == std::string_view(c.exact);
    case SpecialCriteria::TimeMode::Between:
        return compareNames(c.from, total) <= 0 && compareNames(total, c.to) <= 0;
    case SpecialCriteria::TimeMode::Less:
        return compareNames(total, c.atMost) <= 0;
    case SpecialCriteria::TimeMode::Greater:
        return compareNames(total, c.atLeast) >= 0;
    }
    return false;
}

} // namespace

bool SpecialMatches(const SpecialCriteria& c, const RecipeRecord& r)
{
    return passes(c.group, r.Group.view()) && passes(c.course, r.Course.view())
        && passes(c.effort, r.Effort.view()) && passes(c.cuisine, r.Cuisine.view())
        && passes(c.temp, r.Temp.view()) && passes(c.serves, r.Serves.view())
        && passesTime(c, r.Total.view());
}

void CollectSpecial(const RecipeList& list, const SpecialCriteria& criteria, SearchList& out, std::size_t minPerPart)
{
    constexpr std::size_t kAhead = 8;
    collectAll(list, out, minPerPart, [&](const std::vector<RecipeRecord*>& records, std::size_t i) {
#if defined(__GNUC__)
        // Group to Serves: the three cache lines from the record's head.
        if (i + kAhead < records.size()) {
            const char* next = reinterpret_cast<const char*>(records[i + kAhead]);
            for (int k = 0; k < 3; ++k)
                __builtin_prefetch(next + 64 * k);
        }
#endif
        return SpecialMatches(criteria, *records[i]);
    });
}

} // namespace cko
