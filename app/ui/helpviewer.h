#pragma once
// The program's own help viewer: a non-modal window that shows the topics of
// the help file, with Contents, Back and Search, and links between topics.
// It runs on its own once called; nothing waits for it.

#include "help/help_file.h"

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <optional>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;
class QUrl;

namespace cko {

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // The back end of HelpRequest: viewer commands 1 (topic by help
    // number), 3 (contents), 4 (help on using help) and 258 (the macro
    // JumpID). Loads the help file named by helpFile(); a file that is
    // missing, unreadable or damaged, an unknown number or identifier and a
    // macro it does not know are reported by the viewer (one box) and the
    // request is refused. Any other command is refused without a word.
    static bool request(int command, long number, const QString& macro);

    // The window the viewer belongs to while no modal dialog is open (the
    // program's main window); whoever creates the windows names it.
    static void setMainWindow(QWidget* window);

    // The viewer window, if one exists (tests look at it).
    static HelpViewer* current();

    const help::HelpFile* file() const { return file_ ? &*file_ : nullptr; }
    // The topic shown, or nullptr.
    const help::HelpTopic* topic() const;
    int topicIndex() const { return topic_; }

    QPushButton* ContentsButton = nullptr;
    QPushButton* BackButton = nullptr;
    QPushButton* SearchButton = nullptr;
    QTextBrowser* Browser = nullptr;
    QWidget* SearchPanel = nullptr;
    QLineEdit* SearchEdit = nullptr;
    QListWidget* SearchResults = nullptr;
    QPushButton* ShowButton = nullptr;

    // Shows the topic at `index`; the topic shown before goes on the
    // Back list.
    void showTopic(int index);
    void goBack();
    void toggleSearch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit HelpViewer(QWidget* owner);
    bool ensureLoaded();
    void report(const QString& text);
    void followLink(const QUrl& url);
    void fillSearchResults();
    void showSearchResult();
    void present();
    void followOwner();
    // Becomes a window of `owner` (none: a window of its own) and watches
    // it; with a `frame`, at that geometry.
    void takeOwner(QWidget* owner, std::optional<QRect> frame);

    std::optional<help::HelpFile> file_;
    QString loadedPath_;
    QDateTime loadedTime_;
    qint64 loadedSize_ = -1;
    int topic_ = -1;
    QList<int> back_;
    QWidget* owner_ = nullptr;
};

} // namespace cko
