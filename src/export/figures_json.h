// The key figures of one ladder as a json object, the same wherever a
// design's json shows figures (a variant's "figures", "figures_exact").
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "analysis/response.h"

namespace exports {

// Each figure in the order the json shows it: its key, and its value or
// nothing where the json has null (a 3 dB point never reached). Both the
// json tree and the streamed design json write the figures from this list.
template <typename Visit>
void forEachFigure(const analysis::KeyFigures& k, Visit&& visit) {
    const auto hz = [](double f) { return f > 0 ? std::optional<double>(f) : std::nullopt; };
    // + 0.0: a figure of exactly nothing is 0, not -0.
    visit("loss_at_fc_db", std::optional<double>(k.lossAtFcDb + 0.0));
    visit("f3db_hz", hz(k.f3dbHz));
    // A band's two 3 dB edges and the width between them.
    if (k.band) {
        visit("f3db_low_hz", hz(k.f3dbLowHz));
        visit("f3db_high_hz", hz(k.f3dbHighHz));
        visit("bw3db_hz", hz(k.f3dbLowHz > 0 && k.f3dbHighHz > 0 ? k.f3dbHighHz - k.f3dbLowHz : 0));
    }
    visit("ripple_db", std::optional<double>(k.rippleDb + 0.0));
    visit("min_return_loss_db", std::optional<double>(k.minReturnLossDb + 0.0));
    if (k.attenuationAtStopDb) visit("attenuation_at_stop_db", std::optional<double>(*k.attenuationAtStopDb + 0.0));
    visit("delay_s", std::optional<double>(k.delayAtCentreS + 0.0));
}

// The figures as computed (doubles).
nlohmann::ordered_json figuresJson(const analysis::KeyFigures& figures);

} // namespace exports
