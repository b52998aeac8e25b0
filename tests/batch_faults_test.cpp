// A batch when things go wrong, through the real binary: an input that
// cannot be read (a directory, /proc/self/mem, a read error part way), a
// line far beyond the line bound, an output that fills up, the ending
// signals, memory limits and threads that cannot be started. Never exit 0
// for lines not designed, never a cut line, never an abort.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <sstream>
#include <streambuf>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "child_environment.h"
#include "cli/batch_command.h"
#include "command_run.h"

namespace {

using Args = std::vector<std::string>;

const std::string kLine = "-n 5 --ripple 0.5 --rs 50 --rl 50 --fc 1M\n";

struct BinaryRun {
    std::string out, err;
    int status = -1;     // exit status; 1000 + signal; -1 timed out
    long maxRssKb = 0;
};

// The binary with input from feed (called for more until it returns ""),
// watch called with the output so far (it may signal the child).
BinaryRun runBinary(const Args& args, const std::function<std::string()>& feed, const std::function<void()>& inChild = {},
              const std::function<void(pid_t, const std::string&)>& watch = {}, int timeoutSeconds = 30,
              const std::vector<std::string>& extraEnvironment = {}) {
    BinaryRun run;
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return run;
    const ChildEnvironment environment("/dev/null", extraEnvironment);
    std::vector<std::string> words{LCLADDER_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (inChild) inChild();
        execve(argv[0], argv.data(), environment.envp());
        _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    signal(SIGPIPE, SIG_IGN);
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    int toChild = in[1];
    std::string pending = feed ? feed() : "";
    if (pending.empty()) {
        ::close(toChild);
        toChild = -1;
    }
    size_t sent = 0;
    const auto start = std::chrono::steady_clock::now();
    struct pollfd p[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {toChild, POLLOUT, 0}};
    std::string* into[2] = {&run.out, &run.err};
    bool timedOut = false;
    while (p[0].fd >= 0 || p[1].fd >= 0) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(timeoutSeconds)) {
            timedOut = true;
            break;
        }
        p[2].fd = toChild;
        if (poll(p, 3, 100) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            const ssize_t n = read(p[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(p[i].fd);
                p[i].fd = -1;
            } else {
                into[i]->append(buffer, static_cast<size_t>(n));
            }
        }
        if (watch) watch(pid, run.out);
        if (toChild >= 0 && (p[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(toChild, pending.data() + sent, pending.size() - sent);
            if (n > 0) sent += static_cast<size_t>(n);
            if (n < 0 && errno != EAGAIN && errno != EINTR) pending.clear(), sent = 0;
            if (sent == pending.size()) {
                pending = n < 0 ? "" : feed();
                sent = 0;
            }
            if (pending.empty()) {
                ::close(toChild);
                toChild = -1;
            }
        }
    }
    if (toChild >= 0) ::close(toChild);
    for (int i = 0; i < 2; ++i)
        if (p[i].fd >= 0) ::close(p[i].fd);
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.maxRssKb = usage.ru_maxrss;
    run.status = timedOut ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    return run;
}

// Input of count copies of line, then the end.
std::function<std::string()> lines(const std::string& line, size_t count) {
    auto left = std::make_shared<size_t>(count);
    return [line, left]() -> std::string {
        if (*left == 0) return "";
        const size_t n = std::min<size_t>(*left, 1000);
        *left -= n;
        std::string text;
        for (size_t i = 0; i < n; ++i) text += line;
        return text;
    };
}

std::function<std::string()> endless(const std::string& line) { return lines(line, SIZE_MAX); }

size_t countLines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// Every line whole json with its line number, in order from 1.
void expectWholeJsonLines(const std::string& out, const std::string& what) {
    EXPECT_TRUE(out.empty() || out.back() == '\n') << what << ": a cut last line";
    std::istringstream in(out);
    long expected = 1;
    for (std::string line; std::getline(in, line); ++expected) {
        ASSERT_TRUE(nlohmann::json::accept(line)) << what << ": " << line.substr(0, 200);
        EXPECT_EQ(nlohmann::json::parse(line).value("line", 0L), expected) << what;
    }
}

// A stream that gives some text and then fails as a device does.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    int_type underflow() override { throw std::ios_base::failure("read error"); }

private:
    std::string text_;
};

} // namespace

TEST(BatchFaults, InputThatCannotBeReadIsReported) {
    char directory[] = "/tmp/lcladder-batch-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{directory, "Is a directory"}, {"/proc/self/mem", "Input/output error"},
                 {"/nonexistent/lines", "No such file or directory"}};
    for (const auto& c : cases) {
        const command::Result r = command::run({"design", "--batch", c.path});
        EXPECT_EQ(r.status, 1) << c.path;
        EXPECT_EQ(r.err, "lcladder design: cannot read " + c.path + ": " + c.reason + "\n");
        EXPECT_EQ(r.out, "");
    }
    rmdir(directory);

