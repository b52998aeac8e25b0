// The answer line editor as plain state and small operations on it: the
// typed text, the cursor and the insert/overwrite mode, and one function
// that applies a key code. Drawing is left to the caller.
#pragma once

#include <cstddef>
#include <string>

inline constexpr size_t kAnswerLineLimit = 255;

struct LineEditor {
    std::string text;
    size_t cursor = 0;       // 0 to text.size(); text.size() is just after the end
    bool insertMode = false; // every answer starts in overwrite mode
};

// What a key did besides changing the line.
struct KeyOutcome {
    bool bell = false;     // the key had no effect here, or the line is full
    bool accepted = false; // Enter
    bool breakRun = false; // Ctrl+C or Ctrl+Break; the cursor is put after the text
};

// Applies one key code (0-255 characters and control codes, the named keys
// of terminal.h above). Character keys are 32-126 and 128-255; 127 is
// taken as Backspace, as terminals send it for that key.
KeyOutcome applyKey(LineEditor& editor, int key);

