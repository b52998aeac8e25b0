// The front end chooser and the signal flags.
#include "console/front_end.h"

#include <cerrno>
#include <csignal>
#include <sys/ioctl.h>
#include <unistd.h>

#include "console/curses_terminal.h"
#include "console/line_mode_terminal.h"
#include "console/run_time_error.h"
#include "console/terminal_capabilities.h"

namespace {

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

} // namespace

void installSignalHandlers() {
    setHandler(SIGINT, onInterrupt);
    setHandler(SIGTERM, onTermination);
    setHandler(SIGHUP, onTermination);
    setHandler(SIGTSTP, onSuspend);
    setHandler(SIGPIPE, SIG_IGN);
}

void restoreDefaultSignalHandling() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGPIPE}) setHandler(sig, SIG_DFL);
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

void checkTermination() {
    if (int sig = terminationSignal) throw TerminationRequest{sig};
}

bool takeInterruptRequest() {
    sig_atomic_t count = interruptCount;
    if (count == interruptsTaken) return false;
    interruptsTaken = count;
    return true;
}

std::unique_ptr<Terminal> chooseFrontEnd() {
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && canDriveFullScreen(STDOUT_FILENO)) {
        struct winsize size {};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row >= kScreenLines &&
            size.ws_col >= kScreenWidth) {
            if (auto screen = CursesTerminal::open()) return screen;
        }
    }
    return std::make_unique<LineModeTerminal>(STDIN_FILENO, STDOUT_FILENO);
}
