// The terminal drawing read back as a person reads it: symbols by their
// glyphs, each with the label beside it (above a horizontal part, right of
// a vertical one), wires followed through their box-drawing or ASCII
// characters, the continuation marks of a wrapped drawing joined and the
// ground marks taken as node 0. The nets found must connect the parts as
// the ladder model does (a netlist of its own made here from the model),
// every label once, every row within 80 columns; then once in tmux in
// both locales.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "export/schematic_layout.h"
#include "export/schematic_text.h"
#include "schematic_cases.h"
#include "tmux_session.h"

namespace {

using Grid = std::vector<std::vector<std::string>>;         // rows of code points
using Netlist = std::map<std::string, std::pair<int, int>>; // part name -> its two nets

// Cuts the text into one cell per code point, so that an index in a row is a screen column even
// where a character takes three bytes. The grid starts with one row, so taking [0] of the result
// is valid even for empty text.
Grid gridOf(const std::string& text) {
    Grid grid(1);
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            grid.emplace_back();
            ++i;
            continue;
        }
        // Bytes of the form 10xxxxxx continue a character: for e2 94 80, n grows to 3 and the
        // three bytes become one cell.
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xc0) == 0x80) ++n;
        grid.back().push_back(text.substr(i, n));
        i += n;
    }
    return grid;
}

// Nets as disjoint sets of node numbers. Two nodes are on one net exactly when find gives the same
// root for both; which number becomes the root has no meaning.
struct UnionFind {
    std::map<int, int> parent;
    int find(int a) {
        // A node asked about for the first time becomes a net of its own, so nodes need no
        // registration. The loop then hangs the nodes it passes on their grandparents, which
        // shortens later walks.
        if (!parent.count(a)) parent[a] = a;
        while (parent[a] != a) a = parent[a] = parent[parent[a]];
        return a;
    }
    void join(int a, int b) { parent[find(a)] = find(b); }
};

// The incidence sets of a netlist: for each net, the parts that touch it.
std::set<std::set<std::string>> incidence(const Netlist& net, UnionFind& nets) {
    // The drawing numbers its nodes by cell and the model by counting, so the numbers cannot be
    // compared. What remains is which parts meet at a net; the order of a part's two ends does not
    // count. The nets are not const because find changes them.
    std::map<int, std::set<std::string>> touching;
    for (const auto& [name, ends] : net) {
        touching[nets.find(ends.first)].insert(name);
        touching[nets.find(ends.second)].insert(name);
    }
    std::set<std::set<std::string>> out;
    for (const auto& [node, parts] : touching) out.insert(parts);
    return out;
}

// The model's own netlist: nodes numbered as they come, ground 0.
struct ModelNetlist {
    Netlist parts;
    UnionFind nets;
    // The last number given out, so ++nodes makes a fresh node; 0 is kept for ground.
    int nodes = 0;
    std::map<std::string, double> values;

    // Walks a network between nodes a and b down to its single parts. path holds the 1-based
    // branch taken at each level, which partName needs to name a nested part; each push is undone
    // after its branch.
    void add(const ladder::Network& n, int a, int b, const ladder::Arm& arm, size_t position, std::vector<int>& path) {
        if (n.isPart()) {
            const std::string name = exports::partName(arm, position, n, path);
            parts[name] = {a, b};
            values[name] = n.value;
            return;
        }
        int from = a;
        for (size_t i = 0; i < n.parts.size(); ++i) {
            path.push_back(static_cast<int>(i + 1));
            // Parallel branches share both nodes, so no new node arises here.
            if (n.form == ladder::Network::Form::Parallel) {
                add(n.parts[i], a, b, arm, position, path);
            } else {
                // In series, a branch ends at a new node except for the last, which ends at b.
                // Three parts between nodes 1 and 2, with nodes at 2, become 1-3, 3-4 and 4-2.
                const int to = i + 1 == n.parts.size() ? b : ++nodes;
                add(n.parts[i], from, to, arm, position, path);
                from = to;
            }
            path.pop_back();
        }
    }

