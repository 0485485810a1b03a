// The in-process figures of `make bench`, each beside its floor or peer,
// measured in the same run. Every floor does the job ours does: the same
// data, in the same cache state, with the same syncing, giving the same
// count; where ours splits a walk over the processors, the floor splits it
// the same way (cko::runParts, the same parts).
//
//   open/*          ReadRecipeFile       | pread(2) on every processor, 16 MB
//                                          chunks taken as they come, into one
//                                          fresh mapping; the same with as many
//                                          threads and fixed ranges as our
//                                          reader; read(2) into one fresh
//                                          buffer; warm and cold cache
//   search_*        CollectByIngredient  | 16-byte loads over the lines in use
//                                          in the records; memmem over those
//                                          lines and over the packed ingredient
//                                          text; SQLite, one database per part
//                                          and one for all, two ways
//   name*, find*    FindRecipe, CollectByName | binary search over a plain
//                                          array of the names (sorted list);
//                                          one memcmp pass, or one from the
//                                          end to the first hit (unsorted)
//   special/*       CollectSpecial       | memcmp pass over the fields
//   insert/*        InsertRecipe         | memmove of the pointer array tail
//   display_all/*   Display All, painted | the same window given the first
//                                          recipe's texts directly, painted
//   save/*          WriteRecipeFile      | write(2), fsync(2), rename(2), folder fsync(2)
//
// usage: cookorum_bench [benchmark flags] --file BIG.ckz --lines TEXT
//        --dir SCRATCH [--reps N] [--part sorted|unsorted|cold]
// --part unsorted loads BIG.ckz as an unsorted list and measures the name
// lookups only; --part cold measures the cold-cache opens only.
// Counters carry the results (recipes found), which run_bench.py compares.

#include "data/parallel.h"
#include "data/field_text.h"
#include "data/recipe_file.h"
#include "data/recipe_search.h"
#include "ui/memo.h"
#include "ui/sdimain.h"
#include "open_floor.h"

#include <QApplication>
#include <QLabel>
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

std::string g_file, g_lines, g_dir, g_part = "sorted";
int g_reps = 5;

[[noreturn]] void die(const std::string& what)
{
    std::fprintf(stderr, "cookorum_bench: %s\n", what.c_str());
    std::exit(1);
}

// ------------------------------------------------------------ the data

cko::RecipeList& bigList()
{
    static cko::RecipeList list;
    static bool loaded = false;
    if (!loaded) {
        if (!cko::ReadRecipeFile(QString::fromStdString(g_file), list))
            die("cannot read " + g_file);
        loaded = true;
    }
    return list;
}

void releaseAll(cko::RecipeList& list)
{
    cko::ReleaseAllRecipes(list);
    // Give the memory back, so that the next load pays for its pages as the
    // floor does.
    malloc_trim(0);
}

// The parts our searches split a walk over the whole list into.
int searchParts()
{
    return cko::walkParts(static_cast<std::size_t>(bigList().count()), cko::kMinRecordsPerPart);
}

// A floor's walk over `items` split as ours is: count(begin, end) for each
// of the `parts` ranges, on the threads cko::runParts uses; the sum.
template <class Count>
long long countInParts(std::size_t items, int parts, const Count& count)
{
    std::vector<long long> counts(static_cast<std::size_t>(parts));
    cko::runParts(items, parts, [&](int k, std::size_t begin, std::size_t end) {
        counts[static_cast<std::size_t>(k)] = count(begin, end);
    });
    long long sum = 0;
    for (long long c : counts)
        sum += c;
    return sum;
}

// ------------------------------------------------------------ open

// Empties the page cache (root only); false when it cannot.
bool dropPageCache()
{
    ::sync();
    const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, "3\n", 2) == 2;
    ::close(fd);
    return ok;
}

// Before one timed open, outside the timed region: a cold one empties the
// page cache.
void prepare(benchmark::State& state, bool cold)
{
    state.PauseTiming();
    if (cold && !dropPageCache())
        state.SkipWithError("cannot drop the page cache (needs root)");
    state.ResumeTiming();
}

int openBenchFile()
{
    const int fd = ::open(g_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        die("cannot open " + g_file);
    return fd;
}

std::size_t fileSize(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        die("fstat failed");
    return static_cast<std::size_t>(st.st_size);
}

void readAll(int fd, char* to, std::size_t size, off_t at)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, to + got, size - got, at + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            die("read failed");
        got += static_cast<std::size_t>(n);
    }
}

// The plain floor: read(2) of the whole file into one fresh buffer. The
// buffer is freed outside the timed region, as our records are.
void BM_OpenFloor(benchmark::State& state, bool cold)
{
    for (auto _ : state) {
        prepare(state, cold);
        const int fd = openBenchFile();
        const std::size_t size = fileSize(fd);
        char* buffer = static_cast<char*>(std::malloc(size ? size : 1));
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, buffer + got, size - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                die("read failed");
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer);
        state.PauseTiming();
        std::free(buffer);
        malloc_trim(0);
        state.ResumeTiming();
    }
}

