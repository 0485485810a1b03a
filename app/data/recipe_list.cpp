#include "data/recipe_list.h"

#include <algorithm>
#include <utility>

namespace cko {

RecordPtr newRecord()
{
    return std::make_unique<RecipeRecord>();
}

RecipeList::RecipeList(RecipeList&& other) noexcept
    : records_(std::move(other.records_)), sorted_(other.sorted_)
{
    other.records_.clear();
    other.sorted_ = true;
}

RecipeList& RecipeList::operator=(RecipeList&& other) noexcept
{
    if (this != &other) {
        releaseAll();
        records_ = std::move(other.records_);
        sorted_ = other.sorted_;
        other.records_.clear();
        other.sorted_ = true;
    }
    return *this;
}

RecipeList::~RecipeList()
{
    releaseAll();
}

void RecipeList::append(RecordPtr record)
{
    if (sorted_ && !records_.empty() && compareNames(records_.back()->Name.view(), record->Name.view()) > 0)
        sorted_ = false;
    records_.push_back(record.get());
    record.release();
}

void RecipeList::insertAt(int i, RecordPtr record)
{
    if (sorted_) {
        const auto name = record->Name.view();
        if ((i > 0 && compareNames(at(i - 1)->Name.view(), name) > 0)
            || (i < count() && compareNames(name, at(i)->Name.view()) > 0))
            sorted_ = false;
    }
    records_.insert(records_.begin() + i, record.get());
    record.release();
}

void RecipeList::replaceAt(int i, RecordPtr record)
{
    if (sorted_ && record->Name.view() != at(i)->Name.view())
        sorted_ = false;
    RecordPtr old(std::exchange(records_[static_cast<std::size_t>(i)], record.release()));
}

void RecipeList::removeAt(int i)
{
    RecordPtr old(records_[static_cast<std::size_t>(i)]);
    records_.erase(records_.begin() + i);
}

void RecipeList::releaseAll()
{
    for (RecipeRecord*& r : records_) {
        delete r;
        r = nullptr;
    }
    records_.clear();
    sorted_ = true;
}

std::vector<RecordPtr> RecipeList::takeAll()
{
    std::vector<RecordPtr> out;
    out.reserve(records_.size());
    for (RecipeRecord* r : records_)
        out.emplace_back(r);
    records_.clear();
    sorted_ = true;
    return out;
}

namespace {

// Index of the first record whose name is not smaller than `name`, or
// count() when there is none.
int firstNotSmaller(const RecipeList& list, std::string_view name)
{
    const int n = list.count();
    if (list.knownSorted()) {
        int lo = 0, hi = n;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (compareNames(list.at(mid)->Name.view(), name) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
    for (int i = 0; i < n; ++i)
        if (compareNames(list.at(i)->Name.view(), name) >= 0)
            return i;
    return n;
}

} // namespace

void InsertRecipe(RecipeList& list, RecordPtr record, const std::function<NameTaken()>& ask)
{
    if (list.empty()) {
        list.append(std::move(record));
        return;
    }
    // The walk stops at the first record not smaller than the new one, or at
    // the last record.
    int i = std::min(firstNotSmaller(list, record->Name.view()), list.count() - 1);
    const int c = compareNames(record->Name.view(), list.at(i)->Name.view());
    if (c == 0 && ask && ask() == NameTaken::ReplaceOld) {
        list.replaceAt(i, std::move(record));
        return;
    }
    if (c > 0)
        list.append(std::move(record));
    else
        list.insertAt(i, std::move(record));
}

int FindRecipe(const RecipeList& list, std::string_view query)
{
    const std::string_view key = query.substr(0, std::min<std::size_t>(query.size(), 20));
    const int n = list.count();
    if (list.knownSorted()) {
        // Last record not greater than key.
        int lo = 0, hi = n;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (compareNames(list.at(mid)->Name.view(), key) <= 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return (lo > 0 && list.at(lo - 1)->Name.view() == key) ? lo - 1 : -1;
    }
    for (int i = n - 1; i >= 0; --i)
        if (list.at(i)->Name.view() == key)
            return i;
    return -1;
}

void ReleaseAllRecipes(RecipeList& list)
{
    list.releaseAll();
}

} // namespace cko
