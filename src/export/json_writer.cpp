// The json format in the documented key order, written straight into one
// string: a batch writes one such object a line, and building a tree of it
// first cost more than the design itself. Numbers are formatted by
// nlohmann-json's own routine, so the text is what its dump() writes; the
// indented form of a single design is the same object read back and dumped.
// A plain element is {"name", "kind", "placement", "value"}; an arm holding
// a combination is {"name", "placement", "combination", "parts"} with each
// part {"kind", "value"} or again a combination {"combination", "parts"}.
#include "export/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>

#include "export/figures_json.h"
#include "export/number_text.h"
#include "ladder/same_ladder.h"
#include "export/part_values_json.h"

namespace exports {

using nlohmann::ordered_json;
using namespace ladder;

namespace {

const char* filterName(FilterKind filter) {
    switch (filter) {
    case FilterKind::LowPass: return "lowpass";
    case FilterKind::HighPass: return "highpass";
    case FilterKind::BandPass: return "bandpass";
    case FilterKind::BandStop: return "bandstop";
    }
    return "lowpass";
}

const char* kindLetter(PartKind kind) { return kind == PartKind::Inductor ? "L" : "C"; }

// Writes into a string sized ahead and cut to length at the end: a line is
// some hundred small pieces, and appending each one costs more than the
// piece itself.
class Writer {
public:
    Writer(std::string& out, Precision precision) : out_(out), precision_(precision) { out_.resize(2048); }
    // The text written so far, as out.
    void finish() { out_.resize(size_); }

    // Keys are the writer's own words: no escaping needed.
    template <size_t N>
    Writer& key(const char (&name)[N]) {
        return keyNamed(std::string_view(name, N - 1));
    }
    // The same for a key known only when it runs (still the writer's own word).
    Writer& keyNamed(std::string_view name) {
        char* at = room(name.size() + 4);
        if (!first_) *at++ = ',';
        *at++ = '"';
        std::memcpy(at, name.data(), name.size());
        at += name.size();
        *at++ = '"';
        *at++ = ':';
        size_ = static_cast<size_t>(at - out_.data());
        first_ = true; // the value that follows takes no comma
        return *this;
    }
    void open(char bracket) {
        comma();
        *room(1) = bracket;
        first_ = true;
    }
    void close(char bracket) {
        *room(1) = bracket;
        first_ = false;
    }

    void text(std::string_view value) {
        if (plain(value)) {
            comma();
            char* at = room(value.size() + 2);
            *at++ = '"';
            std::memcpy(at, value.data(), value.size());
            at[value.size()] = '"';
        } else {
            raw(ordered_json(std::string(value)).dump());
        }
    }
    void null() { raw("null"); }
    void integer(long value) {
        comma();
        char* at = room(24);
        size_ = static_cast<size_t>(std::to_chars(at, at + 24, value).ptr - out_.data());
    }
    // A value of the design, at its precision (see jsonValue).
    void number(double value) {
        comma();
        char* at = room(32);
        // + 0.0: no value is written as -0.
        size_ = static_cast<size_t>(jsonNumberText(at, value + 0.0, precision_) - out_.data());
    }
    void optionalNumber(const std::optional<double>& value) { value ? number(*value) : null(); }
    // A double of the analysis, as its dump() would write it.
    void real(double value) {
        comma();
        char* at = room(32);
        size_ = static_cast<size_t>(jsonNumberText(at, value, Precision::Double) - out_.data());
    }
    // Already formatted json.
    void raw(std::string_view json) {
        comma();
        std::memcpy(room(json.size()), json.data(), json.size());
    }

private:
    // Printable ASCII without quote or backslash is its own json text.
    static bool plain(std::string_view value) {
        for (char c : value)
            if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
        return true;
    }
    // n bytes at the end, counted as written.
    char* room(size_t n) {
        if (size_ + n > out_.size()) [[unlikely]]
            grow(n);
        char* at = out_.data() + size_;
        size_ += n;
        return at;
    }
    [[gnu::noinline]] void grow(size_t n) { out_.resize(std::max(2 * out_.size(), size_ + n)); }
    void comma() {
        if (!first_) *room(1) = ',';
        first_ = false;
    }