    explicit ModelNetlist(const ladder::Ladder& l) {
        using K = ladder::End::Kind;
        // node is the point the ladder has reached so far. For L1, C2, L3 between two resistors
        // this gives V1 1-0, RS 1-2, L1 2-3, C2 3-0, L3 3-4 and RL 4-0.
        int node = ++nodes;
        if (l.source.kind == K::IdealCurrent) {
            parts["I1"] = {node, 0};
        } else {
            parts["V1"] = {node, 0};
            if (l.source.isResistance()) {
                // The braces are evaluated from left to right, so RS runs from the old node to the
                // new one. A source without resistance skips this, and the ladder starts at the V1
                // node itself.
                parts["RS"] = {node, ++nodes};
                node = nodes;
            }
        }
        for (size_t i = 0; i < l.arms.size(); ++i) {
            std::vector<int> path;
            // A shunt arm hangs from the present node to ground and leaves it in place; a series
            // arm moves on to a new node.
            if (l.arms[i].placement == ladder::Placement::Shunt) {
                add(l.arms[i].network, node, 0, l.arms[i], i + 1, path);
            } else {
                const int next = ++nodes;
                add(l.arms[i].network, node, next, l.arms[i], i + 1, path);
                node = next;
            }
        }
        if (l.load.kind == K::Resistance) parts["RL"] = {node, 0};
        // A short adds no part; it merges the last node with ground, which changes the parts that
        // meet there.
        if (l.load.kind == K::Short) nets.join(node, 0);
    }
};

// What the drawing says.
struct ReadBack {
    Netlist parts;
    // Node numbers here are cells of the drawing, as id() in readDrawing makes them, with 0 for
    // ground.
    UnionFind nets;
    std::map<std::string, std::string> labels; // part name -> its value as drawn
    // Collected rather than failed at once, so that checkDrawing can report them together with the
    // whole drawing.
    std::vector<std::string> problems;
};

bool isName(const std::string& word) {
    if (word == "RS" || word == "RL" || word == "V1" || word == "I1") return true;
    // A part name is L or C, then a digit, then digits or dots: L1 and C2.1 pass, while L alone or
    // a word such as Load does not.
    if (word.size() < 2 || (word[0] != 'L' && word[0] != 'C')) return false;
    return word.find_first_not_of("0123456789.", 1) == std::string::npos &&
           std::isdigit(static_cast<unsigned char>(word[1]));
}

// Labels are "NAME NUMBER UNIT"; each found by the column it starts at.
struct Label {
    // Both in columns, not bytes; width runs from the start of the name to the end of the unit.
    int x, width;
    std::string name, value;
};

std::vector<Label> labelsOnRow(const std::vector<std::string>& row) {
    std::vector<std::pair<int, std::string>> words;
    for (size_t x = 0; x < row.size(); ++x) {
        if (row[x] == " ") continue;
        const int start = static_cast<int>(x);
        std::string word;
        while (x < row.size() && row[x] != " ") word += row[x++];
        words.emplace_back(start, word);
    }
    std::vector<Label> out;
    // Written as i + 2 < size because size - 2 would wrap around on a row with fewer than two
    // words.
    for (size_t i = 0; i + 2 < words.size(); ++i)
        if (isName(words[i].second)) {
            // Counts the cells of the unit, since "µH" is three bytes but two columns.
            const int end = words[i + 2].first + static_cast<int>(gridOf(words[i + 2].second)[0].size());
            out.push_back({words[i].first, end - words[i].first, words[i].second,
                           words[i + 1].second + " " + words[i + 2].second});
        }
    return out;
}

