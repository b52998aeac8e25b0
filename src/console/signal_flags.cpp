// The signal handlers and the flags they set.
#include "console/signal_flags.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include "console/run_time_error.h"

namespace {

using namespace std::chrono_literals;

// The kernel sends SIGHUP right after it ends the terminal's input; when no
// SIGHUP comes within this time, none is coming (the session's leader took it).
constexpr auto kHangupSignalWait = 250ms;
constexpr auto kHangupSignalStep = 5ms;

volatile sig_atomic_t interruptCount = 0;
volatile sig_atomic_t terminationSignal = 0;
volatile sig_atomic_t modeActive = 0;
volatile sig_atomic_t suspendRequested = 0;
sig_atomic_t interruptsTaken = 0; // touched outside the handler only

void onInterrupt(int) { interruptCount = interruptCount + 1; }
void onTermination(int sig) { terminationSignal = sig; }
void onSuspend(int);

void setHandler(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a blocked read or poll returns EINTR
    sigaction(sig, &action, nullptr);
}

// Only calls that are safe in a signal handler: the terminal is as it was
// found, so there is nothing to put back before stopping.
void stopNow() {
    setHandler(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigset_t before;
    sigprocmask(SIG_UNBLOCK, &tstp, &before); // blocked while its own handler runs
    raise(SIGTSTP);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    setHandler(SIGTSTP, onSuspend);
}

void onSuspend(int) {
    if (modeActive) {
        suspendRequested = 1;
        return;
    }
    const int savedErrno = errno;
    stopNow();
    errno = savedErrno;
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
    setHandler(SIGTSTP, onSuspend);
    for (int sig : kIgnoredSignals) setHandler(sig, SIG_IGN);
}

void restoreDefaultSignalHandling() {
    setHandler(SIGINT, SIG_DFL);
    for (int sig : kTerminationSignals) setHandler(sig, SIG_DFL);
    setHandler(SIGTSTP, SIG_DFL);
    for (int sig : kIgnoredSignals) setHandler(sig, SIG_DFL);
    terminationSignal = 0;
    interruptsTaken = interruptCount;
    modeActive = 0;
    suspendRequested = 0;
}

void setTerminalModeActive(bool active) {
    modeActive = active ? 1 : 0;
    // A SIGTSTP that came just before the mode ended is served now.
    if (!active && takeSuspendRequest()) stopUntilContinued();
}

bool takeSuspendRequest() {
    if (!suspendRequested) return false;
    suspendRequested = 0;
    return true;
}

void stopUntilContinued() { stopNow(); }

int pendingTerminationSignal() { return terminationSignal; }

int finalTerminationSignal() {
    if (terminationSignal != 0) return terminationSignal;
    // A hung-up terminal refuses its requests with EIO; one whose other side
    // has just closed still answers them but reports the hangup to poll.
    const bool terminal = isatty(STDIN_FILENO) == 1;
    if (!terminal && errno != EIO) return 0;
    struct pollfd p {STDIN_FILENO, POLLIN, 0};
    if (terminal && !(poll(&p, 1, 0) > 0 && (p.revents & POLLHUP))) return 0;
    for (auto waited = 0ms; waited < kHangupSignalWait && terminationSignal == 0; waited += kHangupSignalStep)
        std::this_thread::sleep_for(kHangupSignalStep);
    return terminationSignal;
}

void checkTermination() {
    if (int sig = terminationSignal) throw TerminationRequest{sig};
}

bool interruptRequested() { return interruptCount != interruptsTaken; }

bool takeInterruptRequest() {
    sig_atomic_t count = interruptCount;
    if (count == interruptsTaken) return false;
    interruptsTaken = count;
    return true;
}
