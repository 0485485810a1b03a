// The main window: layout, hints, resizing, command states, start-up, the
// file commands and browsing.
#include "ui/sdimain.h"
#include "ui/program_look.h"
#include "ui/assistive_links.h"
#include "help/help_location.h"

#include "data/ansi_text.h"
#include "data/errors.h"
#include "data/recipe_file.h"
#include "ui/About.h"
#include "ui/Edit_rec.h"
#include "ui/Over.h"
#include "ui/R_add.h"
#include "ui/Sspecial.h"
#include "ui/Worldcp.h"
#include "ui/accessibility.h"
#include "ui/help_access.h"
#include "ui/hints.h"
#include "ui/memo.h"
#include "ui/progress.h"
#include "ui/seam.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace cko {

TRecipeForm* RecipeForm = nullptr;

namespace {

constexpr int kMinWidth = 500;
constexpr int kMinHeight = 275;
constexpr int kFirstWidth = 664;
constexpr int kFirstHeight = 481;
constexpr int kPanelHeight = 30;
constexpr int kStatusHeight = 25;

QFont windowFont(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QString fieldText(std::string_view bytes)
{
    return ansi::toUnicode(bytes);
}

// The grey of a disabled tool-bar face, pictures and letters alike.
const QColor kDisabledFace(0xA0, 0xA0, 0xA0);

// A tool-bar picture drawn from the program's own SVG at 1x and 2x; its
// disabled look is drawn too (name-disabled.svg), as the automatic grey of a
// mostly grey picture hardly differs from the picture itself.
QIcon picture(const QString& name)
{
    QIcon icon;
    const auto addDrawing = [&icon](const QString& file, QIcon::Mode mode) {
        if (!QFile::exists(file))
            return;
        QSvgRenderer renderer(file);
        if (!renderer.isValid())
            return;
        for (int side : {16, 32}) {
            QPixmap pm(side, side);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            renderer.render(&p);
            p.end();
            icon.addPixmap(pm, mode);
        }
    };
    addDrawing(QStringLiteral(":/ui/images/%1.svg").arg(name), QIcon::Normal);
    addDrawing(QStringLiteral(":/ui/images/%1-disabled.svg").arg(name), QIcon::Disabled);
    return icon;
}

// Watches the pointer and the open menus for the hint line.
class HintTracker final : public QObject {
public:
    explicit HintTracker(TRecipeForm* form) : QObject(form), form_(form) {}

    bool eventFilter(QObject* obj, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Enter:
            if (auto* w = qobject_cast<QWidget*>(obj))
                pointerOver(w);
            break;
        case QEvent::MouseMove:
        case QEvent::HoverMove:
            if (auto* w = qobject_cast<QWidget*>(obj)) {
                const auto* me = static_cast<QSinglePointEvent*>(e);
                QWidget* under = QApplication::widgetAt(me->globalPosition().toPoint());
                pointerOver(under ? under : w);
            }
            break;
        case QEvent::Leave:
            if (auto* w = qobject_cast<QWidget*>(obj)) {
                if (w->isWindow() && !qobject_cast<QMenu*>(w))
                    pointerOver(nullptr);
                else if (!w->isWindow())
                    pointerOver(w->parentWidget());
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void pointerOver(QWidget* w)
    {
        // While a menu is open it decides the hint (its highlighted item).
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            form_->ShowHint(hintLongPart(hintOf(menu->activeAction())));
            return;
        }
        // Any window of the program: the dialogs' controls hint here too.
        form_->ShowHint(w ? currentHintFor(w) : QString());
    }

    TRecipeForm* form_;
};

} // namespace

TRecipeForm::TRecipeForm(QWidget* parent) : QMainWindow(parent)
{
    buildWindow();
    FormCreate();
}

TRecipeForm::~TRecipeForm()
{
    if (qApp)
        qApp->removeEventFilter(hintTracker_);
}

QLabel* TRecipeForm::makeLabel(const QString& caption, int left, int top, bool bold)
{
    auto* l = new QLabel(caption, central_);
    l->setFont(windowFont(13, bold));
    l->move(left, top);
    l->adjustSize();
    return l;
}

QToolButton* TRecipeForm::makeToolButton(int left, const QString& hint)
{
    auto* b = new QToolButton(SpeedPanel);
    b->setGeometry(left, 0, 25, 25);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(false);
    b->setIconSize(QSize(16, 16));
    setHint(b, hint);
    return b;
}

void TRecipeForm::buildWindow()
{
    setWindowTitle(programTitle());
    setWindowIcon(picture(QStringLiteral("cookorum")));
    setFont(windowFont(13));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setHelpContext(this, 1100);

    central_ = new QWidget(this);
    setCentralWidget(central_);

    // ---- caption labels: bold, hint " " without a tooltip ----
    struct Caption {
        QLabel** label;
        const char* text;
        int left, top;
    };
    const Caption captions[] = {
        {&NameLabel, "Recipe Name", 16, 40},
        {&CuisineLabel, "Cuisine Type", 16, 56},
        {&EffortLabel, "Amount of Effort", 16, 72},
        {&TotalLabel, "Cooking Time", 16, 88},
        {&ServesLabel, "Number Served", 16, 104},
        {&Ingredients, "Ingredients", 16, 120},
        {&CourseLabel, "Course Type", 336, 40},
        {&GroupLabel, "Recipe Group", 336, 56},
        {&TempLabel, "Serving Temp", 336, 72},
        {&CommentLabel, "Comment", 336, 88},
        {&Directions, "Directions", 336, 120},
    };
    for (const Caption& c : captions) {
        *c.label = makeLabel(QString::fromLatin1(c.text), c.left, c.top, true);
        setHint(*c.label, QStringLiteral(" "), false);
    }
    CommentLabel->setWordWrap(true);

    // ---- value labels ----
    struct Value {
        QLabel** label;
        int left, top;
    };
    const Value values[] = {
        {&NameEdit, 136, 40}, {&CuisineEdit, 136, 56}, {&EffortEdit, 136, 72},
        {&TotalEdit, 136, 88}, {&ServesEdit, 136, 104}, {&CourseEdit, 456, 40},
        {&GroupEdit, 456, 56}, {&TempEdit, 456, 72}, {&CommentEdit, 424, 88},
    };
    for (const Value& v : values) {
        *v.label = makeLabel(QString(), v.left, v.top, false);
        // A recipe's text is shown as stored, never taken for markup.
        (*v.label)->setTextFormat(Qt::PlainText);
    }

    // ---- the two memos ----
    IngredientMemo = new Memo(central_);
    IngredientMemo->setGeometry(16, 136, 297, 257);
    IngredientMemo->setWraps(false);
    DirectionMemo = new Memo(central_);
    DirectionMemo->setGeometry(336, 136, 297, 257);
    DirectionMemo->setWraps(true);
    for (Memo* m : {IngredientMemo, DirectionMemo})
        m->setDisplayOnly();

    // ---- tool bar ----
    SpeedPanel = new QFrame(central_);
    static_cast<QFrame*>(SpeedPanel)->setFrameShape(QFrame::NoFrame);
    SpeedPanel->setAutoFillBackground(true);
    SpeedPanel->setGeometry(0, 0, kFirstWidth, kPanelHeight);

    OpenBtn = makeToolButton(0, QStringLiteral("Open|Press to Open"));
    SaveBtn = makeToolButton(24, QStringLiteral("Save|Press to Save"));
    PrintBtn = makeToolButton(48, QStringLiteral("Print|Print all the recipes in the search list"));
    AddBtn = makeToolButton(72, QStringLiteral("Add recipe|Add a recipe to the recipe list"));
    EditBtn = makeToolButton(96, QStringLiteral("Edit|Edit an existing recipe"));
    DeleteBtn = makeToolButton(120, QStringLiteral("Delete|Delete an existing recipe from the recipe list"));
    SearchNameBtn = makeToolButton(144, QStringLiteral("Search by name|Search for all recipes with the same name"));
    SearchIngredientBtn = makeToolButton(168, QStringLiteral("Search by Ingredient|Search for all recipes by an ingredient"));
    SpecialSearchBtn = makeToolButton(192, QStringLiteral("Specialized search|Search for all recipes based on their attributes"));
    DisplayAllBtn = makeToolButton(216, QStringLiteral("Display All|Display all recipes in the recipe list"));
    ExitBtn = makeToolButton(240, QStringLiteral("Exit|Press to Exit"));

    const std::pair<QToolButton*, const char*> pictures[] = {
        {OpenBtn, "open"}, {SaveBtn, "save"}, {PrintBtn, "print"}, {AddBtn, "add"},
        {EditBtn, "edit"}, {DeleteBtn, "delete"}, {ExitBtn, "exit"},
    };
    for (const auto& [button, name] : pictures)
        button->setIcon(picture(QString::fromLatin1(name)));

    const std::tuple<QToolButton*, const char*, QColor> letters[] = {
        {SearchNameBtn, "S N", QColor(0xFF, 0x00, 0xFF)},      // fuchsia
        {SearchIngredientBtn, "S I", QColor(0x80, 0x00, 0x80)}, // purple
        {SpecialSearchBtn, "S S", QColor(0x80, 0x00, 0x00)},    // maroon
        {DisplayAllBtn, "D A", QColor(0xFF, 0x00, 0x00)},       // red
    };
    QFont face(QStringLiteral("Times New Roman"));
    face.setPixelSize(13);
    face.setBold(true);
    for (const auto& [button, text, colour] : letters) {
        button->setText(QString::fromLatin1(text));
        button->setFont(face);
        QPalette p = button->palette();
        p.setColor(QPalette::Active, QPalette::ButtonText, colour);
        p.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
        p.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledFace);
        button->setPalette(p);
    }

    LeftButton = new QPushButton(QStringLiteral("<---"), SpeedPanel);
    LeftButton->setGeometry(352, 0, 33, 25);
    setHint(LeftButton, QStringLiteral("Left|To see the previous recipe"));
    RightButton = new QPushButton(QStringLiteral("-->"), SpeedPanel);
    RightButton->setGeometry(400, 0, 33, 25);
    setHint(RightButton, QStringLiteral("Right|To see the next recipe"));
    for (QPushButton* b : {LeftButton, RightButton})
        b->setAutoDefault(false);

    // ---- status bar: the hint line at its left end, the recipe count ----
    auto* status = new QFrame(central_);
    status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status->setLineWidth(1);
    status->setFont(windowFont(11));
    StatusBar = status;
    hintLine_ = new QLabel(StatusBar);
    hintLine_->setFont(windowFont(11));
    hintLine_->setTextFormat(Qt::PlainText);
    Label1 = new QLabel(QStringLiteral("Number of Recipes"), StatusBar);
    Label1->setFont(windowFont(11));
    Label1->move(528, 8);
    Label1->adjustSize();
    NumberEdit = new QLabel(StatusBar);
    NumberEdit->setFont(windowFont(11));
    NumberEdit->move(624, 8);
    NumberEdit->resize(40, Label1->height());

    buildMenu();
    connectCommands();
    nameControls();

    setMinimumSize(kMinWidth, kMinHeight);
    resize(kFirstWidth, kFirstHeight);
}

void TRecipeForm::buildMenu()
{
    QMenuBar* bar = menuBar();
    auto item = [this](QMenu* menu, QAction** slot, const char* caption, const QKeySequence& key, const char* hint) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        if (!key.isEmpty())
            a->setShortcut(key);
        setHint(a, QString::fromLatin1(hint), false);
        *slot = a;
        return a;
    };

