// Escape sequence decoding for line mode on a terminal. Any terminal type
// sends these same forms for the keys that matter to the line editor, so
// no terminal description is needed (TERM may be "dumb" or unset).
#include "console/key_sequence.h"

#include "console/terminal.h"

namespace {

constexpr char kEscape = '\033';
// Longer than any key's sequence; a run of parameter bytes past it is not a
// key but noise, taken as one meaningless key.
constexpr size_t kLongestSequence = 16;

// xterm's modifier parameter: 5 is Ctrl alone.
constexpr int kCtrlModifier = 5;

int cursorKey(char final, int modifier) {
    const bool plain = modifier <= 1;
    const bool ctrl = modifier == kCtrlModifier;
    switch (final) {
    case 'A': return plain ? KeyUp : KeyOther;
    case 'B': return plain ? KeyDown : KeyOther;
    case 'C': return plain ? KeyRight : ctrl ? KeyCtrlRight : KeyOther;
    case 'D': return plain ? KeyLeft : ctrl ? KeyCtrlLeft : KeyOther;
    case 'H': return plain ? KeyHome : ctrl ? KeyCtrlHome : KeyOther;
    case 'F': return plain ? KeyEnd : ctrl ? KeyCtrlEnd : KeyOther;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return KeyFunction; // F1-F4
    default: return KeyOther;
    }
}

// ESC [ number ~ (with an optional ;modifier).
int tildeKey(int number, int modifier) {
    const bool plain = modifier <= 1;
    switch (number) {
    case 1:
    case 7: return plain ? KeyHome : KeyOther;
    case 4:
    case 8: return plain ? KeyEnd : KeyOther;
    case 2: return plain ? KeyInsert : KeyOther;
    case 3: return plain ? KeyDelete : KeyOther;
    case 5: return plain ? KeyPageUp : KeyOther;
    case 6: return plain ? KeyPageDown : KeyOther;
    default: return number >= 11 && number <= 34 ? KeyFunction : KeyOther;
    }
}

// The parameters of a CSI sequence: the first two numbers (0 when absent).
struct Parameters {
    int first = 0;
    int second = 0;
};

Parameters readParameters(std::string_view text) {
    Parameters p;
    int* at = &p.first;
    for (char c : text) {
        if (c == ';') {
            if (at == &p.first)
                at = &p.second;
            else
                break;
        } else if (c >= '0' && c <= '9') {
            if (*at < 1000) *at = *at * 10 + (c - '0');
        }
    }
    return p;
}

} // namespace

DecodedKey decodeKey(std::string_view bytes) {
    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    if (first != kEscape) return {first, 1};
    if (bytes.size() < 2) return {0, 0};
    const char kind = bytes[1];
    if (kind == 'O') {
        if (bytes.size() < 3) return {0, 0};
        return {cursorKey(bytes[2], 1), 3};
    }
    if (kind != '[') {
        // Alt with a key, or Esc typed twice: the first Esc is a key of its own.
        if (kind == kEscape) return {27, 1};
        return {KeyOther, 2};
    }
    // CSI: parameter bytes 0x30-0x3F, then one final byte 0x40-0x7E.
    for (size_t i = 2; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x30 && c <= 0x3F) {
            if (i + 1 >= kLongestSequence) return {KeyOther, i + 1};
            continue;
        }
        if (c < 0x40 || c > 0x7E) return {KeyOther, i}; // not a sequence after all; the byte stays
        const Parameters p = readParameters(bytes.substr(2, i - 2));
        const int key = c == '~' ? tildeKey(p.first, p.second) : cursorKey(static_cast<char>(c), p.second);
        return {key, i + 1};
    }
    return {0, 0};
}

DecodedKey decodeIncompleteKey(std::string_view bytes) {
    if (bytes.size() == 1 && bytes[0] == kEscape) return {27, 1};
    return {KeyOther, bytes.size()};
}
