// The full-screen front end on ncurses.
//
// Terminal modes: raw (Ctrl+C, Ctrl+\, Ctrl+S arrive as keys, no signals, no
// flow control), noecho (the line editor draws), nonl (Enter gives 13),
// keypad on (cursor and function keys arrive as single codes), a 25 ms
// escape delay (Esc alone is quick), the cursor visible. The text area is a
// window of exactly 80x24 at the top left, whatever the terminal's size; it
// stays on the terminal's normal screen, so the last screen is still there
// after the run. A copy of its text draws it again when the terminal has
// been resized (what fits while it is smaller than 80x24) or continued
// after a suspend.
#define NCURSES_NOMACROS
#include "console/curses_terminal.h"

#include <algorithm>
#include <cstdio>
#include <curses.h>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "console/signal_flags.h"
#include "console/run_time_error.h"
#include "console/terminal_capabilities.h"

namespace {

// How long wgetch waits before the signal flags are looked at again.
constexpr int kKeyPollMilliseconds = 100;
constexpr int kEscapeDelayMilliseconds = 25;
// Codes handed to define_key for sequences the terminal description lacks;
// far above the ones ncurses gives to the terminal's own extended keys.
constexpr int kFirstOwnKeyCode = 0x3000;

struct ExtraKey {
    const char* capability; // terminfo name, or null
    const char* sequence;   // what xterm-like terminals send, or null
    int key;
};

// Keys that have no KEY_ name in ncurses. The terminal description is asked
// first; the xterm sequences cover descriptions that do not list them.
const ExtraKey kExtraKeys[] = {
    {"kLFT5", "\033[1;5D", KeyCtrlLeft},   {"kRIT5", "\033[1;5C", KeyCtrlRight},
    {"kHOM5", "\033[1;5H", KeyCtrlHome},   {"kEND5", "\033[1;5F", KeyCtrlEnd},
    {nullptr, "\033[H", KeyHome},          {nullptr, "\033[F", KeyEnd},
    {nullptr, "\033OH", KeyHome},          {nullptr, "\033OF", KeyEnd},
    {nullptr, "\033[1~", KeyHome},         {nullptr, "\033[4~", KeyEnd},
    {nullptr, "\033[7~", KeyHome},         {nullptr, "\033[8~", KeyEnd},
    {nullptr, "\033[2~", KeyInsert},       {nullptr, "\033[3~", KeyDelete},
    {nullptr, "\033[5~", KeyPageUp},       {nullptr, "\033[6~", KeyPageDown},
};

// The modifier forms xterm sends (Shift, Alt, Ctrl and their mixes, 2-8) for
// the cursor block and the editing keys: anything but the Ctrl forms above
// has no meaning here, and must not reach the editor as Esc and letters.
void defineModifiedKeys(std::map<int, int>& extra, int& nextCode) {
    auto add = [&](const std::string& sequence, int key) {
        int code = key_defined(sequence.c_str());
        if (code < 0) return; // a prefix of a longer key: leave it alone
        if (code == 0) {
            code = nextCode++;
            if (define_key(sequence.c_str(), code) != OK) return;
        }
        extra.emplace(code, key);
    };
    for (int m = 2; m <= 8; ++m) {
        std::string mod = std::to_string(m);
        for (char final : std::string("ABCDHF")) add("\033[1;" + mod + final, KeyOther);
        for (const char* number : {"2", "3", "5", "6"}) add(std::string("\033[") + number + ";" + mod + "~", KeyOther);
        for (char final : std::string("PQRS")) add("\033[1;" + mod + final, KeyFunction);
        for (const char* number : {"15", "17", "18", "19", "20", "21", "23", "24"})
            add(std::string("\033[") + number + ";" + mod + "~", KeyFunction);
    }
}

} // namespace

