/*
 * Keeps one help window and brings it up for each request it can answer. request() has
 * ensureLoaded() load or reuse the help file, turns the command into a topic index, then calls
 * present() and showTopic(); links, search results, Contents and Back end in showTopic() too. A
 * topic is known by its index in file_, so topic_, the Back list and the search results are tied
 * to the loaded file and renewed with it. An event filter on the owner lets the window change
 * owners while it is open.
 */
#include "ui/helpviewer.h"

#include "help/help_location.h"
#include "help/topic_markup.h"
#include "ui/help_access.h"
#include "ui/seam.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace cko {
namespace {

// Turns null by itself when the window is deleted with its owner, so the next request builds a new
// viewer.
QPointer<HelpViewer> g_viewer;
QPointer<QWidget> g_mainWindow;

QString effectiveHelpFile()
{
    const QString name = helpFile();
    return name.isEmpty() ? QDir::current().filePath(QLatin1String(help::kHelpFileName)) : name;
}

// While a modal dialog is open, only its own windows take input; the viewer
// therefore belongs to the topmost modal dialog, else to the main window
// its caller named.
QWidget* wantedOwner(const QWidget* viewer, const QWidget* leaving = nullptr)
{
    // A dialog that is just closing can still be reported as the active modal one, hence the tests
    // for `leaving` and for visibility.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != viewer && modal != leaving && modal->isVisible())
        return modal;
    return g_mainWindow;
}

// A topic's document holds what the help file holds and nothing else: an
// image, a style sheet or anything else a topic names is never fetched (the
// standard document reads it from any file or device, /dev/zero and pipes
// included). An image is a blank one, since for no image at all the layout
// would open the named file itself. Links are followed by followLink(), to
// topics only.
class TopicDocument final : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl&) override
    {
        if (type != QTextDocument::ImageResource)
            return {};
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
};

} // namespace

HelpViewer* HelpViewer::current() { return g_viewer; }

void HelpViewer::setMainWindow(QWidget* window) { g_mainWindow = window; }

HelpViewer::HelpViewer(QWidget* owner) : QWidget(owner, Qt::Window), owner_(owner)
{
    setWindowTitle(QStringLiteral("Cookorum Help"));
    setObjectName(QStringLiteral("HelpViewer"));

    ContentsButton = new QPushButton(QStringLiteral("&Contents"), this);
    BackButton = new QPushButton(QStringLiteral("&Back"), this);
    SearchButton = new QPushButton(QStringLiteral("&Search"), this);
    SearchButton->setCheckable(true);
    for (QPushButton* b : {ContentsButton, BackButton, SearchButton})
        b->setAutoDefault(false);
    BackButton->setEnabled(false);

    SearchPanel = new QWidget(this);
    auto* searchLabel = new QLabel(QStringLiteral("Type a &word:"), SearchPanel);
    SearchEdit = new QLineEdit(SearchPanel);
    searchLabel->setBuddy(SearchEdit);
    SearchResults = new QListWidget(SearchPanel);
    ShowButton = new QPushButton(QStringLiteral("Show &Topic"), SearchPanel);
    ShowButton->setAutoDefault(false);
    auto* searchLayout = new QVBoxLayout(SearchPanel);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(searchLabel);
    searchLayout->addWidget(SearchEdit);
    searchLayout->addWidget(SearchResults, 1);
    searchLayout->addWidget(ShowButton);
    SearchPanel->hide();

    Browser = new QTextBrowser(this);
    Browser->setDocument(new TopicDocument(Browser));
    // The browser only signals a click and does not navigate by itself, so each link passes
    // through followLink() and the Back list stays right.
    Browser->setOpenLinks(false);
    Browser->setOpenExternalLinks(false);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(SearchPanel);
    splitter->addWidget(Browser);
    // Extra width goes to the topic, not to the search panel.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 400});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ContentsButton);
    buttons->addWidget(BackButton);
    buttons->addWidget(SearchButton);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    resize(560, 460);

    connect(ContentsButton, &QPushButton::clicked, this, [this] {
        if (file_)
            showTopic(file_->contentsIndex());
    });
    connect(BackButton, &QPushButton::clicked, this, &HelpViewer::goBack);
    connect(SearchButton, &QPushButton::clicked, this, &HelpViewer::toggleSearch);
    connect(Browser, &QTextBrowser::anchorClicked, this, &HelpViewer::followLink);
    connect(SearchEdit, &QLineEdit::textChanged, this, &HelpViewer::fillSearchResults);
    connect(SearchEdit, &QLineEdit::returnPressed, this, &HelpViewer::showSearchResult);
    connect(SearchResults, &QListWidget::itemActivated, this, &HelpViewer::showSearchResult);
    connect(ShowButton, &QPushButton::clicked, this, &HelpViewer::showSearchResult);

    if (owner_)
        owner_->installEventFilter(this);
}

