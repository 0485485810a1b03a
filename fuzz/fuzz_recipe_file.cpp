// A recipe file of arbitrary bytes, cut into records by the reader's own
// parseRecords, and then every record used as the program uses it: the
// fields shown and filled into the Edit dialog, the copy layout, the printed
// lines laid out on a fake page, and the three searches. Nothing may read past a record, and each use
// keeps its own rules whatever the record holds.
#include "data/ansi_text.h"
#include "data/recipe_file.h"
#include "data/recipe_list.h"
#include "data/recipe_search.h"
#include "fuzz_check.h"
#include "output/copy_layout.h"
#include "output/page_engine.h"
#include "output/print_layout.h"

#include <algorithm>

using namespace cko;

namespace {

// A page whose metrics come from the input: a narrow page, a zero-width
// font and a zero line height all have to be laid out without a hang.
class FakeCanvas final : public PrintCanvas {
public:
    FakeCanvas(int charWidth, int height, int pageWidth, int pageHeight)
        : charWidth_(charWidth), height_(height), pageWidth_(pageWidth), pageHeight_(pageHeight) {}

    int textWidth(const QString& text) override { return charWidth_ * static_cast<int>(text.size()); }
    int textHeight(const QString&) override { return height_; }
    int fontHeight() override { return height_; }
    int averageCharWidth() override { return charWidth_; }
    int pageWidth() override { return pageWidth_; }
    int pageHeight() override { return pageHeight_; }
    void drawText(int x, int y, const QString& text) override
    {
        FUZZ_CHECK(x >= 0 && y >= 0);
        FUZZ_CHECK(!text.isEmpty());
        // Text fits the line, but for one character wider than the line,
        // drawn alone at its start.
        FUZZ_CHECK(x + textWidth(text) <= pageWidth_ || (x == 0 && text.size() <= 2));
        drawn += text;
    }
    void newPage() override { ++pages; }

    QString drawn;
    int pages = 0;

private:
    int charWidth_, height_, pageWidth_, pageHeight_;
};

QString text(std::string_view bytes) { return ansi::toUnicode(bytes); }

QString withoutControls(const QStringList& lines)
{
    QString out;
    for (const QString& l : lines)
        for (QChar c : l)
            if (c.unicode() != 9 && c.unicode() != 10 && c.unicode() != 12 && c.unicode() != 13)
                out += c;
    return out;
}

template <int N>
void checkField(const CountedString<N>& f)
{
    FUZZ_CHECK(f.size() >= 0 && f.size() <= N);
    FUZZ_CHECK(static_cast<int>(f.view().size()) == f.size());
    FUZZ_CHECK(text(f.view()).size() == f.size());
}

bool inOrderOnce(const RecipeList& list, const SearchList& found)
{
    int last = -1;
    for (const RecipeRecord* r : found) {
        int at = -1;
        for (int i = last + 1; i < list.count(); ++i)
            if (list.at(i) == r) {
                at = i;
                break;
            }
        if (at < 0)
            return false;
        last = at;
    }
    return true;
}

bool contains(const SearchList& found, const RecipeRecord* r)
{
    return std::find(found.begin(), found.end(), r) != found.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RecipeList list;
    const FileResult read = parseRecords(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), list);
    FUZZ_CHECK(read.ok() == (size % kRecordSize == 0));
    FUZZ_CHECK(read.ok() || read.status == FileResult::Status::PartialRecord);
    FUZZ_CHECK(static_cast<std::size_t>(list.count()) == size / kRecordSize);
    for (int i = 0; i < list.count(); ++i)
        FUZZ_CHECK(std::memcmp(list.at(i), data + static_cast<std::size_t>(i) * kRecordSize, kRecordSize) == 0);
    if (list.empty())
        return 0;

    // Canvas metrics from the bytes behind the last whole record, or from
    // the first record's name.
    const std::uint8_t* m = size % kRecordSize >= 4 ? data + std::size_t(list.count()) * kRecordSize : data + 1;
    FakeCanvas canvas(m[0] % 40, m[1] % 60, 1 + m[2] * 8, 1 + m[3] * 16);

