// One CLI11 parser serves the program's options and the design command.
// Usage errors get one line naming the fault and a hint, on standard error.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <iostream>
#include <memory>
#include <thread>

#include "cli/batch_command.h"
#include "cli/engineering_number.h"
#include "cli/message_text.h"
#include "cli/design_help.h"

namespace {

constexpr const char* kDescription =
    "lcladder: design passive L-C ladder filters (Butterworth and Chebyshev, low-pass and high-pass,\n"
    "orders 1 to 12, doubly or singly terminated; in the design command orders to 20, also Bessel, Gaussian,\n"
    "Legendre, inverse Chebyshev and elliptic, band-pass and band-stop).\n\n"
    "Without arguments: the interactive calculator, full screen in a terminal and line by line in a pipe;\n"
    "printed blocks go to the printer named by LCLADDER_PRINTER (default /dev/lp0).\n"
    "lcladder design OPTIONS: one design without questions, as text, json, csv or a SPICE netlist, or its\n"
    "response as a table, a terminal plot, an SVG picture or a Touchstone file.\n"
    "lcladder serve [--port N] [--bind ADDRESS] [--open]: the design command as a web page on this machine.";

constexpr const char* kFooter = "See lcladder(1) (`man lcladder`) for the dialogue, the formats and the exit status.";

// The batch's own options are --format (json or csv) and --threads; the
// design options belong in the lines.
int runBatchCommand(CLI::App& design, const std::string& path, int threads, const DesignOptions& options,
                    CommandOutput& io) {
    for (const CLI::Option* option : design.get_options()) {
        const std::string& name = option->get_name();
        if (option->count() == 0 || name == "--batch" || name == "--threads" || name == "--format") continue;
        io.err << "lcladder design: " << name << " belongs in the lines of a batch, not beside --batch\n"
               << "Try 'lcladder design --help'.\n";
        return 2;
    }
    const std::string format = design.get_option("--format")->count() > 0 ? options.format : "json";
    if (format != "json" && format != "csv") {
        io.err << "lcladder design: a batch is written as json or csv, not " << format << "\n";
        return 2;
    }
    BatchOptions batch;
    batch.format = format;
    batch.threads = threads;
    // The program's own run reads and writes its descriptors; in-process, the streams.
    batch.outputFd = io.outFd;
    batch.endOnSignals = io.outFd >= 0;
    if (path == "-") return io.outFd >= 0 ? runBatch(STDIN_FILENO, batch, io) : runBatch(std::cin, batch, io);
    batch.inputName = path;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        io.err << "lcladder design: cannot read " << printableText(path) << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    const int status = runBatch(fd, batch, io);
    ::close(fd);
    return status;
}

// --threads in any form the numbers take (8, &H10), 1 to 256.
CLI::Validator threadCount() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const NumberReading reading = readWholeNumber(text);
            // CLI11 puts the option's name in front.
            if (reading.fault == NumberFault::NotWhole) return "must be a whole number: '" + text + "'";
            if (reading.fault == NumberFault::OutOfRange) return "number out of range: '" + text + "'";
            if (reading.fault != NumberFault::None) return "malformed number: '" + text + "'";
            if (reading.value < 1 || reading.value > 256) return "Value " + text + " not in range 1 to 256";
            return {};
        },
        "1 to 256");
}

// The parser of the command line and what it writes into. Making it costs
// more than most commands take (CLI11 checks every new option against all
// the others), so each thread keeps one of each kind (with and without
// --batch) and clears it for the next command line.
struct CommandParser {
    CLI::App app{kDescription, "lcladder"};
    CLI::App* design = nullptr;
    DesignOptions options;
    std::optional<std::string> batchPath;
    std::string threadsText = "1";
    CLI::Option* batch = nullptr;
    CLI::Option* threadsOption = nullptr;
    int uses = 0;

    explicit CommandParser(bool forBatch) {
        app.footer(kFooter);
        app.set_version_flag("-V,--version", "lcladder " LCLADDER_VERSION);
        app.require_subcommand(0, 1);
        design = app.add_subcommand("design", "one design from the command line; results on standard output");
        addDesignOptions(*design, options);
        batch = design->add_option("--batch", batchPath,
                                   "design every line of FILE ('-': standard input), each holding the "
                                   "options of one design; JSON Lines, or CSV with --format csv")
                    ->type_name("FILE");
        threadsOption =
            design->add_option("--threads", threadsText,
                               "with --batch: designs in parallel on N threads, output in input order; with "
                               "--tolerance: the Monte Carlo run's threads (default: the machine's cores)")
                ->check(threadCount())
                ->type_name("N");
        // A batch takes the design's options from its lines, so the ones a
        // single design must have are not required on the command line then.
        if (forBatch) {
            design->get_option("--order")->required(false);
            design->parse_complete_callback([] {}); // no cut-off or band edges wanted here
        }
    }
};

// CLI11 (2.1) keeps a record of every option it parsed, which clear() leaves.
constexpr int kUsesPerParser = 1000;

CommandParser& commandParser(bool forBatch) {
    thread_local std::unique_ptr<CommandParser> parsers[2];
    std::unique_ptr<CommandParser>& p = parsers[forBatch ? 1 : 0];
    if (!p || ++p->uses > kUsesPerParser) {
        p = std::make_unique<CommandParser>(forBatch);
    } else {
        p->app.clear();
        p->options = DesignOptions{};
        p->batchPath.reset();
        p->threadsText = "1";
    }
    return *p;
}

} // namespace

int runCommandLine(const std::vector<std::string>& args, CommandOutput& io) {
    bool forBatch = false;
    for (const std::string& word : args) forBatch = forBatch || word == "--batch" || word.rfind("--batch=", 0) == 0;
    CommandParser& parser = commandParser(forBatch);
    CLI::App& app = parser.app;
    CLI::App* design = parser.design;
    DesignOptions& options = parser.options;
    const std::optional<std::string>& batchPath = parser.batchPath;
    const std::string& threadsText = parser.threadsText;
    CLI::Option* batch = parser.batch;
    CLI::Option* threadsOption = parser.threadsOption;

    useDesignHelp(*design);
    // An unknown option is named before any missing one; help asked for wins.
    const bool helpAsked = std::find_if(args.begin(), args.end(), [](const std::string& w) {
                               return w == "-h" || w == "--help";
                           }) != args.end();
    if (!args.empty() && args.front() == "design" && !helpAsked) {
        if (auto stray = strayDesignWords(*design, std::vector<std::string>(args.begin() + 1, args.end()))) {
            io.err << "lcladder: " << printableText(*stray) << "\nTry 'lcladder design --help'.\n";
            return 2;
        }
    }
    // CLI11 reads the words from the end of a vector.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        io.out << (design->parsed() ? design->help() : app.help());
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        io.out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion& version) {
        io.out << version.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& error) {
        io.err << "lcladder: " << printableText(parseErrorText(error, app)) << "\n"
               << "Try 'lcladder " << (design->parsed() ? "design " : "") << "--help'.\n";
        return 2;
    }
    const int threads = static_cast<int>(readWholeNumber(threadsText).value);
    if (design->parsed() && batch->count() > 0) return runBatchCommand(*design, *batchPath, threads, options, io);
    if (threadsOption->count() > 0) options.parts.threads = std::to_string(threads);
    if (design->parsed()) return runDesignCommand(options, io);
    // Options alone (none that ends the run) ask for nothing to be done.
    io.err << "lcladder: nothing to do\nTry 'lcladder --help'.\n";
    return 2;
}