// The harder floor: the file split into as many ranges as our reader uses
// threads, each read by its own thread with pread(2) into one fresh
// anonymous mapping of the file's size (with the large-page hint our record
// blocks give); unmapped outside the timed region.
void BM_OpenFloorThreads(benchmark::State& state, bool cold)
{
    int threads = 1;
    for (auto _ : state) {
        prepare(state, cold);
        const int fd = openBenchFile();
        const std::size_t size = fileSize(fd);
        void* map = ::mmap(nullptr, size ? size : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED)
            die("mmap failed");
        // Large pages, as our record blocks ask for them.
        ::madvise(map, size ? size : 1, MADV_HUGEPAGE);
        char* buffer = static_cast<char*>(map);
        threads = cko::readerThreads(size);
        // Ranges of whole 1 MB blocks, as our reader splits the file.
        constexpr std::size_t kBlock = std::size_t(1) << 20;
        const std::size_t blocks = (size + kBlock - 1) / kBlock;
        cko::runParts(blocks, threads, [&](int, std::size_t begin, std::size_t end) {
            const std::size_t from = begin * kBlock, to = std::min(size, end * kBlock);
            if (to > from)
                readAll(fd, buffer + from, to - from, static_cast<off_t>(from));
        });
        ::close(fd);
        benchmark::DoNotOptimize(buffer);
        state.PauseTiming();
        ::munmap(map, size ? size : 1);
        state.ResumeTiming();
    }
    state.counters["threads"] = threads;
}

// The goal's floor: every processor, 16 MB chunks taken as they come.
void BM_OpenFloorAll(benchmark::State& state, bool cold)
{
    int threads = 1;
    double recipes = 0;
    for (auto _ : state) {
        prepare(state, cold);
        bench::Mapping map;
        try {
            bench::readOnAllProcessors(g_file, map);
        } catch (const std::exception& e) {
            die(e.what());
        }
        benchmark::DoNotOptimize(map.data);
        state.PauseTiming();
        threads = map.threads;
        recipes = static_cast<double>(map.size / cko::kRecordSize);
        map.release();
        state.ResumeTiming();
    }
    state.counters["threads"] = threads;
    state.counters["recipes"] = recipes;
}

void BM_Open(benchmark::State& state, bool cold)
{
    cko::RecipeList list;
    for (auto _ : state) {
        prepare(state, cold);
        if (!cko::ReadRecipeFile(QString::fromStdString(g_file), list))
            die("cannot read " + g_file);
        state.PauseTiming();
        state.counters["recipes"] = list.count();
        releaseAll(list);
        state.ResumeTiming();
    }
}

// ------------------------------------------------------------ ingredients

