// Fuzz target: the command line. The input is an argument vector (words
// split at NUL bytes, at most 40); the whole command runs in-process, with
// files it would write kept in memory. Every input must end with the status
// 0, 1 or 2; a failure writes no result; a result never shows "nan" or
// "inf", and json output parses.
#include <cstddef>
#include <optional>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "cli/design_command.h"
#include "cli/design_options.h"
#include "cli/engineering_number.h"
#include "export/kicad_schematic.h"
#include "export/ltspice_schematic.h"
#include "export/schematic_layout.h"
#include "export/schematic_svg.h"
#include "export/schematic_text.h"
#include "fuzz_support.h"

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

// A Monte Carlo run of many trials is valid and takes its time by design;
// beyond 10^4 trials (--trials N or --trials=N) the input is not run.
bool asksForManyTrials(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        if (args[i] == "--trials" && i + 1 < args.size()) value = args[i + 1];
        else if (args[i].rfind("--trials=", 0) == 0) value = args[i].substr(9);
        else continue;
        const auto trials = parseEngineeringReal(value, {});
        if (trials && *trials > 1e4f) return true;
    }
    return false;
}

// The design of the arguments, read again with the design command's own
// options; nothing when they hold more than those (--batch, --help).
std::optional<ladder::Design> designOfArguments(const std::vector<std::string>& args) {
    if (args.size() < 2 || args[1] != "design") return std::nullopt;
    CLI::App app;
    DesignOptions options;
    addDesignOptions(app, options);
    try {
        app.parse(std::vector<std::string>(args.rbegin(), args.rend() - 2));
    } catch (...) {
        return std::nullopt;
    }
    DesignOutcome outcome = designFromOptions(options, ladder::Listing::LeftOut);
    return outcome.design;
}

void schematicsHoldEveryPart(const ladder::Design& d) {
    const std::string drawings = exports::schematicText(d, exports::Charset::Utf8) +
                                 exports::schematicText(d, exports::Charset::Ascii);
    const std::string svg = exports::schematicSvg(d);
    for (size_t v = 0; v < d.variants.size(); ++v) {
        const ladder::Ladder& l = d.variants[v];
        const std::string kicad = exports::kicadSchematic(d, static_cast<int>(v + 1));
        const std::string asc = exports::ltspiceSchematic(d, static_cast<int>(v + 1));
        for (const std::string* text : {&drawings, &svg, &kicad, &asc})
            if (spellsNonNumber(*text)) fuzzing::fail("nan or inf in a schematic", *text);
        for (size_t i = 0; i < l.arms.size(); ++i)
            ladder::forEachPart(l.arms[i].network, [&](const ladder::Network& part, const std::vector<int>& path) {
                const std::string name = exports::partName(l.arms[i], i + 1, part, path);
                const std::string reference = exports::schematicReference(name);
                if (drawings.find(name + " ") == std::string::npos) fuzzing::fail("a part missing from the drawing", name);
                if (svg.find(">" + name + " ") == std::string::npos) fuzzing::fail("a part missing from the svg", name);
                if (kicad.find("(reference \"" + reference + "\")") == std::string::npos)
                    fuzzing::fail("a part missing from the kicad file", name);
                if (asc.find("SYMATTR InstName " + reference + "\n") == std::string::npos)
                    fuzzing::fail("a part missing from the ltspice file", name);
            });
    }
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
    if (asksForManyTrials(args)) return 0;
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
    if (status == 0)
        if (const auto design = designOfArguments(args)) schematicsHoldEveryPart(*design);
    return 0;
}
