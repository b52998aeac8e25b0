// `make run` as a first try uses it: the calculator with its printouts
// collected in a file of the build folder (said on standard error before the
// dialogue), or sent where LCLADDER_PRINTER says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "outside_judge.h"

namespace {

// One design whose prototype block is printed with Enter, the rest declined.
const char* const kAnswers = "1,3,0.5\\n1\\n50,100\\n1\\n\\n1E6\\nN\\nN\\n0,0,0\\n";

} // namespace

TEST(MakeRun, PrintoutsGoToTheBuildFolderUnlessThePrinterIsNamed) {
    struct Case {
        bool named; // LCLADDER_PRINTER set in the environment
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.named ? "named" : "default");
        // A build folder of its own (the program linked into it), so that
        // the printouts of the real build folder stay as they are.
        const judge::ScratchDir dir;
        const std::string build = dir.file("build");
        std::filesystem::create_directory(build);
        std::filesystem::create_symlink(LCLADDER_BINARY, build + "/lcladder");
        const std::string printer = c.named ? dir.file("named.prn") : build + "/printout.prn";
        // -o program: the program is built already; only the run itself.
        const std::string command = std::string(c.named ? "export LCLADDER_PRINTER=" + printer + ";" : "unset LCLADDER_PRINTER;") +
                                    " printf '" + kAnswers + "' | make -s -C " + LCLADDER_SOURCE_DIR +
                                    " run -o program BUILD=" + build + " >" + dir.file("out") + " 2>" +
                                    dir.file("err");
        ASSERT_EQ(judge::run(command), 0) << dir.read("err");
        EXPECT_EQ(dir.read("err"), "lcladder: printouts go to " + printer +
                                       " (for a printer: LCLADDER_PRINTER=/dev/usb/lp0 make run)\n");
        EXPECT_EQ(dir.read("out").find("Device unavailable"), std::string::npos) << dir.read("out");
        // The printer bytes: the ESC/P set-up, the block, the closing form feed.
        std::ifstream in(printer, std::ios::binary);
        const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(printed.starts_with("\x1bl\n")) << printed;
        EXPECT_NE(printed.find(" 2.9431      0.6503      2.1903"), std::string::npos) << printed;
        EXPECT_TRUE(printed.ends_with("\f\r\n")) << printed;
    }
}
