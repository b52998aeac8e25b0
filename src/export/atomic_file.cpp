// The temporary file is made with mkstemp in the target's directory (so the
// rename stays on one file system) and fsync'd before the rename, so that
// after a crash the target holds the old or the new content, never a part.
#include "export/atomic_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace exports {

namespace {

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string reason(int error) { return error == 0 ? std::string() : std::strerror(error); }

// The descriptor a path names by its spelling: /dev/stdout, /dev/stderr,
// /dev/fd/N, /proc/self/fd/N, /proc/thread-self/fd/N, /proc/PID/fd/N of
// this process.
std::optional<int> ownDescriptor(const std::string& path) {
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    const std::string pid = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                      std::string("/proc/thread-self/fd/"), pid}) {
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = path.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        return std::atoi(digits.c_str());
    }
    return std::nullopt;
}

// What a path leads to after its symbolic links.
struct Target {
    std::optional<int> descriptor; // one of this process's own
    std::string path;              // the file itself, not a link
    bool exists = false;
    struct stat status {};
    int error = 0;
};

constexpr int kMostLinks = 40; // as the kernel follows them

Target resolve(const std::string& given) {
    Target t;
    t.path = given;
    for (int hops = 0;; ++hops) {
        if ((t.descriptor = ownDescriptor(t.path))) return t;
        if (::lstat(t.path.c_str(), &t.status) != 0) {
            if (errno != ENOENT) t.error = errno;
            return t; // a new file (also the one a dangling link names)
        }
        if (!S_ISLNK(t.status.st_mode)) {
            t.exists = true;
            return t;
        }
        if (hops == kMostLinks) {
            t.error = ELOOP;
            return t;
        }
        char link[PATH_MAX];
        const ssize_t n = ::readlink(t.path.c_str(), link, sizeof link);
        if (n < 0 || n >= static_cast<ssize_t>(sizeof link)) {
            t.error = n < 0 ? errno : ENAMETOOLONG;
            return t;
        }
        const std::string next(link, static_cast<size_t>(n));
        t.path = next.front() == '/' ? next : directoryOf(t.path) + "/" + next;
    }
}

std::string writeDescriptor(int fd, std::string_view content) {
    if (::fcntl(fd, F_GETFD) < 0) return reason(errno);
    return writeAll(fd, content) ? std::string() : reason(errno);
}

std::string writeInPlace(const std::string& path, std::string_view content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return reason(errno);
    int error = writeAll(fd, content) ? 0 : errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return reason(error);
}

// A file with several names: the space is reserved before the old content
// is touched, then the content written over it and the rest cut off.
std::string rewriteInPlace(const std::string& path, std::string_view content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return reason(errno);
    int error = 0;
    if (!content.empty()) {
        error = ::posix_fallocate(fd, 0, static_cast<off_t>(content.size()));
        if (error == EOPNOTSUPP || error == EINVAL) error = 0; // a file system that cannot reserve
    }
    if (error == 0 && (::lseek(fd, 0, SEEK_SET) != 0 || !writeAll(fd, content) ||
                       ::ftruncate(fd, static_cast<off_t>(content.size())) != 0 || ::fsync(fd) != 0))
        error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return reason(error);
}

// The temporary file's name for the signal handler, and whether it exists.
char gTemporary[PATH_MAX + 32];
volatile sig_atomic_t gTemporaryExists = 0;

constexpr int kEndingSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

extern "C" void removeTemporaryAndEnd(int signal) {
    if (gTemporaryExists) ::unlink(gTemporary);
    // End as the signal does: it is delivered again once this returns.
    struct sigaction original {};
    original.sa_handler = SIG_DFL;
    ::sigaction(signal, &original, nullptr);
    ::raise(signal);
}

