#include "data/recipe_list.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#if defined(__unix__)
#include <sys/mman.h>
#endif
// The memory checkers are told about the records in the blocks: under
// AddressSanitizer a place that holds no record is poisoned, under Valgrind
// each record is a block of its own that memcheck watches from its
// allocation to its release.
#if defined(__has_include)
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define CKO_HAVE_VALGRIND 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CKO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CKO_ASAN 1
#endif
#endif
#if defined(CKO_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace cko {

// ------------------------------------------------------------ record blocks
//
// A block is 16 MB, aligned to its size, so the block of a record is found
// by rounding its address down. It starts with its head and holds 4844
// places of one record each, handed out from the front; a released place
// goes on the block's own list of free places (its first bytes hold the
// next one's address) and is handed out again before the front moves on.
// A block whose last record is released goes back to the system at once.

namespace {

struct BlockHead {
    BlockHead* prev;
    BlockHead* next;     // blocks with a free place, for single records
    std::size_t front;   // places handed out from the front
    std::size_t live;    // records alive in the block
    char* freed;         // the last released place, or null
    bool listed;
};

constexpr std::size_t kBlockBytes = std::size_t(1) << 24;
constexpr std::size_t kHeadBytes = 64;
constexpr std::size_t kPlaces = (kBlockBytes - kHeadBytes) / kRecordSize;
static_assert(sizeof(BlockHead) <= kHeadBytes);

std::mutex g_blocks;
BlockHead* g_roomy = nullptr; // blocks that have a free place
std::atomic<std::size_t> g_blocksInUse{0};

// A place starts to hold a record, or stops; the checkers learn of it.
void placeTaken(void* place)
{
#if defined(CKO_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(place, kRecordSize);
#endif
#if defined(CKO_HAVE_VALGRIND)
    VALGRIND_MALLOCLIKE_BLOCK(place, kRecordSize, 0, 0);
#endif
    (void)place;
}

void placeReleased(void* place)
{
#if defined(CKO_HAVE_VALGRIND)
    VALGRIND_FREELIKE_BLOCK(place, 0);
#endif
#if defined(CKO_ASAN)
    ASAN_POISON_MEMORY_REGION(place, kRecordSize);
#endif
    (void)place;
}

// The link to the next free place, in a free place's first bytes: open to
// the allocator alone while it reads or writes it.
char* nextFree(char* place)
{
#if defined(CKO_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(place, sizeof(char*));
#endif
#if defined(CKO_HAVE_VALGRIND)
    VALGRIND_MAKE_MEM_DEFINED(place, sizeof(char*));
#endif
    char* next;
    std::memcpy(&next, place, sizeof(char*));
    return next;
}

void setNextFree(char* place, char* next)
{
#if defined(CKO_HAVE_VALGRIND)
    VALGRIND_MAKE_MEM_UNDEFINED(place, sizeof(char*));
#endif
#if defined(CKO_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(place, sizeof(char*));
#endif
    std::memcpy(place, &next, sizeof(char*));
#if defined(CKO_HAVE_VALGRIND)
    VALGRIND_MAKE_MEM_NOACCESS(place, sizeof(char*));
#endif
#if defined(CKO_ASAN)
    ASAN_POISON_MEMORY_REGION(place, kRecordSize);
#endif
}

char* placeAt(BlockHead* b, std::size_t i)
{
    return reinterpret_cast<char*>(b) + kHeadBytes + i * kRecordSize;
}

BlockHead* blockOf(void* place)
{
    return reinterpret_cast<BlockHead*>(reinterpret_cast<std::uintptr_t>(place) & ~(kBlockBytes - 1));
}

bool hasRoom(const BlockHead* b)
{
    return b->freed || b->front < kPlaces;
}

BlockHead* newBlock()
{
#if defined(__unix__)
    // Map twice the size and keep the aligned middle: the pages are the
    // system's fresh zero pages, and each is paid for when first written.
    void* p = ::mmap(nullptr, 2 * kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kBlockBytes - 1) & ~(kBlockBytes - 1);
    if (aligned > start)
        ::munmap(p, aligned - start);
    const std::uintptr_t end = start + 2 * kBlockBytes;
    if (end > aligned + kBlockBytes)
        ::munmap(reinterpret_cast<void*>(aligned + kBlockBytes), end - (aligned + kBlockBytes));
    void* block = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
    // Large pages where the system offers them: a walk over the records then
    // misses the address cache far less often, and a load takes far fewer
    // page faults. A hint; without it the block works the same.
    ::madvise(block, kBlockBytes, MADV_HUGEPAGE);
#endif
#else
    void* block = ::operator new(kBlockBytes, std::align_val_t(kBlockBytes));
#endif
    g_blocksInUse.fetch_add(1, std::memory_order_relaxed);
    BlockHead* head = new (block) BlockHead{};
    // No place holds a record yet.
#if defined(CKO_ASAN)
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + kHeadBytes, kBlockBytes - kHeadBytes);
#endif
#if defined(CKO_HAVE_VALGRIND)
    VALGRIND_MAKE_MEM_NOACCESS(static_cast<char*>(block) + kHeadBytes, kBlockBytes - kHeadBytes);
#endif
    return head;
}

