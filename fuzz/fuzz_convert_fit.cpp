// Unicode from outside made into record text and fitted into the record:
// whatever the text (lone surrogates, controls, any plane), no control
// character reaches a record, each character gives at most a few bytes,
// and every field stays within its size.
#include "fuzz_check.h"

#include "fit.h"

using namespace cko;
using namespace cko::convert;

namespace {

bool noControls(std::string_view bytes)
{
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7f)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::utf16Text(data, size);
    QString lost;
    const QByteArray bytes = recordText(text, &lost);
    FUZZ_CHECK(noControls(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
    FUZZ_CHECK(bytes.size() <= 4 * text.size());
    FUZZ_CHECK(lost.size() < 400);

    // The same text in every field, split at its blanks into lines and
    // categories.
    static const WordLists lists = WordLists::standard(nullptr);
    SourceRecipe s;
    s.place = {QStringLiteral("in"), 1};
    s.title = text;
    s.comment = text;
    s.yield = text;
    const QStringList parts = text.split(QLatin1Char(' '));
    for (const QString& p : parts) {
        s.categories << p;
        s.addIngredient(p);
    }
    s.directions = parts;
    const Fitted f = fitRecipe(s, lists);
    FUZZ_CHECK(f.cuts.size() <= kShownCutsPerRecipe);
    const RecipeRecord& r = *f.record;
    FUZZ_CHECK(noControls(r.Name.view()) && noControls(r.Comment.view()) && noControls(r.Serves.view()));
    for (int i = 0; i < r.ingredientLines(); ++i)
        FUZZ_CHECK(noControls(r.Ingredients[i].view()));
    for (int i = 0; i < r.directionLines(); ++i)
        FUZZ_CHECK(noControls(r.Directions[i].view()));
    return 0;
}
