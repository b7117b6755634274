// kelbrin-bench-map-timer: how long a program takes from exec until its
// top-level window is mapped on the X server named by DISPLAY, and its peak
// resident memory; and, when asked, how long it takes to end once its window
// is closed. The program is started, timed and ended once per call.
//
//   kelbrin-bench-map-timer [--title TEXT] [--linger MS] [--timeout MS]
//                           [--click X,Y | --delete] -- PROGRAM [ARGS...]
//
// Prints one line: "<milliseconds exec to map> <peak RSS in kB>". After the
// linger, --click X,Y presses and releases the first mouse button at X,Y of
// the window (a button there that closes it), and --delete asks the window to
// close as a window manager's close button does (WM_DELETE_WINDOW); the line
// then ends with "<milliseconds from the release or the request until the
// process is gone>", and a program still running after the timeout counts as
// a failure. Otherwise it is killed. Exit 0 on a map (and an end), 1 when the
// program ended before its map or the timeout passed first, 2 on bad usage.
//
// Watching SubstructureNotify on the root window is what makes this exact
// without a window manager: the MapNotify arrives the moment the server maps
// a child of the root, with no polling interval to blur it. Under a window
// manager the program's window is mapped inside the manager's frame instead,
// so each new child of the root is watched for its own map as it is created;
// the manager's frames are watched too, so give --title there.
// The listening starts before the fork, so no map can be missed.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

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

void sleepUs(long us)
{
    timespec t{us / 1000000, (us % 1000000) * 1000L};
    while (nanosleep(&t, &t) == -1 && errno == EINTR) {
    }
}

void sleepMs(long ms) { sleepUs(ms * 1000); }

enum class Close { Kill, Click, Delete };

// Closes the window as the user would: a click on a point of it, or the
// window manager's request. Returns when the server has taken it all.
void closeWindow(Display* display, Window window, Close how, int x, int y)
{
    if (how == Close::Click) {
        int rootX = 0;
        int rootY = 0;
        Window child = None;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
    } else {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
    }
    XSync(display, False);
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<std::string> title;
    long lingerMs = 0;
    long timeoutMs = 20000;
    Close close = Close::Kill;
    int clickX = 0;
    int clickY = 0;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (arg == "--delete") {
            close = Close::Delete;
            continue;
        }
        if (first + 1 >= argc) return usage();
        if (arg == "--title") {
            title = argv[++first];
        } else if (arg == "--linger") {
            lingerMs = std::strtol(argv[++first], nullptr, 10);
        } else if (arg == "--timeout") {
            timeoutMs = std::strtol(argv[++first], nullptr, 10);
        } else if (arg == "--click") {
            if (std::sscanf(argv[++first], "%d,%d", &clickX, &clickY) != 2) return usage();
            close = Close::Click;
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
    Window window = None;
    bool ended = false;
    int status = 0;
    rusage resources{};
    while (!mapped && !ended) {
        while (!mapped && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
                !event.xcreatewindow.override_redirect) {
                XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask);
                continue;
            }
            if (event.type != MapNotify || event.xmap.override_redirect) continue;
            const double at = nowMs();
            if (!title || titled(display, event.xmap.window, *title)) {
                mapped = at;
                window = event.xmap.window;
            }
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

    std::optional<double> closed;
    if (!ended) {
        // Let the first paint and whatever follows the map count for memory.
        if (mapped && lingerMs > 0) sleepMs(lingerMs);
        if (mapped && close != Close::Kill) {
            closeWindow(display, window, close, clickX, clickY);
            const double asked = nowMs();
            // Polled every 0.1 ms: finer than any figure the table shows.
            while (nowMs() - asked < static_cast<double>(timeoutMs)) {
                if (wait4(child, &status, WNOHANG, &resources) == child) {
                    closed = nowMs() - asked;
                    ended = true;
                    break;
                }
                sleepUs(100);
            }
        }
    }
    if (!ended) {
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
    if (close != Close::Kill && !closed) {
        std::fprintf(stderr, "kelbrin-bench-map-timer: %s still ran %ld ms after its window was closed\n",
                     argv[first], timeoutMs);
        return 1;
    }
    std::printf("%.3f %ld", *mapped - start, resources.ru_maxrss);
    if (closed) std::printf(" %.3f", *closed);
    std::printf("\n");
    return 0;
}