    for (int i = 0; i < list.count(); ++i) {
        const RecipeRecord& r = *list.at(i);
        // The display and the Edit fill: every field through its clamped view.
        for (const Name20* f : {&r.Name, &r.Group, &r.Course, &r.Cuisine, &r.Effort, &r.Temp})
            checkField(*f);
        checkField(r.Total);
        checkField(r.Serves);
        checkField(r.Comment);
        const int ingredients = r.ingredientLines(), directions = r.directionLines();
        FUZZ_CHECK(ingredients >= 0 && ingredients <= kMaxLines && directions >= 0 && directions <= kMaxLines);
        for (int k = 0; k < ingredients; ++k)
            checkField(r.Ingredients[k]);
        for (int k = 0; k < directions; ++k)
            checkField(r.Directions[k]);

        // The copy layout: nine fields, the two headed blocks.
        const QList<QByteArray> copy = copyLines(r);
        FUZZ_CHECK(copy.size() == 13 + ingredients + directions);
        const QByteArray joined = joinLines(copy);
        FUZZ_CHECK(joined.size() < kClipboardLimit);
        FUZZ_CHECK(joinLines(copy, m[0] * 16).size() < std::max(1, m[0] * 16));

        // The printed lines, on a page of the input's shape.
        const QStringList printed = printedLines(r);
        FUZZ_CHECK(printed.size() == 15 + ingredients + directions);
        canvas.drawn.clear();
        PageWriter writer(canvas);
        writeRecipe(writer, r);
        FUZZ_CHECK(canvas.drawn == withoutControls(printed));
    }
    SearchList everyone;
    for (int i = 0; i < list.count(); ++i)
        everyone.push_back(list.at(i));
    const QByteArray all = joinLines(copyAllLines(everyone.records()));
    FUZZ_CHECK(all.size() < kClipboardLimit);

    // The three searches, with queries taken from the records themselves.
    for (int i = 0; i < list.count() && i < 8; ++i) {
        const RecipeRecord& r = *list.at(i);
        SearchList found;
        CollectByName(list, r.Name.view(), found);
        FUZZ_CHECK(contains(found, &r) && inOrderOnce(list, found));
        const int at = FindRecipe(list, r.Name.view());
        FUZZ_CHECK(at >= i && list.at(at)->Name.view() == r.Name.view());

        if (r.ingredientLines() > 0) {
            const std::string_view line = r.Ingredients[r.ingredientLines() - 1].view();
            const std::size_t from = line.empty() ? 0 : m[1] % line.size();
            const std::string_view query = line.substr(from, 1 + m[2] % 40);
            found.clear();
            CollectByIngredient(list, query, found);
            FUZZ_CHECK(inOrderOnce(list, found));
            FUZZ_CHECK(query.empty() ? found.empty() : contains(found, &r));
        }

        SpecialCriteria c;
        auto take = [](SpecialCriteria::Property& p, std::string_view v, bool on) {
            p.checked = on;
            p.text = std::string(v);
        };
        const std::uint8_t pick = m[3];
        take(c.group, r.Group.view(), pick & 1);
        take(c.course, r.Course.view(), pick & 2);
        take(c.effort, r.Effort.view(), pick & 4);
        take(c.cuisine, r.Cuisine.view(), pick & 8);
        take(c.temp, r.Temp.view(), pick & 16);
        take(c.serves, r.Serves.view(), pick & 32);
        c.timeChecked = pick & 64;
        const std::string total(r.Total.view());
        c.timeMode = static_cast<SpecialCriteria::TimeMode>((pick >> 6) & 3);
        c.exact = c.from = c.to = c.atMost = c.atLeast = total;
        found.clear();
        CollectSpecial(list, c, found);
        FUZZ_CHECK(inOrderOnce(list, found));
        FUZZ_CHECK(contains(found, &r));
    }
    return 0;
}
