// The signal handlers and the flags they set.
#include "console/signal_flags.h"

#include <csignal>

#include "console/run_time_error.h"

namespace {

volatile sig_atomic_t interruptCount = 0;
volatile sig_atomic_t terminationSignal = 0;
sig_atomic_t interruptsTaken = 0; // touched outside the handler only

void onInterrupt(int) { interruptCount = interruptCount + 1; }
void onTermination(int sig) { terminationSignal = sig; }

void setHandler(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a blocked read or poll returns EINTR
    sigaction(sig, &action, nullptr);
}

// The signals sent from outside whose default action ends the process: each
// ends the run the way SIGTERM does, so that nothing already written is lost,
// and then the process, by that same signal (with its core dump, for SIGQUIT).
constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
// Failures that the system reports as a signal unless it is ignored.
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

} // namespace

void installSignalHandlers() {
    setHandler(SIGINT, onInterrupt);
    for (int sig : kTerminationSignals) setHandler(sig, onTermination);
    for (int sig : kIgnoredSignals) setHandler(sig, SIG_IGN);
}

void restoreDefaultSignalHandling() {
    setHandler(SIGINT, SIG_DFL);
    for (int sig : kTerminationSignals) setHandler(sig, SIG_DFL);
    for (int sig : kIgnoredSignals) setHandler(sig, SIG_DFL);
    terminationSignal = 0;
    interruptsTaken = interruptCount;
}

int pendingTerminationSignal() { return terminationSignal; }

void checkTermination() {
    if (int sig = terminationSignal) throw TerminationRequest{sig};
}

bool takeInterruptRequest() {
    sig_atomic_t count = interruptCount;
    if (count == interruptsTaken) return false;
    interruptsTaken = count;
    return true;
}
