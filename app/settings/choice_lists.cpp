#include "settings/choice_lists.h"

#include "data/safe_save.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <utility>

namespace cko {

using namespace Qt::StringLiterals;
namespace {

const QStringList& cuisines()
{
    static const QStringList items = {
        u"American"_s,       u"Arabic"_s,          u"Brazilian"_s,   u"Chinese"_s,
        u"Columbian"_s, // sic: kept as the program shows it
        u"Danish"_s,         u"Egyptian"_s,        u"English"_s,     u"European"_s,     u"Finnish"_s,
        u"French"_s,         u"German"_s,          u"Greek"_s,       u"Hawaiian"_s,     u"Hong Kong"_s,
        u"Hungarian"_s,      u"Indian"_s,          u"Italian"_s,     u"Japanese"_s,     u"Korean"_s,
        u"Latin American"_s, u"Latvian"_s,         u"Mexican"_s,     u"MidWest"_s,      u"Mongolian"_s,
        u"Moroccan"_s,       u"Native American"_s, u"New England"_s, u"Norwegian"_s,    u"Pacific NorthWest"_s,
        u"Pakistanian"_s, // sic: kept as the program shows it
        u"Polish"_s,
        u"Portagese"_s, // sic: kept as the program shows it
        u"Russian"_s,        u"South American"_s,  u"Southern"_s,    u"SouthWestern"_s, u"Spanish"_s,
        u"Swedish"_s,        u"Swiss"_s,           u"Thai"_s,
        u"Ukranian"_s,    // sic: kept as the program shows it
        u"Vietmanese"_s}; // sic: kept as the program shows it
    return items;
}

const QStringList& courses()
{
    static const QStringList items = {u"appetizer"_s, u"dessert"_s,
                                      u"hors d'oeuve"_s, // sic: kept as the program shows it
                                      u"main"_s, u"side"_s};
    return items;
}

const QStringList& efforts()
{
    static const QStringList items = {u"average"_s, u"easy"_s, u"hard"_s, u"very hard"_s};
    return items;
}

const QStringList& temps()
{
    static const QStringList items = {u"cold"_s, u"hot"_s, u"room"_s, u"warm"_s};
    return items;
}

// The group list of a dialog: the two families spell its third word each
// their own way.
QStringList groups(const QString& third)
{
    return {u"condiment"_s, u"fruit"_s, third, u"vegitable"_s, u"vegitarian"_s}; // sic: kept as the program shows it
}

// The five lists of a dialog family, which differ in the group list, its
// default text and the cuisine list.
std::array<ChoiceList, 5> choiceTable(QStringList groupItems, QString groupDefault, QStringList cuisineItems)
{
    return {{
        {choiceSection(Choice::Course), courses(), QStringLiteral("main")},
        {choiceSection(Choice::Effort), efforts(), QStringLiteral("average")},
        {choiceSection(Choice::Group), std::move(groupItems), std::move(groupDefault)},
        {choiceSection(Choice::Cuisine), std::move(cuisineItems), QStringLiteral("American")},
        {choiceSection(Choice::Temp), temps(), QStringLiteral("warm")},
    }};
}

} // namespace

const ChoiceList& entryChoices(Choice list)
{
    static const std::array<ChoiceList, 5> lists =
        choiceTable(groups(u"hors d'ovours"_s),       // sic: kept as the program shows it
                    QStringLiteral("hors d'horvors"), // sic: kept as the program shows it
                    cuisines());
    return lists[static_cast<std::size_t>(list)];
}

QString afterAddText(Choice list)
{
    if (list == Choice::Course)
        return QStringLiteral("Main"); // sic: kept as the program shows it
    return entryChoices(list).defaultText;
}

const ChoiceList& searchChoices(Choice list)
{
    static const std::array<ChoiceList, 5> lists =
        choiceTable(groups(u"hors d'horvors"_s), // sic: kept as the program shows it
                    QStringLiteral("diner"),     // sic: kept as the program shows it
                    [] {
                        QStringList items = cuisines();
                        items.insert(3, QStringLiteral("Brazilian")); // sic: kept as the program shows it
                        return items;
                    }());
    return lists[static_cast<std::size_t>(list)];
}

namespace {

// The number i when `name` is the section's name followed by i in decimal
// (as QString::number writes it, no sign or leading zero), names matching
// without regard to case; 0 otherwise.
qsizetype keyNumber(const QString& name, const QString& section)
{
    const qsizetype n = section.size();
    if (name.size() <= n || name.size() > n + 18
        || QStringView(name).left(n).compare(section, Qt::CaseInsensitive) != 0)
        return 0;
    const QStringView digits = QStringView(name).mid(n);
    if (digits.front() == QLatin1Char('0'))
        return 0;
    qsizetype value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

QStringList wordsOf(const std::vector<std::pair<QString, QString>>& values, const QString& section)
{
    // The entries are the keys with a value, a name written twice counting
    // once; with n of them, the words are the values of the keys numbered
    // 1 to n. Each name's first value counts (sectionValues gives every
    // occurrence that one), so the numbered keys are found by their number
    // alone, without a table of names.
    std::unordered_set<QString> seen;        // folded names of the other entries
    std::unordered_set<qsizetype> farNumbers; // numbers beyond any word's
    seen.reserve(values.size());
    std::vector<const QString*> byNumber(values.size() + 1, nullptr);
    qsizetype n = 0;
    for (const auto& [name, value] : values) {
        if (value.isEmpty())
            continue;
        const qsizetype number = keyNumber(name, section);
        // A name of the numbered form is the same name as any other
        // spelling of that number, so its slot tells whether it was seen.
        if (number > 0 && number <= qsizetype(values.size())) {
            if (!byNumber[std::size_t(number)]) {
                byNumber[std::size_t(number)] = &value;
                ++n;
            }
        } else if (number > 0) {
            if (farNumbers.insert(number).second)
                ++n;
        } else if (seen.insert(name.toCaseFolded()).second) {
            ++n;
        }
    }
    QStringList words;
    words.reserve(n);
    for (qsizetype i = 1; i <= n; ++i) {
        const QString* word = i < qsizetype(byNumber.size()) ? byNumber[std::size_t(i)] : nullptr;
        words << (word ? word->left(kChoiceWordLength) : QString());
    }
    return words;
}

} // namespace

QStringList loadChoiceWords(const SettingsFile& file, const QString& section)
{
    return wordsOf(file.sectionValues(section), section);
}

std::array<QStringList, 5> loadAllChoiceWords(const SettingsFile& file)
{
    QStringList sections;
    for (const QString& s : choiceSections())
        sections << s;
    const auto values = file.sectionValues(sections);
    std::array<QStringList, 5> words;
    for (std::size_t k = 0; k < words.size(); ++k)
        words[k] = wordsOf(values[k], choiceSections()[k]);
    return words;
}

bool addChoiceWord(const SettingsFile& file, const QString& section, const QString& word, QString* error)
{
    // The words read and the words written are one file's: another writer
    // waits until they are.
    const WriteLock lock(file.fileName());
    std::vector<std::pair<QString, QString>> values;
    for (auto& entry : file.sectionValues(section))
        values.emplace_back(section + QString::number(values.size() + 1), std::move(entry.second));
    values.emplace_back(section + QString::number(values.size() + 1), word);
    // All keys in one write. When that fails (a full disk, a read-only
    // file, the size bound), the keys that fit stay written, as when they
    // are written one by one: the longest run of keys from the first that
    // can be written is found by halving, in a few writes of the file
    // rather than one per key (each of which reads the whole file), and
    // the error is the one of the key after it.
    if (file.writeValues(section, values, error))
        return true;
    std::size_t written = 0;           // known to fit
    std::size_t failing = values.size(); // known not to
    while (failing - written > 1) {
        const std::size_t mid = written + (failing - written) / 2;
        const std::vector<std::pair<QString, QString>> first(values.begin(),
                                                             values.begin() + static_cast<std::ptrdiff_t>(mid));
        QString why;
        if (file.writeValues(section, first, &why)) {
            written = mid;
        } else {
            failing = mid;
            if (error)
                *error = why;
        }
    }
    return false;
}

QStringList withChoiceWords(const QStringList& items, const QStringList& words)
{
    const auto less = [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; };
    QStringList out;
    out.reserve(items.size() + words.size());
    if (std::is_sorted(items.begin(), items.end(), less)) {
        // In a list in order, "before the first item after it" is the
        // place behind every item it does not sort before, and the list
        // stays in order: a merge with the words in a stable sort (of
        // equal ones, the items first, then the words as they came).
        QStringList sorted = words;
        std::stable_sort(sorted.begin(), sorted.end(), less);
        std::merge(items.begin(), items.end(), sorted.begin(), sorted.end(), std::back_inserter(out), less);
        return out;
    }
    out = items;
    for (const QString& word : words) {
        const auto at = std::find_if(out.begin(), out.end(), [&](const QString& item) { return less(word, item); });
        out.insert(at, word);
    }
    return out;
}

} // namespace cko
