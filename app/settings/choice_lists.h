#pragma once
// The five attribute lists of the recipe dialogs: the built-in words and
// texts of each list, and the user's own words, kept in the settings file as
// numbered keys: [Course] Course1=brunch, ...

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

// The five lists, in the order the start-up loads the user's words.
enum class Choice { Course, Effort, Group, Cuisine, Temp };

// The five lists in that order, for walking them all.
inline constexpr std::array<Choice, 5> kAllChoices = {Choice::Course, Choice::Effort, Choice::Group,
                                                      Choice::Cuisine, Choice::Temp};

// A list's name, which is also its settings section.
inline const QString& choiceSection(Choice list)
{
    return choiceSections()[static_cast<std::size_t>(list)];
}

// One list as a dialog holds it. The words are spelled exactly as the
// dialogs have always shown them, misspellings included.
struct ChoiceList {
    QString section;      // the list's name and its settings section
    QStringList items;    // the built-in items, in alphabetical order
    QString defaultText;  // the text the dialog starts with
};

// The lists of the Add and Edit dialogs. Their default texts need not be
// items, and the Add dialog starts the next Add from other texts (see
// afterAddText).
const ChoiceList& entryChoices(Choice list);

// The text the Add dialog's box holds after a confirmed Add.
QString afterAddText(Choice list);

// The specialized search's own lists. It was given copies of the lists that
// were never brought in line with the entry dialogs': its group list has
// "hors d'horvors" where theirs has "hors d'ovours" and starts at "diner",
// its cuisine list names "Brazilian" twice. Both keep what users have
// always seen.
const ChoiceList& searchChoices(Choice list);

// Words longer than this are cut when loaded or added.
constexpr int kChoiceWordLength = 20;

// The words the start-up adds to a section's combo boxes. The keys with a
// value make n entries (a name written twice counts once); the words are
// then the values of <section>1 .. <section>n, an empty word for a number
// that has no entry, each cut to 20 characters. So a gap in the numbers
// gives an empty word and leaves the last keys unread.
QStringList loadChoiceWords(const SettingsFile& file, const QString& section);

// The words of the five sections, in the order of choiceSections(), from
// one reading of the file.
std::array<QStringList, 5> loadAllChoiceWords(const SettingsFile& file);

// A list's items with the start-up's words put in: each word in turn goes
// before the first item that sorts after it (case ignored), or at the end.
// Linear in the words (after sorting them) when `items` is in that order,
// as the built-in lists are.
QStringList withChoiceWords(const QStringList& items, const QStringList& words);

// Adds `word` (already cut) to a section: every current value, in file
// order, is written back as <section>1 .. <section>n-1 and the word as
// <section>n. Stops at the first key that cannot be written (those before
// stay written) and returns false with the system's reason in `error`;
// finding that key takes a few writes of the file, however many keys
// there are.
bool addChoiceWord(const SettingsFile& file, const QString& section, const QString& word,
                   QString* error = nullptr);

} // namespace cko
