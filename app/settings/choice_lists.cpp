#include "settings/choice_lists.h"

#include <QHash>

namespace cko {

QStringList builtInChoiceWords(const QString& section)
{
    if (section == QLatin1String("Course"))
        return {"appetizer", "dessert", "hors d'oeuve", "main", "side"};
    if (section == QLatin1String("Effort"))
        return {"average", "easy", "hard", "very hard"};
    if (section == QLatin1String("Group"))
        return {"condiment", "fruit", "hors d'ovours", "vegitable", "vegitarian"};
    if (section == QLatin1String("Temp"))
        return {"cold", "hot", "room", "warm"};
    if (section == QLatin1String("Cuisine"))
        return {"American", "Arabic", "Brazilian", "Chinese", "Columbian", "Danish", "Egyptian", "English",
                "European", "Finnish", "French", "German", "Greek", "Hawaiian", "Hong Kong", "Hungarian",
                "Indian", "Italian", "Japanese", "Korean", "Latin American", "Latvian", "Mexican", "MidWest",
                "Mongolian", "Moroccan", "Native American", "New England", "Norwegian", "Pacific NorthWest",
                "Pakistanian", "Polish", "Portagese", "Russian", "South American", "Southern", "SouthWestern",
                "Spanish", "Swedish", "Swiss", "Thai", "Ukranian", "Vietmanese"};
    return {};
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