    // Part way: the lines read before the error are designed and written,
    // then the error, never success. One thread and several.
    for (const int threads : {1, 3}) {
        std::string text;
        for (int i = 0; i < 600; ++i) text += kLine;
        text += "-n 3 --rs 50 --fc"; // cut by the error
        FailingBuffer buffer(text);
        std::istream in(&buffer);
        std::ostringstream out, err;
        CommandOutput io{out, err, {}};
        BatchOptions options;
        options.threads = threads;
        EXPECT_EQ(runBatch(in, options, io), 1);
        EXPECT_EQ(err.str(), "lcladder design: cannot read standard input: Input/output error\n");
        EXPECT_EQ(countLines(out.str()), 600u);
        expectWholeJsonLines(out.str(), "read error");
    }
}

TEST(BatchFaults, LinesBeyondTheBoundAreRefusedInBoundedMemory) {
    // 512 MB in one line, then a good line: one error line and the design,
    // in a few megabytes (the line was held whole before, several times over).
    auto parts = std::make_shared<int>(0);
    auto feed = [parts]() -> std::string {
        const int part = (*parts)++;
        if (part == 0) return "-n 3 --rs 50 --fc 1k ";
        if (part <= 512) return std::string(1 << 20, 'x');
        if (part == 513) return "\n" + kLine;
        return "";
    };
    for (const char* threads : {"1", "4"}) {
        *parts = 0;
        // AddressSanitizer would keep up to 256 MB of freed blocks in quarantine.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string smallQuarantine = "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":quarantine_size_mb=16";
        const BinaryRun r = runBinary({"design", "--batch", "-", "--threads", threads}, feed, {}, {}, 30, {smallQuarantine});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "{\"line\":1,\"error\":\"the line is longer than 1048576 bytes\"}");
        EXPECT_EQ(countLines(r.out), 2u);
        EXPECT_NE(r.out.find("{\"line\":2,\"program\""), std::string::npos);
        #if defined(__SANITIZE_ADDRESS__)
        // Under AddressSanitizer four threads reach some 350 MB here
        // (measured); the line held whole would take more than its 512 MB.
        constexpr long kMostKb = 480 * 1024;
#else
        constexpr long kMostKb = 200 * 1024;
#endif
        EXPECT_LT(r.maxRssKb, kMostKb) << "threads " << threads;
    }
    // A line just at the bound is still read (and refused as options).
    const BinaryRun atBound = runBinary({"design", "--batch", "-"}, lines(std::string(1 << 20, 'x') + "\n", 1));
    EXPECT_EQ(atBound.out.rfind("{\"line\":1,\"error\":", 0), 0u);
    EXPECT_EQ(atBound.out.find("longer than"), std::string::npos);
    EXPECT_EQ(countLines(atBound.out), 1u);
}

TEST(BatchFaults, AFullOutputStopsTheBatchAtOnce) {
    // Endless input: the batch must end by itself at the first failed write.
    for (const char* threads : {"1", "4"}) {
        const BinaryRun r = runBinary({"design", "--batch", "-", "--threads", threads}, endless(kLine), [] {
            const int full = open("/dev/full", O_WRONLY);
            dup2(full, 1);
        });
        EXPECT_EQ(r.status, 1) << "threads " << threads << " (-1: never ended)";
        EXPECT_EQ(r.err, "lcladder design: cannot write standard output: No space left on device\n");
    }
    // The CSV header is the first write.
    const BinaryRun csv = runBinary({"design", "--batch", "-", "--format", "csv"}, endless(kLine), [] {
        const int full = open("/dev/full", O_WRONLY);
        dup2(full, 1);
    });
    EXPECT_EQ(csv.status, 1);
    EXPECT_EQ(csv.err, "lcladder design: cannot write standard output: No space left on device\n");
}

