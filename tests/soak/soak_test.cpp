// Soak: many random complete designs through the real binary in line mode,
// several processes at once, each holding a conversation with the program
// through pipes: it reads up to the next prompt, checks what came before it
// against what that point of the dialogue must show, and answers, with
// valid answers, refused ones, restarts and every way a run can end. Checked:
//  - every prompt is the question the dialogue must ask at that point, and
//    every refused answer is refused ("Redo from start" and the same prompt);
//  - every listed ladder variant, read as a user reads it (letters, values
//    at the precision shown, terminations from its heading), has the
//    intended Butterworth or Chebyshev response at the frequency asked for;
//  - the printer file holds exactly the blocks whose printing was accepted
//    (set-up once, each block as on the screen with its title and parameter
//    line, the form feed at a dialogue end) and nothing when none was;
//  - every run ends with exit status 0, and a run-time error or break with
//    its report.
// Size: LCLADDER_SOAK_PROCESSES (100) x LCLADDER_SOAK_DESIGNS (1000),
// LCLADDER_SOAK_SEED for other random answers.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <poll.h>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "child_environment.h"
#include "ladder_network.h"
#include "soak/listing_check.h"

namespace {

const std::string kTitle = "CHEBYSHEV & BUTTERWORTH L-C FILTERS\nFilter types:  1. Low-pass  2. High-pass\n";
const std::string kTypePrompt = "Type, N, Am(dB)? ";
const std::string kTerminationPrompt = "1. Doubly terminated  2. Singly terminated? ";
const std::string kResistorPrompt = "RS, RL? ";
const std::string kBandwidthPrompt = "Specify:  1. Ripple BW, 2. 3 dB BW? ";
const std::string kFcPrompt = "Fc? ";
const std::string kSidePrompt = "1. Source resistor   2. Load resistor? ";
const std::string kPrintPrompt = "Print results? ";
const std::string kSetupBytes = "\x1bl\n\x1bN\x08\r\n";
const std::string kFormFeed = "\x0c\r\n";

long environmentNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// One run of the binary with its standard input and output on pipes.
class Conversation {
public:
    Conversation(const std::string& binary, const std::string& printerPath) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        const ChildEnvironment environment(printerPath);
        char* const argv[] = {const_cast<char*>(binary.c_str()), nullptr};
        pid_ = fork(); // from one of several threads: nothing but system calls in the child
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2); // anything on standard error shows up as unexpected text
            execve(argv[0], argv, environment.envp());
            _exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~Conversation() {
        if (toChild_ >= 0) ::close(toChild_);
        if (fromChild_ >= 0) ::close(fromChild_);
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Everything written since the last call, up to and including the next
    // prompt ("? " at the end of the output while the program waits), or up
    // to the end of the output. Empty optional when nothing came for 20 s.
    std::optional<std::string> next() {
        while (!ended_ && !endsWithPrompt()) {
            struct pollfd p {fromChild_, POLLIN, 0};
            int ready = poll(&p, 1, 20000);
            if (ready == 0) return std::nullopt;
            if (ready < 0 && errno == EINTR) continue;
            char buffer[65536];
            ssize_t n = read(fromChild_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ended_ = true;
                break;
            }
            text_.append(buffer, static_cast<size_t>(n));
        }
        std::string chunk = text_.substr(consumed_);
        consumed_ = text_.size();
        return chunk;
    }
    void send(const std::string& line) { writeAll(line + "\n"); }
    void sendRaw(const std::string& bytes) { writeAll(bytes); }
    void closeInput() {
        ::close(toChild_);
        toChild_ = -1;
    }
    bool ended() const { return ended_; }
    // The exit status, or -1 for a process that did not exit by itself within 20 s.
    int wait() {
        for (int i = 0; i < 2000; ++i) {
            int status = 0;
            pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                reaped_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
            }
            usleep(10000);
        }
        return -1;
    }
    const std::string& transcript() const { return text_; }

private:
    bool endsWithPrompt() const {
        return text_.size() > consumed_ && text_.size() >= 2 && text_.compare(text_.size() - 2, 2, "? ") == 0;
    }
    void writeAll(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = write(toChild_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return; // the program ended; the next read shows how
            done += static_cast<size_t>(n);
        }
    }

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    bool reaped_ = false;
    bool ended_ = false;
    std::string text_;
    size_t consumed_ = 0;
};

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A decimal m * 10^e as typed, its value and the plain number form the
// program must show for it (a blank sign position, no zero before the
// point, no trailing zeros; these values always take the fixed form).
struct Decimal {
    std::string typed;
    float value = 0;
    std::string plain;
};