    FileMenu = bar->addMenu(QStringLiteral("&File"));
    item(FileMenu, &Newitem, "&New", QKeySequence(Qt::CTRL | Qt::Key_N), "Create a new recipe list");
    item(FileMenu, &OpenItem, "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), "Open a file");
    item(FileMenu, &SaveItem, "&Save...", QKeySequence(Qt::CTRL | Qt::Key_S), "Save current file");
    item(FileMenu, &SaveAs, "Save &As...", QKeySequence(), "");
    item(FileMenu, &Print, "Print...", QKeySequence(Qt::CTRL | Qt::Key_P), "Print|Print the recipies in the search list");
    item(FileMenu, &PrintSetup, "Print Setup...", QKeySequence(), "Printer Setup|Setup the printer");
    FileMenu->addSeparator();
    item(FileMenu, &ExitItem, "E&xit", QKeySequence(Qt::ALT | Qt::Key_X), "Exit application");

    Search1 = bar->addMenu(QStringLiteral("&Search"));
    item(Search1, &ByNameItem, "Search By &Name...", QKeySequence(Qt::CTRL | Qt::Key_Y),
         "Search by Name|Search for all recipes by their name");
    item(Search1, &ByIngredientItem, "Search By &Ingredient...", QKeySequence(Qt::CTRL | Qt::Key_I),
         "Search by Ingredient|Search for all recipes by an ingredient");
    item(Search1, &SpecializedSearch, "S&pecialized Search...", QKeySequence(Qt::CTRL | Qt::Key_Z),
         "Specialized search|Search by all recipes based on muliple attributes");
    item(Search1, &DisplayAllRecipes, "Display All &Recipes", QKeySequence(Qt::CTRL | Qt::Key_R),
         "Display all recipes|Display all the recipes in the recipe list");

    OptionMenu = bar->addMenu(QStringLiteral("&Options"));
    item(OptionMenu, &AddRecipeItem, "&Add New Recipe...", QKeySequence(Qt::CTRL | Qt::Key_A),
         "Add a new recipe|Add a new recipe to the list of recipes");
    item(OptionMenu, &EditRecipeItem, "&Edit Existing Recipe...", QKeySequence(Qt::CTRL | Qt::Key_E),
         "Edit a recipe|Edit an existing recipe by its name");
    item(OptionMenu, &DeleteRecipeItem, "&Delete Recipe...", QKeySequence(Qt::CTRL | Qt::Key_D),
         "Delete a recipe|Delete a recipe by its name");
    OptionMenu->addSeparator();
    item(OptionMenu, &CopyToClipboard, "Copy recipe to Clipboard", QKeySequence(Qt::CTRL | Qt::Key_C),
         "Copy to Clipboard|Copy the whole search list to the clipboard");
    item(OptionMenu, &CopyalltoClipboard, "Copy all to Clipboard", QKeySequence(Qt::CTRL | Qt::Key_L), "");
    item(OptionMenu, &CopyrecipefromClipboard1, "Copy recipe from Clipboard", QKeySequence(Qt::CTRL | Qt::Key_V), "");
    OptionMenu->addSeparator();
    Customize1 = OptionMenu->addMenu(QStringLiteral("Customize"));
    setHint(Customize1->menuAction(), QStringLiteral("Customize the recipe program"), false);
    item(Customize1, &AddCuisine, "Add Cuisine", QKeySequence(),
         "Add Cuisine|Add a cuisine to the list of cuisines to choose from");
    item(Customize1, &AddCourse, "Add Course", QKeySequence(),
         "Add Course|Add a course to the list of courses to choose from");
    item(Customize1, &AddEffort, "Add Effort", QKeySequence(),
         "Add effort amount |Add an effort amount to the list of effort amounts to choose from");
    item(Customize1, &AddGroup, "Add Group", QKeySequence(),
         "Add group type|Add a group type to the list of group types to choose from");
    item(Customize1, &AddTemp, "Add Temp", QKeySequence(), "temp|Add a temp. to the list of temps. to serve at");

    HelpMenu = bar->addMenu(QStringLiteral("&Help"));
    item(HelpMenu, &Contents, "Contents...", QKeySequence(), "");
    setHelpContext(Contents, 1);
    item(HelpMenu, &SearchHelp, "Search Help on...", QKeySequence(Qt::CTRL | Qt::Key_H), "");
    item(HelpMenu, &WindowsHelp1, "Windows Help...", QKeySequence(), "");
    HelpMenu->addSeparator();
    item(HelpMenu, &AboutItem, "&About...", QKeySequence(), "About box|Tells various things about the program and its author");

    // While a menu is open, the hint line follows its highlighted item.
    for (QMenu* m : {FileMenu, Search1, OptionMenu, Customize1, HelpMenu}) {
        connect(m, &QMenu::hovered, this, [this](QAction* a) { ShowHint(hintLongPart(hintOf(a))); });
        connect(m, &QMenu::aboutToShow, this, [this, m] { ShowHint(hintLongPart(hintOf(m->activeAction()))); });
    }
    for (QMenu* m : {FileMenu, Search1, OptionMenu, HelpMenu})
        connect(m, &QMenu::aboutToHide, this, [this] { ShowHint(QString()); });
}

void TRecipeForm::nameControls()
{
#define CKO_NAME(member) member->setObjectName(QStringLiteral(#member))
    CKO_NAME(NameLabel); CKO_NAME(CuisineLabel); CKO_NAME(EffortLabel); CKO_NAME(TotalLabel);
    CKO_NAME(ServesLabel); CKO_NAME(Ingredients); CKO_NAME(CourseLabel); CKO_NAME(GroupLabel);
    CKO_NAME(TempLabel); CKO_NAME(CommentLabel); CKO_NAME(Directions);
    CKO_NAME(NameEdit); CKO_NAME(CuisineEdit); CKO_NAME(EffortEdit); CKO_NAME(TotalEdit);
    CKO_NAME(ServesEdit); CKO_NAME(CourseEdit); CKO_NAME(GroupEdit); CKO_NAME(TempEdit);
    CKO_NAME(CommentEdit); CKO_NAME(IngredientMemo); CKO_NAME(DirectionMemo);
    CKO_NAME(SpeedPanel); CKO_NAME(OpenBtn); CKO_NAME(SaveBtn); CKO_NAME(PrintBtn); CKO_NAME(AddBtn);
    CKO_NAME(EditBtn); CKO_NAME(DeleteBtn); CKO_NAME(SearchNameBtn); CKO_NAME(SearchIngredientBtn);
    CKO_NAME(SpecialSearchBtn); CKO_NAME(DisplayAllBtn); CKO_NAME(ExitBtn); CKO_NAME(LeftButton);
    CKO_NAME(RightButton); CKO_NAME(StatusBar); CKO_NAME(Label1); CKO_NAME(NumberEdit);
    CKO_NAME(FileMenu); CKO_NAME(Search1); CKO_NAME(OptionMenu); CKO_NAME(HelpMenu); CKO_NAME(Customize1);
    CKO_NAME(Newitem); CKO_NAME(OpenItem); CKO_NAME(SaveItem); CKO_NAME(SaveAs); CKO_NAME(Print);
    CKO_NAME(PrintSetup); CKO_NAME(ExitItem); CKO_NAME(ByNameItem); CKO_NAME(ByIngredientItem);
    CKO_NAME(SpecializedSearch); CKO_NAME(DisplayAllRecipes); CKO_NAME(AddRecipeItem);
    CKO_NAME(EditRecipeItem); CKO_NAME(DeleteRecipeItem); CKO_NAME(CopyToClipboard);
    CKO_NAME(CopyalltoClipboard); CKO_NAME(CopyrecipefromClipboard1); CKO_NAME(AddCuisine);
    CKO_NAME(AddCourse); CKO_NAME(AddEffort); CKO_NAME(AddGroup); CKO_NAME(AddTemp); CKO_NAME(Contents);
    CKO_NAME(SearchHelp); CKO_NAME(WindowsHelp1); CKO_NAME(AboutItem);
#undef CKO_NAME
    setObjectName(QStringLiteral("RecipeForm"));
    Customize1->menuAction()->setObjectName(QStringLiteral("Customize1Item"));
}

void TRecipeForm::connectCommands()
{
    // Every command runs inside runCommand, so an error ends it with the
    // standard error box; nothing runs before the start-up has built the
    // recipe state.
    auto bind = [this](QObject* sender, void (TRecipeForm::*handler)()) {
        auto run = [this, handler] {
            if (started())
                runCommand([this, handler] { (this->*handler)(); });
        };
        if (auto* a = qobject_cast<QAction*>(sender))
            connect(a, &QAction::triggered, this, run);
        else if (auto* b = qobject_cast<QAbstractButton*>(sender))
            connect(b, &QAbstractButton::clicked, this, run);
    };
    bind(Newitem, &TRecipeForm::NewitemClick);
    bind(OpenItem, &TRecipeForm::OpenItemClick);
    bind(OpenBtn, &TRecipeForm::OpenItemClick);
    bind(SaveItem, &TRecipeForm::SaveItemClick);
    bind(SaveBtn, &TRecipeForm::SaveItemClick);
    bind(SaveAs, &TRecipeForm::SaveAsClick);
    bind(Print, &TRecipeForm::PrintClick);
    bind(PrintBtn, &TRecipeForm::PrintClick);
    bind(PrintSetup, &TRecipeForm::PrintSetupClick);
    bind(ExitItem, &TRecipeForm::ExitItemClick);
    bind(ExitBtn, &TRecipeForm::ExitItemClick);
    bind(ByNameItem, &TRecipeForm::ByNameItemClick);
    bind(SearchNameBtn, &TRecipeForm::ByNameItemClick);
    bind(ByIngredientItem, &TRecipeForm::ByIngredientItemClick);
    bind(SearchIngredientBtn, &TRecipeForm::ByIngredientItemClick);
    bind(SpecializedSearch, &TRecipeForm::SpecializedSearchClick);
    bind(SpecialSearchBtn, &TRecipeForm::SpecializedSearchClick);
    bind(DisplayAllRecipes, &TRecipeForm::DisplayAllRecipesClick);
    bind(DisplayAllBtn, &TRecipeForm::DisplayAllRecipesClick);
    bind(AddRecipeItem, &TRecipeForm::AddRecipeItemClick);
    bind(AddBtn, &TRecipeForm::AddRecipeItemClick);
    bind(EditRecipeItem, &TRecipeForm::EditRecipeItemClick);
    bind(EditBtn, &TRecipeForm::EditRecipeItemClick);
    bind(DeleteRecipeItem, &TRecipeForm::DeleteRecipeItemClick);
    bind(DeleteBtn, &TRecipeForm::DeleteRecipeItemClick);
    bind(CopyToClipboard, &TRecipeForm::CopyToClipboardClick);
    bind(CopyalltoClipboard, &TRecipeForm::CopyalltoClipboardClick);
    bind(CopyrecipefromClipboard1, &TRecipeForm::CopyrecipefromClipboard1Click);
    bind(AddCuisine, &TRecipeForm::AddCuisineClick);
    bind(AddCourse, &TRecipeForm::AddCourseClick);
    bind(AddEffort, &TRecipeForm::AddEffortClick);
    bind(AddGroup, &TRecipeForm::AddGroupClick);
    bind(AddTemp, &TRecipeForm::AddTempClick);
    bind(Contents, &TRecipeForm::ContentsClick);
    bind(SearchHelp, &TRecipeForm::SearchHelpClick);
    bind(WindowsHelp1, &TRecipeForm::WindowsHelp1Click);
    bind(AboutItem, &TRecipeForm::AboutItemClick);
    bind(RightButton, &TRecipeForm::RightButtonClick);
    bind(LeftButton, &TRecipeForm::LeftButtonClick);
}

void TRecipeForm::FormCreate()
{
    hintTracker_ = new HintTracker(this);
    qApp->installEventFilter(hintTracker_);
}

void TRecipeForm::ShowHint(const QString& hint)
{
    if (hintLine_->text() != hint)
        hintLine_->setText(hint);
}

QString TRecipeForm::hintLine() const
{
    return hintLine_->text();
}

// ---------------------------------------------------------------- resizing

void TRecipeForm::FormResize()
{
    const int W = width();
    const int H = height();
    const int half = W / 2;

    // The window's own parts: the tool bar along the top, the status bar
    // along the bottom of the client area.
    SpeedPanel->setGeometry(0, 0, central_->width(), kPanelHeight);
    StatusBar->setGeometry(0, central_->height() - kStatusHeight, central_->width(), kStatusHeight);
    hintLine_->setGeometry(4, 0, std::max(0, W - 130 - 8), kStatusHeight);

    for (Memo* m : {IngredientMemo, DirectionMemo})
        m->resize(half - 35, H - 228);
    for (QWidget* w : std::initializer_list<QWidget*>{CourseLabel, GroupLabel, TempLabel, CommentLabel, Directions, DirectionMemo})
        w->move(half + 4, w->y());
    for (QWidget* w : {CourseEdit, GroupEdit, TempEdit})
        w->move(half + 124, w->y());
    CommentEdit->move(half + 92, CommentEdit->y());
    Label1->move(W - 130, Label1->y());
    NumberEdit->move(W - 35, NumberEdit->y());
}

void TRecipeForm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
}

