// Test and fuzz helper: a terminal seen only through its key-by-key
// reading. Every call goes to the terminal inside except the one that
// takes a whole line at once, so a run through it reads every answer key
// by key: the reference the whole-line reading must match.
#pragma once

#include <string_view>

#include "console/terminal.h"

class KeyByKey : public Terminal {
public:
    explicit KeyByKey(Terminal& inner) : inner_(inner) {}
    void putChar(unsigned char c) override { inner_.putChar(c); }
    void putText(std::string_view text) override { inner_.putText(text); }
    void endLine() override { inner_.endLine(); }
    void clear() override { inner_.clear(); }
    void bell() override { inner_.bell(); }
    int line() const override { return inner_.line(); }
    int column() const override { return inner_.column(); }
    void moveCursor(int l, int c) override { inner_.moveCursor(l, c); }
    long scrollCount() const override { return inner_.scrollCount(); }
    int readKey() override { return inner_.readKey(); }
    void discardTypeahead() override { inner_.discardTypeahead(); }
    int readAnyKey() override { return inner_.readAnyKey(); }
    void flush() override { inner_.flush(); }
    bool drawsEdits() const override { return inner_.drawsEdits(); }
    bool echoesAnswers() const override { return inner_.echoesAnswers(); }
    bool waitsForKeyAfterReport() const override { return inner_.waitsForKeyAfterReport(); }
    void restore() override { inner_.restore(); }

private:
    Terminal& inner_;
};
