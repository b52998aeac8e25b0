// Fuzz target: reading an answer line into fields of every kind. The first
// byte chooses the question's fields (one to three, each an integer, a real
// or a text field); the rest are used twice:
//  - as key presses, named keys included, for a question asked until a line
//    is accepted or the keys run out: an accepted line gives finite reals
//    and texts of at most 255 characters; a question whose keys ran out
//    before a line was accepted has changed no destination; only the break
//    key ends it otherwise;
//  - as one answer line (its printable characters): the parser's verdict
//    and values, and the same line typed at the question, must agree.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "console/console.h"
#include "console/printer_device.h"
#include "console/answer_parser.h"
#include "console/prompted_input.h"
#include "console/run_time_error.h"
#include "fuzz_support.h"

namespace {

constexpr int16_t kIntegerSentinel = 12345;
constexpr float kRealSentinel = 271.828f;
const char* const kTextSentinel = "untouched";

// The printable characters of the bytes as one line: parsed directly, and
// typed at a question with the same fields followed by Enter.
void checkParserAgainstQuestion(const uint8_t* data, size_t size, const std::vector<FieldKind>& kinds) {
    std::string line;
    for (size_t i = 0; i < size && line.size() < 255; ++i)
        if (data[i] >= 32 && data[i] < 127) line.push_back(static_cast<char>(data[i]));

    const ParsedAnswer parsed = parseAnswer(line, kinds);
    if (parsed.failure == AnswerFailure::None) {
        if (parsed.values.size() != kinds.size()) fuzzing::fail("parser gave another number of values than fields", line);
        for (size_t i = 0; i < kinds.size(); ++i) {
            const AnswerValue& v = parsed.values[i];
            const bool kindOk = (kinds[i] == FieldKind::IntegerField && std::holds_alternative<int16_t>(v)) ||
                                (kinds[i] == FieldKind::RealField && std::holds_alternative<float>(v)) ||
                                (kinds[i] == FieldKind::TextField && std::holds_alternative<std::string>(v));
            if (!kindOk) fuzzing::fail("parser value of another kind than its field", line);
            if (const float* f = std::get_if<float>(&v); f && !std::isfinite(*f)) fuzzing::fail("parser gave a non-finite real", line);
        }
    } else if (!parsed.values.empty()) {
        fuzzing::fail("a rejected line came with values", line);
    }

    fuzzing::LoggingScreen screen;
    MemoryPrinter printer;
    Console console{screen, printer};
    int16_t integers[3] = {};
    float reals[3] = {};
    std::string texts[3];
    std::vector<AnswerField> fields;
    for (size_t i = 0; i < kinds.size(); ++i) {
        switch (kinds[i]) {
        case FieldKind::IntegerField: fields.push_back(IntegerField(integers[i])); break;
        case FieldKind::RealField: fields.push_back(RealField(reals[i])); break;
        case FieldKind::TextField: fields.push_back(TextField(texts[i])); break;
        }
    }
    screen.typeLine(line);
    bool accepted = false;
    try {
        askQuestion(console, "Q", fields);
        accepted = true;
    } catch (const EndOfInput&) {
    }
    if (accepted != (parsed.failure == AnswerFailure::None)) fuzzing::fail("question and parser disagree on a line", line);
    if (!accepted) {
        // The rejected line's message, then "Redo from start".
        const std::string message(failureMessage(parsed.failure));
        const std::string expected = "\n" + (message.empty() ? "" : message + "\n") + "Redo from start\n";
        if (screen.log().find(expected) == std::string::npos) fuzzing::fail("rejected line without its messages", screen.log());
        return;
    }
    for (size_t i = 0; i < kinds.size(); ++i) {
        const AnswerValue& v = parsed.values[i];
        bool same = true;
        switch (kinds[i]) {
        case FieldKind::IntegerField: same = std::get<int16_t>(v) == integers[i]; break;
        case FieldKind::RealField: same = std::memcmp(&std::get<float>(v), &reals[i], sizeof(float)) == 0; break;
        case FieldKind::TextField: same = std::get<std::string>(v) == texts[i]; break;
        }
        if (!same) fuzzing::fail("question stored another value than the parser read", line);
    }
}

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

    checkParserAgainstQuestion(data + 1, size - 1, std::vector<FieldKind>(kinds, kinds + count));
    return 0;
}
