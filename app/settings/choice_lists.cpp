#include "settings/choice_lists.h"

#include <QHash>

namespace cko {
namespace {

const QStringList& cuisines()
{
    static const QStringList items = {
        "American", "Arabic", "Brazilian", "Chinese",
        "Columbian", // sic: kept as the program shows it
        "Danish", "Egyptian", "English", "European", "Finnish", "French", "German", "Greek", "Hawaiian",
        "Hong Kong", "Hungarian", "Indian", "Italian", "Japanese", "Korean", "Latin American", "Latvian",
        "Mexican", "MidWest", "Mongolian", "Moroccan", "Native American", "New England", "Norwegian",
        "Pacific NorthWest",
        "Pakistanian", // sic: kept as the program shows it
        "Polish",
        "Portagese", // sic: kept as the program shows it
        "Russian", "South American", "Southern", "SouthWestern", "Spanish", "Swedish", "Swiss", "Thai",
        "Ukranian", // sic: kept as the program shows it
        "Vietmanese"}; // sic: kept as the program shows it
    return items;
}

const QStringList& courses()
{
    static const QStringList items = {"appetizer", "dessert",
                                      "hors d'oeuve", // sic: kept as the program shows it
                                      "main", "side"};
    return items;
}

const QStringList& efforts()
{
    static const QStringList items = {"average", "easy", "hard", "very hard"};
    return items;
}

const QStringList& temps()
{
    static const QStringList items = {"cold", "hot", "room", "warm"};
    return items;
}

} // namespace

const ChoiceList& entryChoices(Choice list)
{
    static const ChoiceList lists[] = {
        {QStringLiteral("Course"), courses(), QStringLiteral("main")},
        {QStringLiteral("Effort"), efforts(), QStringLiteral("average")},
        {QStringLiteral("Group"),
         {"condiment", "fruit",
          "hors d'ovours", // sic: kept as the program shows it
          "vegitable", "vegitarian"}, // sic: kept as the program shows it
         QStringLiteral("hors d'horvors")}, // sic: kept as the program shows it
        {QStringLiteral("Cuisine"), cuisines(), QStringLiteral("American")},
        {QStringLiteral("Temp"), temps(), QStringLiteral("warm")},
    };
    return lists[static_cast<int>(list)];
}

QString afterAddText(Choice list)
{
    if (list == Choice::Course)
        return QStringLiteral("Main"); // sic: kept as the program shows it
    return entryChoices(list).defaultText;
}

const ChoiceList& searchChoices(Choice list)
{
    static const ChoiceList lists[] = {
        {QStringLiteral("Course"), courses(), QStringLiteral("main")},
        {QStringLiteral("Effort"), efforts(), QStringLiteral("average")},
        {QStringLiteral("Group"),
         {"condiment", "fruit",
          "hors d'horvors", // sic: kept as the program shows it
          "vegitable", "vegitarian"}, // sic: kept as the program shows it
         QStringLiteral("diner")}, // sic: kept as the program shows it
        {QStringLiteral("Cuisine"),
         [] {
             QStringList items = cuisines();
             items.insert(3, QStringLiteral("Brazilian")); // sic: kept as the program shows it
             return items;
         }(),
         QStringLiteral("American")},
        {QStringLiteral("Temp"), temps(), QStringLiteral("warm")},
    };
    return lists[static_cast<int>(list)];
}

QStringList loadChoiceWords(const SettingsFile& file, const QString& section)
{
    QHash<QString, QString> entries; // by case-folded key name
    for (const auto& [name, value] : file.sectionValues(section)) {
        if (!value.isEmpty())
            entries.insert(name.toCaseFolded(), value);
    }
    QStringList words;
    const qsizetype n = entries.size();
    for (qsizetype i = 1; i <= n; ++i) {
        const QString key = (section + QString::number(i)).toCaseFolded();
        words << entries.value(key).left(kChoiceWordLength);
    }
    return words;
}

bool addChoiceWord(const SettingsFile& file, const QString& section, const QString& word, QString* error)
{
    QStringList words;
    for (const auto& entry : file.sectionValues(section))
        words << entry.second;
    words << word;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (!file.writeValue(section, section + QString::number(i + 1), words.at(i), error))
            return false;
    }
    return true;
}

} // namespace cko
