// The keys of a terminal read byte by byte: the escape sequences that
// cursor, editing and function keys send (ANSI CSI and SS3 forms, with or
// without xterm's modifier parameter) decoded to the Key codes.
#pragma once

#include <cstddef>
#include <string_view>

struct DecodedKey {
    int key = 0;
    size_t length = 0; // bytes taken; 0 when the bytes may be the start of a longer key
};

// The first key of `bytes` (which must not be empty). A lone Esc, or the
// start of a sequence whose rest has not arrived, has length 0: the caller
// waits a moment for more bytes and then calls decodeIncompleteKey.
DecodedKey decodeKey(std::string_view bytes);
// What bytes that stayed incomplete mean once no more come: Esc alone is the
// Esc key, a cut sequence a key without a meaning here. Takes all of them.
DecodedKey decodeIncompleteKey(std::string_view bytes);
