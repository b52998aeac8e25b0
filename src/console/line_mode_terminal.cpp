// Line mode: buffered plain-text output and block-read line input, with the
// signal flags looked at while a read or a write waits, and the answer line
// editor on a terminal.
#include "console/line_mode_terminal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "console/control_bytes.h"
#include "console/key_sequence.h"
#include "console/line_editor.h"
#include "console/run_time_error.h"
#include "console/signal_flags.h"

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
// How long the rest of a key's escape sequence may take after its Esc.
constexpr int kEscapeDelayMilliseconds = 25;

// A terminal in its usual line-at-a-time mode with echo. One without echo
// belongs to a front end that shows and edits the line itself (an editor's
// shell window): its lines are taken as they come.
bool echoingTerminal(int fd) {
    struct termios mode {};
    return tcgetattr(fd, &mode) == 0 && (mode.c_lflag & ECHO) && (mode.c_lflag & ICANON);
}

// One cell per character: bytes above 126 show as "?", as on the full screen.
char shownAs(char c) { return static_cast<unsigned char>(c) > 126 ? '?' : c; }

// Whether writes to fd can wait for a reader: a file or /dev/null takes
// whatever is written at once.
bool mayStall(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return true;
    return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || isatty(fd) == 1;
}

} // namespace

// The terminal taking keys one at a time without echo: for the whole run
// where line mode edits the lines itself, else while a key is awaited. Its
// own settings come back at the end, also with an exception, and while the
// program is suspended.
class KeyReadMode {
public:
    explicit KeyReadMode(int fd) : fd_(fd) {
        setTerminalModeActive(true);
        active_ = tcgetattr(fd_, &saved_) == 0 && enter();
    }
    ~KeyReadMode() {
        if (active_) tcsetattr(fd_, TCSANOW, &saved_);
        setTerminalModeActive(false);
    }
    KeyReadMode(const KeyReadMode&) = delete;
    KeyReadMode& operator=(const KeyReadMode&) = delete;

    // For a SIGTSTP: stopped with the terminal as it was found, and in this
    // mode again once continued (settings changed meanwhile are kept for the end).
    void suspend() {
        if (active_) tcsetattr(fd_, TCSANOW, &saved_);
        stopUntilContinued();
        if (active_) active_ = tcgetattr(fd_, &saved_) == 0 && enter();
    }
    cc_t endOfFileKey() const { return active_ ? saved_.c_cc[VEOF] : 4; }

private:
    bool enter() {
        struct termios raw = saved_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO); // ISIG stays: Ctrl+C is a key too
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        return tcsetattr(fd_, TCSANOW, &raw) == 0;
    }

    int fd_;
    struct termios saved_ {};
    bool active_ = false;
};

LineModeTerminal::LineModeTerminal(int inputFd, int outputFd)
    : input_(inputFd), output_(outputFd), inputIsTerminal_(isatty(inputFd) == 1),
      outputIsTerminal_(isatty(outputFd) == 1), outputMayStall_(mayStall(outputFd)), block_(kInputBlock),
      editsLines_(inputIsTerminal_ && outputIsTerminal_ && echoingTerminal(inputFd)) {
    // Keys typed while the program is busy are not echoed by the terminal
    // either: the editor draws them once it reads them.
    if (editsLines_) mode_ = std::make_unique<KeyReadMode>(input_);
}

LineModeTerminal::~LineModeTerminal() { restore(); }

void LineModeTerminal::restore() {
    writePending(false);
    mode_.reset();
}

void LineModeTerminal::putChar(unsigned char c) {
    swallowEndLine_ = false;
    if (c < 32 || c == 127) c = ' ';
    pending_.push_back(static_cast<char>(c));
    if (inputIsTerminal_) currentLine_.push_back(static_cast<char>(c));
    if (++column_ > kScreenWidth) {
        pending_.push_back('\n');
        nextLine();
    }
    if (pending_.size() >= kOutputLimit) flush();
}

