#pragma once
// What the program's windows and dialogs share: their fonts, and (below)
// the rules every dialog applies the same way.

#include <QFont>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace cko::ui {

// A screen font asked for by family name at a height in pixels (0: the
// desktop's usual size); the desktop substitutes a face it has.
inline QFont pixelFont(const QString& family, int pixels, bool bold = false)
{
    QFont f(family);
    if (pixels > 0)
        f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The faces the windows are drawn in.
inline QFont sansSerif(int pixels = 13, bool bold = false)
{
    return pixelFont(QStringLiteral("MS Sans Serif"), pixels, bold);
}
inline QFont systemFont(int pixels = 0, bool bold = false)
{
    return pixelFont(QStringLiteral("System"), pixels, bold);
}
inline QFont timesFont(int pixels, bool bold = false)
{
    return pixelFont(QStringLiteral("Times New Roman"), pixels, bold);
}

// ------------------------------------------------------------ typing

// Which keys type a character into a field the dialog filters. The entry
// dialogs and the specialized search's time edits have always differed on
// two kinds of key, and each keeps its own answer:
struct TypingRule {
    // Meta with a key types the key's character (entry dialogs) or nothing
    // (the time edits, which let the field have the key unfiltered).
    bool metaTypes;
    // A key whose text is a control code (below 32, or 127) types that code
    // (time edits, which then refuse it) or nothing (entry dialogs).
    bool controlCodesType;
};
inline constexpr TypingRule kEntryFieldTyping{true, false};
inline constexpr TypingRule kTimeEditTyping{false, true};

// The character a key press types, as the dialogs' key filters see it:
// backspace is 8, Ctrl with a letter its control code. The keys the dialog
// itself answers (Tab, Enter, Escape, Alt with a key), Delete and the
// moving keys type nothing.
std::optional<QChar> typedCharacter(const QKeyEvent* e, TypingRule rule);

// ------------------------------------------------------------ cooking times

// What a cooking-time field says about a refused character, and about a
// text that is not a time when the focus leaves it.
const QString& timeCharacterMessage();
const QString& badTimeMessage();

// A character typed into a cooking-time field: backspace, Ctrl+P, the
// digits and the colon go in; anything else is refused after the character
// message. True when it may go in.
bool acceptTimeCharacter(char16_t c);

// The focus leaves a cooking-time field: a text that is not hh:mm is
// reported, replaced by "00:00", and the focus is put back. True when the
// text passed.
bool checkTimeOnExit(QLineEdit* edit);

// Gives each control its member's name as its object name, by which the
// tests and the assistive tools find it: nameParts({CKO_NAMED(OKButton)}).
void nameParts(std::initializer_list<std::pair<QObject*, const char*>> parts);
#define CKO_NAMED(member) std::pair<QObject*, const char*>(member, #member)

} // namespace cko::ui
