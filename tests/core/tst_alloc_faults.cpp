// Memory that runs out at every allocation in turn, along a load, a save, a
// search, a paste, a copy, the help file's parse and a settings write: operator new is replaced here by
// one that counts and throws std::bad_alloc at the N-th call, for every N
// up to the count of a whole run. Each run ends either as a whole run does
// or in the error path (a failure reported, or std::bad_alloc reaching the
// caller, which the command runner turns into "Out of memory"), and
// nothing is lost: the file on disk as it was, the list in memory whole,
// no descriptor left open and no temporary file left beside the target.
#include "data/parallel.h"
#include "data/recipe_file.h"
#include "data/recipe_search.h"
#include "help/help_file.h"
#include "output/copy_layout.h"
#include "output/paste_parser.h"
#include "settings/choice_lists.h"
#include "fail_on_warning.h"
#include "file_bytes.h"
#include "recipe_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {

// Allocations counted while armed, on the thread that armed the count; the
// one numbered failAt fails. Worker threads are left alone: the thread pool
// allocates for itself there, outside any task, where a failure ends the
// program whatever the program does (tst_parallel checks that a task's
// failure reaches the caller).
std::atomic<long> g_count{0};
std::atomic<long> g_failAt{0};
std::atomic<bool> g_armed{false};
std::thread::id g_armedOn;

bool failNow()
{
    if (!g_armed.load(std::memory_order_acquire) || std::this_thread::get_id() != g_armedOn)
        return false;
    return ++g_count == g_failAt.load(std::memory_order_relaxed);
}

