// The program's start, as runProgram does it, ending at the end of the main
// window's first activation: prints the monotonic clock then, in
// nanoseconds, and quits. The caller takes the time before starting the
// process.
#include "ui/progress.h"
#include "ui/sdimain.h"
#include "ui/seam.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {

long long monotonicNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The first turn of the event loop that finds the start-up over. A long
// load turns the event loop inside its progress window (and a failed one
// inside its message box), so the state existing is not enough: no modal
// window may be up either.
bool startupOver()
{
    return cko::RecipeForm->started() && !cko::ProgressScope::current() && !QApplication::activeModalWidget();
}

void quitAfterActivation()
{
    if (!startupOver()) {
        QTimer::singleShot(0, qApp, quitAfterActivation);
        return;
    }
    std::printf("%lld %d\n", monotonicNs(), cko::RecipeForm->state().RecipeList.count());
    std::fflush(stdout);
    QApplication::quit();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(cko::programTitle());
    cko::createWindows();
    QStringList args = QApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    cko::RecipeForm->setCommandLine(args.join(QLatin1Char(' ')));
    cko::RecipeForm->show();
    QTimer::singleShot(0, qApp, quitAfterActivation);
    const int rc = app.exec();
    cko::destroyWindows();
    return rc;
}
