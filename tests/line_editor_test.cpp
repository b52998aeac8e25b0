// The answer line editor without a screen: key sequences and the line,
// cursor, mode and bells they leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/line_editor.h"
#include "console/terminal.h"

namespace {

// A key script: text in quotes is typed character by character.
struct Step {
    // Both constructors are implicit, so a braced list such as {"abc", KeyHome, "X"} can mix text
    // and key codes and each entry becomes its own Step. A bare number is a single key, not its
    // digits: 8 is one key, "8" is the character.
    Step(int key) : keys{key} {}
    Step(const char* text) {
        // The cast keeps bytes above 127 positive: where char is signed, \xe9 would otherwise
        // reach the editor as -23 instead of 233. The loop stops at the first zero byte, so key 0
        // can only be given as a number.
        for (const char* p = text; *p; ++p) keys.push_back(static_cast<unsigned char>(*p));
    }
    std::vector<int> keys;
};

// The editor as the last key left it, and how many keys rang the bell on the way.
struct Result {
    LineEditor editor;
    int bells = 0;
};

// The start state is taken by value, so a table entry can be run without being changed. Without
// one, the keys meet an empty line in overwrite mode.
Result run(const std::vector<Step>& steps, LineEditor start = {}) {
    Result r{start};
    // Only the bell of each outcome is counted. Accepted and break outcomes are dropped and do not
    // stop the script, so tests of those call applyKey directly.
    for (const Step& step : steps)
        for (int key : step.keys) r.bells += applyKey(r.editor, key).bell ? 1 : 0;
    return r;
}

// A script typed into an empty line, and the complete state it must leave; cursor counts from 0,
// so 3 after "abc" is the end of the text.
struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string text;
    size_t cursor;
    bool insertMode;
    int bells;
};

