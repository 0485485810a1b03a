// The start-up floor: a bare Qt Widgets program that shows one main window
// and quits on its first activation, printing the monotonic clock then, in
// nanoseconds.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <cstdio>
#include <ctime>

namespace {

class PeerWindow final : public QMainWindow {
protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate && !done_) {
            done_ = true;
            timespec ts {};
            clock_gettime(CLOCK_MONOTONIC, &ts);
            std::printf("%lld 0\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
            std::fflush(stdout);
            QApplication::quit();
        }
        return QMainWindow::event(e);
    }

private:
    bool done_ = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    PeerWindow window;
    window.show();
    return app.exec();
}
