// The design command: read the numbers, refuse what the dialogue refuses,
// design, then hand the design to the writer of the format.
#include "cli/design_command.h"

#include <algorithm>
#include <cstdlib>

#include "cli/band_design.h"
#include "cli/band_plan.h"
#include "cli/closed_form_design.h"
#include "cli/engineering_number.h"
#include "cli/response_options.h"
#include "console/run_time_error.h"
#include "export/csv_writer.h"
#include "export/figures_text.h"
#include "export/json_writer.h"
#include "export/part_values_text.h"
#include "export/response_writer.h"
#include "export/spice_writer.h"
#include "export/svg_plot.h"
#include "export/terminal_plot.h"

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

// Braille cells only where the terminal's character set is UTF-8.
bool utf8Locale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string text = value;
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text.find("utf-8") != std::string::npos || text.find("utf8") != std::string::npos;
    }
    return false;
}

// The listing with the figures block after each variant's block.
std::string listingWithFigures(const ladder::Design& d, const exports::SweepRequest& r) {
    const std::string& listing = d.listingText;
    std::string text;
    size_t from = 0;
    for (size_t v = 0; v < d.variants.size(); ++v) {
        const size_t end = std::max(from, v < d.variantListingEnds.size()
                                              ? std::min(d.variantListingEnds[v], listing.size())
                                              : listing.size());
        text += listing.substr(from, end - from);
        from = end;
        const auto k = analysis::keyFigures(d.variants[v], r.figures, r.losses);
        text += exports::figuresText(k, static_cast<int>(v + 1), r.losses, r.figures);
    }
    return text + listing.substr(from);
}

std::string formatted(const ladder::Design& d, const DesignOptions& o, const analysis::BuildReport* build) {
    const ResponseSettings settings = readResponseSettings(o, d);
    const exports::SweepRequest sweep{settings.frequencies, settings.losses, figureRequest(d, settings)};
    if (o.format == "json") return exports::designJson(d, designFigures(d, o), build);
    if (o.format == "csv") return exports::designCsv(d, build);
    if (o.format == "spice") return exports::designSpice(d, o.variant);
    if (o.format == "response") return exports::responseTable(d, sweep);
    if (o.format == "touchstone") return exports::touchstoneFile(d, o.variant, settings.z0, sweep);
    if (o.format == "plot") return exports::terminalPlot(d, sweep, utf8Locale());
    if (o.format == "svg") return exports::svgPlot(d, sweep);
    const std::string listing = settings.figuresAsked ? listingWithFigures(d, sweep) : d.listingText;
    return build ? listing + exports::partValuesText(d, *build) : listing;
}

} // namespace

std::vector<analysis::KeyFigures> designFigures(const ladder::Design& d, const DesignOptions& o) {
    const ResponseSettings settings = readResponseSettings(o, d);
    const analysis::FigureRequest request = figureRequest(d, settings);
    std::vector<analysis::KeyFigures> figures;
    for (const ladder::Ladder& l : d.variants) figures.push_back(analysis::keyFigures(l, request, settings.losses));
    return figures;
}

DesignOutcome designFromOptions(const DesignOptions& options) {
    DesignOutcome result;
    try {
        const DesignAnswers answers = answersOf(options);
        auto parts = partValueRequest(options.parts, options.stop.has_value());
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
        // The sweep and figure options are refused here too, before anything is written.
        ladder::Design& design = std::get<ladder::Design>(outcome);
        const ResponseSettings settings = readResponseSettings(options, design);
        // Standard values replace the variants, so every writer describes the chosen ladders.
        if (build.anything())
            result.build = analysis::buildDesign(design, build, figureRequest(design, settings), settings.losses);
        result.design = std::move(design);
    } catch (const Refusal& refusal) {
        result.error = refusal.message;
        result.status = 2;
    } catch (const OptionRefusal& refusal) {
        result.error = refusal.message;
        result.status = 2;
    } catch (const RunTimeError& error) {
        result.error = error.message;
        result.status = 1;
    }
    return result;
}

int runDesignCommand(const DesignOptions& options, CommandOutput& io) {
    DesignOutcome outcome = designFromOptions(options);
    if (!outcome.design) {
        io.err << "lcladder design: " << outcome.error << "\n";
        return outcome.status;
    }
    const std::string result = formatted(*outcome.design, options, outcome.build ? &*outcome.build : nullptr);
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
