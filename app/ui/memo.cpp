#include "ui/memo.h"

#include "data/ansi_text.h"
#include "ui/seam.h"

#include "data/errors.h"

#include <QAbstractTextDocumentLayout>
#include <algorithm>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace cko {
namespace {

bool isBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Text as a memo takes it: every kind of line break becomes one break.
QString normalizedBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The longest beginning of `text` that costs at most `room`.
QString cutToRoom(const QString& text, int room)
{
    int cost = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const int c = isBreak(text[i]) ? 2 : 1;
        if (cost + c > room)
            break;
        cost += c;
    }
    return text.left(i);
}

} // namespace

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, &Memo::contentsChanged);
}

void Memo::setWraps(bool wraps)
{
    setLineWrapMode(wraps ? WidgetWidth : NoWrap);
}

void Memo::setDisplayOnly()
{
    setReadOnly(true);
    setFocusPolicy(Qt::ClickFocus);
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, p.color(group, QPalette::Button));
    setPalette(p);
}

int Memo::costOf(const QString& text)
{
    int cost = 0;
    for (QChar c : text)
        cost += isBreak(c) ? 2 : 1;
    return cost;
}

int Memo::used() const
{
    // characterCount() counts each block separator once and one final
    // separator that is not part of the text.
    const QTextDocument* doc = document();
    return (doc->characterCount() - 1) + (doc->blockCount() - 1);
}

int Memo::roomForTyping() const
{
    return kCapacity - used() + costOf(textCursor().selectedText());
}

void Memo::contentsChanged()
{
    if (appending_)
        return;
    userModified_ = userEvents_ > 0;
}

void Memo::clearLines()
{
    clear();
    userModified_ = false;
}

void Memo::appendLine(const QString& line)
{
    const QString text = normalizedBreaks(line);
    const bool emptyMemo = document()->characterCount() <= 1;
    const bool endsWithBreak = !emptyMemo && document()->lastBlock().length() <= 1;
    const QString insert = (emptyMemo || endsWithBreak ? QString() : QStringLiteral("\n")) + text + QLatin1Char('\n');
    if (used() + costOf(insert) > kCapacity)
        throw EOutOfResources();
    appending_ = true;
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(insert);
    appending_ = false;
}

namespace {

// True when `text` takes exactly costOf(text) of the memo's room once it is
// in the document: a line separator stays one character there, and the
// frame marks would make blocks of their own.
bool costsWhatItCounts(const QString& text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QChar::LineSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
    });
}

} // namespace

void Memo::appendLines(const QStringList& lines)
{
    const bool emptyMemo = document()->characterCount() <= 1;
    const bool endsWithBreak = !emptyMemo && document()->lastBlock().length() <= 1;
    const QString lead = emptyMemo || endsWithBreak ? QString() : QStringLiteral("\n");
    QString insert = lead;
    int cost = used() + costOf(lead);
    qsizetype taken = 0;
    for (; taken < lines.size(); ++taken) {
        const QString text = normalizedBreaks(lines[taken]);
        if (!costsWhatItCounts(text))
            break;
        const int c = costOf(text) + 2;
        if (cost + c > kCapacity)
            break;
        cost += c;
        insert += text;
        insert += QLatin1Char('\n');
    }
    if (taken > 0) {
        appending_ = true;
        QTextCursor c(document());
        c.movePosition(QTextCursor::End);
        c.insertText(insert);
        appending_ = false;
    }
    // The line that did not fit throws here; a line of the rare characters
    // above goes on one by one, measured in the document as it grows.
    for (; taken < lines.size(); ++taken)
        appendLine(lines[taken]);
}

void Memo::setLines(const QStringList& lines)
{
    clearLines();
    appendLines(lines);
    verticalScrollBar()->setValue(0);
}

