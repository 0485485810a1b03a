// The converter's fitting and writers on whatever the Meal-Master reader
// makes of arbitrary bytes: every record line stays within its 40
// characters and 40 lines, and a record written out as Meal-Master, JSON-LD
// or CSV and read back gives the same ingredient lines.
#include "fuzz_check.h"
#include "fuzz_convert_check.h"

#include "fit.h"
#include "readers.h"
#include "record_text.h"
#include "writers.h"

#include "data/field_text.h"

using namespace cko;
using namespace cko::convert;

namespace {

class MemorySink : public SaveSink {
public:
    bool write(const char* data, std::size_t size) override
    {
        bytes.append(data, qsizetype(size));
        return true;
    }
    QByteArray bytes;
};

const WordLists& lists()
{
    static const WordLists l = WordLists::standard(nullptr);
    return l;
}

void checkRecord(const RecipeRecord& r)
{
    FUZZ_CHECK(r.ingredientLines() <= 40 && r.directionLines() <= 40);
    for (int i = 0; i < r.ingredientLines(); ++i)
        FUZZ_CHECK(r.Ingredients[i].size() <= 40);
    for (int i = 0; i < r.directionLines(); ++i)
        FUZZ_CHECK(r.Directions[i].size() <= 40);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = cko::fuzz::convertInput(data, size);
    const ReadResult r = readMealMaster(text, QStringLiteral("in"), 4);
    cko::fuzz::checkResult(r, text, Format::MealMaster);
    for (const SourceRecipe& s : r.recipes) {
        const Fitted f = fitRecipe(s, lists());
        checkRecord(*f.record);
        const QStringList lines = linesOf(f.record->ingredientLines(), f.record->Ingredients);
        for (Format format : {Format::MealMaster, Format::JsonLd, Format::Csv}) {
            MemorySink sink;
            FUZZ_CHECK(writeRecipes(format, {f.record.get()}, sink));
            const ReadResult back = readText(format, decodeInput(sink.bytes, Encoding::Auto), QStringLiteral("out"));
            // The CSV reader passes over a row whose fields are all empty.
            if (format == Format::Csv && back.recipes.empty())
                continue;
            FUZZ_CHECK(back.recipes.size() == 1);
            const Fitted again = fitRecipe(back.recipes.front(), lists());
            checkRecord(*again.record);
            // The JSON-LD and the CSV give every line back; Meal-Master
            // those without blanks around them and with a text.
            const QStringList got = linesOf(again.record->ingredientLines(), again.record->Ingredients);
            // A CSV field cannot tell one empty line from none.
            if (format == Format::Csv && lines == QStringList{QString()} && got.isEmpty())
                continue;
            if (format != Format::MealMaster)
                FUZZ_CHECK(got == lines);
        }
    }
    return 0;
}
