// Preloaded into a process under test: counts its calls that change files in its working folder and kills it
// just before one of them, so that a test can stop a save at every step in turn, on any machine.
//   TORVI_KILL_AT_CALL=N   SIGKILL just before the Nth such call (unset: only count)
//   TORVI_CALL_LOG=FILE    one line per call, "N CALL PATH", written before the call (and before the kill);
//                          an O_TMPFILE open logs FOLDER/(unnamed)
// The working folder is the one the process starts in; a call counts when the file it changes (the target of a
// link or rename, the folder of an unnamed O_TMPFILE file) lies directly in that folder.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static struct stat folder;
static int folderKnown;
static long killAt;
static int logFd = -1;
static atomic_long calls;

// The libc function that a hook of the same name stands in front of.
static void* next(const char* name)
{
    return dlsym(RTLD_NEXT, name);
}

__attribute__((constructor)) static void start(void)
{
    folderKnown = stat(".", &folder) == 0;
    const char* at = getenv("TORVI_KILL_AT_CALL");
    killAt = at ? atol(at) : 0;
    const char* log = getenv("TORVI_CALL_LOG");
    if (log) {
        int (*realOpen)(const char*, int, ...) = next("open");
        logFd = realOpen(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }
}

static int isFolder(int dirfd, const char* path)
{
    struct stat st;
    return folderKnown && fstatat(dirfd, path, &st, 0) == 0 && st.st_dev == folder.st_dev &&
           st.st_ino == folder.st_ino;
}

// Whether the path (relative to dirfd) names an entry of the working folder.
static int inFolder(int dirfd, const char* path)
{
    const char* slash = strrchr(path, '/');
    if (!slash)
        return isFolder(dirfd, ".");
    char parent[PATH_MAX];
    const size_t length = slash == path ? 1 : (size_t)(slash - path);
    if (length >= sizeof parent)
        return 0;
    memcpy(parent, path, length);
    parent[length] = '\0';
    return isFolder(dirfd, parent);
}

// Numbers the call (from 1) and logs it; the one to die before goes no further.
static void count(const char* call, const char* path)
{
    static ssize_t (*realWrite)(int, const void*, size_t);
    if (!realWrite)
        realWrite = next("write");
    const long n = atomic_fetch_add(&calls, 1) + 1;
    if (logFd >= 0) {
        char line[PATH_MAX + 64];
        const int length = snprintf(line, sizeof line, "%ld %s %s\n", n, call, path);
        // A log with a line missing would give the test wrong counts: better to die visibly.
        if (length <= 0 || (size_t)length >= sizeof line || realWrite(logFd, line, (size_t)length) != length)
            _exit(125);
    }
    if (n == killAt)
        kill(getpid(), SIGKILL);
}

// Counts a call on an open file when the file lies in the working folder (a socket, pipe or terminal never does;
// an unnamed or deleted file still shows its folder in /proc).
static void countFd(const char* call, int fd)
{
    char link[32], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0 || path[0] != '/')
        return;
    path[length] = '\0';
    if (inFolder(AT_FDCWD, path))
        count(call, path);
}

static void countOpen(const char* call, int dirfd, const char* path, int flags)
{
    const int writes = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC));
    if (!writes)
        return;
    if ((flags & O_TMPFILE) == O_TMPFILE) {  // the path is the folder the unnamed file goes in
        char unnamed[PATH_MAX];
        if (isFolder(dirfd, path) && snprintf(unnamed, sizeof unnamed, "%s/(unnamed)", path) < (int)sizeof unnamed)
            count(call, unnamed);
    } else if (inFolder(dirfd, path)) {
        count(call, path);
    }
}

static mode_t modeArgument(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

int open(const char* path, int flags, ...)
{
    static int (*real)(const char*, int, ...);
    if (!real)
        real = next("open");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    countOpen("open", AT_FDCWD, path, flags);
    return real(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...)
{
    static int (*real)(int, const char*, int, ...);
    if (!real)
        real = next("openat");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    countOpen("openat", dirfd, path, flags);
    return real(dirfd, path, flags, mode);
}

// On 64-bit glibc the 64 names are the same functions under a second name.
extern __typeof__(open) open64 __attribute__((alias("open")));
extern __typeof__(openat) openat64 __attribute__((alias("openat")));

ssize_t write(int fd, const void* data, size_t size)
{
    static ssize_t (*real)(int, const void*, size_t);
    if (!real)
        real = next("write");
    countFd("write", fd);
    return real(fd, data, size);
}

int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = next("fsync");
    countFd("fsync", fd);
    return real(fd);
}

int fdatasync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = next("fdatasync");
    countFd("fdatasync", fd);
    return real(fd);
}

int link(const char* from, const char* to)
{
    static int (*real)(const char*, const char*);
    if (!real)
        real = next("link");
    if (inFolder(AT_FDCWD, to))
        count("link", to);
    return real(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    static int (*real)(int, const char*, int, const char*, int);
    if (!real)
        real = next("linkat");
    if (inFolder(toDir, to))
        count("linkat", to);
    return real(fromDir, from, toDir, to, flags);
}

int rename(const char* from, const char* to)
{
    static int (*real)(const char*, const char*);
    if (!real)
        real = next("rename");
    if (inFolder(AT_FDCWD, from) || inFolder(AT_FDCWD, to))
        count("rename", to);
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    static int (*real)(int, const char*, int, const char*);
    if (!real)
        real = next("renameat");
    if (inFolder(fromDir, from) || inFolder(toDir, to))
        count("renameat", to);
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    static int (*real)(int, const char*, int, const char*, unsigned);
    if (!real)
        real = next("renameat2");
    if (inFolder(fromDir, from) || inFolder(toDir, to))
        count("renameat2", to);
    return real(fromDir, from, toDir, to, flags);
}

int unlink(const char* path)
{
    static int (*real)(const char*);
    if (!real)
        real = next("unlink");
    if (inFolder(AT_FDCWD, path))
        count("unlink", path);
    return real(path);
}

int unlinkat(int dirfd, const char* path, int flags)
{
    static int (*real)(int, const char*, int);
    if (!real)
        real = next("unlinkat");
    if (inFolder(dirfd, path))
        count("unlinkat", path);
    return real(dirfd, path, flags);
}
