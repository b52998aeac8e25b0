// Line mode: the screen as plain text on an output descriptor and the
// keyboard as lines read from an input descriptor. Used when standard input
// or output is not a terminal, the terminal is smaller than 80x24, or its
// description cannot place the cursor. On a terminal the answer line is
// edited here with the editing keys, drawn with nothing but backspaces and
// text so that any terminal shows it.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "console/terminal.h"

class KeyReadMode;

class LineModeTerminal : public Terminal {
public:
    // Reads keys from inputFd and writes the text to outputFd; neither is
    // closed. Whether each is a terminal is found out here.
    LineModeTerminal(int inputFd, int outputFd);
    ~LineModeTerminal() override;
    LineModeTerminal(const LineModeTerminal&) = delete;
    LineModeTerminal& operator=(const LineModeTerminal&) = delete;

    // Control characters are written as blanks; after column 80 a line end.
    void putChar(unsigned char c) override;
    void putText(std::string_view text) override;
    void endLine() override;
    void putLines(std::string_view text, std::span<const uint32_t> lineEnds) override;
    // Writes nothing: earlier text stays where it is on a pipe or a file.
    void clear() override;
    // Writes nothing: no control characters in line mode.
    void bell() override {}
    int line() const override { return line_; }
    int column() const override { return column_; }
    void moveCursor(int, int) override {}
    long scrollCount() const override { return scrolls_; }

    // The characters of the current line, then 13 for its end (CR LF, a
    // lone LF and a lone CR each count as one). A last line without a line
    // end is followed by 13 too; after that EndOfInput. KeyBreak when SIGINT
    // arrived; TerminationRequest for SIGTERM, SIGHUP and the like; once
    // standard output is gone, EndOfInput. On a terminal that echoes (input
    // and output both the terminal) the line is first read and edited key by
    // key, and its characters are those of the edited line.
    int readKey() override;
    // From a pipe or a file: the line when the block read holds it whole.
    bool takePlainLine(std::string& text, size_t limit) override;
    // Input that is a terminal only: the key without waiting for Enter.
    int readAnyKey() override;
    // Input that is a terminal only; lines from a pipe or a file are not
    // typed ahead but the script of the run, and are kept.
    void discardTypeahead() override;
    // Writes what is pending, waiting for a reader that is slow to take it,
    // but a signal ends the wait: after SIGTERM, SIGHUP and the like the text
    // goes on out for up to a second, the rest is dropped after that (the
    // next read ends the run); SIGINT is the break key: it throws
    // BreakRequest, the text staying pending before the break report, and
    // once the break is taken a further SIGINT drops the rest. When standard
    // output is gone (a reader that closed the pipe, a full disk, any write
    // error), a line on standard error says so (not for a closed pipe),
    // nothing more is written, and the next read is the end of the input.
    void flush() override;

    bool drawsEdits() const override { return false; }
    bool echoesAnswers() const override { return !inputIsTerminal_; }
    bool waitsForKeyAfterReport() const override { return inputIsTerminal_ && outputIsTerminal_; }
    // Writes what is pending (the last flush: whatever signal ends a wait
    // drops the rest) and gives the terminal its own settings back.
    void restore() override;

private:
    enum class Fill { Data, Interrupted };
    Fill fillInput();
    int lineEnd(bool terminalMovedOn);
    void nextLine();
    void writePending(bool mayBreak);
    bool keepWaiting(bool mayBreak, size_t written);
    void outputVanished(int error);
    // Reads and edits one answer line on the terminal and queues its keys.
    void editLine();
    // Writes what moves the terminal's cursor within the answer `text`
    // from position `from` to `to`.
    void moveWithin(const std::string& text, size_t from, size_t to);
    // The output line so far and then the answer, again from column 1 of
    // the terminal's row (after a suspend).
    void redrawLine(const std::string& answer, size_t cursor);
    void advance(size_t columns);

    int input_;
    int output_;
    bool inputIsTerminal_;
    bool outputIsTerminal_;
    bool outputMayStall_;      // a pipe, a socket or a terminal: the reader sets the pace
    bool outputGone_ = false;  // a write failed, or the time to write after a signal ran out
    bool breakTaken_ = false;  // SIGINT already ended a wait for the output
    std::chrono::steady_clock::time_point breakTakenAt_;
    // When a wait for the output first saw a signal that ends the run.
    bool terminationSeen_ = false;
    std::chrono::steady_clock::time_point terminationSeenAt_;

    std::string pending_;     // output not yet written
    std::vector<char> block_; // input read but not yet delivered
    size_t blockPos_ = 0;
    size_t blockLen_ = 0;
    bool inputEnded_ = false;
    bool midLine_ = false;       // characters of a line delivered, its end not yet
    bool skipLineFeed_ = false;  // a CR was the line end; an LF right after it belongs to it
    bool swallowEndLine_ = false; // the user's terminal already went to a new line

    bool editsLines_;         // input and output are a terminal that echoes: edit here
    std::string typed_;       // bytes typed ahead on that terminal, not yet decoded
    std::deque<int> keys_;    // the keys of an edited line still to deliver
    // What is on the output line since its start, kept only where a line
    // is ever drawn again (input from a terminal).
    std::string currentLine_;
    std::unique_ptr<KeyReadMode> mode_; // while lines are edited here

    int line_ = 1;
    int column_ = 1;
    long scrolls_ = 0;
};
