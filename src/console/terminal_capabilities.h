// What the terminal description (terminfo, by TERM) allows the full-screen
// front end, and the one change it makes to that description.
#pragma once

struct screen;

// True when TERM names a terminal description that can place the cursor
// and clear the screen; false for TERM unset, unknown, or a terminal such as
// "dumb", which get line mode. Prints nothing.
bool canDriveFullScreen(int outputFd);

// Keeps the full-screen front end on the terminal's normal screen, so that
// its last screen stays there after the run: drops the description's
// switch to the alternate screen and back for this run, and undoes the
// switch that ncurses has already queued while setting the terminal up.
void keepNormalScreen(screen* terminal);

// Scrolls the top `count` rows of the terminal up and off its screen, into
// the terminal's scroll-back, with the whole screen as the scrolling region;
// ncurses must then draw the whole screen again (clearok on curscr).
void scrollIntoScrollback(screen* terminal, int count);
