// Fuzz target: reading an answer line into fields of every kind. The first
// byte chooses the question's fields (one to three, each an integer, a real
// or a text field); the rest are the key presses, named keys included, and
// the question is asked until a line is accepted or the keys run out.
// Checked for every input: an accepted line gives finite reals and texts of
// at most 255 characters; a question whose keys ran out before a line was
// accepted has changed no destination; only the break key ends it otherwise.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/printer_device.h"
#include "console/prompted_input.h"
#include "console/run_time_error.h"
#include "fuzz_support.h"

namespace {

constexpr int16_t kIntegerSentinel = 12345;
constexpr float kRealSentinel = 271.828f;
const char* const kTextSentinel = "untouched";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzzing::LoggingScreen screen;
    MemoryPrinter printer;
    Console console{screen, printer};

    // Field layout from the first byte: count 1-3, then two bits a kind.
    const int count = 1 + data[0] % 3;
    int16_t integers[3] = {kIntegerSentinel, kIntegerSentinel, kIntegerSentinel};
    float reals[3] = {kRealSentinel, kRealSentinel, kRealSentinel};
    std::string texts[3] = {kTextSentinel, kTextSentinel, kTextSentinel};
    FieldKind kinds[3];
    std::vector<AnswerField> fields;
    for (int i = 0; i < count; ++i) {
        kinds[i] = static_cast<FieldKind>(((data[0] >> (2 + 2 * i)) & 3) % 3);
        switch (kinds[i]) {
        case FieldKind::IntegerField: fields.push_back(IntegerField(integers[i])); break;
        case FieldKind::RealField: fields.push_back(RealField(reals[i])); break;
        case FieldKind::TextField: fields.push_back(TextField(texts[i])); break;
        }
    }
    for (size_t i = 1; i < size; ++i) screen.pressKey(fuzzing::keyFromByte(data[i]));

    bool accepted = false;
    try {
        askQuestion(console, "Q", fields);
        accepted = true;
    } catch (const EndOfInput&) {
    } catch (const BreakRequest&) {
    }

    for (int i = 0; i < count; ++i) {
        switch (kinds[i]) {
        case FieldKind::IntegerField:
            if (!accepted && integers[i] != kIntegerSentinel) fuzzing::fail("unaccepted line changed an integer");
            break;
        case FieldKind::RealField:
            if (!accepted && reals[i] != kRealSentinel) fuzzing::fail("unaccepted line changed a real");
            if (!std::isfinite(reals[i])) fuzzing::fail("a real answer is not finite");
            break;
        case FieldKind::TextField:
            if (!accepted && texts[i] != kTextSentinel) fuzzing::fail("unaccepted line changed a text");
            if (texts[i].size() > 255) fuzzing::fail("a text answer is longer than the line");
            break;
        }
    }
    if (!printer.bytes().empty()) fuzzing::fail("a question wrote to the printer");
    return 0;
}