Decimal decimal(long mantissa, int exponent) {
    while (mantissa % 10 == 0 && mantissa != 0) {
        mantissa /= 10;
        ++exponent;
    }
    std::string digits = std::to_string(mantissa);
    int n = static_cast<int>(digits.size());
    std::string text;
    if (exponent >= 0) text = digits + std::string(exponent, '0');
    else if (n + exponent > 0) text = digits.substr(0, n + exponent) + "." + digits.substr(n + exponent);
    else text = "." + std::string(-(n + exponent), '0') + digits;
    Decimal d;
    d.typed = text[0] == '.' ? "0" + text : text;
    d.value = std::strtof(d.typed.c_str(), nullptr);
    d.plain = " " + text;
    return d;
}

// The random answers of one design pass.
struct Plan {
    int type = 1;
    int order = 1;
    Decimal am;          // ripple; value 0 or below: Butterworth
    std::string amTyped; // as typed (Butterworth: "0" or a negative)
    bool butterworth = false;
    int termination = 1;
    Decimal rs, rl;
    int bandwidth = 1; // 1 ripple band edge, 2 the 3 dB point
    Decimal fc;
    int side = 1;      // singly: 1 resistor at the source, 2 at the load
    Decimal resistor;  // singly
    std::string printAnswers[3];
    bool prints[3] = {};
};

class Driver {
public:
    Driver(uint64_t seed, const std::string& binary, const std::string& printerPath, int designs)
        : random_(seed), printerPath_(printerPath), designs_(designs), run_(binary, printerPath) {}

