// Choosing the front end of a run (full screen or line mode) and the flags
// that the signal handlers set. The handlers do nothing but set a flag; the
// terminals look at the flags while they wait for input.
#pragma once

#include <memory>

#include "console/terminal.h"

// Installs the handlers for SIGINT (the break key in line mode), SIGTERM and
// SIGHUP (end the run) and SIGTSTP (suspend, below), without SA_RESTART so
// that a waiting read returns,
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

// Suspending (SIGTSTP). While a front end has the terminal in a mode of its
// own it marks that mode active; a SIGTSTP then only sets a flag, and the
// front end, which looks at it while it waits for a key, puts the terminal
// back as it was found, stops, and sets its own mode again when continued.
// With no such mode active the process stops at once, as by default.
void setTerminalModeActive(bool active);
// True once after a SIGTSTP that arrived while a mode was active.
bool takeSuspendRequest();
// Stops the process as SIGTSTP does by default; returns once continued.
void stopUntilContinued();

// The full-screen front end when standard input and output are terminals,
// the terminal description can place the cursor and clear the screen, and
// the terminal has at least 80 columns and 24 lines; line mode on standard
// input and output otherwise.
std::unique_ptr<Terminal> chooseFrontEnd();
