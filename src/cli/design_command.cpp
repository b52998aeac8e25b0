// The design command: read the numbers, refuse what the dialogue refuses,
// design, then hand the design to the writer of the format. Butterworth and
// Chebyshev designs go through the dialogue's own arithmetic; Bessel and
// elliptic ones through the synthesis engine. With --order auto the order
// is searched first and the design then made as if it had been given.
#include "cli/design_command.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "design/band_design.h"
#include "cli/band_plan.h"
#include "design/closed_form_design.h"
#include "cli/coupled_options.h"
#include "design/engine_design.h"
#include "cli/engineering_number.h"
#include "cli/message_text.h"
#include "cli/prefix_slip.h"
#include "cli/response_options.h"
#include "console/run_time_error.h"
#include "export/csv_writer.h"
#include "export/figures_text.h"
#include "export/json_writer.h"
#include "export/kicad_schematic.h"
#include "export/ladder_listing.h"
#include "export/ltspice_schematic.h"
#include "export/schematic_svg.h"
#include "export/schematic_text.h"
#include "export/part_values_text.h"
#include "export/response_writer.h"
#include "export/spice_writer.h"
#include "synthesis/order_search.h"
#include "export/svg_plot.h"
#include "export/terminal_plot.h"
#include "ladder/same_ladder.h"

