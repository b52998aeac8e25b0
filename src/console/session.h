// One run on the console: the body (the design loop) and the one place
// where every way out of it ends: the normal end, a run-time error, the
// break key, any other exception, and a signal that ends the run (SIGTERM,
// SIGHUP, ...).
#pragma once

#include <functional>

#include "console/console.h"

// Runs body on a console of the screen and the printer. Afterwards the
// report (if any) is on the screen, the printer is flushed and closed (a
// failure there is reported too, once), and the screen is restored.
// Returns 0, or the signal (SIGTERM, SIGHUP, ...) that ended the run; then no
// report is written. A signal that is pending when the body ends wins over
// the way the body ended: a terminal that hangs up ends its input too, and
// the caller must see the hangup, not an end of input.
int runSession(Terminal& screen, PrinterDevice& printer, const std::function<void(Console&)>& body);