const help::HelpTopic* HelpViewer::topic() const
{
    if (!file_ || topic_ < 0 || topic_ >= file_->topics().size())
        return nullptr;
    return &file_->topics().at(topic_);
}

bool HelpViewer::request(int command, long number, const QString& macro)
{
    // Checked first, so an unknown command creates no window and loads no file.
    if (command != HelpContext && command != HelpContents && command != HelpHelpOnHelp && command != HelpCommand_)
        return false;
    if (!g_viewer)
        g_viewer = new HelpViewer(wantedOwner(nullptr));
    HelpViewer* v = g_viewer;

    std::optional<QString> jumpId;
    // The macro is parsed before the file is touched, so a macro it cannot run is reported even
    // when the help file is missing.
    if (command == HelpCommand_) {
        jumpId = help::parseJumpIdMacro(macro);
        if (!jumpId) {
            v->report(QStringLiteral("Help cannot run the macro %1.").arg(macro));
            return false;
        }
    }
    // From here on file_ holds a value, which the lookups below rely on.
    if (!v->ensureLoaded())
        return false;

    int index = -1;
    switch (command) {
    case HelpContext:
        // The range is tested before the cast, since a long may be wider than an int: 4294967396
        // would otherwise typically shrink to 100 and open the topic of that number.
        index = (number > 0 && number <= 2147483647L) ? v->file_->indexOfNumber(static_cast<int>(number)) : -1;
        if (index < 0) {
            v->report(QStringLiteral("The help file %1 has no topic for help number %2.")
                          .arg(v->loadedPath_).arg(number));
            return false;
        }
        break;
    case HelpContents:
        index = v->file_->contentsIndex();
        break;
    case HelpHelpOnHelp:
        index = v->file_->usingHelpIndex();
        break;
    case HelpCommand_:
        index = v->file_->indexOfId(*jumpId);
        if (index < 0) {
            v->report(QStringLiteral("The help file %1 has no topic named %2.").arg(v->loadedPath_, *jumpId));
            return false;
        }
        break;
    }
    // Reached only when the lookups above have not refused the request, so an unknown number or
    // name does not bring the window up.
    v->present();
    v->showTopic(index);
    return true;
}

bool HelpViewer::ensureLoaded()
{
    const QString path = effectiveHelpFile();
    const QFileInfo info(path);
    // The loaded file is reused only while path, time and size all match; a file replaced while
    // the program runs is read again at the next request.
    if (file_ && path == loadedPath_ && info.exists() && info.lastModified() == loadedTime_
        && info.size() == loadedSize_)
        return true;

    const help::LoadResult loaded = help::loadHelpFile(path);
    // Has to be worked out before loadedPath_ is overwritten.
    const bool samePath = path == loadedPath_;
    loadedPath_ = path;
    // The Back list and topic_ are indices into the old file and could mean other topics in the
    // new one, so they go together with it.
    file_.reset();
    back_.clear();
    BackButton->setEnabled(false);
    topic_ = -1;
    // After a good reload from the same path the old page stays up until showTopic() replaces it;
    // otherwise the page is emptied.
    if (!samePath || loaded.status != help::LoadResult::Status::Ok)
        Browser->clear();
    // A failed load leaves file_ empty, so the next request tries the file again.
    switch (loaded.status) {
    case help::LoadResult::Status::Ok:
        break;
    case help::LoadResult::Status::Missing:
        report(QStringLiteral("The help file %1 cannot be found.\rHelp is not available.").arg(path));
        return false;
    case help::LoadResult::Status::Unreadable:
        report(QStringLiteral("The help file %1 cannot be read (%2).\rHelp is not available.").arg(path, loaded.detail));
        return false;
    case help::LoadResult::Status::Damaged:
        report(QStringLiteral("The help file %1 is damaged (%2).\rHelp is not available.").arg(path, loaded.detail));
        return false;
    }
    file_ = loaded.file;
    loadedTime_ = info.lastModified();
    loadedSize_ = info.size();
    // The listed items carry indices of the previous file, so the list is built again from the new
    // one.
    fillSearchResults();
    return true;
}

