// Terminal description checks and the normal-screen change, kept apart from
// the front end because term.h defines every capability name as a macro.
#include "console/terminal_capabilities.h"

#include <cstdio>
#include <curses.h>
#include <term.h>

namespace {

// tigetstr gives null for a missing capability and (char*)-1 for a name
// that is not a string capability.
bool present(const char* capability) {
    const char* value = tigetstr(capability);
    return value != nullptr && value != reinterpret_cast<const char*>(-1) && *value != '\0';
}

} // namespace

bool canDriveFullScreen(int outputFd) {
    int status = 0;
    // With a status to fill in, setupterm reports an unknown TERM there
    // instead of printing it.
    if (setupterm(nullptr, outputFd, &status) != OK) return false;
    const bool usable = present("cup") && present("clear");
    del_curterm(cur_term);
    return usable;
}

void keepNormalScreen(SCREEN* terminal) {
    char* leave = exit_ca_mode;
    // Later resumes (after a suspend) and the end of the run switch nothing.
    enter_ca_mode = nullptr;
    exit_ca_mode = nullptr;
    if (leave == nullptr) return;
    // newterm has already queued the switch to the alternate screen in
    // ncurses's own buffer: curs_set sends that buffer out, and the switch
    // back follows it before anything is drawn.
    curs_set(1);
    putp_sp(terminal, leave);
    std::fflush(stdout);
}

void scrollIntoScrollback(SCREEN* terminal, int count) {
    if (count <= 0) return;
    // Only a line feed at the foot of a region that spans the whole screen
    // sends the top line into the scroll-back; ncurses may have left a
    // smaller region from scrolling the text area.
    if (change_scroll_region) putp_sp(terminal, tiparm(change_scroll_region, 0, LINES - 1));
    if (cursor_address) putp_sp(terminal, tiparm(cursor_address, LINES - 1, 0));
    const char* feed = scroll_forward ? scroll_forward : "\n";
    for (int i = 0; i < count; ++i) putp_sp(terminal, feed);
    std::fflush(stdout);
}
