// What the process makes sure of before the run is set up, so that the run's
// own ways of failing keep working: the three standard descriptors open, and
// memory held back for reporting that memory ran out.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file the program opens later (the printer) becomes standard output, and
// makes running out of memory a bad_alloc from here on, with the memory
// reserve (held back before any static object is made) given back for its
// report. Until then running out of memory, or a closed descriptor that
// cannot be opened, ends the process through startUpFailed.
void prepareProcess();

// Writes "lcladder: " and the reason on standard error, as one line, and
// returns the exit status of a run that could not start (1).
int startUpFailed(const char* reason);
