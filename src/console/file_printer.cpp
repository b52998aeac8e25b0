// The printer device: opened at the first byte, buffered, written with a
// bounded wait, and every failure turned into its run-time error.
#include "console/file_printer.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "console/signal_flags.h"
#include "console/run_time_error.h"

namespace {

constexpr size_t kBufferLimit = 4096;
// A stalled device is waited for in steps this long, so that a signal that
// ends the run, or SIGINT, the break key, is seen.
constexpr int kPollMilliseconds = 100;

// A name in the device directory stands for a printer port: when it is
// missing, no such port is installed, and a plain file must not be made in
// its place (where root could create one, later runs would print into it).
bool namesADevice(const std::string& path) { return path.rfind("/dev/", 0) == 0; }

} // namespace

std::string printerErrorMessage(int error, bool characterDevice) {
    switch (error) {
    case ENOENT:
    case ENXIO: // also a FIFO that nobody reads
    case ENODEV:
    case ENOTDIR:
    case EISDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return "Device unavailable";
    case EACCES:
    case EPERM:
    case EROFS:
        return "Permission denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Out of paper";
    case EAGAIN:
    case ETIMEDOUT:
    case EBUSY:
        return "Device timeout";
    case EIO:
        // A printer port reports its faults (offline, paper jam) as EIO; on
        // a disk file it is a failure of the disk.
        return characterDevice ? "Device fault" : "Device I/O error";
    default:
        return "Device I/O error";
    }
}

FilePrinter::FilePrinter(std::string path, std::chrono::milliseconds stallLimit)
    : path_(std::move(path)), stallLimit_(stallLimit) {}

FilePrinter::~FilePrinter() {
    if (fd_ < 0) return;
    try {
        close();
    } catch (...) {
        release();
    }
}

std::string FilePrinter::pathFromEnvironment() {
    const char* name = std::getenv("LCLADDER_PRINTER");
    return name && *name ? name : "/dev/lp0";
}

void FilePrinter::open() {
    // Non-blocking, so that a FIFO without a reader or a device that is not
    // ready gives an error instead of hanging the run.
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    if (!namesADevice(path_)) flags |= O_CREAT;
    int fd = ::open(path_.c_str(), flags, 0666);
    if (fd < 0) fail(errno);
    fd_ = fd;
    struct stat info {};
    if (fstat(fd_, &info) == 0) characterDevice_ = S_ISCHR(info.st_mode);
    if (isatty(fd_) && tcgetattr(fd_, &savedTerminal_) == 0) {
        struct termios raw = savedTerminal_;
        cfmakeraw(&raw);
        rawTerminal_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
    }
}

void FilePrinter::putByte(unsigned char byte) {
    if (!failure_.empty()) raiseRunTimeError(failure_);
    if (fd_ < 0) open();
    buffer_.push_back(static_cast<char>(byte));
    if (buffer_.size() >= kBufferLimit) flush();
}

void FilePrinter::putBytes(std::string_view bytes) {
    // The buffer goes out at the same bytes as with putByte, so a failing
    // device has taken the same part of the stream.
    while (!bytes.empty()) {
        if (!failure_.empty()) raiseRunTimeError(failure_);
        if (fd_ < 0) open();
        const size_t room = buffer_.size() < kBufferLimit ? kBufferLimit - buffer_.size() : 1;
        const size_t taken = bytes.size() < room ? bytes.size() : room;
        buffer_.append(bytes.data(), taken);
        bytes.remove_prefix(taken);
        if (buffer_.size() >= kBufferLimit) flush();
    }
}

void FilePrinter::flush() {
    if (fd_ < 0 || buffer_.empty()) return;
    size_t done = 0;
    // The clock is read only once the device takes nothing: the wait is
    // counted from there, a moment after the last byte it took.
    bool stalled = false;
    std::chrono::steady_clock::time_point stalledSince;
    while (done < buffer_.size()) {
        ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            stalled = false;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            buffer_.erase(0, done);
            fail(errno);
        }
        // The device takes nothing just now: wait for it, but not for ever.
        if (!stalled) {
            stalled = true;
            stalledSince = std::chrono::steady_clock::now();
        }
        if (std::chrono::steady_clock::now() - stalledSince >= stallLimit_) {
            buffer_.erase(0, done);
            fail(ETIMEDOUT);
        }
        if (int sig = pendingTerminationSignal()) {
            buffer_.erase(0, done);
            throw TerminationRequest{sig};
        }
        if (takeInterruptRequest()) {
            // The break ends the wait and the run; what the device has not
            // taken is abandoned.
            release();
            breakRun();
        }
        struct pollfd p {fd_, POLLOUT, 0};
        poll(&p, 1, kPollMilliseconds);
    }
    buffer_.clear();
}

void FilePrinter::close() {
    if (fd_ < 0) return;
    flush();
    int fd = fd_;
    if (rawTerminal_) tcsetattr(fd, TCSANOW, &savedTerminal_);
    rawTerminal_ = false;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        failure_ = printerErrorMessage(errno, characterDevice_);
        raiseRunTimeError(failure_);
    }
}

void FilePrinter::release() {
    if (fd_ >= 0) {
        if (rawTerminal_) tcsetattr(fd_, TCSANOW, &savedTerminal_);
        ::close(fd_);
    }
    rawTerminal_ = false;
    fd_ = -1;
    buffer_.clear();
}

void FilePrinter::fail(int error) {
    // What was written so far stays on the device; the rest is abandoned,
    // and the device is not tried again in this run.
    failure_ = printerErrorMessage(error, characterDevice_);
    release();
    raiseRunTimeError(failure_);
}
