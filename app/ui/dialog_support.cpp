/*
 * Turns key presses into the characters that a dialog's key filter judges, and checks cooking-time
 * fields. A key goes through typedCharacter first, and its result can then be put to
 * acceptTimeCharacter. checkTimeOnExit looks at the whole text later, since allowed characters can
 * still add up to something that is not a time, such as "::".
 */
#include "ui/dialog_support.h"

#include "data/entry_checks.h"
#include "ui/seam.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace cko::ui {

std::optional<QChar> typedCharacter(const QKeyEvent* e, TypingRule rule)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return std::nullopt;
    case Qt::Key_Backspace:
        return QChar(8);
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (mods & Qt::AltModifier)
        return std::nullopt;
    if (!rule.metaTypes && (mods & Qt::MetaModifier))
        return std::nullopt;
    if (mods & Qt::ControlModifier) {
        // Key_A to Key_Z are consecutive, so Ctrl+A gives 1 and Ctrl+P gives 80 - 65 + 1 = 16, the
        // code acceptTimeCharacter lets in.
        if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
            return QChar(char16_t(e->key() - Qt::Key_A + 1));
        return std::nullopt;
    }
    const QString text = e->text();
    if (text.isEmpty())
        return std::nullopt;
    const char16_t c = text.at(0).unicode();
    if (!rule.controlCodesType && (c < 32 || c == 127))
        return std::nullopt;
    return text.at(0);
}

const QString& timeCharacterMessage()
{
    static const QString text =
        QStringLiteral("That character is not valid\rUse only the chracters \":\" and \"0..9\". "); // sic: kept as the program shows it
    return text;
}

const QString& badTimeMessage()
{
    static const QString text =
        QStringLiteral("The time is incorrect\rUse the format: \"00:00\" include leading zeros.");
    return text;
}

bool acceptTimeCharacter(char16_t c)
{
    // The colon directly follows the 9 in Unicode, so one range covers the ten digits and the
    // colon.
    if (c == 8 || c == 16 || (c >= u'0' && c <= u':'))
        return true;
    showMessage(MsgKind::Error, timeCharacterMessage());
    return false;
}

bool checkTimeOnExit(QLineEdit* edit)
{
    if (IsValidTime(edit->text()))
        return true;
    // The message comes first, while the field still shows the refused text.
    showMessage(MsgKind::Error, badTimeMessage());
    edit->setText(QStringLiteral("00:00"));
    edit->setFocus(Qt::OtherFocusReason);
    return false;
}

void nameParts(std::initializer_list<std::pair<QObject*, const char*>> parts)
{
    for (const auto& [object, name] : parts)
        object->setObjectName(QLatin1String(name));
}

} // namespace cko::ui
