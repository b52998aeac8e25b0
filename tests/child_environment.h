// Test helper: the environment for a child run of the program, this
// process's own with LCLADDER_PRINTER set to a given path (and any other
// entries given), built before the child is started. A child forked from a
// process with threads may find the allocator locked by a thread that no
// longer exists there, so it must not allocate (setenv does) between fork
// and exec: it only passes envp() on.
#pragma once

#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

class ChildEnvironment {
public:
    // extra: more NAME=value entries, each in place of this process's own.
    explicit ChildEnvironment(const std::string& printerPath, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> set = extra;
        set.push_back("LCLADDER_PRINTER=" + printerPath);
        auto replaced = [&set](const std::string& entry) {
            for (const std::string& s : set)
                if (entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0) return true;
            return false;
        };
        for (char** e = environ; *e != nullptr; ++e)
            if (!replaced(*e)) entries_.emplace_back(*e);
        entries_.insert(entries_.end(), set.begin(), set.end());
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