// SIGTERM, SIGINT and SIGHUP in the middle of an endless batch: the output
// ends with a whole line, every line parses, and the process ends as the
// signal says.
TEST(BatchFaults, SignalsEndTheBatchOnALineBoundary) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (const char* threads : {"1", "4"}) {
            for (int run = 0; run < 3; ++run) {
                bool sent = false;
                const BinaryRun r = runBinary({"design", "--batch", "-", "--threads", threads}, endless(kLine), {},
                                        [&](pid_t pid, const std::string& out) {
                                            if (!sent && out.size() > 300000u + 100000u * static_cast<size_t>(run)) {
                                                kill(pid, signal);
                                                sent = true;
                                            }
                                        });
                const std::string what = "signal " + std::to_string(signal) + ", threads " + threads;
                EXPECT_EQ(r.status, 1000 + signal) << what << ": " << r.err;
                EXPECT_GT(r.out.size(), 300000u);
                expectWholeJsonLines(r.out, what);
            }
        }
    }
}

// A user allowed one process: no thread can be started. The batch and the
// Monte Carlo run work on the calling thread and give what one thread gives.
TEST(BatchFaults, ThreadsThatCannotStartLeaveTheWorkToTheCallingThread) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run as a user of its own with RLIMIT_NPROC 1";
    // A user id of this test's own, so that no other process counts against the limit.
    const uid_t user = 61000 + static_cast<uid_t>(getpid() % 1000);
    auto oneProcess = [user] {
        struct rlimit limit {1, 1};
        if (setrlimit(RLIMIT_NPROC, &limit) != 0 || setgid(user) != 0 || setuid(user) != 0) _exit(126);
    };
    std::string batchText;
    for (int i = 0; i < 300; ++i) batchText += kLine;
    const Args tolerance{"design", "-n", "5", "--rs", "50", "--rl", "50", "--fc", "1M", "--tolerance", "5",
                         "--trials", "400", "--format", "json", "--threads"};
    for (const Args& args : {Args{"design", "--batch", "-", "--threads"}, tolerance}) {
        Args many = args, one = args;
        many.push_back("8");
        one.push_back("1");
        const bool batch = args[1] == "--batch";
        // LeakSanitizer's check at the end runs on a thread of its own, which
        // cannot start here either.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string noLeakCheck = "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0";
        const BinaryRun limited = runBinary(many, batch ? lines(kLine, 300) : std::function<std::string()>{},
                                            oneProcess, {}, 30, {noLeakCheck});
        const BinaryRun plain = runBinary(one, batch ? lines(kLine, 300) : std::function<std::string()>{});
        EXPECT_EQ(limited.status, 0) << args[1] << ": " << limited.err;
        EXPECT_EQ(limited.err, "");
        EXPECT_EQ(limited.out, plain.out) << args[1];
        EXPECT_FALSE(plain.out.empty());
    }
}

// Under address-space limits from too little to enough, with 1 and 256
// threads: every run either designs every line (exit 0) or says why it
// stopped (exit 1 and a message); never exit 0 with lines left undone,
// never an abort.
TEST(BatchFaults, MemoryLimitsNeverPassForSuccess) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here allows";
#else
    constexpr size_t kLines = 1000;
    int completed = 0, refused = 0;
    for (const char* threads : {"1", "256"}) {
        for (rlim_t megabytes = 8; megabytes <= 512; megabytes *= 2) {
            const rlim_t bytes = megabytes << 20;
            const BinaryRun r = runBinary({"design", "--batch", "-", "--threads", threads}, lines(kLine, kLines), [bytes] {
                struct rlimit limit {bytes, bytes};
                setrlimit(RLIMIT_AS, &limit);
            });
            const std::string what = std::to_string(megabytes) + " MB, threads " + threads;
            ASSERT_TRUE(r.status == 0 || r.status == 1) << what << ": status " << r.status << " " << r.err;
            if (r.status == 0) {
                EXPECT_EQ(countLines(r.out), kLines) << what;
                EXPECT_EQ(r.err, "") << what;
                ++completed;
            } else {
                EXPECT_FALSE(r.err.empty()) << what;
                EXPECT_LT(countLines(r.out), kLines) << what;
                ++refused;
            }
            expectWholeJsonLines(r.out, what);
        }
    }
    EXPECT_GT(completed, 0);
    EXPECT_GT(refused, 0) << "no limit was tight enough to matter";
#endif
}
