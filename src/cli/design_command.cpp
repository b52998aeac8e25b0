// The design command: read the numbers, refuse what the dialogue refuses,
// design, then hand the design to the writer of the format.
#include "cli/design_command.h"

#include "cli/band_design.h"
#include "cli/band_plan.h"
#include "cli/closed_form_design.h"
#include "cli/engineering_number.h"
#include "console/run_time_error.h"
#include "export/csv_writer.h"
#include "export/json_writer.h"
#include "export/part_values_text.h"
#include "export/spice_writer.h"

namespace {

// A refused value: exit status 2 with its message.
struct Refusal {
    std::string message;
};

float realOption(const std::optional<std::string>& text, const char* option,
                 const std::vector<std::string_view>& units) {
    std::optional<float> value = parseEngineeringReal(*text, units);
    if (!value) throw Refusal{std::string("malformed number for ") + option + ": '" + *text + "'"};
    return *value;
}

// A resistance. A negative one names no resistor; 0 is left to the
// dialogue's own checks, which refuse it with their messages.
float resistanceOption(const std::optional<std::string>& text, const char* option, const char* name) {
    const float value = realOption(text, option, {"ohms", "ohm", "\xce\xa9"});
    if (value < 0) throw Refusal{std::string(name) + " must be above 0"};
    return value;
}

bool isBand(const DesignOptions& o) { return o.filter == "bandpass" || o.filter == "bandstop"; }

DesignAnswers answersOf(const DesignOptions& o) {
    DesignAnswers a;
    a.type = o.filter == "highpass" ? HighPass : LowPass;
    std::optional<int16_t> order = parseDialogueInteger(*o.order);
    if (!order) throw Refusal{"malformed number for --order: '" + *o.order + "'"};
    a.N = *order;
    if (o.ripple) {
        a.Am = realOption(o.ripple, "--ripple", {"db"});
        if (a.Am < 0) throw Refusal{"ripple must not be negative"};
    }
    a.bandwidth = o.edge == "3db" ? Chebyshev3dBBw : ChebyshevRippleBw;
    if (!o.rs && !o.rl) throw Refusal{"at least one of --rs and --rl is required"};
    if (isBand(o)) {
        if (o.fc) throw Refusal{"--fc is for low- and high-pass; a band takes --f1 and --f2, or --f0 and --bw"};
    } else {
        if (o.f1 || o.f2 || o.f0 || o.bw) throw Refusal{"--f1, --f2, --f0 and --bw are for band-pass and band-stop"};
        if (!o.fc) throw Refusal{"--fc is required"};
        a.Fc = realOption(o.fc, "--fc", {"hz"});
        if (a.Fc == 0) throw Refusal{"Fc must not be 0"};
        if (a.Fc < 0) throw Refusal{"Fc must be above 0"};
    }
    if (o.rs && o.rl) {
        a.termination = Doubly;
        a.RS = resistanceOption(o.rs, "--rs", "RS");
        // The dialogue takes RS = 0 as "start again"; here it is no design.
        if (a.RS == 0) throw Refusal{"RS must not be 0"};
        a.RL = realOption(o.rl, "--rl", {"ohms", "ohm", "\xce\xa9"}); // the dialogue refuses RL/RS <= 0
    } else {
        a.termination = Singly;
        a.side = o.rs ? Source : Load;
        a.resistance = o.rs ? resistanceOption(o.rs, "--rs", "RS") : resistanceOption(o.rl, "--rl", "RL");
    }
    return a;
}

// What the figures of the standard values and tolerances are measured against.
analysis::FigureRequest figureRequestOf(const ladder::Design& d) {
    analysis::FigureRequest r;
    r.filter = d.summary.filter;
    r.fcHz = d.summary.fc;
    if (d.summary.band) r.bandwidthHz = d.summary.band->bw;
    return r;
}

std::string formatted(const ladder::Design& d, const DesignOptions& o, const analysis::BuildReport* build) {
    if (o.format == "json") return exports::designJson(d, build);
    if (o.format == "csv") return exports::designCsv(d, build);
    if (o.format == "spice") return exports::designSpice(d, o.variant);
    return build ? d.listingText + exports::partValuesText(d, *build) : d.listingText;
}

} // namespace

int runDesignCommand(const DesignOptions& options, CommandOutput& io) {
    std::string result;
    try {
        const DesignAnswers answers = answersOf(options);
        auto parts = partValueRequest(options.parts, false);
        if (auto* refusal = std::get_if<std::string>(&parts)) throw Refusal{*refusal};
        const analysis::BuildRequest& build = std::get<analysis::BuildRequest>(parts);
        std::variant<ladder::Design, std::string> outcome;
        if (isBand(options)) {
            auto band = bandOfOptions(options);
            if (auto* refusal = std::get_if<std::string>(&band)) throw Refusal{*refusal};
            const auto filter = options.filter == "bandpass" ? ladder::FilterKind::BandPass : ladder::FilterKind::BandStop;
            outcome = designBand(answers, filter, std::get<ladder::Band>(band));
        } else {
            outcome = designClosedForm(answers);
        }
        if (auto* refusal = std::get_if<std::string>(&outcome)) throw Refusal{*refusal};
        ladder::Design& design = std::get<ladder::Design>(outcome);
        std::optional<analysis::BuildReport> report;
        if (build.anything()) report = analysis::buildDesign(design, build, figureRequestOf(design));
        result = formatted(design, options, report ? &*report : nullptr);
    } catch (const Refusal& refusal) {
        io.err << "lcladder design: " << refusal.message << "\n";
        return 2;
    } catch (const RunTimeError& error) {
        io.err << "lcladder design: " << error.message << "\n";
        return 1;
    }
    if (options.output) {
        if (std::string reason = io.writeFile(*options.output, result); !reason.empty()) {
            io.err << "lcladder design: cannot write " << *options.output << ": " << reason << "\n";
            return 1;
        }
        return 0;
    }
    io.out << result;
    io.out.flush();
    if (!io.out) {
        io.err << "lcladder design: cannot write standard output\n";
        return 1;
    }
    return 0;
}
