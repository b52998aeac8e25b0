// The design command through the real binary: its options and refusals,
// the number forms it takes, the output file written whole or not at all,
// and its text and json against the dialogue and the design record for the
// same answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/resource.h>

#include <nlohmann/json.hpp>

#include "binary_run.h"
#include "cli/engineering_number.h"
#include "command_run.h"
#include "console/answer_parser.h"
#include "design_steps.h"

namespace {

using Args = std::vector<std::string>;

// The subcommand goes in front, so an option's place in the finished list is one higher than in
// the list passed in: with -n first, its value stands at index 2, which the output file test
// relies on.
Args designArgs(Args extra) {
    Args args{"design"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Text without a line end comes back whole, because find then gives npos. Empty text stays empty,
// which is what a table row with an empty errLine expects.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Binary mode keeps the bytes as they are on disk, so the result can be compared with captured
// output. A file that cannot be opened reads as an empty string, and the comparison fails instead
// of the read.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh directory for one test, removed with its contents at the end of the scope. The output
// file test counts the entries and takes away write permission, so it cannot share a directory
// with anything else.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // A writable array and not a pointer to a literal, because mkdtemp puts the real name over
        // the six X characters in place.
        char name[] = "/tmp/lcladder-design-XXXXXX";
        path = mkdtemp(name);
    }
    // The owner's permissions come back first: a test may leave the directory read-only, and an
    // ordinary user could then not unlink the files in it. The error_code overloads report through
    // their argument, so a failed removal does not throw out of the destructor.
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

// Each row is one run of the command. Status 0 is a result, 2 a refused command line and 1 a
// design that fails while it is calculated. The checks are EXPECT, so a wrong row does not hide
// those after it, and the arguments are joined into the failure text to tell the rows apart.
TEST(DesignCommand, OptionsAndRefusalsGiveTheirStatusAndMessage) {
    const Args good{"-n", "3", "--rs", "50", "--rl", "50", "--fc", "1MHz"};
    const struct {
        // The whole command line after the program's name, so rows without designArgs can test the
        // options and words that stand before a subcommand.
        Args args;
        int status;
        std::string errLine; // the first line of standard error; empty: none
    } cases[] = {
        {{"--version"}, 0, ""},
        {{"-V"}, 0, ""},
        {designArgs(good), 0, ""},
        {designArgs({"-n", "3", "--rs", "50", "--fc", "1k"}), 0, ""},
        {designArgs({"-n", "3", "--rl", "50", "--fc", "1k", "--highpass"}), 0, ""},
        {designArgs({"-n", "4", "--ripple", "0.5", "--edge", "3db", "--rs", "50", "--rl", "75", "--fc", "1k"}), 0, ""},
        {designArgs({"--order", "3", "--rs", "50", "--fc", "1k", "--edge", "3db"}), 0, ""}, // edge without ripple
        {{"--bogus"}, 2, "lcladder: The following argument was not expected: --bogus"},
        {{"bogus"}, 2, "lcladder: The following argument was not expected: bogus"},
        {{"design"}, 2, "lcladder: --order is required"},
        {designArgs({"-n", "3", "--rs", "50"}), 2, "lcladder: --fc is required"},
        {designArgs({"-n", "3", "--fc", "1k"}), 2, "lcladder design: at least one of --rs and --rl is required"},
        {designArgs({"-n", "0", "--rs", "50", "--fc", "1k"}), 2, "lcladder design: N must be 1 to 20"},
        {designArgs({"-n", "21", "--rs", "50", "--fc", "1k"}), 2, "lcladder design: N must be 1 to 20"},
        {designArgs({"-n", "three", "--rs", "50", "--fc", "1k"}), 2, "lcladder design: malformed number for --order: 'three'"},
        {designArgs({"-n", "3", "--ripple", "1e-9", "--rs", "50", "--fc", "1k"}), 2,
         "lcladder design: Am must be 0 or less, or at least 2.6E-07"},
        {designArgs({"-n", "3", "--ripple", "-1", "--rs", "50", "--fc", "1k"}), 2,
         "lcladder design: ripple must not be negative"},
        {designArgs({"-n", "3", "--ripple", "4", "--edge", "3db", "--rs", "50", "--fc", "1k"}), 2,
         "lcladder design: 3 dB BW at odd N needs Am of 3.0103 or less"},
        {designArgs({"-n", "3", "--rs", "0", "--rl", "50", "--fc", "1k"}), 2, "lcladder design: RS must not be 0"},
        {designArgs({"-n", "3", "--rs", "-50", "--rl", "-50", "--fc", "1k"}), 2, "lcladder design: RS must be above 0"},
        {designArgs({"-n", "3", "--rs", "50", "--rl", "0", "--fc", "1k"}), 2, "lcladder design: RL/RS must be above 0"},
        {designArgs({"-n", "3", "--rs", "50", "--rl", "-5", "--fc", "1k"}), 2, "lcladder design: RL/RS must be above 0"},
        {designArgs({"-n", "3", "--rs", "0", "--fc", "1k"}), 2, "lcladder design: RS must not be 0"},
        {designArgs({"-n", "3", "--rl", "0", "--fc", "1k"}), 2, "lcladder design: RL must not be 0"},
        {designArgs({"-n", "3", "--rl", "-1", "--fc", "1k"}), 2, "lcladder design: RL must be above 0"},
        {designArgs({"-n", "3", "--rs", "50", "--fc", "0"}), 2, "lcladder design: Fc must not be 0"},
        {designArgs({"-n", "3", "--rs", "50", "--fc", "-1k"}), 2, "lcladder design: Fc must be above 0"},
        {designArgs({"-n", "3", "--rs", "50", "--fc", "1kV"}), 2, "lcladder design: malformed number for --fc: '1kV'"},
        {designArgs({"-n", "3", "--rs", "5,0", "--fc", "1k"}), 2, "lcladder design: malformed number for --rs: '5,0'"},
        {designArgs({"-n", "3", "--rs", "50", "--fc", "1E39"}), 2, "lcladder design: number out of range for --fc: '1E39'"},
        {designArgs({"-n", "3", "--rs", "50", "--fc", "1k", "--format", "xml"}), 2,
         "lcladder: --format: xml not in {text,json,csv,spice,response,plot,svg,touchstone,schematic,schematic-svg,kicad,ltspice}"},
        {designArgs({"-n", "3", "--rs", "50", "--fc", "1k", "--lowpass", "--highpass"}), 2,
         "lcladder: --lowpass excludes --highpass"},
        {designArgs({"-n", "3", "--rs", "50", "--fc", "1k", "--edge", "half"}), 2,
         "lcladder: --edge: half not in {ripple,3db,3db-peak}"},
        {designArgs({"-n", "3", "--rs", "50", "--fc", "1k", "--variant", "3"}), 2,
         "lcladder: --variant: 3 not in {1,2}"},
        // Steps that fail at run time: exit 1 with the dialogue's message.
        {designArgs({"-n", "3", "--ripple", "1000", "--rs", "50", "--rl", "50", "--fc", "1k"}), 1,
         "lcladder design: Overflow"},
        {designArgs({"-n", "3", "--rs", "50", "--rl", "50", "--fc", "1E-40"}), 1, "lcladder design: Overflow"},
    };
    for (const auto& c : cases) {
        std::string described;
        for (const std::string& a : c.args) described += a + " ";
        const command::Result r = command::run(c.args);
        EXPECT_EQ(r.status, c.status) << described << "\n" << r.err;
        // Comparing the first line alone leaves room for the usage hint below it. In the rows with
        // status 0 both sides are empty, so a warning on standard error would fail them.
        EXPECT_EQ(firstLine(r.err), c.errLine) << described;
        if (c.status == 0) {
            EXPECT_FALSE(r.out.empty()) << described;
        } else {
            EXPECT_EQ(r.out, "") << described; // results only, never a part of them
        }
        // rfind with position 0 tests for a prefix. "lcladder: --fc is required" matches and must
        // carry the hint, while "lcladder design: Fc must not be 0" has a space where the colon
        // would be and is not checked for it.
        if (c.status == 2 && c.errLine.rfind("lcladder: ", 0) == 0) {
            EXPECT_NE(r.err.find("Try 'lcladder"), std::string::npos) << described;
        }
    }
}

// Requested help is a result: status 0, text on standard output and nothing on standard error,
// unlike the hint that goes with a refused command line.
TEST(DesignCommand, HelpAndVersionGoToStandardOutput) {
    const command::Result version = command::run({"--version"});
    // The macro has to expand to a string literal, since the three pieces are joined by literal
    // concatenation.
    EXPECT_EQ(version.out, "lcladder " LCLADDER_VERSION "\n");
    for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"design", "--help"}}) {
        const command::Result help = command::run(args);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_NE(help.out.find("design"), std::string::npos);
        // The number of arguments tells the two help texts apart: --help or -h alone must mention
        // LCLADDER_PRINTER, and the help of design must list --fc.
        EXPECT_NE(help.out.find(args.size() == 1 ? "LCLADDER_PRINTER" : "--fc"), std::string::npos);
    }
}