// Finds the symbols first and notes for each its label and the two cells just outside it. Then it
// joins neighbouring wire cells into nets, adds ground and continuation marks, and last turns the
// noted cells into the ends of named parts. Symbols must come before wires: their cells are left
// out of the wiring, or the plates of a capacitor would conduct as wire.
ReadBack readDrawing(const std::string& text, bool utf8) {
    ReadBack r;
    Grid g = gridOf(text);
    // Cells outside the grid read as blank, so neighbours can be looked at on rows of unequal
    // length without a check.
    const auto at = [&](int x, int y) -> std::string {
        if (y < 0 || y >= static_cast<int>(g.size()) || x < 0 || x >= static_cast<int>(g[y].size())) return " ";
        return g[static_cast<size_t>(y)][static_cast<size_t>(x)];
    };
    const int width = 1000;
    // Gives a cell its own node number as long as x stays below 1000. The 1 added keeps 0 free for
    // ground: column 5 of row 2 is 2006.
    const auto id = [&](int x, int y) { return 1 + y * width + x; };
    std::set<std::pair<int, int>> symbolCells;
    std::vector<std::pair<Label, std::pair<std::pair<int, int>, std::pair<int, int>>>>
        found; // label, its two terminal cells

    // Horizontal symbols, each with the label above that covers its middle.
    const std::vector<std::string> horizontal =
        utf8 ? std::vector<std::string>{"∩∩∩∩", "┤├", "╱╲╱╲╱"} : std::vector<std::string>{"mmmm", "||", "/\\/\\/"};
    for (int y = 0; y < static_cast<int>(g.size()); ++y)
        for (const std::string& glyphs : horizontal) {
            const Grid pattern = gridOf(glyphs);
            const int n = static_cast<int>(pattern[0].size());
            for (int x = 1; x + n < static_cast<int>(g[y].size()); ++x) {
                bool match = true;
                for (int k = 0; k < n && match; ++k) match = at(x + k, y) == pattern[0][k];
                // The glyphs count as a symbol only with something on both sides, where the leads
                // must be.
                if (!match || at(x - 1, y) == " " || at(x + n, y) == " ") continue;
                for (int k = 0; k < n; ++k) symbolCells.insert({x + k, y});
                const int middle = x + n / 2;
                bool labelled = false;
                if (y > 0)
                    for (const Label& l : labelsOnRow(g[y - 1]))
                        if (l.x <= middle && middle <= l.x + l.width) {
                            // The terminals are the lead cells beside the symbol, not cells of the
                            // symbol, because only cells outside it are joined as wire.
                            found.push_back({l, {{x - 1, y}, {x + n, y}}});
                            labelled = true;
                        }
                if (!labelled) r.problems.push_back("a horizontal symbol without a label on row " + std::to_string(y));
                x += n;
            }
        }
    // Vertical symbols: rows of three cells centred on the wire, the label
    // three columns right of it on the symbol's middle row.
    const std::vector<std::vector<std::string>> vertical =
        utf8 ? std::vector<std::vector<std::string>>{{" ⊃ ", " ⊃ ", " ⊃ "},
                                                     {"─┴─", "─┬─"},
                                                     {"┌┴┐", "│ │", "└┬┘"},
                                                     {"╭┴╮", "│~│", "╰┬╯"},
                                                     {"╭┴╮", "│↑│", "╰┬╯"}}
             : std::vector<std::vector<std::string>>{{" ) ", " ) ", " ) "},
                                                     {"---", "---"},
                                                     {"+-+", "| |", "+-+"},
                                                     {".-.", "(~)", "'-'"},
                                                     {".-.", "(^)", "'-'"}};
    // x is the centre column of the symbol and y its top row. Both start at 1, since the match
    // looks at the cell to the left and at the lead above.
    for (int y = 1; y < static_cast<int>(g.size()); ++y)
        for (int x = 1; x < static_cast<int>(g[y].size()); ++x)
            for (const auto& rows : vertical) {
                bool match = true;
                for (size_t k = 0; k < rows.size() && match; ++k) {
                    const Grid pattern = gridOf(rows[k]);
                    for (int dx = -1; dx <= 1 && match; ++dx) {
                        const std::string want = pattern[0][static_cast<size_t>(dx + 1)];
                        // A blank of the pattern matches anything but a glyph of a symbol.
                        match = want == " " ? at(x + dx, y + static_cast<int>(k)) != "⊃" || dx == 0
                                            : at(x + dx, y + static_cast<int>(k)) == want;
                    }
                }
                // The first cell under the symbol; together with the one at y - 1 it forms the two
                // terminals.
                const int below = y + static_cast<int>(rows.size());
                if (!match || at(x, y - 1) == " " || at(x, below) == " ") continue;
                // An ASCII capacitor's plates look like wire: the ends must be vertical.
                if (!utf8 && rows[0] == "---" && (at(x, y - 1) != "|" && at(x, y - 1) != "+")) continue;
                // Claims the glyphs and the whole centre column. The blanks beside a coil stay
                // free, so a wire passing there still conducts.
                for (size_t k = 0; k < rows.size(); ++k)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (gridOf(rows[k])[0][static_cast<size_t>(dx + 1)] != " " || dx == 0)
                            symbolCells.insert({x + dx, y + static_cast<int>(k)});
                const int labelRow = y + static_cast<int>(rows.size()) / 2 - (rows.size() == 2 ? 0 : 0);
                bool labelled = false;
                for (const Label& l : labelsOnRow(g[static_cast<size_t>(rows.size() == 2 ? y + 1 : labelRow)]))
                    if (l.x == x + 3) {
                        found.push_back({l, {{x, y - 1}, {x, below}}});
                        labelled = true;
                    }
                if (!labelled) r.problems.push_back("a vertical symbol without a label at column " + std::to_string(x));
            }

    // Wires: each glyph's directions; neighbours joined where both point at each other.
    const auto directions = [&](int x, int y) -> int {
        // The result adds up the open sides of a glyph: ┌ is 10, down 2 plus right 8, and ╧ is 1,
        // open to the wire above. ASCII has one + for corners, branches and crossings, so it opens
        // to all four sides and the neighbour decides which of them connect.
        if (symbolCells.count({x, y})) return 0;
        const std::string c = at(x, y);
        if (!utf8) return c == "-" ? 12 : c == "|" ? 3 : c == "+" ? 15 : 0;
        static const std::map<std::string, int> table = {{"─", 12}, {"│", 3},  {"┌", 10}, {"┐", 6},
                                                         {"└", 9},  {"┘", 5},  {"├", 11}, {"┤", 7},
                                                         {"┬", 14}, {"┴", 13}, {"┼", 15}, {"╧", 1}};
        const auto it = table.find(c);
        return it == table.end() ? 0 : it->second;
    }; // 1 up, 2 down, 4 left, 8 right
    for (int y = 0; y < static_cast<int>(g.size()); ++y)
        for (int x = 0; x < static_cast<int>(g[y].size()); ++x) {
            const int d = directions(x, y);
            // Looking right and down visits a pair of neighbours once. Both must open towards each
            // other, so a │ standing next to a ─ stays apart from it.
            if ((d & 8) && (directions(x + 1, y) & 4)) r.nets.join(id(x, y), id(x + 1, y));
            if ((d & 2) && (directions(x, y + 1) & 1)) r.nets.join(id(x, y), id(x, y + 1));
        }
    // Ground marks and continuation marks.
    const std::string ground = utf8 ? "═╧═" : "===";
    const std::string into = utf8 ? "»" : ">";
    std::map<std::string, std::vector<int>> marks;
    for (int y = 0; y < static_cast<int>(g.size()); ++y) {
        const auto& row = g[static_cast<size_t>(y)];
        // Ground is joined at the cell above the middle of the mark, because "=" in the ASCII mark
        // is not a wire and would not carry the connection.
        for (int x = 1; x + 1 < static_cast<int>(row.size()); ++x)
            if (at(x - 1, y) + at(x, y) + at(x + 1, y) == ground) r.nets.join(id(x, y - 1), 0);
        // "k»" at the start of a row, "»k" at its end.
        size_t x = 0;
        // In "2»─" the number is 2, the mark is in column 1 and the wire goes on in column 2, the
        // cell that is stored.
        std::string number;
        while (x < row.size() && std::isdigit(static_cast<unsigned char>(row[x][0]))) number += row[x++];
        if (!number.empty() && x < row.size() && row[x] == into)
            marks[number].push_back(id(static_cast<int>(x) + 1, y));
        // Searches from the right for the mark that has a digit behind it. The rest of the row is
        // the key, so "─»2" is stored under 2 with the cell left of the mark; a blank after the
        // number would make a different key and leave the mark unpaired.
        for (size_t e = row.size(); e-- > 0;)
            if (row[e] == into && e + 1 < row.size() && std::isdigit(static_cast<unsigned char>(row[e + 1][0]))) {
                std::string tail;
                for (size_t k = e + 1; k < row.size(); ++k) tail += row[k];
                marks[tail].push_back(id(static_cast<int>(e) - 1, y));
                break;
            }
    }
    for (const auto& [number, ends] : marks) {
        // One end comes from the row that breaks off and one from the row that goes on. Ends that
        // share a number are joined even when the count is wrong, so the nets can still be
        // compared.
        if (ends.size() != 2) r.problems.push_back("continuation mark " + number + " not in a pair");
        for (size_t k = 1; k < ends.size(); ++k) r.nets.join(ends[0], ends[k]);
    }
    for (const auto& [label, ends] : found) {
        if (r.parts.count(label.name)) r.problems.push_back(label.name + " drawn twice");
        r.parts[label.name] = {id(ends.first.first, ends.first.second), id(ends.second.first, ends.second.second)};
        r.labels[label.name] = label.value;
    }
    // A short load shows as its word beside a plain wire.
    return r;
}

