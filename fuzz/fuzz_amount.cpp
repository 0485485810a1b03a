// The ingredient amount reader over any text: spans stay inside the line and
// in order, amounts are finite and never fall, and every amount it reads is
// written back as text that reads again as nearly the same number. Scaling
// and the shopping list take the same text.
#include "data/amount.h"
#include "data/scaling.h"
#include "data/shopping_list.h"
#include "fuzz_check.h"

#include <cmath>

using namespace cko;
using namespace cko::amount;

namespace {

void checkSpan(const Span& span, qsizetype from, qsizetype size)
{
    if (!span.present())
        return;
    FUZZ_CHECK(span.start >= from);
    FUZZ_CHECK(span.length > 0);
    FUZZ_CHECK(span.end() <= size);
}

void checkNumberWritesBack(double v)
{
    FUZZ_CHECK(std::isfinite(v) && v >= 0);
    if (v > 1e9)
        return;
    for (const NumberForm form : {NumberForm::Whole, NumberForm::Fraction, NumberForm::Vulgar, NumberForm::Decimal}) {
        for (const bool metric : {false, true}) {
            const QString text = writeNumber(v, form, u'.', metric);
            Quantity back;
            FUZZ_CHECK(parseQuantity(text, back));
            FUZZ_CHECK(!back.range);
            FUZZ_CHECK(std::fabs(back.low - v) <= std::max(0.05 * v, 0.01));
        }
    }
}

// Scaling keeps every piece of the line: at factor 1 it is the line itself,
// and the text between the numbers and units is the line's own.
void checkScaling(const QString& line)
{
    const ScalableLine cut = scalableLine(line);
    QString joined;
    for (const LinePiece& p : cut.pieces) {
        FUZZ_CHECK(!p.text.isEmpty());
        if (p.kind == LinePiece::Kind::Unit)
            FUZZ_CHECK(p.number >= 0 && p.number < cut.pieces.size()
                       && cut.pieces.at(p.number).kind == LinePiece::Kind::Number);
        joined += p.text;
    }
    FUZZ_CHECK(joined == line);
    FUZZ_CHECK(cut.write(1) == line);
    if (!cut.scalable)
        FUZZ_CHECK(cut.write(2.5) == line);
    for (const double factor : {0.5, 3.0, 1e6})
        (void)cut.write(factor);
    const ShoppingList list = makeShoppingList({{QStringLiteral("r"), line.split(u'\n'), 1.5}});
    for (const ShoppingEntry& e : list.entries)
        FUZZ_CHECK(e.recipes == QStringList{QStringLiteral("r")});
}

void check(const QString& line)
{
    checkScaling(line);
    const IngredientAmount a = parse(line);
    const qsizetype size = line.size();
    FUZZ_CHECK(a.restStart >= 0 && a.restStart <= size);
    if (!a.hasAmount) {
        FUZZ_CHECK(!a.amountSpan.present() && !a.unit && !a.hasSize);
        return;
    }
    checkSpan(a.amountSpan, 0, size);
    FUZZ_CHECK(a.amountSpan.present());
    checkSpan(a.sizeSpan, a.amountSpan.end(), size);
    FUZZ_CHECK(a.hasSize == a.sizeSpan.present());
    FUZZ_CHECK(a.hasSize == (a.sizeUnit != nullptr));
    checkSpan(a.unitSpan, a.sizeSpan.present() ? a.sizeSpan.end() : a.amountSpan.end(), size);
    FUZZ_CHECK((a.unit != nullptr) == a.unitSpan.present());
    const qsizetype last = a.unitSpan.present() ? a.unitSpan.end() : a.sizeSpan.present() ? a.sizeSpan.end() : a.amountSpan.end();
    FUZZ_CHECK(a.restStart >= last);
    if (a.unit)
        FUZZ_CHECK(findUnit(a.unitText(line)) == a.unit);
    FUZZ_CHECK(a.amount.low <= a.amount.high);
    FUZZ_CHECK(a.amount.range == (a.amount.low < a.amount.high));
    checkNumberWritesBack(a.amount.low);
    checkNumberWritesBack(a.amount.high);
    // The amount's own text reads alone as the same amount ("a" only
    // before its unit).
    Quantity q;
    if (a.amount.form != NumberForm::Word || a.amount.low != 1) {
        FUZZ_CHECK(parseQuantity(a.amountSpan.of(line), q));
        FUZZ_CHECK(q.low == a.amount.low && q.high == a.amount.high);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    check(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    check(fuzz::utf16Text(data, size));
    return 0;
}
