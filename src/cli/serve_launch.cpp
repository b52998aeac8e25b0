// Finds lcladder-serve beside the running program, else where it is
// installed, and runs it with the words after "serve".
#include "cli/serve_launch.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef LCLADDER_LIBEXEC_DIR
#define LCLADDER_LIBEXEC_DIR "/usr/local/libexec/lcladder"
#endif

int launchServer(int argc, char** argv) {
    std::vector<std::string> candidates;
    char self[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned length. If the
    // call fails, only the installed path is tried.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        std::string dir(self, static_cast<size_t>(length));
        // Keeps the trailing slash: "/opt/bin/lcladder" becomes "/opt/bin/".
        dir = dir.substr(0, dir.rfind('/') + 1);
        candidates.push_back(dir + "lcladder-serve");
        // bin/lcladder beside libexec/lcladder/lcladder-serve, wherever installed.
        candidates.push_back(dir + "../libexec/lcladder/lcladder-serve");
    }
    candidates.push_back(LCLADDER_LIBEXEC_DIR "/lcladder-serve");
    std::vector<char*> words;
    // A placeholder for argv[0], set to each candidate's path in turn; execv also needs the null
    // at the end.
    words.push_back(nullptr);
    for (int i = 2; i < argc; ++i) words.push_back(argv[i]);
    words.push_back(nullptr);
    // Reported when no candidate is executable, since a failed access check leaves it unchanged.
    int error = ENOENT;
    for (const std::string& path : candidates) {
        if (::access(path.c_str(), X_OK) != 0) continue;
        words[0] = const_cast<char*>(path.c_str());
        ::execv(path.c_str(), words.data());
        // Reached only if execv failed, as success replaces the process; the next candidate is
        // then tried.
        error = errno;
    }
    std::cerr << "lcladder: serve: cannot start lcladder-serve (" << candidates.back() << "): " << std::strerror(error)
              << "\n";
    return 1;
}
