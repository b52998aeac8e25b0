// Line mode: the screen as plain text on an output descriptor and the
// keyboard as lines read from an input descriptor. Used when standard input
// or output is not a terminal, or the terminal is smaller than 80x24.
#pragma once

#include <string>
#include <vector>

#include "console/terminal.h"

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
    // arrived; TerminationRequest for SIGTERM and SIGHUP.
    int readKey() override;
    // Input that is a terminal only: the key without waiting for Enter.
    int readAnyKey() override;
    // Input that is a terminal only; lines from a pipe or a file are not
    // typed ahead but the script of the run, and are kept.
    void discardTypeahead() override;
    void flush() override;

    bool drawsEdits() const override { return false; }
    bool echoesAnswers() const override { return !inputIsTerminal_; }
    bool waitsForKeyAfterReport() const override { return inputIsTerminal_ && outputIsTerminal_; }
    void restore() override { flush(); }

private:
    enum class Fill { Data, Interrupted };
    Fill fillInput();
    int lineEnd(bool terminalMovedOn);
    void nextLine();

    int input_;
    int output_;
    bool inputIsTerminal_;
    bool outputIsTerminal_;

    std::string pending_;     // output not yet written
    std::vector<char> block_; // input read but not yet delivered
    size_t blockPos_ = 0;
    size_t blockLen_ = 0;
    bool inputEnded_ = false;
    bool midLine_ = false;       // characters of a line delivered, its end not yet
    bool skipLineFeed_ = false;  // a CR was the line end; an LF right after it belongs to it
    bool swallowEndLine_ = false; // the user's terminal already went to a new line

    int line_ = 1;
    int column_ = 1;
    long scrolls_ = 0;
};
