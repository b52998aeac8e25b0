// Test helper: a scratch folder for the files handed to an outside judge
// (ngspice, a Touchstone reader, an SVG renderer), and running the judge.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace judge {

class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/lcladder-judge-XXXXXX";
        if (mkdtemp(pattern)) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string write(const std::string& name, const std::string& content) const {
        std::ofstream(file(name), std::ios::binary) << content;
        return file(name);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string path_;
};

// The exit status of a shell command (-1 if it did not run to its end).
inline int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool available(const std::string& program) {
    return run("command -v " + program + " >/dev/null 2>&1") == 0;
}

// Debian's Python, which has scipy and scikit-rf.
inline const char* python() { return "/usr/bin/python3"; }

} // namespace judge
