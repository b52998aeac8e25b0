// The design service: every check of a request, in the order that makes a
// request's first refusal the one the command line names, then the design. Butterworth and
// Chebyshev designs go through the dialogue's own arithmetic; Bessel,
// elliptic and the other responses through the synthesis engine. An
// automatic order is searched first and the design then made as if it had
// been given.
#include "design/design_service.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "console/run_time_error.h"
#include "design/band_design.h"
#include "design/band_plan.h"
#include "design/closed_form_design.h"
#include "design/coupled_design.h"
#include "design/engine_design.h"
#include "design/part_value_request.h"
#include "design/refusal.h"
#include "design/response_settings.h"
#include "design/typed_value.h"
#include "synthesis/order_search.h"

namespace {

using Refusal = OptionRefusal;

// A resistance. A negative one names no resistor; 0 is left to the
// dialogue's own checks, which refuse it with their messages.
float resistanceOption(const std::optional<Given<float>>& given, const char* name) {
    const float value = accepted(*given);
    if (value < 0) throw Refusal{std::string(name) + " must be above 0"};
    return value;
}

bool isBand(const DesignRequest& o) {
    return o.filter == ladder::FilterKind::BandPass || o.filter == ladder::FilterKind::BandStop;
}

// The answers of the order asked for, or the one the search found.
DesignAnswers answersOf(const DesignRequest& o, int order) {
    DesignAnswers a;
    a.type = o.filter == ladder::FilterKind::HighPass ? HighPass : LowPass;
    a.N = static_cast<int16_t>(order);
    if (o.rippleDb) {
        a.Am = accepted(*o.rippleDb);
        if (a.Am < 0) throw Refusal{"ripple must not be negative"};
    }
    a.bandwidth = o.edge == synthesis::Edge::ThreeDb ? Chebyshev3dBBw : ChebyshevRippleBw;
    if (!o.rs && !o.rl) throw Refusal{"at least one of --rs and --rl is required"};
    if (isBand(o)) {
        if (o.fc) throw Refusal{"--fc is for low- and high-pass; a band takes --f1 and --f2, or --f0 and --bw"};
    } else {
        if (o.f1 || o.f2 || o.f0 || o.bw) throw Refusal{"--f1, --f2, --f0 and --bw are for band-pass and band-stop"};
        if (!o.fc) throw Refusal{"--fc is required"};
        a.Fc = accepted(*o.fc);
        if (a.Fc == 0) throw Refusal{"Fc must not be 0"};
        if (a.Fc < 0) throw Refusal{"Fc must be above 0"};
    }
    if (o.rs && o.rl) {
        a.termination = Doubly;
        a.RS = resistanceOption(o.rs, "RS");
        // The dialogue takes RS = 0 as "start again"; here it is no design.
        if (a.RS == 0) throw Refusal{"RS must not be 0"};
        a.RL = accepted(*o.rl); // the dialogue refuses RL/RS <= 0
    } else {
        a.termination = Singly;
        a.side = o.rs ? Source : Load;
        a.resistance = o.rs ? resistanceOption(o.rs, "RS") : resistanceOption(o.rl, "RL");
    }
    return a;
}

// The response asked for, and its ripple: --ripple above 0 alone still
// means Chebyshev.
struct ResponseChoice {
    synthesis::Response response = synthesis::Response::Butterworth;
    double rippleDb = 0;
};

ResponseChoice responseOf(const DesignRequest& o) {
    ResponseChoice c;
    if (o.rippleDb) c.rippleDb = typedValue(accepted(*o.rippleDb));
    if (c.rippleDb < 0) throw Refusal{"ripple must not be negative"};
    if (!o.response) {
        c.response = c.rippleDb > 0 ? synthesis::Response::Chebyshev : synthesis::Response::Butterworth;
        return c;
    }
    c.response = *o.response;
    const std::string name = responseWord(c.response);
    const bool rippled = c.response == synthesis::Response::Chebyshev || c.response == synthesis::Response::Elliptic;
    const std::string article = std::string("aeiou").find(name[0]) != std::string::npos ? "an " : "a ";
    if (rippled && !(c.rippleDb > 0)) throw Refusal{article + name + " response needs --ripple above 0"};
    if (!rippled && c.rippleDb > 0) throw Refusal{article + name + " response takes no --ripple"};
    if (c.response == synthesis::Response::Elliptic && o.edge != synthesis::Edge::Ripple)
        throw Refusal{"an elliptic response takes --edge ripple only"};
    if (c.response != synthesis::Response::Chebyshev && o.edge == synthesis::Edge::ThreeDbPeak)
        throw Refusal{"--edge 3db-peak is for a Chebyshev response"};
    return c;
}

double positiveOption(const std::optional<Given<float>>& given, const char* name);

// Where the design sits: the cut-off of a low- or high-pass, or the band.
struct Place {
    ladder::FilterKind filter = ladder::FilterKind::LowPass;
    double fc = 0;
    std::optional<ladder::Band> band;
};

Place placeOf(const DesignRequest& o) {
    Place p;
    if (isBand(o)) {
        p.filter = o.filter;
        if (o.fc) throw Refusal{"--fc is for low- and high-pass; a band takes --f1 and --f2, or --f0 and --bw"};
        auto band = bandOfRequest(o);
        if (auto* refusal = std::get_if<std::string>(&band)) throw Refusal{*refusal};
        p.band = std::get<ladder::Band>(band);
        p.fc = p.band->f0;
        return p;
    }
    p.filter = o.filter;
    if (o.f1 || o.f2 || o.f0 || o.bw) throw Refusal{"--f1, --f2, --f0 and --bw are for band-pass and band-stop"};
    if (!o.fc) throw Refusal{"--fc is required"};
    p.fc = positiveOption(o.fc, "Fc");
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

double positiveOption(const std::optional<Given<float>>& given, const char* name) {
    const double value = typedValue(accepted(*given));
    if (!(value > 0)) throw Refusal{std::string(name) + " must be above 0"};
    return value;
}

// The order for --order auto, and the line that says which it is.
struct OrderPick {
    int order = 0;
    std::string note;
};

OrderPick pickOrder(const DesignRequest& o, const ResponseChoice& c) {
    if (!o.stopHz || !o.attenuationDb) throw Refusal{"--order auto needs --stop and --attenuation"};
    const Place place = placeOf(o);
    const double stopHz = positiveOption(o.stopHz, "the stop-band edge");
    const double wanted = positiveOption(o.attenuationDb, "the attenuation");
    if (c.response == synthesis::Response::Elliptic && !(wanted > c.rippleDb))
        throw Refusal{"the attenuation must exceed the ripple"};
    synthesis::ResponseRequest request;
    request.response = c.response;
    request.rippleDb = c.rippleDb;
    request.edge = o.edge;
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
bool outsideDialogueOrders(const DesignRequest& o, bool automatic, int picked) {
    if (automatic) return picked < 1 || picked > 12;
    if (o.closedFormOrder) return !*o.closedFormOrder;
    return o.order.refusal.empty() && (o.order.value < 1 || o.order.value > 12);
}

// With automatic, the order the search picked.
EngineAnswers engineAnswersOf(const DesignRequest& o, const ResponseChoice& c, bool automatic, int picked,
                              const Place& place) {
    EngineAnswers a;
    // A band design is the low-pass one at 1 rad/s, placed on the band afterwards.
    a.filter = place.band ? ladder::FilterKind::LowPass : place.filter;
    a.request.response = c.response;
    a.request.rippleDb = c.rippleDb;
    a.request.edge = o.edge;
    const bool elliptic = c.response == synthesis::Response::Elliptic;
    // An inverse Chebyshev response takes its stop band as an elliptic one does.
    const bool stopBanded = elliptic || c.response == synthesis::Response::InverseChebyshev;
    // The order searched: --stop is the edge, --attenuation was the goal.
    const int order = automatic ? picked : accepted(o.order);
    if (order < (elliptic ? 2 : 1) || order > synthesis::kMaxEngineOrder)
        throw Refusal{elliptic ? "N must be 2 to 20 for an elliptic response" : "N must be 1 to 20"};
    a.request.order = order;
    if (!o.rs && !o.rl) throw Refusal{"at least one of --rs and --rl is required"};
    a.fc = place.band ? 1 / (2 * std::numbers::pi) : place.fc;
    a.singly = !(o.rs && o.rl);
    a.resistorAtSource = static_cast<bool>(o.rs);
    if (o.rs) a.rs = positiveOption(o.rs, "RS");
    if (o.rl) a.rl = positiveOption(o.rl, "RL");
    // An elliptic design by its attenuation (--stop then only asks for the
    // figures there), or by its edge; the searched order by its edge.
    if (stopBanded) {
        if (o.attenuationDb && !automatic) {
            a.request.attenuationDb = positiveOption(o.attenuationDb, "the attenuation");
            if (!(*a.request.attenuationDb > c.rippleDb)) throw Refusal{"the attenuation must exceed the ripple"};
        } else if (o.stopHz) {
            a.request.stopEdge = normalisedStop(place, positiveOption(o.stopHz, "the stop-band edge"));
        } else {
            throw Refusal{std::string(elliptic ? "an elliptic" : "an inverse Chebyshev") +
                          " response needs --stop or --attenuation"};
        }
    }
    return a;
}

// The key figures of every variant, as the settings ask for them.
std::vector<analysis::KeyFigures> figuresOf(const ladder::Design& d, const ResponseSettings& settings) {
    const analysis::FigureRequest request = figureRequest(d, settings);
    std::vector<analysis::KeyFigures> figures;
    for (const ladder::Ladder& l : d.variants) figures.push_back(analysis::keyFigures(l, request, settings.losses));
    return figures;
}

} // namespace

std::vector<analysis::KeyFigures> designFigures(const ladder::Design& d, const DesignRequest& o) {
    return figuresOf(d, readResponseSettings(o, d, false));
}

DesignOutcome designFor(const DesignRequest& options, ladder::Listing listing) {
    DesignOutcome result;
    try {
        if (options.variant != 1 && options.variant != 2) throw Refusal{"--variant must be 1 or 2"};
        const ResponseChoice choice = responseOf(options);
        const bool automatic = options.automaticOrder;
        // The calculator's conversion knows the 3 dB point below DC only;
        // the one below the peak comes from the synthesis engine.
        const bool allPoleClosedForm =
            (choice.response == synthesis::Response::Butterworth || choice.response == synthesis::Response::Chebyshev) &&
            options.edge != synthesis::Edge::ThreeDbPeak;
        // --stop alone also names where the figures give the attenuation.
        const bool stopBanded = choice.response == synthesis::Response::Elliptic ||
                                choice.response == synthesis::Response::InverseChebyshev;
        if (!automatic && !stopBanded && options.attenuationDb)
            throw Refusal{"--attenuation goes with --response elliptic or inverse-chebyshev, or --order auto"};
        const std::optional<CoupledRequest> coupled = coupledRequestOf(options);
        auto parts = partValueRequest(options.parts, options.stopHz.has_value());
        if (auto* refusal = std::get_if<std::string>(&parts)) throw Refusal{*refusal};
        const analysis::BuildRequest& build = std::get<analysis::BuildRequest>(parts);
        OrderPick pick;
        if (automatic) pick = pickOrder(options, choice);
        const DesignRequest& asked = options;
        // The calculator's closed forms to its order 12; above, the engine.
        const bool closedForm = allPoleClosedForm && !outsideDialogueOrders(asked, automatic, pick.order);
        ladder::Design design;
        if (closedForm) {
            const DesignAnswers answers = answersOf(asked, automatic ? pick.order : accepted(asked.order));
            std::variant<ladder::Design, std::string> outcome;
            if (isBand(asked)) {
                auto band = bandOfRequest(asked);
                if (auto* refusal = std::get_if<std::string>(&band)) throw Refusal{*refusal};
                const auto filter = asked.filter;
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
            EngineAnswers answers = engineAnswersOf(asked, choice, automatic, pick.order, place);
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
                if (asked.stopHz) near = positiveOption(asked.stopHz, "the stop-band edge");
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

