// Fuzz target: the lines of a batch. The first byte chooses the format
// (json or csv) and a second run on several threads; the rest is the
// batch's input. Every input must end with the status 0 or 1, 1 exactly
// when some line failed; json output is one parsing object a design line,
// "line" first and rising; several threads write what one thread writes;
// no "nan" or "inf" anywhere. Every line that the batch reads without
// CLI11 must read as CLI11 reads it.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include <CLI/CLI.hpp>

#include "cli/batch_command.h"
#include "cli/plain_line.h"
#include "fuzz_support.h"

namespace {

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

// A line read plainly is one CLI11 takes, with the same options.
void checkPlainLines(const std::string& input) {
    std::istringstream in(input);
    for (std::string line; std::getline(in, line);) {
        DesignOptions plain;
        if (!readPlainLine(line, plain)) continue;
        DesignOptions full;
        CLI::App app{"a batch line", "design"};
        app.set_help_flag();
        addDesignOptions(app, full);
        try {
            app.parse(line, false);
        } catch (const CLI::ParseError& e) {
            fuzzing::fail("a plain line that CLI11 refuses", line + ": " + e.what());
        }
        if (!(plain == full)) fuzzing::fail("a plain line read otherwise than by CLI11", line);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    BatchOptions options;
    options.format = (data[0] & 1) != 0 ? "csv" : "json";
    checkPlainLines(input);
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
        if (!nlohmann::ordered_json::accept(line)) fuzzing::fail("a json line that does not parse", line);
        const auto j = nlohmann::ordered_json::parse(line);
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

    if ((data[0] & 2) != 0) {
        options.threads = 3;
        const Run several = runOn(input, options);
        if (several.out != one.out || several.status != one.status) fuzzing::fail("threads change the output");
    }
    return 0;
}
