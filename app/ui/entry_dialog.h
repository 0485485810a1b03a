#pragma once
// What the two recipe entry dialogs share: the fields, their checks and the
// buttons. The base creates every control with its texts, items, limits,
// hints and help numbers; each dialog places them as it lays them out.
//
// The changed-by-user flags: isModified() of ServesEdit, CommentEdit and
// TotalEdit, userModified() of the memos. Typing limits apply to typing and
// pasting only: text the program sets is never cut by the field.

#include "data/recipe_fields.h"
#include "settings/choice_lists.h"

#include <QDialog>
#include <QPoint>
#include <QRect>

#include <initializer_list>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace cko {

class Memo;
struct RecipeRecord;

// Which fields storeInto writes.
enum class StoreFields {
    All,
    // The combo boxes (they have no changed flag) and the fields the user
    // changed since the program last set them.
    Changed,
};

class TRecipeEntryDlg : public QDialog {
    Q_OBJECT
public:
    explicit TRecipeEntryDlg(QWidget* parent = nullptr);

protected:
    QLabel* CourseLabel = nullptr;
    QComboBox* CourseComboBox = nullptr;
    QLabel* EffortLabel = nullptr;
    QComboBox* EffortComboBox = nullptr;
    QLabel* ServesLabel = nullptr;
    QLineEdit* ServesEdit = nullptr;   // isModified() is the changed-by-user flag
    QLabel* TotalLabel = nullptr;
    QLineEdit* TotalEdit = nullptr;
    QLabel* GroupLabel = nullptr;
    QComboBox* GroupComboBox = nullptr;
    QLabel* CuisineLabel = nullptr;
    QComboBox* CuisineComboBox = nullptr;
    QLabel* tempLabel = nullptr;
    QComboBox* TempComboBox = nullptr;
    QLabel* CommentLabel = nullptr;
    QLineEdit* CommentEdit = nullptr;
    QLabel* IngredientLabel = nullptr;
    Memo* IngredientMemo = nullptr;
    QLabel* DirectionLabel = nullptr;
    Memo* DirectionMemo = nullptr;
    QPushButton* AddOKBtn = nullptr;
    QPushButton* AddCancelBitBtn = nullptr;
    QPushButton* AddHelpBitBtn = nullptr;

public:

    // Every field but the name from a recipe. Text the program puts in
    // goes in whole (the typing limits do not cut it) and clears the
    // changed flags. A memo that cannot take a line throws EOutOfResources;
    // the other fields are filled and both memos emptied by then.
    void fill(const RecipeRecord& r);
    // The fields into a recipe, Windows-1252 and cut to each field's size.
    virtual void storeInto(RecipeRecord& r, StoreFields which) const;

    // The control that holds a field (the name is the Add dialog's own).
    virtual QWidget* fieldControl(RecordField f) const;
    // Program text into a field's control (see setProgramText).
    void setFieldText(RecordField f, const QString& text);

    // The combo box of one of the five lists.
    QComboBox* choiceBox(Choice list) const;

    // Adds a word to a combo box at its alphabetical place (case ignored).
    static void addChoice(QComboBox* box, const QString& word);
    // Adds the words in turn, each as addChoice() puts it, in as many
    // insertions as there are gaps between the box's items.
    static void addChoices(QComboBox* box, const QStringList& words);
    // The same for each of `boxes`; the words are placed once for the boxes
    // that hold the same items (a list's box in the Add and the Edit dialog).
    static void addChoices(const QList<QComboBox*>& boxes, const QStringList& words);

    virtual void FormActivate() = 0;
    // Key filters: `key` is the typed character; set to 0 it is discarded.
    void TotalEditKeyPress(QChar& key);
    void ServesEditKeyPress(QChar& key);
    void TotalEditExit();
    void ServesEditChange();
    void ServesEditExit();

protected:
    // Where a dialog puts a field: its label's top-left corner and the
    // field's rectangle.
    struct FieldPlace {
        QPoint label;
        QRect field;
    };
    // The places of the shared controls in one dialog.
    struct EntryPlaces {
        FieldPlace course, effort, serves, total, group, cuisine, temp, comment, ingredients, directions;
        QRect ok, cancel, help;
    };
    // Puts the shared controls at their places. The tab order runs through
    // `before` (the dialog's own controls ahead of them), then the fields
    // from Course to the directions, then the buttons.
    void placeControls(const EntryPlaces& places, std::initializer_list<QWidget*> before = {});
    // A label at its place, sized to its caption.
    static void placeLabel(QLabel* label, int left, int top);
    static void placeField(QLabel* label, QWidget* field, const FieldPlace& place);
    // The fixed client size of the dialog.
    void setClientSize(int width, int height);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // A field label with its caption and access key for `buddy`.
    QLabel* makeLabel(const QString& caption, QWidget* buddy);
    // A one-line entry field of the dialogs' look that takes at most
    // `maxLength` typed characters (0: any) and beeps at what it refuses.
    QLineEdit* makeEntryEdit(int maxLength, const QString& text);
    // Empties both memos, then fills them (see fill).
    void fillMemos(const QStringList& ingredients, const QStringList& directions);
    // Program text into a field, whole and not counted as rejected typing.
    static void setProgramText(QLineEdit* edit, const QString& text);
    static void setProgramText(QComboBox* box, const QString& text);

private:
    bool checking_ = false; // a check's message box is up
};

} // namespace cko