// Counts the bytes that begin a character, which equals the columns for characters one column
// wide: "µH" gives 2.
int columnsOf(const std::string& row) {
    int n = 0;
    for (unsigned char c : row) n += (c & 0xc0) != 0x80;
    return n;
}

void checkDrawing(const ladder::Ladder& l, exports::Charset charset, const std::string& what) {
    const bool utf8 = charset == exports::Charset::Utf8;
    const std::string text = exports::ladderDrawing(exports::schematicLayout(l, charset), charset);
    std::istringstream rows(text);
    for (std::string row; std::getline(rows, row);) EXPECT_LE(columnsOf(row), 80) << what << "\n" << text;
    ReadBack drawn = readDrawing(text, utf8);
    for (const std::string& p : drawn.problems) ADD_FAILURE() << what << ": " << p << "\n" << text;
    ModelNetlist model(l);
    // values holds the coils and capacitors alone; sources and resistors are checked through the
    // nets further down. A part not drawn gets an empty label from the map and fails the
    // comparison.
    for (const auto& [name, value] : model.values) {
        const exports::Unit unit = name[0] == 'L' ? exports::Unit::Henry : exports::Unit::Farad;
        EXPECT_EQ(drawn.labels[name], exports::partValueText(value, unit, charset)) << what << ": " << name << "\n"
                                                                                    << text;
        // The label once: its name as a word appears once in the whole drawing.
        size_t count = 0;
        // The blank after the name keeps L1 from matching L1.2, and the test of the character
        // before it drops hits inside a longer word.
        for (size_t at = text.find(name + " "); at != std::string::npos; at = text.find(name + " ", at + 1))
            count += at == 0 || text[at - 1] == ' ' || text[at - 1] == '\n';
        EXPECT_EQ(count, 1u) << what << ": " << name << "\n" << text;
    }
    // Also fails when a part is absent from either side, as its name would then be missing from
    // the sets.
    EXPECT_EQ(incidence(drawn.parts, drawn.nets), incidence(model.parts, model.nets)) << what << "\n" << text;
}

