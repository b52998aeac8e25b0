// Line mode: buffered plain-text output and block-read line input, with the
// signal flags looked at while a read waits.
#include "console/line_mode_terminal.h"

#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "console/control_bytes.h"
#include "console/front_end.h"
#include "console/run_time_error.h"

namespace {

constexpr size_t kInputBlock = 65536;
// Output is written out once this much is pending even without a flush.
constexpr size_t kOutputLimit = 65536;
// How often a waiting read looks at the signal flags.
constexpr int kPollMilliseconds = 100;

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

} // namespace

LineModeTerminal::LineModeTerminal(int inputFd, int outputFd)
    : input_(inputFd), output_(outputFd), inputIsTerminal_(isatty(inputFd) == 1),
      outputIsTerminal_(isatty(outputFd) == 1), block_(kInputBlock) {}

LineModeTerminal::~LineModeTerminal() { flush(); }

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

void LineModeTerminal::putText(std::string_view text) {
    if (text.empty()) return;
    swallowEndLine_ = false;
    while (!text.empty()) {
        // The run up to the end of the line or to the output limit, in one
        // piece; then what putChar does at that point.
        size_t run = static_cast<size_t>(kScreenWidth + 1 - column_);
        if (run > text.size()) run = text.size();
        const size_t room = pending_.size() < kOutputLimit ? kOutputLimit - pending_.size() : 1;
        if (run > room) run = room;
        const bool controls = hasControlByte(text.substr(0, run), true);
        const size_t from = pending_.size();
        pending_.append(text.data(), run);
        if (controls) {
            for (size_t i = from; i < pending_.size(); ++i) {
                const unsigned char c = static_cast<unsigned char>(pending_[i]);
                if (c < 32 || c == 127) pending_[i] = ' ';
            }
        }
        text.remove_prefix(run);
        column_ += static_cast<int>(run);
        if (column_ > kScreenWidth) {
            pending_.push_back('\n');
            nextLine();
        }
        if (pending_.size() >= kOutputLimit) flush();
    }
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

void LineModeTerminal::flush() {
    size_t done = 0;
    while (done < pending_.size()) {
        ssize_t n = write(output_, pending_.data() + done, pending_.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd p {output_, POLLOUT, 0};
            poll(&p, 1, kPollMilliseconds);
        } else {
            // Screen output cannot fail: with standard output gone (a closed
            // pipe, a full disk) the text has nowhere to go and is dropped.
            break;
        }
    }
    pending_.clear();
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
