// The response formats of the design command, judged from outside where
// there is a judge: the Touchstone file read by scikit-rf, the SVG parsed
// as XML and rendered by rsvg-convert, the terminal plot on the virtual
// 80x24 screen and under tmux; and the options' refusals, the figures in
// json and text.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "analysis/response.h"
#include "design/closed_form_design.h"
#include "cli/command_line.h"
#include "console/virtual_screen.h"
#include "in_process_design.h"
#include "outside_judge.h"
#include "tmux_session.h"

namespace {

// Empty lines inside the text are kept, but a final newline adds none: "a\n\nb\n" gives "a", ""
// and "b". The row count of the plot test relies on this.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The variant a design's options make, through the command's own design.
ladder::Ladder variantOf(int16_t type, int16_t order, float ripple, int16_t termination, int16_t side, int variant) {
    // The answers repeat by hand what the command lines of the test cases say, with 50 ohm ends
    // and a cut-off of 1 MHz, so a case with other values would need more parameters here.
    DesignAnswers a;
    a.type = type;
    a.N = order;
    a.Am = ripple;
    a.termination = termination;
    a.side = side;
    a.RS = 50;
    a.RL = 50;
    a.resistance = 50;
    a.Fc = 1e6f;
    // Variants count from 1, hence the subtraction. A refused design makes std::get throw, and a
    // variant number out of range makes at() throw, so neither can pass unnoticed as a wrong
    // ladder.
    return std::get<ladder::Design>(designClosedForm(a)).variants.at(variant - 1);
}

// Each design goes two ways: through the command, its file and scikit-rf into a text file of
// numbers, and straight through the engine. The two sets of S-parameters must then agree at every
// frequency.
TEST(TouchstoneFile, ReadBySkrfAsTheEngineComputesIt) {
    // The fields after args state the same design for the engine, so the two must be changed
    // together. A zero in q stands for a part whose Q option is not given: {40, 0} goes with --ql
    // 40 alone.
    struct Case {
        std::vector<std::string> args;
        int16_t type, order;
        float ripple;
        int16_t termination, side;
        int variant;
        double z0;
        analysis::PartLosses q;
    };
    // Between them the cases cover two ends and one, both variants, a reference resistance other
    // than the design's own, losses in either kind of part, and a linear sweep that starts at 0
    // Hz.
    const Case cases[] = {
        {{"-n", "5", "--rs", "50", "--rl", "50", "--fc", "1M"}, LowPass, 5, 0, Doubly, Source, 1, 50, {}},
        {{"-n", "4", "--ripple", "0.5", "--rl", "50", "--fc", "1M", "--variant", "2", "--z0", "75", "--ql", "40"},
         LowPass, 4, 0.5f, Singly, Load, 2, 75, {40, 0}},
        {{"--highpass", "-n", "7", "--ripple", "1", "--rs", "50", "--rl", "50", "--fc", "1M", "--qc", "100",
          "--from", "0", "--to", "5M", "--linear", "--points", "51"},
         HighPass, 7, 1, Doubly, Source, 1, 50, {0, 100}},
    };
    judge::ScratchDir dir;
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--format", "touchstone"});
        const CommandRun run = design(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string file = dir.write("design.s2p", run.out);
        // The script's first line gives the reference resistance of both ports and the number of
        // points. Each later line holds a frequency and then S11, S21, S12 and S22 as real and
        // imaginary parts, the order in which the engine's values are listed below.
        const std::string script =
            "import skrf\n"
            "n = skrf.Network('" + file + "')\n"
            "out = open('" + dir.file("read.txt") + "', 'w')\n"
            "print(n.z0[0][0].real, n.z0[0][1].real, len(n.f), file=out)\n"
            "for i, f in enumerate(n.f):\n"
            "    s = n.s[i]\n"
            "    print(repr(f), *[repr(x) for x in (s[0][0].real, s[0][0].imag, s[1][0].real, s[1][0].imag,\n"
            "        s[0][1].real, s[0][1].imag, s[1][1].real, s[1][1].imag)], file=out)\n";
        dir.write("read.py", script);
        // Whatever Python prints, errors included, goes to read.err, so a failed import or a file
        // that scikit-rf rejects shows its reason in the failure message.
        ASSERT_EQ(judge::run(std::string(judge::python()) + " " + dir.file("read.py") + " > " + dir.file("read.err") +
                             " 2>&1"),
                  0)
            << dir.read("read.err");
        std::istringstream in(dir.read("read.txt"));
        double z1 = 0, z2 = 0;
        size_t count = 0;
        in >> z1 >> z2 >> count;
        EXPECT_EQ(z1, c.z0);
        EXPECT_EQ(z2, c.z0);
        ladder::Ladder l = variantOf(c.type, c.order, c.ripple, c.termination, c.side, c.variant);
        // S-parameters are taken between equal reference resistances, not between the design's own
        // ends. Both ends are therefore replaced by z0, which also gives the singly terminated
        // ladder a resistor at each side.
        l.source = l.load = ladder::End::resistor(c.z0);
        std::vector<double> frequencies(count);
        std::vector<std::array<std::complex<double>, 4>> read(count);
        for (size_t i = 0; i < count; ++i) {
            in >> frequencies[i];
            for (auto& s : read[i]) {
                double re = 0, im = 0;
                in >> re >> im;
                s = {re, im};
            }
        }
        // One check covers all the reads above: once an extraction fails the stream stays failed,
        // so a short or unreadable table is caught here before its zeros are compared.
        ASSERT_TRUE(in) << dir.read("read.txt");
        // The case with --points must keep that option last, as its final argument tells it apart;
        // the others expect the default of 201 points. The list tested is the case's own, without
        // the --format added to the copy.
        EXPECT_EQ(count, c.args.back() == "51" ? 51u : 201u);
        const auto points = analysis::ladderResponse(l, frequencies, c.q);
        for (size_t i = 0; i < count; ++i) {
            const std::complex<double> engine[] = {points[i].s11, points[i].s21, points[i].s12, points[i].s22};
            for (int k = 0; k < 4; ++k)
                EXPECT_LT(std::abs(read[i][k] - engine[k]), 1e-9) << "S" << k << " at " << frequencies[i];
            // Frequencies must rise strictly, so a repeated point fails as well as a reversed one.
            // The first point has no predecessor.
            if (i) {
                EXPECT_LT(frequencies[i - 1], frequencies[i]);
            }
        }
    }
}

// Decodes the PNG that rsvg-convert made (stdlib zlib, all five filters)
// and answers for columns: the rows whose pixel is near a colour, each
// list ended by -1.
const char* const kPngScript = R"(
import sys, zlib, struct
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
pos, idat = 8, b''
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b'IHDR':
        width, height, depth, colour = struct.unpack('>IIBB', body[:10])
    if kind == b'IDAT':
        idat += body
    pos += 12 + length
assert depth == 8 and colour in (2, 6)
bpp = 4 if colour == 6 else 3
raw = zlib.decompress(idat)
stride = width * bpp
rows, prev, at = [], bytearray(stride), 0
for y in range(height):
    f = raw[at]; line = bytearray(raw[at + 1:at + 1 + stride]); at += 1 + stride
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b = prev[i]; c = prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line); prev = line
print(width, height)
for query in sys.argv[2:]:
    x, colour = query.split(':'); x = int(x)
    target = [int(colour[i:i + 2], 16) for i in (0, 2, 4)]
    print(*[y for y in range(height) if all(abs(rows[y][x * bpp + k] - target[k]) < 90 for k in range(3))], -1)
)";