void LineModeTerminal::putText(std::string_view text) {
    if (text.empty()) return;
    swallowEndLine_ = false;
    // Most texts end short of column 80 and of the output limit: no line
    // end, no flush, one piece.
    if (text.size() <= static_cast<size_t>(kScreenWidth - column_) && pending_.size() + text.size() < kOutputLimit &&
        !hasControlByte(text, true)) {
        pending_.append(text);
        if (inputIsTerminal_) currentLine_.append(text);
        column_ += static_cast<int>(text.size());
        return;
    }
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
        if (inputIsTerminal_) currentLine_.append(pending_, from, run);
        text.remove_prefix(run);
        column_ += static_cast<int>(run);
        if (column_ > kScreenWidth) {
            pending_.push_back('\n');
            nextLine();
        }
        if (pending_.size() >= kOutputLimit) flush();
    }
}

void LineModeTerminal::putLines(std::string_view text, std::span<const uint32_t> lineEnds) {
    // This terminal's own operations, called directly.
    size_t from = 0;
    for (uint32_t end : lineEnds) {
        if (end > from) LineModeTerminal::putText(text.substr(from, end - from));
        LineModeTerminal::endLine();
        from = end;
    }
    if (from < text.size()) LineModeTerminal::putText(text.substr(from));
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
    currentLine_.clear();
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
    const bool interrupted = takeInterruptRequest();
    if (breakTaken_) {
        // The break ended the run: its report still goes out while the
        // reader takes it, for a while, as after a terminating signal.
        if (!interrupted && std::chrono::steady_clock::now() - breakTakenAt_ < kWritingAfterSignal) return true;
        outputGone_ = true;
        return false;
    }
    if (!interrupted) return true;
    if (!mayBreak) return false;
    breakTaken_ = true;
    breakTakenAt_ = std::chrono::steady_clock::now();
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
    if (outputGone_) throw EndOfInput{}; // nobody sees the questions any more
    if (editsLines_) {
        if (keys_.empty()) editLine();
        const int key = keys_.front();
        keys_.pop_front();
        return key;
    }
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

bool LineModeTerminal::takePlainLine(std::string& text, size_t limit) {
    // A terminal delivers its keys one by one; a line begun by readKey
    // goes on there; a signal is for readKey to deliver.
    if (inputIsTerminal_ || editsLines_ || outputGone_ || midLine_) return false;
    checkTermination();
    if (interruptRequested()) return false;
    size_t at = blockPos_;
    if (skipLineFeed_) {
        if (at == blockLen_) return false;
        if (block_[at] == '\n') ++at;
    }
    size_t end = at;
    while (end < blockLen_) {
        const auto c = static_cast<unsigned char>(block_[end]);
        if (c == '\n' || c == '\r') break;
        if (c < 32 || c == 127) return false; // an editing key
        ++end;
    }
    if (end == blockLen_ || end - at > limit) return false;
    text.assign(block_.data() + at, end - at);
    skipLineFeed_ = block_[end] == '\r';
    blockPos_ = end + 1;
    swallowEndLine_ = false;
    return true;
}

void LineModeTerminal::advance(size_t columns) {
    for (size_t i = 0; i < columns; ++i)
        if (++column_ > kScreenWidth) nextLine();
}

void LineModeTerminal::moveWithin(const std::string& text, size_t from, size_t to) {
    if (to < from) {
        pending_.append(from - to, '\b');
        return;
    }
    for (size_t i = from; i < to; ++i) pending_.push_back(shownAs(text[i]));
}

void LineModeTerminal::redrawLine(const std::string& answer, size_t cursor) {
    pending_.push_back('\r');
    pending_ += currentLine_;
    for (char c : answer) pending_.push_back(shownAs(c));
    moveWithin(answer, answer.size(), cursor);
    flush();
}

void LineModeTerminal::editLine() {
    if (inputEnded_) throw EndOfInput{};
    flush();
    KeyReadMode& mode = *mode_;
    LineEditor editor;
    std::string shown; // the answer as the terminal shows it
    size_t shownCursor = 0;
    // Draws the change: from the first position that differs, the rest of
    // the line again, blanks over what a shorter line left, then back to
    // the cursor.
    auto show = [&] {
        size_t first = 0;
        while (first < shown.size() && first < editor.text.size() && shown[first] == editor.text[first]) ++first;
        size_t at = shownCursor;
        if (first < shown.size() || first < editor.text.size()) {
            moveWithin(editor.text, at, first);
            for (size_t i = first; i < editor.text.size(); ++i) pending_.push_back(shownAs(editor.text[i]));
            if (shown.size() > editor.text.size()) pending_.append(shown.size() - editor.text.size(), ' ');
            at = shown.size() > editor.text.size() ? shown.size() : editor.text.size();
            if (at > editor.text.size()) {
                // Back over the blanks first; they are not part of the text.
                pending_.append(at - editor.text.size(), '\b');
                at = editor.text.size();
            }
        }
        moveWithin(editor.text, at, editor.cursor);
        shown = editor.text;
        shownCursor = editor.cursor;
        flush();
    };
    // The line is done: the cursor after its text, and its keys queued.
    auto finish = [&](int last) {
        moveWithin(shown, shownCursor, shown.size());
        flush();
        for (char c : editor.text) keys_.push_back(static_cast<unsigned char>(c));
        keys_.push_back(last);
        for (char c : editor.text) currentLine_.push_back(shownAs(c));
        advance(editor.text.size());
    };
    // True when the key ended the line.
    auto apply = [&](int key) {
        if (key == '\n') key = 13; // Enter, with the terminal's CR to NL translation
        const KeyOutcome outcome = applyKey(editor, key);
        show();
        if (outcome.accepted) finish(13);
        if (outcome.breakRun) finish(KeyBreak);
        return outcome.accepted || outcome.breakRun;
    };

    for (;;) {
        while (!typed_.empty()) {
            const DecodedKey decoded = decodeKey(typed_);
            if (decoded.length == 0) break;
            typed_.erase(0, decoded.length);
            if (decoded.key == mode.endOfFileKey() && editor.text.empty()) {
                // Ctrl+D on an empty line ends the input, as the terminal's own line mode has it.
                inputEnded_ = true;
                throw EndOfInput{};
            }
            if (apply(decoded.key)) return;
        }
        checkTermination();
        if (takeInterruptRequest()) {
            apply(KeyBreak);
            return;
        }
        if (takeSuspendRequest()) {
            mode.suspend();
            redrawLine(shown, shownCursor);
            continue;
        }
        const bool partial = !typed_.empty();
        struct pollfd p {input_, POLLIN, 0};
        const int ready = poll(&p, 1, partial ? kEscapeDelayMilliseconds : kPollMilliseconds);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            if (partial) {
                const DecodedKey decoded = decodeIncompleteKey(typed_);
                typed_.clear();
                if (apply(decoded.key)) return;
            }
            continue;
        }
        char buffer[256];
        const ssize_t n = read(input_, buffer, sizeof buffer);
        if (n > 0) {
            typed_.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        // The terminal has gone: a line begun still counts, then the input ends.
        inputEnded_ = true;
        if (editor.text.empty()) throw EndOfInput{};
        finish(13);
        return;
    }
}

int LineModeTerminal::readAnyKey() {
    if (!inputIsTerminal_) return readKey();
    flush();
    if (outputGone_) throw EndOfInput{};
    if (blockPos_ < blockLen_) return static_cast<unsigned char>(block_[blockPos_++]);
    if (!typed_.empty()) {
        const unsigned char c = static_cast<unsigned char>(typed_[0]);
        typed_.clear();
        return c;
    }
    std::unique_ptr<KeyReadMode> ownMode = mode_ ? nullptr : std::make_unique<KeyReadMode>(input_);
    KeyReadMode& mode = mode_ ? *mode_ : *ownMode;
    for (;;) {
        checkTermination();
        if (takeInterruptRequest()) return KeyBreak;
        if (takeSuspendRequest()) {
            mode.suspend();
            redrawLine("", 0);
            continue;
        }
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
    typed_.clear();
    keys_.clear();
    skipLineFeed_ = false;
    midLine_ = false;
    tcflush(input_, TCIFLUSH);
}