void* allocate(std::size_t n)
{
    if (failNow())
        throw std::bad_alloc();
    if (void* p = __libc_malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t n, std::align_val_t a)
{
    if (failNow())
        throw std::bad_alloc();
    if (void* p = __libc_memalign(static_cast<std::size_t>(a), n ? n : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

// The C allocator too, where Qt's strings and lists take their memory; Qt
// reports a null result as std::bad_alloc.
extern "C" {
void* malloc(std::size_t n) noexcept { return failNow() ? nullptr : __libc_malloc(n); }
void* calloc(std::size_t n, std::size_t size) noexcept { return failNow() ? nullptr : __libc_calloc(n, size); }
void* realloc(void* p, std::size_t n) noexcept { return failNow() ? nullptr : __libc_realloc(p, n); }
}

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

using namespace cko;
using cko::test::filesIn;
using cko::test::listBytes;
using cko::test::readBytes;
using cko::test::writeBytes;

namespace {

enum class Outcome { Whole, Failed, OutOfMemory };

// Runs `f` with the N-th allocation failing (0: none) and says how it ended;
// `allocations` gets the number counted.
Outcome runFailing(long failAt, const std::function<bool()>& f, long* allocations = nullptr)
{
    g_count = 0;
    g_failAt = failAt;
    g_armedOn = std::this_thread::get_id();
    g_armed = true;
    Outcome outcome = Outcome::Whole;
    try {
        outcome = f() ? Outcome::Whole : Outcome::Failed;
    } catch (const std::bad_alloc&) {
        outcome = Outcome::OutOfMemory;
    }
    g_armed = false;
    if (allocations)
        *allocations = g_count;
    return outcome;
}

int openDescriptors()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

RecordPtr recipe(int i)
{
    auto r = newRecord();
    r->Name.assign("Recipe " + std::to_string(1000 + i));
    r->Course.assign(i % 2 ? "main" : "dessert");
    r->Total.assign("01:30");
    r->Serves.assign("4");
    for (int k = 0; k < 3; ++k)
        r->Ingredients[k].assign("flour " + std::to_string(i * 3 + k));
    r->IngredientCount.set(3);
    r->Directions[0].assign("bake");
    r->DirectionCount.set(1);
    return r;
}

// Every N from 1 to one past the whole run's count; `reset` runs before
// each run, with every allocation allowed.
void forEveryAllocation(const std::function<void()>& reset, const std::function<bool()>& f,
                        const std::function<void(long, Outcome)>& check)
{
    long total = 0;
    reset();
    QCOMPARE(runFailing(0, f, &total), Outcome::Whole);
    check(0, Outcome::Whole);
    QVERIFY2(total > 0, "no allocation was seen");
    for (long n = 1; n <= total + 1; ++n) {
        reset();
        const Outcome o = runFailing(n, f);
        check(n, o);
        if (QTest::currentTestFailed()) {
            qWarning("at allocation %ld of %ld", n, total);
            return;
        }
    }
}

} // namespace

class TestAllocFaults : public QObject {
    Q_OBJECT
private slots:
    // Under a memory checker (Valgrind) its own allocator stands in place of
    // this one, and nothing here is counted.
    void initTestCase()
    {
        long counted = 0;
        runFailing(0, [] {
            QByteArray probe(64, 'x'); // an allocation the compiler cannot leave out
            return !probe.isEmpty();
        }, &counted);
        if (counted == 0)
            QSKIP("the allocator in use is not this test's (a memory checker's)");
        // The workers are made before any count, so that every load below
        // reads on several threads where the machine has them.
        workerThreads();
    }
    void init() { cko::test::failOnAnyWarning(); QVERIFY(dir_.emplace().isValid()); }
    void cleanup() { dir_.reset(); }

    void load()
    {
        const QString path = dir_->filePath(QStringLiteral("book.ckz"));
        // Records for three blocks: the load reads its runs on several
        // threads.
        RecipeList source;
        for (int i = 0; i < 10000; ++i)
            source.append(recipe(i));
        const QByteArray bytes = listBytes(source);
        writeBytes(path, bytes);
        const int fds = openDescriptors();
        const std::size_t blocks = recordBlocksInUse();
        RecipeList list;
        forEveryAllocation([&] { list.releaseAll(); }, [&] { return ReadRecipeFile(path, list).ok(); },
            [&](long, Outcome o) {
                QVERIFY(o != Outcome::Failed);
                if (o == Outcome::Whole)
                    QCOMPARE(listBytes(list), bytes);
                // What was read before the failure is whole records, in order.
                QVERIFY(bytes.startsWith(listBytes(list)));
                QCOMPARE(readBytes(path), bytes);
                QCOMPARE(openDescriptors(), fds);
                // No block is left behind once the list lets its records go.
                list.releaseAll();
                QCOMPARE(recordBlocksInUse(), blocks);
            });
    }

    void save()
    {
        const QString path = dir_->filePath(QStringLiteral("book.ckz"));
        const QByteArray old("old recipes");
        RecipeList list;
        for (int i = 0; i < 50; ++i)
            list.append(recipe(i));
        const QByteArray bytes = listBytes(list);
        const int fds = openDescriptors();
        forEveryAllocation([&] { writeBytes(path, old); }, [&] { return WriteRecipeFile(path, list).ok(); },
            [&](long, Outcome o) {
                QCOMPARE(readBytes(path), o == Outcome::Whole ? bytes : old);
                QCOMPARE(listBytes(list), bytes);
                QCOMPARE(filesIn(dir_->path()), QStringList{QStringLiteral("book.ckz")});
                QCOMPARE(openDescriptors(), fds);
            });
    }

    void search()
    {
        RecipeList list;
        for (int i = 0; i < 200; ++i)
            list.append(recipe(i));
        const QByteArray bytes = listBytes(list);
        SpecialCriteria criteria;
        criteria.course.checked = true;
        criteria.course.text = "main";
        SearchList hits;
        std::size_t wholeHits = 0;
        forEveryAllocation(
            [&] { hits.clear(); },
            [&] {
                SearchList more;
                CollectByName(list, "Recipe 1007", hits);
                CollectByIngredient(list, "flour 1", hits);
                CollectSpecial(list, criteria, more);
                // The same walks split between the worker threads.
                CollectByIngredient(list, "flour 1", hits, 10);
                CollectSpecial(list, criteria, more, 10);
                hits.insert(hits.end(), more.begin(), more.end());
                return true;
            },
            [&](long n, Outcome o) {
                QVERIFY(o != Outcome::Failed);
                if (n == 0)
                    wholeHits = hits.size();
                else if (o == Outcome::Whole)
                    QCOMPARE(hits.size(), wholeHits);
                QCOMPARE(listBytes(list), bytes);
            });
        QVERIFY(wholeHits > 100);
    }

    void paste()
    {
        QString text = QStringLiteral("Name\nmain\neasy\nfruit\nThai\nhot\n4\n01:30\na comment\n");
        for (int i = 0; i < 40; ++i)
            text += QStringLiteral("ingredient %1\n").arg(i);
        text += QLatin1Char('\n');
        for (int i = 0; i < 2000; ++i)
            text += QStringLiteral("direction %1\n").arg(i);
        const QString before = text;
        PastedRecipe whole;
        PastedRecipe got;
        forEveryAllocation(
            [&] { got = PastedRecipe(); },
            [&] {
                got = parsePaste(text);
                return true;
            },
            [&](long n, Outcome o) {
                QVERIFY(o != Outcome::Failed);
                if (n == 0)
                    whole = got;
                QCOMPARE(text, before);
            });
        QCOMPARE(whole.name.value_or(QString()), QStringLiteral("Name"));
        QCOMPARE(whole.directions.size(), 2000);
    }

    void copyAll()
    {
        RecipeList list;
        for (int i = 0; i < 30; ++i)
            list.append(recipe(i));
        QByteArray joined;
        forEveryAllocation([&] { joined.clear(); }, [&] { joined = joinLines(copyAllLines(list.records())); return true; },
                           [&](long, Outcome o) { QVERIFY(o != Outcome::Failed); });
        QVERIFY(joined.contains("Recipe 1029"));
    }

    void helpFile()
    {
        QFile f(QStringLiteral(COOKORUM_SOURCE_DIR "/help/ckohelp.hlp"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        int topics = 0;
        forEveryAllocation([&] { topics = 0; },
                           [&] {
                               QString error;
                               const auto file = help::HelpFile::parse(bytes, &error);
                               topics = file ? int(file->topics().size()) : -1;
                               return file.has_value();
                           },
                           [&](long, Outcome o) {
                               QVERIFY(o != Outcome::Failed);
                               QVERIFY(o != Outcome::Whole || topics > 30);
                           });
    }

    void settingsWrite()
    {
        const QString path = dir_->filePath(QStringLiteral("Cookorum.ini"));
        const QByteArray old("; mine\n[Cuisine]\nCuisine1=thai\n");
        const SettingsFile file(path);
        forEveryAllocation([&] { writeBytes(path, old); },
                           [&] { return addChoiceWord(file, QStringLiteral("Cuisine"), QStringLiteral("greek")); },
                           [&](long, Outcome o) {
                               QVERIFY(o != Outcome::Failed);
                               const QByteArray now = readBytes(path);
                               QVERIFY2(now == (o == Outcome::Whole ? old + "Cuisine2=greek\n" : old), now.constData());
                               QCOMPARE(filesIn(dir_->path()), QStringList{QStringLiteral("Cookorum.ini")});
                           });
    }

private:
    std::optional<QTemporaryDir> dir_;
};

QTEST_GUILESS_MAIN(TestAllocFaults)
#include "tst_alloc_faults.moc"
