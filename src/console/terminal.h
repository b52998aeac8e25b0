// The screen and keyboard as the rest of the program sees them: an 80-column,
// 24-line text area with a cursor, and key presses decoded to named codes.
// Three implementations: the ncurses front end, line mode for pipes, and a
// virtual screen for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr int kScreenWidth = 80;
inline constexpr int kScreenLines = 24;

// Key codes. 0 to 255 are the character (or control) codes themselves: Enter
// is 13, Backspace 8, Tab 9, Esc 27, Ctrl+C 3 and so on. The keys that have
// no character code get the values below.
enum Key : int {
    KeyLeft = 256,
    KeyRight,
    KeyUp,
    KeyDown,
    KeyHome,
    KeyEnd,
    KeyInsert,
    KeyDelete,
    KeyCtrlLeft,
    KeyCtrlRight,
    KeyCtrlHome,
    KeyCtrlEnd,
    KeyPageUp,
    KeyPageDown,
    KeyFunction, // any function key: no effect, no bell
    KeyBreak,    // Ctrl+Break, or SIGINT while a line-mode question waits
    KeyOther,    // any other key without a meaning here: the bell
};

class Terminal {
public:
    virtual ~Terminal() = default;

    // Writes one character at the cursor and moves the cursor right. After
    // column 80 the cursor goes to column 1 of the next line; below line 24
    // the text area scrolls up by one line.
    virtual void putChar(unsigned char c) = 0;
    // The characters in order, as putChar would write them one by one.
    virtual void putText(std::string_view text) {
        for (unsigned char c : text) putChar(c);
    }
    // Column 1 of the next line, scrolling on line 24.
    virtual void endLine() = 0;
    // Text with line ends at the given offsets into it (in order), as
    // putText of each piece and endLine at each offset would write them.
    virtual void putLines(std::string_view text, std::span<const uint32_t> lineEnds) {
        size_t from = 0;
        for (uint32_t end : lineEnds) {
            if (end > from) putText(text.substr(from, end - from));
            endLine();
            from = end;
        }
        if (from < text.size()) putText(text.substr(from));
    }
    // Blanks lines 1 to 24; the cursor goes to line 1, column 1.
    virtual void clear() = 0;
    virtual void bell() = 0;

    // Cursor position, line 1-24 and column 1-80.
    virtual int line() const = 0;
    virtual int column() const = 0;
    // Puts the cursor at a position of the text area (full-screen only).
    virtual void moveCursor(int line, int column) = 0;
    // Lines scrolled so far, so that an editor can follow text that moved up.
    virtual long scrollCount() const = 0;

    // Next key press; blocks. Everything written so far is shown before it
    // waits. Throws EndOfInput when no key can ever come.
    virtual int readKey() = 0;
    // The whole next line at once where input comes a line at a time from
    // a pipe or a file and the line is there already: true with its text
    // (and its line end taken) when it holds only character keys (32-126,
    // 128-255) and at most `limit` of them, which is what typing them one
    // by one and Enter gives; false, nothing taken, for anything else.
    virtual bool takePlainLine(std::string& text, size_t limit) {
        (void)text;
        (void)limit;
        return false;
    }
    // Drops keys typed ahead.
    virtual void discardTypeahead() = 0;
    // One key press for "Hit any key to return to system". Line mode on a
    // terminal takes it without waiting for Enter; elsewhere it is readKey.
    virtual int readAnyKey() { return readKey(); }
    // Sends what is buffered to the device.
    virtual void flush() = 0;

    // True for a full-screen terminal: the line editor draws as it edits.
    // False in line mode, where input arrives a line at a time.
    virtual bool drawsEdits() const = 0;
    // Line mode only: the accepted answer must be written after the prompt,
    // because nobody saw it typed (standard input is not a terminal).
    virtual bool echoesAnswers() const = 0;
    // A report ends with "Hit any key to return to system" and a key press.
    virtual bool waitsForKeyAfterReport() const = 0;
    // Puts the terminal back as it was found; harmless when called twice.
    virtual void restore() = 0;
};

// Thrown by readKey when the input has ended (a pipe at its end).
struct EndOfInput {};
