#pragma once
// The main window and the program start. The window is built from the
// tables of sdimain_layout.h and laid out on resizing (sdimain_build.cpp);
// sdimain.cpp keeps its hint line and command states, sdimain_startup.cpp
// the program start.
// The handlers of the commands live in one file per group:
// sdimain_files.cpp (New, Open, Save, Exit), sdimain_browse.cpp (browsing),
// sdimain_edit.cpp (Add, Edit, Delete, Customize), sdimain_search.cpp (the
// searches), sdimain_output.cpp (printing and the clipboard),
// sdimain_help.cpp (help and the About box).

#include "data/command_line.h"
#include "data/recipe_state.h"
#include "data/safe_save.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QPrinter;
class QWidget;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

namespace cko {

class Memo;
class SettingsFile;
class TAboutBox;
class TAddRecipeDlg;
class TEditRecipeDlg;
class TSpecialSearchDlg;
class TWorldCup;
class Toverwt;

namespace layout {
struct Tables;
}

enum class BrowseMode { Next, Previous, First };

class TRecipeForm : public QMainWindow {
    Q_OBJECT
    // The window's tables of controls fill in its parts.
    friend struct layout::Tables;

public:
    explicit TRecipeForm(QWidget* parent = nullptr);
    ~TRecipeForm() override;

    // The command line: the program's arguments joined by single blanks.
    void setCommandLine(const QString& text) { commandLine_ = {text, true}; }
    void setCommandLine(const CommandLine& line) { commandLine_ = line; }

    // ---- state (exists once FormActivate has run) ----
    RecipeState& state() { return *state_; }
    bool started() const { return state_ != nullptr; }

private:
    // ---- caption labels ----
    QLabel* NameLabel = nullptr;
    QLabel* CuisineLabel = nullptr;
    QLabel* EffortLabel = nullptr;
    QLabel* TotalLabel = nullptr;
    QLabel* ServesLabel = nullptr;
    QLabel* Ingredients = nullptr;
    QLabel* CourseLabel = nullptr;
    QLabel* GroupLabel = nullptr;
    QLabel* TempLabel = nullptr;
    QLabel* CommentLabel = nullptr;
    QLabel* Directions = nullptr;
    // ---- value labels ----
    QLabel* NameEdit = nullptr;
    QLabel* CuisineEdit = nullptr;
    QLabel* EffortEdit = nullptr;
    QLabel* TotalEdit = nullptr;
    QLabel* ServesEdit = nullptr;
    QLabel* CourseEdit = nullptr;
    QLabel* GroupEdit = nullptr;
    QLabel* TempEdit = nullptr;
    QLabel* CommentEdit = nullptr;
    Memo* IngredientMemo = nullptr;
    Memo* DirectionMemo = nullptr;
    // ---- tool bar ----
    QWidget* SpeedPanel = nullptr;
    QToolButton* OpenBtn = nullptr;
    QToolButton* SaveBtn = nullptr;
    QToolButton* PrintBtn = nullptr;
    QToolButton* AddBtn = nullptr;
    QToolButton* EditBtn = nullptr;
    QToolButton* DeleteBtn = nullptr;
    QToolButton* SearchNameBtn = nullptr;
    QToolButton* SearchIngredientBtn = nullptr;
    QToolButton* SpecialSearchBtn = nullptr;
    QToolButton* DisplayAllBtn = nullptr;
    QToolButton* ExitBtn = nullptr;
    QPushButton* LeftButton = nullptr;
    QPushButton* RightButton = nullptr;
    // ---- status bar ----
    QWidget* StatusBar = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* NumberEdit = nullptr;
    // ---- menu ----
    QMenu* FileMenu = nullptr;
    QMenu* Search1 = nullptr;
    QMenu* OptionMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QMenu* Customize1 = nullptr;
    QAction* Newitem = nullptr;
    QAction* OpenItem = nullptr;
    QAction* SaveItem = nullptr;
    QAction* SaveAs = nullptr;
    QAction* Print = nullptr;
    QAction* PrintSetup = nullptr;
    QAction* ExitItem = nullptr;
    QAction* ByNameItem = nullptr;
    QAction* ByIngredientItem = nullptr;
    QAction* SpecializedSearch = nullptr;
    QAction* DisplayAllRecipes = nullptr;
    QAction* AddRecipeItem = nullptr;
    QAction* EditRecipeItem = nullptr;
    QAction* DeleteRecipeItem = nullptr;
    QAction* CopyToClipboard = nullptr;
    QAction* CopyalltoClipboard = nullptr;
    QAction* CopyrecipefromClipboard1 = nullptr;
    QAction* AddCuisine = nullptr;
    QAction* AddCourse = nullptr;
    QAction* AddEffort = nullptr;
    QAction* AddGroup = nullptr;
    QAction* AddTemp = nullptr;
    QAction* Contents = nullptr;
    QAction* SearchHelp = nullptr;
    QAction* WindowsHelp1 = nullptr;
    QAction* AboutItem = nullptr;
    // ---- the dialogs, created once after the first paint ----
    TAboutBox* AboutBox = nullptr;
    TAddRecipeDlg* AddRecipeDlg = nullptr;
    Toverwt* overwt = nullptr;
    TSpecialSearchDlg* SpecialSearchDlg = nullptr;
    TEditRecipeDlg* EditRecipeDlg = nullptr;
    TWorldCup* WorldCup = nullptr;

public:

