#pragma once
// The recipe lists. RecipeList owns every record and keeps them in name
// order (a load keeps the file's order); SearchList refers to records of
// RecipeList and owns nothing.

#include "data/recipe_record.h"

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace cko {

using RecordPtr = std::unique_ptr<RecipeRecord>;

// A new record with every byte zero.
RecordPtr newRecord();

// Room for up to `wanted` records (at least one) standing back to back in
// memory, for a reader that fills many with one read; `got` says how many.
// Their bytes are not set. Each is then a record of its own: the caller
// wraps every one in a RecordPtr (or deletes it), and a released record's
// place is reused by the next new record.
RecipeRecord* allocateRecords(std::size_t wanted, std::size_t& got);

// The most records allocateRecords gives at once: one block's worth.
std::size_t recordsPerBlock();

// The record blocks the process holds now, for tests that check that none
// is left behind.
std::size_t recordBlocksInUse();

class RecipeList {
public:
    RecipeList() = default;
    RecipeList(const RecipeList&) = delete;
    RecipeList& operator=(const RecipeList&) = delete;
    RecipeList(RecipeList&& other) noexcept;
    RecipeList& operator=(RecipeList&& other) noexcept;
    ~RecipeList();

    int count() const { return static_cast<int>(records_.size()); }
    bool empty() const { return records_.empty(); }
    RecipeRecord* at(int i) const { return records_[static_cast<std::size_t>(i)]; }
    // Every record, first to last, for a walk over the whole list.
    const std::vector<RecipeRecord*>& records() const { return records_; }

    void reserve(std::size_t n) { records_.reserve(n); }
    void append(RecordPtr record);
    // Appends `count` records that stand back to back from `first` (as
    // allocateRecords gave them) and takes each as its own; `inOrder` says
    // whether they stand in name order among themselves.
    void appendRun(RecipeRecord* first, std::size_t count, bool inOrder);
    void insertAt(int i, RecordPtr record);
    // Puts `record` at i and releases the record that stood there.
    void replaceAt(int i, RecordPtr record);
    // Removes the record at i and releases it.
    void removeAt(int i);
    // Releases every record, first to last.
    void releaseAll();
    // Hands every record over to the caller, first to last; the list is
    // left empty.
    std::vector<RecordPtr> takeAll();

    // True while the records are known to stand in name order; then the
    // lookups may use binary search, which finds exactly what the linear
    // walks find.
    bool knownSorted() const { return sorted_; }

    // For a list known to be sorted: the position of the first record whose
    // name is greater than `key` (with `orEqual`, not smaller than it), or
    // count() when there is none. The same position a binary search over
    // the whole list finds, narrowed first on every kSampleStep-th name.
    int nameBound(std::string_view key, bool orEqual) const;

    static constexpr std::size_t kSampleStep = 16;

private:
    // The names of records 0, kSampleStep, 2 * kSampleStep, ... in one small
    // array that stays in the processor's caches, made again on the first
    // lookup after a change; nullptr when there was no memory for it.
    const std::vector<Name20>* nameSample() const;
    void changed() { sampleValid_.store(false, std::memory_order_relaxed); }

    // Owned, each released on its own. Plain pointers, so that an insertion
    // or removal moves the rest of the list with one memmove.
    std::vector<RecipeRecord*> records_;
    bool sorted_ = true;
    mutable std::vector<Name20> sample_;
    mutable std::atomic<bool> sampleValid_{false};
    mutable std::mutex sampleMutex_;
};

// The records a search found, in list order; it owns none of them. Display
// All makes it a view of the whole list's records, without a copy: a list
// that changes empties its search list first. A change of the search list's
// own turns a view into its own copy first.
class SearchList {
public:
    using value_type = RecipeRecord*;
    using const_iterator = std::vector<RecipeRecord*>::const_iterator;
    using iterator = const_iterator;

    SearchList() = default;
    SearchList(std::initializer_list<RecipeRecord*> records) : own_(records) {}

    // Every record of `list`, first to last, as long as the list stays as
    // it is.
    void showAll(const RecipeList& list)
    {
        own_.clear();
        view_ = &list.records();
    }
    bool isView() const { return view_ != nullptr; }
    const std::vector<RecipeRecord*>& records() const { return view_ ? *view_ : own_; }

    std::size_t size() const { return records().size(); }
    bool empty() const { return records().empty(); }
    RecipeRecord* operator[](std::size_t i) const { return records()[i]; }
    const_iterator begin() const { return records().begin(); }
    const_iterator end() const { return records().end(); }
    RecipeRecord* const* data() const { return records().data(); }

    void clear()
    {
        view_ = nullptr;
        own_.clear();
    }
    void reserve(std::size_t n)
    {
        takeCopy();
        own_.reserve(n);
    }
    void push_back(RecipeRecord* record)
    {
        takeCopy();
        own_.push_back(record);
    }
    template <class It>
    void insert(const_iterator at, It first, It last)
    {
        const auto offset = at - begin();
        takeCopy();
        own_.insert(own_.begin() + offset, first, last);
    }

    friend bool operator==(const SearchList& a, const SearchList& b) { return a.records() == b.records(); }

private:
    void takeCopy()
    {
        if (view_) {
            own_.assign(view_->begin(), view_->end());
            view_ = nullptr;
        }
    }

    std::vector<RecipeRecord*> own_;
    const std::vector<RecipeRecord*>* view_ = nullptr;
};

enum class NameTaken { AddNew, ReplaceOld };

// Puts `record` in front of the first record whose name is not smaller (or
// appends it behind the last). When that record has exactly the same name,
// `ask` decides: ReplaceOld puts the new record in its place and releases it.
void InsertRecipe(RecipeList& list, RecordPtr record, const std::function<NameTaken()>& ask);

// Position of the last record whose name is exactly the first 20 bytes of
// `query`, or -1.
int FindRecipe(const RecipeList& list, std::string_view query);

void ReleaseAllRecipes(RecipeList& list);

} // namespace cko
