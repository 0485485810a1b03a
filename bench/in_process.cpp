// The in-process figures of `make bench`, each beside its floor or peer,
// measured in the same run:
//
//   open/*          ReadRecipeFile       | read(2) into one fresh buffer
//   search_*        CollectByIngredient  | SQLite over ingredient(recipe, line)
//   name/*, special/*                    | one memcmp pass over the same bytes,
//                                          in the records and in packed copies
//   insert/*        InsertRecipe         | memmove of the pointer array tail
//   display_all/*   Display All          | copying the pointer array
//   save/*          WriteRecipeFile      | write(2) of a ready buffer, rename(2)
//
// usage: cookorum_bench [benchmark flags] --file BIG.ckz --small SMALL.ckz
//        --dir SCRATCH [--reps N]
// Counters carry the results (recipes found), which run_bench.py compares.

#include "data/recipe_file.h"
#include "data/recipe_search.h"
#include "ui/sdimain.h"

#include <QApplication>
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string g_file, g_small, g_dir;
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

// ------------------------------------------------------------ open

long long readFloor(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        die("cannot open " + path);
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = static_cast<std::size_t>(st.st_size);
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
    std::free(buffer);
    return static_cast<long long>(got);
}

void BM_OpenFloor(benchmark::State& state, const std::string* path)
{
    long long bytes = 0;
    for (auto _ : state)
        bytes = readFloor(*path);
    state.counters["bytes"] = static_cast<double>(bytes);
    malloc_trim(0);
}

void BM_Open(benchmark::State& state, const std::string* path)
{
    cko::RecipeList list;
    for (auto _ : state) {
        if (!cko::ReadRecipeFile(QString::fromStdString(*path), list))
            die("cannot read " + *path);
        state.PauseTiming();
        state.counters["recipes"] = list.count();
        releaseAll(list);
        state.ResumeTiming();
    }
}

// ------------------------------------------------------------ ingredients

