// Key decoding for line mode on a terminal: the sequences of the cursor,
// editing and function keys, their modified forms, and bytes that are cut
// short or are no sequence at all.
#include <gtest/gtest.h>

#include <string>

#include "console/key_sequence.h"
#include "console/terminal.h"

TEST(KeySequence, TheKeysOfTheLineEditor) {
    struct Case {
        std::string bytes;
        int key;
        size_t length;
    };
    const Case cases[] = {
        {"a", 'a', 1},
        {"\x7f", 127, 1},
        {"\r", 13, 1},
        {"\xe9", 0xe9, 1},
        {"\033[D", KeyLeft, 3},
        {"\033[C", KeyRight, 3},
        {"\033OD", KeyLeft, 3}, // application cursor mode
        {"\033[A", KeyUp, 3},
        {"\033[H", KeyHome, 3},
        {"\033[F", KeyEnd, 3},
        {"\033OH", KeyHome, 3},
        {"\033[1~", KeyHome, 4},
        {"\033[7~", KeyHome, 4},
        {"\033[4~", KeyEnd, 4},
        {"\033[2~", KeyInsert, 4},
        {"\033[3~", KeyDelete, 4},
        {"\033[5~", KeyPageUp, 4},
        {"\033[6~", KeyPageDown, 4},
        {"\033[1;5D", KeyCtrlLeft, 6},
        {"\033[1;5C", KeyCtrlRight, 6},
        {"\033[1;5H", KeyCtrlHome, 6},
        {"\033[1;5F", KeyCtrlEnd, 6},
        {"\033[1;2D", KeyOther, 6}, // Shift+Left: no meaning here
        {"\033[3;5~", KeyOther, 6},
        {"\033OP", KeyFunction, 3},
        {"\033[15~", KeyFunction, 5},
        {"\033[24;2~", KeyFunction, 7},
        {"\033x", KeyOther, 2}, // Alt+x
        {"\033\033[D", 27, 1},  // Esc typed before a key
        {"\033[D1", KeyLeft, 3}, // the next key stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const DecodedKey decoded = decodeKey(c.bytes);
        EXPECT_EQ(decoded.key, c.key);
        EXPECT_EQ(decoded.length, c.length);
    }
}

TEST(KeySequence, BytesCutShortWaitAndThenCountAsOneKey) {
    for (const std::string bytes : {"\033", "\033[", "\033[1;", "\033O"}) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(decodeKey(bytes).length, 0u) << "the rest of the key may still come";
        const DecodedKey late = decodeIncompleteKey(bytes);
        EXPECT_EQ(late.length, bytes.size());
        EXPECT_EQ(late.key, bytes == "\033" ? 27 : KeyOther) << "a lone Esc is the Esc key";
    }
    // Not a sequence after all, or an endless one: taken without waiting.
    EXPECT_EQ(decodeKey("\033[\x01").key, KeyOther);
    EXPECT_EQ(decodeKey("\033[\x01").length, 2u) << "the control byte is a key of its own";
    const std::string endless = "\033[" + std::string(40, '1');
    const DecodedKey noise = decodeKey(endless);
    EXPECT_EQ(noise.key, KeyOther);
    EXPECT_GT(noise.length, 0u);
    EXPECT_LT(noise.length, endless.size());
}