std::unique_ptr<CursesTerminal> CursesTerminal::open() {
    // From here on a suspend waits until the terminal can be put back.
    setTerminalModeActive(true);
    SCREEN* terminal = newterm(nullptr, stdout, stdin);
    if (!terminal) {
        setTerminalModeActive(false);
        return nullptr;
    }
    set_term(terminal);
    WINDOW* window = LINES < kScreenLines || COLS < kScreenWidth ? nullptr : newwin(kScreenLines, kScreenWidth, 0, 0);
    if (!window) {
        endwin();
        delscreen(terminal);
        setTerminalModeActive(false);
        return nullptr;
    }
    keepNormalScreen(terminal);
    raw();
    noecho();
    nonl();
    set_escdelay(kEscapeDelayMilliseconds);
    curs_set(1);
    setUpWindow(window);
    // Blank the whole terminal once, the part outside the window too.
    wnoutrefresh(stdscr);
    auto result = std::unique_ptr<CursesTerminal>(new CursesTerminal(terminal, window));
    result->defineExtraKeys();
    result->flush();
    return result;
}

CursesTerminal::CursesTerminal(SCREEN* terminal, WINDOW* window) : terminal_(terminal), window_(window) {
    for (auto& row : cells_) row.fill(' ');
}

CursesTerminal::~CursesTerminal() { restore(); }

void CursesTerminal::setUpWindow(WINDOW* window) {
    keypad(window, TRUE);
    wtimeout(window, kKeyPollMilliseconds);
    idlok(window, TRUE);
    // Scrolling is done by lineFeed alone; with scrolling off, a character
    // in the last cell does not move the text up on its own.
    scrollok(window, FALSE);
}

bool CursesTerminal::windowIsWhole() const {
    return getmaxy(window_) == kScreenLines && getmaxx(window_) == kScreenWidth;
}

void CursesTerminal::drawCells() {
    const int shownLines = getmaxy(window_);
    const int shownColumns = getmaxx(window_);
    for (int y = 0; y < shownLines && y < kScreenLines; ++y)
        for (int x = 0; x < shownColumns && x < kScreenWidth; ++x)
            mvwaddch(window_, y, x, static_cast<unsigned char>(cells_[y][x]));
    placeCursor();
}

void CursesTerminal::redrawAll() {
    const int lines = LINES < kScreenLines ? LINES : kScreenLines;
    const int columns = COLS < kScreenWidth ? COLS : kScreenWidth;
    if (lines < 1 || columns < 1) return; // nothing of the text area can show
    // ncurses cuts a window that no longer fits and never makes it whole
    // again, so each size gets a window of its own.
    if (WINDOW* window = newwin(lines, columns, 0, 0)) {
        delwin(window_);
        window_ = window;
        setUpWindow(window_);
    }
    drawCells();
    // Nothing of what the terminal showed is trusted: all of it is sent again.
    clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    placeCursor();
    wnoutrefresh(window_);
    doupdate();
}

void CursesTerminal::suspend() {
    endwin();
    std::fflush(stdout);
    stopUntilContinued();
    // The next refresh sets the program's terminal modes again.
    redrawAll();
}

void CursesTerminal::defineExtraKeys() {
    int nextCode = kFirstOwnKeyCode;
    for (const ExtraKey& extra : kExtraKeys) {
        const char* fromTerminfo = extra.capability ? tigetstr(extra.capability) : nullptr;
        for (const char* sequence : {fromTerminfo, extra.sequence}) {
            // tigetstr gives (char*)-1 for a name that is not a string capability.
            if (!sequence || sequence == reinterpret_cast<char*>(-1) || !*sequence) continue;
            int code = key_defined(sequence);
            if (code < 0) continue;
            if (code == 0) {
                code = nextCode++;
                if (define_key(sequence, code) != OK) continue;
            }
            extraKeys_.emplace(code, extra.key);
        }
    }
    defineModifiedKeys(extraKeys_, nextCode);
}

