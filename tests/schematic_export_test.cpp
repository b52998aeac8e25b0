// The schematic exports against outside judges: the KiCad and LTspice files
// are read back by tests/schematic_netlist.py, which knows nothing of the
// writers (symbol pins from each symbol's pin offsets and rotation, wire
// ends joined), and the rebuilt netlist runs in ngspice against the
// response engine, for random designs of every family, both ends and
// both variants. The SVG drawing goes through rsvg-convert. Every part's
// name and value is in each output.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "analysis/response.h"
#include "cli/design_command.h"
#include "export/kicad_schematic.h"
#include "export/ltspice_schematic.h"
#include "export/part_value_text.h"
#include "export/schematic_layout.h"
#include "export/schematic_svg.h"
#include "export/schematic_text.h"
#include "ngspice_run.h"
#include "schematic_cases.h"
#include "outside_judge.h"

namespace {

using schematic_cases::Case;
using schematic_cases::designOf;
using schematic_cases::randomCases;

// What ngspice's probe times gives S21 as the engine defines it.
double probeFactor(const ladder::Ladder& l) {
    using K = ladder::End::Kind;
    // With a resistance at both ends, S21 is the output voltage per source volt times
    // 2*sqrt(Rs/Rl). Equal 50 ohm ends give a factor of 2, so a passband reading of 0.5 V becomes
    // 1, which is 0 dB. The cases below have at least one end that is not a resistance.
    if (l.source.isResistance() && l.load.isResistance()) return 2 * std::sqrt(l.source.resistance / l.load.resistance);
    // A shorted load leaves no output voltage to read, so the probe is a current; times the source
    // resistance it is a plain ratio again, 20 mA through 50 ohms giving 1.
    if (l.load.kind == K::Short) return l.source.resistance;
    // Driven by an ideal current source, v(out) per ampere is a resistance, and dividing by the
    // load resistance removes the unit.
    if (l.source.kind == K::IdealCurrent) return 1 / l.load.resistance;
    return 1;
}

// The file read back by the script and simulated, against the engine.
void simulatesAsEngine(const ladder::Design& d, int variant, const std::string& kind, const std::string& file,
                       const std::string& name) {
    judge::ScratchDir dir;
    const std::string path = dir.write(kind == "kicad" ? "f.kicad_sch" : "f.asc", file);
    // The script's output goes to net.cir in the scratch directory, so a non-zero exit must stop
    // here, before that file is read. An ASSERT in a helper leaves only the helper; the calling
    // test goes on to its next check.
    ASSERT_EQ(judge::run(std::string(judge::python()) + " " LCLADDER_SOURCE_DIR "/tests/schematic_netlist.py " + kind +
                         " " + path + " > " + dir.file("net.cir")),
              0);
    std::string netlist = dir.read("net.cir");
    // Variants are numbered from 1 in the calls and stored from 0, so variant 2 is element 1.
    const ladder::Ladder& l = d.variants[static_cast<size_t>(variant - 1)];
    const bool shorted = l.load.kind == ladder::End::Kind::Short;
    // Batch ngspice wants an output line to call a run a success.
    const size_t end = netlist.rfind(".end");
    // The search runs from the back to find the closing card, and the .print line has to go in
    // ahead of it. Without this check a missing card would make the insert throw instead of
    // showing the netlist.
    ASSERT_NE(end, std::string::npos) << netlist;
    netlist.insert(end, shorted ? ".print ac i(v2)\n" : ".print ac v(out)\n");
    // A shorted load is measured as the current through the source v2, which ngspice stores under
    // the vector name v2#branch; otherwise the voltage at node out is read.
    const auto rows = ngspice::simulateVectors(netlist, name, {shorted ? "v2#branch" : "v(out)"});
    // A run that gave no rows would pass the comparison loop without comparing anything, so a
    // minimum sweep length is demanded first.
    ASSERT_GT(rows.hz.size(), 100u) << netlist;
    // The engine is evaluated at the very frequencies ngspice reports, so index i means the same
    // point in both results and nothing is interpolated.
    const auto points = analysis::ladderResponse(l, rows.hz);
    const double factor = probeFactor(l);
    for (size_t i = 0; i < rows.hz.size(); ++i) {
        // Loss is positive when the signal drops: a scaled magnitude of 1 is 0 dB and 0.5 is about
        // 6.02 dB.
        const double spice = -20 * std::log10(std::abs(rows.values[i][0]) * factor);
        // Far down a stop band both lose their digits; 200 dB is beyond any reading.
        if (points[i].lossDb > 200) continue;
        // The tolerance is absolute, in dB. A NaN from the engine is not greater than 200, so it
        // gets past the skip above and fails here.
        ASSERT_NEAR(points[i].lossDb, spice, 1e-4) << kind << " variant " << variant << " at " << rows.hz[i] << " Hz\n"
                                                   << netlist;
    }
}

// Every part of the ladder by name (or reference) and by value in text.
void holdsEveryPart(const ladder::Ladder& l, const std::string& text, bool references, bool exactValues,
                    ladder::Precision precision, const std::string& what) {
    for (size_t i = 0; i < l.arms.size(); ++i)
        ladder::forEachPart(l.arms[i].network, [&](const ladder::Network& part, const std::vector<int>& path) {
            // Arms are numbered from 1 in part names, hence i + 1; the path tells apart the parts
            // inside one arm's network.
            const std::string name = exports::partName(l.arms[i], i + 1, part, path);
            const std::string shown = references ? exports::schematicReference(name) : name;
            const exports::Unit unit =
                part.kind == ladder::PartKind::Inductor ? exports::Unit::Henry : exports::Unit::Farad;
            // Exact values follow the design's precision and are what a simulator reads back; the
            // other form is rounded for display and carries a unit.
            std::string value = exactValues ? exports::spiceSuffixText(part.value, precision)
                                            : exports::partValueText(part.value, unit, exports::Charset::Utf8);
            // KiCad's Value field is ASCII without the space: 1.8uF.
            if (references && !exactValues) {
                value = exports::partValueText(part.value, unit, exports::Charset::Ascii);
                // Drops the one space between number and unit, "1.8 uF" becoming "1.8uF". A text
                // without a space would make erase throw.
                value.erase(value.find(' '), 1);
            }
            // These are EXPECTs, so one run lists all the missing names and values of a ladder
            // rather than stopping at the first.
            EXPECT_NE(text.find(shown), std::string::npos) << what << ": " << shown;
            EXPECT_NE(text.find(value), std::string::npos) << what << ": " << shown << " = " << value;
        });
}

TEST(SchematicExport, KicadAndLtspiceFilesSimulateAsTheEngineInNgspice) {
    ASSERT_TRUE(judge::available("ngspice"));
    // Counts only designs with two variants, because the increment sits in that branch;
    // single-variant designs do not disturb the alternation.
    int k = 0;
    for (const Case& c : randomCases()) {
        SCOPED_TRACE(c.name);
        const ladder::Design d = designOf(c.options);
        // A design without variants has nothing to draw, and the element lookups below would run
        // past an empty vector.
        if (d.variants.empty()) continue;
        // One variant through each format, the other way round on the next design.
        const int v = d.variants.size() > 1 ? 1 + (k++ % 2) : 1;
        // 3 - v swaps 1 and 2. With a single variant both formats get variant 1.
        const int other = d.variants.size() > 1 ? 3 - v : 1;
        const std::string kicad = exports::kicadSchematic(d, v);
        const std::string asc = exports::ltspiceSchematic(d, other);
        // KiCad text is searched for references with rounded ASCII values, the LTspice text below
        // for references with full-precision values.
        holdsEveryPart(d.variants[static_cast<size_t>(v - 1)], kicad, true, false, d.precision, "kicad");
        holdsEveryPart(d.variants[static_cast<size_t>(other - 1)], asc, true, true, d.precision, "ltspice");
        // The suffixes k and a give the two simulations of one case different names.
        simulatesAsEngine(d, v, "kicad", kicad, c.name + "k");
        simulatesAsEngine(d, other, "ltspice", asc, c.name + "a");
    }
}

TEST(SchematicExport, KicadFileIsOneSheetOfItsOwnGenerator) {
    DesignOptions o;
    o.order = "5";
    o.fc = "1e6";
    o.rs = "50";
    o.rl = "50";
    const std::string file = exports::kicadSchematic(designOf(o), 2);
    // rfind with a start position of 0 can match only at the very beginning, so this is a prefix
    // test, not a search through the file.
    EXPECT_EQ(file.rfind("(kicad_sch (version 20211123) (generator lcladder)", 0), 0u);
    // For fc = 1e6 the expected sweep text runs from 1e+04 to 1e+08, two decades to either side,
    // with 50 points a decade.
    for (const char* wanted :
         {"(lib_symbols", "(symbol \"lcladder:L\"", "(symbol \"lcladder:C\"", "(symbol \"lcladder:R\"",
          "(symbol \"lcladder:VSOURCE\"", "(symbol \"lcladder:GND\" (power)", "(title_block",
          "(title \"Butterworth low-pass filter, N=5", "(text \".ac dec 50 1e+04 1e+08\"",
          "(property \"Spice_Primitive\" \"L\"", "(label \"out\"", "(symbol_instances"})
        EXPECT_NE(file.find(wanted), std::string::npos) << wanted;
    // Every wire end on the 1.27 mm grid.
    for (size_t at = 0; (at = file.find("(wire (pts (xy ", at)) != std::string::npos; at += 15) {
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(file.c_str() + at, "(wire (pts (xy %lf %lf)", &x, &y), 2);
        // remainder measures to the nearest grid multiple, with sign: 2.5399999 gives about -1e-7,
        // where fmod would give almost 1.27 and fail a point that is on the grid.
        EXPECT_NEAR(std::remainder(x, 1.27), 0, 1e-6) << file.substr(at, 30);
        EXPECT_NEAR(std::remainder(y, 1.27), 0, 1e-6) << file.substr(at, 30);
    }
    // Adds 1 for an opening and takes 1 for a closing parenthesis over the whole text, quoted
    // strings included, so the total must come back to 0.
    int open = 0;
    for (char c : file) open += c == '(' ? 1 : c == ')' ? -1 : 0;
    EXPECT_EQ(open, 0);
}