void BM_SearchIngredient(benchmark::State& state, const char* query, bool split)
{
    const cko::RecipeList& list = bigList();
    cko::SearchList out;
    out.reserve(static_cast<std::size_t>(list.count()));
    const std::size_t minPerPart = split ? cko::kMinRecordsPerPart : SIZE_MAX;
    for (auto _ : state) {
        out.clear();
        cko::CollectByIngredient(list, query, out, minPerPart);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = static_cast<double>(out.size());
}

// A reference: memmem over each line in use, where the record holds it, a
// recipe counted at its first hit; the walk split as ours is.
void BM_TouchLines(benchmark::State& state, const char* query, bool split)
{
    const cko::RecipeList& list = bigList();
    const std::vector<cko::RecipeRecord*>& records = list.records();
    const std::size_t m = std::strlen(query);
    const int parts = split ? searchParts() : 1;
    long long found = 0;
    for (auto _ : state) {
        found = countInParts(records.size(), parts, [&](std::size_t begin, std::size_t end) {
            long long c = 0;
            for (std::size_t i = begin; i < end; ++i) {
                const cko::RecipeRecord& r = *records[i];
                const int lines = r.ingredientLines();
                for (int l = 0; l < lines; ++l)
                    if (::memmem(r.Ingredients[l].chars, static_cast<std::size_t>(r.Ingredients[l].size()), query, m)) {
                        ++c;
                        break;
                    }
            }
            return c;
        });
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["threads"] = parts;
}

// The headline floor: the lines in use of each record read with 16-byte
// loads, the query's first and last bytes compared at 16 positions at once,
// a candidate checked to lie inside one line's text; a recipe counted at
// its first hit. The record a few places ahead is asked for early, the walk
// split as ours is.
void BM_WideLines(benchmark::State& state, const char* query, bool split)
{
#if defined(__SSE2__)
    const cko::RecipeList& list = bigList();
    const std::vector<cko::RecipeRecord*>& records = list.records();
    const std::size_t m = std::strlen(query);
    const int parts = split ? searchParts() : 1;
    constexpr std::size_t slot = sizeof(cko::Line40);
    const __m128i first = _mm_set1_epi8(query[0]);
    const __m128i last = _mm_set1_epi8(query[m - 1]);
    auto hit = [&](const cko::RecipeRecord& r) {
        const int lines = r.ingredientLines();
        const char* block = reinterpret_cast<const char*>(r.Ingredients);
        const std::size_t span = static_cast<std::size_t>(lines) * slot;
        for (std::size_t i = 0; i + m <= span; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i + m - 1));
            unsigned mask = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
            for (; mask; mask &= mask - 1) {
                const std::size_t p = i + static_cast<std::size_t>(__builtin_ctz(mask));
                const std::size_t line = p / slot, at = p % slot;
                if (at == 0 || line >= static_cast<std::size_t>(lines)
                    || at - 1 + m > static_cast<std::size_t>(r.Ingredients[line].size()))
                    continue;
                if (std::memcmp(block + p, query, m) == 0)
                    return true;
            }
        }
        return false;
    };
    long long found = 0;
    for (auto _ : state) {
        found = countInParts(records.size(), parts, [&](std::size_t begin, std::size_t end) {
            long long c = 0;
            for (std::size_t i = begin; i < end; ++i) {
                if (i + 8 < end) {
                    const char* next = reinterpret_cast<const char*>(&records[i + 8]->IngredientCount);
                    for (int k = 0; k < 5; ++k)
                        __builtin_prefetch(next + 64 * k);
                }
                c += hit(*records[i]);
            }
            return c;
        });
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["threads"] = parts;
#else
    (void)query;
    (void)split;
    state.SkipWithError("built without SSE2");
#endif
}

// The ingredient text as grep reads it: one text line per recipe, its
// ingredient lines joined by 0x1f.
const std::string& packedText()
{
    static std::string text;
    if (text.empty()) {
        std::FILE* f = std::fopen(g_lines.c_str(), "rb");
        if (!f)
            die("cannot open " + g_lines);
        std::fseek(f, 0, SEEK_END);
        text.resize(static_cast<std::size_t>(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        if (std::fread(text.data(), 1, text.size(), f) != text.size())
            die("cannot read " + g_lines);
        std::fclose(f);
    }
    return text;
}

// memmem over the packed text in memory, a recipe counted once: after a hit
// the search goes on behind the end of its text line. Split at line ends
// into as many ranges as our walk has parts.
void BM_PackedMemmem(benchmark::State& state, const char* query, bool split)
{
    const std::string& text = packedText();
    const std::size_t m = std::strlen(query);
    const int parts = split ? searchParts() : 1;
    // The ranges start behind a line end.
    std::vector<std::size_t> bounds{0};
    for (int k = 1; k < parts; ++k) {
        std::size_t at = text.size() * static_cast<std::size_t>(k) / static_cast<std::size_t>(parts);
        const std::size_t nl = text.find('\n', at);
        bounds.push_back(nl == std::string::npos ? text.size() : nl + 1);
    }
    bounds.push_back(text.size());
    long long found = 0;
    for (auto _ : state) {
        found = countInParts(static_cast<std::size_t>(parts), parts, [&](std::size_t begin, std::size_t end) {
            long long c = 0;
            for (std::size_t k = begin; k < end; ++k) {
                const char* p = text.data() + bounds[k];
                const char* stop = text.data() + bounds[k + 1];
                while (p < stop) {
                    const char* hit = static_cast<const char*>(::memmem(p, static_cast<std::size_t>(stop - p), query, m));
                    if (!hit)
                        break;
                    ++c;
                    const char* nl = static_cast<const char*>(std::memchr(hit, '\n', static_cast<std::size_t>(stop - hit)));
                    p = nl ? nl + 1 : stop;
                }
            }
            return c;
        });
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["threads"] = parts;
}

void sqliteExec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        die(std::string("sqlite: ") + sqlite3_errmsg(db));
}

// An in-memory database holding the one table `create` makes, its rows
// inserted by `fill` with the statement `insert` in one transaction.
template<typename Fill> sqlite3* memoryTable(const char* create, const char* insert, Fill fill)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        die("sqlite open");
    sqliteExec(db, create);
    sqliteExec(db, "BEGIN");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, insert, -1, &stmt, nullptr);
    const auto row = [&] {
        if (sqlite3_step(stmt) != SQLITE_DONE)
            die("sqlite insert");
        sqlite3_reset(stmt);
    };
    fill(stmt, row);
    sqlite3_finalize(stmt);
    sqliteExec(db, "COMMIT");
    return db;
}

// One row per ingredient line: the plain formulation.
sqlite3* lineTable()
{
    static sqlite3* const db =
        memoryTable("CREATE TABLE ingredient(recipe INTEGER, line BLOB)", "INSERT INTO ingredient VALUES (?1, ?2)",
                    [](sqlite3_stmt* insert, const auto& row) {
                        const cko::RecipeList& list = bigList();
                        for (int i = 0; i < list.count(); ++i) {
                            const cko::RecipeRecord& r = *list.at(i);
                            for (int k = 0; k < r.ingredientLines(); ++k) {
                                const std::string_view line = r.Ingredients[k].view();
                                sqlite3_bind_int(insert, 1, i);
                                sqlite3_bind_blob(insert, 2, line.data(), static_cast<int>(line.size()), SQLITE_STATIC);
                                row();
                            }
                        }
                    });
    return db;
}

// One row per recipe of the list's records [begin, end), its ingredient
// lines joined by 0x1f: the strong formulation.
sqlite3* recipeTable(std::size_t begin, std::size_t end)
{
    return memoryTable("CREATE TABLE recipe(lines BLOB)", "INSERT INTO recipe VALUES (?1)",
                       [&](sqlite3_stmt* insert, const auto& row) {
                           const cko::RecipeList& list = bigList();
                           std::string joined;
                           for (std::size_t i = begin; i < end; ++i) {
                               const cko::RecipeRecord& r = *list.at(static_cast<int>(i));
                               joined.clear();
                               for (int k = 0; k < r.ingredientLines(); ++k) {
                                   if (k)
                                       joined += '\x1f';
                                   joined += r.Ingredients[k].view();
                               }
                               sqlite3_bind_blob(insert, 1, joined.data(), static_cast<int>(joined.size()),
                                                 SQLITE_STATIC);
                               row();
                           }
                       });
}

// The strong formulation over the whole list.
sqlite3* recipeTable()
{
    static sqlite3* const db = recipeTable(0, static_cast<std::size_t>(bigList().count()));
    return db;
}

// The strong formulation split as our walk is: one in-memory database per
// part, each holding the records of its part's range.
const std::vector<sqlite3*>& recipeTablesInParts()
{
    static std::vector<sqlite3*> dbs;
    if (!dbs.empty())
        return dbs;
    const cko::RecipeList& list = bigList();
    const int parts = searchParts();
    dbs.assign(static_cast<std::size_t>(parts), nullptr);
    cko::runParts(static_cast<std::size_t>(list.count()), parts, [&](int k, std::size_t begin, std::size_t end) {
        dbs[static_cast<std::size_t>(k)] = recipeTable(begin, end);
    });
    return dbs;
}

// The same statement in every part's database, each on the thread our walk
// gives that part; the counts summed.
void BM_SqliteParts(benchmark::State& state, const char* query)
{
    const std::vector<sqlite3*>& dbs = recipeTablesInParts();
    const int parts = static_cast<int>(dbs.size());
    std::vector<sqlite3_stmt*> stmts(dbs.size(), nullptr);
    for (std::size_t k = 0; k < dbs.size(); ++k) {
        if (sqlite3_prepare_v2(dbs[k], "SELECT count(*) FROM recipe WHERE instr(lines, ?1) > 0", -1, &stmts[k], nullptr)
            != SQLITE_OK)
            die("sqlite prepare");
        sqlite3_bind_blob(stmts[k], 1, query, static_cast<int>(std::strlen(query)), SQLITE_STATIC);
    }
    std::vector<long long> counts(dbs.size());
    long long found = 0;
    for (auto _ : state) {
        cko::runParts(static_cast<std::size_t>(parts), parts, [&](int k, std::size_t, std::size_t) {
            sqlite3_stmt* stmt = stmts[static_cast<std::size_t>(k)];
            if (sqlite3_step(stmt) != SQLITE_ROW)
                die("sqlite step");
            counts[static_cast<std::size_t>(k)] = sqlite3_column_int64(stmt, 0);
            sqlite3_reset(stmt);
        });
        found = 0;
        for (long long c : counts)
            found += c;
        benchmark::DoNotOptimize(found);
    }
    for (sqlite3_stmt* stmt : stmts)
        sqlite3_finalize(stmt);
    state.counters["found"] = static_cast<double>(found);
    state.counters["threads"] = parts;
}

// instr() on blobs is an exact, case-sensitive byte search. The statement
// is prepared once.
void BM_Sqlite(benchmark::State& state, const char* query, bool strong)
{
    sqlite3* db = strong ? recipeTable() : lineTable();
    const char* sql = strong ? "SELECT count(*) FROM recipe WHERE instr(lines, ?1) > 0"
                             : "SELECT COUNT(DISTINCT recipe) FROM ingredient WHERE instr(line, ?1) > 0";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        die("sqlite prepare");
    sqlite3_bind_blob(stmt, 1, query, static_cast<int>(std::strlen(query)), SQLITE_STATIC);
    long long found = 0;
    for (auto _ : state) {
        if (sqlite3_step(stmt) != SQLITE_ROW)
            die("sqlite step");
        found = sqlite3_column_int64(stmt, 0);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    state.counters["found"] = static_cast<double>(found);
}

// ------------------------------------------------------------ names

// 4096 names of the list, drawn at random (fixed seed): every iteration
// looks up the next one, so no run finds its key's records in the cache.
const std::vector<std::string>& keys()
{
    static std::vector<std::string> k;
    if (k.empty()) {
        const cko::RecipeList& list = bigList();
        std::mt19937 rng(2026);
        std::uniform_int_distribution<int> pick(0, std::max(0, list.count() - 1));
        for (int i = 0; i < 4096 && list.count(); ++i)
            k.emplace_back(list.at(pick(rng))->Name.view());
    }
    return k;
}

// The counted form of a text: its length byte and its characters.
std::string counted(const std::string& text)
{
    return std::string(1, static_cast<char>(text.size())) + text;
}

// The keys in their counted form, as a record holds a name.
const std::vector<std::string>& countedKeys()
{
    static const std::vector<std::string> c = [] {
        std::vector<std::string> out;
        for (const std::string& key : keys())
            out.push_back(counted(key));
        return out;
    }();
    return c;
}

// Keys checked by a lookup that walks the whole list: a few, so that the
// check stays short beside the figure.
constexpr std::size_t kWalkedKeys = 64;

// What a lookup gives for each of the first `limit` keys of `k` in turn,
// summed: the counter that the runner compares between ours and the floor
// ("keys" says how many were looked up).
template<class Lookup>
double overAllKeys(benchmark::State& state, const Lookup& lookup, std::size_t limit = SIZE_MAX,
                   const std::vector<std::string>& k = keys())
{
    const std::size_t n = std::min(limit, k.size());
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += static_cast<double>(lookup(k[i]));
    state.counters["keys"] = static_cast<double>(n);
    return sum;
}

// A walk over the whole list checks kWalkedKeys keys; a binary search all.
std::size_t checkedKeys(const cko::RecipeList& list)
{
    return list.knownSorted() ? SIZE_MAX : kWalkedKeys;
}

void BM_FindRecipe(benchmark::State& state)
{
    const cko::RecipeList& list = bigList();
    const std::vector<std::string>& k = keys();
    std::size_t next = 0;
    for (auto _ : state) {
        const int at = cko::FindRecipe(list, k[next++ % k.size()]);
        benchmark::DoNotOptimize(at);
    }
    state.counters["found"] =
        overAllKeys(state, [&](const std::string& key) { return cko::FindRecipe(list, key) >= 0; }, checkedKeys(list));
}

// The Search By Name command's work: the lookup, then the collection from
// the place the lookup found.
void BM_SearchByName(benchmark::State& state)
{
    const cko::RecipeList& list = bigList();
    const std::vector<std::string>& k = keys();
    std::size_t next = 0;
    cko::SearchList out;
    auto search = [&](const std::string& name) {
        out.clear();
        const int last = cko::FindRecipe(list, name);
        if (last >= 0)
            cko::CollectByName(list, name, last, out);
        return out.size();
    };
    for (auto _ : state) {
        search(k[next++ % k.size()]);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = overAllKeys(state, search, checkedKeys(list));
}

// The names of the records in a plain array, in list order.
const std::vector<cko::Name20>& nameArray()
{
    static std::vector<cko::Name20> names;
    if (names.empty()) {
        const cko::RecipeList& list = bigList();
        names.resize(static_cast<std::size_t>(list.count()));
        for (int i = 0; i < list.count(); ++i)
            names[static_cast<std::size_t>(i)] = list.at(i)->Name;
    }
    return names;
}

// Sorted list, FindRecipe's floor: one binary search over the plain array
// for the last name not greater than the key, then one comparison.
void BM_FindFloor(benchmark::State& state)
{
    const std::vector<cko::Name20>& names = nameArray();
    const std::vector<std::string>& k = keys();
    std::size_t next = 0;
    auto find = [&](std::string_view key) {
        const auto it = std::upper_bound(names.begin(), names.end(), key, [](std::string_view a, const cko::Name20& b) {
            return cko::compareNames(a, b.view()) < 0;
        });
        return it != names.begin() && std::prev(it)->view() == key;
    };
    for (auto _ : state) {
        const bool hit = find(k[next++ % k.size()]);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["found"] = overAllKeys(state, find);
}

// Sorted list, the name search's floor: one binary search over the plain
// array for the first name not smaller, then the run of equal names.
void BM_SearchNameFloor(benchmark::State& state)
{
    const std::vector<cko::Name20>& names = nameArray();
    const std::vector<std::string>& k = keys();
    std::size_t next = 0;
    auto search = [&](std::string_view key) {
        auto it = std::lower_bound(names.begin(), names.end(), key, [](const cko::Name20& a, std::string_view b) {
            return cko::compareNames(a.view(), b) < 0;
        });
        long long run = 0;
        for (; it != names.end() && it->view() == key; ++it)
            ++run;
        return run;
    };
    for (auto _ : state) {
        const long long run = search(k[next++ % k.size()]);
        benchmark::DoNotOptimize(run);
    }
    state.counters["found"] = overAllKeys(state, search);
}

// Unsorted list: one memcmp per record over the name where it stands,
// counting the records of the key.
void BM_NamePass(benchmark::State& state)
{
    const std::vector<cko::RecipeRecord*>& records = bigList().records();
    const std::vector<std::string>& k = countedKeys();
    std::size_t next = 0;
    auto pass = [&](const std::string& key) {
        long long run = 0;
        for (const cko::RecipeRecord* r : records)
            run += std::memcmp(&r->Name, key.data(), key.size()) == 0;
        return run;
    };
    for (auto _ : state) {
        const long long run = pass(k[next++ % k.size()]);
        benchmark::DoNotOptimize(run);
    }
    state.counters["found"] = overAllKeys(state, pass, kWalkedKeys, k);
}

// Unsorted list, FindRecipe's floor: what FindRecipe does, one memcmp per
// record over the name where it stands, from the last record back to the
// first hit.
void BM_FindFromEndFloor(benchmark::State& state)
{
    const std::vector<cko::RecipeRecord*>& records = bigList().records();
    const std::vector<std::string>& k = countedKeys();
    std::size_t next = 0;
    auto find = [&](const std::string& key) {
        for (std::size_t i = records.size(); i-- > 0;)
            if (std::memcmp(&records[i]->Name, key.data(), key.size()) == 0)
                return static_cast<long long>(i);
        return -1LL;
    };
    for (auto _ : state) {
        const long long at = find(k[next++ % k.size()]);
        benchmark::DoNotOptimize(at);
    }
    state.counters["found"] = overAllKeys(
        state, [&](const std::string& key) { return find(key) >= 0; }, kWalkedKeys, k);
}

// ------------------------------------------------------------ special

cko::SpecialCriteria threeBoxes()
{
    cko::SpecialCriteria c;
    c.group = {true, "diner", true};
    c.course = {true, "main", true};
    c.cuisine = {true, "Italian", true};
    return c;
}

void BM_Special(benchmark::State& state, bool split)
{
    const cko::RecipeList& list = bigList();
    const cko::SpecialCriteria c = threeBoxes();
    cko::SearchList out;
    out.reserve(static_cast<std::size_t>(list.count()));
    for (auto _ : state) {
        out.clear();
        cko::CollectSpecial(list, c, out, split ? cko::kMinRecordsPerPart : SIZE_MAX);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = static_cast<double>(out.size());
}

// Three memcmps per record over the fields where they stand, split as ours.
void BM_SpecialFloor(benchmark::State& state, bool split)
{
    const std::vector<cko::RecipeRecord*>& records = bigList().records();
    const cko::SpecialCriteria c = threeBoxes();
    const std::string group = counted(c.group.text), course = counted(c.course.text),
                      cuisine = counted(c.cuisine.text);
    const int parts = split ? searchParts() : 1;
    long long found = 0;
    for (auto _ : state) {
        found = countInParts(records.size(), parts, [&](std::size_t begin, std::size_t end) {
            long long n = 0;
            for (std::size_t i = begin; i < end; ++i) {
                const cko::RecipeRecord* r = records[i];
                n += std::memcmp(&r->Group, group.data(), group.size()) == 0
                    && std::memcmp(&r->Course, course.data(), course.size()) == 0
                    && std::memcmp(&r->Cuisine, cuisine.data(), cuisine.size()) == 0;
            }
            return n;
        });
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["threads"] = parts;
}

// ------------------------------------------------------------ insert

// A name that no record has, from the middle of the list, and the place an
// insertion puts it.
std::pair<std::string, int> newName()
{
    const cko::RecipeList& list = bigList();
    for (int i = list.count() / 2; i < list.count(); ++i) {
        std::string name(list.at(i)->Name.view());
        if (name.size() >= 20)
            continue;
        name += '!';
        if (cko::FindRecipe(list, name) >= 0)
            continue;
        int lo = 0, hi = list.count();
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (cko::compareNames(list.at(mid)->Name.view(), name) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return {name, lo};
    }
    die("no free name");
}

void BM_Insert(benchmark::State& state)
{
    cko::RecipeList& list = bigList();
    const auto [name, at] = newName();
    const auto never = []() -> cko::NameTaken { die("the new name was taken"); };
    auto insertOnce = [&] {
        cko::RecordPtr r = cko::newRecord();
        r->Name.assign(name);
        cko::InsertRecipe(list, std::move(r), never);
    };
    // Once untimed, so that the list has its room for one more.
    insertOnce();
    list.removeAt(at);
    for (auto _ : state) {
        state.PauseTiming();
        cko::RecordPtr r = cko::newRecord();
        r->Name.assign(name);
        state.ResumeTiming();
        cko::InsertRecipe(list, std::move(r), never);
        state.PauseTiming();
        if (list.at(at)->Name.view() != name)
            die("inserted at the wrong place");
        list.removeAt(at);
        state.ResumeTiming();
    }
    state.counters["sorted"] = list.knownSorted() ? 1 : 0;
}

void BM_InsertFloor(benchmark::State& state)
{
    const cko::RecipeList& list = bigList();
    const int at = newName().second;
    const std::size_t n = static_cast<std::size_t>(list.count());
    std::vector<cko::RecipeRecord*> pointers(n + 1);
    for (std::size_t i = 0; i < n; ++i)
        pointers[i] = list.at(static_cast<int>(i));
    const std::size_t tail = (n - static_cast<std::size_t>(at)) * sizeof(void*);
    for (auto _ : state) {
        std::memmove(pointers.data() + at + 1, pointers.data() + at, tail);
        benchmark::ClobberMemory();
        state.PauseTiming();
        std::memmove(pointers.data() + at, pointers.data() + at + 1, tail);
        state.ResumeTiming();
    }
}

// ------------------------------------------------------------ display all

// What a user gets from Display All: the command, then the window painted
// with the first recipe. Before each run the display is blanked (untimed),
// so that every run shows the recipe anew.
void paintNow()
{
    QCoreApplication::sendPostedEvents();
    cko::RecipeForm->repaint();
}

// The main window's controls, found by their names.
template <class T>
T* part(const char* name)
{
    T* p = cko::RecipeForm->findChild<T*>(QString::fromLatin1(name));
    if (!p)
        die(std::string("the main window has no ") + name);
    return p;
}

// The value labels, in the order the floor fills them.
const std::vector<QLabel*>& valueLabels()
{
    static std::vector<QLabel*> labels;
    if (labels.empty())
        for (const char* name : {"NameEdit", "GroupEdit", "CourseEdit", "CuisineEdit", "EffortEdit", "TempEdit",
                                 "TotalEdit", "ServesEdit", "CommentEdit"})
            labels.push_back(part<QLabel>(name));
    return labels;
}

// A digest of what the window shows, which the runner compares.
double shownDigest()
{
    QString all;
    for (const QLabel* l : valueLabels())
        all += l->text() + QLatin1Char('|') + QString::number(l->width()) + QLatin1Char('|');
    all += part<cko::Memo>("IngredientMemo")->toPlainText() + QLatin1Char('|')
        + part<cko::Memo>("DirectionMemo")->toPlainText();
    return static_cast<double>(qHash(all) % 1000000007u);
}

void BM_DisplayAll(benchmark::State& state)
{
    cko::RecipeState& s = cko::RecipeForm->state();
    std::swap(s.RecipeList, bigList());
    for (auto _ : state) {
        state.PauseTiming();
        cko::RecipeForm->ClearDisplay();
        paintNow();
        state.ResumeTiming();
        cko::RecipeForm->DisplayAllRecipesClick();
        paintNow();
    }
    state.counters["found"] = static_cast<double>(s.SearchList.size());
    state.counters["shown"] = shownDigest();
    s.SearchList.clear();
    std::swap(s.RecipeList, bigList());
}

// The floor: the same window, blanked the same way, given the first recipe's
// texts directly (each label its text and size, each memo its whole text at
// once), then painted; the list's records are already at hand, as the view
// Display All makes of them.
void BM_DisplayAllFloor(benchmark::State& state)
{
    const cko::RecipeList& list = bigList();
    cko::TRecipeForm* f = cko::RecipeForm;
    const std::vector<QLabel*>& labels = valueLabels();
    cko::Memo* ingredientMemo = part<cko::Memo>("IngredientMemo");
    cko::Memo* directionMemo = part<cko::Memo>("DirectionMemo");
    for (auto _ : state) {
        state.PauseTiming();
        f->ClearDisplay();
        paintNow();
        state.ResumeTiming();
        const cko::RecipeRecord* r = list.at(0);
        const QString texts[] = {cko::textOf(r->Name),   cko::textOf(r->Group), cko::textOf(r->Course),
                                 cko::textOf(r->Cuisine), cko::textOf(r->Effort), cko::textOf(r->Temp),
                                 cko::textOf(r->Total),  cko::textOf(r->Serves), cko::textOf(r->Comment)};
        for (std::size_t k = 0; k < labels.size(); ++k) {
            labels[k]->setText(texts[k]);
            labels[k]->adjustSize();
        }
        QString ingredients, directions;
        for (const QString& line : cko::linesOf(r->ingredientLines(), r->Ingredients))
            ingredients += line + QLatin1Char('\n');
        for (const QString& line : cko::linesOf(r->directionLines(), r->Directions))
            directions += line + QLatin1Char('\n');
        ingredientMemo->setPlainText(ingredients);
        directionMemo->setPlainText(directions);
        paintNow();
    }
    state.counters["found"] = static_cast<double>(list.count());
    state.counters["shown"] = shownDigest();
    f->ClearDisplay();
}

// ------------------------------------------------------------ save

std::string saveTarget()
{
    return g_dir + "/save-target.ckz";
}

void BM_Save(benchmark::State& state)
{
    const cko::RecipeList& list = bigList();
    const QString target = QString::fromStdString(saveTarget());
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        if (!cko::WriteRecipeFile(target, list))
            die("save failed");
    }
}

// A ready buffer of the records: write(2) into a new file, then, when
// `synced`, the syncs our safe save makes: fsync(2) before the rename(2)
// and fsync(2) of the folder after it.
void BM_SaveFloor(benchmark::State& state, bool synced)
{
    const cko::RecipeList& list = bigList();
    const std::size_t size = static_cast<std::size_t>(list.count()) * cko::kRecordSize;
    std::unique_ptr<char[]> buffer(new char[size ? size : 1]);
    for (int i = 0; i < list.count(); ++i)
        std::memcpy(buffer.get() + static_cast<std::size_t>(i) * cko::kRecordSize, list.at(i), cko::kRecordSize);
    const std::string target = saveTarget();
    const std::string temp = target + ".floor";
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            die("cannot create " + temp);
        // Linux moves at most about 2 GB per call, so a larger buffer takes
        // a second call.
        std::size_t put = 0;
        while (put < size) {
            const ssize_t n = ::write(fd, buffer.get() + put, size - put);
            if (n <= 0)
                die("write failed");
            put += static_cast<std::size_t>(n);
        }
        if (synced && ::fsync(fd) != 0)
            die("fsync failed");
        ::close(fd);
        if (::rename(temp.c_str(), target.c_str()) != 0)
            die("rename failed");
        if (synced) {
            const std::string folder = target.substr(0, target.find_last_of('/') + 1);
            const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir < 0 || ::fsync(dir) != 0)
                die("folder fsync failed");
            ::close(dir);
        }
    }
}

template <class F>
benchmark::internal::Benchmark* heavy(const char* name, F f, int reps = 0)
{
    return benchmark::RegisterBenchmark(name, f)
        ->Iterations(1)
        ->Repetitions(reps ? reps : g_reps)
        ->ReportAggregatesOnly(true)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

template <class F>
benchmark::internal::Benchmark* light(const char* name, F f)
{
    return benchmark::RegisterBenchmark(name, f)
        ->Repetitions(g_reps)
        ->ReportAggregatesOnly(true)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}

void warm(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        die("cannot open " + path);
    std::vector<char> block(std::size_t(1) << 24);
    while (::read(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

void registerSorted()
{
    heavy("open/floor", [](benchmark::State& s) { BM_OpenFloor(s, false); });
    heavy("open/floor_threads", [](benchmark::State& s) { BM_OpenFloorThreads(s, false); });
    heavy("open/floor_all", [](benchmark::State& s) { BM_OpenFloorAll(s, false); });
    heavy("open/ours", [](benchmark::State& s) { BM_Open(s, false); });
    for (const char* word : {"egg", "saffron"}) {
        const std::string w = word;
        light(("search_" + w + "/ours").c_str(), [word](benchmark::State& s) { BM_SearchIngredient(s, word, true); });
        light(("search_" + w + "/ours_1").c_str(), [word](benchmark::State& s) { BM_SearchIngredient(s, word, false); });
        light(("search_" + w + "/wide").c_str(), [word](benchmark::State& s) { BM_WideLines(s, word, true); });
        light(("search_" + w + "/wide_1").c_str(), [word](benchmark::State& s) { BM_WideLines(s, word, false); });
        light(("search_" + w + "/sqlite_parts").c_str(), [word](benchmark::State& s) { BM_SqliteParts(s, word); });
        light(("search_" + w + "/touch").c_str(), [word](benchmark::State& s) { BM_TouchLines(s, word, true); });
        light(("search_" + w + "/touch_1").c_str(), [word](benchmark::State& s) { BM_TouchLines(s, word, false); });
        light(("search_" + w + "/memmem").c_str(), [word](benchmark::State& s) { BM_PackedMemmem(s, word, true); });
        light(("search_" + w + "/sqlite").c_str(), [word](benchmark::State& s) { BM_Sqlite(s, word, false); });
        light(("search_" + w + "/sqlite_strong").c_str(), [word](benchmark::State& s) { BM_Sqlite(s, word, true); });
    }
    light("find_recipe/ours", BM_FindRecipe);
    light("find_recipe/floor", BM_FindFloor);
    light("search_name/ours", BM_SearchByName);
    light("search_name/floor", BM_SearchNameFloor);
    light("special/ours", [](benchmark::State& s) { BM_Special(s, true); });
    light("special/ours_1", [](benchmark::State& s) { BM_Special(s, false); });
    light("special/floor", [](benchmark::State& s) { BM_SpecialFloor(s, true); });
    light("insert/ours", BM_Insert);
    light("insert/floor", BM_InsertFloor);
    light("display_all/ours", BM_DisplayAll);
    light("display_all/floor", BM_DisplayAllFloor);
    heavy("save/floor", [](benchmark::State& s) { BM_SaveFloor(s, false); });
    heavy("save/floor_synced", [](benchmark::State& s) { BM_SaveFloor(s, true); });
    heavy("save/ours", BM_Save);
}

void registerUnsorted()
{
    light("find_recipe_unsorted/ours", BM_FindRecipe);
    light("search_name_unsorted/ours", BM_SearchByName);
    light("name_unsorted/floor", BM_NamePass);
    light("find_unsorted/floor", BM_FindFromEndFloor);
}

void registerCold()
{
    // Three runs each: every one reads the whole file from the disk.
    heavy("open_cold/floor", [](benchmark::State& s) { BM_OpenFloor(s, true); }, std::min(g_reps, 3));
    heavy("open_cold/floor_threads", [](benchmark::State& s) { BM_OpenFloorThreads(s, true); }, std::min(g_reps, 3));
    heavy("open_cold/floor_all", [](benchmark::State& s) { BM_OpenFloorAll(s, true); }, std::min(g_reps, 3));
    heavy("open_cold/ours", [](benchmark::State& s) { BM_Open(s, true); }, std::min(g_reps, 3));
}

// Threaded walks against the single-threaded ones only (taskset runs).
void registerSplit()
{
    heavy("open/floor", [](benchmark::State& s) { BM_OpenFloor(s, false); });
    heavy("open/ours", [](benchmark::State& s) { BM_Open(s, false); });
    for (const char* word : {"egg", "saffron"}) {
        const std::string w = word;
        light(("search_" + w + "/ours").c_str(), [word](benchmark::State& s) { BM_SearchIngredient(s, word, true); });
        light(("search_" + w + "/ours_1").c_str(), [word](benchmark::State& s) { BM_SearchIngredient(s, word, false); });
    }
    light("special/ours", [](benchmark::State& s) { BM_Special(s, true); });
    light("special/ours_1", [](benchmark::State& s) { BM_Special(s, false); });
}

} // namespace

int main(int argc, char* argv[])
{
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&] {
            if (i + 1 >= argc)
                die("missing value for " + a);
            return std::string(argv[++i]);
        };
        if (a == "--file")
            g_file = value();
        else if (a == "--lines")
            g_lines = value();
        else if (a == "--dir")
            g_dir = value();
        else if (a == "--reps")
            g_reps = std::max(1, std::atoi(value().c_str()));
        else if (a == "--part")
            g_part = value();
        else
            die("unknown argument " + a);
    }
    if (g_file.empty() || g_dir.empty() || (g_part == "sorted" && g_lines.empty()))
        die("usage: cookorum_bench --file BIG.ckz --lines TEXT --dir SCRATCH [--reps N] [--part P]");

    // Display All runs in the real main window, offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    cko::createWindows();
    cko::RecipeForm->show();
    while (!cko::RecipeForm->started())
        QCoreApplication::processEvents();

    if (g_part == "sorted") {
        warm(g_file);
        warm(g_lines);
        registerSorted();
    } else if (g_part == "unsorted") {
        warm(g_file);
        registerUnsorted();
        if (bigList().knownSorted())
            die(g_file + " is sorted");
    } else if (g_part == "cold") {
        registerCold();
    } else if (g_part == "split") {
        warm(g_file);
        registerSplit();
    } else {
        die("unknown part " + g_part);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseAll(bigList());
    std::remove(saveTarget().c_str());
    cko::destroyWindows();
    return 0;
}
