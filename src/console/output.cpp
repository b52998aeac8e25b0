// The output operations and the two channels' byte rules. The screen takes
// characters through the terminal, which wraps after column 80 and scrolls
// by itself. The printer takes raw bytes: every 13 is followed by a 10 added
// here, and a line that reaches 80 columns is ended here.
#include "console/output.h"

#include "console/field_pattern.h"
#include "console/number_form.h"
#include "console/run_time_error.h"

namespace {

constexpr int kLineWidth = 80;

void sendPrinterByte(Console& console, unsigned char byte) {
    console.printer.putByte(byte);
    if (byte == 13) {
        console.printer.putByte(10);
        console.printerCount = 0;
    } else if (byte >= 32) {
        if (++console.printerCount == kLineWidth) sendPrinterByte(console, 13);
    } else if (byte == 8 && console.printerCount > 0) {
        --console.printerCount;
    }
}

void send(Console& console, OutputChannel channel, std::string_view bytes) {
    if (channel == OutputChannel::Screen) {
        for (unsigned char c : bytes) console.screen.putChar(c);
    } else {
        for (unsigned char c : bytes) sendPrinterByte(console, c);
    }
}

// A plain item that does not fit in the rest of a line that already holds
// something starts on the next line.
void sendFitted(Console& console, OutputChannel channel, std::string_view item) {
    const int room = kLineWidth + 1 - currentColumn(console, channel);
    if (item.size() > static_cast<size_t>(room) && currentColumn(console, channel) != 1) endLine(console, channel);
    send(console, channel, item);
}

} // namespace

std::string numberText(float value) { return plainNumberText(value); }
std::string numberText(int16_t value) { return plainNumberText(value); }

void writeText(Console& console, OutputChannel channel, std::string_view text) {
    sendFitted(console, channel, text);
}

void writeNumber(Console& console, OutputChannel channel, float value) {
    sendFitted(console, channel, plainNumberText(value) + ' ');
}

void writeNumber(Console& console, OutputChannel channel, int16_t value) {
    sendFitted(console, channel, plainNumberText(value) + ' ');
}

void writePattern(Console& console, OutputChannel channel, std::string_view pattern,
                  const std::vector<PatternItem>& items) {
    const std::vector<PatternElement> elements = parseFieldPattern(pattern);
    std::string out;
    const bool matched = renderPattern(out, elements, items);
    send(console, channel, out);
    if (!matched) raiseRunTimeError("Type mismatch");
}

void endLine(Console& console, OutputChannel channel) {
    if (channel == OutputChannel::Screen) {
        console.screen.endLine();
    } else {
        sendPrinterByte(console, 13); // its 10 follows by the byte rule
    }
}

void moveToColumn(Console& console, OutputChannel channel, int n) {
    const int target = n < 1 ? 1 : (n - 1) % kLineWidth + 1;
    if (currentColumn(console, channel) > target) endLine(console, channel);
    for (int column = currentColumn(console, channel); column < target; ++column) send(console, channel, " ");
}

void clearScreen(Console& console) { console.screen.clear(); }

int currentColumn(const Console& console, OutputChannel channel) {
    return channel == OutputChannel::Screen ? console.screen.column() : console.printerCount + 1;
}

void sendRaw(Console& console, OutputChannel channel, std::string_view bytes) { send(console, channel, bytes); }
