// The console: the screen and the printer channel, owned by main and passed
// by reference to every step that writes or asks.
#pragma once

#include <string>

#include "console/printer_device.h"
#include "console/terminal.h"

enum class OutputChannel { Screen, Printer };

struct Console {
    Terminal& screen;
    PrinterDevice& printer;
    // Column count of the printer channel: printable bytes add 1, 13 sets it
    // to 0, 8 takes 1 off. The current printer column is this count plus 1.
    int printerCount = 0;
    // While set, the printer channel's bytes (its rules applied) collect
    // here instead of going to the device, to go there in one piece.
    std::string* printerStage = nullptr;
};