// ---------------------------------------------------------- command groups

void TRecipeForm::setSaveControls(bool enabled)
{
    SaveBtn->setEnabled(enabled);
    SaveItem->setEnabled(enabled);
}

void TRecipeForm::setOutputCommands(bool enabled)
{
    PrintBtn->setEnabled(enabled);
    Print->setEnabled(enabled);
    CopyToClipboard->setEnabled(enabled);
}

void TRecipeForm::setRecipeListCommands(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{EditBtn, DeleteBtn, SearchNameBtn, SearchIngredientBtn,
                                                      SpecialSearchBtn, DisplayAllBtn})
        w->setEnabled(enabled);
    for (QAction* a : {EditRecipeItem, DeleteRecipeItem, ByNameItem, ByIngredientItem, SpecializedSearch,
                       DisplayAllRecipes, CopyalltoClipboard})
        a->setEnabled(enabled);
    if (enabled)
        setSaveControls(true);
}

void TRecipeForm::updateNumberEdit()
{
    NumberEdit->setText(QString::number(state_ ? state_->RecipeList.count() : 0));
}

void TRecipeForm::ClearDisplay()
{
    for (QLabel* l : {NameEdit, GroupEdit, CourseEdit, CuisineEdit, EffortEdit, TempEdit, TotalEdit, ServesEdit,
                      CommentEdit})
        l->clear();
    IngredientMemo->clearLines();
    DirectionMemo->clearLines();
}

