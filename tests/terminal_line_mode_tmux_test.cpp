// Line mode in a real terminal (tmux): a terminal that cannot be driven full
// screen (TERM=dumb, TERM unset) or is too small, the answer line edited
// with the editing keys and drawn without a raw escape sequence, and
// suspending and resuming the program, which puts the terminal back as it
// was found and then its own mode again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "binary_run.h"
#include "tmux_session.h"

namespace {

// Keys one at a time; a name in quotes is typed as text.
void press(const TmuxSession& tmux, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        if (key.size() > 2 && key.front() == '"' && key.back() == '"')
            tmux.literal(key.substr(1, key.size() - 2));
        else
            tmux.keys(key);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The pane's lines, scrolled-off ones included, without the empty rows below.
std::vector<std::string> historyLines(const TmuxSession& tmux) {
    std::vector<std::string> lines = linesOf(tmux.history());
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

const std::string kProgram = "LCLADDER_PRINTER={dir}/printer " LCLADDER_BINARY;

// Terminal descriptions compiled by tic into a directory of their own, for
// TERMINFO.
class TerminfoDirectory {
public:
    explicit TerminfoDirectory(const std::string& source) {
        char dir[] = "/tmp/lcladder-terminfo-XXXXXX";
        if (!mkdtemp(dir)) return;
        dir_ = dir;
        std::ofstream(dir_ + "/source") << source;
        ok_ = std::system(("tic -o " + dir_ + " " + dir_ + "/source >/dev/null 2>&1").c_str()) == 0;
    }
    ~TerminfoDirectory() {
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    bool ok() const { return ok_; }
    const std::string& path() const { return dir_; }

private:
    std::string dir_;
    bool ok_ = false;
};
const std::string kHitAnyKey = "Hit any key to return to system";

// The key that ends the wait after a report. Keys typed during the report's
// pause are dropped, so one is typed again until the program has ended.
int pressKeyUntilExit(const TmuxSession& tmux) {
    for (int tries = 0; tries < 30; ++tries) {
        tmux.literal("x");
        const int status = tmux.waitForExit(std::chrono::milliseconds(500));
        if (status != -1) return status;
    }
    return -1;
}

} // namespace

TEST(LineModeTerminal, AWholeDesignIsTypedWithEditsOnAnyTerminal) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    // Each answer typed with edits, and the line it must give.
    struct Answer {
        std::vector<std::string> keys;
        std::string line;
    };
    const std::vector<Answer> answers = {
        {{"\"1,4\"", "BSpace", "\"3,.5\"", "Left", "Left", "IC", "\"0\""}, "1,3,0.5"},
        {{"\"2\"", "Left", "\"1\""}, "1"},
        {{"\"5,100\"", "Home", "Right", "IC", "\"0\""}, "50,100"},
        {{"\"1\""}, "1"},
        {{"\"xN\"", "Home", "DC", "End"}, "N"},
        {{"\"1E66\"", "Left", "DC"}, "1E6"},
        {{"\"N\""}, "N"},
        {{"\"N\""}, "N"},
        {{"\"0,0,0\""}, "0,0,0"},
    };
    std::string script;
    for (const Answer& a : answers) script += a.line + "\n";
    // The same dialogue through a pipe, which echoes each answer after its
    // prompt: what the terminal must show once the answers were typed there.
    const binary::Result piped = binary::run(LCLADDER_BINARY, script, "/dev/null");
    ASSERT_EQ(piped.status, 0) << piped.output;
    const std::vector<std::string> expected = linesOf(piped.output);

    // Descriptions of a VT100 that can do all but one of the two things the
    // full screen needs.
    const TerminfoDirectory terminfo("lcl-nocup|no cursor addressing, cup@, use=vt100,\n"
                                     "lcl-noclear|no clearing, clear@, use=vt100,\n");
    struct Terminal {
        const char* name;
        std::string term;
        std::string prefix;
    };
    std::vector<Terminal> terminals = {
        {"TERM=dumb", "dumb", ""},
        {"TERM unset", "", "env -u TERM "},
    };
    if (terminfo.ok()) {
        terminals.push_back({"no cursor addressing", "lcl-nocup", "TERMINFO=" + terminfo.path() + " "});
        terminals.push_back({"no clearing", "lcl-noclear", "TERMINFO=" + terminfo.path() + " "});
    }
    for (const Terminal& t : terminals) {
        SCOPED_TRACE(t.name);
        TmuxSession tmux(t.prefix + kProgram, t.term);
        // Typed once the program reads keys; after that, keys typed ahead
        // wait for their question.
        ASSERT_TRUE(tmux.waitFor("Type, N, Am(dB)?")) << tmux.history();
        ASSERT_TRUE(tmux.waitUntil([&](const std::vector<std::string>&) {
            return tmux.sttyNow() != tmux.sttyBefore();
        })) << "the program never took the keys one at a time";
        for (const Answer& a : answers) {
            press(tmux, a.keys);
            press(tmux, {"Enter"});
        }
        EXPECT_EQ(tmux.waitForExit(), 0) << tmux.history();
        const std::vector<std::string> shown = historyLines(tmux);
        EXPECT_EQ(shown, expected) << tmux.history();
        EXPECT_EQ(tmux.history().find('^'), std::string::npos) << "a raw key sequence is shown\n" << tmux.history();
        EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
    }
}

TEST(LineModeTerminal, CtrlCShowsTheBreakAfterTheEditedText) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession tmux(kProgram, "dumb");
    ASSERT_TRUE(tmux.waitFor("Type, N, Am(dB)?")) << tmux.screen();
    ASSERT_TRUE(tmux.waitUntil([&](const std::vector<std::string>&) { return tmux.sttyNow() != tmux.sttyBefore(); }));
    press(tmux, {"\"1,35\"", "Left", "C-c"});
    ASSERT_TRUE(tmux.waitFor(kHitAnyKey)) << tmux.screen();
    EXPECT_NE(tmux.screen().find("Type, N, Am(dB)? 1,35*Break*\n"), std::string::npos) << tmux.screen();
    EXPECT_EQ(pressKeyUntilExit(tmux), 0) << "one key, without Enter, ends the run";
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
}

TEST(LineModeTerminal, SuspendAndFgRestoreTheModeOfTheRead) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    // The wait for a key after a report (a terminal too small for the full
    // screen), and the edited answer line.
    for (const bool atReport : {true, false}) {
        SCOPED_TRACE(atReport ? "Hit any key" : "answer line");
        TmuxSession tmux(TmuxSession::underJobControl(kProgram), "tmux-256color", 79, 30);
        ASSERT_TRUE(tmux.waitFor("Type, N, Am(dB)?")) << tmux.screen();
        const std::string original = tmux.sttyBefore();
        if (atReport) {
            press(tmux, {"C-c"});
            ASSERT_TRUE(tmux.waitFor(kHitAnyKey)) << tmux.screen();
        } else {
            press(tmux, {"\"1,3\""});
            ASSERT_TRUE(tmux.waitFor("Type, N, Am(dB)? 1,3")) << tmux.screen();
        }
        // Keys are read in a mode of the program's own (no line buffering, no echo).
        ASSERT_TRUE(tmux.waitUntil([&](const std::vector<std::string>&) { return tmux.sttyNow() != original; }))
            << "the read did not change the terminal's mode";
        const std::string reading = tmux.sttyNow();

        press(tmux, {"C-z"});
        EXPECT_EQ(tmux.sttyWhileStopped(), original) << "stopped with the program's terminal mode\n" << tmux.screen();
        ASSERT_TRUE(tmux.waitFor("stopped\n")) << tmux.screen();

        press(tmux, {"Enter"}); // the shell continues the program with fg
        EXPECT_TRUE(tmux.waitUntil([&](const std::vector<std::string>&) { return tmux.sttyNow() == reading; }))
            << "the read's mode is not back after fg";
        if (atReport) {
            // The line that waits is shown again below the shell's lines.
            EXPECT_TRUE(tmux.waitUntil([&](const std::vector<std::string>& rows) {
                std::string last;
                for (const std::string& row : rows)
                    if (!row.empty()) last = row;
                return last == kHitAnyKey;
            })) << tmux.screen();
        } else {
            // The answer line again, and editing goes on where it was.
            EXPECT_TRUE(tmux.waitUntil([&](const std::vector<std::string>& rows) {
                std::string last;
                for (const std::string& row : rows)
                    if (!row.empty()) last = row;
                return last == "Type, N, Am(dB)? 1,3";
            })) << tmux.screen();
            press(tmux, {"BSpace", "\"5,0\"", "Enter"});
            EXPECT_TRUE(tmux.waitFor("Type, N, Am(dB)? 1,5,0\n")) << tmux.screen();
            EXPECT_TRUE(tmux.waitFor("1. Doubly terminated  2. Singly terminated?")) << tmux.screen();
            press(tmux, {"C-c"});
            ASSERT_TRUE(tmux.waitFor(kHitAnyKey)) << tmux.screen();
        }
        EXPECT_EQ(pressKeyUntilExit(tmux), 0) << "one key, without Enter, ends the run\n" << tmux.screen();
        EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
    }
}