TEST(SchematicExport, SvgDrawingRendersWithEveryLabel) {
    ASSERT_TRUE(judge::available("rsvg-convert"));
    const std::vector<Case> cases = randomCases();
    // Takes cases 0, 7, 14 and so on, since each one starts outside programs.
    for (size_t i = 0; i < cases.size(); i += 7) {
        SCOPED_TRACE(cases[i].name);
        const ladder::Design d = designOf(cases[i].options);
        const std::string svg = exports::schematicSvg(d);
        // One drawing holds all variants of the design, so the same text is searched for the parts
        // of each; names appear as they are, not as references.
        for (const ladder::Ladder& l : d.variants) holdsEveryPart(l, svg, false, false, d.precision, "svg");
        judge::ScratchDir dir;
        const std::string path = dir.write("s.svg", svg);
        ASSERT_EQ(judge::run("rsvg-convert " + path + " -o " + dir.file("s.png") + " 2>" + dir.file("err")), 0)
            << dir.read("err");
        // Well-formed XML to Python's own parser, whose root is an SVG 1.1 picture.
        EXPECT_EQ(judge::run(std::string(judge::python()) +
                             " -c 'import sys, xml.dom.minidom as m; r = m.parse(sys.argv[1]).documentElement; "
                             "sys.exit(r.tagName != \"svg\" or r.getAttribute(\"version\") != \"1.1\")' " +
                             path),
                  0);
        const std::string png = dir.read("s.png");
        // The size check also guards the substr below, which would throw on an empty file.
        ASSERT_GT(png.size(), 1000u);
        // A PNG file starts with one non-text byte and then the letters PNG, so the comparison
        // begins at index 1.
        EXPECT_EQ(png.substr(1, 3), "PNG");
    }
}

