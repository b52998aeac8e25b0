// The signal flags: the handlers do nothing but set a flag, and whatever
// waits (a read of a key, a write to standard output or the printer) looks
// at the flags while it waits, so that a signal ends any wait in bounded time.
#pragma once

// Installs the handlers, without SA_RESTART so that a waiting read or write
// returns: SIGINT is the break key in line mode; SIGTERM, SIGHUP and the
// other signals whose default is to end the process (SIGQUIT, SIGUSR1, ...)
// end the run, with the screen restored and buffered text written out;
// SIGTSTP suspends (below). SIGPIPE and SIGXFSZ are ignored, so that a
// vanished reader or a file size limit is an error result of the write
// rather than the end of the process.
void installSignalHandlers();
// Default actions for those signals again, and the flags cleared.
void restoreDefaultSignalHandling();

// The signal that ends the run once one has arrived, 0 before.
int pendingTerminationSignal();
// The same at the end of a run: when standard input is a terminal that has
// hung up, whose input ends a moment before its SIGHUP comes, it waits for
// that signal a short while first.
int finalTerminationSignal();
// Throws TerminationRequest once a signal that ends the run has arrived.
void checkTermination();
// True once for every SIGINT that arrived since the last call.
bool takeInterruptRequest();
// Whether takeInterruptRequest would be true now, leaving the request there.
bool interruptRequested();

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
