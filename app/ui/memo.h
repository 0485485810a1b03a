#pragma once
// A multi-line memo with the old control's capacity: at most 1600
// characters, a line break counting two. Its lines are the lines as it shows
// them, so a wrapped paragraph counts as two or more lines; an empty last
// line after a final line break is not counted.

#include <QPlainTextEdit>
#include <QStringList>

namespace cko {

class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kCapacity = 1600;

    explicit Memo(QWidget* parent = nullptr);

    // Wrap long lines at the memo's width (true) or not.
    void setWraps(bool wraps);
    // Read-only, outside the tab order, with the face colour of buttons, as
    // the main window shows its recipe.
    void setDisplayOnly();

    // The program empties the memo; the changed-by-user flag is cleared.
    void clearLines();
    // Appends one line and its line break; throws EOutOfResources ("Unable
    // to insert a line") when it does not fit. Lines appended before stay.
    void appendLine(const QString& line);
    // Appends the lines as appendLine does one after another, in one edit
    // of the text: when one does not fit, the lines before it stay and it
    // throws EOutOfResources.
    void appendLines(const QStringList& lines);
    // Replaces the whole content line by line (clearLines, then appendLines).
    void setLines(const QStringList& lines);

    int lineCount() const;
    QString line(int i) const;
    QStringList lines() const;

    // Characters used out of the capacity (each line break counts two).
    int used() const;

    // Set when the user alters the text, cleared when the program replaces it.
    bool userModified() const { return userModified_; }
    void clearUserModified() { userModified_ = false; }

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;

private:
    // Room left for text that replaces the current selection.
    int roomForTyping() const;
    static int costOf(const QString& text);
    void contentsChanged();

    int userEvents_ = 0;   // depth of user input being handled
    bool appending_ = false;
    bool userModified_ = false;
};

} // namespace cko
