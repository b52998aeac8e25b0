// The control-byte scan against a byte-by-byte look: every length the
// scan treats differently (short, one word, two words, vector blocks and
// their overlapping tail) with one odd byte at every position.
#include <gtest/gtest.h>

#include <string>

#include "console/control_bytes.h"

namespace {

bool byteByByte(const std::string& text, bool deleteToo) {
    for (unsigned char c : text)
        if (c < 32 || (deleteToo && c == 127)) return true;
    return false;
}

} // namespace

TEST(ControlBytes, EveryLengthAndPosition) {
    // Bytes next to the limits: 31 and 127 count, 32, 126 and the upper
    // half (signed negative) do not; 0 counts too.
    const unsigned char odd[] = {0, 9, 13, 31, 32, 126, 127, 128, 200, 255};
    for (size_t length = 0; length <= 70; ++length) {
        const std::string plain(length, 'x');
        for (bool deleteToo : {false, true}) {
            EXPECT_FALSE(hasControlByte(plain, deleteToo)) << length;
            for (size_t at = 0; at < length; ++at) {
                for (unsigned char c : odd) {
                    std::string text = plain;
                    text[at] = static_cast<char>(c);
                    EXPECT_EQ(hasControlByte(text, deleteToo), byteByByte(text, deleteToo))
                        << "length " << length << " byte " << int(c) << " at " << at << " deleteToo " << deleteToo;
                }
            }
        }
    }
}

TEST(ControlBytes, LooksOnlyInsideTheView) {
    // A control byte just outside the view, on either side, is not in it.
    const std::string text = std::string("\r") + std::string(40, 'a') + "\x7f\n";
    for (size_t length = 0; length <= 40; ++length) {
        EXPECT_FALSE(hasControlByte(std::string_view(text).substr(1, length), true)) << length;
    }
    EXPECT_TRUE(hasControlByte(std::string_view(text).substr(1, 41), true));
    EXPECT_FALSE(hasControlByte(std::string_view(text).substr(1, 41), false));
}