TEST(LineEditor, KeySequences) {
    // Tab writes blanks up to the next multiple of 8: after "abc" the cursor is at 3, five blanks
    // take it to 8, and "d" lands there, leaving 9. In overwrite mode those blanks replace text,
    // so "abcdef" from 3 loses "def" and grows to 8 characters. Every row expects no bell, even
    // for keys with nothing to do, such as Left at the start or Backspace on an empty line.
    const Case cases[] = {
        {"typing", {"abc"}, "abc", 3, false, 0},
        {"overwrite replaces", {"abc", KeyHome, "X"}, "Xbc", 1, false, 0},
        {"overwrite extends at the end", {"abc", KeyLeft, "XYZ"}, "abXYZ", 5, false, 0},
        {"insert moves the rest right", {"abc", KeyHome, KeyInsert, "XY"}, "XYabc", 2, true, 0},
        {"Ctrl+R is Ins", {"abc", 11, 18, "X"}, "Xabc", 1, true, 0},
        {"Ins twice", {"abc", KeyHome, KeyInsert, KeyInsert, "X"}, "Xbc", 1, false, 0},
        {"Backspace", {"abc", 8}, "ab", 2, false, 0},
        {"127 is Backspace", {"abc", KeyLeft, 127}, "ac", 1, false, 0},
        {"Backspace at the start takes the character under the cursor", {"abc", KeyHome, 8}, "bc", 0, false, 0},
        {"Backspace on an empty line", {8, 127}, "", 0, false, 0},
        {"Del", {"abc", KeyHome, KeyDelete}, "bc", 0, false, 0},
        {"Del at the end", {"abc", KeyDelete}, "abc", 3, false, 0},
        {"Left and Ctrl+]", {"abc", KeyLeft, 29}, "abc", 1, false, 0},
        {"Left at the start", {"ab", KeyHome, KeyLeft}, "ab", 0, false, 0},
        {"Right inside", {"abc", KeyHome, KeyRight, 28}, "abc", 2, false, 0},
        {"Right at the end appends a blank", {"ab", KeyRight, 28, "c"}, "ab  c", 5, false, 0},
        {"Home and End", {"abc", 11, "X", 14, "Y"}, "XbcY", 4, false, 0},
        {"Ctrl+End erases to the end", {"abcdef", KeyLeft, KeyLeft, KeyLeft, KeyCtrlEnd}, "abc", 3, false, 0},
        {"Ctrl+E", {"abcdef", KeyHome, KeyRight, 5}, "a", 1, false, 0},
        {"Esc erases the line", {"abc", 27, "x"}, "x", 1, false, 0},
        {"Ctrl+U erases the line", {"abc", KeyLeft, 21}, "", 0, false, 0},
        {"Tab from the start", {9}, "        ", 8, false, 0},
        {"Tab to the next multiple of 8", {"abc", 9, "d"}, "abc     d", 9, false, 0},
        {"Tab at a stop", {"abcdefgh", 9}, std::string("abcdefgh") + "        ", 16, false, 0},
        {"Tab overwrites", {"abcdefghij", KeyHome, 9}, "        ij", 8, false, 0},
        {"Tab inserts", {"ab", KeyHome, KeyInsert, 9}, "        ab", 8, true, 0},
        {"Tab overwriting across the end", {"abcdef", KeyHome, KeyRight, KeyRight, KeyRight, 9}, "abc     ", 8,
         false, 0},
        {"Enter takes nothing into the line", {"ab", 13}, "ab", 2, false, 0},
        {"characters above 127", {"\xe9\xff"}, "\xe9\xff", 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run(c.steps);
        EXPECT_EQ(r.editor.text, c.text);
        EXPECT_EQ(r.editor.cursor, c.cursor);
        EXPECT_EQ(r.editor.insertMode, c.insertMode);
        EXPECT_EQ(r.bells, c.bells);
    }
}

TEST(LineEditor, WordMovesStopAtTheStartsOfLetterAndDigitRuns) {
    // Words: "12", "abc", "de" and "x"; the accented letter is no word character.
    const std::string line = "12 abc,.de \xe9x";
    // The cursor starts at 13, one past the "x". The word starts are 0, 3, 8 and 12.
    LineEditor e{line, line.size(), false};
    // The repeated 0 checks that a further move at the start stays there.
    const size_t left[] = {12, 8, 3, 0, 0};
    for (size_t expected : left) {
        applyKey(e, KeyCtrlLeft);
        EXPECT_EQ(e.cursor, expected);
    }
    // This loop goes on from cursor 0, where the moves to the left ended. After the last word
    // start at 12, the move goes to the end of the line at 13 and then stays.
    const size_t right[] = {3, 8, 12, 13, 13};
    for (size_t expected : right) {
        applyKey(e, 6); // Ctrl+F
        EXPECT_EQ(e.cursor, expected);
    }
    // From inside a word, left goes to the start of that same word, while right skips the rest of
    // it and stops at the next one, 8.
    e.cursor = 5; // inside "abc"
    applyKey(e, 2); // Ctrl+B
    EXPECT_EQ(e.cursor, 3u);
    e.cursor = 5;
    applyKey(e, KeyCtrlRight);
    EXPECT_EQ(e.cursor, 8u);
    EXPECT_EQ(e.text, line);
}

TEST(LineEditor, MovingAndErasingEndInsertMode) {
    struct ModeCase {
        int key;
        bool staysInInsert;
    };
    // Backspace, Del and Tab keep insert mode, unlike the keys that erase the whole line or its
    // rest. So do keys that leave the text alone, such as KeyUp.
    const ModeCase cases[] = {
        {KeyLeft, false},  {29, false},        {KeyRight, false},     {28, false},   {KeyCtrlLeft, false},
        {2, false},        {KeyCtrlRight, false}, {6, false},         {KeyHome, false}, {11, false},
        {KeyEnd, false},   {14, false},        {KeyCtrlEnd, false},   {5, false},    {27, false},
        {21, false},       {8, true},          {127, true},           {KeyDelete, true}, {9, true},
        {'x', true},       {KeyUp, true},      {KeyFunction, true},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.key);
        // A cursor in the middle gives moves and erasures in both directions something to act on,
        // so the mode is not tested only at an end of the line.
        LineEditor e{"abcdef", 3, true};
        applyKey(e, c.key);
        EXPECT_EQ(e.insertMode, c.staysInInsert);
    }
}