    // ---- shared routines ----
    void ClearDisplay();
    void DisplayInfo(const RecipeRecord* recipe);
    void BrowseSearchList(BrowseMode mode);
    void ClearSearchList();
    void setSaveControls(bool enabled);
    void setOutputCommands(bool enabled);
    // Enabling also enables the Save controls; disabling leaves them.
    void setRecipeListCommands(bool enabled);
    // A command adds recipes to the list: it is marked changed, saving and the list
    // commands are offered, printing and copying wait for the next search,
    // and the search list and the display are emptied.
    void recipesAdded();
    void updateNumberEdit();
    // Shows `count` in NumberEdit: at its place for up to five digits, the
    // field and its caption moved to the left for more, so that every digit
    // shows within the status bar.
    void showRecipeCount(qsizetype count);

    // The printer chosen for this run (Print Setup), created on first use.
    QPrinter* printer();

    // The settings file, created by the start-up before the words are loaded.
    std::shared_ptr<SettingsFile> settingsFile;

public slots:
    // File (sdimain_files.cpp)
    void NewitemClick();
    void OpenItemClick();
    void SaveItemClick();
    void SaveAsClick();
    void ExitItemClick();
    // Browsing (sdimain_browse.cpp)
    void RightButtonClick();
    void LeftButtonClick();
    void DisplayAllRecipesClick();
    // Editing (sdimain_edit.cpp)
    void AddRecipeItemClick();
    void EditRecipeItemClick();
    void DeleteRecipeItemClick();
    void AddCuisineClick();
    void AddCourseClick();
    void AddEffortClick();
    void AddGroupClick();
    void AddTempClick();
    // Searches (sdimain_search.cpp)
    void ByNameItemClick();
    void ByIngredientItemClick();
    void SpecializedSearchClick();
    // Output (sdimain_output.cpp)
    void PrintClick();
    void PrintSetupClick();
    void CopyToClipboardClick();
    void CopyalltoClipboardClick();
    void CopyrecipefromClipboard1Click();
    // Help (sdimain_help.cpp)
    void ContentsClick();
    void SearchHelpClick();
    void WindowsHelp1Click();
    void AboutItemClick();

public:
    void FormCreate();
    void FormActivate();
    void FormResize();
    void ShowHint(const QString& hint);

    // What a Save or Save As came to. Only Failed leaves changes unsaved
    // that the user asked to save: the old file is as it was.
    enum class SaveOutcome { Saved, NothingToSave, Cancelled, Failed };
    // The work of SaveItemClick and SaveAsClick, with its outcome.
    SaveOutcome save();
    SaveOutcome saveAs();

    // The start-up step that loads the user's words (sdimain_edit.cpp).
    void LoadChoiceLists();

    // Creates the dialogs in their order, once; the window owns them.
    void createDialogs();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Local files dropped on the window add their recipes (sdimain_drop.cpp).
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

public:
    // Reads the files as the converter does and inserts their recipes,
    // then shows what came in and what was cut.
    void addDroppedFiles(const QStringList& files);

private:
    void buildWindow();
    void buildMenu();
    void connectCommands();
    QLabel* makeLabel(const QString& caption, int left, int top, bool bold);
    QToolButton* makeToolButton(int left, const QString& hint);
    void startOnce();
    void startAfterPaint();
    // Lays out Label1, NumberEdit and the hint line for the count shown.
    void placeRecipeCount();
    // The Exit question; false when the program must keep running.
    bool askSaveBeforeExit();
    // Reads CurrentFileName into the recipe list under the progress window;
    // false when the read failed. When memory runs out part-way, `drop`
    // runs with the records read already released (their memory is free
    // again for the error box) and the std::bad_alloc goes on to end the
    // command.
    bool readCurrentFile(const std::function<void()>& drop);
    // The file the list was last read from or written to, as it was then.
    void rememberFile(const QString& name, const FileStamp& stamp);
    // False when `name` is the file last read or written and another
    // program has changed it since, and the user chose not to replace it.
    bool mayReplace(const QString& name);

    QWidget* central_ = nullptr;
    QLabel* hintLine_ = nullptr;
    QObject* hintTracker_ = nullptr;
    QString rememberedName_; // absolute; empty when none
    FileStamp rememberedStamp_;
    bool activated_ = false;
    bool watchingExpose_ = false;
    bool exiting_ = false;
    CommandLine commandLine_;
    std::unique_ptr<RecipeState> state_;
    std::unique_ptr<QPrinter> printer_;
};

// The windows of the program, created once at start in this order and kept
// for the whole run.
extern TRecipeForm* RecipeForm;

// Creates all windows in their order (tests call it too) and destroys them.
// The program itself creates the main window first and the others right
// after its first paint, before the start-up and so before any command can
// run (createLaterWindows, which does nothing when they exist).
void createWindows();
void createMainWindow();
void createLaterWindows();
void destroyWindows();

// Program start: title, windows, the main window shown, the event loop.
int runProgram(int argc, char* argv[]);

} // namespace cko