// While it lives, an ending signal removes the temporary file first; a
// signal the process ignores stays ignored.
class TemporaryFile {
public:
    TemporaryFile() {
        sigemptyset(&ending_);
        for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
            sigaddset(&ending_, kEndingSignals[i]);
            struct sigaction handler {};
            handler.sa_handler = removeTemporaryAndEnd;
            handler.sa_flags = SA_RESTART;
            sigfillset(&handler.sa_mask);
            ::sigaction(kEndingSignals[i], nullptr, &previous_[i]);
            if (previous_[i].sa_handler != SIG_IGN) ::sigaction(kEndingSignals[i], &handler, nullptr);
        }
    }
    ~TemporaryFile() {
        if (exists()) remove();
        for (size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // The descriptor of a new file in directory, or -1 with errno set.
    int create(const std::string& directory) {
        const std::string name = directory + "/.lcladder-XXXXXX";
        if (name.size() >= sizeof gTemporary) {
            errno = ENAMETOOLONG;
            return -1;
        }
        Blocked blocked(ending_);
        std::memcpy(gTemporary, name.c_str(), name.size() + 1);
        const int fd = ::mkostemp(gTemporary, O_CLOEXEC);
        const int error = errno;
        gTemporaryExists = fd >= 0;
        errno = error;
        return fd;
    }
    const char* name() const { return gTemporary; }
    bool exists() const { return gTemporaryExists != 0; }
    // Renamed into place (or removed): no longer this object's to remove.
    int renameTo(const std::string& path) {
        Blocked blocked(ending_);
        const int result = ::rename(gTemporary, path.c_str());
        const int error = errno;
        if (result == 0) gTemporaryExists = 0;
        errno = error;
        return result;
    }
    void remove() {
        Blocked blocked(ending_);
        ::unlink(gTemporary);
        gTemporaryExists = 0;
    }

private:
    struct Blocked {
        sigset_t previous;
        explicit Blocked(const sigset_t& signals) { ::sigprocmask(SIG_BLOCK, &signals, &previous); }
        ~Blocked() { ::sigprocmask(SIG_SETMASK, &previous, nullptr); }
    };
    sigset_t ending_;
    struct sigaction previous_[std::size(kEndingSignals)] {};
};

std::string replaceByRename(const Target& t, std::string_view content) {
    TemporaryFile temporary;
    const int fd = temporary.create(directoryOf(t.path));
    if (fd < 0) return reason(errno);
    int error = 0;
    if (t.exists) {
        // The earlier file's owner and group where this user may give them
        // (the owner first: a change of owner clears the set-id bits), then its mode.
        if (::fchown(fd, t.status.st_uid, t.status.st_gid) != 0) {
            const int ignored = ::fchown(fd, static_cast<uid_t>(-1), t.status.st_gid);
            (void)ignored;
        }
        if (::fchmod(fd, t.status.st_mode & 07777) != 0) error = errno;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd, 0666 & ~mask) != 0) error = errno;
    }
    if (error == 0 && (!writeAll(fd, content) || ::fsync(fd) != 0)) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && temporary.renameTo(t.path) != 0) error = errno;
    return reason(error);
}

} // namespace

std::string writeFileAtomically(const std::string& path, std::string_view content) {
    if (path.empty()) return std::strerror(ENOENT);
    const Target t = resolve(path);
    if (t.error != 0) return reason(t.error);
    if (t.descriptor) return writeDescriptor(*t.descriptor, content);
    if (!t.exists) return replaceByRename(t, content);
    if (S_ISDIR(t.status.st_mode)) return reason(EISDIR);
    // A device, a FIFO or a socket cannot be renamed over, and replacing it would be wrong.
    if (!S_ISREG(t.status.st_mode)) return writeInPlace(t.path, content);
    // The rename needs only the directory's permission; the file's own decides.
    if (::faccessat(AT_FDCWD, t.path.c_str(), W_OK, AT_EACCESS) != 0) return reason(errno);
    if (t.status.st_nlink > 1) return rewriteInPlace(t.path, content);
    return replaceByRename(t, content);
}

} // namespace exports
