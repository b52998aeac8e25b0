// The help page is laid out here rather than by CLI11's formatter, which
// shows its own notation (value checks, exclusions) and runs past 80
// columns. Groups follow the README's; an option that no group names is
// listed under "Other options", so none is ever left out.
#include "cli/design_help.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// Help text starts after 28 characters and may fill the line to 80, which leaves 52 for a
// description.
constexpr size_t kWidth = 80;
constexpr size_t kTextColumn = 28;

// Each name is written with its dashes because make_help compares it whole with what longName
// returns.
struct Group {
    const char* title;
    std::vector<std::string_view> options;
};

// The table decides the order of the page as well as the grouping. A name that matches no option
// is skipped without a message, and one put in two groups would be printed twice.
const std::vector<Group>& groups() {
    static const std::vector<Group> kGroups{
        {"The filter", {"--lowpass", "--highpass", "--bandpass", "--bandstop", "--order", "--response", "--ripple",
                        "--attenuation", "--edge"}},
        {"Terminations and frequencies", {"--rs", "--rl", "--fc", "--f1", "--f2", "--f0", "--bw"}},
        {"Band-pass as coupled resonators", {"--topology", "--resonator-l", "--resonator-c", "--refine"}},
        {"Output", {"--format", "--output", "--variant", "--values"}},
        {"Response, plot and figures", {"--ql", "--qc", "--stop", "--from", "--to", "--points", "--linear", "--z0"}},
        {"Standard values and tolerances",
         {"--series", "--series-l", "--series-c", "--retune", "--tolerance", "--tolerance-l", "--tolerance-c",
          "--trials", "--seed", "--threads", "--max-ripple", "--min-attenuation", "--max-loss-at-fc",
          "--min-return-loss"}},
        {"Batches", {"--batch"}},
    };
    return kGroups;
}

// make_help indents only the start of an example by two spaces, so a continuation line carries its
// own indent after the embedded line break.
constexpr const char* kExamples[] = {
    "lcladder design -n 5 --ripple 0.5 --rs 50 --rl 50 --fc 1MHz",
    "lcladder design -n 5 --rs 50 --rl 50 --fc 10.7M --format json -o lpf.json",
    "lcladder design --bandpass -n 4 --ripple 0.1 --rs 50 --rl 50 \\\n"
    "    --f1 9M --f2 11M --format svg -o bpf.svg",
    "lcladder design --response elliptic -n auto --ripple 0.1 --stop 1.5MHz \\\n"
    "    --attenuation 60 --rs 50 --rl 50 --fc 1MHz",
    "lcladder design --highpass -n 4 --rl 600 --fc 300Hz --format spice \\\n"
    "    | ngspice -b /dev/stdin",
};

// The long name of an option (CLI11 keeps the names without dashes).
std::string longName(const CLI::Option& o) {
    // With several long names the first stands for the option. Group tables must use that one, or
    // the option falls through to the last section.
    return o.get_lnames().empty() ? std::string() : "--" + o.get_lnames().front();
}

// CLI11 appends its checks to the type name ("N:INT in [1 - 256]").
std::string typeName(const CLI::Option& o) { return o.get_type_name().substr(0, o.get_type_name().find(':')); }

// A list of choices too long for the option's column goes into its text.
bool choicesInText(const CLI::Option& o) {
    // The 6 is the two-space indent plus the four characters of a short name such as "-n, ". For
    // --format the sum is 6 + 8 + 1 = 15, so a choice list of up to 25 characters stays beside the
    // name and a longer one moves.
    const std::string type = typeName(o);
    return type.find('|') != std::string::npos && 6 + longName(o).size() + 1 + type.size() > kWidth - 40;
}

std::string optionWords(const CLI::Option& o) {
    std::string words;
    for (const std::string& s : o.get_snames()) words += "-" + s + ", ";
    // Four blanks take the place of "-n, ", so long names line up whether or not a short one
    // exists.
    if (words.empty()) words = "    ";
    words += longName(o);
    // A flag expects no value and so shows no type.
    if (o.get_expected_min() > 0) {
        std::string type = typeName(o);
        if (choicesInText(o)) {
            // The placeholder is the long name without dashes in capitals: --format gives FORMAT,
            // while optionText spells out the choices.
            type = longName(o).substr(2);
            for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        words += " " + type;
    }
    return words;
}

std::string optionText(const CLI::Option& o) {
    if (!choicesInText(o)) return o.get_description();
    std::string choices = typeName(o);
    // The search resumes at the inserted comma, and the replacement holds no bar, so the loop
    // ends.
    for (size_t at = 0; (at = choices.find('|', at)) != std::string::npos;) choices.replace(at, 1, ", ");
    return o.get_description() + ": " + choices;
}

// Words wrapped to the width, the first line after `lead`, the others
// indented to `column`.
void wrapped(std::ostream& out, const std::string& lead, const std::string& text, size_t column = kTextColumn) {
    std::string line = lead;
    // A lead of 27 characters or more gets a line of its own; one of 26 still leaves two blanks
    // before the text. Without the test for column 0, the empty lead of the introduction would
    // print a blank line.
    if (column > 0 && line.size() + 1 >= column) {
        out << line << "\n";
        line.clear();
    }
    line.resize(std::max(line.size(), column), ' ');
    // Reading by words collapses runs of spaces and line breaks in the text, so descriptions can't
    // carry their own layout.
    std::istringstream words(text);
    bool first = true;
    for (std::string word; words >> word;) {
        // A line may reach exactly 80 characters. The first word on a line is never wrapped, so
        // one too long for the width overruns it instead of leaving an empty line before it.
        if (!first && line.size() + 1 + word.size() > kWidth) {
            out << line << "\n";
            line = std::string(column, ' ');
            // The indent already separates the word, so no extra space is added.
            first = true;
        }
        line += (first ? "" : " ") + word;
        first = false;
    }
    out << line << "\n";
}

class DesignHelp : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
        std::ostringstream out;
        out << "Usage: lcladder design [OPTIONS]\n\n";
        wrapped(out, "", "One design from the command line, written as text, json, csv, a SPICE netlist, "
                         "a response table, a terminal plot, an SVG picture, a Touchstone file, or the "
                         "ladder drawn as a schematic (terminal, SVG, KiCad, LTspice). "
                         "Numbers take a prefix and a unit: 1M, 1MHz, 2.2k, 4.7kohm, 0.5dB (M mega, "
                         "m milli).",
                0);
        std::vector<const CLI::Option*> listed;
        // An option with only a short name is dropped here and appears in no section.
        const auto options = app->get_options([](const CLI::Option* o) { return !o->get_lnames().empty(); });
        auto show = [&](const CLI::Option* o) {
            wrapped(out, "  " + optionWords(*o), optionText(*o));
            listed.push_back(o);
        };
        for (const Group& g : groups()) {
            // The heading waits for the first match, so a group whose options are all absent
            // prints nothing.
            bool titled = false;
            for (std::string_view name : g.options) {
                for (const CLI::Option* o : options) {
                    if (longName(*o) != name) continue;
                    if (!titled) out << "\n" << g.title << ":\n";
                    titled = true;
                    show(o);
                }
            }
        }
        bool titled = false;
        // What show has not recorded in listed is printed here, in the order the app holds it.
        for (const CLI::Option* o : options) {
            if (std::find(listed.begin(), listed.end(), o) != listed.end()) continue;
            if (!titled) out << "\nOther options:\n";
            titled = true;
            show(o);
        }
        out << "\nExamples:\n";
        for (const char* example : kExamples) out << "  " << example << "\n";
        out << "\nSee lcladder(1) for the formats, the figures and the exit status.\n";
        return out.str();
    }
};