TEST(SchematicDrawing, TopologyReadBackEqualsTheLadder) {
    for (const auto& c : schematic_cases::randomCases()) {
        const ladder::Design d = schematic_cases::designOf(c.options);
        // The complete text, with headings and both variants, is measured here; checkDrawing draws
        // and measures one ladder at a time.
        std::istringstream rows(exports::schematicText(d, exports::Charset::Utf8));
        for (std::string row; std::getline(rows, row);) EXPECT_LE(columnsOf(row), 80) << c.name << ": " << row;
        for (size_t v = 0; v < d.variants.size(); ++v)
            for (exports::Charset charset : {exports::Charset::Utf8, exports::Charset::Ascii})
                checkDrawing(d.variants[v], charset,
                             c.name + " variant " + std::to_string(v + 1) +
                                 (charset == exports::Charset::Utf8 ? " utf8" : " ascii"));
    }
}

TEST(SchematicDrawing, AWideLadderWrapsWithMarks) {
    DesignOptions o;
    o.filter = "bandpass";
    o.order = "9";
    o.response = "elliptic";
    o.ripple = "0.1";
    o.attenuation = "60";
    o.f1 = "1e6";
    o.f2 = "1.5e6";
    o.rs = "50";
    o.rl = "50";
    const ladder::Design d = schematic_cases::designOf(o);
    const std::string text = exports::schematicText(d, exports::Charset::Utf8);
    // The literal is split because a hex escape swallows the hex digits that follow: "\xbb1" would
    // be read as one number. This looks for the mark at the end of a broken row, the next check
    // for its partner at the start of the row that continues it.
    EXPECT_NE(text.find("\xc2\xbb"
                        "1"),
              std::string::npos);
    EXPECT_NE(text.find("1\xc2\xbb"), std::string::npos);
    EXPECT_NE(text.find("Variant 1\n"), std::string::npos);
    EXPECT_NE(text.find("Variant 2\n"), std::string::npos);
    for (const auto& l : d.variants) checkDrawing(l, exports::Charset::Ascii, "wide");
}

