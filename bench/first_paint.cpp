// First paint as a user sees it: starts a program under the X server of
// $DISPLAY and waits for the first drawing into its first mapped top-level
// window, watched from outside with the X Damage extension. Prints the time
// from just before the exec to that drawing, in nanoseconds, then ends the
// program (SIGKILL) and waits for it.
//
// usage: bench_first_paint TIMEOUT_MS [--strip H (--record FILE | --until FILE)] PROGRAM [ARGS...]
//
// With --strip, what is watched is the bottom H rows of the main window
// (its status bar, where the recipe count stands). --record waits, after
// the first paint, until no window has been drawn into for two seconds and
// writes those rows' pixels to FILE; --until prints the time from the exec
// to the drawing after which the rows hold exactly the pixels in FILE (the
// count shown), instead of the first paint.
// Exit status 3 when nothing was painted (or the rows never matched) within
// the timeout, 2 on misuse.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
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

// The pixels of the bottom `rows` rows of `w`, row by row; empty when the
// window cannot be read.
std::string bottomRows(Display* dpy, Window w, int rows)
{
    XWindowAttributes a {};
    if (!XGetWindowAttributes(dpy, w, &a) || a.width <= 0 || a.height < rows)
        return {};
    XImage* image = XGetImage(dpy, w, 0, a.height - rows, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(rows), AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::string pixels;
    pixels.reserve(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(rows) * 4 + 16);
    pixels += std::to_string(a.width) + "x" + std::to_string(rows) + ":";
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            pixels.append(reinterpret_cast<const char*>(&p), 4);
        }
    XDestroyImage(image);
    return pixels;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_first_paint TIMEOUT_MS [--strip H (--record FILE | --until FILE)] "
                             "PROGRAM [ARGS...]\n");
        return 2;
    }
    const long long timeoutNs = std::atoll(argv[1]) * 1000000LL;
    int strip = 0;
    std::string recordTo, reference;
    bool until = false;
    int program = 2;
    if (argc > 6 && std::strcmp(argv[2], "--strip") == 0) {
        strip = std::atoi(argv[3]);
        if (strip <= 0 || (std::strcmp(argv[4], "--record") != 0 && std::strcmp(argv[4], "--until") != 0)) {
            std::fprintf(stderr, "bench_first_paint: --strip H needs --record FILE or --until FILE\n");
            return 2;
        }
        until = std::strcmp(argv[4], "--until") == 0;
        if (until) {
            std::ifstream in(argv[5], std::ios::binary);
            reference.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (reference.empty()) {
                std::fprintf(stderr, "bench_first_paint: cannot read %s\n", argv[5]);
                return 2;
            }
        } else {
            recordTo = argv[5];
        }
        program = 6;
    }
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
        execv(argv[program], argv + program);
        _exit(127);
    }

    // Damage is watched on every top-level window from its creation, so
    // that no drawing can come before the watch; the first one mapped is
    // the main window.
    Window main = 0;
    long long painted = -1, lastDrawing = -1, mainDrawn = -1;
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
                lastDrawing = nowNs();
                if (main && d->drawable == main) {
                    if (!until)
                        painted = lastDrawing;
                    else
                        mainDrawn = lastDrawing;
                }
                XDamageSubtract(dpy, d->damage, None, None);
            }
        }
        // The rows are read once the drawings that came so far are taken in.
        if (until && mainDrawn >= 0 && bottomRows(dpy, main, strip) == reference)
            painted = mainDrawn;
        mainDrawn = -1;
        if (painted >= 0)
            break;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "bench_first_paint: %s ended before its first paint\n", argv[program]);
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
    if (!recordTo.empty()) {
        // Two seconds without a drawing anywhere: the start-up is over.
        while (nowNs() - lastDrawing < 2000000000LL && nowNs() < deadline) {
            while (XPending(dpy)) {
                XEvent e;
                XNextEvent(dpy, &e);
                if (e.type == damageEvent + XDamageNotify) {
                    lastDrawing = nowNs();
                    XDamageSubtract(dpy, reinterpret_cast<const XDamageNotifyEvent*>(&e)->damage, None, None);
                }
            }
            pollfd p {ConnectionNumber(dpy), POLLIN, 0};
            poll(&p, 1, 50);
        }
        const std::string rows = bottomRows(dpy, main, strip);
        std::ofstream out(recordTo, std::ios::binary | std::ios::trunc);
        out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
        if (rows.empty() || !out) {
            std::fprintf(stderr, "bench_first_paint: cannot record the rows into %s\n", recordTo.c_str());
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return 3;
        }
    }
    std::printf("%lld\n", painted - start);
    std::fflush(stdout);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    XCloseDisplay(dpy);
    return 0;
}
