// Choosing the front end of a run: full screen or line mode.
#pragma once

#include <memory>

#include "console/terminal.h"

// The full-screen front end when standard input and output are terminals,
// the terminal description can place the cursor and clear the screen, and
// the terminal has at least 80 columns and 24 lines; line mode on standard
// input and output otherwise.
std::unique_ptr<Terminal> chooseFrontEnd();
