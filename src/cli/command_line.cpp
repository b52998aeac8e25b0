// One CLI11 parser serves the program's options and the design command.
// Usage errors get one line naming the fault and a hint, on standard error.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

namespace {

constexpr const char* kDescription =
    "lcladder: design passive L-C ladder filters (Butterworth and Chebyshev, low-pass and high-pass,\n"
    "orders 1 to 12, doubly or singly terminated; band-pass and band-stop too in the design command).\n\n"
    "Without arguments: the interactive calculator, full screen in a terminal and line by line in a pipe;\n"
    "printed blocks go to the printer named by LCLADDER_PRINTER (default /dev/lp0).\n"
    "lcladder design OPTIONS: one design without questions, as text, json, csv or a SPICE netlist.";

constexpr const char* kFooter = "See lcladder(1) (`man lcladder`) for the dialogue, the formats and the exit status.";

} // namespace

int runCommandLine(const std::vector<std::string>& args, CommandOutput& io) {
    CLI::App app{kDescription, "lcladder"};
    app.footer(kFooter);
    app.set_version_flag("-V,--version", "lcladder " LCLADDER_VERSION);
    app.require_subcommand(0, 1);
    CLI::App* design = app.add_subcommand("design", "one design from the command line; results on standard output");
    DesignOptions options;
    addDesignOptions(*design, options);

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
    if (design->parsed()) return runDesignCommand(options, io);
    // Options alone (none that ends the run) ask for nothing to be done.
    io.err << "lcladder: nothing to do\nTry 'lcladder --help'.\n";
    return 2;
}
