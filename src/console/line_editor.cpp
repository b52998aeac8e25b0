// The line editor's key table: which key does what to the answer line, which
// keys switch insert mode off, and which sound the bell.
#include "console/line_editor.h"

#include "console/terminal.h"

namespace {

// Words for Ctrl+Left and Ctrl+Right are runs of ASCII letters and digits.
bool isWordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Writes count copies of c at the cursor the way a character key does.
bool typeCharacters(LineEditor& e, char c, size_t count) {
    if (count == 1 && e.cursor == e.text.size() && e.cursor < kAnswerLineLimit) {
        // Typing at the end of the line, the common case in either mode.
        e.text.push_back(c);
        ++e.cursor;
        return true;
    }
    const size_t grown = e.insertMode ? e.text.size() + count
                                      : (e.cursor + count > e.text.size() ? e.cursor + count : e.text.size());
    if (grown > kAnswerLineLimit) return false;
    if (e.insertMode) {
        e.text.insert(e.cursor, count, c);
    } else {
        e.text.resize(grown, ' ');
        e.text.replace(e.cursor, count, count, c);
    }
    e.cursor += count;
    return true;
}

bool typeCharacter(LineEditor& e, char c) { return typeCharacters(e, c, 1); }

// Tab stops are every 8 positions, counted from 0 at the start of the line.
bool typeTab(LineEditor& e) { return typeCharacters(e, ' ', 8 - e.cursor % 8); }

// At the end of the line Right appends a blank; false when the line is full.
bool moveRight(LineEditor& e) {
    if (e.cursor < e.text.size()) {
        ++e.cursor;
        return true;
    }
    if (e.text.size() >= kAnswerLineLimit) return false;
    e.text.push_back(' ');
    ++e.cursor;
    return true;
}

void moveLeft(LineEditor& e) {
    if (e.cursor > 0) --e.cursor;
}

// To the start of the word before the cursor, or the start of the line.
void moveWordLeft(LineEditor& e) {
    size_t at = e.cursor;
    while (at > 0 && !isWordCharacter(e.text[at - 1])) --at;
    while (at > 0 && isWordCharacter(e.text[at - 1])) --at;
    e.cursor = at;
}

// To the start of the next word, or the end of the line.
void moveWordRight(LineEditor& e) {
    size_t at = e.cursor;
    while (at < e.text.size() && isWordCharacter(e.text[at])) ++at;
    while (at < e.text.size() && !isWordCharacter(e.text[at])) ++at;
    e.cursor = at;
}

// At the start of the line Backspace takes the character under the cursor.
void deleteBefore(LineEditor& e) {
    if (e.text.empty()) return;
    if (e.cursor == 0) {
        e.text.erase(0, 1);
        return;
    }
    e.text.erase(--e.cursor, 1);
}

void deleteUnder(LineEditor& e) {
    if (e.cursor < e.text.size()) e.text.erase(e.cursor, 1);
}

void eraseToEnd(LineEditor& e) { e.text.erase(e.cursor); }

void eraseLine(LineEditor& e) {
    e.text.clear();
    e.cursor = 0;
}

} // namespace

KeyOutcome applyKey(LineEditor& e, int key) {
    KeyOutcome out;
    // Moving and erasing end insert mode; Backspace, Del, Tab and Ins keep it.
    auto moved = [&e] { e.insertMode = false; };
    switch (key) {
    case 13: out.accepted = true; break;
    case 3:
    case KeyBreak:
        e.cursor = e.text.size();
        out.breakRun = true;
        break;
    case 8:
    case 127: deleteBefore(e); break;
    case KeyDelete: deleteUnder(e); break;
    case 9: out.bell = !typeTab(e); break;
    case KeyInsert:
    case 18: e.insertMode = !e.insertMode; break;
    case KeyLeft:
    case 29:
        moveLeft(e);
        moved();
        break;
    case KeyRight:
    case 28:
        // A full line refuses the appended blank and stays as it was.
        if (moveRight(e))
            moved();
        else
            out.bell = true;
        break;
    case KeyCtrlLeft:
    case 2:
        moveWordLeft(e);
        moved();
        break;
    case KeyCtrlRight:
    case 6:
        moveWordRight(e);
        moved();
        break;
    case KeyHome:
    case 11:
        e.cursor = 0;
        moved();
        break;
    case KeyEnd:
    case 14:
        e.cursor = e.text.size();
        moved();
        break;
    case KeyCtrlEnd:
    case 5:
        eraseToEnd(e);
        moved();
        break;
    case 27:
    case 21:
        eraseLine(e);
        moved();
        break;
    case KeyFunction:
    case 10: // Ctrl+J
    case 20: // Ctrl+T: there is no function-key label line to switch
        break;
    default:
        if ((key >= 32 && key <= 126) || (key >= 128 && key <= 255))
            out.bell = !typeCharacter(e, static_cast<char>(key));
        else
            out.bell = true; // Up, Down, Ctrl+Home, Page keys, other codes
        break;
    }
    return out;
}
