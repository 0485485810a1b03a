#include "writers.h"

#include "fit.h"
#include "output_sink.h"
#include "record_text.h"

#include "data/amount.h"
#include "data/field_text.h"

#include <QByteArrayList>
#include <QHash>

namespace cko::convert {
namespace {

QByteArray ansiOf(const QString& text)
{
    return fieldBytes(text, int(text.size()));
}

bool wholeNumber(std::string_view v)
{
    return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The text column's width: a line of the layout ends by column 39, as the
// program that made the format writes it.
constexpr int kTextWidth = 28;

// Text on "-" continuation lines of the text column, broken at blanks.
void putLines(QByteArray& block, const QByteArray& text, bool first);

void putContinuation(QByteArray& block, const QByteArray& text)
{
    putLines(block, text, false);
}

// One ingredient in the text column: its first line, then "-"
// continuation lines.
void putIngredient(QByteArray& block, const QByteArray& whole)
{
    putLines(block, whole, true);
}

void putLines(QByteArray& block, const QByteArray& text, bool first)
{
    QByteArray rest = text.trimmed();
    while (!rest.isEmpty() || first) {
        const int room = first ? kTextWidth : kTextWidth - 1;
        qsizetype cut = rest.size();
        if (rest.size() > room) {
            cut = rest.lastIndexOf(' ', room);
            if (cut <= 0)
                cut = rest.indexOf(' ', room);
            if (cut <= 0)
                cut = rest.size();
        }
        block += QByteArray("           ") + (first ? "" : "-") + rest.left(cut).trimmed() + "\r\n";
        rest = rest.mid(cut).trimmed();
        first = false;
    }
}

bool quantityText(QStringView t)
{
    if (t.isEmpty() || t.size() > 7 || !t.back().isDigit())
        return false;
    for (QChar c : t)
        if (!(c.isDigit() && c.unicode() < 0x80) && c != u' ' && c != u'/' && c != u'.' && c != u'-' && c != u',')
            return false;
    return true;
}

// An ingredient that starts with an amount, and a unit that the format has
// a code for, in the format's own columns: the amount in columns 1-7, the
// code in 9-10, the rest from 12. It is laid out so that it reads back as
// the same line: a spelling of the unit other than the code goes into
// `units` (one spelling a code), and a line whose unit was spelt otherwise
// keeps that word in the text. False when the line does not start so.
bool putColumns(QByteArray& block, const QString& line, QHash<QString, QString>& units)
{
    if (line.isEmpty() || line[0] == u' ')
        return false;
    const amount::IngredientAmount a = amount::parse(line);
    if (!a.hasAmount || a.hasSize || a.amount.form == amount::NumberForm::Word)
        return false;
    const QString quantity = a.amountSpan.of(line).toString();
    if (!quantityText(quantity) || a.amountSpan.start != 0)
        return false;
    const QString rest = a.rest(line).toString();
    if (rest.startsWith(u'-') || rest.isEmpty())
        return false;
    QString code, text;
    if (a.unit && *a.mealMaster()) {
        const QString spelling = a.unitText(line).toString();
        code = QString::fromLatin1(a.mealMaster());
        // The line must be the amount, the unit and the rest, one blank apart.
        if (line != quantity + u' ' + spelling + u' ' + rest)
            return false;
        // The first spelling of a code is the one it stands for on the way
        // back (the code itself included); another one stays a word.
        if (!units.contains(code))
            units.insert(code, spelling);
        if (units.value(code) == spelling) {
            text = rest;
        } else {
            code.clear();
            text = spelling + u' ' + rest;
        }
    } else {
        // A unit without a code ("cloves") stays a word of the text.
        text = a.unit ? a.unitText(line).toString() + u' ' + rest : rest;
        if (line != quantity + u' ' + text)
            return false;
    }
    QByteArray first = ansiOf(quantity).rightJustified(7, ' ') + ' ' + ansiOf(code).leftJustified(2, ' ') + ' ';
    QByteArray body = ansiOf(text);
    // The rest of a long one on continuation lines.
    qsizetype cut = body.size();
    if (body.size() > kTextWidth) {
        cut = body.lastIndexOf(' ', kTextWidth);
        if (cut <= 0)
            cut = body.size();
    }
    block += first + body.left(cut) + "\r\n";
    if (cut < body.size())
        putContinuation(block, body.mid(cut).trimmed());
    return true;
}

// A note of the directions as a paragraph of its own.
void putNote(QByteArray& block, const QString& label, const QString& value)
{
    const QStringList lines = wrapDirections({label + QStringLiteral(": ") + value}, 76, 1000, nullptr);
    block += "\r\n";
    for (const QString& l : lines)
        block += "  " + ansiOf(l) + "\r\n";
}

// The note's text when it still says what the field says, at more length.
QString longer(const DirectionParts& parts, QStringView label, const QString& field)
{
    const QString n = parts.note(label);
    return !n.isEmpty() && n.startsWith(field) ? n : field;
}

// Whether the categories line alone gives the five attributes back, each
// into its own list, as the converter reads it.
bool categoriesSay(const std::array<QString, 5>& attributes, const QStringList& keywords)
{
    static const WordLists lists = WordLists::standard(nullptr);
    // The order of the line: Group, Course, Cuisine, Effort, Temp; the lists
    // are offered in that order too.
    std::array<QString, 5> got;
    std::array<bool, 5> taken{};
    QStringList words;
    for (const QString& a : attributes)
        if (!a.isEmpty())
            words << a;
    words << keywords;
    for (const QString& w : words)
        for (const auto& [i, word] : lists.find(w.trimmed())) {
            if (taken[i])
                continue;
            got[i] = word;
            taken[i] = true;
            break;
        }
    return got == attributes;
}

// The direction lines, each laid out so that it reads back as a direction:
// until one has ended the ingredients, a line that would read as an
// ingredient ("1 1/2 cups of the stock go in") stands at another indent,
// where it does not; a line that would read as a section heading
// ("-----SAUCE-----") goes on the line before it in its paragraph, which
// the reader joins to it anyway (one that stands alone, on the last line of
// the paragraph before: its words come back, in that paragraph).
QByteArray directionLines(const QStringList& body)
{
    QByteArrayList out;
    bool ingredientsEnded = false;
    for (const QString& line : body) {
        const QByteArray text = ansiOf(line);
        if (line.trimmed().isEmpty()) {
            out << "  " + text;
            continue;
        }
        QByteArray written = "  " + text;
        MealMasterLine kind = mealMasterLineKind(ansi::toUnicode(written));
        if (kind == MealMasterLine::Heading) {
            // The line before, or, when it starts a paragraph, the last line
            // of the paragraph before (it then stands in that paragraph).
            qsizetype before = out.size() - 1;
            while (before >= 0 && out[before].trimmed().isEmpty())
                --before;
            if (before >= 0) {
                out[before] += ' ' + text.trimmed();
                continue;
            }
        }
        if (kind == MealMasterLine::Ingredient && !ingredientsEnded)
            for (const char* indent : {" ", "   ", "", "    ", "     "}) {
                const QByteArray other = indent + text;
                if (mealMasterLineKind(ansi::toUnicode(other)) == MealMasterLine::Other) {
                    written = other;
                    kind = MealMasterLine::Other;
                    break;
                }
            }
        ingredientsEnded = ingredientsEnded || kind == MealMasterLine::Other;
        out << written;
    }
    QByteArray block;
    for (const QByteArray& l : out)
        block += l + "\r\n";
    return block;
}

constexpr const char* kAttributeLabels[5] = {"Group", "Course", "Cuisine", "Effort", "Temp"};

} // namespace

QStringList attributeNotes(const RecipeRecord& r)
{
    const std::array<QString, 5> attributes = {textOf(r.Group), textOf(r.Course), textOf(r.Cuisine), textOf(r.Effort),
                                               textOf(r.Temp)};
    QStringList notes;
    if (!categoriesSay(attributes, {}))
        for (std::size_t i = 0; i < attributes.size(); ++i)
            if (!attributes[i].isEmpty())
                notes << QString::fromLatin1(kAttributeLabels[i]) + QStringLiteral(": ") + attributes[i];
    return notes;
}

// The header, title, categories and yield lines of version 8; each
// ingredient in the amount, unit and text columns as far as it reads back
// the same (putColumns), else in the text column (column 12), a long one on
// "-" continuation lines; then the directions. What the layout has no place
// for (the time, the comment, the notes, attributes that the categories
// would not give back, the units' spellings) follows them as labelled
// paragraphs.
bool writeMealMaster(const Records& recipes, SaveSink& sink)
{
    BufferedOut out(sink);
    for (const RecipeRecord* r : recipes) {
        const DirectionParts parts = splitDirections(linesOf(r->directionLines(), r->Directions));
        QByteArray block = "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n\r\n";
        block += "      Title: " + ansiOf(longer(parts, u"Name", textOf(r->Name))) + "\r\n";
        const std::array<QString, 5> attributes = {textOf(r->Group), textOf(r->Course), textOf(r->Cuisine),
                                                   textOf(r->Effort), textOf(r->Temp)};
        QStringList keywords;
        for (const QString& k : parts.note(u"Keywords").split(u','))
            if (!k.trimmed().isEmpty())
                keywords << k.trimmed();
        QStringList categories;
        for (const QString& a : attributes)
            if (!a.isEmpty())
                categories << a;
        block += " Categories: " + ansiOf((categories + keywords).join(QStringLiteral(", "))) + "\r\n";
        const QString yield = longer(parts, u"Yield", textOf(r->Serves));
        block += "      Yield: " + ansiOf(yield) + (wholeNumber(r->Serves.view()) && yield == textOf(r->Serves) ? " servings" : "") + "\r\n";
        block += "\r\n";
        QStringList raw;
        for (int i = 0; i < r->ingredientLines(); ++i)
            raw << QString::fromLatin1(r->Ingredients[i].view().data(), qsizetype(r->Ingredients[i].size()));
        QHash<QString, QString> units;
        for (const QString& whole : wholeIngredients(raw)) {
            if (whole.trimmed().isEmpty())
                continue;
            if (!putColumns(block, ansi::toUnicode(whole.toLatin1()), units))
                putIngredient(block, whole.toLatin1());
        }
        block += "\r\n";
        block += directionLines(parts.body);
        for (const Note& n : parts.notes) {
            static constexpr QStringView inHeader[] = {u"Name", u"Yield", u"Keywords", u"Comment"};
            if (std::none_of(std::begin(inHeader), std::end(inHeader), [&](QStringView t) { return n.label.compare(t, Qt::CaseInsensitive) == 0; }))
                putNote(block, n.label, n.value);
        }
        if (!r->Total.empty())
            putNote(block, QStringLiteral("Total time"), textOf(r->Total));
        if (!r->Comment.empty())
            putNote(block, QStringLiteral("Comment"), longer(parts, u"Comment", textOf(r->Comment)));
        if (std::any_of(units.cbegin(), units.cend(), [&](const QString& v) { return units.key(v) != v; })) {
            // The spellings of the units, for the way back.
            QStringList pairs;
            for (auto it = units.cbegin(); it != units.cend(); ++it)
                if (it.key() != it.value())
                    pairs << it.key() + u' ' + it.value();
            pairs.sort();
            putNote(block, QStringLiteral("Units"), pairs.join(QStringLiteral(", ")));
        }
        if (!categoriesSay(attributes, keywords))
            for (std::size_t i = 0; i < attributes.size(); ++i)
                if (!attributes[i].isEmpty())
                    putNote(block, QString::fromLatin1(kAttributeLabels[i]), attributes[i]);
        block += "\r\nMMMMM\r\n\r\n";
        if (!out.put(block))
            return false;
    }
    return out.flush();
}

} // namespace cko::convert