// The option of a word (--name, --name=value, -n, -n5), or none.
const CLI::Option* optionOf(const CLI::App& design, const std::string& word, bool& valueAttached) {
    // valueAttached tells the caller whether the value is inside the word: true for --fc=1M and
    // -n5, false for --fc and -n, whose value would be the next word.
    valueAttached = false;
    if (word.size() > 2 && word[0] == '-' && word[1] == '-') {
        const size_t equals = word.find('=');
        valueAttached = equals != std::string::npos;
        return design.get_option_no_throw(word.substr(0, equals));
    }
    valueAttached = word.size() > 2;
    return design.get_option_no_throw(word.substr(0, 2));
}

bool optionLike(const std::string& word) {
    // A negative number is a value, not an option.
    return word.size() >= 2 && word[0] == '-' && !std::isdigit(static_cast<unsigned char>(word[1])) &&
           word[1] != '.';
}

std::string nearestOption(const CLI::App& design, const std::string& word) {
    const std::string name = word.substr(0, word.find('='));
    std::string best;
    // Only a strictly smaller distance replaces the best, so the first of equally near names wins
    // and an empty result means none was close. -rs, for instance, is one edit from --rs.
    int bestDistance = 3; // at most two edits away
    for (const CLI::Option* o : design.get_options()) {
        for (const std::string& l : o->get_lnames()) {
            const int d = spellingDistance(name, "--" + l);
            if (d < bestDistance) {
                bestDistance = d;
                best = "--" + l;
            }
        }
    }
    return best;
}

} // namespace

void useDesignHelp(CLI::App& design) { design.formatter(std::make_shared<DesignHelp>()); }

int spellingDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the fewest edits that turn the first i characters of a into the first j of b; the
    // first row and column are pure insertions or deletions.
    std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            // Two neighbouring letters swapped count as one edit: --rippel is 1 from --ripple,
            // where substitutions alone would make it 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

std::optional<std::string> strayDesignWords(const CLI::App& design, const std::vector<std::string>& words) {
    std::vector<std::string> unknown, stray;
    // The key is the whole word, so --fc=1M and --fc=2M are separate entries. Unknown words are
    // kept too, with a null option.
    std::unordered_map<std::string, std::pair<const CLI::Option*, bool>> seen;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Words after a bare -- are not examined.
        if (word == "--") break;
        if (!optionLike(word)) {
            stray.push_back(word);
            continue;
        }
        // A long line repeats its words: each is looked up among the
        // options once.
        auto known = seen.find(word);
        if (known == seen.end()) {
            bool attached = false;
            const CLI::Option* option = optionOf(design, word, attached);
            known = seen.emplace(word, std::make_pair(option, attached)).first;
        }
        const auto [option, attached] = known->second;
        if (!option) {
            std::string hint = nearestOption(design, word);
            unknown.push_back(word + (hint.empty() ? "" : " (did you mean " + hint + "?)"));
            continue;
        }
        // The next word is skipped whatever it looks like, so a value beginning with a dash is not
        // taken for an option.
        if (option->get_expected_min() > 0 && !attached) ++i; // its value
    }
    auto joined = [](const std::vector<std::string>& list) {
        std::string text;
        for (const std::string& w : list) text += (text.empty() ? "" : ", ") + w;
        return text;
    };
    // Unknown options are reported alone. The value after a misspelt option also lands in stray,
    // as 0.5 does in "--riple 0.5", and naming it would distract from the real mistake.
    if (!unknown.empty()) return (unknown.size() == 1 ? "unknown option " : "unknown options ") + joined(unknown);
    if (!stray.empty())
        return (stray.size() == 1 ? "unexpected word " : "unexpected words ") + joined(stray) +
               " (every value follows its option)";
    return std::nullopt;
}
