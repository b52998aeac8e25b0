// `lcladder serve`: the web page's server is a program of its own beside
// this one (lcladder-serve, which links the HTTP library), so that the
// calculator starts as fast as before; this replaces the process with it.
#pragma once

// argv as main has it, argv[1] being "serve". Returns only on failure (exit
// status 1, the reason on standard error).
int launchServer(int argc, char** argv);