    std::string& out_;
    Precision precision_;
    size_t size_ = 0;
    bool first_ = true;
};

void writeEnd(Writer& w, const End& e) {
    w.open('{');
    switch (e.kind) {
    case End::Kind::Resistance: w.key("resistance").number(e.resistance); break;
    case End::Kind::IdealVoltage: w.key("ideal").text("voltage"); break;
    case End::Kind::IdealCurrent: w.key("ideal").text("current"); break;
    case End::Kind::Short: w.key("ideal").text("short"); break;
    case End::Kind::Open: w.key("ideal").text("open"); break;
    }
    w.close('}');
}

// The keys of a combination, inside an object already open.
void writeCombination(Writer& w, const Network& n);

// A part, or a nested combination (without name and placement).
void writePart(Writer& w, const Network& n) {
    w.open('{');
    if (n.isPart()) {
        w.key("kind").text(kindLetter(n.kind));
        w.key("value").number(n.value);
    } else {
        writeCombination(w, n);
    }
    w.close('}');
}

void writeCombination(Writer& w, const Network& n) {
    w.key("combination").text(n.form == Network::Form::Series ? "series" : "parallel");
    w.key("parts").open('[');
    for (const Network& child : n.parts) writePart(w, child);
    w.close(']');
}

void writeArm(Writer& w, const Arm& a) {
    w.open('{');
    w.key("name").text(a.name);
    const char* placement = a.placement == Placement::Series ? "series" : "shunt";
    if (a.network.isPart()) {
        w.key("kind").text(kindLetter(a.network.kind));
        w.key("placement").text(placement);
        w.key("value").number(a.network.value);
    } else {
        w.key("placement").text(placement);
        writeCombination(w, a.network);
    }
    w.close('}');
}

// The figures object of figuresJson, written in place: no tree to build
// (and none to take down, which allocates).
void writeFigures(Writer& w, const analysis::KeyFigures& k) {
    w.key("figures").open('{');
    forEachFigure(k, [&w](const char* key, std::optional<double> value) {
        w.keyNamed(key);
        if (value)
            w.real(*value);
        else
            w.null();
    });
    w.close('}');
}

std::string designText(const Design& d, const std::vector<analysis::KeyFigures>& figures, std::optional<long> line) {
    std::string out;
    Writer w(out, d.precision);
    const DesignSummary& s = d.summary;
    w.open('{');
    if (line) w.key("line").integer(*line);
    w.key("program").text("lcladder");
    w.key("version").text(LCLADDER_VERSION);

    w.key("design").open('{');
    w.key("type").text(filterName(s.filter));
    w.key("order").integer(s.order);
    w.key("response").text(s.response);
    w.key("ripple_db").number(s.rippleDb);
    w.key("edge").text(s.edge);
    w.key("termination").text(s.singly ? "singly" : "doubly");
    w.key("rs").optionalNumber(s.rs);
    w.key("rl").optionalNumber(s.rl);
    if (s.band) {
        w.key("f1").number(s.band->f1);
        w.key("f2").number(s.band->f2);
        w.key("f0").number(s.band->f0);
        w.key("bw").number(s.band->bw);
    } else {
        w.key("fc").number(s.fc);
    }
    if (!d.topology.empty()) w.key("topology").text(d.topology);
    if (s.attenuationDb) w.key("attenuation_db").number(*s.attenuationDb);
    if (s.stopHz) w.key("stop_hz").number(*s.stopHz);
    // The calculator's 32-bit values, or the engine's doubles.
    w.key("precision").text(d.precision == Precision::Single ? "single" : "double");
    w.close('}');

    w.key("prototype");
    if (d.prototype) {
        w.open('{');
        w.key("g").open('[');
        for (double value : d.prototype->g) w.number(value);
        w.close(']');
        w.key("resistance_ratio");
        if (d.prototype->resistanceRatio) {
            w.open('[');
            w.number(*d.prototype->resistanceRatio);
            w.number(*d.prototype->inverseRatio);
            w.close(']');
        } else {
            w.null();
        }
        w.key("insertion_loss_db").optionalNumber(d.prototype->insertionLossDb);
        w.close('}');
    } else {
        w.null();
    }

    w.key("load_replaced");
    if (d.loadReplaced) {
        w.open('{');
        w.key("requested_rl").number(d.loadReplaced->requestedRl);
        w.key("rl").number(d.loadReplaced->rl);
        w.close('}');
    } else {
        w.null();
    }

    w.key("variants").open('[');
    for (size_t i = 0; i < d.variants.size(); ++i) {
        const Ladder& l = d.variants[i];
        w.open('{');
        w.key("number").integer(static_cast<long>(i + 1));
        // A second variant that is the first ladder again says so.
        if (i > 0 && sameLadder(l, d.variants[0])) w.key("same_as").integer(1);
        w.key("source");
        writeEnd(w, l.source);
        w.key("load");
        writeEnd(w, l.load);
        w.key("elements").open('[');
        for (const Arm& a : l.arms) writeArm(w, a);
        w.close(']');
        if (i < figures.size()) writeFigures(w, figures[i]);
        if (i < d.approximations.size()) {
            const Approximation& a = d.approximations[i];
            w.key("approximation").open('{');
            w.key("pass_band_deviation_db").number(a.passBandDeviationDb);
            w.key("f1_error").number(a.f1Error);
            w.key("f2_error").number(a.f2Error);
            w.close('}');
        }
        w.close('}');
    }
    w.close(']');
    w.close('}');
    w.finish();
    return out;
}

} // namespace

std::string designJson(const Design& d, const std::vector<analysis::KeyFigures>& figures,
                       const analysis::BuildReport* build) {
    ordered_json root = ordered_json::parse(designText(d, figures, std::nullopt));
    if (build) addPartValuesJson(root, d, *build);
    return root.dump(2) + "\n";
}

std::string designJsonLine(const Design& d, long line, const std::vector<analysis::KeyFigures>& figures) {
    std::string text = designText(d, figures, line);
    text += '\n';
    return text;
}

std::string errorJsonLine(long line, const std::string& message) {
    ordered_json j = ordered_json::object();
    j["line"] = line;
    j["error"] = message;
    // The message may quote the line, which need not be valid UTF-8.
    return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

} // namespace exports