// A prefixed number is read as the plain decimal it stands for, once: the
// same 32-bit value as typing that decimal into the dialogue.
TEST(EngineeringNumbers, PrefixesAndUnitsGiveTheDialoguesValue) {
    // Case matters for m and M alone: 10MHz is 1E7 but 10mhz is 0.01, while 1meg and 1MEG agree.
    // The exponent is applied before the prefix, so 1.5D2m is 150 thousandths, or 0.15. In
    // 0.3333333333k, rounding to 32 bits before multiplying by 1000 would round twice and could
    // end on a neighbouring value.
    const struct {
        const char* typed;
        const char* plain;
    } same[] = {
        {"10M", "10000000"},    {"10MHz", "1E7"},     {"10mhz", "0.01"},     {"2.2k", "2200"},
        {"4.7kohm", "4700"},    {"4.7KOHMS", "4700"},  {"100n", "100E-9"},    {"0.1u", "1E-7"},
        {"0.1\xc2\xb5", "1E-7"}, {"1meg", "1E6"},     {"1MEG", "1E6"},       {"3.3p", "3.3E-12"},
        {"1G", "1E9"},          {"0.5dB", "0.5"},     {"1e3k", "1E6"},       {"1.5D2m", "0.15"},
        {"50", "50"},           {"1E6", "1000000"},   {"&H10", "16"},        {"-2k", "-2000"},
        {"50\xce\xa9", "50"},   {".5k", "500"},       {"0.3333333333k", "333.3333333"},
    };
    // The units are given in lower case, yet 4.7KOHMS and 10MHz must match them, so units are
    // compared without regard to case. The escaped entry is the UTF-8 form of the capital omega.
    const std::initializer_list<std::string_view> units{"ohms", "ohm", "\xce\xa9", "hz", "db"};
    for (const auto& c : same) {
        const std::optional<float> got = parseEngineeringReal(c.typed, units);
        // The expected value comes from the dialogue's own parser with a single real field, so the
        // test follows the dialogue and not a constant worked out by the C++ compiler.
        const ParsedAnswer plain = parseAnswer(c.plain, {FieldKind::RealField});
        EXPECT_TRUE(got.has_value()) << c.typed;
        // Dereferencing an empty optional is undefined, and the EXPECT above does not leave the
        // loop, so a refused row has to be skipped here.
        if (got) {
            // Exact equality is meant: a difference in the last bit would already give another
            // design than the dialogue's.
            EXPECT_EQ(*got, std::get<float>(plain.values.at(0))) << c.typed;
        }
    }
    // Among the refused forms are a prefix without digits, a space before the prefix, a second
    // prefix, a prefix after a hexadecimal number and a fractional exponent. 1E39 is well formed
    // but lies above the largest 32-bit float, about 3.4E38.
    for (const char* bad : {"", "k", "1x", "1 k", "1,5", "&H10k", "1kk", "e3k", "1E3.5k", "1E39", "Hz"})
        EXPECT_FALSE(parseEngineeringReal(bad, units).has_value()) << bad;
    // Units only where they belong.
    EXPECT_FALSE(parseEngineeringReal("50ohm", {"hz"}).has_value());
}

