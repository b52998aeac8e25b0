// Whether a text holds a control byte, eight bytes at a time: the channels
// pass plain text on in one piece and look at each byte only when it does.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// A byte below 32 in text; with deleteToo, also the byte 127.
inline bool hasControlByte(std::string_view text, bool deleteToo) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        // A byte below 32 borrows into its high bit, which it did not have.
        uint64_t found = (word - 32 * kOnes) & ~word & kHighBits;
        if (deleteToo) {
            const uint64_t x = word ^ (127 * kOnes); // 127 becomes 0
            found |= (x - kOnes) & ~x & kHighBits;
        }
        if (found != 0) return true;
    }
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 32 || (deleteToo && c == 127)) return true;
    }
    return false;
}
