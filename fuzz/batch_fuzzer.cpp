// Fuzz target: the lines of a batch. The first byte chooses the format
// (json or csv) and whether a second run goes on several threads; the rest is the
// batch's input. Every input must end with the status 0 or 1, 1 exactly
// when some line failed; json output is one parsing object a design line,
// "line" first and rising; several threads write what one thread writes;
// no "nan" or "inf" anywhere. Every line that the batch reads without
// CLI11 must read as CLI11 reads it, and every line split into CLI11's
// words. An input with a line asking for heavy work (heavy_work.h) is left out.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include <CLI/CLI.hpp>

#include "cli/batch_command.h"
#include "cli/line_words.h"
#include "cli/plain_line.h"
#include "fuzz_support.h"
#include "heavy_work.h"

namespace {

constexpr int kMostLines = 8;

struct Run {
    std::string out;
    int status;
};

Run runOn(const std::string& input, const BatchOptions& options) {
    std::istringstream in(input);
    std::ostringstream out, err;
    CommandOutput io{out, err, [](const std::string&, std::string_view) { return std::string("no files"); }};
    const int status = runBatch(in, options, io);
    return {out.str(), status};
}

bool spellsNonNumber(const std::string& text) {
    for (const char* word : {"nan", "inf"}) {
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            const bool before = at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1]));
            const size_t end = at + 3;
            const bool after = end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]));
            if (!before && !after) return true;
        }
    }
    return false;
}

// CLI11's own words of a line (quadratic in its length: short lines only).
std::vector<std::string> cli11Words(std::string line) {
    CLI::detail::trim(line);
    if (!line.empty()) line = CLI::detail::find_and_modify(line, "=", CLI::detail::escape_detect);
    std::vector<std::string> words = CLI::detail::split_up(line);
    std::erase(words, std::string());
    return words;
}

struct LineParser {
    CLI::App app{"a batch line", "design"};
    DesignOptions options;
    LineParser() {
        app.set_help_flag();
        addDesignOptions(app, options);
    }
};

// A line read plainly is one CLI11 takes, with the same options; every
// line's words are the ones CLI11 splits it into. A line asking for heavy
// work leaves the input out (true).
bool checkLines(const std::string& input) {
    // One parser, made afresh now and then: CLI11 keeps a record of every parse.
    static std::unique_ptr<LineParser> parser;
    static int uses = 0;
    std::istringstream in(input);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> words = lineWords(line);
        if (fuzzing::asksForHeavyWork(words)) return true;
        if (line.size() <= 4096 && words != cli11Words(line)) fuzzing::fail("words other than CLI11's", line);
        DesignOptions plain;
        if (!readPlainLine(line, plain)) continue;
        if (!parser || ++uses > 1000) {
            parser = std::make_unique<LineParser>();
            uses = 0;
        }
        parser->options = DesignOptions{};
        parser->app.clear();
        try {
            parser->app.parse(line, false);
        } catch (const CLI::ParseError& e) {
            fuzzing::fail("a plain line that CLI11 refuses", line + ": " + e.what());
        }
        if (!(plain == parser->options)) fuzzing::fail("a plain line read otherwise than by CLI11", line);
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Eight lines at most: each is a whole design, and eight show every way
    // lines follow one another (comments, blanks, failures, numbering).
    std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t end = 0;
    for (int lines = 0; lines < kMostLines && end < input.size(); ++lines) {
        const size_t newline = input.find('\n', end);
        end = newline == std::string::npos ? input.size() : newline + 1;
    }
    input.resize(end);
    BatchOptions options;
    options.format = (data[0] & 1) != 0 ? "csv" : "json";
    if (checkLines(input)) return 0;
    const Run one = runOn(input, options);
    if (one.status != 0 && one.status != 1) fuzzing::fail("batch status outside 0-1");

    // A design value spelled nan or inf would be a fault; an error message
    // may quote the line, so only the designs' lines count.
    std::istringstream lines(one.out);
    long last = 0;
    bool anyError = false;
    for (std::string line; std::getline(lines, line);) {
        if (options.format == "csv") {
            if (line.rfind("line,", 0) == 0) continue;
            anyError = anyError || line.find(",,,,,,,") != std::string::npos;
            continue;
        }
        const auto j = nlohmann::ordered_json::parse(line, nullptr, false);
        if (j.is_discarded()) fuzzing::fail("a json line that does not parse", line);
        if (!j.is_object() || j.empty() || j.begin().key() != "line") fuzzing::fail("no line first", line);
        const long n = j["line"].get<long>();
        if (n <= last) fuzzing::fail("line numbers not rising", line);
        last = n;
        if (j.contains("error")) {
            anyError = true;
        } else if (spellsNonNumber(line)) {
            fuzzing::fail("nan or inf in a design", line);
        }
    }
    if (anyError != (one.status == 1)) fuzzing::fail("status and failed lines disagree", one.out);

    // One input in four again on several threads: starting them costs more
    // than designing most inputs.
    if ((data[0] & 6) == 6) {
        options.threads = 3;
        const Run several = runOn(input, options);
        if (several.out != one.out || several.status != one.status) fuzzing::fail("threads change the output");
    }
    return 0;
}