TEST(LineEditor, KeysWithoutEffectSoundTheBellOrNothing) {
    const int bellKeys[] = {KeyUp,   KeyDown, KeyCtrlHome, KeyPageUp, KeyPageDown, KeyOther, 0,
                            1,       4,       7,           12,        15,          22,       31};
    // Cursor 1 lies inside the text, so a stray move or edit either way would show.
    for (int key : bellKeys) {
        SCOPED_TRACE(key);
        LineEditor e{"abc", 1, false};
        const KeyOutcome out = applyKey(e, key);
        EXPECT_TRUE(out.bell);
        EXPECT_FALSE(out.accepted || out.breakRun);
        EXPECT_EQ(e.text, "abc");
        EXPECT_EQ(e.cursor, 1u);
    }
    // Function keys, Ctrl+J and Ctrl+T: nothing at all.
    for (int key : {static_cast<int>(KeyFunction), 10, 20}) {
        SCOPED_TRACE(key);
        // Insert mode is on at the start, so a key that quietly ended it would be noticed.
        LineEditor e{"abc", 1, true};
        const KeyOutcome out = applyKey(e, key);
        EXPECT_FALSE(out.bell || out.accepted || out.breakRun);
        EXPECT_EQ(e.text, "abc");
        EXPECT_EQ(e.cursor, 1u);
        EXPECT_TRUE(e.insertMode);
    }
}

TEST(LineEditor, EnterAcceptsAndBreakPutsTheCursorAfterTheText) {
    // Enter is pressed with the cursor at 0 to show that the editor accepts the line without
    // moving it; a break from 1 does move it, to 3.
    LineEditor e{"1,3", 0, false};
    EXPECT_TRUE(applyKey(e, 13).accepted);
    EXPECT_EQ(e.cursor, 0u);
    for (int key : {3, static_cast<int>(KeyBreak)}) {
        LineEditor b{"1,3", 1, false};
        const KeyOutcome out = applyKey(b, key);
        EXPECT_TRUE(out.breakRun);
        EXPECT_FALSE(out.accepted);
        EXPECT_EQ(b.cursor, 3u);
        EXPECT_EQ(b.text, "1,3");
    }
}

TEST(LineEditor, TheLineHoldsAtMost255Characters) {
    const std::string full(255, 'x');
    // The 255th character still fits without a bell.
    Result r = run({full.c_str()});
    EXPECT_EQ(r.editor.text, full);
    EXPECT_EQ(r.bells, 0);

    struct LimitCase {
        const char* name;
        LineEditor start;
        std::vector<Step> steps;
        int bells;
        std::string text;
        size_t cursor;
    };
    const std::string at250(250, 'x');
    const std::string at240(240, 'x');
    // What counts is the length after the key, so overwriting at 10 in a full line is allowed and
    // inserting there is not. A Tab is taken whole or refused with a single bell: from 250 the
    // next stop is 256, past the limit, so not even the five blanks that would fit are written.
    // From 240 in a full line it replaces eight characters, and 240 + 8 + 7 is still 255.
    const LimitCase cases[] = {
        {"a 256th character", {full, 255, false}, {"y"}, 1, full, 255},
        {"inserting into a full line", {full, 10, true}, {"y"}, 1, full, 10},
        {"overwriting in a full line", {full, 10, false}, {"y"}, 0, full.substr(0, 10) + "y" + full.substr(11), 11},
        {"Right at the end of a full line", {full, 255, true}, {KeyRight}, 1, full, 255},
        {"Tab past 255 is not taken at all", {at250, 250, false}, {9}, 1, at250, 250},
        {"Tab up to 248", {at240, 240, false}, {9}, 0, at240 + "        ", 248},
        {"Tab overwriting to 256", {full, 248, false}, {9}, 1, full, 248},
        {"Tab overwriting inside a full line", {full, 240, false}, {9}, 0, at240 + "        " + full.substr(248),
         248},
        {"Tab inserting into a full line", {full, 0, true}, {9}, 1, full, 0},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Result got = run(c.steps, c.start);
        EXPECT_EQ(got.bells, c.bells);
        EXPECT_EQ(got.editor.text, c.text);
        EXPECT_EQ(got.editor.cursor, c.cursor);
    }
}

} // namespace
