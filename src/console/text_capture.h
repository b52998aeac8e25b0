// A screen that keeps what is written to it as plain text, for output that
// is made by the dialogue's own report code but goes to a file or a pipe:
// the same line rules as line mode (blanks for control characters, a line
// end after column 80), no keyboard.
#pragma once

#include <string>

#include "console/terminal.h"

class TextCapture : public Terminal {
public:
    void putChar(unsigned char c) override;
    void endLine() override;
    void clear() override {}
    void bell() override {}
    int line() const override { return 1; }
    int column() const override { return column_; }
    void moveCursor(int, int) override {}
    long scrollCount() const override { return 0; }
    // Nobody types here: every question ends for want of input.
    int readKey() override { throw EndOfInput{}; }
    void discardTypeahead() override {}
    void flush() override {}
    bool drawsEdits() const override { return false; }
    bool echoesAnswers() const override { return false; }
    bool waitsForKeyAfterReport() const override { return false; }
    void restore() override {}

    // Everything written so far, and taking it (the capture starts empty again).
    const std::string& text() const { return text_; }
    std::string take();

private:
    std::string text_;
    int column_ = 1;
};