// The plot is judged twice: the XML tells where the 3 dB line and the Fc marker are, and the
// rendered pixels tell where the loss curve really runs. The curve must meet the line in the
// marker's column.
TEST(SvgPlot, ValidXmlThatRendersTheLossThroughThreeDbAtFc) {
    // Without rsvg-convert this test fails, whereas the tmux test further down is skipped when its
    // tool is absent.
    ASSERT_TRUE(judge::available("rsvg-convert"));
    judge::ScratchDir dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-n", "5", "--rs", "50", "--rl", "50", "--fc", "1M", "--stop", "3M"},
          std::vector<std::string>{"--highpass", "-n", "8", "--rs", "50", "--rl", "50", "--fc", "20k", "--from",
                                   "1k", "--to", "1M", "--points", "1000"}}) {
        std::vector<std::string> withFormat = args;
        withFormat.insert(withFormat.end(), {"--format", "svg"});
        const CommandRun run = design(withFormat);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string svg = dir.write("plot.svg", run.out);
        // An XML parser of its own reads the positions of the 3 dB line and the Fc marker.
        dir.write("where.py", "import xml.etree.ElementTree as E\n"
                              "root = E.parse('" + svg + "').getroot()\n"
                              "ns = '{http://www.w3.org/2000/svg}'\n"
                              "lines = {e.get('id'): e for e in root.iter(ns + 'line') if e.get('id')}\n"
                              "polys = [e.get('id') for e in root.iter(ns + 'polyline')]\n"
                              "print(lines['grid-3db'].get('y1'), lines['marker-fc'].get('x1'), *polys)\n");
        ASSERT_EQ(judge::run(std::string(judge::python()) + " " + dir.file("where.py") + " > " + dir.file("where.txt")),
                  0);
        // The first two words are the coordinates; all the words after them are the ids of the
        // polylines, however many the plot has.
        std::istringstream where(dir.read("where.txt"));
        double y3 = 0, xFc = 0;
        where >> y3 >> xFc;
        std::string curves, id;
        while (where >> id) curves += id + " ";
        EXPECT_NE(curves.find("loss-1"), std::string::npos);
        EXPECT_NE(curves.find("return-loss-1"), std::string::npos);
        EXPECT_NE(curves.find("delay-1"), std::string::npos);

        ASSERT_EQ(judge::run("rsvg-convert -f png -o " + dir.file("plot.png") + " " + svg), 0);
        dir.write("png.py", kPngScript);
        // The rows of the blue loss curve in Fc's column and deep in the pass band.
        const bool lowPass = args[0] != "--highpass";
        // Frequency rises to the right, so the pass band of the low-pass is sampled near the left
        // edge and that of the high-pass near the right. The marker's position may be fractional
        // and is rounded to a whole pixel column.
        const int fcColumn = static_cast<int>(std::lround(xFc)), passColumn = lowPass ? 100 : 740;
        // Each query is a column and a colour, and the script answers it with one line of row
        // numbers. A channel matches when it is less than 90 away, which lets in blended edge
        // pixels: for 0000ff, red and green up to 89 and blue from 166 upwards.
        ASSERT_EQ(judge::run(std::string(judge::python()) + " " + dir.write("png.py", kPngScript) + " " +
                             dir.file("plot.png") + " " + std::to_string(fcColumn) + ":0000ff " +
                             std::to_string(passColumn) + ":0000ff > " + dir.file("columns.txt")),
                  0);
        std::istringstream in(dir.read("columns.txt"));
        int width = 0, height = 0;
        in >> width >> height;
        // Positions read from the XML are used directly as pixel rows and columns, so the size of
        // the rendered picture is pinned first.
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 600);
        std::vector<int> atFc, passBand;
        // The lists come in the order of the queries. Reading the closing -1 ends the inner loop
        // and also consumes it, so the next list starts at its own first number; a column without
        // a match yields an empty list.
        for (std::vector<int>* rows : {&atFc, &passBand})
            for (int y; in >> y && y >= 0;) rows->push_back(y);
        // The loss curve (blue) passes the 3 dB line in Fc's column; and
        // deep in the pass band it is near the top of the panel, not there.
        bool crossing = false;
        // Two pixels either way allow for the width of the stroke and for rounding the column.
        for (int y : atFc) crossing |= std::fabs(y - y3) <= 2;
        EXPECT_TRUE(crossing) << "3 dB line at " << y3;
        // The list must hold something before front() is used. Rows are scanned from the top, so
        // front() is the highest pixel of the curve.
        ASSERT_FALSE(passBand.empty());
        // Rows count downwards, so a smaller number means less loss: the curve must lie above the
        // 3 dB line, yet within 30 pixels of it.
        EXPECT_LT(std::fabs(passBand.front() - y3), 30);
        EXPECT_LT(passBand.front(), y3);
    }
}