void HelpViewer::report(const QString& text)
{
    showMessage(MsgKind::Error, text, MsgButtons::Ok);
}

void HelpViewer::present()
{
    QWidget* owner = wantedOwner(this);
    if (owner != parentWidget()) {
        // A viewer never placed yet is placed by the window system.
        if (testAttribute(Qt::WA_Moved) || isVisible())
            takeOwner(owner, geometry());
        else
            takeOwner(owner, std::nullopt);
    }
    // Needed after a change of owner even if the window was open, because setParent() hides it.
    show();
    raise();
    activateWindow();
}

// The owner goes away (a modal dialog closes, or is deleted): the viewer
// moves on to the next owner before it could be taken along.
void HelpViewer::followOwner()
{
    // Read before takeOwner(), whose setParent() hides the window; a hidden viewer stays hidden.
    const bool visible = isVisible();
    takeOwner(wantedOwner(this, owner_), geometry());
    if (visible)
        show();
}

void HelpViewer::takeOwner(QWidget* owner, std::optional<QRect> frame)
{
    if (owner_)
        owner_->removeEventFilter(this);
    setParent(owner, Qt::Window);
    owner_ = owner;
    if (owner_)
        owner_->installEventFilter(this);
    // Comes after setParent(), which also moves the window.
    if (frame)
        setGeometry(*frame);
}

bool HelpViewer::eventFilter(QObject* watched, QEvent* event)
{
    // The main window is left out: hiding it does not make the viewer look for another owner.
    if (watched == owner_ && owner_ != g_mainWindow
        && (event->type() == QEvent::Hide || event->type() == QEvent::DeferredDelete))
        followOwner();
    return QWidget::eventFilter(watched, event);
}

void HelpViewer::showTopic(int index)
{
    if (!file_ || index < 0 || index >= file_->topics().size())
        return;
    // Showing the same topic again adds nothing: topics 5, 5, 8 in turn leave just 5 on the Back
    // list. A topic_ of -1 means there is nothing to go back to.
    if (topic_ >= 0 && topic_ != index) {
        back_.append(topic_);
        BackButton->setEnabled(true);
    }
    topic_ = index;
    const help::HelpTopic& t = file_->topics().at(index);
    // Both texts go in with one arg() call, so a "%2" inside a title is not taken for a place
    // marker. The title is plain text and is escaped; the body is turned into markup by
    // topicMarkup().
    Browser->setHtml(QStringLiteral("<h2>%1</h2>\n%2").arg(t.title.toHtmlEscaped(), help::topicMarkup(t.body)));
    setWindowTitle(QStringLiteral("Cookorum Help - %1").arg(t.title));
}

void HelpViewer::goBack()
{
    if (back_.isEmpty())
        return;
    // With 2, 7 and 4 shown in turn the list is 2, 7; going back shows 7 and leaves 2, and the 4
    // is not kept.
    const int previous = back_.takeLast();
    topic_ = -1; // not put on the Back list again
    showTopic(previous);
    BackButton->setEnabled(!back_.isEmpty());
}

void HelpViewer::toggleSearch()
{
    const bool show = !SearchPanel->isVisible();
    SearchPanel->setVisible(show);
    // A click has already flipped the checkable button; this ties it to the panel, also when
    // toggleSearch() is called directly.
    SearchButton->setChecked(show);
    if (show) {
        fillSearchResults();
        SearchEdit->setFocus();
        SearchEdit->selectAll();
    }
}

void HelpViewer::followLink(const QUrl& url)
{
    if (!file_)
        return;
    const int index = file_->indexOfLink(url.toString());
    // A link that leads to no topic is ignored.
    if (index >= 0)
        showTopic(index);
}

void HelpViewer::fillSearchResults()
{
    SearchResults->clear();
    if (!file_)
        return;
    for (int i : file_->search(SearchEdit->text())) {
        // Given the list as parent, the item adds itself to it and is owned by it; clear() deletes
        // it.
        auto* item = new QListWidgetItem(file_->topics().at(i).title, SearchResults);
        item->setData(Qt::UserRole, i);
    }
    // The first hit is made current, so Return in the search field or Show Topic opens it without
    // a selection by the user.
    if (SearchResults->count() > 0)
        SearchResults->setCurrentRow(0);
}

void HelpViewer::showSearchResult()
{
    // With no hits there is no current item and nothing happens.
    if (QListWidgetItem* item = SearchResults->currentItem())
        showTopic(item->data(Qt::UserRole).toInt());
}

} // namespace cko