// One target file goes through the whole test: it is written once, then two attempts to replace it
// fail, and after each the first content must still be there. The last two runs write to a device,
// where there is no earlier content to keep.
TEST(DesignCommand, OutputFileIsWrittenWholeOrNotAtAll) {
    TempDir dir;
    const std::string target = (dir.path / "design.json").string();
    const Args args = designArgs({"-n", "5", "--ripple", "0.5", "--rs", "50", "--rl", "50", "--fc", "1M",
                                  "--format", "json", "-o", target});
    const command::Result written = command::run(args);
    // ASSERT, because the later comparisons mean nothing without a first file.
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    const std::string first = readFile(target);
    // The file must hold the same bytes that the same options send to standard output without -o.
    EXPECT_EQ(first, command::run(designArgs({"-n", "5", "--ripple", "0.5", "--rs", "50", "--rl", "50", "--fc",
                                              "1M", "--format", "json"})).out);

    // A file-size limit below the new file's size: the write fails, the
    // earlier file stays as it was and no temporary file is left.
    Args bigger = args;
    // Index 2 is the value of -n, after "design" and "-n". Order 12 in place of 5 lists more
    // elements, so the new result differs from the old one, and an overwritten file could not pass
    // for an unchanged one.
    bigger[2] = "12";
    // Going past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. Status 1
    // together with the text for EFBIG therefore shows that the command got an error back from the
    // write and reported it itself.
    const command::Result limited = command::run(bigger, [] {
        struct rlimit limit {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.err, "lcladder design: cannot write " + target + ": File too large\n");
    EXPECT_EQ(readFile(target), first);
    // A default-constructed directory iterator is the end, so the distance is the number of
    // entries. One is the target itself; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);

    // A directory the program may not write in (as an unprivileged user
    // when the tests run as root).
    std::filesystem::permissions(dir.path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                               std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    // Reading and searching stay allowed for everyone, so the changed user can still reach the
    // target and what fails is the creation or replacement of a file.
    const command::Result readOnly = command::run(bigger, [] {
        // Root is not held back by permission bits, so the command has to run as another user. The
        // group goes first, because setgid is no longer permitted once the user is changed. If
        // either call fails, status 126 breaks the expectation below, and the run cannot pass for
        // a refused write.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    });
    EXPECT_EQ(readOnly.status, 1);
    EXPECT_EQ(readOnly.err, "lcladder design: cannot write " + target + ": Permission denied\n");
    EXPECT_EQ(readFile(target), first);

    // A device is written in place, and its failure reported.
    const command::Result full = command::run(designArgs({"-n", "3", "--rs", "50", "--fc", "1k", "-o", "/dev/full"}));
    // Writes to /dev/full fail with ENOSPC, which gives a full disk without filling one.
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "lcladder design: cannot write /dev/full: No space left on device\n");
    // Renaming a finished temporary file over the target would have put a regular file in the
    // device's place, so its type is checked after the run.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    // Standard output that cannot take the result is a failure too.
    const command::Result stdoutFull = command::run(designArgs({"-n", "3", "--rs", "50", "--fc", "1k"}), [] {
        // dup2 makes the device descriptor 1, so the command starts with a standard output that
        // opens normally and fails when data is written to it.
        const int fd = open("/dev/full", O_WRONLY);
        dup2(fd, 1);
    });
    EXPECT_EQ(stdoutFull.status, 1);
    EXPECT_EQ(stdoutFull.err, "lcladder design: cannot write standard output\n");
}

namespace {

// One random design the dialogue accepts, as its answers in the dialogue's
// words and as the command's options.
struct RandomDesign {
    // These are the dialogue's menu numbers: type 1 is low-pass and 2 high-pass, termination 1
    // doubly and 2 singly, bandwidth 1 the ripple edge and 2 the 3 dB point, side 1 the source and
    // 2 the load. The side is drawn for doubly terminated designs too, but neither form uses it
    // there.
    int type, order, termination, bandwidth, side;
    // Kept as text, so the dialogue and the command are given the same digits and no conversion in
    // between can make their results differ.
    std::string am, rs, rl, fc;

    std::string dialogueScript() const {
        std::string s = std::to_string(type) + "," + std::to_string(order) + "," + am + "\n";
        s += std::to_string(termination) + "\n";
        if (termination == 1) s += rs + "," + rl + "\n";
        // The bandwidth question is not asked for Butterworth. The comparison is on text, so that
        // case has to be spelled exactly "0", as randomDesigns does.
        if (am != "0") s += std::to_string(bandwidth) + "\n";
        s += "N\n";
        if (termination == 1) {
            s += fc + "\n";
        } else {
            // A singly terminated design has one resistor, and its value shares a line with the
            // frequency after the side is chosen.
            s += std::to_string(side) + "\n" + fc + "," + (side == 1 ? rs : rl) + "\n";
        }
        // The two N lines decline the offers after variant 1 and variant 2. The dialogue is then
        // back at its first question, so scripts can simply be joined.
        return s + "N\nN\n";
    }

    // The ripple and the band edge are passed for Butterworth as well, where bandwidth is 1 and
    // the edge therefore "ripple".
    Args commandArgs(const std::string& format) const {
        Args a{"design", type == 1 ? "--lowpass" : "--highpass", "-n", std::to_string(order), "--ripple", am,
               "--edge", bandwidth == 2 ? "3db" : "ripple", "--fc", fc, "--format", format};
        // There is no option for the termination: giving both resistances makes the design doubly
        // terminated, and giving one makes it singly terminated with the resistor at that end.
        if (termination == 1 || side == 1) a.insert(a.end(), {"--rs", rs});
        if (termination == 1 || side == 2) a.insert(a.end(), {"--rl", rl});
        return a;
    }
};

// The same seed gives the same designs again with the same standard library, so a failure can be
// repeated. Adding or moving a draw changes the designs that come after it.
std::vector<RandomDesign> randomDesigns(int count, unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Four significant digits are short enough to read in a failure message, and the rounded text
    // itself becomes the answer, so there is no hidden longer value.
    auto decimal = [&](double lo, double hi) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4g", std::uniform_real_distribution<double>(lo, hi)(rng));
        return std::string(text);
    };
    std::vector<RandomDesign> designs;
    while (static_cast<int>(designs.size()) < count) {
        RandomDesign d;
        d.type = pick(1, 2);
        // Orders stop at 12, the dialogue's limit, although the command accepts up to 20.
        d.order = pick(1, 12);
        d.termination = pick(1, 2);
        // Two of the three outcomes give a Chebyshev design, the rest Butterworth.
        const bool chebyshev = pick(0, 2) > 0;
        d.bandwidth = chebyshev ? pick(1, 2) : 1;
        // The dialogue refuses the 3 dB point at odd N when the ripple is above 3.0103, so the
        // range stops at 3.0 there and goes to 6.0 otherwise. A refused answer would put the rest
        // of the script out of step.
        d.am = chebyshev ? decimal(0.01, d.bandwidth == 2 && d.order % 2 == 1 ? 3.0 : 6.0) : "0";
        d.side = pick(1, 2);
        d.rs = decimal(1, 1000);
        // Both ways round, and now and then a load that must be replaced.
        d.rl = pick(0, 4) == 0 ? d.rs : decimal(1, 1000);
        // A number from 1 to 9 prints without an exponent under %.4g, so one can be appended:
        // 3.142 and 6 become 3.142E6.
        d.fc = decimal(1, 9) + "E" + std::to_string(pick(0, 9));
        designs.push_back(d);
    }
    return designs;
}

// Each prompt is matched at the start of the line, with its closing space. A prompt missing from
// this list would be taken for a line of results and end up in the next block.
bool isQuestion(const std::string& line) {
    for (const char* prompt : {"Type, N, Am(dB)? ", "1. Doubly terminated  2. Singly terminated? ", "RS, RL? ",
                               "Specify:  1. Ripple BW, 2. 3 dB BW? ", "Print results? ", "Fc? ",
                               "1. Source resistor   2. Load resistor? ", "Fc(Hz), RS? ", "Fc(Hz), RL? "})
        if (line.rfind(prompt, 0) == 0) return true;
    return false;
}

// The blocks the dialogue showed before each "Print results" question, in
// the command's text form: each block as shown, the empty line before the
// question after it, and without the empty line that follows the question
// before a variant.
std::vector<std::string> dialogueBlocks(const std::string& transcript) {
    std::vector<std::string> blocks;
    std::string current;
    std::istringstream in(transcript);
    std::string line;
    while (std::getline(in, line)) {
        // The block is stored before the prompt is tested as a question, since that test empties
        // current. Lines gathered ahead of any other question, such as the title, are dropped
        // there and reach no block.
        if (line.rfind("Print results? ", 0) == 0) {
            // A newline at the front means that the first collected line was empty. The empty()
            // test has to come first, because front() may not be called on an empty string.
            if (!current.empty() && current.front() == '\n') current.erase(0, 1);
            blocks.push_back(current);
        }
        if (isQuestion(line)) {
            current.clear();
        } else {
            current += line + "\n";
        }
    }
    return blocks;
}

} // namespace

// The command's text is the dialogue's blocks for the same answers, the
// lines of a load that cannot be realised included.
TEST(DesignCommand, TextIsTheDialoguesBlocks) {
    // A fixed seed, and all 300 scripts in one run of the dialogue, so values left over from one
    // design would show up as differences in the next.
    const std::vector<RandomDesign> designs = randomDesigns(300, 20261222);
    std::string script;
    for (const RandomDesign& d : designs) script += d.dialogueScript();
    // Type 0 in the added last line ends the dialogue normally.
    const binary::Result dialogue = binary::run(LCLADDER_BINARY, script + "0,0,0\n", "/dev/null");
    ASSERT_EQ(dialogue.status, 0);
    const std::vector<std::string> blocks = dialogueBlocks(dialogue.output);
    // Three offers per design: the prototype and the two variants. ASSERT, because the loop
    // indexes up to 3 * i + 2, and another count means that the answers got out of step with the
    // questions.
    ASSERT_EQ(blocks.size(), 3 * designs.size());
    int replaced = 0;
    for (size_t i = 0; i < designs.size(); ++i) {
        const command::Result text = command::run(designs[i].commandArgs("text"));
        ASSERT_EQ(text.status, 0) << designs[i].dialogueScript() << text.err;
        // The three blocks are joined without a separator, as each already ends with the empty
        // line that stood before its question.
        EXPECT_EQ(text.out, blocks[3 * i] + blocks[3 * i + 1] + blocks[3 * i + 2]) << designs[i].dialogueScript();
        replaced += text.out.find("not realizable") != std::string::npos;
    }
    EXPECT_GT(replaced, 0); // the random designs reach the replaced load
}

// Every value in the json is the stored 32-bit field, written as the
// shortest decimal that reads back to it.
TEST(DesignCommand, JsonValuesAreTheStoredFields) {
    for (const RandomDesign& d : randomDesigns(150, 7)) {
        const command::Result run = command::run(d.commandArgs("json"));
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json j = nlohmann::json::parse(run.out);

        // The same answers go through the calculation steps inside the test, and the json is
        // compared with the record they leave.
        steps::Bench bench;
        steps::Answers a;
        a.type = static_cast<int16_t>(d.type);
        a.N = static_cast<int16_t>(d.order);
        a.Am = std::stof(d.am);
        a.bandwidth = static_cast<int16_t>(d.bandwidth);
        a.termination = static_cast<int16_t>(d.termination);
        // A singly terminated design keeps its one resistance in RS even when the resistor is at
        // the load, so side 2 takes the load's text here.
        a.RS = std::stof(d.termination == 1 || d.side == 1 ? d.rs : d.rl);
        a.RL = std::stof(d.rl);
        a.Fc = std::stof(d.fc);
        a.side = static_cast<int16_t>(d.side);
        const DesignRecord& r = bench.runAndScale(a);

        // The value is written out and read back straight to 32 bits. A null would make stof
        // throw, so fields that may be null are tested with is_null instead.
        auto asFloat = [](const nlohmann::json& v) { return std::stof(v.dump()); };
        // Tries 1 to 9 digits and stops at the first text that reads back to the same float; nine
        // are enough for a finite 32-bit value. For 0.1f one digit does, giving 0.1. Compared as
        // doubles, 0.1 and 0.100000001 differ although both read back to that float, so a longer
        // form than needed is caught.
        auto shortest = [](float f) {
            char text[32];
            for (int digits = 1; digits <= 9; ++digits) {
                std::snprintf(text, sizeof text, "%.*g", digits, f);
                if (std::strtof(text, nullptr) == f) break;
            }
            return std::stod(text);
        };
        const std::string what = d.dialogueScript();
        EXPECT_EQ(j["design"]["order"], d.order);
        EXPECT_EQ(j["design"]["fc"].get<double>(), shortest(r.Fc)) << what;
        ASSERT_EQ(j["prototype"]["g"].size(), static_cast<size_t>(r.N));
        // The record counts elements from 1 and the json array from 0, hence k - 1 on one side.
        for (int k = 1; k <= r.N; ++k) {
            EXPECT_EQ(asFloat(j["prototype"]["g"][k - 1]), r.protoValue[k]) << what;
            EXPECT_EQ(j["prototype"]["g"][k - 1].get<double>(), shortest(r.protoValue[k])) << what;
        }
        if (d.termination == 1) {
            EXPECT_EQ(asFloat(j["prototype"]["insertion_loss_db"]), r.insertionLoss) << what;
            EXPECT_EQ(asFloat(j["prototype"]["resistance_ratio"][0]), r.resistanceRatio) << what;
            // The calculation overwrites RL when the load cannot be realised. An RL still equal to
            // the answer means that nothing was replaced, and the json must then hold null.
            EXPECT_EQ(j["load_replaced"].is_null(), r.RL == a.RL) << what;
        } else {
            EXPECT_TRUE(j["prototype"]["insertion_loss_db"].is_null());
            // The end without a resistor has no value: the load when the resistor is at the
            // source, otherwise the source.
            EXPECT_TRUE(j["design"][d.side == 1 ? "rl" : "rs"].is_null());
        }
        // Variants are numbered from 1 in the record as well, while their json array starts at 0.
        for (int v = 1; v <= 2; ++v) {
            const nlohmann::json& elements = j["variants"][v - 1]["elements"];
            ASSERT_EQ(elements.size(), static_cast<size_t>(r.N));
            for (int k = 1; k <= r.N; ++k)
                EXPECT_EQ(asFloat(elements[k - 1]["value"]), r.ladderValue[v][k]) << what << " variant " << v;
        }
    }
}

// The worked design (Chebyshev 0.5 dB, N = 3, 50 and 100 ohm, 1 MHz): its
// listing shows L 1= 2.3420E-05, C 2= 2.0699E-09, L 3= 1.7430E-05 and
// C 1= 3.4859E-09, L 2= 1.0349E-05, C 3= 4.6840E-09.
TEST(DesignCommand, CsvHasOneRowPerElementOfBothVariants) {
    const command::Result csv = command::run({"design", "-n", "3", "--ripple", "0.5", "--rs", "50", "--rl", "100",
                                              "--fc", "1MHz", "--format", "csv"});
    ASSERT_EQ(csv.status, 0);
    // Each text holds a row up to and including its last comma, so what follows it in the row is
    // the value alone.
    const std::vector<std::pair<std::string, double>> expected = {
        {"1,1,L1,L,series,", 2.3420e-05}, {"1,2,C2,C,shunt,", 2.0699e-09}, {"1,3,L3,L,series,", 1.7430e-05},
        {"2,1,C1,C,shunt,", 3.4859e-09},  {"2,2,L2,L,series,", 1.0349e-05}, {"2,3,C3,C,shunt,", 4.6840e-09},
    };
    std::istringstream rows(csv.out);
    std::string row;
    ASSERT_TRUE(std::getline(rows, row));
    // getline removes the newline but leaves the carriage return, which is why it appears in the
    // expected header.
    EXPECT_EQ(row, "variant,position,name,kind,placement,value\r");
    for (const auto& [prefix, value] : expected) {
        ASSERT_TRUE(std::getline(rows, row));
        ASSERT_EQ(row.back(), '\r'); // RFC 4180 line ends
        EXPECT_EQ(row.substr(0, prefix.size()), prefix);
        // The listing rounds to five significant digits, at most half a unit in the last place:
        // for 1.0349E-05 that is 0.00005 in 1.0349, or 4.8E-5 of the value, just inside the
        // tolerance. stod stops at the carriage return.
        EXPECT_NEAR(std::stod(row.substr(prefix.size())) / value, 1, 5e-5) << row;
    }
    // The read has to fail here, so a seventh element or an extra line at the end is an error.
    EXPECT_FALSE(std::getline(rows, row));
}