void dropBlock(BlockHead* b)
{
    g_blocksInUse.fetch_sub(1, std::memory_order_relaxed);
#if defined(CKO_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(b, kBlockBytes);
#endif
#if defined(CKO_HAVE_VALGRIND)
    VALGRIND_MAKE_MEM_UNDEFINED(b, kBlockBytes);
#endif
#if defined(__unix__)
    ::munmap(b, kBlockBytes);
#else
    ::operator delete(b, std::align_val_t(kBlockBytes));
#endif
}

void link(BlockHead* b)
{
    b->prev = nullptr;
    b->next = g_roomy;
    if (g_roomy)
        g_roomy->prev = b;
    g_roomy = b;
    b->listed = true;
}

void unlink(BlockHead* b)
{
    if (b->prev)
        b->prev->next = b->next;
    else
        g_roomy = b->next;
    if (b->next)
        b->next->prev = b->prev;
    b->prev = b->next = nullptr;
    b->listed = false;
}

// One place, a released one first. Called with g_blocks held.
void* takePlace()
{
    BlockHead* b = g_roomy;
    if (!b) {
        b = newBlock();
        link(b);
    }
    char* place;
    if (b->freed) {
        place = b->freed;
        b->freed = nextFree(place);
    } else {
        place = placeAt(b, b->front++);
    }
    ++b->live;
    if (!hasRoom(b))
        unlink(b);
    placeTaken(place);
    return place;
}

} // namespace

void* RecipeRecord::operator new(std::size_t)
{
    // The class is final: the size is always one record.
    std::lock_guard lock(g_blocks);
    return takePlace();
}

void RecipeRecord::operator delete(void* p) noexcept
{
    if (!p)
        return;
    std::lock_guard lock(g_blocks);
    BlockHead* b = blockOf(p);
    char* place = static_cast<char*>(p);
    placeReleased(place);
    setNextFree(place, b->freed);
    b->freed = place;
    if (--b->live == 0) {
        if (b->listed)
            unlink(b);
        dropBlock(b);
    } else if (!b->listed) {
        link(b);
    }
}

RecipeRecord* allocateRecords(std::size_t wanted, std::size_t& got)
{
    if (wanted <= 1) {
        got = 1;
        return new RecipeRecord;
    }
    std::lock_guard lock(g_blocks);
    BlockHead* b = newBlock();
    got = std::min(wanted, kPlaces);
    b->front = got;
    b->live = got;
    if (hasRoom(b))
        link(b);
    for (std::size_t i = 0; i < got; ++i)
        placeTaken(placeAt(b, i));
    return reinterpret_cast<RecipeRecord*>(placeAt(b, 0));
}

std::size_t recordsPerBlock()
{
    return kPlaces;
}

