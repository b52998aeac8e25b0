// Line mode: buffered plain-text output and block-read line input, with the
// signal flags looked at while a read or a write waits.
#include "console/line_mode_terminal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "console/signal_flags.h"
#include "console/run_time_error.h"

namespace {

constexpr size_t kInputBlock = 65536;
// Output is written out once this much is pending even without a flush.
constexpr size_t kOutputLimit = 65536;
// How often a waiting read or write looks at the signal flags.
constexpr int kPollMilliseconds = 100;
// A write to a pipe that poll reports writable takes this much without
// blocking, so a signal is never left waiting behind a blocked write.
constexpr size_t kStallFreeWrite = PIPE_BUF;
// After a signal that ends the run, how long a slow reader is still written to.
constexpr auto kWritingAfterSignal = std::chrono::seconds(1);

// Puts the terminal's own settings back when the one-key read ends, also
// when it ends with an exception.
class SingleKeyMode {
public:
    explicit SingleKeyMode(int fd) : fd_(fd) {
        if (tcgetattr(fd_, &saved_) != 0) return;
        struct termios raw = saved_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO); // ISIG stays: Ctrl+C is a key too
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        active_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
    }
    ~SingleKeyMode() {
        if (active_) tcsetattr(fd_, TCSANOW, &saved_);
    }
    SingleKeyMode(const SingleKeyMode&) = delete;
    SingleKeyMode& operator=(const SingleKeyMode&) = delete;

private:
    int fd_;
    struct termios saved_ {};
    bool active_ = false;
};

// Whether writes to fd can wait for a reader: a file or /dev/null takes
// whatever is written at once.
bool mayStall(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return true;
    return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || isatty(fd) == 1;
}

} // namespace

LineModeTerminal::LineModeTerminal(int inputFd, int outputFd)
    : input_(inputFd), output_(outputFd), inputIsTerminal_(isatty(inputFd) == 1),
      outputIsTerminal_(isatty(outputFd) == 1), outputMayStall_(mayStall(outputFd)), block_(kInputBlock) {}

LineModeTerminal::~LineModeTerminal() { writePending(false); }

void LineModeTerminal::putChar(unsigned char c) {
    swallowEndLine_ = false;
    if (c < 32 || c == 127) c = ' ';
    pending_.push_back(static_cast<char>(c));
    if (++column_ > kScreenWidth) {
        pending_.push_back('\n');
        nextLine();
    }
    if (pending_.size() >= kOutputLimit) flush();
}

void LineModeTerminal::endLine() {
    if (swallowEndLine_) {
        // Enter at the terminal already moved the cursor to the next line.
        swallowEndLine_ = false;
        return;
    }
    pending_.push_back('\n');
    nextLine();
}

void LineModeTerminal::nextLine() {
    column_ = 1;
    if (line_ < kScreenLines)
        ++line_;
    else
        ++scrolls_;
}

void LineModeTerminal::clear() {
    line_ = 1;
    column_ = 1;
}

void LineModeTerminal::flush() { writePending(true); }

void LineModeTerminal::restore() { writePending(false); }

void LineModeTerminal::writePending(bool mayBreak) {
    size_t done = 0;
    while (done < pending_.size() && !outputGone_) {
        size_t length = pending_.size() - done;
        if (outputMayStall_) {
            // Wait for room first, so that the write itself never blocks.
            struct pollfd p {output_, POLLOUT, 0};
            int ready = poll(&p, 1, kPollMilliseconds);
            if (ready == 0 || (ready < 0 && errno == EINTR)) {
                if (!keepWaiting(mayBreak, done)) break;
                continue;
            }
            length = std::min(length, kStallFreeWrite);
        }
        ssize_t n = write(output_, pending_.data() + done, length);
        const int error = n < 0 ? errno : 0;
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && error != EINTR && error != EAGAIN && error != EWOULDBLOCK) {
            outputVanished(error);
            break;
        }
        if (!keepWaiting(mayBreak, done)) break;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            // Someone made the output non-blocking: wait for room here.
            struct pollfd p {output_, POLLOUT, 0};
            poll(&p, 1, kPollMilliseconds);
        }
    }
    pending_.clear();
}