// ---------------------------------------------------------------- start-up

bool TRecipeForm::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Show:
        // The first showing starts the program's state, on the next turn of
        // the event loop, before the user can reach any command; an earlier
        // first activation does the same.
        if (!activated_)
            QTimer::singleShot(0, this, [this] { startOnce(); });
        break;
    case QEvent::WindowActivate:
        startOnce();
        break;
    default:
        break;
    }
    return QMainWindow::event(e);
}

void TRecipeForm::startOnce()
{
    if (activated_)
        return;
    activated_ = true;
    runCommand([this] { FormActivate(); });
}

QString TRecipeForm::helpFileFor(const QString& directory)
{
    QString dir = QDir::toNativeSeparators(directory);
    if (!dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    return dir + QStringLiteral("ckohelp.hlp");
}

void TRecipeForm::FormActivate()
{
    // 1. The help file: in the directory current now, else beside the
    // program, else in the installation's data folder.
    setHelpFile(help::locateHelpFile(QDir::currentPath(), QCoreApplication::applicationDirPath()));
    // 2. The settings file and the user's words.
    LoadChoiceLists();
    // 3.
    RightButton->setEnabled(false);
    LeftButton->setEnabled(false);
    // 4., 5.
    state_ = std::make_unique<RecipeState>();
    state_->CurrentFileName = QStringLiteral("recipes.ckz");
    state_->Modified = false;
    // 6.
    setSaveControls(false);
    setOutputCommands(false);
    // 7.
    if (commandLine_.isEmpty()) {
        setRecipeListCommands(false);
    } else {
        state_->CurrentFileName = commandLine_;
        setRecipeListCommands(true);
        if (!ProgressScope(this, state_->CurrentFileName).run([&] {
                return ReadRecipeFile(state_->CurrentFileName, state_->RecipeList); })) {
            showMessage(MsgKind::Error, QStringLiteral("Error reading input file"));
            ReleaseAllRecipes(state_->RecipeList);
            state_->CurrentFileName.clear();
            state_->Modified = false;
            setSaveControls(false);
            setOutputCommands(false);
            setRecipeListCommands(false);
        }
    }
    // 8.
    updateNumberEdit();
}

// ---------------------------------------------------------------- browsing

void TRecipeForm::DisplayInfo(const RecipeRecord* recipe)
{
    if (!recipe) {
        showMessage(MsgKind::Error, QStringLiteral("DisplayInfo: Bad pointer passed"));
        return;
    }
    NameEdit->setText(fieldText(recipe->Name.view()));
    GroupEdit->setText(fieldText(recipe->Group.view()));
    CourseEdit->setText(fieldText(recipe->Course.view()));
    CuisineEdit->setText(fieldText(recipe->Cuisine.view()));
    EffortEdit->setText(fieldText(recipe->Effort.view()));
    TempEdit->setText(fieldText(recipe->Temp.view()));
    TotalEdit->setText(fieldText(recipe->Total.view()));
    ServesEdit->setText(fieldText(recipe->Serves.view()));
    CommentEdit->setText(fieldText(recipe->Comment.view()));
    for (QLabel* l : {NameEdit, GroupEdit, CourseEdit, CuisineEdit, EffortEdit, TempEdit, TotalEdit, ServesEdit,
                      CommentEdit})
        l->adjustSize();

    IngredientMemo->clearLines();
    DirectionMemo->clearLines();
    // A damaged count shows at most the 40 lines the record holds.
    for (int i = 0; i < recipe->ingredientLines(); ++i)
        IngredientMemo->appendLine(fieldText(recipe->Ingredients[i].view()));
    for (int i = 0; i < recipe->directionLines(); ++i)
        DirectionMemo->appendLine(fieldText(recipe->Directions[i].view()));
}

void TRecipeForm::BrowseSearchList(BrowseMode mode)
{
    RecipeState& s = *state_;
    const int n = static_cast<int>(s.SearchList.size());
    if (n < 2) {
        LeftButton->setEnabled(false);
        RightButton->setEnabled(false);
        s.CurrentIndex = 0;
        if (n == 1)
            DisplayInfo(s.SearchList[0]);
        return;
    }
    switch (mode) {
    case BrowseMode::First:
        s.CurrentIndex = 0;
        LeftButton->setEnabled(false);
        RightButton->setEnabled(true);
        RightButton->setFocus();
        break;
    case BrowseMode::Previous:
        if (s.CurrentIndex > 1) {
            --s.CurrentIndex;
            LeftButton->setEnabled(true);
            RightButton->setEnabled(true);
            LeftButton->setFocus();
        } else {
            s.CurrentIndex = 0;
            LeftButton->setEnabled(false);
            RightButton->setEnabled(true);
            RightButton->setFocus();
        }
        break;
    case BrowseMode::Next:
        if (s.CurrentIndex < n - 2) {
            ++s.CurrentIndex;
            LeftButton->setEnabled(true);
            RightButton->setEnabled(true);
            RightButton->setFocus();
        } else {
            s.CurrentIndex = n - 1;
            RightButton->setEnabled(false);
            LeftButton->setEnabled(true);
            LeftButton->setFocus();
        }
        break;
    }
    DisplayInfo(s.SearchList[static_cast<std::size_t>(s.CurrentIndex)]);
}

void TRecipeForm::ClearSearchList()
{
    state_->SearchList.clear();
}

void TRecipeForm::RightButtonClick()
{
    BrowseSearchList(BrowseMode::Next);
}

void TRecipeForm::LeftButtonClick()
{
    BrowseSearchList(BrowseMode::Previous);
}

void TRecipeForm::DisplayAllRecipesClick()
{
    RecipeState& s = *state_;
    if (s.RecipeList.empty())
        return;
    setOutputCommands(true);
    ClearSearchList();
    s.SearchList.assign(s.RecipeList.records().begin(), s.RecipeList.records().end());
    BrowseSearchList(BrowseMode::First);
}

// ------------------------------------------------------------ file commands

namespace {

FileDialogOptions openDialog(const QString& fileName)
{
    FileDialogOptions options;
    options.save = false;
    options.title = QStringLiteral("Open a Recipe File");
    options.filter = QStringLiteral("Recipe File (*.ckz)");
    options.defaultSuffix = QStringLiteral("ckz");
    options.fileName = fileName;
    options.helpContext = 400;
    options.promptCreate = true;
    options.promptReplace = false;
    return options;
}

FileDialogOptions saveDialog(const QString& fileName)
{
    FileDialogOptions options;
    options.save = true;
    options.title = QStringLiteral("Save a Recipe File");
    options.filter = QStringLiteral("Recipe Files (*.ckz)");
    options.defaultSuffix = QStringLiteral("ckz");
    options.fileName = fileName;
    options.helpContext = 500;
    options.promptCreate = true;
    options.promptReplace = true;
    return options;
}

// The name chosen in a file dialog; nothing when it was cancelled. File
// names are used whole, however long.
std::optional<QString> chooseFile(const FileDialogOptions& options)
{
    std::optional<QString> name = seam().fileDialog(options);
    if (name && name->isEmpty())
        return std::nullopt;
    return name;
}

} // namespace

void TRecipeForm::NewitemClick()
{
    RecipeState& s = *state_;
    s.CurrentFileName.clear();
    s.Modified = false;
    setSaveControls(false);
    setOutputCommands(false);
    setRecipeListCommands(false);
    ClearSearchList();
    ClearDisplay();
    ReleaseAllRecipes(s.RecipeList);
    updateNumberEdit();
}

void TRecipeForm::OpenItemClick()
{
    RecipeState& s = *state_;
    if (const auto name = chooseFile(openDialog(s.CurrentFileName))) {
        NewitemClick();
        s.CurrentFileName = *name;
        setRecipeListCommands(true);
        if (!ProgressScope(this, s.CurrentFileName).run([&] {
                return ReadRecipeFile(s.CurrentFileName, s.RecipeList); })) {
            showMessage(MsgKind::Error, QStringLiteral("Error reading input file"));
            NewitemClick();
        }
    }
    // Also after a cancelled dialog: browsing restarts from the first recipe.
    DisplayAllRecipesClick();
    updateNumberEdit();
}

void TRecipeForm::SaveItemClick()
{
    RecipeState& s = *state_;
    lastSaveFailed_ = false;
    if (s.RecipeList.empty() || !s.Modified) {
        updateNumberEdit();
        return;
    }
    if (s.CurrentFileName.isEmpty()) {
        SaveAsClick();
        updateNumberEdit();
        return;
    }
    if (const auto name = chooseFile(saveDialog(s.CurrentFileName))) {
        s.CurrentFileName = *name;
        if (ProgressScope(this, s.CurrentFileName).run([&] {
                return WriteRecipeFile(s.CurrentFileName, s.RecipeList); })) {
            s.Modified = false;
            setSaveControls(false);
        } else {
            // The old file is left as it was; the changes stay in memory.
            lastSaveFailed_ = true;
            showMessage(MsgKind::Error, QStringLiteral("Error writing output file."));
        }
    }
    updateNumberEdit();
}

void TRecipeForm::SaveAsClick()
{
    RecipeState& s = *state_;
    if (s.RecipeList.empty())
        return;
    const auto name = chooseFile(saveDialog(s.CurrentFileName));
    if (!name)
        return;
    s.CurrentFileName = *name;
    s.Modified = true;
    setSaveControls(true);
    SaveItemClick();
}

bool TRecipeForm::askSaveBeforeExit()
{
    RecipeState& s = *state_;
    if (!s.Modified)
        return true;
    const MsgResult answer = showMessage(MsgKind::Information,
                                         QStringLiteral("The recipe list has been modified.\rSave before existing?"),
                                         MsgButtons::YesNo);
    if (answer == MsgResult::Yes) {
        SaveItemClick();
        // A save that failed keeps the program running with its changes.
        if (lastSaveFailed_)
            return false;
    }
    s.Modified = false;
    return true;
}

void TRecipeForm::ExitItemClick()
{
    if (!askSaveBeforeExit())
        return;
    exiting_ = true;
    close();
    exiting_ = false;
}

void TRecipeForm::closeEvent(QCloseEvent* e)
{
    // Closing through the frame asks the Exit question too, rather than
    // dropping unsaved changes without a word.
    if (!exiting_ && started() && state_->Modified) {
        bool close = true;
        runCommand([&] { close = askSaveBeforeExit(); });
        if (!close) {
            e->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(e);
}

QPrinter* TRecipeForm::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return printer_.get();
}

// ---------------------------------------------------------- program start

void createWindows()
{
    // The window fonts by their old names; the metric-compatible Liberation
    // faces keep the captions within their places.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("System"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    installHelpKeys();
    useProgramLook();
    RecipeForm = new TRecipeForm;
    AboutBox = new TAboutBox(RecipeForm);
    AddRecipeDlg = new TAddRecipeDlg(RecipeForm);
    overwt = new Toverwt(RecipeForm);
    SpecialSearchDlg = new TSpecialSearchDlg(RecipeForm);
    EditRecipeDlg = new TEditRecipeDlg(RecipeForm);
    WorldCup = new TWorldCup(RecipeForm);
    nameWindowControls();
    linkWindowCaptions();
}

void destroyWindows()
{
    delete RecipeForm; // owns the dialogs
    RecipeForm = nullptr;
    AboutBox = nullptr;
    AddRecipeDlg = nullptr;
    overwt = nullptr;
    SpecialSearchDlg = nullptr;
    EditRecipeDlg = nullptr;
    WorldCup = nullptr;
}

int runProgram(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(programTitle());
    createWindows();
    // The command line: everything behind the program's name, as one name.
    QStringList args = QApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    RecipeForm->setCommandLine(args.join(QLatin1Char(' ')));
    RecipeForm->show();
    const int rc = app.exec();
    destroyWindows();
    return rc;
}

} // namespace cko
