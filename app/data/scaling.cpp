/*
 * Cuts an ingredient line into text, number and unit pieces once, then writes the line for a
 * factor by multiplying only the number pieces. Cutter walks the line from left to right: each
 * number or unit first turns the text before it into a piece, then moves `textFrom` past itself,
 * so the pieces joined together give the line again. Calls that add pieces must therefore come in
 * line order, with finish() last. A unit piece holds the index of the number that decides between
 * its singular and plural.
 */
#include "data/scaling.h"

#include <cmath>
#include <cstring>

namespace cko::amount {

namespace {

// `word` in the capitals of `written`: "Cups" for "Cup", "CUPS" for "CUP".
QString inCapitalsOf(const char* word, QStringView written)
{
    // Case is copied only as far as it can be told: a lone capital counts as a capitalised first
    // letter, not as a word in capitals.
    QString w = QString::fromLatin1(word);
    bool anyLower = false, anyUpper = false;
    for (const QChar c : written) {
        anyLower |= c.isLower();
        anyUpper |= c.isUpper();
    }
    if (anyUpper && !anyLower && written.size() > 1)
        return w.toUpper();
    if (!written.isEmpty() && written.front().isUpper() && !w.isEmpty())
        w[0] = w[0].toUpper();
    return w;
}

// `s` is only a view, so the caller's text must outlive the Cutter. The pieces hold their own
// copies, so the result does not depend on it.
class Cutter {
public:
    explicit Cutter(QStringView line) : s(line) {}

    ScalableLine cut()
    {
        const IngredientAmount a = parse(s);
        // Finishing here makes the whole line one text piece.
        if (!a.hasAmount || (a.unit && a.unit->kind == UnitKind::None))
            return finish(false);
        // Kept now because alternates() may add further numbers before the unit. In "1½ (7 g)
        // teaspoons" the word "teaspoons" still follows piece 0 (1½), not the 7.
        const int decider = amount(a, 0);
        if (a.sizeIsEquivalent())
            alternates(a.sizeSpan.start, a.sizeSpan.end());
        if (a.unit) {
            unit(a.unitSpan, a.unit, decider);
            // "1 cup (240 ml)" is the cup again; "1 package (8 oz)" is the
            // size of each package.
            if (a.unit->kind == UnitKind::Volume || a.unit->kind == UnitKind::Weight)
                alternates(a.unitSpan.end(), s.size());
        }
        return finish(true);
    }

private:
    // The amount's number pieces (two for a range); the index of the one
    // its unit follows.
    int amount(const IngredientAmount& a, qsizetype offset)
    {
        const bool metric = a.unit && a.unit->metric;
        const qsizetype start = offset + a.amountSpan.start;
        const qsizetype end = offset + a.amountSpan.end();
        if (!a.amount.range)
            return number(start, end, a.amount.low, a.amount, metric);
        const qsizetype sep = offset + a.rangeSeparator.start;
        number(start, sep, a.amount.low, a.amount, metric);
        // For a range the high end decides the unit word, so "1-2 cups" counts as 2. The separator
        // between the two numbers becomes a text piece through textUpTo().
        return number(sep + a.rangeSeparator.length, end, a.amount.high, a.amount, metric);
    }

    int number(qsizetype start, qsizetype end, double value, const Quantity& q, bool metric)
    {
        textUpTo(start);
        LinePiece p;
        p.kind = LinePiece::Kind::Number;
        p.text = s.sliced(start, end - start).toString();
        p.value = value;
        p.form = q.form;
        p.decimalPoint = q.decimalPoint;
        p.metric = metric;
        out.pieces.push_back(std::move(p));
        textFrom = end;
        return static_cast<int>(out.pieces.size() - 1);
    }

    void unit(Span span, const Unit* u, int decider)
    {
        textUpTo(span.start);
        LinePiece p;
        p.kind = LinePiece::Kind::Unit;
        const QStringView written = span.of(s);
        p.text = written.toString();
        QStringView word = written;
        if (word.endsWith(u'.'))
            word.chop(1);
        // Only a unit written by its name or plural can change its form. An abbreviation gets its
        // own text for both forms and so stays the same at every factor.
        const bool hasPlural = std::strcmp(u->name, u->plural) != 0;
        if (hasPlural && (word.compare(QLatin1StringView(u->name), Qt::CaseInsensitive) == 0
                          || word.compare(QLatin1StringView(u->plural), Qt::CaseInsensitive) == 0)) {
            p.singular = inCapitalsOf(u->name, word);
            p.plural = inCapitalsOf(u->plural, word);
        } else {
            p.singular = p.plural = p.text;
        }
        p.number = decider;
        out.pieces.push_back(std::move(p));
        textFrom = span.end();
    }

