// The ingredient amount reader, scaling and the shopping list over many
// lines: the ingredient lines of the first 100,000 recipes of a recipe file
// (FILE.ckz) or the lines of a UTF-8 text file. Each figure is the median of RUNS passes, in nanoseconds
// a line, beside its floor: the same lines walked once, character by
// character, looking for the first digit.
//   bench_amounts FILE [RUNS]
#include "data/amount.h"
#include "data/ansi_text.h"
#include "data/recipe_file.h"
#include "data/scaling.h"
#include "data/shopping_list.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace cko;

namespace {

// Needs runs of at least 1 and a nonzero lines: an empty times has no middle element, and the
// count is a divisor. main ensures both before the first call.
template <typename F>
double medianNsPerLine(int runs, std::size_t lines, F&& pass)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        // steady_clock never goes backwards, so a change of the system time during a pass cannot
        // distort the figure.
        const auto start = std::chrono::steady_clock::now();
        pass();
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        times.push_back(took.count() / double(lines));
    }
    std::sort(times.begin(), times.end());
    // With 5 runs this is index 2, the third smallest; with 4 it is also index 2, the upper of the
    // two middle values, not their mean.
    return times[times.size() / 2];
}

// Each pass that stores its total here has a visible side effect, which keeps the compiler from
// dropping the loop being timed.
volatile std::size_t sink;

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_amounts FILE [RUNS]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    // atoi gives 0 for text that is not a number, and max raises that to one run.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QStringList lines;
    QList<amount::ShoppingRecipe> recipes;
    if (path.endsWith(QLatin1StringView(".ckz"))) {
        RecipeList list;
        if (!ReadRecipeFile(path, list)) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
        for (int i = 0; i < list.count() && i < 100000; ++i) {
            const RecipeRecord& r = *list.at(i);
            amount::ShoppingRecipe recipe{QString::number(i), {}, 1.5};
            for (int k = 0; k < r.ingredientLines(); ++k)
                recipe.ingredients << ansi::toUnicode(r.Ingredients[k].view());
            // The flat list and the recipes hold the same lines, so n is the right divisor for the
            // shopping figure too.
            lines << recipe.ingredients;
            recipes << recipe;
        }
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
        lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // Plain text has no recipes, so every ten lines make one; 25 lines give recipes of 10, 10
        // and 5, as mid stops at the end.
        for (qsizetype i = 0; i < lines.size(); i += 10)
            recipes << amount::ShoppingRecipe{QString::number(i), lines.mid(i, 10), 1.5};
    }
    const auto n = static_cast<std::size_t>(lines.size());
    if (n == 0)
        return 1;

    const double floor = medianNsPerLine(runs, n, [&] {
        std::size_t found = 0;
        for (const QString& line : lines)
            for (const QChar c : line)
                if (c.isDigit()) {
                    ++found;
                    break;
                }
        sink = found;
    });
    // Declared outside the pass because it is printed below; each pass overwrites it with its own
    // count, so the runs do not add up.
    std::size_t withAmount = 0;
    const double parsing = medianNsPerLine(runs, n, [&] {
        std::size_t found = 0;
        for (const QString& line : lines)
            found += amount::parse(line).hasAmount;
        withAmount = found;
    });
    const double scaling = medianNsPerLine(runs, n, [&] {
        std::size_t size = 0;
        for (const QString& line : lines)
            size += static_cast<std::size_t>(amount::scaleLine(line, 1.5).size());
        sink = size;
    });
    // Shopping lists of ten recipes at a time.
    const double shopping = medianNsPerLine(runs, n, [&] {
        std::size_t entries = 0;
        // The slice made by mid is part of the timed work. The last list may have fewer than ten
        // recipes.
        for (qsizetype i = 0; i < recipes.size(); i += 10)
            entries += static_cast<std::size_t>(amount::makeShoppingList(recipes.mid(i, 10)).entries.size());
        sink = entries;
    });
    std::printf("%zu lines, %zu with an amount; ns a line (median of %d):\n", n, withAmount, runs);
    std::printf("  floor (first digit found)  %8.1f\n", floor);
    std::printf("  amount read                %8.1f\n", parsing);
    std::printf("  line scaled by 1.5         %8.1f\n", scaling);
    std::printf("  shopping lists of ten      %8.1f\n", shopping);
    return 0;
}
