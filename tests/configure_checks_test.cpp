// The configuration of a fresh build: a library that is not installed stops
// it before anything compiles, with the Debian package to install; and the
// packages it can ask for are the ones .ci/run installs and the README lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "outside_judge.h"

namespace {

const std::string kSource = LCLADDER_SOURCE_DIR;

std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Configured {
    int status = -1;
    std::string output;
};

// CMake on the source tree in a scratch build folder, with the given
// packages hidden from find_package as if they were not installed.
Configured configure(const judge::ScratchDir& dir, const std::string& arguments) {
    Configured c;
    c.status = judge::run("cmake -S " + kSource + " -B " + dir.file("build") + " " + arguments + " >" +
                          dir.file("log") + " 2>&1");
    c.output = dir.read("log");
    return c;
}

// The words of every `apt-get install` line in a text.
std::set<std::string> aptGetWords(const std::string& text) {
    std::set<std::string> words;
    const std::regex line(R"(apt-get install ([a-z0-9 .+-]+))");
    for (std::sregex_iterator i(text.begin(), text.end(), line), end; i != end; ++i) {
        std::istringstream in((*i)[1].str());
        for (std::string w; in >> w;)
            if (w[0] != '-') words.insert(w); // not an option of apt-get
    }
    return words;
}

// The packages .ci/run installs: the words of its packages="..." lines and
// of the ones it installs without their recommends (bare="...").
std::set<std::string> ciPackages() {
    const std::string script = contents(kSource + "/.ci/run");
    std::set<std::string> words;
    const std::regex line(R"re((?:packages|bare)="([^"]*)")re");
    for (std::sregex_iterator i(script.begin(), script.end(), line), end; i != end; ++i) {
        std::istringstream in((*i)[1].str());
        for (std::string w; in >> w;)
            if (w != "$packages") words.insert(w);
    }
    return words;
}

} // namespace

TEST(ConfigureChecks, AMissingLibraryStopsTheConfigurationWithItsDebianPackage) {
    struct Case {
        const char* hidden; // the find_package names hidden
        bool requireTests;
        std::vector<std::string> packages;
    };
    const Case cases[] = {
        {"Boost", false, {"libboost-dev"}},
        {"CLI11 nlohmann_json Curses", false, {"libcli11-dev", "nlohmann-json3-dev", "libncurses-dev"}},
        {"GTest", true, {"libgtest-dev"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hidden);
        const judge::ScratchDir dir;
        std::string arguments = c.requireTests ? "-DLCLADDER_REQUIRE_TESTS=ON" : "";
        std::istringstream names(c.hidden);
        for (std::string name; names >> name;) arguments += " -DCMAKE_DISABLE_FIND_PACKAGE_" + name + "=ON";
        const Configured result = configure(dir, arguments);
        EXPECT_NE(result.status, 0) << result.output;
        // The packages of the "On Debian:" line (CMake wraps long messages).
        const std::string flat = std::regex_replace(result.output, std::regex(R"(\s+)"), " ");
        std::smatch line;
        ASSERT_TRUE(std::regex_search(flat, line, std::regex(R"(On Debian: apt-get install ([a-z0-9 .+-]+))")))
            << result.output;
        std::istringstream words(line[1].str());
        std::set<std::string> named;
        for (std::string w; words >> w;) named.insert(w);
        EXPECT_EQ(named, std::set<std::string>(c.packages.begin(), c.packages.end())) << result.output;
    }
}

TEST(ConfigureChecks, FilesThatAreNotThereAreMissedAsTheirPackages) {
    // The packages' own files hidden in a mount namespace of the child
    // (an empty folder or /dev/null mounted over them), as on a machine
    // where they were never installed.
    if (judge::run("unshare -m true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespace for this user";
    const judge::ScratchDir dir;
    std::filesystem::create_directory(dir.file("empty"));
    const struct {
        std::vector<std::string> hidden;
        const char* arguments;
        std::set<std::string> packages;
    } cases[] = {
        {{"/usr/include/boost"}, "", {"libboost-dev"}},
        {{"/usr/include/httplib.h"}, "", {"libcpp-httplib-dev"}},
        {{"/usr/include/gtest", "/usr/bin/ngspice", "/usr/lib/python3/dist-packages/skrf"},
         "-DLCLADDER_REQUIRE_TESTS=ON", {"libgtest-dev", "ngspice", "python3-scikit-rf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hidden.front());
        std::string mounts;
        for (const std::string& path : c.hidden) {
            if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not where Debian puts it";
            mounts += "mount --bind " + (std::filesystem::is_directory(path) ? dir.file("empty") : "/dev/null") + " " +
                      path + " && ";
        }
        judge::run("unshare -m sh -c '" + mounts + "cmake -S " + kSource + " -B " + dir.file("build") + " " +
                   c.arguments + "' >" + dir.file("log") + " 2>&1");
        std::filesystem::remove_all(dir.file("build"));
        const std::string flat = std::regex_replace(dir.read("log"), std::regex(R"(\s+)"), " ");
        std::smatch line;
        ASSERT_TRUE(std::regex_search(flat, line, std::regex(R"(On Debian: apt-get install ([a-z0-9 .+-]+))")))
            << dir.read("log");
        std::istringstream words(line[1].str());
        std::set<std::string> named;
        for (std::string w; words >> w;) named.insert(w);
        EXPECT_EQ(named, c.packages) << dir.read("log");
    }
}

TEST(ConfigureChecks, WithoutTheTestPackagesTheProgramStillConfigures) {
    const judge::ScratchDir dir;
    const Configured result = configure(dir, "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("the tests are left out (missing libgtest-dev"), std::string::npos)
        << result.output;
}

TEST(ConfigureChecks, EveryPackageTheConfigurationNamesIsInstalledByCiAndListedInTheReadme) {
    const std::string checks = contents(kSource + "/cmake/dependencies.cmake");
    std::set<std::string> named;
    const std::regex missing(R"(lcladder_missing\(\w+ ([a-z0-9.+-]+)\))");
    for (std::sregex_iterator i(checks.begin(), checks.end(), missing), end; i != end; ++i) named.insert((*i)[1]);
    const std::regex module(R"re("\w+;([a-z0-9.+-]+)")re"); // a Python module and its package
    for (std::sregex_iterator i(checks.begin(), checks.end(), module), end; i != end; ++i) named.insert((*i)[1]);
    named.insert("libbenchmark-dev");
    ASSERT_GE(named.size(), 10u) << checks;
    const std::set<std::string> ci = ciPackages();
    const std::set<std::string> readme = aptGetWords(contents(kSource + "/README.md"));
    for (const std::string& p : named) {
        EXPECT_TRUE(ci.count(p)) << p << " is not installed by .ci/run";
        if (p != "libbenchmark-dev") {
            EXPECT_TRUE(readme.count(p)) << p << " is not in the README's apt-get lines";
        }
    }
    // And the README asks for nothing that CI does not install.
    for (const std::string& p : readme) EXPECT_TRUE(ci.count(p)) << p << " is in the README but not in .ci/run";
}