namespace {

// A refused value: exit status 2 with its message.
struct Refusal {
    std::string message;
};

float realOption(const std::optional<std::string>& text, const char* option,
                 std::initializer_list<std::string_view> units) {
    if (auto slip = prefixSlip(*text, units)) throw Refusal{*slip};
    const NumberReading reading = readEngineeringReal(*text, units);
    if (reading.fault != NumberFault::None) throw Refusal{numberRefusal(reading.fault, option, *text)};
    return reading.value;
}

// The order: a whole number; one beyond the dialogue's 16-bit integers is
// out of its range like any order above 12.
int orderOption(const std::string& text) {
    const NumberReading reading = readWholeNumber(text);
    if (reading.fault != NumberFault::None) throw Refusal{numberRefusal(reading.fault, "--order", text)};
    return static_cast<int>(std::clamp(reading.value, -32768.0f, 32767.0f));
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
    a.N = static_cast<int16_t>(orderOption(*o.order));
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

// The response asked for, and its ripple: --ripple above 0 alone still
// means Chebyshev.
struct ResponseChoice {
    synthesis::Response response = synthesis::Response::Butterworth;
    double rippleDb = 0;
};

ResponseChoice responseOf(const DesignOptions& o) {
    ResponseChoice c;
    if (o.ripple) c.rippleDb = typedValue(realOption(o.ripple, "--ripple", {"db"}));
    if (c.rippleDb < 0) throw Refusal{"ripple must not be negative"};
    if (!o.response) {
        c.response = c.rippleDb > 0 ? synthesis::Response::Chebyshev : synthesis::Response::Butterworth;
        return c;
    }
    const std::string& name = *o.response;
    c.response = name == "chebyshev" ? synthesis::Response::Chebyshev
                 : name == "bessel"  ? synthesis::Response::Bessel
                 : name == "elliptic" ? synthesis::Response::Elliptic
                 : name == "gaussian" ? synthesis::Response::Gaussian
                 : name == "legendre" ? synthesis::Response::Legendre
                 : name == "inverse-chebyshev" ? synthesis::Response::InverseChebyshev
                                      : synthesis::Response::Butterworth;
    const bool rippled = c.response == synthesis::Response::Chebyshev || c.response == synthesis::Response::Elliptic;
    const std::string article = std::string("aeiou").find(name[0]) != std::string::npos ? "an " : "a ";
    if (rippled && !(c.rippleDb > 0)) throw Refusal{article + name + " response needs --ripple above 0"};
    if (!rippled && c.rippleDb > 0) throw Refusal{article + name + " response takes no --ripple"};
    if (c.response == synthesis::Response::Elliptic && o.edge != "ripple")
        throw Refusal{"an elliptic response takes --edge ripple only"};
    if (c.response != synthesis::Response::Chebyshev && o.edge == "3db-peak")
        throw Refusal{"--edge 3db-peak is for a Chebyshev response"};
    return c;
}

double positiveOption(const std::optional<std::string>& text, const char* option, const char* name,
                      std::initializer_list<std::string_view> units);

// Where the design sits: the cut-off of a low- or high-pass, or the band.
struct Place {
    ladder::FilterKind filter = ladder::FilterKind::LowPass;
    double fc = 0;
    std::optional<ladder::Band> band;
};

Place placeOf(const DesignOptions& o) {
    Place p;
    if (isBand(o)) {
        p.filter = o.filter == "bandpass" ? ladder::FilterKind::BandPass : ladder::FilterKind::BandStop;
        if (o.fc) throw Refusal{"--fc is for low- and high-pass; a band takes --f1 and --f2, or --f0 and --bw"};
        auto band = bandOfOptions(o);
        if (auto* refusal = std::get_if<std::string>(&band)) throw Refusal{*refusal};
        p.band = std::get<ladder::Band>(band);
        p.fc = p.band->f0;
        return p;
    }
    p.filter = o.filter == "highpass" ? ladder::FilterKind::HighPass : ladder::FilterKind::LowPass;
    if (o.f1 || o.f2 || o.f0 || o.bw) throw Refusal{"--f1, --f2, --f0 and --bw are for band-pass and band-stop"};
    if (!o.fc) throw Refusal{"--fc is required"};
    p.fc = positiveOption(o.fc, "--fc", "Fc", {"hz"});
    return p;
}

// The stop-band frequency as the normalised low-pass frequency it maps to;
// it must lie in the stop band (above 1).
double normalisedStop(const Place& p, double stopHz) {
    double w = 0;
    const char* where = "";
    switch (p.filter) {
    case ladder::FilterKind::LowPass: w = stopHz / p.fc; where = "above Fc"; break;
    case ladder::FilterKind::HighPass: w = p.fc / stopHz; where = "below Fc"; break;
    case ladder::FilterKind::BandPass:
        w = std::fabs(stopHz * stopHz - p.band->f0 * p.band->f0) / (stopHz * p.band->bw);
        where = "outside the band";
        break;
    case ladder::FilterKind::BandStop:
        w = stopHz * p.band->bw / std::fabs(stopHz * stopHz - p.band->f0 * p.band->f0);
        where = "inside the band";
        break;
    }
    if (!(w > 1) || !std::isfinite(w)) throw Refusal{std::string("--stop must lie ") + where};
    return w;
}

// The frequency of the normalised w: a band's edge on the side of `near`
// (above the centre when none is given).
double stopFrequency(const Place& p, double w, std::optional<double> near) {
    switch (p.filter) {
    case ladder::FilterKind::LowPass: return w * p.fc;
    case ladder::FilterKind::HighPass: return p.fc / w;
    default: break;
    }
    const double f0 = p.band->f0, bw = p.band->bw;
    const double upper = p.filter == ladder::FilterKind::BandPass
                             ? (w * bw + std::sqrt(w * w * bw * bw + 4 * f0 * f0)) / 2
                             : (bw + std::sqrt(bw * bw + 4 * w * w * f0 * f0)) / (2 * w);
    return near && *near < f0 ? f0 * f0 / upper : upper;
}

double positiveOption(const std::optional<std::string>& text, const char* option, const char* name,
                      std::initializer_list<std::string_view> units) {
    const double value = typedValue(realOption(text, option, units));
    if (!(value > 0)) throw Refusal{std::string(name) + " must be above 0"};
    return value;
}

// The order for --order auto, and the line that says which it is.
struct OrderPick {
    int order = 0;
    std::string note;
};

OrderPick pickOrder(const DesignOptions& o, const ResponseChoice& c) {
    if (!o.stop || !o.attenuation) throw Refusal{"--order auto needs --stop and --attenuation"};
    const Place place = placeOf(o);
    const double stopHz = positiveOption(o.stop, "--stop", "the stop-band edge", {"hz"});
    const double wanted = positiveOption(o.attenuation, "--attenuation", "the attenuation", {"db"});
    if (c.response == synthesis::Response::Elliptic && !(wanted > c.rippleDb))
        throw Refusal{"the attenuation must exceed the ripple"};
    synthesis::ResponseRequest request;
    request.response = c.response;
    request.rippleDb = c.rippleDb;
    request.edge = o.edge == "3db-peak" ? synthesis::Edge::ThreeDbPeak
                   : o.edge == "3db"    ? synthesis::Edge::ThreeDb
                                        : synthesis::Edge::Ripple;
    synthesis::OrderChoice choice;
    try {
        choice = synthesis::smallestOrder(request, normalisedStop(place, stopHz), wanted);
    } catch (const synthesis::SynthesisError& e) {
        throw Refusal{e.what()};
    }
    char text[200];
    if (!choice.found) {
        std::snprintf(text, sizeof text, "no order up to %d reaches %.6g dB at %.6g Hz; the most is %.4f dB",
                      synthesis::kMaxEngineOrder, wanted, stopHz, choice.bestDb);
        throw Refusal{text};
    }
    std::snprintf(text, sizeof text, "Order %d: the smallest with %.6g dB at %.6g Hz (it has %.4f dB)", choice.order,
                  wanted, stopHz, choice.attenuationDb);
    std::string note = text;
    // An even elliptic ladder is the modified form, which reaches less than
    // the classical one in a table; say so where that decided the order.
    const int even = choice.order - 1;
    if (c.response == synthesis::Response::Elliptic && choice.order % 2 == 1 && even >= 2) {
        const double w = normalisedStop(place, stopHz);
        const double classical = synthesis::classicalEllipticAttenuation(even, c.rippleDb, w);
        if (classical >= wanted) {
            request.order = even;
            std::snprintf(text, sizeof text,
                          "; order %d reaches %.4f dB in the form that equal resistors need, the classical "
                          "order-%d form (%.4f dB) needs unequal resistors",
                          even, synthesis::attenuationAt(request, w), even, classical);
            note += text;
        }
    }
    return {choice.order, note + "\n\n"};
}

// An order outside the calculator's closed forms (1 to 12): the engine
// designs it or words the refusal.
bool outsideDialogueOrders(const std::string& order) {
    const std::optional<int16_t> n = parseDialogueInteger(order);
    return n && (*n < 1 || *n > 12);
}

EngineAnswers engineAnswersOf(const DesignOptions& o, const ResponseChoice& c, std::optional<int> order,
                              const Place& place) {
    EngineAnswers a;
    // A band design is the low-pass one at 1 rad/s, placed on the band afterwards.
    a.filter = place.band ? ladder::FilterKind::LowPass : place.filter;
    a.request.response = c.response;
    a.request.rippleDb = c.rippleDb;
    a.request.edge = o.edge == "3db-peak" ? synthesis::Edge::ThreeDbPeak
                     : o.edge == "3db"    ? synthesis::Edge::ThreeDb
                                          : synthesis::Edge::Ripple;
    const bool elliptic = c.response == synthesis::Response::Elliptic;
    // An inverse Chebyshev response takes its stop band as an elliptic one does.
    const bool stopBanded = elliptic || c.response == synthesis::Response::InverseChebyshev;
    const bool automatic = order.has_value(); // the order searched: --stop is the edge, --attenuation was the goal
    if (!order) {
        order = orderOption(*o.order);
    }
    if (*order < (elliptic ? 2 : 1) || *order > synthesis::kMaxEngineOrder)
        throw Refusal{elliptic ? "N must be 2 to 20 for an elliptic response" : "N must be 1 to 20"};
    a.request.order = *order;
    if (!o.rs && !o.rl) throw Refusal{"at least one of --rs and --rl is required"};
    a.fc = place.band ? 1 / (2 * std::numbers::pi) : place.fc;
    a.singly = !(o.rs && o.rl);
    a.resistorAtSource = static_cast<bool>(o.rs);
    if (o.rs) a.rs = positiveOption(o.rs, "--rs", "RS", {"ohms", "ohm", "\xce\xa9"});
    if (o.rl) a.rl = positiveOption(o.rl, "--rl", "RL", {"ohms", "ohm", "\xce\xa9"});
    // An elliptic design by its attenuation (--stop then only asks for the
    // figures there), or by its edge; the searched order by its edge.
    if (stopBanded) {
        if (o.attenuation && !automatic) {
            a.request.attenuationDb = positiveOption(o.attenuation, "--attenuation", "the attenuation", {"db"});
            if (!(*a.request.attenuationDb > c.rippleDb)) throw Refusal{"the attenuation must exceed the ripple"};
        } else if (o.stop) {
            a.request.stopEdge = normalisedStop(place, positiveOption(o.stop, "--stop", "the stop-band edge", {"hz"}));
        } else {
            throw Refusal{std::string(elliptic ? "an elliptic" : "an inverse Chebyshev") +
                          " response needs --stop or --attenuation"};
        }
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

// The key figures of every variant, as the settings ask for them.
std::vector<analysis::KeyFigures> figuresOf(const ladder::Design& d, const ResponseSettings& settings) {
    const analysis::FigureRequest request = figureRequest(d, settings);
    std::vector<analysis::KeyFigures> figures;
    for (const ladder::Ladder& l : d.variants) figures.push_back(analysis::keyFigures(l, request, settings.losses));
    return figures;
}

std::string formatted(const ladder::Design& d, const DesignOptions& o, const analysis::BuildReport* build) {
    const ResponseSettings settings = readResponseSettings(o, d);
    const exports::SweepRequest sweep{settings.frequencies, settings.losses, figureRequest(d, settings)};
    if (o.format == "json") return exports::designJson(d, figuresOf(d, settings), build);
    if (o.format == "csv") return exports::designCsv(d, build);
    if (o.format == "spice") return exports::designSpice(d, o.variant);
    if (o.format == "response") return exports::responseTable(d, sweep);
    if (o.format == "touchstone") return exports::touchstoneFile(d, o.variant, settings.z0, sweep);
    if (o.format == "plot") return exports::terminalPlot(d, sweep, utf8Locale());
    if (o.format == "svg") return exports::svgPlot(d, sweep);
    const exports::Charset charset = utf8Locale() ? exports::Charset::Utf8 : exports::Charset::Ascii;
    if (o.format == "schematic") return exports::schematicText(d, charset);
    if (o.format == "schematic-svg") return exports::schematicSvg(d);
    if (o.format == "kicad") return exports::kicadSchematic(d, o.variant);
    if (o.format == "ltspice") return exports::ltspiceSchematic(d, o.variant);
    std::string listing = settings.figuresAsked ? listingWithFigures(d, sweep) : d.listingText;
    const exports::ListingValues values{o.values == "eng", charset};
    if (values.engineering) {
        // The ladders the listing was made from: the exact ones when standard values replaced them.
        std::vector<ladder::Ladder> listed = d.variants;
        if (build && build->request.anySeries())
            for (size_t v = 0; v < listed.size() && v < build->variants.size(); ++v) listed[v] = build->variants[v].exact;
        listing = exports::engineeringListing(listing, d, listed, charset);
    }
    // The listings of the design command's own (band and engine designs;
    // the others are the dialogue's blocks as they stand) say once that
    // the second variant is the first ladder again.
    const bool ownListing = d.summary.band || d.summary.response == "bessel" || d.summary.response == "elliptic";
    if (ownListing && d.variants.size() == 2 && ladder::sameLadder(d.variants[0], d.variants[1]))
        listing += "Variant 2 is the same ladder as variant 1.\n\n";
    return build ? listing + exports::partValuesText(d, *build, values) : listing;
}

} // namespace

std::vector<analysis::KeyFigures> designFigures(const ladder::Design& d, const DesignOptions& o) {
    return figuresOf(d, readResponseSettings(o, d, false));
}

DesignOutcome designFromOptions(const DesignOptions& options, ladder::Listing listing) {
    DesignOutcome result;
    try {
        // An empty --variant reaches here as 0.
        if (options.variant != 1 && options.variant != 2) throw Refusal{"--variant must be 1 or 2"};
        const ResponseChoice choice = responseOf(options);
        const bool automatic = *options.order == "auto";
        // The calculator's conversion knows the 3 dB point below DC only;
        // the one below the peak comes from the synthesis engine.
        const bool allPoleClosedForm =
            (choice.response == synthesis::Response::Butterworth || choice.response == synthesis::Response::Chebyshev) &&
            options.edge != "3db-peak";
        // --stop alone also names where the figures give the attenuation.
        const bool stopBanded = choice.response == synthesis::Response::Elliptic ||
                                choice.response == synthesis::Response::InverseChebyshev;
        if (!automatic && !stopBanded && options.attenuation)
            throw Refusal{"--attenuation goes with --response elliptic or inverse-chebyshev, or --order auto"};
        const std::optional<CoupledRequest> coupled = coupledRequestOf(options);
        auto parts = partValueRequest(options.parts, options.stop.has_value());
        if (auto* refusal = std::get_if<std::string>(&parts)) throw Refusal{*refusal};
        const analysis::BuildRequest& build = std::get<analysis::BuildRequest>(parts);
        OrderPick pick;
        if (automatic) pick = pickOrder(options, choice);
        DesignOptions asked = options;
        if (automatic) asked.order = std::to_string(pick.order);
        // The calculator's closed forms to its order 12; above, the engine.
        const bool closedForm = allPoleClosedForm && !outsideDialogueOrders(*asked.order);
        ladder::Design design;
        if (closedForm) {
            const DesignAnswers answers = answersOf(asked);
            std::variant<ladder::Design, std::string> outcome;
            if (isBand(asked)) {
                auto band = bandOfOptions(asked);
                if (auto* refusal = std::get_if<std::string>(&band)) throw Refusal{*refusal};
                const auto filter =
                    asked.filter == "bandpass" ? ladder::FilterKind::BandPass : ladder::FilterKind::BandStop;
                if (coupled) {
                    auto prototype = bandPrototype(answers, listing);
                    if (auto* refusal = std::get_if<std::string>(&prototype)) throw Refusal{*refusal};
                    const BandPrototype& p = std::get<BandPrototype>(prototype);
                    outcome = coupledDesignOf(p.lowPass, p.normalised, std::get<ladder::Band>(band), *coupled, listing);
                } else {
                    outcome = designBand(answers, filter, std::get<ladder::Band>(band), listing);
                }
            } else {
                outcome = designClosedForm(answers, listing);
            }
            if (auto* refusal = std::get_if<std::string>(&outcome)) throw Refusal{*refusal};
            design = std::move(std::get<ladder::Design>(outcome));
        } else {
            const Place place = placeOf(asked);
            EngineAnswers answers =
                engineAnswersOf(asked, choice, automatic ? std::optional<int>(pick.order) : std::nullopt, place);
            answers.listing = listing;
            EngineDesign lowPass = designWithEngine(answers);
            if (place.band && coupled) {
                design = coupledDesignOf(lowPass.design, lowPass.normalised, *place.band, *coupled, listing);
            } else if (place.band) {
                design = bandDesignOf(lowPass.design, lowPass.normalised, place.filter, *place.band, listing);
            } else {
                design = std::move(lowPass.design);
            }
            if (design.summary.stopHz) {
                std::optional<double> near;
                if (asked.stop) near = positiveOption(asked.stop, "--stop", "the stop-band edge", {"hz"});
                design.summary.stopHz = stopFrequency(place, lowPass.stopEdge, near);
            }
        }
        if (listing == ladder::Listing::Made) {
            design.listingText = pick.note + design.listingText;
            for (size_t& end : design.variantListingEnds) end += pick.note.size();
        }
        // The sweep and figure options are refused here too, before anything is written.
        const ResponseSettings settings = readResponseSettings(options, design, false);
        // Standard values replace the variants, so every writer describes the chosen ladders.
        if (build.anything())
            result.build = analysis::buildDesign(design, build, figureRequest(design, settings), settings.losses);
        // The approximation of the ladders the writers describe.
        if (build.anySeries() && !design.approximations.empty()) measureApproximations(design);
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
    } catch (const synthesis::RangeError& error) {
        result.error = error.what();
        result.status = 2;
    } catch (const synthesis::SynthesisError& error) {
        result.error = error.what();
        result.status = 1;
    }
    return result;
}

int runDesignCommand(const DesignOptions& options, CommandOutput& io) {
    DesignOutcome outcome =
        designFromOptions(options, options.format == "text" ? ladder::Listing::Made : ladder::Listing::LeftOut);
    if (!outcome.design) {
        io.err << "lcladder design: " << printableText(outcome.error) << "\n";
        return outcome.status;
    }
    const std::string result = formatted(*outcome.design, options, outcome.build ? &*outcome.build : nullptr);
    if (options.output) {
        if (std::string reason = io.writeFile(*options.output, result); !reason.empty()) {
            io.err << "lcladder design: cannot write " << printableText(*options.output) << ": " << reason << "\n";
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
