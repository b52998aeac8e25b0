// Fuzz target: the bytes a terminal sends, decoded key by key as line mode
// does. Every step takes at least one byte and no more than are there, a
// step that needs more bytes happens only at the end (where the incomplete
// rest is taken as one key), and every key is a character code or a named
// Key the line editor knows.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/key_sequence.h"
#include "console/terminal.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    while (!bytes.empty()) {
        DecodedKey key = decodeKey(bytes);
        if (key.length == 0) {
            key = decodeIncompleteKey(bytes);
            if (key.length != bytes.size()) fuzzing::fail("an incomplete key did not take the rest", bytes);
        }
        if (key.length > bytes.size()) fuzzing::fail("a key took more bytes than there are", bytes);
        if (key.key < 0 || key.key > KeyOther) fuzzing::fail("a key code outside the known ones", bytes);
        bytes.remove_prefix(key.length);
    }
    return 0;
}
