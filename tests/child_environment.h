// Test helper: the environment for a child run of the program, this
// process's own with LCLADDER_PRINTER set to a given path, built before the
// child is started. A child forked from a process with threads may find the
// allocator locked by a thread that no longer exists there, so it must not
// allocate (setenv does) between fork and exec: it only passes envp() on.
#pragma once

#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

class ChildEnvironment {
public:
    explicit ChildEnvironment(const std::string& printerPath) {
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string(*e).rfind("LCLADDER_PRINTER=", 0) != 0) entries_.emplace_back(*e);
        entries_.push_back("LCLADDER_PRINTER=" + printerPath);
        for (std::string& e : entries_) pointers_.push_back(e.data());
        pointers_.push_back(nullptr);
    }
    ChildEnvironment(const ChildEnvironment&) = delete;
    ChildEnvironment& operator=(const ChildEnvironment&) = delete;

    char* const* envp() const { return pointers_.data(); }

private:
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};
