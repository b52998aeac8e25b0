// No SA_RESTART: a read of the input that waits returns at the signal. The
// writes of the batch go on after EINTR, so a line is never cut.
#include "cli/batch_signals.h"

#include <cstddef>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int kEnding[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
volatile sig_atomic_t gPending = 0;
struct sigaction gPrevious[std::size(kEnding)];

extern "C" void noteSignal(int signal) {
    if (gPending == 0) gPending = signal;
    // The next one of this kind ends the process at once.
    struct sigaction original {};
    original.sa_handler = SIG_DFL;
    sigaction(signal, &original, nullptr);
}

} // namespace

BatchSignals::BatchSignals() {
    gPending = 0;
    for (size_t i = 0; i < std::size(kEnding); ++i) {
        struct sigaction handler {};
        handler.sa_handler = noteSignal;
        sigemptyset(&handler.sa_mask);
        sigaction(kEnding[i], nullptr, &gPrevious[i]);
        if (gPrevious[i].sa_handler != SIG_IGN) sigaction(kEnding[i], &handler, nullptr);
    }
}

BatchSignals::~BatchSignals() {
    for (size_t i = 0; i < std::size(kEnding); ++i) sigaction(kEnding[i], &gPrevious[i], nullptr);
}

int BatchSignals::pending() { return gPending; }

void BatchSignals::endProcess() {
    const int signal = gPending;
    struct sigaction original {};
    original.sa_handler = SIG_DFL;
    sigaction(signal, &original, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    for (;;) pause(); // the signal is on its way
}

sigset_t BatchSignals::set() {
    sigset_t s;
    sigemptyset(&s);
    for (int signal : kEnding) sigaddset(&s, signal);
    return s;
}
