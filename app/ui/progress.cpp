/*
 * Runs a piece of work on the calling thread and turns its progress reports into a modal window
 * with a bar. run() starts the clock and hands the work a callback into report(), which creates
 * the window once the delay has passed and spaces out its repaints. When the work returns, run()
 * takes the window down before handing back the result.
 */
#include "ui/progress.h"

#include "ui/seam.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

#include <atomic>

namespace cko {

// A modal window without buttons that neither Esc nor its frame can close.
class ProgressWindow final : public QDialog {
public:
    ProgressWindow(QWidget* parent, const QString& fileName) : QDialog(parent)
    {
        setObjectName(QStringLiteral("ProgressWindow"));
        setWindowTitle(programTitle());
        // CustomizeWindowHint drops the default frame buttons, so the title bar has no close
        // button.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setWindowModality(Qt::ApplicationModal);
        setFixedSize(320, 88);
        label = new QLabel(QFileInfo(fileName).fileName(), this);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(16, 16, 288, 20);
        bar = new QProgressBar(this);
        bar->setGeometry(16, 48, 288, 20);
        bar->setRange(0, 1000);
    }

    QLabel* label;
    QProgressBar* bar;

    void reject() override {}

protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
    void keyPressEvent(QKeyEvent* e) override { e->accept(); }
};

namespace {
QWidget* g_current = nullptr;
}

ProgressScope::ProgressScope(QWidget* parent, const QString& fileName) : parent_(parent), fileName_(fileName) {}

ProgressScope::~ProgressScope()
{
    // Matters when the work throws: run() then skips its own cleanup, and current() would return a
    // destroyed window.
    if (g_current == window_.get())
        g_current = nullptr;
}

QWidget* ProgressScope::current()
{
    return g_current;
}

namespace {
std::atomic<int> g_delayMs{ProgressScope::kDelayMs};
} // namespace

int ProgressScope::delayMs()
{
    return g_delayMs.load(std::memory_order_relaxed);
}

void ProgressScope::setDelayMs(int ms)
{
    g_delayMs.store(ms, std::memory_order_relaxed);
}

bool ProgressScope::run(const std::function<bool(const FileProgress&)>& work)
{
    clock_.start();
    const bool ok = work([this](qint64 done, qint64 total) { report(done, total); });
    if (window_) {
        window_->hide();
        g_current = nullptr;
        window_.reset();
    }
    return ok;
}

void ProgressScope::report(qint64 done, qint64 total)
{
    if (!window_) {
        // The delay is checked only when a report arrives, so work that reports nothing never
        // shows the window.
        if (clock_.elapsed() < delayMs())
            return;
        window_ = std::make_unique<ProgressWindow>(parent_, fileName_);
        g_current = window_.get();
        window_->show();
    } else if (clock_.elapsed() - shownAt_ < kRepaintMs) {
        return;
    }
    shownAt_ = clock_.elapsed();
    // The bar counts thousandths: 300 of 1200 gives 250. An unknown total of 0 leaves it unmoved,
    // and a count beyond the total stops at 1000.
    if (total > 0)
        window_->bar->setValue(static_cast<int>(qMin<qint64>(1000, done * 1000 / total)));
    // Paint the window; the other windows are blocked while it shows, so
    // nothing the user does reaches a command.
    QCoreApplication::processEvents();
}

} // namespace cko
