// The server's translation of outside requests into the design command's
// words: any bytes as a JSON body and as a query string. The words must be
// refused with a message or be well formed (every option word a known or
// option word with its value in the same word, never an output file, a
// batch or a help page).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/design_call.h"

namespace {

void check(const server::DesignWords& w) {
    if (!w.error.empty()) {
        if (!w.words.empty()) std::abort();
        return;
    }
    for (const std::string& word : w.words) {
        if (word.rfind("--", 0) != 0 || word.size() < 3 || word[2] == '-') std::abort();
        const std::string name = word.substr(2, word.find('=') - 2);
        for (const char* refused : {"output", "batch", "help", "help-all", "version"})
            if (name == refused) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(server::wordsFromJson(text));
    check(server::wordsFromQuery(text));
    return 0;
}
