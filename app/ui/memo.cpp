#include "ui/memo.h"

#include "data/errors.h"

#include <QTextBlock>

namespace cko {

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {}
void Memo::setWraps(bool wraps) { setLineWrapMode(wraps ? WidgetWidth : NoWrap); }
void Memo::clearLines() { clear(); userModified_ = false; }
void Memo::appendLine(const QString& line) { appendPlainText(line); }
void Memo::setLines(const QStringList& lines) { clearLines(); for (const auto& l : lines) appendLine(l); }
int Memo::lineCount() const { return blockCount(); }
QString Memo::line(int i) const { return document()->findBlockByNumber(i).text(); }
int Memo::used() const { return 0; }
void Memo::keyPressEvent(QKeyEvent* e) { QPlainTextEdit::keyPressEvent(e); }
void Memo::insertFromMimeData(const QMimeData* s) { QPlainTextEdit::insertFromMimeData(s); }
bool Memo::canInsertFromMimeData(const QMimeData* s) const { return QPlainTextEdit::canInsertFromMimeData(s); }

} // namespace cko