std::size_t recordBlocksInUse()
{
    return g_blocksInUse.load(std::memory_order_relaxed);
}

RecordPtr newRecord()
{
    return std::make_unique<RecipeRecord>();
}

RecipeList::RecipeList(RecipeList&& other) noexcept
    : records_(std::move(other.records_)), sorted_(other.sorted_)
{
    other.records_.clear();
    other.sorted_ = true;
    other.changed();
}

RecipeList& RecipeList::operator=(RecipeList&& other) noexcept
{
    if (this != &other) {
        releaseAll();
        records_ = std::move(other.records_);
        sorted_ = other.sorted_;
        other.records_.clear();
        other.sorted_ = true;
        other.changed();
        changed();
    }
    return *this;
}

RecipeList::~RecipeList()
{
    releaseAll();
}

void RecipeList::append(RecordPtr record)
{
    changed();
    if (sorted_ && !records_.empty() && compareNames(records_.back()->Name.view(), record->Name.view()) > 0)
        sorted_ = false;
    records_.push_back(record.get());
    record.release();
}

void RecipeList::appendRun(RecipeRecord* first, std::size_t count, bool inOrder)
{
    if (count == 0)
        return;
    changed();
    if (sorted_ && (!inOrder || (!records_.empty() && compareNames(records_.back()->Name.view(), first->Name.view()) > 0)))
        sorted_ = false;
    for (std::size_t i = 0; i < count; ++i)
        records_.push_back(first + i);
}

void RecipeList::insertAt(int i, RecordPtr record)
{
    changed();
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
    changed();
    if (sorted_ && record->Name.view() != at(i)->Name.view())
        sorted_ = false;
    RecordPtr old(std::exchange(records_[static_cast<std::size_t>(i)], record.release()));
}

void RecipeList::removeAt(int i)
{
    changed();
    RecordPtr old(records_[static_cast<std::size_t>(i)]);
    records_.erase(records_.begin() + i);
}

void RecipeList::releaseAll()
{
    changed();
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

const std::vector<Name20>* RecipeList::nameSample() const
{
    if (!sampleValid_.load(std::memory_order_acquire)) {
        const std::lock_guard lock(sampleMutex_);
        if (!sampleValid_.load(std::memory_order_relaxed)) {
            try {
                sample_.clear();
                sample_.reserve(records_.size() / kSampleStep + 1);
                for (std::size_t i = 0; i < records_.size(); i += kSampleStep)
                    sample_.push_back(records_[i]->Name);
            } catch (const std::bad_alloc&) {
                return nullptr; // the lookups search the whole list
            }
            sampleValid_.store(true, std::memory_order_release);
        }
    }
    return &sample_;
}

int RecipeList::nameBound(std::string_view key, bool orEqual) const
{
    // True for the names that stand before the bound.
    const auto before = [&](std::string_view name) {
        const int c = compareNames(name, key);
        return orEqual ? c < 0 : c <= 0;
    };
    std::size_t first = 0, last = records_.size();
    if (const std::vector<Name20>* sample = nameSample()) {
        // The first sampled name not before the bound: the bound lies behind
        // the sampled record ahead of it, at that record at the latest.
        std::size_t lo = 0, hi = sample->size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (before((*sample)[mid].view()))
                lo = mid + 1;
            else
                hi = mid;
        }
        first = lo == 0 ? 0 : (lo - 1) * kSampleStep + 1;
        last = std::min(lo * kSampleStep, records_.size());
    }
    while (first < last) {
        const std::size_t mid = first + (last - first) / 2;
        if (before(records_[mid]->Name.view()))
            first = mid + 1;
        else
            last = mid;
    }
    return static_cast<int>(first);
}

int FindRecipe(const RecipeList& list, std::string_view query)
{
    const std::string_view key = query.substr(0, std::min<std::size_t>(query.size(), 20));
    const int n = list.count();
    if (list.knownSorted()) {
        // Last record not greater than key.
        const int lo = list.nameBound(key, false);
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
