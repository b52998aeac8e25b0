// The start of the real binary in a hostile process state: standard
// descriptors closed, and too little memory. A closed descriptor reads as
// /dev/null, so no later file (the printer) takes its place; running out of
// memory while the run is set up gives one line on standard error and
// status 1, and once it runs the run's own report; never an abort.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "binary_run.h"
#include "child_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kFirstPrompt = "CHEBYSHEV & BUTTERWORTH L-C FILTERS\n"
                                 "Filter types:  1. Low-pass  2. High-pass\n"
                                 "\n"
                                 "Type, N, Am(dB)? ";

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("lcladder-start-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(StartUp, AClosedStandardDescriptorIsNeverTakenByThePrinter) {
    // Designs with every block printed, more screen text than is kept back
    // before it is written, so that some is written while the printer is open.
    std::string script;
    for (int i = 0; i < 100; ++i) script += "1,3,0.5\n1\n50,100\n1\n\n1E6\n\n\n2,4,0\n2\n\n2\n1E4,600\n\n\n";
    script += "0,0,0\n";
    const fs::path scriptFile = dir_ / "script";
    std::ofstream(scriptFile, std::ios::binary) << script;
    const fs::path goodPrinter = dir_ / "good.prn";
    ASSERT_EQ(binary::run(LCLADDER_BINARY, script, goodPrinter.string()).status, 0);
    const std::string printout = fileBytes(goodPrinter);
    ASSERT_GT(printout.size(), 1000u);

    const fs::path screenFile = dir_ / "screen";
    const binary::Result normal = binary::run(LCLADDER_BINARY, script, (dir_ / "normal.prn").string());
    ASSERT_GT(normal.output.size(), 100000u);
    for (int closed : {0, 1, 2}) {
        SCOPED_TRACE("descriptor " + std::to_string(closed) + " closed");
        const fs::path printer = dir_ / ("closed-" + std::to_string(closed) + ".prn");
        int in = open(scriptFile.c_str(), O_RDONLY | O_CLOEXEC);
        int out = open(screenFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ChildProcess::Descriptors fds{in, out, out};
        (closed == 0 ? fds.input : closed == 1 ? fds.output : fds.error) = ChildProcess::kClosed;
        const ChildEnvironment environment(printer.string());
        ChildProcess child(LCLADDER_BINARY, environment, fds);
        close(in);
        close(out);
        EXPECT_EQ(child.wait(10s), 0);
        if (closed == 0) {
            // No input: the run ends at the first question, as on empty input.
            EXPECT_EQ(fileBytes(screenFile), kFirstPrompt);
            EXPECT_FALSE(fs::exists(printer));
        } else {
            // The screen text goes where it would (or nowhere); the printer
            // file holds the printout and nothing else.
            EXPECT_EQ(fileBytes(screenFile), closed == 1 ? "" : normal.output);
            EXPECT_TRUE(fileBytes(printer) == printout) << "the printout differs from a normal run's";
        }
    }
}

TEST_F(StartUp, RunningOutOfMemoryWhileSettingUpGivesOneLineAndStatus1) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot start under a small address space limit";
#else
    // Address space limits from too small to load the program at all up to
    // enough for the run: each ends by itself, in one of four ways. Below
    // the room for the program's own image the kernel cannot even start it
    // (SIGSEGV or SIGKILL during exec); the scan counts from where the
    // loader first runs and reports that it cannot map the libraries.
    const std::regex kOutOfMemoryReport("(^|\n)Out of memory in module LCLADDER at address [0-9A-F]{4}:[0-9A-F]{4}\n$");
    std::map<std::string, int> seen;
    bool loaderRuns = false;
    for (rlim_t kib = 1024; kib <= 12288; kib += 32) {
        SCOPED_TRACE(std::to_string(kib) + " KiB");
        binary::Result r = binary::run(
            LCLADDER_BINARY, "", "/dev/null",
            [kib] {
                struct rlimit l {kib * 1024, kib * 1024};
                setrlimit(RLIMIT_AS, &l);
            },
            10);
        if (r.status == 127) {
            // The loader could not map the program: nothing of it ran.
            loaderRuns = true;
            ++seen["not loaded"];
        } else if (!loaderRuns) {
            EXPECT_TRUE(r.status == 1000 + SIGSEGV || r.status == 1000 + SIGKILL) << r.status << " " << r.output;
        } else if (r.status == 1) {
            EXPECT_EQ(r.output, "lcladder: out of memory\n");
            ++seen["out of memory"];
        } else if (std::regex_search(r.output, kOutOfMemoryReport)) {
            // The run was set up and ran out on its way: the run's own report.
            EXPECT_EQ(r.status, 0);
            ++seen["reported"];
        } else {
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_EQ(r.output, kFirstPrompt);
            ++seen["ran"];
        }
    }
    EXPECT_GT(seen["out of memory"], 0) << "no limit fell inside the set-up";
    EXPECT_GT(seen["ran"], 0);
#endif
}

} // namespace
