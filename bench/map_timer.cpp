// kelbrin-bench-map-timer: how long a program takes from exec until its
// top-level window is mapped on the X server named by DISPLAY, and its peak
// resident memory. The program is started, timed and killed once per call.
//
//   kelbrin-bench-map-timer [--title TEXT] [--linger MS] [--timeout MS] -- PROGRAM [ARGS...]
//
// Prints one line: "<milliseconds exec to map> <peak RSS in kB>". Exit 0 on a
// map, 1 when the program ended or the timeout passed first, 2 on bad usage.
//
// Watching SubstructureNotify on the root window is what makes this exact
// without a window manager: the MapNotify arrives the moment the server maps
// a child of the root, with no polling interval to blur it. The listening
// starts before the fork, so no map can be missed.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: kelbrin-bench-map-timer [--title TEXT] [--linger MS] [--timeout MS] -- PROGRAM [ARGS...]\n");
    return 2;
}

std::optional<std::string> utf8Property(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &items,
                           &remaining, &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    std::string text(reinterpret_cast<const char*>(data), items);
    XFree(data);
    if (actualType != type || format != 8) return std::nullopt;
    return text;
}

// _NET_WM_NAME first (UTF-8, what Qt writes), then the legacy WM_NAME.
bool titled(Display* display, Window window, const std::string& title)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    if (auto name = utf8Property(display, window, netName, utf8); name && *name == title) return true;
    char* legacy = nullptr;
    if (XFetchName(display, window, &legacy) && legacy != nullptr) {
        const bool same = title == legacy;
        XFree(legacy);
        return same;
    }
    return false;
}

// A stale window id (one destroyed between map and query) is not an error.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

void sleepMs(long ms)
{
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) == -1 && errno == EINTR) {
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<std::string> title;
    long lingerMs = 0;
    long timeoutMs = 20000;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (first + 1 >= argc) return usage();
        if (arg == "--title") {
            title = argv[++first];
        } else if (arg == "--linger") {
            lingerMs = std::strtol(argv[++first], nullptr, 10);
        } else if (arg == "--timeout") {
            timeoutMs = std::strtol(argv[++first], nullptr, 10);
        } else {
            return usage();
        }
    }
    if (first >= argc) return usage();

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "kelbrin-bench-map-timer: cannot open display %s\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(DISPLAY unset)");
        return 1;
    }
    XSetErrorHandler(ignoreXErrors);
    const int xfd = ConnectionNumber(display);
    fcntl(xfd, F_SETFD, FD_CLOEXEC);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = nowMs();
    const pid_t child = fork();
    if (child == -1) {
        std::perror("kelbrin-bench-map-timer: fork");
        return 1;
    }
    if (child == 0) {
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "kelbrin-bench-map-timer: cannot run %s: %s\n", argv[first], std::strerror(errno));
        _exit(127);
    }

    std::optional<double> mapped;
    bool ended = false;
    int status = 0;
    rusage resources{};
    while (!mapped && !ended) {
        while (!mapped && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || event.xmap.event != root || event.xmap.override_redirect) continue;
            const double at = nowMs();
            if (!title || titled(display, event.xmap.window, *title)) mapped = at;
        }
        if (mapped) break;
        if (wait4(child, &status, WNOHANG, &resources) == child) {
            ended = true;
            break;
        }
        const double left = static_cast<double>(timeoutMs) - (nowMs() - start);
        if (left <= 0) break;
        pollfd p{xfd, POLLIN, 0};
        // Short slices so that a program that dies before mapping is noticed.
        poll(&p, 1, static_cast<int>(left < 50 ? left + 1 : 50));
    }

    if (!ended) {
        // Let the first paint and whatever follows the map count for memory.
        if (mapped && lingerMs > 0) sleepMs(lingerMs);
        kill(child, SIGKILL);
        while (wait4(child, &status, 0, &resources) == -1 && errno == EINTR) {
        }
    }
    XCloseDisplay(display);

    if (!mapped) {
        std::fprintf(stderr, "kelbrin-bench-map-timer: %s %s before its window was mapped\n", argv[first],
                     ended ? "ended" : "timed out");
        return 1;
    }
    std::printf("%.3f %ld\n", *mapped - start, resources.ru_maxrss);
    return 0;
}
