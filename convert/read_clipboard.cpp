// The program's own "copy all" text: per recipe nine labelled lines (each
// value from column 16), an empty line, "Ingredients:" and its lines, an
// empty line, "Directions:" and its lines, then two empty lines. The texts
// are the record's own and are kept exactly.
#include "readers.h"
#include "text_lines.h"

#include "data/recipe_fields.h"

#include <array>

#include <deque>

namespace cko::convert {
namespace {

// The labels in the order the text has them.
const QString& label(int field)
{
    static const auto labels = [] {
        std::array<QString, 9> out;
        for (std::size_t k = 0; k < out.size(); ++k)
            out[k] = QString::fromLatin1(fieldInfo(kCopyOrder[k]).copyLabel);
        return out;
    }();
    return labels[static_cast<std::size_t>(field)];
}

// The value of a labelled line, or nothing when the line has another label.
// An editor may have taken the blanks off a line that holds no value.
std::optional<QString> value(QStringView line, int field)
{
    const QString& labelled = label(field);
    if (line.startsWith(labelled))
        return line.sliced(kCopyLabelWidth).toString();
    const QStringView bare = QStringView(labelled).trimmed();
    if (line.startsWith(bare))
        return line.sliced(bare.size()).trimmed().toString();
    return std::nullopt;
}

// The lines of the text with a short look ahead, as views into it: the
// text is never split into a list of its own.
class Lines {
public:
    explicit Lines(QStringView text) : cursor_(text) {}

    // The line k after the current one (0: the current one); nothing past
    // the end.
    std::optional<QStringView> at(qsizetype k)
    {
        while (qsizetype(ahead_.size()) <= k && !cursor_.atEnd())
            ahead_.push_back(cursor_.next());
        if (k < qsizetype(ahead_.size()))
            return ahead_[std::size_t(k)];
        return std::nullopt;
    }
    bool atEnd() { return !at(0); }
    void skip(qsizetype k = 1)
    {
        for (; k > 0 && !atEnd(); --k) {
            ahead_.pop_front();
            ++number_;
        }
    }
    int number() const { return number_; } // of the current line, from 1

private:
    detail::LineCursor cursor_;
    std::deque<QStringView> ahead_;
    int number_ = 1;
};

bool isStart(Lines& lines)
{
    const auto first = lines.at(0);
    const auto second = lines.at(1);
    return first && second && first->startsWith(u"Recipe name:") && second->startsWith(u"Course type:");
}

} // namespace

ReadResult readClipboard(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    ReadResult result;
    Lines lines(text);
    while (!lines.atEnd()) {
        if (!isStart(lines)) {
            lines.skip();
            continue;
        }
        SourceRecipe r;
        r.place = {fileName, lines.number()};
        r.directionsAreLines = true;
        r.tabsAreText = true;
        auto problem = [&](const QString& what) {
            result.problems.push_back({r.place, r.title, what});
        };
        std::optional<QString> v[9];
        bool complete = lines.at(10).has_value();
        for (int f = 0; f < 9 && complete; ++f) {
            v[f] = value(*lines.at(f), f);
            complete = v[f].has_value();
        }
        if (v[0])
            r.title = *v[0];
        if (!complete || !lines.at(9)->isEmpty() || *lines.at(10) != u"Ingredients:") {
            problem(QStringLiteral("the recipe's labelled lines are not complete; skipped"));
            lines.skip();
            continue;
        }
        r.course = *v[1];
        r.group = *v[2];
        r.cuisine = *v[3];
        r.effort = *v[4];
        r.temp = *v[5];
        r.total = *v[6];
        r.serves = *v[7];
        r.comment = *v[8];

        lines.skip(11);
        bool directions = false;
        while (!lines.atEnd() && !isStart(lines)) {
            const auto next = lines.at(1);
            if (lines.at(0)->isEmpty() && next && *next == u"Directions:") {
                directions = true;
                lines.skip(2);
                break;
            }
            r.addIngredient(lines.at(0)->toString());
            lines.skip();
        }
        if (!directions) {
            problem(QStringLiteral("the recipe is cut short (no \"Directions:\" line); skipped"));
            continue;
        }
        // The two empty lines that follow every block of "Copy all" are not
        // directions: empty lines wait until a line with text follows.
        qsizetype empty = 0;
        while (!lines.atEnd() && !isStart(lines)) {
            const QStringView line = *lines.at(0);
            if (line.isEmpty()) {
                ++empty;
            } else {
                for (; empty > 0; --empty)
                    r.addDirection(QString());
                r.addDirection(line.toString());
            }
            lines.skip();
        }
        for (; empty > 2; --empty)
            r.addDirection(QString());
        if (!result.roomFor(r.place, maxRecipes))
            break;
        result.recipes.push_back(std::move(r));
    }
    return result;
}

} // namespace cko::convert