bool LineModeTerminal::keepWaiting(bool mayBreak, size_t written) {
    if (pendingTerminationSignal() != 0) {
        // The text still goes out while the reader takes it, for a while.
        const auto now = std::chrono::steady_clock::now();
        if (!terminationSeen_) {
            terminationSeen_ = true;
            terminationSeenAt_ = now;
        }
        if (now - terminationSeenAt_ < kWritingAfterSignal) return true;
        outputGone_ = true;
        return false;
    }
    if (!takeInterruptRequest()) return true;
    if (!mayBreak || breakTaken_) return false;
    breakTaken_ = true;
    pending_.erase(0, written);
    throw BreakRequest{};
}

void LineModeTerminal::outputVanished(int error) {
    outputGone_ = true;
    // A reader that closed the pipe wanted no more: that needs no message.
    if (error == EPIPE) return;
    const char* reason = std::strerror(error);
    std::string line = std::string("lcladder: standard output: ") + reason + "\n";
    ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

LineModeTerminal::Fill LineModeTerminal::fillInput() {
    // Whatever the dialogue wrote is out before the program waits for more
    // input; lines already read ahead from a pipe need no write of their own.
    flush();
    for (;;) {
        checkTermination();
        if (takeInterruptRequest()) return Fill::Interrupted;
        // Wait in short steps so that a signal arriving just before the
        // read is not missed until the next line comes.
        struct pollfd p {input_, POLLIN, 0};
        int ready = poll(&p, 1, kPollMilliseconds);
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        ssize_t n = read(input_, block_.data(), block_.size());
        if (n > 0) {
            blockPos_ = 0;
            blockLen_ = static_cast<size_t>(n);
            return Fill::Data;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        // End of the input, or an input that cannot be read at all.
        inputEnded_ = true;
        return Fill::Data;
    }
}

int LineModeTerminal::lineEnd(bool terminalMovedOn) {
    midLine_ = false;
    if (inputIsTerminal_ && terminalMovedOn) {
        // The terminal echoed the Enter: the text now continues at column 1
        // of the next line, and the endLine that follows an answer is done.
        nextLine();
        swallowEndLine_ = true;
    }
    return 13;
}

int LineModeTerminal::readKey() {
    swallowEndLine_ = false;
    checkTermination();
    if (outputGone_) throw EndOfInput{}; // nobody sees the questions any more
    if (takeInterruptRequest()) return KeyBreak;
    for (;;) {
        if (blockPos_ == blockLen_) {
            if (inputEnded_) {
                if (midLine_) return lineEnd(false);
                throw EndOfInput{};
            }
            if (fillInput() == Fill::Interrupted) return KeyBreak;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(block_[blockPos_++]);
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (c == '\n') continue;
        }
        if (c == '\r') {
            skipLineFeed_ = true;
            return lineEnd(true);
        }
        if (c == '\n') return lineEnd(true);
        midLine_ = true;
        return c;
    }
}

int LineModeTerminal::readAnyKey() {
    if (!inputIsTerminal_) return readKey();
    flush();
    if (outputGone_) throw EndOfInput{};
    if (blockPos_ < blockLen_) return static_cast<unsigned char>(block_[blockPos_++]);
    SingleKeyMode mode(input_);
    for (;;) {
        checkTermination();
        if (takeInterruptRequest()) return KeyBreak;
        struct pollfd p {input_, POLLIN, 0};
        int ready = poll(&p, 1, kPollMilliseconds);
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        unsigned char c = 0;
        ssize_t n = read(input_, &c, 1);
        if (n == 1) {
            // The rest of a key's escape sequence is not a key of its own.
            tcflush(input_, TCIFLUSH);
            return c;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        throw EndOfInput{};
    }
}

void LineModeTerminal::discardTypeahead() {
    if (!inputIsTerminal_) return;
    blockPos_ = blockLen_;
    skipLineFeed_ = false;
    midLine_ = false;
    tcflush(input_, TCIFLUSH);
}
