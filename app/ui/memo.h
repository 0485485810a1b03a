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

    // The program empties the memo; the changed-by-user flag is cleared.
    void clearLines();
    // Appends one line; throws EOutOfResources ("Unable to insert a line")
    // when it does not fit. Lines appended before stay.
    void appendLine(const QString& line);
    // Replaces the whole content line by line (clearLines, then appendLine).
    void setLines(const QStringList& lines);

    int lineCount() const;
    QString line(int i) const;

    // Characters used out of the capacity (each line break counts two).
    int used() const;

    // Set when the user alters the text, cleared when the program replaces it.
    bool userModified() const { return userModified_; }
    void clearUserModified() { userModified_ = false; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;

private:
    bool programChange_ = false;
    bool userModified_ = false;
};

} // namespace cko
