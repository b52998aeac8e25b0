// KiCad itself as the judge of the kicad format: KiCad 6 has no command
// line for schematics, so its schematic editor opens each file under a
// virtual X server (tests/kicad_load.sh), and the test reads the window
// titles: the sheet's own name in the editor's title when KiCad loaded it,
// KiCad's error dialog when it refused it. A file broken on purpose shows
// that a refusal is seen. Designs of every kind of arm and end.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "export/kicad_schematic.h"
#include "outside_judge.h"
#include "schematic_cases.h"

namespace {

TEST(KicadLoad, KicadsSchematicEditorOpensTheFiles) {
    ASSERT_TRUE(judge::available("eeschema")) << "Debian's kicad";
    ASSERT_TRUE(judge::available("xvfb-run")) << "Debian's xvfb";
    ASSERT_TRUE(judge::available("xwininfo")) << "Debian's x11-utils";
    judge::ScratchDir dir;
    // A KiCad configuration of its own, so that no first-run dialog appears.
    const std::string config = dir.file("home/.config/kicad/6.0");
    ASSERT_EQ(judge::run("mkdir -p " + config), 0);
    dir.write("home/.config/kicad/6.0/kicad_common.json", "{}\n");
    dir.write("home/.config/kicad/6.0/eeschema.json", "{}\n");
    dir.write("home/.config/kicad/6.0/sym-lib-table", "(sym_lib_table)\n");
    dir.write("home/.config/kicad/6.0/fp-lib-table", "(fp_lib_table)\n");

    std::vector<std::string> files;
    std::string expected;
    const auto cases = schematic_cases::randomCases();
    // Low-pass, band-pass with nested arms, band-stop, singly terminated at
    // either end (ideal sources, open and shorted loads), standard values,
    // elliptic designs on both ends of a band.
    // One variant of each (the editor takes a second or two a file).
    int v = 1;
    for (size_t i : {0u, 5u, 22u, 29u, 35u, 46u}) {
        const ladder::Design d = schematic_cases::designOf(cases[i].options);
        v = d.variants.size() > 1 ? 3 - v : 1;
        const std::string name = "design" + std::to_string(i) + "v" + std::to_string(v);
        files.push_back(dir.write(name + ".kicad_sch", exports::kicadSchematic(d, v)));
        expected += files.back() + " loaded\n";
    }
    std::string broken = exports::kicadSchematic(schematic_cases::designOf(cases[0].options), 1);
    broken.replace(broken.find("(wire (pts"), 10, "(wire (ptz");
    files.push_back(dir.write("broken.kicad_sch", broken));
    expected += files.back() + " refused\n";

    // The search for a free display starts at a number of this process's
    // own, so that X servers of other runs on the machine are not raced for.
    std::string command = "HOME=" + dir.file("home") + " xvfb-run -a -n " + std::to_string(200 + getpid() % 20000) +
                          " -s '-screen 0 1280x1024x24' " LCLADDER_SOURCE_DIR "/tests/kicad_load.sh";
    for (const std::string& f : files) command += " " + f;
    ASSERT_EQ(judge::run(command + " > " + dir.file("result.txt") + " 2>" + dir.file("error.txt")), 0)
        << dir.read("error.txt");
    EXPECT_EQ(dir.read("result.txt"), expected);
}

} // namespace