void BM_SearchIngredient(benchmark::State& state, const char* query)
{
    const cko::RecipeList& list = bigList();
    cko::SearchList out;
    out.reserve(static_cast<std::size_t>(list.count()));
    for (auto _ : state) {
        out.clear();
        cko::CollectByIngredient(list, query, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = static_cast<double>(out.size());
}

sqlite3* ingredientTable()
{
    static sqlite3* db = nullptr;
    if (db)
        return db;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        die("sqlite open");
    sqlite3_exec(db, "CREATE TABLE ingredient(recipe INTEGER, line BLOB)", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ingredient VALUES (?1, ?2)", -1, &insert, nullptr);
    const cko::RecipeList& list = bigList();
    for (int i = 0; i < list.count(); ++i) {
        const cko::RecipeRecord& r = *list.at(i);
        for (int k = 0; k < r.ingredientLines(); ++k) {
            const std::string_view line = r.Ingredients[k].view();
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_blob(insert, 2, line.data(), static_cast<int>(line.size()), SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE)
                die("sqlite insert");
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

// The peer's query: instr() on blobs is an exact, case-sensitive byte search.
void BM_SqliteIngredient(benchmark::State& state, const char* query)
{
    sqlite3* db = ingredientTable();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(DISTINCT recipe) FROM ingredient WHERE instr(line, ?1) > 0", -1,
                           &stmt, nullptr)
        != SQLITE_OK)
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

// ------------------------------------------------------------ names and fields

// A name that stands in the middle of the list.
std::string middleName()
{
    const cko::RecipeList& list = bigList();
    return std::string(list.at(list.count() / 2)->Name.view());
}

// The counted form of a text: its length byte and its characters.
std::string counted(const std::string& text)
{
    return std::string(1, static_cast<char>(text.size())) + text;
}

// Copies of `width` bytes at `offset` of every record, back to back.
const std::vector<char>& packed(std::size_t offset, std::size_t width)
{
    static std::vector<char> names, fields;
    std::vector<char>& v = offset == 0 ? names : fields;
    if (v.empty()) {
        const cko::RecipeList& list = bigList();
        v.resize(static_cast<std::size_t>(list.count()) * width);
        for (int i = 0; i < list.count(); ++i)
            std::memcpy(v.data() + static_cast<std::size_t>(i) * width,
                        reinterpret_cast<const char*>(list.at(i)) + offset, width);
    }
    return v;
}

void BM_FindRecipe(benchmark::State& state)
{
    const cko::RecipeList& list = bigList();
    const std::string name = middleName();
    int at = -1;
    for (auto _ : state) {
        at = cko::FindRecipe(list, name);
        benchmark::DoNotOptimize(at);
    }
    state.counters["found"] = at >= 0 ? 1 : 0;
}

// The Search By Name command's work: the lookup, then the collection.
void BM_SearchByName(benchmark::State& state)
{
    const cko::RecipeList& list = bigList();
    const std::string name = middleName();
    cko::SearchList out;
    for (auto _ : state) {
        out.clear();
        if (cko::FindRecipe(list, name) >= 0)
            cko::CollectByName(list, name, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = static_cast<double>(out.size());
}

// One memcmp per record over the names where they stand.
void BM_NameFloor(benchmark::State& state)
{
    const cko::RecipeList& list = bigList();
    const std::string key = counted(middleName());
    long long found = 0;
    for (auto _ : state) {
        found = 0;
        for (int i = 0; i < list.count(); ++i)
            found += std::memcmp(&list.at(i)->Name, key.data(), key.size()) == 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

// The same over a packed copy of the names: what the bytes alone cost.
void BM_NamePacked(benchmark::State& state)
{
    const std::vector<char>& names = packed(0, sizeof(cko::Name20));
    const std::string key = counted(middleName());
    const std::size_t n = names.size() / sizeof(cko::Name20);
    long long found = 0;
    for (auto _ : state) {
        found = 0;
        const char* p = names.data();
        for (std::size_t i = 0; i < n; ++i, p += sizeof(cko::Name20))
            found += std::memcmp(p, key.data(), key.size()) == 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

cko::SpecialCriteria threeBoxes()
{
    cko::SpecialCriteria c;
    c.group = {true, "diner", true};
    c.course = {true, "main", true};
    c.cuisine = {true, "Italian", true};
    return c;
}

void BM_Special(benchmark::State& state)
{
    const cko::RecipeList& list = bigList();
    const cko::SpecialCriteria c = threeBoxes();
    cko::SearchList out;
    out.reserve(static_cast<std::size_t>(list.count()));
    for (auto _ : state) {
        out.clear();
        cko::CollectSpecial(list, c, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = static_cast<double>(out.size());
}

// Three memcmps per record over the fields where they stand.
void BM_SpecialFloor(benchmark::State& state)
{
    const cko::RecipeList& list = bigList();
    const cko::SpecialCriteria c = threeBoxes();
    const std::string group = counted(c.group.text), course = counted(c.course.text),
                      cuisine = counted(c.cuisine.text);
    long long found = 0;
    for (auto _ : state) {
        found = 0;
        for (int i = 0; i < list.count(); ++i) {
            const cko::RecipeRecord* r = list.at(i);
            found += std::memcmp(&r->Group, group.data(), group.size()) == 0
                && std::memcmp(&r->Course, course.data(), course.size()) == 0
                && std::memcmp(&r->Cuisine, cuisine.data(), cuisine.size()) == 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

void BM_SpecialPacked(benchmark::State& state)
{
    // Group, Course and Cuisine stand one behind the other from offset 21.
    constexpr std::size_t w = sizeof(cko::Name20);
    const std::vector<char>& fields = packed(offsetof(cko::RecipeRecord, Group), 3 * w);
    const cko::SpecialCriteria c = threeBoxes();
    const std::string group = counted(c.group.text), course = counted(c.course.text),
                      cuisine = counted(c.cuisine.text);
    const std::size_t n = fields.size() / (3 * w);
    long long found = 0;
    for (auto _ : state) {
        found = 0;
        const char* p = fields.data();
        for (std::size_t i = 0; i < n; ++i, p += 3 * w)
            found += std::memcmp(p, group.data(), group.size()) == 0
                && std::memcmp(p + w, course.data(), course.size()) == 0
                && std::memcmp(p + 2 * w, cuisine.data(), cuisine.size()) == 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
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

void BM_DisplayAll(benchmark::State& state)
{
    cko::RecipeState& s = cko::RecipeForm->state();
    std::swap(s.RecipeList, bigList());
    for (auto _ : state)
        cko::RecipeForm->DisplayAllRecipesClick();
    state.counters["found"] = static_cast<double>(s.SearchList.size());
    s.SearchList.clear();
    std::swap(s.RecipeList, bigList());
}

void BM_DisplayAllFloor(benchmark::State& state)
{
    const cko::RecipeList& list = bigList();
    std::vector<cko::RecipeRecord*> from(static_cast<std::size_t>(list.count()));
    for (std::size_t i = 0; i < from.size(); ++i)
        from[i] = list.at(static_cast<int>(i));
    std::vector<cko::RecipeRecord*> to;
    to.reserve(from.size());
    for (auto _ : state) {
        to.assign(from.begin(), from.end());
        benchmark::DoNotOptimize(to.data());
    }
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

void BM_SaveFloor(benchmark::State& state, bool syncData)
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
        // One write(2); Linux moves at most about 2 GB per call, so a larger
        // buffer takes a second call.
        std::size_t put = 0;
        while (put < size) {
            const ssize_t n = ::write(fd, buffer.get() + put, size - put);
            if (n <= 0)
                die("write failed");
            put += static_cast<std::size_t>(n);
        }
        if (syncData)
            ::fdatasync(fd);
        ::close(fd);
        if (::rename(temp.c_str(), target.c_str()) != 0)
            die("rename failed");
    }
}

template <class F>
benchmark::internal::Benchmark* heavy(const char* name, F f)
{
    return benchmark::RegisterBenchmark(name, f)
        ->Iterations(1)
        ->Repetitions(g_reps)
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
        else if (a == "--small")
            g_small = value();
        else if (a == "--dir")
            g_dir = value();
        else if (a == "--reps")
            g_reps = std::max(1, std::atoi(value().c_str()));
        else
            die("unknown argument " + a);
    }
    if (g_file.empty() || g_small.empty() || g_dir.empty())
        die("usage: cookorum_bench --file BIG.ckz --small SMALL.ckz --dir SCRATCH [--reps N]");

    // Display All runs in the real main window, offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    cko::createWindows();
    cko::RecipeForm->show();
    while (!cko::RecipeForm->started())
        QCoreApplication::processEvents();

    // Warm the page cache.
    readFloor(g_file);
    readFloor(g_small);

    heavy("open/floor", [](benchmark::State& s) { BM_OpenFloor(s, &g_file); });
    heavy("open/ours", [](benchmark::State& s) { BM_Open(s, &g_file); });
    heavy("open_small/floor", [](benchmark::State& s) { BM_OpenFloor(s, &g_small); });
    heavy("open_small/ours", [](benchmark::State& s) { BM_Open(s, &g_small); });
    light("search_egg/ours", [](benchmark::State& s) { BM_SearchIngredient(s, "egg"); });
    light("search_saffron/ours", [](benchmark::State& s) { BM_SearchIngredient(s, "saffron"); });
    light("search_egg/sqlite", [](benchmark::State& s) { BM_SqliteIngredient(s, "egg"); });
    light("search_saffron/sqlite", [](benchmark::State& s) { BM_SqliteIngredient(s, "saffron"); });
    light("find_recipe/ours", BM_FindRecipe);
    light("search_name/ours", BM_SearchByName);
    light("name/floor", BM_NameFloor);
    light("name/packed", BM_NamePacked);
    light("special/ours", BM_Special);
    light("special/floor", BM_SpecialFloor);
    light("special/packed", BM_SpecialPacked);
    light("insert/ours", BM_Insert);
    light("insert/floor", BM_InsertFloor);
    light("display_all/ours", BM_DisplayAll);
    light("display_all/floor", BM_DisplayAllFloor);
    heavy("save/floor", [](benchmark::State& s) { BM_SaveFloor(s, false); });
    heavy("save/floor_fdatasync", [](benchmark::State& s) { BM_SaveFloor(s, true); });
    heavy("save/ours", BM_Save);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseAll(bigList());
    std::remove(saveTarget().c_str());
    cko::destroyWindows();
    return 0;
}
