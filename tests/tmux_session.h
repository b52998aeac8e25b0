// Test helper: a program run in a detached tmux pane (80x25 unless told) on a private
// server, with its screen read by capture-pane and keys sent by send-keys.
// The shell around the program records `stty -g` before and after it and
// its exit status, so a test can see that the terminal was restored.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

class TmuxSession {
public:
    static bool available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

    // Starts `command` (a shell command line) with TERM set to term; "{dir}"
    // in it stands for the session's own directory.
    TmuxSession(std::string command, const std::string& term, int width = 80, int height = 25) {
        char dir[] = "/tmp/lcladder-tmux-XXXXXX";
        dir_ = mkdtemp(dir);
        for (size_t at; (at = command.find("{dir}")) != std::string::npos;) command.replace(at, 5, dir_);
        socket_ = "lcladder-" + std::to_string(getpid()) + "-" + std::to_string(counter()++);
        std::string script = "stty -g > " + dir_ + "/before; TERM=" + term + " " + command + "; echo $? > " + dir_ +
                             "/rc.tmp; stty -g > " + dir_ + "/after; mv " + dir_ + "/rc.tmp " + dir_ +
                             "/rc; sleep 60";
        run("new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) + " " + quote(script));
    }
    ~TmuxSession() {
        run("kill-server");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // A file in the session's own directory, for the program to write.
    std::string file(const std::string& name) const { return dir_ + "/" + name; }

    // The lines of the pane, each followed by "\n", trailing blanks removed.
    std::string screen() const { return output("capture-pane -p"); }
    // The lines that scrolled off the top of the pane, then the pane.
    std::string history() const { return output("capture-pane -p -S -"); }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        std::istringstream in(screen());
        for (std::string row; std::getline(in, row);) out.push_back(row);
        out.resize(std::max<size_t>(out.size(), 25));
        return out;
    }
    // Waits until the pane shows `text`; true when it did within the time.
    bool waitFor(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        return pollUntil([&] { return screen().find(text) != std::string::npos; }, limit);
    }
    // Waits until the pane's rows satisfy `settled`; true when they did
    // within the time. For a screen that must change into something it may
    // already partly show, where waiting for a text could return too early.
    template <class Predicate>
    bool waitUntil(Predicate settled, std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        return pollUntil([&] { return settled(rows()); }, limit);
    }
    // tmux key names (Left, C-Left, BSpace, ...), one call of send-keys.
    void keys(const std::string& names) const { run("send-keys " + names); }
    void literal(const std::string& text) const { run("send-keys -l " + quote(text)); }

    // The program's exit status as the shell saw it, once it has ended;
    // -1 when it has not ended within the time.
    int waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        int status = -1;
        const bool ended = pollUntil(
            [&] {
                std::ifstream rc(file("rc"));
                return static_cast<bool>(rc >> status);
            },
            limit);
        return ended ? status : -1;
    }
    // Whether the pane shows its cursor (a program that hid it and ended
    // without showing it again leaves it hidden).
    bool cursorVisible() const { return output("display-message -p '#{cursor_flag}'") == "1\n"; }
    std::string sttyBefore() const { return read(file("before")); }
    std::string sttyAfter() const { return read(file("after")); }
    // `command` under a shell with job control: when the program stops, the
    // shell records the terminal's settings (sttyWhileStopped), writes
    // "stopped", and on a line of input continues it in the foreground with fg.
    static std::string underJobControl(const std::string& command) {
        return "bash --norc --noprofile -c 'set -m; " + command +
               "; stty -g > {dir}/stopped.tmp; mv {dir}/stopped.tmp {dir}/stopped; echo stopped; read -r line; fg'";
    }
    // The settings recorded there once the program has stopped; "" until then.
    std::string sttyWhileStopped(std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        std::string recorded;
        pollUntil([&] { return !(recorded = read(file("stopped"))).empty(); }, limit);
        return recorded;
    }
    // The pane terminal's settings now, as `stty -g` gives them.
    std::string sttyNow() const {
        std::string tty = output("display-message -p '#{pane_tty}'");
        if (!tty.empty() && tty.back() == '\n') tty.pop_back();
        std::string out;
        if (FILE* p = popen(("stty -g -F " + tty + " 2>/dev/null").c_str(), "r")) {
            char buffer[1024];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
            pclose(p);
        }
        return out;
    }
    // The process named `name` (as in /proc/PID/comm) that runs in the
    // pane's session, or 0 when there is none.
    int processInPane(const std::string& name) const {
        const int session = std::atoi(output("display-message -p '#{pane_pid}'").c_str());
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
            const std::string pid = entry.path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
            const std::string stat = read(entry.path().string() + "/stat");
            const size_t nameEnd = stat.rfind(')');
            const size_t nameStart = stat.find('(');
            if (nameEnd == std::string::npos || nameStart == std::string::npos) continue;
            if (stat.substr(nameStart + 1, nameEnd - nameStart - 1) != name) continue;
            // After the name: state, parent, process group, session.
            std::istringstream fields(stat.substr(nameEnd + 2));
            std::string state;
            int parent = 0, group = 0, sid = 0;
            if (fields >> state >> parent >> group >> sid && sid == session) return std::stoi(pid);
        }
        return 0;
    }
    // The pane's (and window's) new size.
    void resize(int width, int height) const {
        run("resize-window -x " + std::to_string(width) + " -y " + std::to_string(height));
    }

private:
    // Asks `done` every 30 ms until it says yes or the time is up.
    template <class Done>
    static bool pollUntil(Done done, std::chrono::milliseconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        return false;
    }
    static int& counter() {
        static int n = 0;
        return n;
    }
    static std::string quote(const std::string& s) {
        std::string out = "'";
        for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string tmux() const { return "tmux -L " + socket_ + " -f /dev/null "; }
    void run(const std::string& args) const {
        int ignored = std::system((tmux() + args + " >/dev/null 2>&1").c_str());
        (void)ignored;
    }
    std::string output(const std::string& args) const {
        std::string out;
        if (FILE* p = popen((tmux() + args + " 2>/dev/null").c_str(), "r")) {
            char buffer[4096];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
            pclose(p);
        }
        return out;
    }

    std::string dir_;
    std::string socket_;
};
