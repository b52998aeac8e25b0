// The full-screen front end: an 80x24 ncurses window at the top left of the
// terminal, keys decoded through ncurses and terminfo to the Key codes, and
// a copy of the text area that draws it again after a resize or a suspend.
#pragma once

#include <array>
#include <map>
#include <memory>

#include "console/terminal.h"

// Opaque ncurses types, so that users of this header do not get the
// library's macros.
struct _win_st;
struct screen;

class CursesTerminal : public Terminal {
public:
    // Enters full-screen mode on standard input and output; null when the
    // terminal cannot be driven (unknown or too simple a TERM, or smaller
    // than 80x24).
    static std::unique_ptr<CursesTerminal> open();
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    void putChar(unsigned char c) override;
    void endLine() override;
    void clear() override;
    void bell() override;
    int line() const override { return line_; }
    int column() const override { return column_; }
    void moveCursor(int line, int column) override;
    long scrollCount() const override { return scrolls_; }
    int readKey() override;
    void discardTypeahead() override;
    void flush() override;
    bool drawsEdits() const override { return true; }
    bool echoesAnswers() const override { return false; }
    bool waitsForKeyAfterReport() const override { return true; }
    // Leaves full-screen mode (endwin) once; the terminal's settings are
    // back as they were before open().
    void restore() override;

private:
    CursesTerminal(screen* terminal, _win_st* window);
    static void setUpWindow(_win_st* window);
    void defineExtraKeys();
    int decode(int code) const;
    void lineFeed();
    void placeCursor();
    bool windowIsWhole() const;
    // Copies cells_ into the window, as much as it shows.
    void drawCells();
    // A new window for the terminal's present size (80x24, or what fits of
    // it) with the whole text area drawn again from cells_.
    void redrawAll();
    // Puts the terminal back as it was found, stops, and takes it again.
    void suspend();

    screen* terminal_;
    _win_st* window_;
    // The text area as the program wrote it, whatever part the terminal
    // shows at the moment.
    std::array<std::array<char, kScreenWidth>, kScreenLines> cells_;
    std::map<int, int> extraKeys_; // ncurses code of a key without a KEY_ name -> Key
    int line_ = 1;
    int column_ = 1;
    long scrolls_ = 0;
    bool restored_ = false;
};
