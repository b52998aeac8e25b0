// A small program for the terminal tests: runs the chosen front end through
// the program's one report path and exercises text, scrolling, clearing and
// key decoding, then ends the way its argument says.
//
//   screen_driver MODE [PIDFILE]
//   MODE: normal (ends after q), error ("Device fault" after q), break (the
//   break report after q), wait (waits for keys until a signal ends it).
// Every key is shown as "key N" on a line of its own; "c" clears the screen,
// "w" writes 85 characters.
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "console/front_end.h"
#include "console/printer_device.h"
#include "console/run_time_error.h"
#include "console/session.h"
#include "console/signal_flags.h"

namespace {

void writeText(Terminal& screen, const std::string& text) {
    for (unsigned char c : text) screen.putChar(c);
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "normal";
    if (argc > 2) {
        if (FILE* f = std::fopen(argv[2], "w")) {
            std::fprintf(f, "%d\n", static_cast<int>(getpid()));
            std::fclose(f);
        }
    }
    installSignalHandlers();
    std::unique_ptr<Terminal> screen = chooseFrontEnd();
    MemoryPrinter printer;
    int signal = runSession(*screen, printer, [&](Console& console) {
        Terminal& s = console.screen;
        s.clear();
        writeText(s, s.drawsEdits() ? "full screen" : "line mode");
        s.endLine();
        for (int i = 1; i <= 30; ++i) {
            writeText(s, "line " + std::to_string(i));
            s.endLine();
        }
        writeText(s, "scrolled " + std::to_string(s.scrollCount()) + " ready");
        s.endLine();
        for (;;) {
            int key = s.readKey();
            if (key == 'q' && mode != "wait") break;
            if (key == 'w') {
                // A line longer than the screen, starting on line 24.
                writeText(s, std::string(85, 'w'));
                s.endLine();
                continue;
            }
            if (key == 'c') {
                s.clear();
                writeText(s, "cleared");
                s.endLine();
                continue;
            }
            writeText(s, "key " + std::to_string(key));
            s.endLine();
        }
        if (mode == "error") raiseRunTimeError("Device fault");
        if (mode == "break") {
            writeText(s, "typed");
            breakRun();
        }
    });
    screen.reset();
    if (signal != 0) {
        restoreDefaultSignalHandling();
        std::raise(signal);
    }
    return 0;
}