    // The same amount in other units, or a measure added, from `from` up to
    // `limit`: "/ 160 g", "(1/2 cup)", "plus 2 tablespoons", "(2 oz/60 g)".
    void alternates(qsizetype from, qsizetype limit)
    {
        // `p` counts from the start of the line, while parse() sees only a slice, so `p` is added
        // to its spans. For "(2 oz/60 g)" the loop skips the bracket, takes "2 oz", skips the
        // slash, takes "60 g" and skips the last bracket.
        qsizetype p = from;
        while (p < limit) {
            const QChar c = s[p];
            if (c.isSpace() || c == u'/' || c == u'(' || c == u')' || c == u'+' || c == u'=') {
                ++p;
                continue;
            }
            if (limit - p > 4 && s.sliced(p, 4).compare(QLatin1StringView("plus"), Qt::CaseInsensitive) == 0
                && s[p + 4].isSpace()) {
                p += 4;
                continue;
            }
            const IngredientAmount a = parse(s.sliced(p, limit - p));
            // The first thing that is not a plain volume or weight ends the search, as "flour"
            // does in "1 cup (240 ml) flour". What is left becomes text in finish().
            if (!a.hasAmount || a.hasSize || !a.unit || a.amount.form == NumberForm::Word
                || (a.unit->kind != UnitKind::Volume && a.unit->kind != UnitKind::Weight))
                return;
            const int decider = amount(a, p);
            unit({p + a.unitSpan.start, a.unitSpan.length}, a.unit, decider);
            p += a.unitSpan.end();
        }
    }

    void textUpTo(qsizetype pos)
    {
        if (pos > textFrom) {
            LinePiece p;
            p.text = s.sliced(textFrom, pos - textFrom).toString();
            out.pieces.push_back(std::move(p));
        }
        // Never moves back, so no character gets into two pieces.
        textFrom = std::max(textFrom, pos);
    }

    ScalableLine finish(bool scalable)
    {
        textUpTo(s.size());
        out.scalable = scalable;
        // Empties `out`, so cut() can run only once for each Cutter. The move is spelled out
        // because `out` is a member, which a plain return would copy.
        return std::move(out);
    }

    QStringView s;
    ScalableLine out;
    qsizetype textFrom = 0;
};

} // namespace

ScalableLine scalableLine(QStringView line)
{
    return Cutter(line).cut();
}

QString ScalableLine::write(double factor) const
{
    QString text;
    // A factor that is zero, negative, infinite or not a number leaves the line as written, just
    // as 1 does.
    const bool multiply = scalable && factor != 1 && std::isfinite(factor) && factor > 0;
    for (const LinePiece& p : pieces) {
        if (!multiply || p.kind == LinePiece::Kind::Text) {
            text += p.text;
        } else if (p.kind == LinePiece::Kind::Number) {
            text += writeNumber(p.value * factor, p.form, p.decimalPoint, p.metric);
        } else {
            // The word changes only when the amount crosses 1. "2 cups" times 1/2 goes from many
            // to one and takes "cup"; "3 cups" times 1/2 is 1.5, still many, and keeps the word as
            // written.
            const double before = p.number >= 0 ? pieces.at(p.number).value : 1;
            const bool wasMany = before > 1;
            const bool isMany = before * factor > 1;
            text += wasMany == isMany ? p.text : isMany ? p.plural : p.singular;
        }
    }
    return text;
}

QString scaleLine(QStringView line, double factor, bool* scaled)
{
    const ScalableLine cut = scalableLine(line);
    // Tells whether the line can be scaled, so it is also true for a factor of 1, when the text
    // does not change.
    if (scaled)
        *scaled = cut.scalable;
    return cut.write(factor);
}

double servingsFactor(double served, double wanted)
{
    // Written as !(x > 0) so that NaN, which fails every comparison, is caught too. 4 served and 6
    // wanted give 1.5.
    if (!(served > 0) || !(wanted > 0) || !std::isfinite(served) || !std::isfinite(wanted))
        return 1;
    return wanted / served;
}

} // namespace cko::amount
