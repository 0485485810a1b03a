#include "fit.h"
#include "record_text.h"

#include "data/ansi_text.h"
#include "settings/choice_lists.h"
#include "settings/settings_file.h"

#include <QRegularExpression>

namespace cko::convert {
namespace {

// The lists in the order of WordLists.
const std::array<Choice, 5> kLists = {Choice::Group, Choice::Course, Choice::Cuisine, Choice::Effort, Choice::Temp};
const std::array<const char*, 5> kLabels = {"group", "course", "cuisine", "effort", "temp"};

// The left-out part of a text, short enough for one message line.
QString shown(const QString& text)
{
    constexpr int kShown = 40;
    QString t = text;
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (t.size() > kShown)
        return QLatin1Char('"') + t.left(kShown) + QStringLiteral("\"...");
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// What a message calls a field: "name", "ingredient line 3"; made only
// when a message needs it.
struct Label {
    const char* name;
    int number = 0;
    QString text() const
    {
        const QString n = QString::fromLatin1(name);
        return number ? n + QLatin1Char(' ') + QString::number(number) : n;
    }
};

class Fitter {
public:
    Fitter(const SourceRecipe& source, std::vector<Cut>& cuts) : source_(source), cuts_(cuts) {}

    void cut(const QString& text) { cuts_.push_back({source_.place, source_.title, text}); }

    // The text in Windows-1252; a character without a byte becomes the
    // letter it is built on when that has one, else '?', with a message.
    QByteArray ansi(const QString& text, const QString& what)
    {
        bool all = true;
        QByteArray bytes = ansi::fromUnicode(text, '?', &all);
        if (all)
            return bytes;
        bytes.clear();
        bytes.reserve(text.size());
        QString missing;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text.at(i);
            int b = ansi::fromChar(ch.unicode());
            if (b >= 0) {
                bytes.append(static_cast<char>(b));
                continue;
            }
            QString whole(ch);
            if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                whole += text.at(++i);
            QByteArray written;
            const QString plain = whole.normalized(QString::NormalizationForm_KD);
            for (QChar p : plain) {
                const int pb = ansi::fromChar(p.unicode());
                if (pb >= 0 && p.category() != QChar::Mark_NonSpacing)
                    written.append(static_cast<char>(pb));
            }
            if (written.isEmpty() || written.size() > 3)
                written = "?";
            bytes.append(written);
            if (missing.size() < 200)
                missing += QStringLiteral(" \"%1\" (U+%2) as \"%3\",")
                               .arg(whole)
                               .arg(whole.toUcs4().value(0), 4, 16, QLatin1Char('0'))
                               .arg(ansi::toUnicode(written));
        }
        missing.chop(1);
        cut(QStringLiteral("%1: no Windows-1252 character for%2").arg(what, missing));
        return bytes;
    }

    // The text's bytes in Windows-1252, plain text copied straight.
    QByteArray bytes(QStringView text, const QString& what)
    {
        QByteArray out(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            const int b = c < 0x80 ? c : ansi::fromChar(c);
            if (b < 0)
                return ansi(text.toString(), what);
            out[i] = static_cast<char>(b);
        }
        return out;
    }

    // Stores the text, or as much of it as fits, with a message for the
    // rest. Plain text that fits is copied straight into the field.
    template <int N>
    void put(CountedString<N>& field, QStringView text, const Label& what)
    {
        if (text.size() <= N) {
            char bytes[N];
            qsizetype i = 0;
            for (; i < text.size(); ++i) {
                const char16_t c = text[i].unicode();
                const int b = c < 0x80 ? c : ansi::fromChar(c);
                if (b < 0)
                    break;
                bytes[i] = static_cast<char>(b);
            }
            if (i == text.size()) {
                field.assign(std::string_view(bytes, static_cast<std::size_t>(i)));
                return;
            }
        }
        const QByteArray bytes = ansi(text.toString(), what.text());
        if (bytes.size() > N)
            cut(QStringLiteral("%1 cut to %2 characters, %3 left out")
                    .arg(what.text())
                    .arg(N)
                    .arg(shown(ansi::toUnicode(bytes.mid(N)))));
        field.assign(std::string_view(bytes.constData(), static_cast<std::size_t>(std::min<qsizetype>(bytes.size(), N))));
    }

private:
    const SourceRecipe& source_;
    std::vector<Cut>& cuts_;
};


// The yield's whole number: leading blanks, then digits. A yield that says
// more than "N", "N servings" or the like is reported.
QString servesFrom(const QString& yield, bool* wordy)
{
    *wordy = false;
    const QStringView y = QStringView(yield).trimmed();
    if (y.isEmpty())
        return {};
    qsizetype digits = 0;
    while (digits < y.size() && y[digits].isDigit() && y[digits].unicode() < 0x80)
        ++digits;
    if (digits > 0) {
        QStringView rest = y.sliced(digits).trimmed();
        if (rest.endsWith(u'.'))
            rest.chop(1);
        static const char16_t* const plain[] = {u"serving", u"servings", u"serves", u"portion", u"portions",
                                                u"people", u"person", u"persons"};
        bool isPlain = rest.isEmpty();
        for (const char16_t* w : plain)
            isPlain = isPlain || rest.compare(QStringView(w), Qt::CaseInsensitive) == 0;
        const QString number = y.first(digits).toString();
        *wordy = !isPlain;
        return number;
    }
    static thread_local const QRegularExpression number(QStringLiteral("\\d+"));
    const auto n = number.match(y);
    *wordy = true;
    return n.hasMatch() ? n.captured(0) : QString();
}

} // namespace

WordLists WordLists::standard(const SettingsFile* userWords)
{
    WordLists lists;
    // The user's words of every list, in the order of Choice.
    const std::array<QStringList, 5> user = userWords ? loadAllChoiceWords(*userWords) : std::array<QStringList, 5>{};
    for (std::size_t i = 0; i < kLists.size(); ++i) {
        lists.words[i] = entryChoices(kLists[i]).items;
        for (const QString& w : user[static_cast<std::size_t>(kLists[i])])
            if (!w.isEmpty())
                lists.words[i] << w;
    }
    for (std::size_t i = 0; i < lists.words.size(); ++i)
        for (const QString& w : lists.words[i]) {
            auto& places = lists.byWord_[w.toCaseFolded()];
            const bool known = std::any_of(places.begin(), places.end(), [&](const auto& p) { return p.first == i; });
            if (!known)
                places.emplace_back(i, w);
        }
    return lists;
}

const std::vector<std::pair<std::size_t, QString>>& WordLists::find(const QString& word) const
{
    static const std::vector<std::pair<std::size_t, QString>> none;
    const auto it = byWord_.constFind(word.toCaseFolded());
    return it == byWord_.cend() ? none : *it;
}

QString minutesAsTotal(int minutes)
{
    if (minutes < 0 || minutes >= 100 * 60)
        return {};
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

namespace {

using Words = std::vector<QStringView>;

// The words of a text, split at every run of blanks and line breaks, added
// to `out` while `room` (characters other than blanks) lasts; the words
// beyond are only counted into *beyond, each with the blank before it.
void wordsOf(QStringView text, Words& out, qsizetype& room, qsizetype* beyond)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < n && !text[i].isSpace())
            ++i;
        if (i == start)
            continue;
        if (room > 0) {
            out.push_back(text.sliced(start, i - start));
            room -= i - start;
        } else {
            *beyond += 1 + (i - start);
        }
    }
}