// The drawing as a terminal shows it, in both locales: the pane holds the
// program's rows exactly, box drawing under UTF-8 and ASCII under C.
TEST(SchematicDrawing, UnderTmuxInBothLocales) {
    if (!TmuxSession::available()) GTEST_SKIP() << "no tmux";
    for (const char* locale : {"C.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        TmuxSession tmux(std::string("LC_ALL=") + locale + " " + LCLADDER_BINARY +
                             " design -n 3 --rs 50 --rl 50 --fc 1M --format schematic",
                         "xterm", 80, 60);
        // Variant 2 is drawn last, and waiting for the exit as well makes sure its rows are
        // complete before the screen is read.
        ASSERT_TRUE(tmux.waitFor("Variant 2"));
        ASSERT_EQ(tmux.waitForExit(), 0);
        const std::string screen = tmux.screen();
        const bool utf8 = std::string(locale) == "C.UTF-8";
        for (const char* label : {"L1 ", "C2 ", "L3 ", "RS 50 ", "RL 50 "})
            EXPECT_NE(screen.find(label), std::string::npos) << screen;
        // Comparing with utf8 tests both directions: the line glyph must be there under UTF-8 and
        // absent under C.
        EXPECT_EQ(screen.find("\xe2\x94\x80") != std::string::npos, utf8) << screen; // ─
        EXPECT_EQ(screen.find(" ohm", screen.find("Variant 1")) != std::string::npos, !utf8) << screen;
        std::istringstream rows(screen);
        for (std::string row; std::getline(rows, row);) EXPECT_LE(columnsOf(row), 80);
        // The pane's rows read back to the ladder, as the drawing does.
        DesignOptions o;
        // Has to describe the same design as the command line given to tmux above, or the nets
        // cannot agree.
        o.order = "3";
        o.rs = "50";
        o.rl = "50";
        o.fc = "1e6";
        const ladder::Design d = schematic_cases::designOf(o);
        // Cuts out the first variant alone. Both drawings contain RS and RL, and readDrawing keeps
        // one entry per name, so the second would overwrite the first.
        const size_t second = screen.find("Variant 2");
        const size_t first = screen.find("Variant 1");
        ASSERT_NE(first, std::string::npos);
        const ReadBack drawn = readDrawing(screen.substr(first, second - first), utf8);
        ModelNetlist model(d.variants[0]);
        // incidence needs nets it may change, and drawn is const.
        ReadBack copy = drawn;
        EXPECT_EQ(incidence(copy.parts, copy.nets), incidence(model.parts, model.nets)) << screen;
    }
}

} // namespace
