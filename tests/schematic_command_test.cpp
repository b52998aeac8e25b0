// The schematic formats and --values through the real binary: what each
// format starts with, the variant each file holds, the file written whole
// with -o, the character set of the locale, refused values with status 2;
// and --values eng, which rewrites the band and engine listings but leaves
// the dialogue's blocks byte for byte.
#include <gtest/gtest.h>

#include "command_run.h"
#include "outside_judge.h"

namespace {

// Runs the built program on a small design with a few options added and looks for known fragments
// in what it writes. Tables pair the options with texts that must appear and texts that must not.
// command::run gives status, output and error text apart; where the locale matters, judge::run
// takes a shell line that redirects into a scratch directory, and the file is read back. Variant 1
// of this base design is L1, C2, L3 and variant 2 is C1, L2, C3, so a part name alone tells which
// variant was written.
const std::vector<std::string> kLowPass = {"design", "-n", "3", "--rs", "50", "--rl", "50", "--fc", "1M"};

// Takes base by value, so the shared command line stays unchanged and calls can be nested to add
// options in steps.
std::vector<std::string> with(std::vector<std::string> base, const std::vector<std::string>& extra) {
    base.insert(base.end(), extra.begin(), extra.end());
    return base;
}

TEST(SchematicCommand, EachFormatWritesItsFileWithTheVariantAsked) {
    struct Row {
        std::vector<std::string> extra;
        const char* begins;
        std::vector<const char*> holds;
        std::vector<const char*> lacks;
    };
    // At 50 ohms and 1 MHz, 50/(2π·10^6) is 7.958 µH and 1/(2π·10^6·50) is 3.183 nF. The drawing
    // and SVG rows expect names from both variants; the kicad and ltspice rows expect one, the
    // first unless --variant says otherwise. The sweep from 1e+04 to 1e+08 reaches two decades to
    // either side of the cutoff.
    const Row rows[] = {
        {{"--format", "schematic"}, "Butterworth low-pass filter, N=3", {"Variant 1", "Variant 2", "L1 ", "C1 "}, {}},
        {{"--format", "schematic-svg"},
         "<?xml version=\"1.0\"",
         {"<svg", "version=\"1.1\"", ">L1 7.958 ", ">C1 3.183 nF<"},
         {"nan"}},
        {{"--format", "kicad"},
         "(kicad_sch (version 20211123) (generator lcladder)",
         {"(reference \"L1\")", "(reference \"C2\")"},
         {"(reference \"C1\")", "eeschema"}},
        {{"--format", "kicad", "--variant", "2"},
         "(kicad_sch",
         {"(reference \"C1\")", "(reference \"L2\")", "(comment 1 \"Variant 2 of 2\")"},
         {"(reference \"L1\")"}},
        {{"--format", "ltspice"},
         "Version 4\nSHEET 1 ",
         {"SYMATTR InstName L1\n", "SYMBOL ind ", "SYMBOL voltage ", "!.ac dec 50 1e+04 1e+08"},
         {"SYMATTR InstName C1\n"}},
        {{"--format", "ltspice", "--variant", "2"},
         "Version 4\n",
         {"SYMATTR InstName C1\n", "SYMBOL cap "},
         {"SYMATTR InstName L1\n"}},
    };
    for (const Row& r : rows) {
        const command::Result run = command::run(with(kLowPass, r.extra));
        SCOPED_TRACE(r.extra.back());
        ASSERT_EQ(run.status, 0) << run.err;
        // rfind with position 0 tries the start of the text alone, so this is a test for a prefix.
        EXPECT_EQ(run.out.rfind(r.begins, 0), 0u) << run.out.substr(0, 200);
        for (const char* h : r.holds) EXPECT_NE(run.out.find(h), std::string::npos) << h;
        for (const char* l : r.lacks) EXPECT_EQ(run.out.find(l), std::string::npos) << l;
        // The same bytes into a file with -o, nothing on standard output.
        judge::ScratchDir dir;
        const command::Result file = command::run(with(with(kLowPass, r.extra), {"-o", dir.file("out")}));
        EXPECT_EQ(file.status, 0);
        EXPECT_EQ(file.out, "");
        EXPECT_EQ(dir.read("out"), run.out);
    }
}

TEST(SchematicCommand, TheLocaleChoosesBoxDrawingOrAscii) {
    judge::ScratchDir dir;
    const std::string command =
        std::string(LCLADDER_BINARY) + " design -n 3 --rs 50 --rl 50 --fc 1M --format schematic > ";
    // LC_ALL overrides the other locale variables, so the result does not depend on the locale the
    // tests are started in.
    ASSERT_EQ(judge::run("LC_ALL=C.UTF-8 " + command + dir.file("utf8")), 0);
    ASSERT_EQ(judge::run("LC_ALL=C " + command + dir.file("ascii")), 0);
    const std::string utf8 = dir.read("utf8"), ascii = dir.read("ascii");
    // The bytes are UTF-8: e2 94 80 is the horizontal line, ce a9 the Greek capital omega and c2
    // b5 the micro sign.
    EXPECT_NE(utf8.find("\xe2\x94\x80"), std::string::npos);
    EXPECT_NE(utf8.find("RS 50 \xce\xa9"), std::string::npos);
    EXPECT_NE(utf8.find("7.958 \xc2\xb5H"), std::string::npos);
    // A single byte of a multi-byte character is enough to fail here, wherever it stands in the
    // drawing.
    for (unsigned char c : ascii) EXPECT_LT(c, 0x80);
    EXPECT_NE(ascii.find("RS 50 ohm"), std::string::npos);
    EXPECT_NE(ascii.find("7.958 uH"), std::string::npos);
}

TEST(SchematicCommand, EngineeringValuesInTheBandAndEngineListingsOnly) {
    struct Row {
        std::vector<std::string> args;
        std::vector<const char*> eng;   // what --values eng writes
        std::vector<const char*> plain; // what it writes without
    };
    // In the band-pass row the bandwidth is 1 MHz, so L = 50/(2π·10^6) = 7.9577 µH. The squared
    // centre frequency is 1 MHz · 2 MHz = 2·10^12, and C = 1/(4π²·2·10^12·L) = 1.5915 nF.
    const Row rows[] = {
        {{"design", "--bandpass", "-n", "3", "--f1", "1M", "--f2", "2M", "--rs", "50", "--rl", "50"},
         {"f1=1 MHz  f2=2 MHz", " 1 series  L=7.958 ", "RS=50 "},
         {"f1= 1.0000E+06", " 1 series  L= 7.9577E-06 + C= 1.5915E-09", "RS= 5.0000E+01"}},
        {{"design", "--response", "bessel", "-n", "3", "--fc", "1M", "--rs", "50", "--rl", "50"},
         {" 1 series  L=17.53 ", " 2 shunt   C=3.089 nF"},
         {" 1 series  L= 1.7534E-05", " 2 shunt   C= 3.0892E-09"}},
    };
    for (const Row& r : rows) {
        const command::Result eng = command::run(with(r.args, {"--values", "eng"}));
        const command::Result plain = command::run(r.args);
        ASSERT_EQ(eng.status, 0) << eng.err;
        ASSERT_EQ(plain.status, 0) << plain.err;
        for (const char* e : r.eng) EXPECT_NE(eng.out.find(e), std::string::npos) << e << "\n" << eng.out;
        for (const char* p : r.plain) {
            EXPECT_NE(plain.out.find(p), std::string::npos) << p << "\n" << plain.out;
            // The exponent form has to be gone from the engineering listing, not just joined by
            // the new one.
            EXPECT_EQ(eng.out.find(p), std::string::npos) << p;
        }
    }
    // Standard values as the series writes them, beside the exact ones.
    judge::ScratchDir dir;
    // Goes through the shell to set LC_ALL=C, which makes the units come out as the plain "uH" and
    // "nF" expected below.
    ASSERT_EQ(judge::run(std::string("LC_ALL=C ") + LCLADDER_BINARY +
                         " design --response bessel -n 3 --fc 1M --rs 50 --rl 50 --series E24 --values eng > " +
                         dir.file("out")),
              0);
    const std::string chosen = dir.read("out");
    // The deviation is taken from the unrounded value: 18 against 17.534 is +2.66 percent, while
    // the printed 17.53 would give +2.68.
    EXPECT_NE(chosen.find("  L1        17.53 uH        18 uH           +2.66\n"), std::string::npos) << chosen;
    EXPECT_NE(chosen.find("  C2        3.089 nF        3 nF            -2.89\n"), std::string::npos) << chosen;
    // The dialogue's blocks are the calculator's, whatever --values says.
    const command::Result dialogue = command::run(kLowPass);
    const command::Result asked = command::run(with(kLowPass, {"--values", "eng"}));
    EXPECT_EQ(asked.status, 0);
    EXPECT_EQ(asked.out, dialogue.out);
}

TEST(SchematicCommand, RefusedChoicesExitTwo) {
    // An unknown value, a variant number beyond the two that exist, and an unknown format: each
    // must end with a message on the error output and nothing on standard output.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--values", "si"}, std::vector<std::string>{"--format", "kicad", "--variant", "3"},
          std::vector<std::string>{"--format", "eagle"}}) {
        const command::Result run = command::run(with(kLowPass, extra));
        EXPECT_EQ(run.status, 2) << extra[1];
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
}

} // namespace
