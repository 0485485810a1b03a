#pragma once
// Progress of a long open or save. A load or save that is still running
// after about half a second shows a modal window with the file's name and a
// moving bar until it ends. The work stays on the program's one thread: the
// window is repainted from the file routines' progress reports, and while it
// shows, every other window is blocked, so no other command can start. It
// cannot be cancelled, so the outcome is the one the file routine reports.
//
//     if (!ProgressScope(this, name).run([&](const FileProgress& progress) {
//             return ReadRecipeFile(name, list, progress).ok(); }))
//         ... // the window is gone before any message is shown

#include "data/recipe_file.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace cko {

class ProgressWindow;

class ProgressScope {
public:
    ProgressScope(QWidget* parent, const QString& fileName);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    // Runs `work`, which passes the progress it is handed to the file
    // routine; the window closes when it returns.
    bool run(const std::function<bool(const FileProgress&)>& work);

    // How long the work may run before the window shows, in milliseconds.
    static constexpr int kDelayMs = 500;
    // The delay in use: kDelayMs, unless a test that watches the window
    // shortens it.
    static int delayMs();
    static void setDelayMs(int ms);

    // The window while it shows (tests).
    static QWidget* current();

private:
    void report(qint64 done, qint64 total);

    QWidget* parent_;
    QString fileName_;
    static constexpr qint64 kRepaintMs = 40;

    QElapsedTimer clock_;
    qint64 shownAt_ = 0; // when the window was last repainted
    std::unique_ptr<ProgressWindow> window_;
};

} // namespace cko
