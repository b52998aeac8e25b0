// One CLI11 parser serves the program's options and the design command.
// Usage errors get one line naming the fault and a hint, on standard error.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <thread>

#include "cli/batch_command.h"

namespace {

constexpr const char* kDescription =
    "lcladder: design passive L-C ladder filters (Butterworth and Chebyshev, low-pass and high-pass,\n"
    "orders 1 to 12, doubly or singly terminated; in the design command orders to 20, also Bessel, Gaussian,\n"
    "Legendre, inverse Chebyshev and elliptic, band-pass and band-stop).\n\n"
    "Without arguments: the interactive calculator, full screen in a terminal and line by line in a pipe;\n"
    "printed blocks go to the printer named by LCLADDER_PRINTER (default /dev/lp0).\n"
    "lcladder design OPTIONS: one design without questions, as text, json, csv or a SPICE netlist, or its\n"
    "response as a table, a terminal plot, an SVG picture or a Touchstone file.";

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
    if (path == "-") return runBatch(std::cin, batch, io);
    std::ifstream file(path);
    if (!file) {
        io.err << "lcladder design: cannot read " << path << "\n";
        return 1;
    }
    return runBatch(file, batch, io);
}

} // namespace

int runCommandLine(const std::vector<std::string>& args, CommandOutput& io) {
    CLI::App app{kDescription, "lcladder"};
    app.footer(kFooter);
    app.set_version_flag("-V,--version", "lcladder " LCLADDER_VERSION);
    app.require_subcommand(0, 1);
    CLI::App* design = app.add_subcommand("design", "one design from the command line; results on standard output");
    DesignOptions options;
    addDesignOptions(*design, options);
    std::optional<std::string> batchPath;
    int threads = 1;
    CLI::Option* batch = design->add_option("--batch", batchPath,
                                            "design every line of FILE ('-': standard input), each holding the "
                                            "options of one design; JSON Lines, or CSV with --format csv")
                             ->type_name("FILE");
    CLI::Option* threadsOption =
        design->add_option("--threads", threads,
                           "with --batch: designs in parallel on N threads, output in input order; with "
                           "--tolerance: the Monte Carlo run's threads (default: the machine's cores)")
            ->check(CLI::Range(1, 256))
            ->type_name("N");
    // A batch takes the design's options from its lines, so the ones a
    // single design must have are not required on the command line then.
    for (const std::string& word : args) {
        if (word == "--batch" || word.rfind("--batch=", 0) == 0) {
            design->get_option("--order")->required(false);
            design->parse_complete_callback([] {}); // no cut-off or band edges wanted here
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
        io.err << "lcladder: " << error.what() << "\n"
               << "Try 'lcladder " << (design->parsed() ? "design " : "") << "--help'.\n";
        return 2;
    }
    if (design->parsed() && batch->count() > 0) return runBatchCommand(*design, *batchPath, threads, options, io);
    if (threadsOption->count() > 0) options.parts.threads = std::to_string(threads);
    if (design->parsed()) return runDesignCommand(options, io);
    // Options alone (none that ends the run) ask for nothing to be done.
    io.err << "lcladder: nothing to do\nTry 'lcladder --help'.\n";
    return 2;
}
