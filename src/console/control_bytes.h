// Whether a text holds a control byte, many bytes at a time: the channels
// pass plain text on in one piece and look at each byte only when it does.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Whether one of the eight bytes of a word is below 32 (or, with deleteToo,
// is 127). A byte below 32 borrows into its high bit, which it did not
// have; a borrow can only mark a later byte when an earlier one is marked
// already, so the answer for the word is exact.
inline bool wordHasControlByte(uint64_t word, bool deleteToo) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    uint64_t found = (word - 32 * kOnes) & ~word & kHighBits;
    if (deleteToo) {
        const uint64_t x = word ^ (127 * kOnes); // 127 becomes 0
        found |= (x - kOnes) & ~x & kHighBits;
    }
    return found != 0;
}

// A byte below 32 in text; with deleteToo, also the byte 127. Short texts
// are looked at in two overlapping loads rather than byte by byte.
inline bool hasControlByte(std::string_view text, bool deleteToo) {
    const char* p = text.data();
    const size_t n = text.size();
    auto word = [p](size_t at) {
        uint64_t w;
        std::memcpy(&w, p + at, 8);
        return w;
    };
    if (n < 4) {
        for (size_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(p[i]);
            if (c < 32 || (deleteToo && c == 127)) return true;
        }
        return false;
    }
    if (n < 8) {
        uint32_t low, high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
        return wordHasControlByte(low | static_cast<uint64_t>(high) << 32, deleteToo);
    }
    if (n <= 16) return wordHasControlByte(word(0), deleteToo) || wordHasControlByte(word(n - 8), deleteToo);
#ifdef __SSE2__
    // Sixteen bytes at a time with the vector unit every x86-64 has: a byte
    // is below 32 when its unsigned minimum with 31 is itself. The last load
    // ends at the end of the text, overlapping the one before.
    const __m128i below = _mm_set1_epi8(31);
    const __m128i del = _mm_set1_epi8(127);
    auto block = [&](size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        __m128i found = _mm_cmpeq_epi8(_mm_min_epu8(v, below), v);
        if (deleteToo) found = _mm_or_si128(found, _mm_cmpeq_epi8(v, del));
        return _mm_movemask_epi8(found) != 0;
    };
    for (size_t i = 0; i + 16 < n; i += 16)
        if (block(i)) return true;
    return block(n - 16);
#else
    for (size_t i = 0; i + 8 < n; i += 8)
        if (wordHasControlByte(word(i), deleteToo)) return true;
    return wordHasControlByte(word(n - 8), deleteToo);
#endif
}
