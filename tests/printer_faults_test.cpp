// Printer failures end to end, through the real binary in line mode: each
// class of failure the host can give ends the run with its report and exit
// status 0, in bounded time, and every byte sent before the failure is on
// the target; the break key or a signal ends the wait for a stalled printer.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "binary_run.h"
#include "child_process.h"

namespace {

namespace fs = std::filesystem;

// One doubly terminated design whose three blocks are all printed.
const std::string kOneDesign = "1,3,0.5\n1\n50,100\n1\n\n1E6\n\n\n";

std::string designs(int count) {
    std::string script;
    for (int i = 0; i < count; ++i) script += kOneDesign;
    return script + "0,0,0\n";
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The report line: the message, " in module LCLADDER at address " and the
// place; in line mode nothing follows it (no "Hit any key").
std::regex reportLine(const std::string& message) {
    return std::regex("(^|\n)" + message + " in module LCLADDER at address [0-9A-F]{4}:[0-9A-F]{4}\n$");
}

class PrinterFaults : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("lcladder-printer-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // What a printer that works receives for the script.
    std::string goodPrintout(const std::string& script) {
        const fs::path good = dir_ / "good.prn";
        binary::Result r = binary::run(LCLADDER_BINARY, script, good.string());
        EXPECT_EQ(r.status, 0);
        return fileBytes(good);
    }

    fs::path dir_;
};

TEST_F(PrinterFaults, EachClassEndsTheRunWithItsReport) {
    const fs::path readOnly = dir_ / "refused.prn";
    std::ofstream(readOnly).put('x');
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    // Root may write any file: the refused case drops to an unprivileged
    // user in the child (file mode 0600, owned by root).
    chmod(readOnly.c_str(), geteuid() == 0 ? 0600 : 0444);
    auto dropPrivileges = [] {
        if (geteuid() == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
        }
    };

    struct Case {
        const char* what;
        std::string printer;
        const char* message;
        bool unprivileged;
    };
    const Case cases[] = {
        {"missing directory", (dir_ / "no-such-dir" / "lp").string(), "Device unavailable", false},
        {"a directory", dir_.string(), "Device unavailable", false},
        {"refused file", readOnly.string(), "Permission denied", true},
        {"/dev/full", "/dev/full", "Out of paper", false},
        {"FIFO without a reader", fifo.string(), "Device unavailable", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        binary::Result r = binary::run(LCLADDER_BINARY, designs(2), c.printer,
                                       c.unprivileged ? std::function<void()>(dropPrivileges) : nullptr, 30);
        EXPECT_EQ(r.status, 0);
        EXPECT_LT(r.seconds, 10.0) << "the failure took too long to be reported";
        EXPECT_TRUE(std::regex_search(r.output, reportLine(c.message))) << r.output;
        // The run ends at the failure: the dialogue goes no further.
        EXPECT_EQ(r.output.find("Fc? 1E6"), std::string::npos) << r.output;
    }
    // Nothing was added to the refused file.
    EXPECT_EQ(fileBytes(readOnly), "x");
}

TEST_F(PrinterFaults, BytesBeforeAFailureAreOnTheTarget) {
    // A file that may grow to a limit that falls inside a block: the write
    // past it fails (EFBIG); everything up to it must be in the file.
    const std::string script = designs(20);
    const std::string full = goodPrintout(script);
    ASSERT_GT(full.size(), 9000u);
    for (rlim_t limit : {rlim_t{1}, rlim_t{4095}, rlim_t{4097}, rlim_t{8999}}) {
        SCOPED_TRACE(limit);
        const fs::path target = dir_ / ("limited-" + std::to_string(limit));
        // The limit alone, as `ulimit -f` sets it: the write past it must fail
        // with EFBIG rather than the process end by SIGXFSZ.
        binary::Result r = binary::run(LCLADDER_BINARY, script, target.string(), [limit] {
            struct rlimit l {limit, limit};
            setrlimit(RLIMIT_FSIZE, &l);
        });
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(std::regex_search(r.output, reportLine("Out of paper"))) << r.output.substr(r.output.size() - 300);
        EXPECT_EQ(fileBytes(target), full.substr(0, limit));
    }
}

TEST_F(PrinterFaults, TheBreakOrASignalEndsTheWaitForAStalledPrinter) {
    // A FIFO whose reader opened it and reads nothing: the printer stalls
    // once the FIFO is full, well within the first second; the signal comes
    // a second later, long before the device timeout.
    std::string script;
    for (int i = 0; i < 400; ++i) script += "2,12,0.25\n1\n50,75\n2\n\n2.5E5\n\n\n";
    script += "0,0,0\n";
    const fs::path scriptFile = dir_ / "script";
    std::ofstream(scriptFile, std::ios::binary) << script;
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);

    struct Case {
        int signal;
        int status;
        const char* ending; // the screen text's end, or null
    };
    for (const Case& c : {Case{SIGINT, 0, "*Break*"}, Case{SIGTERM, 1000 + SIGTERM, nullptr}}) {
        SCOPED_TRACE(strsignal(c.signal));
        int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        const fs::path screen = dir_ / "screen";
        int in = open(scriptFile.c_str(), O_RDONLY | O_CLOEXEC);
        int out = open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const ChildEnvironment environment(fifo.string());
        ChildProcess child(LCLADDER_BINARY, environment, {in, out, out});
        close(in);
        close(out);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_EQ(child.wait(std::chrono::milliseconds(0)), -1) << "the printer did not stall";
        const auto signalled = std::chrono::steady_clock::now();
        child.signal(c.signal);
        EXPECT_EQ(child.wait(std::chrono::seconds(3)), c.status);
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(3));
        close(reader);
        const std::string shown = fileBytes(screen);
        if (c.ending) {
            EXPECT_TRUE(shown.ends_with(c.ending)) << shown.substr(shown.size() > 300 ? shown.size() - 300 : 0);
        }
        EXPECT_EQ(shown.find("Device timeout"), std::string::npos);
    }
}

TEST_F(PrinterFaults, AFileIsAppendedToAndNeverOverwritten) {
    const std::string once = goodPrintout(designs(1));
    const fs::path target = dir_ / "twice.prn";
    for (int i = 0; i < 2; ++i) EXPECT_EQ(binary::run(LCLADDER_BINARY, designs(1), target.string()).status, 0);
    EXPECT_EQ(fileBytes(target), once + once);
}

} // namespace
