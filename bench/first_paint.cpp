// First paint as a user sees it: starts a program under the X server of
// $DISPLAY and waits for the first drawing into its first mapped top-level
// window, watched from outside with the X Damage extension. Prints the time
// from just before the exec to that drawing, in nanoseconds, then ends the
// program (SIGKILL) and waits for it.
//
// usage: bench_first_paint TIMEOUT_MS PROGRAM [ARGS...]
// Exit status 3 when nothing was painted within the timeout, 2 on misuse.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long nowNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Windows can go before we look at them (BadWindow), and input-only ones
// take no damage (BadMatch): neither matters here.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_first_paint TIMEOUT_MS PROGRAM [ARGS...]\n");
        return 2;
    }
    const long long timeoutNs = std::atoll(argv[1]) * 1000000LL;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "bench_first_paint: cannot open the display\n");
        return 2;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        std::fprintf(stderr, "bench_first_paint: the X server has no Damage extension\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const long long start = nowNs();
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }

    // Damage is watched on every top-level window from its creation, so
    // that no drawing can come before the watch; the first one mapped is
    // the main window.
    Window main = 0;
    long long painted = -1;
    const long long deadline = start + timeoutNs;
    while (painted < 0) {
        while (XPending(dpy) && painted < 0) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
                XDamageCreate(dpy, e.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (e.type == MapNotify && !main && !e.xmap.override_redirect
                       && e.xmap.event == root) {
                main = e.xmap.window;
            } else if (e.type == damageEvent + XDamageNotify) {
                const auto* d = reinterpret_cast<const XDamageNotifyEvent*>(&e);
                if (main && d->drawable == main)
                    painted = nowNs();
                XDamageSubtract(dpy, d->damage, None, None);
            }
        }
        if (painted >= 0)
            break;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "bench_first_paint: %s ended before its first paint\n", argv[2]);
            return 3;
        }
        const long long left = deadline - nowNs();
        if (left <= 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            std::fprintf(stderr, "bench_first_paint: no paint within %s ms\n", argv[1]);
            return 3;
        }
        pollfd p {ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::min(left / 1000000LL + 1, 50LL)));
    }
    std::printf("%lld\n", painted - start);
    std::fflush(stdout);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    XCloseDisplay(dpy);
    return 0;
}
