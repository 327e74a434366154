/* Starts a program and reports how long its window of a given title took to be mapped, timed by the X
 * server's own map event (no polling). Prints "<pid> <milliseconds> <window id>" and leaves the program running.
 * Usage: torvi_map_clock TITLE TIMEOUT_SECONDS PROGRAM [ARGUMENTS...] */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* True when the window's title (the EWMH name, else the classic one) is exactly the wanted title. */
static int has_title(Display* display, Window window, const char* title)
{
    const Atom names[2] = {XInternAtom(display, "_NET_WM_NAME", False), XA_WM_NAME};
    for (int i = 0; i < 2; ++i) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = NULL;
        if (XGetWindowProperty(display, window, names[i], 0, 1024, False, AnyPropertyType, &type, &format, &count,
                               &after, &data) == Success && data) {
            const int same = format == 8 && count == strlen(title) && memcmp(data, title, count) == 0;
            XFree(data);
            if (count > 0)
                return same;
        }
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: %s TITLE TIMEOUT_SECONDS PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const char* title = argv[1];
    const double timeout = atof(argv[2]) * 1000.0;
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "map_clock: no X display\n");
        return 2;
    }
    /* Every top-level window's map shows up as a substructure event of the root. */
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = now_ms();
    const pid_t pid = fork();
    if (pid < 0)
        return 2;
    if (pid == 0) {
        close(ConnectionNumber(display));
        /* Our standard output carries only the result line; a caller reading it must not wait for the program. */
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[3], argv + 3);
        _exit(127);
    }

    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            const double mapped = now_ms();
            if (event.type == MapNotify && has_title(display, event.xmap.window, title)) {
                printf("%d %.1f %lu\n", (int)pid, mapped - start, (unsigned long)event.xmap.window);
                return 0;
            }
        }
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            fprintf(stderr, "map_clock: %s ended before its window was mapped\n", argv[3]);
            return 1;
        }
        const double left = timeout - (now_ms() - start);
        if (left <= 0) {
            fprintf(stderr, "map_clock: no window \"%s\" within the time limit\n", title);
            kill(pid, SIGTERM);
            return 1;
        }
        /* Wakes on the next event from the server; the short limit only notices a program that died. */
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, left < 200 ? (int)left : 200);
    }
}
