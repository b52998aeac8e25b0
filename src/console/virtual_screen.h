// A virtual 80x24 screen with scripted keys, for tests, fuzzers and the
// benchmark: a whole dialogue can run in-process and its exact screen be read.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal.h"

class VirtualScreen : public Terminal {
public:
    VirtualScreen();

    void putChar(unsigned char c) override;
    void endLine() override;
    void clear() override;
    void bell() override { ++bells_; }
    int line() const override { return line_; }
    int column() const override { return column_; }
    void moveCursor(int line, int column) override;
    long scrollCount() const override { return scrolls_; }
    int readKey() override;
    void discardTypeahead() override {}
    void flush() override {}
    bool drawsEdits() const override { return true; }
    bool echoesAnswers() const override { return false; }
    bool waitsForKeyAfterReport() const override { return waitsForKey_; }
    void restore() override {}

    // Script: keys are taken in order; when none are left, readKey throws EndOfInput.
    void pressKey(int key) { keys_.push_back(key); }
    void type(std::string_view text); // each character as a key press
    void typeLine(std::string_view text) { type(text); pressKey(13); }

    void setWaitsForKey(bool waits) { waitsForKey_ = waits; }

    // Line 1-24 with trailing blanks removed.
    std::string row(int line) const;
    // The 24 lines, trailing blanks removed, each followed by "\n"; trailing
    // empty lines are left out.
    std::string text() const;
    // Every line that scrolled off the top, then the current lines, in the same form.
    std::string transcript() const;
    int bells() const { return bells_; }
    size_t keysLeft() const { return keys_.size(); }

private:
    void lineFeed();

    std::array<std::string, kScreenLines + 1> cells_; // [1..24], each 80 characters
    std::vector<std::string> scrolledOff_;
    std::deque<int> keys_;
    int line_ = 1;
    int column_ = 1;
    long scrolls_ = 0;
    int bells_ = 0;
    bool waitsForKey_ = false;
};
