// Fuzz target: answer lines read in line mode from a file, the way a pipe
// or a redirected file feeds the dialogue. The input is the file's bytes.
// Each run asks text questions until the input ends, once with whole lines
// taken at a time where the terminal can and once key by key; checked for
// every input: no sanitizer report, the same answers and the same screen
// text both ways.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "console/line_mode_terminal.h"
#include "console/printer_device.h"
#include "console/prompted_input.h"
#include "console/run_time_error.h"
#include "fuzz_support.h"
#include "key_by_key_terminal.h"

namespace {

// The whole content of a file from its start.
std::string contents(FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}

struct Run {
    std::vector<std::string> answers;
    std::string screen;
    std::string ending;
};

Run answerAll(const uint8_t* data, size_t size, bool wholeLines) {
    FILE* input = std::tmpfile();
    FILE* output = std::tmpfile();
    if (input == nullptr || output == nullptr) fuzzing::fail("no temporary file");
    if (size > 0 && std::fwrite(data, 1, size, input) != size) fuzzing::fail("temporary file not written");
    std::fflush(input);
    std::rewind(input);
    Run run;
    {
        LineModeTerminal line(fileno(input), fileno(output));
        KeyByKey keys(line);
        MemoryPrinter printer;
        Console console{wholeLines ? static_cast<Terminal&>(line) : keys, printer};
        try {
            for (;;) {
                std::string answer;
                askQuestion(console, "Q", {TextField(answer)});
                run.answers.push_back(answer);
            }
        } catch (const EndOfInput&) {
            run.ending = "end of input";
        } catch (const BreakRequest&) {
            run.ending = "break"; // Ctrl+C in the text is the break key
        }
        line.restore();
    }
    run.screen = contents(output);
    std::fclose(input);
    std::fclose(output);
    return run;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 200000) return 0;
    const Run whole = answerAll(data, size, true);
    const Run keys = answerAll(data, size, false);
    if (whole.answers != keys.answers) fuzzing::fail("answers differ from the key-by-key reading");
    if (whole.screen != keys.screen) fuzzing::fail("screen differs from the key-by-key reading");
    if (whole.ending != keys.ending) fuzzing::fail("the run ends otherwise than key by key", whole.ending);
    return 0;
}
