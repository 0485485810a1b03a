#include "settings/choice_lists.h"

#include <unordered_map>

namespace cko {

QStringList loadChoiceWords(const SettingsFile& file, const QString& section)
{
    std::unordered_map<QString, QString> entries; // by case-folded key name
    for (const auto& [name, value] : file.sectionValues(section)) {
        if (!value.isEmpty())
            entries.insert_or_assign(name.toCaseFolded(), value);
    }
    QStringList words;
    const qsizetype n = static_cast<qsizetype>(entries.size());
    words.reserve(n);
    for (qsizetype i = 1; i <= n; ++i) {
        const auto it = entries.find((section + QString::number(i)).toCaseFolded());
        words << (it == entries.end() ? QString() : it->second.left(kChoiceWordLength));
    }
    return words;
}

bool addChoiceWord(const SettingsFile& file, const QString& section, const QString& word, QString* error)
{
    std::vector<std::pair<QString, QString>> values;
    for (auto& entry : file.sectionValues(section))
        values.emplace_back(section + QString::number(values.size() + 1), std::move(entry.second));
    values.emplace_back(section + QString::number(values.size() + 1), word);
    // All keys in one write. When that fails (a full disk, a read-only
    // file), the keys go one by one, so that those that fit stay written
    // and the error is the one of the key that does not.
    if (file.writeValues(section, values, error))
        return true;
    for (const auto& [key, value] : values) {
        if (!file.writeValue(section, key, value, error))
            return false;
    }
    return true;
}

} // namespace cko