enum class Breaks { RunOn, OwnLine, EmptyLine };

// Lays the words into lines of at most `width` characters, at most maxLines
// of them; false when they do not all fit, *overflow then gets the rest.
bool wrap(const std::vector<Words>& paragraphs, Breaks breaks, int width, int maxLines, QStringList* lines,
          Overflow* overflow)
{
    lines->clear();
    QString current;
    current.reserve(width);
    auto flush = [&] {
        if (current.isEmpty())
            return true;
        if (lines->size() >= maxLines)
            return false;
        *lines << QString(current.constData(), current.size());
        current.truncate(0); // keeps its room for the next line
        return true;
    };
    auto rest = [&](std::size_t p, std::size_t w, QStringView partOfWord) {
        if (!overflow)
            return false;
        Overflow o;
        auto add = [&](QStringView piece) {
            if (o.size > 0) {
                ++o.size;
                if (o.head.size() < Overflow::kHeadSize)
                    o.head += QLatin1Char(' ');
            }
            o.size += piece.size();
            if (o.head.size() < Overflow::kHeadSize)
                o.head += piece.first(std::min(piece.size(), Overflow::kHeadSize - o.head.size()));
        };
        if (!current.isEmpty())
            add(current);
        if (!partOfWord.isEmpty())
            add(partOfWord);
        for (; p < paragraphs.size(); ++p, w = 0)
            for (; w < paragraphs[p].size(); ++w)
                add(paragraphs[p][w]);
        *overflow = std::move(o);
        return false;
    };
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        if (breaks != Breaks::RunOn && !flush())
            return rest(p, 0, {});
        if (breaks == Breaks::EmptyLine && p > 0) {
            if (lines->size() >= maxLines)
                return rest(p, 0, {});
            *lines << QString();
        }
        const Words& words = paragraphs[p];
        for (std::size_t w = 0; w < words.size(); ++w) {
            QStringView word = words[w];
            if ((current.isEmpty() ? 0 : current.size() + 1) + word.size() <= width) {
                if (!current.isEmpty())
                    current += QLatin1Char(' ');
                current += word;
                continue;
            }
            if (!flush())
                return rest(p, w, {});
            // A word longer than a line fills lines of its own.
            while (word.size() > width) {
                if (lines->size() >= maxLines)
                    return rest(p, w + 1, word);
                *lines << word.first(width).toString();
                word = word.sliced(width);
            }
            current.append(word);
        }
    }
    if (!flush())
        return rest(paragraphs.size(), 0, {});
    if (overflow)
        *overflow = {};
    return true;
}

} // namespace