int CursesTerminal::decode(int code) const {
    if (code == 127) return 8; // the Backspace key of most terminals
    if (code >= 0 && code < 256) return code;
    if (code >= KEY_F0 && code <= KEY_F(63)) return KeyFunction;
    switch (code) {
    case KEY_LEFT: return KeyLeft;
    case KEY_RIGHT: return KeyRight;
    case KEY_UP: return KeyUp;
    case KEY_DOWN: return KeyDown;
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND: return KeyHome;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT: return KeyEnd;
    case KEY_IC: return KeyInsert;
    case KEY_DC: return KeyDelete;
    case KEY_PPAGE:
    case KEY_A3: return KeyPageUp;
    case KEY_NPAGE:
    case KEY_C3: return KeyPageDown;
    case KEY_BACKSPACE: return 8;
    case KEY_ENTER: return 13;
    default: break;
    }
    auto extra = extraKeys_.find(code);
    return extra != extraKeys_.end() ? extra->second : KeyOther;
}

void CursesTerminal::placeCursor() { wmove(window_, line_ - 1, column_ - 1); }

void CursesTerminal::putChar(unsigned char c) {
    // One cell per character: control characters show as blanks, and bytes
    // above 126 (which this narrow-character screen cannot show as one
    // cell) as "?".
    const char shown = c < 32 || c == 127 ? ' ' : c > 127 ? '?' : static_cast<char>(c);
    cells_[line_ - 1][column_ - 1] = shown;
    mvwaddch(window_, line_ - 1, column_ - 1, static_cast<unsigned char>(shown));
    if (++column_ > kScreenWidth) {
        column_ = 1;
        lineFeed();
    }
    placeCursor();
}

void CursesTerminal::endLine() {
    column_ = 1;
    lineFeed();
    placeCursor();
}

void CursesTerminal::lineFeed() {
    if (line_ < kScreenLines) {
        ++line_;
        return;
    }
    for (int y = 1; y < kScreenLines; ++y) cells_[y - 1] = cells_[y];
    cells_[kScreenLines - 1].fill(' ');
    ++scrolls_;
    if (!windowIsWhole()) {
        // The lines below a smaller window move up into it.
        drawCells();
        return;
    }
    scrollok(window_, TRUE);
    wscrl(window_, 1);
    scrollok(window_, FALSE);
}

void CursesTerminal::clear() {
    // What the text area showed goes up into the terminal's scroll-back
    // rather than away, so that earlier results can still be scrolled back
    // to (and are there after the run). Blank lines at its foot stay behind.
    int used = kScreenLines;
    while (used > 0 && cells_[used - 1].front() == ' ' &&
           std::all_of(cells_[used - 1].begin(), cells_[used - 1].end(), [](char c) { return c == ' '; }))
        --used;
    if (used > 0 && windowIsWhole()) {
        wrefresh(window_);
        scrollIntoScrollback(terminal_, used);
        clearok(curscr, TRUE);
    }
    for (auto& row : cells_) row.fill(' ');
    werase(window_);
    line_ = 1;
    column_ = 1;
    placeCursor();
}

void CursesTerminal::bell() { beep(); }

void CursesTerminal::moveCursor(int line, int column) {
    line_ = line < 1 ? 1 : line > kScreenLines ? kScreenLines : line;
    column_ = column < 1 ? 1 : column > kScreenWidth ? kScreenWidth : column;
    placeCursor();
}

int CursesTerminal::readKey() {
    placeCursor();
    for (;;) {
        checkTermination();
        if (takeInterruptRequest()) return KeyBreak;
        if (takeSuspendRequest()) {
            suspend();
            continue;
        }
        int code = wgetch(window_);
        if (code == KEY_RESIZE) {
            redrawAll();
            continue;
        }
        if (code != ERR) return decode(code);
        // A timeout, or a terminal that has gone: only the latter ends input.
        struct pollfd p {STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) throw EndOfInput{};
    }
}

void CursesTerminal::discardTypeahead() { flushinp(); }

void CursesTerminal::flush() {
    placeCursor();
    wrefresh(window_);
}

void CursesTerminal::restore() {
    if (restored_) return;
    restored_ = true;
    delwin(window_);
    endwin();
    delscreen(terminal_);
    std::fflush(stdout);
    setTerminalModeActive(false);
}
