// What the fuzz targets share: turning fuzz bytes into key presses, a
// virtual screen that keeps every character ever written (a cleared screen
// forgets), and the checks that hold for every input: no "nan" or "inf" in
// what the program wrote, a printer stream that keeps its byte rules, and a
// record without infinities or NaNs.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/virtual_screen.h"
#include "record/design_record.h"

namespace fuzzing {

[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline uint8_t harmlessCharacter(uint8_t byte) {
    switch (byte) {
    case 'a': return 'b';
    case 'A': return 'B';
    case 'f': return 'e';
    case 'F': return 'E';
    default: return byte;
    }
}

// One fuzz byte as a key press. The top 17 byte values are the named keys
// (KeyLeft ... KeyOther); every other byte is its own character code. The
// letters a and f (either case) are typed as b and e, so that nothing the
// fuzzer types can spell "nan" or "inf" on the screen: any such text there
// was written by the program itself.
inline int keyFromByte(uint8_t byte) {
    constexpr int kNamedKeys = KeyOther - KeyLeft + 1;
    if (byte >= 256 - kNamedKeys) return KeyLeft + (byte - (256 - kNamedKeys));
    return harmlessCharacter(byte);
}


// A virtual screen that also keeps a log of every character written.
class LoggingScreen : public VirtualScreen {
public:
    void putChar(unsigned char c) override {
        if (log_.size() < kLogLimit) log_.push_back(static_cast<char>(c));
        VirtualScreen::putChar(c);
    }
    void endLine() override {
        if (log_.size() < kLogLimit) log_.push_back('\n');
        VirtualScreen::endLine();
    }
    const std::string& log() const { return log_; }

private:
    static constexpr size_t kLogLimit = 1 << 22;
    std::string log_;
};

// True when the text shows a non-finite number: "nan" or "inf" in any
// letter case, apart from the word "infinite" of the singly terminated
// headings.
inline bool showsNonFinite(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (size_t at = lower.find("infinite"); at != std::string::npos; at = lower.find("infinite", at))
        lower.replace(at, 8, "........");
    return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

// The printer channel's byte rules: every 13 is followed by a 10, and a
// line never holds more than 80 columns (printable bytes count 1, 8 takes
// one back, 13 starts over; at 80 the channel ends the line itself).
inline void checkPrinterStream(std::string_view bytes) {
    int count = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b == 13) {
            if (i + 1 >= bytes.size() || bytes[i + 1] != 10) fail("printer: 13 without its 10");
            count = 0;
        } else if (b >= 32) {
            if (++count > 80) fail("printer: more than 80 columns on a line");
            if (count == 80 && (i + 1 >= bytes.size() || bytes[i + 1] != 13))
                fail("printer: no line end at column 80");
        } else if (b == 8 && count > 0) {
            --count;
        }
    }
}

inline bool finite(float x) { return std::isfinite(x); }

// Every real field of the record is finite.
inline void checkRecordFinite(const DesignRecord& r) {
    const float fields[] = {r.Am, r.RS, r.RL, r.Fc, r.resistanceRatio, r.mismatchFactor, r.insertionLoss,
                            r.powerRatio, r.epsilon, r.rippleAsinh, r.paramX, r.paramY, r.limitCoth,
                            r.lossAsinh, r.denominator, r.trigValue, r.bandwidthTerm, r.bandwidthAcosh,
                            r.bandwidthScale, r.omega, r.scratch, r.elementScratch, r.piValue, r.dbFactor};
    for (float f : fields)
        if (!finite(f)) fail("a real field of the record is not finite");
    for (float f : r.sineTerm)
        if (!finite(f)) fail("sineTerm holds a non-finite value");
    for (float f : r.protoValue)
        if (!finite(f)) fail("protoValue holds a non-finite value");
    for (const auto& row : r.ladderValue)
        for (float f : row)
            if (!finite(f)) fail("ladderValue holds a non-finite value");
}

} // namespace fuzzing