QStringList wrapDirections(const QStringList& paragraphs, int width, int maxLines, Overflow* overflow)
{
    // Words past this many characters never fit into the lines, so they need
    // no place of their own.
    std::vector<Words> words;
    qsizetype room = std::max(kKeptText, qsizetype(width + 1) * maxLines + width), beyond = 0;
    for (const QString& p : paragraphs) {
        Words w;
        wordsOf(p, w, room, &beyond);
        if (!w.empty())
            words.push_back(std::move(w));
    }
    QStringList lines;
    if (beyond == 0)
        for (Breaks breaks : {Breaks::EmptyLine, Breaks::OwnLine})
            if (wrap(words, breaks, width, maxLines, &lines, nullptr)) {
                if (overflow)
                    *overflow = {};
                return lines;
            }
    wrap(words, Breaks::RunOn, width, maxLines, &lines, overflow);
    if (overflow && beyond > 0)
        overflow->size += beyond;
    return lines;
}

namespace {

// "1 hr 30 min", "20 min": a time as a person writes it, which the readers
// of times take back.
QString spokenTime(int minutes)
{
    const int h = minutes / 60, m = minutes % 60;
    if (h && m)
        return QStringLiteral("%1 hr %2 min").arg(h).arg(m);
    if (h)
        return QStringLiteral("%1 hr").arg(h);
    return QStringLiteral("%1 min").arg(m);
}

bool sameLabel(const QString& a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

Fitted fitRecipe(const SourceRecipe& s, const WordLists& lists)
{
    Fitted out;
    out.record = newRecord();
    RecipeRecord& r = *out.record;
    Fitter f(s, out.cuts);

    // What has no field of its own, for the end of the directions.
    std::vector<Note> notes;
    auto addNote = [&](const QString& label, const QString& value) {
        const QString v = value.simplified();
        if (!v.isEmpty())
            notes.push_back({label, v});
    };

    {
        const QByteArray name = f.bytes(s.title, QStringLiteral("name"));
        r.Name.assign(std::string_view(name.constData(), static_cast<std::size_t>(std::min<qsizetype>(name.size(), Name20::capacity))));
        if (name.size() > Name20::capacity)
            addNote(QStringLiteral("Name"), ansi::toUnicode(name));
    }

    QStringList directions = s.directions;
    QString comment = s.comment;
    std::optional<QString> total = s.total;
    std::array<std::optional<QString>, 5> direct = {s.group, s.course, s.cuisine, s.effort, s.temp};
    // The notes that a recipe written out by this converter carries behind
    // its directions come back into their fields.
    std::vector<Note> carried;
    QHash<QString, QString> unitSpellings;
    if (!s.directionsAreLines) {
        static thread_local const QRegularExpression totalLine(QStringLiteral("^\\d\\d:\\d\\d$"));
        while (!directions.isEmpty()) {
            const QString& last = directions.last();
            if (last.trimmed().isEmpty()) {
                directions.removeLast();
                continue;
            }
            Note n;
            if (!noteOf(last, &n))
                break;
            carried.insert(carried.begin(), n);
            directions.removeLast();
        }
        const bool anyDirect = std::any_of(direct.begin(), direct.end(), [](const auto& d) { return d.has_value(); });
        bool carriedDirect = false;
        for (auto it = carried.begin(); it != carried.end();) {
            bool taken = false;
            if (sameLabel(it->label, u"Total time") && totalLine.match(it->value).hasMatch()) {
                taken = true;
                if (!total && !s.totalMinutes && !s.prepMinutes && !s.cookMinutes)
                    total = it->value;
            } else if (sameLabel(it->label, u"Units")) {
                // "tb tbsp, ts tsp": the spellings our writer put into codes.
                for (const QString& pair : it->value.split(u','))
                    if (const QString p = pair.trimmed(); p.indexOf(u' ') > 0)
                        unitSpellings.insert(p.first(p.indexOf(u' ')), p.sliced(p.indexOf(u' ') + 1));
                taken = true;
            } else if (sameLabel(it->label, u"Comment") && (comment.isEmpty() || comment == it->value)) {
                comment = it->value;
                taken = true;
            } else if (!anyDirect) {
                for (std::size_t k = 0; k < kLabels.size(); ++k)
                    if (sameLabel(it->label, QString::fromLatin1(kLabels[k]))) {
                        direct[k] = it->value;
                        carriedDirect = taken = true;
                    }
            }
            it = taken ? carried.erase(it) : it + 1;
        }
        if (carriedDirect)
            for (auto& d : direct)
                if (!d)
                    d = QString();
    }

    // The five attributes: the record's own fields when the input carries
    // them, else the categories that a word list holds.
    std::array<Name20*, 5> fields = {&r.Group, &r.Course, &r.Cuisine, &r.Effort, &r.Temp};
    const bool haveDirect = std::any_of(direct.begin(), direct.end(), [](const auto& d) { return d.has_value(); });
    QStringList leftOver;
    if (haveDirect) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (direct[i].has_value())
                f.put(*fields[i], *direct[i], Label{kLabels[i]});
        // The attributes came from the notes: the categories that are none
        // of them are keywords.
        const bool fromReader = std::any_of(direct.begin(), direct.end(), [](const auto& d) { return d.has_value(); })
            && (s.group || s.course || s.cuisine || s.effort || s.temp);
        if (!fromReader)
            for (const QString& raw : s.categories) {
                const QString category = raw.trimmed();
                if (!category.isEmpty()
                    && std::none_of(direct.begin(), direct.end(), [&](const auto& d) { return d && d->compare(category, Qt::CaseInsensitive) == 0; }))
                    leftOver << category;
            }
    } else {
        std::array<bool, 5> taken{};
        for (const QString& raw : s.categories) {
            const QString category = raw.trimmed();
            if (category.isEmpty())
                continue;
            bool placed = false;
            for (const auto& [i, word] : lists.find(category)) {
                if (taken[i])
                    continue;
                f.put(*fields[i], word, Label{kLabels[i]});
                taken[i] = placed = true;
                break;
            }
            if (!placed)
                leftOver << category;
        }
    }

    if (s.serves) {
        f.put(r.Serves, *s.serves, Label{"serves"});
    } else {
        bool wordy = false;
        f.put(r.Serves, servesFrom(s.yield, &wordy), Label{"serves"});
        if (wordy)
            addNote(QStringLiteral("Yield"), ansi::toUnicode(f.bytes(s.yield, QStringLiteral("yield"))));
    }

    for (const auto& [label, value] : s.extra)
        addNote(label, ansi::toUnicode(f.bytes(value, label.toLower())));

    if (total) {
        f.put(r.Total, *total, Label{"total time"});
    } else {
        std::optional<int> minutes = s.totalMinutes;
        if (!minutes && (s.prepMinutes || s.cookMinutes))
            minutes = s.prepMinutes.value_or(0) + s.cookMinutes.value_or(0);
        if (minutes) {
            const QString t = minutesAsTotal(*minutes);
            if (t.isEmpty() && *minutes >= 0)
                f.cut(QStringLiteral("total time %1:%2 is 100 hours or more, left out")
                          .arg(*minutes / 60)
                          .arg(*minutes % 60, 2, 10, QLatin1Char('0')));
            f.put(r.Total, t, Label{"total time"});
        }
    }
    // Prep and cook times given apart, unless the total alone says it.
    const bool split = (s.prepMinutes && s.cookMinutes) || (s.totalMinutes && (s.prepMinutes || s.cookMinutes));
    if (split && s.prepMinutes && *s.prepMinutes > 0)
        addNote(QStringLiteral("Prep time"), spokenTime(*s.prepMinutes));
    if (split && s.cookMinutes && *s.cookMinutes > 0)
        addNote(QStringLiteral("Cook time"), spokenTime(*s.cookMinutes));

    // The comment, then the categories without a place while there is room;
    // a longer comment goes whole behind the directions, and so do the
    // categories that find no room.
    QByteArray commentBytes = f.ansi(comment, QStringLiteral("comment"));
    if (commentBytes.size() > Line40::capacity)
        addNote(QStringLiteral("Comment"), ansi::toUnicode(commentBytes));
    commentBytes.truncate(Line40::capacity);
    bool anyCategory = false;
    QStringList keywords;
    for (const QString& category : leftOver) {
        const QByteArray c = f.ansi(category, QStringLiteral("category"));
        const char* separator = commentBytes.isEmpty() ? "" : (anyCategory ? ", " : "; ");
        const QByteArray joined = commentBytes + separator + c;
        if (joined.size() <= Line40::capacity && keywords.isEmpty()) {
            commentBytes = joined;
            anyCategory = true;
            continue;
        }
        keywords << ansi::toUnicode(c);
    }
    r.Comment.assign(std::string_view(commentBytes.constData(), static_cast<std::size_t>(commentBytes.size())));
    if (!keywords.isEmpty())
        addNote(QStringLiteral("Keywords"), keywords.join(QStringLiteral(", ")));

    // The notes that came with the recipe and were not made again here,
    // behind the name, the yield and the texts of the reader, before the
    // times, the comment and the keywords, as they went out.
    {
        std::vector<Note> ordered;
        auto tail = [](const Note& n) {
            return sameLabel(n.label, u"Prep time") || sameLabel(n.label, u"Cook time") || sameLabel(n.label, u"Comment")
                || sameLabel(n.label, u"Keywords");
        };
        for (const Note& n : notes)
            if (!tail(n))
                ordered.push_back(n);
        for (const Note& n : carried)
            if (std::none_of(notes.begin(), notes.end(), [&](const Note& m) { return sameLabel(m.label, n.label); }))
                ordered.push_back(n);
        for (const Note& n : notes)
            if (tail(n))
                ordered.push_back(n);
        notes = std::move(ordered);
    }

    // Ingredients: each whole, a long one on continuation lines, as long as
    // the record's lines last. One that would take the room of all those
    // after it is cut to the lines it can have.
    {
        QStringList whole = wholeIngredients(s.ingredients);
        if (!unitSpellings.isEmpty()) {
            // "1 1/2 tb flour" back to the spelling it had.
            static thread_local const QRegularExpression coded(QStringLiteral("^([0-9 ./,-]*[0-9]) (\\S+) "));
            for (QString& line : whole)
                if (const auto m = coded.match(line); m.hasMatch() && unitSpellings.contains(m.captured(2)))
                    line.replace(m.capturedStart(2), m.capturedLength(2), unitSpellings.value(m.captured(2)));
        }
        std::vector<QByteArray> bytes;
        std::vector<QList<QByteArray>> laid;
        for (qsizetype i = 0; i < whole.size(); ++i) {
            bytes.push_back(f.bytes(whole[i], Label{"ingredient line", int(i + 1)}.text()));
            // One that goes on takes single blanks between its words, which
            // is what its lines give back when they are joined.
            if (bytes.back().size() > Line40::capacity)
                bytes.back() = bytes.back().simplified();
            laid.push_back(layIngredient(bytes.back(), Line40::capacity, kMaxLines + 1));
        }
        int used = 0;
        qsizetype i = 0;
        for (; i < whole.size(); ++i) {
            const int room = kMaxLines - used;
            if (room <= 0)
                break;
            if (laid[i].size() > room) {
                // The lines of the ingredients after this one, as many as fit.
                const qsizetype after = std::min<qsizetype>(whole.size() - i - 1, room - 1);
                const int keep = int(room - after);
                if (keep < 1)
                    break;
                qsizetype laidTo = 0;
                laid[i] = layIngredient(bytes[i], Line40::capacity, keep, &laidTo);
                f.cut(QStringLiteral("%1 cut to %2 characters, %3 left out")
                          .arg(Label{"ingredient line", int(i + 1)}.text())
                          .arg(laidTo)
                          .arg(shown(ansi::toUnicode(bytes[i].mid(laidTo)))));
            }
            for (const QByteArray& l : laid[i])
                r.Ingredients[used++].assign(std::string_view(l.constData(), static_cast<std::size_t>(l.size())));
        }
        r.IngredientCount.set(static_cast<std::int16_t>(used));
        if (i < whole.size())
            f.cut(QStringLiteral("%1 ingredient lines beyond 40 left out, from %2")
                      .arg(whole.size() - i + s.ingredientsNotKept)
                      .arg(shown(whole[i])));
    }

    // Lines that already end in notes (a record's own lines) keep them and
    // get no second copy.
    if (s.directionsAreLines) {
        const DirectionParts had = splitDirections(directions.mid(0, kMaxLines));
        std::erase_if(notes, [&](const Note& n) { return !had.note(n.label).isEmpty(); });
    }
    // Laid out in the characters the record will hold, so that a character
    // written as more than one byte cannot push a line past its width.
    if (!s.directionsAreLines)
        for (QString& p : directions)
            p = ansi::toUnicode(f.bytes(p, QStringLiteral("directions")));
    std::vector<QStringList> noteLines;
    for (const Note& n : notes)
        noteLines.push_back(wrapDirections({n.label + QStringLiteral(": ") + n.value}, Line40::capacity, kMaxLines, nullptr));
    // The lines the first k notes take behind `body` lines of directions.
    auto need = [&](std::size_t k, qsizetype body) {
        qsizetype n = 0;
        for (std::size_t j = 0; j < k; ++j)
            n += noteLines[j].size();
        return n + (k > 0 && body > 0 ? 1 : 0);
    };
    std::size_t kept = 0;
    QStringList lines;
    bool room = true;
    if (s.directionsAreLines) {
        lines = directions.mid(0, kMaxLines);
        if (directions.size() > kMaxLines) {
            room = false;
            f.cut(QStringLiteral("%1 direction lines beyond 40 left out, from %2")
                      .arg(directions.size() + s.directionsNotKept - kMaxLines)
                      .arg(shown(directions[kMaxLines])));
        }
        kept = room ? notes.size() : 0;
        while (kept > 0 && lines.size() + need(kept, lines.size()) > kMaxLines)
            --kept;
    } else {
        Overflow overflow;
        lines = wrapDirections(directions, Line40::capacity, kMaxLines, &overflow);
        // The paragraphs the reader only counted come after the overflow.
        overflow.size += s.directionsNotKept;
        if (overflow.size == 0) {
            // The notes that fit behind the directions, the first ones first.
            kept = notes.size();
            while (kept > 0 && lines.size() + need(kept, lines.size()) > kMaxLines) {
                // Laid into fewer lines, the directions may leave room.
                Overflow o;
                const QStringList tighter = wrapDirections(directions, Line40::capacity,
                                                           int(kMaxLines - need(kept, 1)), &o);
                if (o.size == 0 && tighter.size() + need(kept, tighter.size()) <= kMaxLines) {
                    lines = tighter;
                    break;
                }
                --kept;
            }
        } else {
            f.cut(QStringLiteral("directions beyond 40 lines left out: %1 characters from %2")
                      .arg(overflow.size)
                      .arg(shown(overflow.head)));
        }
    }
    if (kept > 0 && !lines.isEmpty())
        lines << QString();
    for (std::size_t j = 0; j < kept; ++j)
        lines << noteLines[j];
    for (std::size_t j = kept; j < notes.size(); ++j) {
        if (sameLabel(notes[j].label, u"Name"))
            f.cut(QStringLiteral("name cut to 20 characters, %1 left out").arg(shown(notes[j].value.mid(Name20::capacity))));
        else if (sameLabel(notes[j].label, u"Comment"))
            f.cut(QStringLiteral("comment cut to 40 characters, %1 left out").arg(shown(notes[j].value.mid(Line40::capacity))));
        else
            f.cut(QStringLiteral("%1 has no room, %2 left out").arg(notes[j].label.toLower(), shown(notes[j].value)));
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        f.put(r.Directions[i], lines[i], Label{"direction line", int(i + 1)});
    r.DirectionCount.set(static_cast<std::int16_t>(lines.size()));
    return out;
}

} // namespace cko::convert
