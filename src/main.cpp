// The program: with arguments the command line (options and the design
// command), without any the design loop on the console chosen for this run.
#include <csignal>
#include <iostream>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/command_line.h"
#include "cli/serve_launch.h"
#include "console/file_printer.h"
#include "console/front_end.h"
#include "console/session.h"
#include "console/signal_flags.h"
#include "console/start_up.h"
#include "dialogue/design_loop.h"
#include "record/design_record.h"
#include "export/atomic_file.h"

namespace {

int runDialogue() {
    installSignalHandlers();
    DesignRecord record;
    std::unique_ptr<Terminal> screen = chooseFrontEnd();
    FilePrinter printer(FilePrinter::pathFromEnvironment());
    int signal = runSession(*screen, printer, [&record](Console& console) {
        fillDesignRecord(record);
        runDesignLoop(record, console);
    });
    screen.reset();
    if (signal != 0) {
        // Ended from outside: the terminal is back as it was; now end the
        // way that signal ends a process, so that the caller can tell.
        restoreDefaultSignalHandling();
        std::raise(signal);
    }
    return 0;
}

int runArguments(int argc, char** argv) {
    // A file-size limit makes a write fail (and be reported) instead of
    // killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    CommandOutput io{std::cout, std::cerr, exports::writeFileAtomically, STDOUT_FILENO};
    return runCommandLine(std::vector<std::string>(argv + 1, argv + argc), io);
}

} // namespace

int main(int argc, char** argv) try {
    prepareProcess();
    if (argc > 1 && std::string(argv[1]) == "serve") return launchServer(argc, argv);
    if (argc > 1) return runArguments(argc, argv);
    return runDialogue();
} catch (const std::bad_alloc&) {
    // The run could not even be set up; the screen is restored by now.
    return startUpFailed("out of memory");
}
