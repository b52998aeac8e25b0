// The package's own files: the version of project() is the one that the
// README, the change log and the built man page name, and the licence is
// the one they say.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "command_run.h"

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kSource = LCLADDER_SOURCE_DIR;

} // namespace

TEST(PackageFiles, EveryFileNamesTheProjectVersion) {
    const std::string version = LCLADDER_VERSION;
    ASSERT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d+\.\d+)"))) << version;

    EXPECT_NE(contents(kSource + "/README.md").find("Version " + version + " "), std::string::npos);

    // The newest entry of the change log comes first.
    std::smatch heading;
    const std::string changes = contents(kSource + "/CHANGELOG.md");
    ASSERT_TRUE(std::regex_search(changes, heading, std::regex(R"(^## (\S+))", std::regex::multiline)));
    EXPECT_EQ(heading[1], version);

    // The man page as the build configured it: the version and a date in
    // its title line, and the sections a package's page has.
    const std::string page = contents(LCLADDER_MAN_PAGE);
    EXPECT_TRUE(std::regex_search(page, std::regex(R"(\.TH LCLADDER 1 "\d{4}-\d{2}-\d{2}" "lcladder )" +
                                                    std::regex_replace(version, std::regex(R"(\.)"), R"(\.)") +
                                                    "\"")))
        << page.substr(0, 300);
    for (const char* section : {".SH FILES", ".SH SEE ALSO", ".SH ENVIRONMENT", ".SH EXIT STATUS"})
        EXPECT_NE(page.find(section), std::string::npos) << section;
    EXPECT_NE(page.find("/dev/lp0"), std::string::npos);
    EXPECT_EQ(page.find('@'), std::string::npos) << "a placeholder was left in the page";
}

TEST(PackageFiles, TheLicenceIsMitOfTheAuthors) {
    const std::string licence = contents(kSource + "/LICENSE");
    EXPECT_TRUE(licence.starts_with("MIT License\n")) << licence.substr(0, 80);
    EXPECT_NE(licence.find("Copyright (c) 2026 the lcladder authors"), std::string::npos);
}

TEST(PackageFiles, EveryDesignExampleOfTheReadmeRunsAndWritesWhatItsFileNameSays) {
    // The indented example lines, joined where one ends in a backslash; the
    // output goes to standard output instead of the file or the pipe named.
    const std::string readme = std::regex_replace(contents(kSource + "/README.md"), std::regex(" \\\\\n +"), " ");
    std::istringstream lines(readme);
    int ran = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("    lcladder design ", 0) != 0 || line.find("FILE") != std::string::npos) continue;
        std::smatch file;
        const bool named = std::regex_search(line, file, std::regex(R"( -o (\S+))"));
        std::string command = line.substr(0, line.find(" |"));
        command = std::regex_replace(command, std::regex(R"( -o \S+)"), "");
        std::istringstream words(command);
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        args.erase(args.begin()); // the program's name
        const command::Result r = command::run(args);
        EXPECT_EQ(r.status, 0) << line << "\n" << r.err;
        EXPECT_FALSE(r.out.empty()) << line;
        ++ran;
        // lpf, hpf, bpf, bsf: the filter the file holds.
        if (!named || file[1].str().size() < 3 || file[1].str().substr(1, 2) != "pf") continue;
        const char kind = file[1].str()[0];
        const std::string type = kind == 'l' ? "lowpass" : kind == 'h' ? "highpass" : "bandpass";
        if (line.find("--format json") != std::string::npos) {
            EXPECT_EQ(nlohmann::json::parse(r.out)["design"]["type"], type) << line;
        } else {
            EXPECT_EQ(line.find(kind == 'l' ? "--highpass" : "--lowpass"), std::string::npos) << line;
            if (kind == 'b') {
                EXPECT_NE(line.find("--bandpass"), std::string::npos) << line;
            }
        }
    }
    EXPECT_GE(ran, 10);
}
