// The start-up peer: a plain Qt Widgets program whose main window shows one
// label of text. Offscreen it quits on its first activation, printing the
// monotonic clock then, in nanoseconds; with --stay it runs until it is
// ended (under X, where bench_first_paint watches its first paint).
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

class PeerWindow final : public QMainWindow {
public:
    explicit PeerWindow(bool stay) : stay_(stay)
    {
        auto* label = new QLabel(QStringLiteral("Number of Recipes: a window that shows text"), this);
        label->setTextFormat(Qt::PlainText);
        setCentralWidget(label);
        resize(640, 480);
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate && !done_ && !stay_) {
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
    bool stay_;
    bool done_ = false;
};

} // namespace

int main(int argc, char* argv[])
{
    const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
    QApplication app(argc, argv);
    PeerWindow window(stay);
    window.show();
    return app.exec();
}
