// Fuzz target: the command line. The input is an argument vector (words
// split at NUL bytes, at most 40); the whole command runs in-process, with
// files it would write kept in memory, except one that asks for heavy work
// by design (heavy_work.h). Every input must end with the status
// 0, 1 or 2; a failure writes no result; a result never shows "nan" or
// "inf", and json output parses.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "fuzz_support.h"
#include "heavy_work.h"

namespace {

bool spellsNonNumber(const std::string& text) {
    std::string word;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            continue;
        }
        if (word == "nan" || word == "inf" || word == "infinity") return true;
        word.clear();
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size && args.size() <= 40; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    if (fuzzing::asksForHeavyWork(args)) return 0;
    std::ostringstream out, err;
    std::string fileContent;
    bool fileWritten = false;
    CommandOutput io{out, err, [&](const std::string&, std::string_view content) {
                         fileContent = content;
                         fileWritten = true;
                         return std::string();
                     }};
    const int status = runCommandLine(args, io);
    if (status < 0 || status > 2) fuzzing::fail("exit status outside 0-2");
    const std::string result = fileWritten ? fileContent : out.str();
    if (status != 0 && (!out.str().empty() || fileWritten)) fuzzing::fail("a failure wrote a result", out.str());
    if (status != 0 && err.str().empty()) fuzzing::fail("a failure without a message");
    if (spellsNonNumber(result)) fuzzing::fail("nan or inf in the result", result);
    bool wantsJson = false;
    for (size_t i = 0; i + 1 < args.size(); ++i) wantsJson = wantsJson || (args[i] == "--format" && args[i + 1] == "json");
    if (status == 0 && wantsJson && !result.empty() && result.front() == '{' &&
        !nlohmann::json::accept(result))
        fuzzing::fail("json that does not parse", result);
    return 0;
}
