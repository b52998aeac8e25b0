// A regular file (or a new one): the temporary file is made with mkstemp in the target's directory (so the
// rename stays on one file system), given the mode a new file gets under
// the umask, and fsync'd before the rename, so that after a crash the
// target holds the old or the new content, never a part.
#include "export/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

} // namespace

std::string writeFileAtomically(const std::string& path, std::string_view content) {
    if (path.empty()) return std::strerror(ENOENT);
    // A device or a FIFO (/dev/stdout, /dev/full, a pipe) is written as it
    // is: it cannot be renamed over, and replacing it would be wrong.
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return std::strerror(errno);
        int error = writeAll(fd, content) ? 0 : errno;
        if (::close(fd) != 0 && error == 0) error = errno;
        return error == 0 ? std::string() : std::strerror(error);
    }
    std::string temporary = directoryOf(path) + "/.lcladder-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return std::strerror(errno);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    int error = 0;
    if (::fchmod(fd, 0666 & ~mask) != 0 || !writeAll(fd, content) || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return std::strerror(error);
    }
    return {};
}

} // namespace exports
