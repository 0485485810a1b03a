#pragma once
// The user's own words for the five attribute lists of the entry dialogs,
// kept in the settings file as numbered keys: [Course] Course1=brunch, ...

#include "settings/settings_file.h"

#include <QString>
#include <QStringList>
#include <array>

namespace cko {

// The sections in the order the start-up loads them.
inline const std::array<QString, 5>& choiceSections()
{
    static const std::array<QString, 5> sections = {
        QStringLiteral("Course"), QStringLiteral("Effort"), QStringLiteral("Group"),
        QStringLiteral("Cuisine"), QStringLiteral("Temp")};
    return sections;
}

// The built-in items of a section's combo boxes in the entry dialogs, spelled
// exactly as the dialogs hold them; empty for an unknown section.
QStringList builtInChoiceWords(const QString& section);

// Words longer than this are cut when loaded or added.
constexpr int kChoiceWordLength = 20;

// The words the start-up adds to a section's combo boxes. The keys with a
// value make n entries (a name written twice counts once); the words are
// then the values of <section>1 .. <section>n, an empty word for a number
// that has no entry, each cut to 20 characters. So a gap in the numbers
// gives an empty word and leaves the last keys unread.
QStringList loadChoiceWords(const SettingsFile& file, const QString& section);

// Adds `word` (already cut) to a section: every current value, in file
// order, is written back as <section>1 .. <section>n-1 and the word as
// <section>n. Stops at the first key that cannot be written (those before
// stay written) and returns false with the system's reason in `error`.
bool addChoiceWord(const SettingsFile& file, const QString& section, const QString& word,
                   QString* error = nullptr);

} // namespace cko
