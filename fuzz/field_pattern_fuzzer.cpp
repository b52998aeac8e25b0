// Fuzz target: the field-pattern writer. The first byte chooses the mode:
//  - free: a pattern text and items of every kind built from the bytes,
//    written on the screen and on the printer; a run-time error ("Illegal
//    function call", "Type mismatch") is an allowed end;
//  - number: a well-formed numeric field ("#" positions, maybe a point and
//    decimals, maybe "^^^^") and one real or integer; the written field is
//    read back and must stand for the value within its last digit;
//  - text: a text field ("!" or backslashes around blanks) and one text,
//    which must come out cut or padded to exactly the field's width.
// Always checked: the printer's byte rules, and no "nan" or "inf" written.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/output.h"
#include "console/printer_device.h"
#include "console/run_time_error.h"
#include "fuzz_support.h"

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool empty() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    template <typename T> T raw() {
        T value{};
        uint8_t buffer[sizeof(T)] = {};
        for (auto& b : buffer) b = byte();
        std::memcpy(&value, buffer, sizeof(T));
        return value;
    }
};

float finiteReal(Bytes& in) {
    float value = in.raw<float>();
    return std::isfinite(value) ? value : 0.0f;
}

// The text that one writePattern call leaves on the screen's log.
std::string writtenOnScreen(const std::string& pattern, const PatternItem& item) {
    fuzzing::LoggingScreen screen;
    MemoryPrinter printer;
    Console console{screen, printer};
    writePattern(console, OutputChannel::Screen, pattern, {item});
    return screen.log();
}

void freeMode(Bytes& in) {
    std::vector<PatternItem> items;
    int itemCount = in.byte() % 8;
    for (int i = 0; i < itemCount; ++i) {
        switch (in.byte() % 3) {
        case 0: {
            std::string text;
            int length = in.byte() % 32;
            for (int k = 0; k < length; ++k) text.push_back(static_cast<char>(fuzzing::harmlessCharacter(in.byte())));
            items.emplace_back(text);
            break;
        }
        case 1: items.emplace_back(in.raw<int16_t>()); break;
        default: items.emplace_back(finiteReal(in)); break;
        }
    }
    std::string pattern;
    while (!in.empty() && pattern.size() < 200) pattern.push_back(static_cast<char>(fuzzing::harmlessCharacter(in.byte())));

    for (OutputChannel channel : {OutputChannel::Screen, OutputChannel::Printer}) {
        fuzzing::LoggingScreen screen;
        MemoryPrinter printer;
        Console console{screen, printer};
        try {
            writePattern(console, channel, pattern, items);
        } catch (const RunTimeError& error) {
            if (error.message != "Illegal function call" && error.message != "Type mismatch")
                fuzzing::fail("unexpected run-time error from a pattern", error.message);
        }
        if (fuzzing::showsNonFinite(screen.log())) fuzzing::fail("pattern wrote nan or inf", screen.log());
        if (fuzzing::showsNonFinite(printer.bytes())) fuzzing::fail("pattern printed nan or inf", printer.bytes());
        fuzzing::checkPrinterStream(printer.bytes());
        if (channel == OutputChannel::Screen && !printer.bytes().empty()) fuzzing::fail("screen pattern reached the printer");
    }
}

void numberMode(Bytes& in) {
    const uint8_t shape = in.byte();
    const int before = 1 + shape % 12;                  // "#" before the point
    const bool point = (shape >> 4) & 1;
    const bool exponent = (shape >> 5) & 1;
    const int after = point ? in.byte() % (24 - before) : 0; // decimals, 24 positions in all
    std::string pattern(before, '#');
    if (point) pattern += "." + std::string(after, '#');
    if (exponent) pattern += "^^^^";

    const bool integer = (shape >> 6) & 1;
    const long double value = integer ? static_cast<long double>(in.raw<int16_t>()) : finiteReal(in);
    const PatternItem item = integer ? PatternItem(static_cast<int16_t>(value)) : PatternItem(static_cast<float>(value));
    const std::string text = writtenOnScreen(pattern, item);

    const bool overflowed = !text.empty() && text[0] == '%';
    // "#^^^^" has no room for a minus sign; what it shows then is not ours to say.
    const bool roomForSign = !(exponent && before == 1 && !point && value < 0);
    if (!overflowed && roomForSign && text.size() != pattern.size())
        fuzzing::fail("numeric field not of its width", pattern + " -> " + text);
    const char* start = text.c_str() + (overflowed ? 1 : 0);
    char* end = nullptr;
    const long double shown = std::strtold(start, &end);
    if (end == start || *end != '\0') fuzzing::fail("numeric field does not read back as a number", pattern + " -> " + text);
    const char* first = start + std::strspn(start, " ");
    if ((value < 0) != (*first == '-')) fuzzing::fail("sign of a numeric field", pattern + " -> " + text);

    // The unit of the last digit shown: 10^-decimals, times 10^E in exponent form.
    long double unit = std::pow(10.0L, -static_cast<long double>(after));
    const char* e = std::strchr(start, 'E');
    if (e != nullptr) unit *= std::pow(10.0L, std::strtold(e + 1, nullptr));
    const long double error = std::fabs(shown - value);
    if (error > unit / 2 * (1 + 1e-6L) + std::fabs(value) * 1e-14L)
        fuzzing::fail("numeric field is not the value rounded", pattern + " -> " + text);
}

void textMode(Bytes& in) {
    const uint8_t shape = in.byte();
    const int width = shape & 1 ? 1 : 2 + (shape >> 1) % 30;
    const std::string pattern = width == 1 ? std::string("!") : "\\" + std::string(width - 2, ' ') + "\\";
    std::string item;
    while (!in.empty() && item.size() < 60) {
        uint8_t c = fuzzing::harmlessCharacter(in.byte());
        item.push_back(static_cast<char>(c < 32 ? 'x' : c)); // control codes move the screen cursor
    }
    const std::string text = writtenOnScreen(pattern, item);
    std::string expected = item.substr(0, width);
    expected.resize(width, ' ');
    if (text != expected) fuzzing::fail("text field not cut or padded to its width", item + " -> " + text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    switch (in.byte() % 3) {
    case 0: freeMode(in); break;
    case 1: numberMode(in); break;
    default: textMode(in); break;
    }
    return 0;
}
