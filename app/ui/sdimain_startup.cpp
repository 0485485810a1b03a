// The program's start: the windows created in their order, the main
// window's first showing and painting, and then the start-up that builds
// the recipe state (and reads the file named on the command line).
#include "ui/sdimain.h"

#include "data/command_line.h"
#include "data/recipe_file.h"
#include "data/safe_save.h"
#include "help/help_location.h"
#include "ui/About.h"
#include "ui/Edit_rec.h"
#include "ui/Over.h"
#include "ui/R_add.h"
#include "ui/Sspecial.h"
#include "ui/Worldcp.h"
#include "ui/accessibility.h"
#include "ui/assistive_links.h"
#include "ui/help_access.h"
#include "ui/helpviewer.h"
#include "ui/pictures.h"
#include "ui/program_look.h"
#include "ui/progress.h"
#include "ui/seam.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace cko {

namespace {
// How long the start-up waits for the main window's first exposure at most
// (a window that starts hidden under some desktops never gets one).
constexpr int kStartWithoutPaintMs = 1000;
} // namespace

bool TRecipeForm::event(QEvent* e)
{
    if (e->type() == QEvent::Show && !activated_ && !watchingExpose_) {
        // The start-up runs once the window has been painted, so that the
        // user sees it while a file loads; it still comes before the user
        // can reach any command.
        watchingExpose_ = true;
        if (QWindow* w = windowHandle()) {
            w->installEventFilter(this);
            QTimer::singleShot(kStartWithoutPaintMs, this, [this] { startOnce(); });
        } else {
            QTimer::singleShot(0, this, [this] { startOnce(); });
        }
    }
    return QMainWindow::event(e);
}

bool TRecipeForm::eventFilter(QObject* watched, QEvent* e)
{
    // The window paints an exposure as it receives it; the start-up follows
    // on the next turn of the event loop, after the picture has gone out.
    if (e->type() == QEvent::Expose && watched == windowHandle() && !activated_)
        QTimer::singleShot(0, this, [this] { startAfterPaint(); });
    return QMainWindow::eventFilter(watched, e);
}

void TRecipeForm::startAfterPaint()
{
    if (activated_ || !windowHandle() || !windowHandle()->isExposed())
        return;
    // Hand the painted picture to the display before the load keeps the
    // program busy.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QGuiApplication::sync();
    startOnce();
}

void TRecipeForm::startOnce()
{
    if (activated_)
        return;
    activated_ = true;
    if (QWindow* w = windowHandle())
        w->removeEventFilter(this);
    // The pictures that the first paint does not show: the window's icon
    // (drawn at every size the desktop may ask for) and the style's picture
    // for the menu bar's extension button.
    setWindowIcon(pictures::drawing(QStringLiteral("cookorum")));
    givePicturesAfterFirstPaint(menuBar());
    createLaterWindows();
    runCommand([this] { FormActivate(); });
}

void TRecipeForm::FormActivate()
{
    // The help file: in the directory current now, else beside the
    // program, else in the installation's data folder.
    setHelpFile(help::locateHelpFile(QDir::currentPath(), QCoreApplication::applicationDirPath()));
    // The settings file and the user's words.
    LoadChoiceLists();
    // Nothing to browse yet.
    RightButton->setEnabled(false);
    LeftButton->setEnabled(false);
    // An empty recipe list under the default name, unchanged.
    state_ = std::make_unique<RecipeState>();
    state_->CurrentFileName = QStringLiteral("recipes.ckz");
    state_->Modified = false;
    // Nothing to save, print or copy.
    setSaveControls(false);
    setOutputCommands(false);
    // A file named on the command line is read; without one the commands
    // that need a recipe list stay off.
    if (commandLine_.text.isEmpty()) {
        setRecipeListCommands(false);
    } else if (!commandLine_.nameable) {
        // Its bytes would reach the file system as another name.
        showMessage(MsgKind::Error, QStringLiteral("Cannot open %1: the name is not UTF-8.").arg(commandLine_.text));
        state_->CurrentFileName.clear();
        setRecipeListCommands(false);
    } else {
        state_->CurrentFileName = commandLine_.text;
        setRecipeListCommands(true);
        const auto drop = [this] {
            ReleaseAllRecipes(state_->RecipeList);
            state_->CurrentFileName.clear();
            state_->Modified = false;
            setSaveControls(false);
            setOutputCommands(false);
            setRecipeListCommands(false);
            updateNumberEdit();
        };
        if (!readCurrentFile(drop)) {
            showMessage(MsgKind::Error, QStringLiteral("Error reading input file"));
            drop();
        }
    }
    // The recipe count.
    updateNumberEdit();
}

// ---------------------------------------------------------- program start

void createMainWindow()
{
    // A save past the file-size limit is a failed save, not the end.
    ignoreFileSizeSignal();
    // The window fonts by their old names; the metric-compatible Liberation
    // faces keep the captions within their places.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("System"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    installHelpKeys(&HelpViewer::request);
    useProgramLook();
    RecipeForm = new TRecipeForm;
    HelpViewer::setMainWindow(RecipeForm);
    // Roles are read when a window is first shown: the main window's now.
    cko::nameControls(RecipeForm);
    linkWindowCaptions(RecipeForm);
}

void TRecipeForm::createDialogs()
{
    if (AboutBox)
        return;
    AboutBox = new TAboutBox(this);
    AddRecipeDlg = new TAddRecipeDlg(this);
    overwt = new Toverwt(this);
    SpecialSearchDlg = new TSpecialSearchDlg(this);
    EditRecipeDlg = new TEditRecipeDlg(this);
    WorldCup = new TWorldCup(this);
    AboutBox->setQuiz(WorldCup);
    cko::nameControls({AboutBox, AddRecipeDlg, overwt, SpecialSearchDlg, EditRecipeDlg, WorldCup});
    linkWindowCaptions(SpecialSearchDlg);
}

void createLaterWindows()
{
    RecipeForm->createDialogs();
}

void createWindows()
{
    createMainWindow();
    createLaterWindows();
}

void destroyWindows()
{
    delete RecipeForm; // owns the dialogs
    RecipeForm = nullptr;
}

int runProgram(int argc, char* argv[])
{
    // A lone --help or --version that names no file is answered on
    // standard output, with no window.
    const CommandLine line = commandLineOf(argc, argv);
    if (const CommandRequest request = requestOf(line); request != CommandRequest::OpenFile) {
        const QByteArray text = request == CommandRequest::Usage ? usageText() : versionText();
        const bool written = std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size())
            && std::fflush(stdout) == 0;
        return written ? 0 : 1;
    }
    // Qt gets the program's name only: it would take -platform, -style,
    // -reverse and its other options out of the arguments for itself, and
    // every argument belongs to the file name. (Its settings stay open
    // through its environment variables, QT_QPA_PLATFORM and the like.)
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(programTitle());
    // The other windows follow the main window's first paint.
    createMainWindow();
    // The command line: everything behind the program's name, as one name.
    RecipeForm->setCommandLine(line);
    RecipeForm->show();
    const int rc = app.exec();
    destroyWindows();
    return rc;
}

} // namespace cko