namespace {

// Visits the memo's lines as shown: a wrapped paragraph gives one line per
// row; a non-wrapping memo gives its paragraphs. An empty last paragraph
// (the text ends in a line break, or is empty) is no line.
template <typename Visit>
void forEachLine(const QPlainTextEdit* memo, Visit visit)
{
    const QTextDocument* doc = memo->document();
    const bool wraps = memo->lineWrapMode() != QPlainTextEdit::NoWrap;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        if (!b.next().isValid() && text.isEmpty())
            break;
        if (wraps) {
            doc->documentLayout()->blockBoundingRect(b); // lays the block out
            const QTextLayout* layout = b.layout();
            if (layout && layout->lineCount() > 1) {
                for (int i = 0; i < layout->lineCount(); ++i) {
                    const QTextLine row = layout->lineAt(i);
                    if (!visit(text.mid(row.textStart(), row.textLength())))
                        return;
                }
                continue;
            }
        }
        if (!visit(text))
            return;
    }
}

} // namespace

int Memo::lineCount() const
{
    int n = 0;
    forEachLine(this, [&](const QString&) { ++n; return true; });
    return n;
}

QString Memo::line(int i) const
{
    QString out;
    int k = 0;
    forEachLine(this, [&](const QString& l) {
        if (k++ == i) {
            out = l;
            return false;
        }
        return true;
    });
    return out;
}

QStringList Memo::lines() const
{
    QStringList out;
    forEachLine(this, [&](const QString& l) { out << l; return true; });
    return out;
}

namespace {

bool isUserInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Drop:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

// Runs a base handler of the event, counted in `depth` as user input being
// handled when the event is the user's.
template<typename Handler> bool countUserInput(int& depth, const QEvent* e, Handler handle)
{
    if (!isUserInput(e->type()))
        return handle();
    ++depth;
    const bool r = handle();
    --depth;
    return r;
}

} // namespace

bool Memo::event(QEvent* e)
{
    return countUserInput(userEvents_, e, [&] { return QPlainTextEdit::event(e); });
}

bool Memo::viewportEvent(QEvent* e)
{
    return countUserInput(userEvents_, e, [&] { return QPlainTextEdit::viewportEvent(e); });
}

void Memo::keyPressEvent(QKeyEvent* e)
{
    // The keys that would break a line inside a paragraph (Shift+Return and
    // Shift+Enter here) insert a line separator, which no recipe byte can
    // hold. They give what Return gives: a new line of the memo.
    if (!isReadOnly() && e->matches(QKeySequence::InsertLineSeparator)) {
        QKeyEvent newLine(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                          e->isAutoRepeat(), ushort(e->count()));
        keyPressEvent(&newLine);
        e->setAccepted(newLine.isAccepted());
        return;
    }
    if (!isReadOnly()) {
        int cost = 0;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            cost = 2;
        else if (!e->text().isEmpty() && e->text().at(0).isPrint())
            cost = costOf(e->text());
        if (cost > 0 && cost > roomForTyping()) {
            e->accept(); // the memo is full: the key is swallowed
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void Memo::inputMethodEvent(QInputMethodEvent* e)
{
    const QString commit = e->commitString();
    const int room = roomForTyping();
    if (isReadOnly() || commit.isEmpty() || costOf(commit) <= room) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent cut(e->preeditString(), e->attributes());
    cut.setCommitString(cutToRoom(normalizedBreaks(commit), room), e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
}

bool Memo::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText();
}

void Memo::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source->hasText())
        return;
    // What the memo shows is what a recipe can store: text with a character
    // that has no Windows-1252 byte is refused with a beep, as in the fields.
    const QString pasted = source->text();
    if (std::any_of(pasted.cbegin(), pasted.cend(), [](QChar c) { return !ansi::representable(c); })) {
        seam().beep();
        return;
    }
    const QString text = cutToRoom(normalizedBreaks(pasted), roomForTyping());
    if (text.isEmpty() && !textCursor().hasSelection())
        return;
    textCursor().insertText(text);
    ensureCursorVisible();
}

} // namespace cko
