// The signals that end a batch (SIGINT, SIGTERM, SIGHUP and the others whose
// default is to end a process): the first one is noted, so that the batch
// ends after the chunk of whole lines it is writing; a second one of the
// same kind ends the process at once. A signal the process ignores stays
// ignored.
#pragma once

#include <csignal>

class BatchSignals {
public:
    BatchSignals();
    ~BatchSignals();
    BatchSignals(const BatchSignals&) = delete;
    BatchSignals& operator=(const BatchSignals&) = delete;

    // The signal that came, or 0.
    static int pending();
    // Ends the process as the pending signal does.
    [[noreturn]] void endProcess();
    // The set of these signals, to block them in the worker threads so that
    // a blocked read of the input sees them.
    static sigset_t set();
};
