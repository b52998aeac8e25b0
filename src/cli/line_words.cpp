// The steps of CLI::App::parse(std::string) and CLI::detail::split_up, with
// an index into the line instead of a copy of what is left of it.
#include "cli/line_words.h"

#include <locale>

#include <CLI/CLI.hpp>

namespace {

// "\" before the quote character becomes the quote, left to right.
std::string unescaped(const std::string& word, char quote) {
    std::string out;
    out.reserve(word.size());
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '\\' && i + 1 < word.size() && word[i + 1] == quote) ++i;
        out += word[i];
    }
    return out;
}

} // namespace

std::vector<std::string> lineWords(std::string line) {
    const std::locale locale;
    const auto blank = [&locale](char c) { return std::isspace<char>(c, locale); };
    CLI::detail::trim(line);
    if (!line.empty()) line = CLI::detail::find_and_modify(line, "=", CLI::detail::escape_detect);
    CLI::detail::trim(line);

    std::vector<std::string> words;
    const size_t n = line.size();
    size_t at = 0;
    while (at < n) {
        const char c = line[at];
        if (c == '\'' || c == '"' || c == '`') {
            size_t end = line.find(c, at + 1);
            bool escaped = false;
            while (end != std::string::npos && line[end - 1] == '\\') {
                end = line.find(c, end + 1);
                escaped = true;
            }
            if (end != std::string::npos) {
                words.push_back(line.substr(at + 1, end - at - 1));
                // CLI11 passes over the character after the closing quote.
                at = end + 2 < n ? end + 2 : n;
            } else {
                words.push_back(line.substr(at + 1));
                at = n;
            }
            if (escaped) words.back() = unescaped(words.back(), c);
        } else {
            size_t end = at;
            while (end < n && !blank(line[end])) ++end;
            words.push_back(line.substr(at, end - at));
            at = end < n ? end + 1 : n;
        }
        while (at < n && blank(line[at])) ++at;
    }
    std::erase(words, std::string());
    return words;
}
