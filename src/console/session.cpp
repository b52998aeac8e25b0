// The one report path of a run.
#include "console/session.h"

#include <exception>
#include <new>
#include <optional>
#include <source_location>

#include "console/run_time_error.h"
#include "console/signal_flags.h"

namespace {

struct Ending {
    std::optional<RunTimeError> failure;
    bool brokenOff = false;
    int signal = 0;
};

RunTimeError failureHere(const char* message, std::source_location where = std::source_location::current()) {
    return RunTimeError{message, sourceFileCode(where.file_name()), static_cast<uint16_t>(where.line())};
}

// What the exception in flight means for the end of the run.
Ending classify(std::exception_ptr thrown) {
    Ending ending;
    try {
        std::rethrow_exception(thrown);
    } catch (const RunTimeError& error) {
        ending.failure = error;
    } catch (const BreakRequest&) {
        ending.brokenOff = true;
    } catch (const TerminationRequest& request) {
        ending.signal = request.signalNumber;
    } catch (const EndOfInput&) {
        // The input ended outside a question: the run simply ends.
    } catch (const std::bad_alloc&) {
        ending.failure = failureHere("Out of memory");
    } catch (...) {
        // A fault of the program itself still ends with a report, not a crash.
        ending.failure = failureHere("Internal error");
    }
    return ending;
}

// Writes the report of an ending; a signal during the wait for a key ends
// the run at once.
void report(Terminal& screen, Ending& ending) {
    try {
        if (ending.failure)
            reportRunTimeError(screen, *ending.failure);
        else if (ending.brokenOff)
            reportBreak(screen);
    } catch (const TerminationRequest& request) {
        ending.signal = request.signalNumber;
    } catch (...) {
        // The report writes to the screen only and has nothing left to say.
    }
}

} // namespace

int runSession(Terminal& screen, PrinterDevice& printer, const std::function<void(Console&)>& body) {
    Console console{screen, printer};
    Ending ending;
    bool printerClosed = false;
    try {
        body(console);
        // The end of the run closes the printer; a failure there is this
        // run's failure.
        printerClosed = true;
        printer.close();
    } catch (...) {
        ending = classify(std::current_exception());
    }
    if (ending.signal == 0) ending.signal = pendingTerminationSignal();
    if (ending.signal == 0) report(screen, ending);

    if (!printerClosed) {
        // Whatever was sent before the failure goes out to the device.
        try {
            printer.close();
        } catch (...) {
            if (ending.signal == 0) {
                Ending closing = classify(std::current_exception());
                report(screen, closing);
                ending.signal = closing.signal;
            }
        }
    }
    screen.restore();
    return ending.signal != 0 ? ending.signal : finalTerminationSignal();
}