TEST(SchematicExport, SvgLabelsDoNotOverlap) {
    // Each label's box (11 px monospace is under 7 px a character) against every other.
    for (const Case& c : randomCases()) {
        const ladder::Design d = designOf(c.options);
        for (const ladder::Ladder& l : d.variants) {
            const exports::SchematicLayout layout = exports::schematicLayout(l, exports::Charset::Utf8);
            for (size_t i = 0; i < layout.parts.size(); ++i)
                for (size_t j = i + 1; j < layout.parts.size(); ++j) {
                    const auto& a = layout.parts[i];
                    const auto& b = layout.parts[j];
                    // Labels count as sharing a line only when their y is exactly equal; other
                    // pairs are not compared.
                    if (a.labelAt.y != b.labelAt.y) continue;
                    const auto width = [](const std::string& s) {
                        int n = 0;
                        // Counts characters, not bytes, by skipping UTF-8 continuation bytes
                        // (10xxxxxx): "1.5 \xc2\xb5H" is 7 bytes but 6 characters wide.
                        for (unsigned char ch : s) n += (ch & 0xc0) != 0x80;
                        return n;
                    };
                    // One layout unit stands for one character, and text is taken to run right
                    // from labelAt. A 6-character label at x = 0 needs its neighbour beyond 6;
                    // starting at 6 exactly counts as touching and fails.
                    const bool apart =
                        a.labelAt.x + width(a.label) < b.labelAt.x || b.labelAt.x + width(b.label) < a.labelAt.x;
                    EXPECT_TRUE(apart) << c.name << ": " << a.label << " / " << b.label;
                }
        }
    }
}

