// Golden transcripts of the real program: a run's answers go in through a
// pipe, and its standard output (the dialogue in line mode) and the bytes it
// sent to the printer must be exactly those of tests/golden/<name>.out and
// <name>.lpt. The expected files are worked out by tests/golden/derive_goldens.py
// from the program's rules, not taken from the program.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "child_environment.h"

namespace {

const std::string kGoldenDir = std::string(LCLADDER_SOURCE_DIR) + "/tests/golden/";

std::string readFile(const std::string& path, bool mustExist = true) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (mustExist) ADD_FAILURE() << "cannot read " << path;
        return "";
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The printer file form: <code> for a byte, line breaks only for reading.
std::string decodePrinterText(const std::string& text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') continue;
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            bytes.push_back(static_cast<char>(std::atoi(text.substr(i + 1, close - i - 1).c_str())));
            i = close;
        } else {
            bytes.push_back(text[i]);
        }
    }
    return bytes;
}

// Shows control bytes so that a difference can be read in the failure message.
std::string visible(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 32 || c == '<') {
            out += "<" + std::to_string(c) + ">";
            if (c == 10) out += "\n";
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

struct RunResult {
    int status = -1;
    std::string output;
    std::string printer;
};

// Runs the program with `input` on a pipe as standard input.
RunResult runProgram(const std::string& input) {
    RunResult result;
    char outTemplate[] = "/tmp/lcladder_golden_out_XXXXXX";
    const int outFd = mkstemp(outTemplate);
    char dirTemplate[] = "/tmp/lcladder_golden_lpt_XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    if (outFd < 0 || dir == nullptr) {
        ADD_FAILURE() << "no temporary files";
        return result;
    }
    const std::string printerPath = std::string(dir) + "/lpt1"; // created by the first printed byte
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        ADD_FAILURE() << "no pipe";
        return result;
    }

    const ChildEnvironment environment(printerPath);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, outFd, 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::string binary = LCLADDER_BINARY;
    char* argv[] = {binary.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environment.envp());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    if (spawned == 0) {
        size_t done = 0;
        while (done < input.size()) {
            const ssize_t n = write(pipeFds[1], input.data() + done, input.size() - done);
            if (n <= 0 && errno != EINTR) break;
            if (n > 0) done += static_cast<size_t>(n);
        }
    } else {
        ADD_FAILURE() << "cannot start " << binary;
    }
    close(pipeFds[1]);
    if (spawned == 0) waitpid(pid, &result.status, 0);
    close(outFd);
    result.output = readFile(outTemplate);
    result.printer = readFile(printerPath, false);
    unlink(outTemplate);
    unlink(printerPath.c_str());
    rmdir(dir);
    return result;
}

class GoldenTranscript : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(GoldenTranscript, OutputAndPrinterBytesAreExact) {
    const std::string name = GetParam();
    const RunResult run = runProgram(readFile(kGoldenDir + name + ".in"));
    ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.output, readFile(kGoldenDir + name + ".out"));
    const std::string expectedPrinter = decodePrinterText(readFile(kGoldenDir + name + ".lpt"));
    EXPECT_EQ(visible(run.printer), visible(expectedPrinter));
}

// Doubly terminated: unequal low-pass Chebyshev with every block printed;
// equal high-pass Butterworth N = 5 with one block printed; an even-order
// Chebyshev that is not realizable, 3 dB band edge, then N = 1 and nothing
// printed at all. Singly terminated: resistor at the source (N = 5) and at
// the load (N = 12), ended at the side question. N = 1 high-pass and a
// singly terminated 3 dB design in one run, the set-up sent once.
INSTANTIATE_TEST_SUITE_P(Runs, GoldenTranscript,
                         ::testing::Values("doubly_lowpass_unequal", "doubly_highpass_equal", "doubly_not_realizable",
                                           "singly_source_and_load", "three_db_band_edges"));
