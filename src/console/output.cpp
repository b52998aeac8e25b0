// The output operations and the two channels' byte rules. The screen takes
// characters through the terminal, which wraps after column 80 and scrolls
// by itself. The printer takes raw bytes: every 13 is followed by a 10 added
// here, and a line that reaches 80 columns is ended here. Each operation
// hands its characters to the channel in one piece.
#include "console/output.h"

#include "console/control_bytes.h"
#include "console/field_pattern.h"
#include "console/number_form.h"
#include "console/run_time_error.h"

namespace {

constexpr int kLineWidth = 80;

// The bytes with the printer's rules applied, appended to out; count is
// the channel's column count. Runs of printable bytes that stay short of
// column 80 go as they are; a byte that a rule applies to goes with what
// the rule adds.
void appendPrinterBytes(std::string& out, int& count, std::string_view bytes) {
    while (!bytes.empty()) {
        // A count already past 79 (never reached by these rules) goes on counting.
        const size_t limit = count < kLineWidth - 1 ? static_cast<size_t>(kLineWidth - 1 - count)
                             : count >= kLineWidth ? bytes.size()
                                                   : 0;
        size_t run = limit < bytes.size() ? limit : bytes.size();
        if (hasControlByte(bytes.substr(0, run), false)) {
            run = 0;
            while (run < bytes.size() && run < limit && static_cast<unsigned char>(bytes[run]) >= 32) ++run;
        }
        if (run > 0) {
            count += static_cast<int>(run);
            out.append(bytes.data(), run);
            bytes.remove_prefix(run);
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(bytes[0]);
        bytes.remove_prefix(1);
        if (byte == 13) {
            out.append("\r\n", 2);
            count = 0;
        } else if (byte >= 32) {
            // The byte that reaches column 80 ends the line.
            const char withLineEnd[3] = {static_cast<char>(byte), 13, 10};
            out.append(withLineEnd, 3);
            count = 0;
        } else {
            out.push_back(static_cast<char>(byte));
            if (byte == 8 && count > 0) --count;
        }
    }
}

// To the stage while one is set, else to the device in one piece.
void sendPrinterBytes(Console& console, std::string_view bytes) {
    if (console.printerStage != nullptr) {
        appendPrinterBytes(*console.printerStage, console.printerCount, bytes);
        return;
    }
    thread_local std::string out;
    out.clear();
    appendPrinterBytes(out, console.printerCount, bytes);
    console.printer.putBytes(out);
}

void send(Console& console, OutputChannel channel, std::string_view bytes) {
    if (channel == OutputChannel::Screen)
        console.screen.putText(bytes);
    else
        sendPrinterBytes(console, bytes);
}

// A channel of the console as the shared operations below see it.
struct ChannelSink {
    Console& console;
    OutputChannel channel;

    int column() const { return currentColumn(console, channel); }
    void put(std::string_view bytes) { send(console, channel, bytes); }
    void endLine() { ::endLine(console, channel); }
};

// A block as the shared operations see it.
struct BlockSink {
    TextBlock& block;

    int column() const { return block.column(); }
    void put(std::string_view bytes) { block.put(bytes); }
    void endLine() { block.endLine(); }
};

// A plain item that does not fit in the rest of a line that already holds
// something starts on the next line.
template <typename Sink> void sendFitted(Sink sink, std::string_view item) {
    const int column = sink.column();
    const int room = kLineWidth + 1 - column;
    if (item.size() > static_cast<size_t>(room) && column != 1) sink.endLine();
    sink.put(item);
}

template <typename Sink> void sendNumber(Sink sink, const std::string& text) {
    // The number and its trailing blank in one piece.
    char item[24];
    const size_t size = text.size() < sizeof item - 1 ? text.size() : sizeof item - 1;
    text.copy(item, size);
    item[size] = ' ';
    sendFitted(sink, std::string_view(item, size + 1));
}

void sendPattern(BlockSink sink, std::string_view pattern, std::span<const PatternItem> items) {
    const std::vector<PatternElement>& elements = parsedFieldPattern(pattern);
    bool matched = true;
    sink.block.putRendered([&](std::string& text) { matched = renderPattern(text, elements, items); });
    if (!matched) raiseRunTimeError("Type mismatch");
}

template <typename Sink> void sendPattern(Sink sink, std::string_view pattern, std::span<const PatternItem> items) {
    const std::vector<PatternElement>& elements = parsedFieldPattern(pattern);
    // One buffer for every pattern written on this thread, so that a
    // rendering takes no allocation once it has grown.
    thread_local std::string out;
    out.clear();
    const bool matched = renderPattern(out, elements, items);
    sink.put(out);
    if (!matched) raiseRunTimeError("Type mismatch");
}

template <typename Sink> void moveTo(Sink sink, int n) {
    const int target = n < 1 ? 1 : (n - 1) % kLineWidth + 1;
    if (sink.column() > target) sink.endLine();
    const int column = sink.column();
    if (column < target) {
        static const std::string kBlanks(kLineWidth, ' ');
        sink.put(std::string_view(kBlanks.data(), static_cast<size_t>(target - column)));
    }
}

} // namespace

std::string numberText(float value) { return plainNumberText(value); }
std::string numberText(int16_t value) { return plainNumberText(value); }

void writeText(Console& console, OutputChannel channel, std::string_view text) {
    sendFitted(ChannelSink{console, channel}, text);
}

void writeNumber(Console& console, OutputChannel channel, float value) {
    sendNumber(ChannelSink{console, channel}, plainNumberText(value));
}

void writeNumber(Console& console, OutputChannel channel, int16_t value) {
    sendNumber(ChannelSink{console, channel}, plainNumberText(value));
}

void writePattern(Console& console, OutputChannel channel, std::string_view pattern,
                  std::initializer_list<PatternItem> items) {
    sendPattern(ChannelSink{console, channel}, pattern, std::span<const PatternItem>(items.begin(), items.size()));
}

void writePattern(Console& console, OutputChannel channel, std::string_view pattern,
                  const std::vector<PatternItem>& items) {
    sendPattern(ChannelSink{console, channel}, pattern, items);
}

void endLine(Console& console, OutputChannel channel) {
    if (channel == OutputChannel::Screen) {
        console.screen.endLine();
    } else {
        sendPrinterBytes(console, "\r"); // its 10 follows by the byte rule
    }
}

void moveToColumn(Console& console, OutputChannel channel, int n) { moveTo(ChannelSink{console, channel}, n); }

void clearScreen(Console& console) { console.screen.clear(); }

void writeText(TextBlock& block, std::string_view text) { sendFitted(BlockSink{block}, text); }
void writeNumber(TextBlock& block, float value) { sendNumber(BlockSink{block}, plainNumberText(value)); }
void writeNumber(TextBlock& block, int16_t value) { sendNumber(BlockSink{block}, plainNumberText(value)); }

void writePattern(TextBlock& block, std::string_view pattern, std::initializer_list<PatternItem> items) {
    sendPattern(BlockSink{block}, pattern, std::span<const PatternItem>(items.begin(), items.size()));
}

void endLine(TextBlock& block) { block.endLine(); }
void moveToColumn(TextBlock& block, int n) { moveTo(BlockSink{block}, n); }

void sendBlock(Console& console, OutputChannel channel, const TextBlock& block) {
    if (channel == OutputChannel::Screen) {
        console.screen.putLines(block.text(), block.lineEnds());
        return;
    }
    const std::string_view text = block.text();
    size_t from = 0;
    for (uint32_t end : block.lineEnds()) {
        if (end > from) send(console, channel, text.substr(from, end - from));
        endLine(console, channel);
        from = end;
    }
    if (from < text.size()) send(console, channel, text.substr(from));
}

int currentColumn(const Console& console, OutputChannel channel) {
    return channel == OutputChannel::Screen ? console.screen.column() : console.printerCount + 1;
}

void sendRaw(Console& console, OutputChannel channel, std::string_view bytes) { send(console, channel, bytes); }
