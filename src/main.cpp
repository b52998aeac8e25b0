// The program: the design loop on the console chosen for this run.
#include <csignal>
#include <new>

#include "console/file_printer.h"
#include "console/front_end.h"
#include "console/session.h"
#include "console/signal_flags.h"
#include "console/start_up.h"
#include "dialogue/design_loop.h"
#include "dialogue/design_record.h"

int main() try {
    prepareProcess();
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
} catch (const std::bad_alloc&) {
    // The run could not even be set up; the screen is restored by now.
    return startUpFailed("out of memory");
}
