// The front end chooser.
#include "console/front_end.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "console/curses_terminal.h"
#include "console/line_mode_terminal.h"
#include "console/terminal_capabilities.h"

// Tries the full screen first; any failed check or open falls through to line mode, so the result
// is never null.
std::unique_ptr<Terminal> chooseFrontEnd() {
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && canDriveFullScreen(STDOUT_FILENO)) {
        struct winsize size {};
        // A terminal reporting 0 rows and 0 columns, its size unknown, gets line mode.
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row >= kScreenLines &&
            size.ws_col >= kScreenWidth) {
            if (auto screen = CursesTerminal::open()) return screen;
        }
    }
    return std::make_unique<LineModeTerminal>(STDIN_FILENO, STDOUT_FILENO);
}
