// CLI11 (2.1) builds its "not expected" message from the remaining words
// joined from the back; the words themselves are in input order.
#include "cli/message_text.h"

#include <cstdio>

namespace {

// The length of the UTF-8 sequence at the start of text that is valid and
// no C1 control, or 0.
size_t printableSequence(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    if (lead >= 0xc2 && lead <= 0xdf) length = 2;
    else if (lead >= 0xe0 && lead <= 0xef) length = 3;
    else if (lead >= 0xf0 && lead <= 0xf4) length = 4;
    if (length == 0 || text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xc0) != 0x80) return 0;
    if (lead == 0xc2 && byte(1) < 0xa0) return 0;                      // U+0080 to U+009F
    if (lead == 0xe0 && byte(1) < 0xa0) return 0;                      // overlong
    if (lead == 0xed && byte(1) >= 0xa0) return 0;                     // surrogates
    if (lead == 0xf0 && byte(1) < 0x90) return 0;                      // overlong
    if (lead == 0xf4 && byte(1) >= 0x90) return 0;                     // beyond U+10FFFF
    return length;
}

} // namespace

std::string printableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += text[i++];
            continue;
        }
        if (c >= 0x80) {
            if (const size_t n = printableSequence(text.substr(i)); n > 0) {
                out.append(text.substr(i, n));
                i += n;
                continue;
            }
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        out += escaped;
        ++i;
    }
    return out;
}

std::string parseErrorText(const CLI::ParseError& error, CLI::App& app) {
    if (dynamic_cast<const CLI::ExtrasError*>(&error) == nullptr) return error.what();
    const std::vector<std::string> words = app.remaining(true);
    if (words.empty()) return error.what();
    std::string text = words.size() > 1 ? "The following arguments were not expected:"
                                        : "The following argument was not expected:";
    for (const std::string& word : words) text += " " + word;
    return text;
}