    void run();
    const std::string& transcript() const { return run_.transcript(); }
    long completed() const { return completed_; }

private:
    long pick(long low, long high) { return std::uniform_int_distribution<long>(low, high)(random_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    template <typename T> const T& among(const std::vector<T>& items) {
        return items[static_cast<size_t>(pick(0, static_cast<long>(items.size()) - 1))];
    }

    Plan makePlan();
    // Sends an answer and returns what the program wrote then, up to the next prompt.
    std::string answer(const std::string& line);
    // The text after the echoed answer line, and the prompt at its end.
    void split(const std::string& chunk, std::string& body, std::string& prompt);
    // Answers that the question must refuse: each gives "Redo from start"
    // and the same prompt again.
    void refuse(const std::vector<std::string>& answers, const std::string& prompt, const std::string& reprompt);
    void expect(bool ok, const std::string& what) {
        if (!ok) throw Failure(what);
    }
    // Returns false when the pass was restarted or the run ended.
    // Returns false when the pass was restarted or ended the run; with
    // endAtFrequency it ends the run at the frequency or side question.
    bool designPass(Plan& plan, bool endAtFrequency);
    void printBlock(const std::string& block, const Plan& plan, bool prototype);
    void finish(const std::string& how, bool printerEnd);

    std::mt19937_64 random_;
    std::string printerPath_;
    int designs_;
    Conversation run_;
    std::string expectedPrinter_;
    bool printed_ = false;
    long completed_ = 0;
    std::string lastAnswer_;
};

Plan Driver::makePlan() {
    Plan p;
    p.type = static_cast<int>(pick(1, 2));
    p.order = static_cast<int>(pick(1, 12));
    p.butterworth = chance(0.3);
    if (p.butterworth) {
        p.amTyped = among<std::string>({"0", "-1", "-0.5", ""});
        p.am = decimal(0, 0);
    } else {
        // 0.01 to 3 dB mostly, up to 6 dB at times.
        p.am = decimal(chance(0.9) ? pick(1, 300) : pick(301, 600), -2);
        p.amTyped = p.am.typed;
    }
    p.termination = chance(0.5) ? 1 : 2;
    auto resistance = [&] { return decimal(pick(1, 9999), static_cast<int>(pick(-2, 2))); };
    p.rs = resistance();
    // Resistor ratios up to 100: beyond that the listing's five digits no
    // longer pin the pass band down to the check's tolerance.
    do p.rl = chance(0.25) ? p.rs : resistance();
    while (p.rl.value > 100 * p.rs.value || p.rs.value > 100 * p.rl.value);
    p.bandwidth = static_cast<int>(pick(1, 2));
    p.fc = decimal(pick(1, 9999), static_cast<int>(pick(-1, 3)));
    p.side = static_cast<int>(pick(1, 2));
    p.resistor = resistance();
    for (int i = 0; i < 3; ++i) {
        p.printAnswers[i] = among<std::string>({"", "N", "No", "NO", " N", "\"N\"", "n", "no", "y", "yes", "Y", "print"});
        std::string first = p.printAnswers[i];
        first.erase(0, first.find_first_not_of(' '));
        if (!first.empty() && first[0] == '"') first.erase(0, 1);
        p.prints[i] = first.empty() || first[0] != 'N';
    }
    return p;
}

void Driver::split(const std::string& chunk, std::string& body, std::string& prompt) {
    // The answer is written after its prompt when the input is not a terminal.
    expect(chunk.compare(0, lastAnswer_.size() + 1, lastAnswer_ + "\n") == 0,
           "answer \"" + lastAnswer_ + "\" not echoed after its prompt");
    std::string rest = chunk.substr(lastAnswer_.size() + 1);
    size_t lastLine = rest.rfind('\n');
    size_t cut = lastLine == std::string::npos ? 0 : lastLine + 1;
    body = rest.substr(0, cut);
    prompt = rest.substr(cut);
}

std::string Driver::answer(const std::string& line) {
    lastAnswer_ = line;
    run_.send(line);
    std::optional<std::string> chunk = run_.next();
    expect(chunk.has_value(), "no prompt and no end within 20 s after \"" + line + "\"");
    return *chunk;
}

void Driver::refuse(const std::vector<std::string>& answers, const std::string& prompt, const std::string& reprompt) {
    if (!chance(0.12)) return;
    std::string body, next;
    split(answer(among(answers)), body, next);
    static const std::regex refused("\n([^\n]+\n)?Redo from start\n");
    expect(std::regex_match(body, refused), "answer \"" + lastAnswer_ + "\" at \"" + prompt + "\" not refused: " + body);
    expect(next == reprompt, "after a refused answer the question \"" + prompt + "\" is not asked again: " + next);
}

void Driver::printBlock(const std::string& block, const Plan& plan, bool prototype) {
    // The title line, the parameter line, the block as on the screen with
    // printer line ends, two empty lines; the set-up before the first.
    if (!printed_) expectedPrinter_ += kSetupBytes;
    printed_ = true;
    const int kind = plan.butterworth ? 0 : plan.bandwidth;
    std::string out = "\r\n\x0e";
    out += kind == 0 ? "Butterworth " : "Chebyshev ";
    out += prototype ? "Prototype " : plan.type == 1 ? "Low-pass " : "High-pass ";
    out += "Filter\r\n\r\n";
    std::string parameters = "N= " + std::to_string(plan.order) + " ";
    if (kind > 0) {
        parameters.resize(20, ' ');
        parameters += "Am=" + plan.am.plain + " dB";
        parameters.resize(40, ' ');
        parameters += kind == 1 ? "Ripple BW" : "3 dB BW";
    }
    out += parameters + "\r\n";
    std::string text = block;
    if (!prototype) {
        // The heading line gains the frequency at column 41.
        size_t end = text.find('\n');
        std::string heading = text.substr(0, end);
        if (heading.size() > 40) heading += "\n";
        else heading.resize(40, ' ');
        const Decimal& fc = plan.fc;
        text = heading + (heading.back() == '\n' ? std::string(40, ' ') : "") + "Fc=" + fc.plain + " Hz" + text.substr(end);
    }
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    out += "\r\n\r\n";
    expectedPrinter_ += out;
}

bool Driver::designPass(Plan& plan, bool endAtFrequency) {
    std::string body, prompt;
    using namespace listing;

    // The design question (the caller has seen its prompt).
    refuse({"abc", "1,5", "1,5,0.5,7", "40000,1,1", "3,5,1", "1,0,1", "1,13,1", "2,-1,0", "1.5%,2,1", "1,5,1E-9"},
           kTypePrompt, kTypePrompt);
    split(answer(std::to_string(plan.type) + "," + std::to_string(plan.order) + "," + plan.amTyped), body, prompt);
    expect(body.empty() && prompt == kTerminationPrompt, "after the design question: " + body + prompt);

    refuse({"x", "-1", "3", "254", "1,2", "1.5%"}, kTerminationPrompt, kTerminationPrompt);
    if (chance(0.02)) { // 0 (or an empty line) starts over with the title
        split(answer(among<std::string>({"0", ""})), body, prompt);
        expect(body == kTitle + "\n" && prompt == kTypePrompt, "termination 0 does not start over: " + body + prompt);
        return false;
    }
    split(answer(std::to_string(plan.termination)), body, prompt);

    if (plan.termination == 1) {
        expect(body.empty() && prompt == kResistorPrompt, "doubly terminated: no resistor question: " + body + prompt);
        refuse({"50", "50,0", "50,-100", "-50,100", "a,b", "50,100,1"}, kResistorPrompt, kResistorPrompt);
        if (chance(0.02)) { // RS 0: back to the design question, below, without the title
            split(answer("0," + plan.rl.typed), body, prompt);
            expect(body == "\n" && prompt == kTypePrompt, "RS 0 does not go back to the design question: " + body + prompt);
            return false;
        }
        split(answer(plan.rs.typed + "," + plan.rl.typed), body, prompt);
    }

    if (!plan.butterworth) {
        expect(body.empty() && prompt == kBandwidthPrompt, "Chebyshev: no band edge question: " + body + prompt);
        refuse({"0", "3", "-2", "1,1", "x"}, kBandwidthPrompt, kBandwidthPrompt);
        int bandwidth = plan.bandwidth;
        const bool insideRipple = plan.order % 2 == 1 && plan.am.value > 3.0103f;
        if (bandwidth == 2 && insideRipple) {
            // The 3 dB point would lie inside the ripple band.
            split(answer("2"), body, prompt);
            expect(prompt == kBandwidthPrompt && body.find("Redo from start") != std::string::npos,
                   "3 dB band edge inside the ripple band not refused: " + body);
            bandwidth = 1;
        }
        split(answer(std::to_string(bandwidth)), body, prompt);
        plan.bandwidth = bandwidth;
    }

    // The prototype block, then its print offer.
    expect(prompt == kPrintPrompt, "no print offer after the prototype: " + body + prompt);
    expect(body.size() >= 1 && body.back() == '\n', "no empty line before the print offer: " + body);
    std::string block = body.substr(0, body.size() - 1);
    PrototypeCheck proto = checkPrototypeBlock(block, plan.termination == 1, plan.order,
                                               plan.rs.value, plan.rl.value, plan.am.value, plan.butterworth);
    expect(proto.problem.empty(), "prototype block: " + proto.problem + "\n" + block);
    refuse({"No, thanks"}, kPrintPrompt, kPrintPrompt);
    split(answer(plan.printAnswers[0]), body, prompt);
    if (plan.prints[0]) printBlock(proto.block, plan, true);

    if (plan.termination == 1) {
        expect(body == "\n" && prompt == kFcPrompt, "doubly terminated: no frequency question: " + body + prompt);
        refuse({"abc", "1,2", "1E999"}, kFcPrompt, kFcPrompt);
        if (chance(0.02)) {
            split(answer(among<std::string>({"0", ""})), body, prompt);
            expect(body == kTitle + "\n" && prompt == kTypePrompt, "Fc 0 does not start over: " + body + prompt);
            return false;
        }
        if (endAtFrequency) {
            finish(among<std::string>({"-1", "-1000"}), true);
            return false;
        }
        split(answer(plan.fc.typed), body, prompt);
    } else {
        expect(body.empty() && prompt == kSidePrompt, "singly terminated: no side question: " + body + prompt);
        refuse({"3", "x", "1,1"}, kSidePrompt, kSidePrompt);
        if (chance(0.02)) {
            split(answer(among<std::string>({"0", ""})), body, prompt);
            expect(body == kTitle + "\n" && prompt == kTypePrompt, "side 0 does not start over: " + body + prompt);
            return false;
        }
        if (endAtFrequency) {
            finish("-1", true);
            return false;
        }
        split(answer(std::to_string(plan.side)), body, prompt);
        const std::string text = plan.side == 1 ? "Fc(Hz), RS? " : "Fc(Hz), RL? ";
        expect(body.empty() && prompt == text, "no singly values question: " + body + prompt);
        refuse({"0," + plan.resistor.typed, plan.fc.typed + ",0", plan.fc.typed, "1,2,3"}, text, "? ");
        split(answer(plan.fc.typed + "," + plan.resistor.typed), body, prompt);
    }

    for (int variant = 1; variant <= 2; ++variant) {
        expect(prompt == kPrintPrompt, "no print offer after variant " + std::to_string(variant) + ": " + body + prompt);
        expect(body.size() >= 2 && body.front() == '\n' && body.back() == '\n',
               "variant block not between empty lines: " + body);
        std::string variantBlock = body.substr(1, body.size() - 2);
        VariantDesign design;
        design.doubly = plan.termination == 1;
        design.lowPass = plan.type == 1;
        design.order = plan.order;
        design.variant = variant;
        design.butterworth = plan.butterworth;
        design.threeDb = !plan.butterworth && plan.bandwidth == 2;
        design.am = plan.am.value;
        design.fc = plan.fc.value;
        design.rsPlain = plan.termination == 1 ? plan.rs.plain : plan.resistor.plain;
        design.rlReplaced = proto.replacedRl;
        design.rlReplacedText = proto.replacedText;
        design.rlPlain = plan.rl.plain;
        design.side = plan.side;
        design.resistor = plan.resistor.value;
        std::string problem = checkVariantBlock(variantBlock, design);
        expect(problem.empty(), "variant " + std::to_string(variant) + ": " + problem + "\n" + variantBlock);
        refuse({"No, thanks"}, kPrintPrompt, kPrintPrompt);
        split(answer(plan.printAnswers[variant]), body, prompt);
        if (plan.prints[variant]) printBlock(variantBlock, plan, false);
    }
    expect(body == kTitle + "\n" && prompt == kTypePrompt, "no new design after the third print offer: " + body + prompt);
    ++completed_;
    return true;
}

// Ends the run in the way `how` names: an answer that ends it, the end of
// the input, a run-time error or the break key; then checks its last words.
void Driver::finish(const std::string& how, bool printerEnd) {
    std::string body, prompt;
    if (how == "eof") {
        run_.closeInput();
        std::optional<std::string> rest = run_.next();
        expect(rest.has_value() && run_.ended(), "the end of the input does not end the run");
        expect(rest->empty() || *rest == "\n", "the end of the input writes: " + *rest);
    } else if (how == "break") {
        run_.send("12\x03");
        std::optional<std::string> rest = run_.next();
        expect(rest.has_value() && run_.ended(), "the break key does not end the run");
        expect(rest->find("*Break*") != std::string::npos, "no break report: " + *rest);
        printerEnd = false;
    } else if (how == "300") {
        split(answer("300"), body, prompt);
        expect(run_.ended(), "termination 300 does not end the run");
        static const std::regex report("\n?Illegal function call in module LCLADDER at address [0-9A-F]{4}:[0-9A-F]{4}\n");
        expect(std::regex_match(body + prompt, report), "termination 300: " + body + prompt);
        printerEnd = false;
    } else {
        split(answer(how), body, prompt);
        expect(run_.ended() && body.empty() && prompt.empty(), "\"" + how + "\" does not end the run quietly: " + body + prompt);
    }
    int status = run_.wait();
    expect(status == 0, "exit status " + std::to_string(status));
    if (printerEnd && printed_) expectedPrinter_ += kFormFeed;

    std::ifstream file(printerPath_, std::ios::binary);
    if (!printed_) {
        expect(!file.is_open(), "nothing was printed, yet the printer file exists");
        return;
    }
    std::stringstream content;
    content << file.rdbuf();
    const std::string bytes = content.str();
    if (bytes != expectedPrinter_) {
        size_t at = 0;
        while (at < bytes.size() && at < expectedPrinter_.size() && bytes[at] == expectedPrinter_[at]) ++at;
        throw Failure("printer file differs from the accepted blocks at byte " + std::to_string(at) + " of " +
                      std::to_string(bytes.size()) + " (expected " + std::to_string(expectedPrinter_.size()) +
                      "): got \"" + bytes.substr(at > 40 ? at - 40 : 0, 120) + "\" expected \"" +
                      expectedPrinter_.substr(at > 40 ? at - 40 : 0, 120) + "\"");
    }
}

void Driver::run() {
    std::optional<std::string> start = run_.next();
    expect(start.has_value() && *start == kTitle + "\n" + kTypePrompt, "first screen: " + start.value_or("(nothing)"));
    while (completed_ < designs_) {
        Plan plan = makePlan();
        designPass(plan, false);
    }
    // Every way the dialogue can end a run, and two that end it otherwise.
    const std::string how =
        among<std::string>({"0,3,1", "-3,5,1", ",,", "0,0,0", "eof", "eof", "frequency", "frequency", "300", "break"});
    if (how == "frequency") {
        // A negative frequency or side answer; a pass may restart first.
        while (!run_.ended()) {
            Plan plan = makePlan();
            designPass(plan, true);
        }
    } else if (how == "300") {
        std::string body, prompt;
        split(answer("1,3,1"), body, prompt);
        expect(prompt == kTerminationPrompt, "no termination question: " + body + prompt);
        finish("300", false);
    } else {
        finish(how, true);
    }
}

} // namespace

TEST(Soak, RandomDesignsThroughTheBinary) {
    const long processes = environmentNumber("LCLADDER_SOAK_PROCESSES", 100);
    const long designs = environmentNumber("LCLADDER_SOAK_DESIGNS", 1000);
    const uint64_t seed = static_cast<uint64_t>(environmentNumber("LCLADDER_SOAK_SEED", 20240601));
    const std::filesystem::path work = std::filesystem::temp_directory_path() /
                                       ("lcladder-soak-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    signal(SIGPIPE, SIG_IGN);

    std::atomic<long> nextProcess{0};
    std::atomic<long> completed{0};
    std::mutex failuresLock;
    std::vector<std::string> failures;
    unsigned threads = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (long i = nextProcess++; i < processes; i = nextProcess++) {
                const std::string printer = (work / ("printer-" + std::to_string(i))).string();
                std::filesystem::remove(printer);
                Driver driver(seed + static_cast<uint64_t>(i), LCLADDER_BINARY, printer, static_cast<int>(designs));
                try {
                    driver.run();
                } catch (const Failure& failure) {
                    const std::string& t = driver.transcript();
                    std::lock_guard<std::mutex> lock(failuresLock);
                    failures.push_back("process " + std::to_string(i) + " (seed " + std::to_string(seed + i) +
                                       "): " + failure.what() + "\n--- last output ---\n" +
                                       t.substr(t.size() > 1500 ? t.size() - 1500 : 0));
                }
                completed += driver.completed();
            }
        });
    }
    for (auto& w : workers) w.join();
    std::filesystem::remove_all(work);

    std::cout << completed << " complete designs in " << processes << " processes\n";
    for (size_t i = 0; i < failures.size() && i < 5; ++i) ADD_FAILURE() << failures[i];
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << processes << " processes failed";
    EXPECT_EQ(completed, processes * designs);
}