// A band-pass with ripple, unequal ends and two Q values needs a title of more than one line. The
// pixels of the outermost columns show whether any of it runs off the picture.
TEST(SvgPlot, ALongTitleFitsThePictureAndTheMarkerLabelsStayAboveTheCurves) {
    ASSERT_TRUE(judge::available("rsvg-convert"));
    judge::ScratchDir dir;
    const CommandRun run = design({"--bandpass", "-n", "5", "--ripple", "0.5", "--rs", "50", "--rl", "75", "--f1",
                                   "9M", "--f2", "11M", "--ql", "100", "--qc", "300", "--format", "svg"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = dir.write("plot.svg", run.out);
    dir.write("where.py", "import xml.etree.ElementTree as E\n"
                          "root = E.parse('" + svg + "').getroot()\n"
                          "ns = '{http://www.w3.org/2000/svg}'\n"
                          "lines = {e.get('id'): e for e in root.iter(ns + 'line') if e.get('id')}\n"
                          "print(lines['marker-fc'].get('x1'))\n");
    ASSERT_EQ(judge::run(std::string(judge::python()) + " " + dir.file("where.py") + " > " + dir.file("where.txt")), 0);
    // The conversion reads the leading number and ignores the newline that Python prints after it.
    // For a band design the marker-fc line stands at f0.
    const int f0Column = static_cast<int>(std::lround(std::stod(dir.read("where.txt"))));
    ASSERT_EQ(judge::run("rsvg-convert -f png -o " + dir.file("plot.png") + " " + svg), 0);
    // Columns 1 and 798 lie just inside the edges of an 800 pixel wide picture and are searched
    // for black, the marker's column for orange. With the script's tolerance ff8000 takes red from
    // 166, green from 39 to 217 and blue up to 89.
    ASSERT_EQ(judge::run(std::string(judge::python()) + " " + dir.write("png.py", kPngScript) + " " +
                         dir.file("plot.png") + " 1:000000 798:000000 " + std::to_string(f0Column) + ":ff8000 > " +
                         dir.file("columns.txt")),
              0);
    std::istringstream in(dir.read("columns.txt"));
    int width = 0, height = 0;
    in >> width >> height;
    std::vector<int> left, right, marker;
    for (std::vector<int>* rows : {&left, &right, &marker})
        for (int y; in >> y && y >= 0;) rows->push_back(y);
    // No title text reaches the picture's left or right edge.
    for (int y : left) EXPECT_GE(y, 55) << "title text at the left edge, row " << y;
    // Only black above row 55 counts as title text, so dark pixels further down the column are
    // allowed. A column with no black at all passes with an empty list.
    for (int y : right) EXPECT_GE(y, 55) << "title text at the right edge, row " << y;
    // The f0 label is drawn above the loss panel (its top at row 60).
    bool labelAbove = false;
    // The comparisons bind tighter than |=, so one orange pixel in rows 44 to 58 is enough.
    // Stopping short of row 60 keeps the marker line inside the panel from counting as its label.
    for (int y : marker) labelAbove |= y >= 44 && y < 59;
    EXPECT_TRUE(labelAbove);
    // The title is the whole design title, in lines.
    EXPECT_NE(run.out.find("id=\"title-2\""), std::string::npos);
}

// The points attribute of the polyline with the id (a regular expression
// over a picture's text recurses too deep for the sanitizers' stack).
std::string polylinePoints(const std::string& svg, const std::string& id) {
    // The search for the points starts at the id, so the id must be written before the points
    // attribute in its element. A missing id gives an empty string.
    const size_t element = svg.find("id=\"" + id + "\"");
    if (element == std::string::npos) return "";
    const size_t from = svg.find(" points=\"", element);
    if (from == std::string::npos) return "";
    // Nine characters are skipped: the space, the six letters of "points", the equals sign and the
    // opening quote. The text then runs up to the next quote.
    const size_t start = from + 9;
    return svg.substr(start, svg.find('"', start) - start);
}

// Both curves come from one run and cover the same frequencies, so the difference in height comes
// from the scale of the two panels alone.
TEST(SvgPlot, ThePassBandDetailShowsTheRippleThatTheFullScaleCannot) {
    // The loss curve's height in pixels over the pass band (up to Fc) on
    // the full scale and in the detail panel: 0.5 dB of ripple is a pixel
    // or two on 120 dB and most of the detail's height.
    const CommandRun run = design({"-n", "5", "--ripple", "0.5", "--rs", "50", "--rl", "50", "--fc", "1M", "--stop",
                                   "2M", "--format", "svg"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The result is the distance between the highest and the lowest point of the curve. The
    // extremes start far outside the picture, so the first point replaces both.
    const auto heightInPassBand = [&](const std::string& id) {
        std::istringstream points(polylinePoints(run.out, id));
        double low = 1e9, high = -1e9;
        // Points are separated by blanks and each is an x,y pair: "120.5,88" gives x = 120.5 and y
        // = 88.
        for (std::string p; points >> p;) {
            const double x = std::stod(p.substr(0, p.find(','))), y = std::stod(p.substr(p.find(',') + 1));
            // Leaving the loop at the first point beyond Fc relies on the points running from left
            // to right.
            if (x > 400) break; // Fc is at the middle of two decades either side
            low = std::min(low, y), high = std::max(high, y);
        }
        return high - low;
    };
    EXPECT_LT(heightInPassBand("loss-1"), 3);
    EXPECT_GT(heightInPassBand("detail-1"), 20);
}

TEST(SvgPlot, TheGroupDelayIsSmoothWhereItChangesFast) {
    // A narrow band swept over two decades (two of 201 points in the band)
    // and a sharp Chebyshev edge: points are added where the delay jumps,
    // so that no step of its curve is more than a few pixels of the panel.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--bandpass", "-n", "8", "--ripple", "0.5", "--rs", "50", "--rl", "50", "--f1",
                                   "10.6M", "--f2", "10.8M", "--from", "1M", "--to", "100M", "--format", "svg"},
          std::vector<std::string>{"-n", "9", "--ripple", "1", "--rs", "50", "--rl", "50", "--fc", "1M", "--format",
                                   "svg"}}) {
        const CommandRun run = design(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string list = polylinePoints(run.out, "delay-1");
        // An empty list would leave the largest step at 0 and pass the limit below, so it is ruled
        // out first.
        ASSERT_FALSE(list.empty());
        std::istringstream points(list);
        // The -1 means that no point has been read yet, which works because heights inside the
        // picture are not negative. The first point thus sets the reference without counting as a
        // step.
        double previous = -1, largestStep = 0;
        for (std::string p; points >> p;) {
            const double y = std::stod(p.substr(p.find(',') + 1));
            if (previous >= 0) largestStep = std::max(largestStep, std::fabs(y - previous));
            previous = y;
        }
        EXPECT_LT(largestStep, 6) << args[0];
    }
}

// The plot's lines as code points: a braille cell and a box line are one column each.
size_t columns(const std::string& line) {
    size_t n = 0;
    // In UTF-8 every byte after the first of a character has the form 10xxxxxx, so counting the
    // other bytes counts characters. A braille cell of three bytes, such as e2 a0 80, adds one.
    // The byte is taken as unsigned to keep its top bits plain.
    for (unsigned char c : line) n += (c & 0xC0) != 0x80;
    return n;
}

// The plot is read back as text. Marks, dB labels and the pass-band divider are collected row by
// row and then compared with the legend and the limits of the two scales.
TEST(TerminalPlot, TheAsciiLegendExplainsEveryMarkTheAxisStopsAt120DbAndThePassBandHasADetail) {
    const std::vector<std::vector<std::string>> designs = {
        {"-n", "5", "--ripple", "0.5", "--rs", "50", "--rl", "100", "--fc", "1M", "--ql", "20", "--stop", "2M"},
        {"-n", "7", "--ripple", "0.5", "--rs", "50", "--rl", "50", "--fc", "1M", "--ql", "5"},
        {"--bandpass", "-n", "4", "--rs", "50", "--rl", "50", "--f1", "9M", "--f2", "11M"},
        {"--highpass", "-n", "3", "--rl", "600", "--fc", "300", "--from", "1", "--to", "1000"},
    };
    // The locale decides the character set of the plot: C gives plain ASCII and a UTF-8 locale
    // gives braille, as the next test checks.
    setenv("LC_ALL", "C", 1);
    for (std::vector<std::string> args : designs) {
        args.insert(args.end(), {"--format", "plot"});
        const CommandRun run = design(args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::istringstream lines(run.out);
        std::vector<std::string> all;
        for (std::string line; std::getline(lines, line);) all.push_back(line);
        ASSERT_GE(all.size(), 4u);
        // The legend is the last line of the output, so anything printed after it would break this
        // test.
        const std::string legend = all.back();
        std::set<char> marks;
        double deepest = 0, deepestDetail = 0;
        bool detail = false; // below the pass-band divider
        int detailRows = 0;
        // The title line at the top and the three lines at the bottom (axis, its labels, legend)
        // are left out. With 23 lines i runs from 1 to 19. Adding 3 to i, instead of subtracting
        // it from the unsigned size, avoids wrapping round.
        for (size_t i = 1; i + 3 < all.size(); ++i) {
            const std::string& line = all[i];
            // The divider belongs to neither panel. Every row after it counts towards the detail,
            // which must come to five rows.
            if (line.find("+ pass band, dB --") != std::string::npos) {
                detail = true;
                continue;
            }
            detailRows += detail;
            // The frame is the first | or + of a row. What stands to its right is plot, and what
            // stands to its left is at most a dB label.
            const size_t frame = line.find_first_of("|+");
            ASSERT_NE(frame, std::string::npos) << line;
            for (char c : line.substr(frame + 1))
                if (c != ' ') marks.insert(c);
            // A + marks a row with a label, so the text before it must be a number: "    0 +"
            // reads as 0. Each panel keeps its own largest label, because the two have different
            // scales.
            if (line[frame] == '+') {
                double& d = detail ? deepestDetail : deepest;
                d = std::max(d, std::stod(line.substr(0, frame)));
            }
        }
        // The legend introduces a mark with a comma and a space before it and a space after it, so
        // '*' is looked up as ", * ". A bare search for the character could match it inside a
        // word.
        for (char mark : marks)
            EXPECT_NE(legend.find(std::string(", ") + mark + " "), std::string::npos)
                << "'" << mark << "' is not in the legend: " << legend;
        EXPECT_LE(deepest, 120) << run.out;
        // The pass-band detail: a few dB at most, where the ripple shows.
        EXPECT_TRUE(detail) << run.out;
        EXPECT_EQ(detailRows, 5) << run.out;
        EXPECT_GT(deepestDetail, 0) << run.out;
        EXPECT_LE(deepestDetail, 5) << run.out;
    }
    unsetenv("LC_ALL");
}

TEST(TerminalPlot, FitsTheScreenInAsciiAndBraille) {
    const std::vector<std::string> args = {"-n", "7", "--ripple", "0.5", "--rs", "50", "--rl", "50", "--fc",
                                           "1M", "--stop", "2M", "--ql", "25", "--format", "plot"};
    setenv("LC_ALL", "C", 1);
    // The same arguments run under both locales, so the two outputs differ only in how the plot is
    // drawn.
    const CommandRun ascii = design(args);
    setenv("LC_ALL", "C.UTF-8", 1);
    const CommandRun braille = design(args);
    unsetenv("LC_ALL");
    ASSERT_EQ(ascii.status, 0);
    ASSERT_EQ(braille.status, 0);
    for (unsigned char c : ascii.out) EXPECT_LT(c, 0x80);
    // These two bytes begin the UTF-8 form of the braille cells U+2800 to U+283F.
    EXPECT_NE(braille.out.find("\xe2\xa0"), std::string::npos);
    for (const CommandRun* run : {&ascii, &braille}) {
        const auto rows = lines(run->out);
        // On a screen of 80 by 24 this leaves the last row free, so the newline after the legend
        // does not scroll the title away, and no line reaches the last column, where it could
        // wrap.
        EXPECT_LE(rows.size(), 23u);
        for (const std::string& row : rows) EXPECT_LE(columns(row), 79u) << row;
    }

    // On the virtual screen the ASCII plot stays on one page, and a curve
    // falls from the top row to the bottom: the pass band top left, the
    // stop band further right and lower.
    VirtualScreen screen;
    for (char c : ascii.out) c == '\n' ? screen.endLine() : screen.putChar(static_cast<unsigned char>(c));
    EXPECT_EQ(screen.scrollCount(), 0);
    // Screen rows count from 1: the title is row 1, the top of the loss panel row 2, the axis line
    // row 21 and the legend row 23.
    const std::string top = screen.row(2), legend = screen.row(23);
    EXPECT_EQ(top.substr(0, 7), "    0 +");
    // The label and frame take the first seven characters, so index 7 is the lowest frequency of
    // the sweep, where the curve must be at the top of the panel.
    EXPECT_NE(std::string("*#").find(top[7]), std::string::npos);
    EXPECT_NE(legend.find("* variant 1"), std::string::npos);
    EXPECT_NE(legend.find("o variant 2"), std::string::npos) << "lossy T and Pi ladders differ";
    EXPECT_NE(legend.find("Fc 1M"), std::string::npos);
    EXPECT_NE(legend.find("stop 2M"), std::string::npos);
    int lowestRow = 0;
    // The search starts at index 7 to pass over the label and the frame, and the last row that
    // matches is kept.
    for (int line = 2; line <= 20; ++line)
        if (screen.row(line).find_first_of("*#", 7) != std::string::npos) lowestRow = line;
    EXPECT_GE(lowestRow, 15);
    // Fc's marker column and its caret on the axis line.
    const std::string axis = screen.row(21);
    const size_t caret = axis.find('^');
    ASSERT_NE(caret, std::string::npos);
    // Fc is drawn as a column of colons, so row 10 must have one above the caret. The length is
    // compared first because a row may end before that column and must not be indexed there.
    EXPECT_EQ(screen.row(10).size() > caret ? screen.row(10)[caret] : ':', ':');
}

// Here the built program runs in a real terminal session instead of inside the test, which shows
// that the braille bytes arrive on the screen as characters.
TEST(TerminalPlot, BrailleUnderTmux) {
    if (!TmuxSession::available()) GTEST_SKIP() << "no tmux";
    // The locale is set on the command line of the session itself, so the result does not hang on
    // the environment of the test process.
    TmuxSession tmux(std::string("LC_ALL=C.UTF-8 ") + LCLADDER_BINARY +
                         " design -n 5 --rs 50 --rl 50 --fc 1M --format plot",
                     "xterm", 80, 24);
    // The text waited for stands in the legend, the last line printed, so the whole plot has been
    // written by the time the screen is read.
    ASSERT_TRUE(tmux.waitFor("variant 1"));
    const std::string screen = tmux.screen();
    EXPECT_NE(screen.find("\xe2\xa0"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Butterworth low-pass filter, N=5"), std::string::npos) << screen;
    EXPECT_NE(screen.find("1M"), std::string::npos);
}

TEST(ResponseOptions, RefusedValuesExitTwoWithAMessage) {
    // The base is a complete design that would be accepted, so each refusal is caused by the
    // options added to it.
    const std::vector<std::string> base = {"-n", "3", "--rs", "50", "--rl", "50", "--fc", "1M"};
    // The values sit at the limits where there are any: 1 and 100001 are the nearest whole numbers
    // outside 2 to 100000, and a sweep with equal ends is refused like a reversed one. Starting at
    // 0 Hz is refused for the log sweep, and for svg and plot even with --linear.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--ql", "-5"}, "--ql must not be negative"},
        {{"--qc", "x"}, "malformed number for --qc: 'x'"},
        {{"--points", "1"}, "--points must be 2 to 100000"},
        {{"--points", "100001"}, "--points must be 2 to 100000"},
        {{"--points", "2.5"}, "--points must be a whole number"},
        {{"--from", "2M", "--to", "1M"}, "--from must be below --to"},
        {{"--from", "1M", "--to", "1M"}, "--from must be below --to"},
        {{"--from", "0"}, "a log-spaced sweep cannot include 0 Hz: give --from above 0, or --linear"},
        {{"--from", "0", "--linear", "--format", "svg"}, "the svg format has a log frequency axis"},
        {{"--from", "0", "--linear", "--format", "plot"}, "the plot format has a log frequency axis"},
        {{"--from", "-1", "--linear"}, "--from must not be negative"},
        {{"--stop", "0"}, "--stop must be above 0 Hz"},
        {{"--z0", "0", "--format", "touchstone"}, "--z0 must be above 0"},
    };
    for (const auto& [extra, message] : cases) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        const CommandRun run = design(args);
        EXPECT_EQ(run.status, 2) << message;
        // The message must carry the name of the command in front and go to the error stream;
        // standard output stays empty, so a caller that redirects it gets no partial result.
        EXPECT_NE(run.err.find(std::string("lcladder design: ") + message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    // An unknown format is refused with the same status. One end resistor is enough for a design,
    // so the missing --rl is not what causes it.
    EXPECT_EQ(design({"-n", "3", "--rs", "50", "--fc", "1M", "--format", "bode"}).status, 2);
}

TEST(ResponseOptions, FiguresInJsonAndAfterEachListing) {
    const std::vector<std::string> base = {"-n", "5", "--ripple", "0.5", "--rs", "50", "--rl", "50", "--fc", "1M"};
    // Each call works on its own copy of the base options, so one run's extra options do not carry
    // over to the next.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        return design(args);
    };
    const nlohmann::json plain = nlohmann::json::parse(with({"--format", "json"}).out);
    const nlohmann::json stop = nlohmann::json::parse(with({"--format", "json", "--stop", "3M"}).out);
    for (const auto& v : plain["variants"]) {
        const auto& f = v["figures"];
        EXPECT_NEAR(f["loss_at_fc_db"].get<double>(), 0.5, 1e-4);
        EXPECT_NEAR(f["ripple_db"].get<double>(), 0.5, 1e-4);
        EXPECT_GT(f["f3db_hz"].get<double>(), 1e6);
        // A lossless ladder reflects what it does not pass. At 0.5 dB it passes 10^-0.05 = 0.8913
        // of the power and reflects 0.1087, a return loss of about 9.636 dB.
        EXPECT_NEAR(f["min_return_loss_db"].get<double>(), 9.6363, 1e-3);
        // The figure exists only when --stop is given; without it the key is left out instead of
        // being set to zero or null.
        EXPECT_FALSE(f.contains("attenuation_at_stop_db"));
    }
    // Chebyshev 0.5 dB, N=5 at three times the edge: 10 log(1 + eps^2 T5(3)^2).
    const double eps2 = std::pow(10, 0.05) - 1, t = std::cosh(5 * std::acosh(3.0));
    for (const auto& v : stop["variants"])
        EXPECT_NEAR(v["figures"]["attenuation_at_stop_db"].get<double>(), 10 * std::log10(1 + eps2 * t * t), 1e-3);

    // Plain text stays the dialogue's blocks; with a figure option each
    // variant's block is followed by its figures.
    const CommandRun text = with({});
    const CommandRun lossy = with({"--ql", "50"});
    EXPECT_EQ(text.out.find("response, inductor Q"), std::string::npos);
    const size_t first = lossy.out.find("Variant 1 response, inductor Q 50, capacitor Q lossless:\n");
    const size_t second = lossy.out.find("Variant 2 response, inductor Q 50, capacitor Q lossless:\n");
    ASSERT_NE(first, std::string::npos) << lossy.out;
    ASSERT_NE(second, std::string::npos);
    // Everything else is the plain text, in order.
    std::string stripped = lossy.out;
    // The second block is removed first, because erasing the first would shift the position found
    // for the second. Each erase runs from the heading through the blank line that ends the block,
    // the + 2 taking both newlines with it.
    for (size_t at : {second, first}) stripped.erase(at, stripped.find("\n\n", at) + 2 - at);
    EXPECT_EQ(stripped, text.out);
    EXPECT_GT(lossy.out.find("L 5=", 0), first - 200);
}

TEST(ResponseOptions, FiguresOfBandDesignsMeasuredOverTheBand) {
    // Chebyshev 0.5 dB band-pass, N=5, ripple edges 9 and 11 MHz: the 3.01 dB
    // point is the low-pass one taken to the upper side of the band.
    const auto bandPass = nlohmann::json::parse(design({"--bandpass", "-n", "5", "--ripple", "0.5", "--rs", "50", "--rl",
                                                        "50", "--f1", "9M", "--f2", "11M", "--format", "json"})
                                                    .out);
    // The ripple fixes epsilon: the square root of 10^0.05 - 1 is 0.3493.
    const double epsilon = std::sqrt(std::pow(10, 0.05) - 1);
    // This is the low-pass frequency, relative to the ripple edge, at which the loss reaches 3.01
    // dB: cosh(acosh(2.863) / 5), about 1.059. The 3 dB point thus lies some 6 % beyond the edge.
    const double x = std::cosh(std::acosh(std::sqrt(std::pow(10, 0.301) - 1) / epsilon) / 5);
    // A low-pass frequency x maps to the band frequency f for which f - f0^2/f equals the
    // bandwidth times x. The positive root is half + sqrt(half^2 + f0^2): with f0 = 9.950 MHz and
    // half = 1.059 MHz this is about 11.065 MHz.
    const double f0 = std::sqrt(9e6 * 11e6), half = 2e6 * x / 2;
    for (const auto& v : bandPass["variants"]) {
        const auto& f = v["figures"];
        // For a band design the figure at Fc is taken at the centre. An odd order with equal ends
        // passes the centre without loss, whereas an even Chebyshev order would show its ripple
        // there.
        EXPECT_NEAR(f["loss_at_fc_db"].get<double>(), 0, 1e-6);
        EXPECT_NEAR(f["ripple_db"].get<double>(), 0.5, 1e-4);
        EXPECT_NEAR(f["f3db_hz"].get<double>(), half + std::sqrt(half * half + f0 * f0), 100);
    }
    // Butterworth band-stop: from 0 Hz upwards the loss reaches 3.01 dB at
    // the lower edge, and the centre is a transmission zero.
    const auto bandStop = nlohmann::json::parse(design({"--bandstop", "-n", "4", "--rs", "50", "--rl", "50", "--f1",
                                                        "9M", "--f2", "11M", "--format", "json"})
                                                    .out);
    for (const auto& v : bandStop["variants"]) {
        const auto& f = v["figures"];
        // At a transmission zero the loss has no finite ideal value, so only a lower bound can be
        // asked for.
        EXPECT_GT(f["loss_at_fc_db"].get<double>(), 200);
        EXPECT_NEAR(f["ripple_db"].get<double>(), 0, 1e-9);
        EXPECT_NEAR(f["f3db_hz"].get<double>(), 9e6, 1e3);
    }
}

TEST(ResponseTable, EveryFrequencyAndVariantAndNoNonFiniteNumber) {
    // One end resistor, a sweep from 0 Hz to 1 GHz and lossy inductors bring together the
    // conditions in which a division by zero or an overflow would show up in the table.
    const CommandRun run = design({"-n", "12", "--ripple", "0.1", "--rs", "50", "--fc", "1M", "--format", "response",
                            "--from", "0", "--to", "1G", "--linear", "--points", "101", "--ql", "10"});
    ASSERT_EQ(run.status, 0) << run.err;
    int data = 0;
    for (const std::string& line : lines(run.out)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::vector<double> v;
        for (std::string word; in >> word;) {
            // The characters are checked before the conversion because std::stod accepts "nan" and
            // "inf" as numbers and would let them through.
            EXPECT_EQ(word.find_first_not_of("0123456789.-+e"), std::string::npos) << line;
            v.push_back(std::stod(word));
        }
        ASSERT_EQ(v.size(), 9u) << line;
        // 101 points from 0 to 1 GHz are 100 steps of 10 MHz, so the row numbered 3 must read 30
        // MHz. Both variants share a row, as the count of 101 below confirms.
        EXPECT_NEAR(v[0], 1e9 * data / 100, 1e-3);
        ++data;
    }
    EXPECT_EQ(data, 101);
    EXPECT_NE(run.out.find("# Variant 2 response, inductor Q 10"), std::string::npos);
    // The whole output is searched, comment lines too, so a heading must not contain these letters
    // even inside a word such as "info".
    for (const char* bad : {"nan", "inf", "NaN", "Inf"}) EXPECT_EQ(run.out.find(bad), std::string::npos);
}

} // namespace
