// Choosing the front end of a run (full screen or line mode) and the flags
// that the signal handlers set. The handlers do nothing but set a flag; the
// terminals look at the flags while they wait for input.
#pragma once

#include <memory>

#include "console/terminal.h"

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

// The full-screen front end when standard input and output are terminals
// and the terminal has at least 80 columns and 24 lines; line mode on
// standard input and output otherwise.
std::unique_ptr<Terminal> chooseFrontEnd();