TEST(SchematicExport, LtspiceValuesReadAsWritten) {
    struct Row {
        double value;
        const char* text;
    };
    // Millions need Meg because LTspice ignores case and reads M as milli. The mantissa keeps its
    // digits (304.21345n), and a value below 1 moves to the next prefix down, 0.47 becoming 470m.
    const Row rows[] = {{2.2e6, "2.2Meg"},  {50, "50"},     {1.5e3, "1.5k"},  {304.21345e-9, "304.21345n"},
                        {1e-3, "1m"},       {0.47, "470m"}, {2.7e-7, "270n"}, {1e-12, "1p"},
                        {1.25e-14, "12.5f"}};
    for (const Row& r : rows) EXPECT_EQ(exports::spiceSuffixText(r.value, ladder::Precision::Double), r.text);
}

TEST(SchematicExport, PartValuesInEngineeringForm) {
    struct Row {
        double value;
        exports::Unit unit;
        exports::Charset charset;
        const char* text;
    };
    using exports::Charset;
    using exports::Unit;
    // The edge rows: 999.96 nH rounds to 1000 at four digits and must move up to 1 uH, NaN shows
    // as 0, and values outside the prefixes, such as 1e-20 and 2.5e16, fall back to an exponent.
    const Row rows[] = {
        {304.2134e-9, Unit::Henry, Charset::Utf8, "304.2 nH"}, {145.54e-12, Unit::Farad, Charset::Utf8, "145.5 pF"},
        {50, Unit::Ohm, Charset::Utf8, "50 \xce\xa9"},         {50, Unit::Ohm, Charset::Ascii, "50 ohm"},
        {2.7e-7, Unit::Henry, Charset::Ascii, "270 nH"},       {4.7e-9, Unit::Farad, Charset::Ascii, "4.7 nF"},
        {1.5e-6, Unit::Henry, Charset::Utf8, "1.5 \xc2\xb5H"}, {1.5e-6, Unit::Henry, Charset::Ascii, "1.5 uH"},
        {999.96e-9, Unit::Henry, Charset::Ascii, "1 uH"},      {NAN, Unit::Farad, Charset::Ascii, "0 F"},
        {1e-20, Unit::Farad, Charset::Ascii, "1e-20 F"},       {2.5e16, Unit::Ohm, Charset::Ascii, "2.5e+16 ohm"}};
    for (const Row& r : rows) EXPECT_EQ(exports::partValueText(r.value, r.unit, r.charset), r.text);
}

} // namespace
