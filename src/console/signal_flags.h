// The signal flags: the handlers do nothing but set a flag, and whatever
// waits (a read of a key, a write to standard output or the printer) looks
// at the flags while it waits.
#pragma once

// Installs the handlers for SIGINT (the break key in line mode), SIGTERM and
// SIGHUP (end the run), without SA_RESTART so that a waiting read returns,
// and ignores SIGPIPE so that a vanished reader of the printer or of
// standard output is an error result rather than the end of the process.
void installSignalHandlers();
// Default actions for those signals again, and the flags cleared.
void restoreDefaultSignalHandling();

// SIGTERM or SIGHUP once one has arrived, 0 before.
int pendingTerminationSignal();
// Throws TerminationRequest once SIGTERM or SIGHUP has arrived.
void checkTermination();
// True once for every SIGINT that arrived since the last call.
bool takeInterruptRequest();
