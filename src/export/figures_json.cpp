// The figures object.
#include "export/figures_json.h"

namespace exports {

nlohmann::ordered_json figuresJson(const analysis::KeyFigures& k) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // + 0.0: a figure of exactly nothing is 0, not -0.
    j["loss_at_fc_db"] = k.lossAtFcDb + 0.0;
    const auto hz = [](double f) { return f > 0 ? nlohmann::ordered_json(f) : nlohmann::ordered_json(nullptr); };
    j["f3db_hz"] = hz(k.f3dbHz);
    // A band's two 3 dB edges and the width between them.
    if (k.band) {
        j["f3db_low_hz"] = hz(k.f3dbLowHz);
        j["f3db_high_hz"] = hz(k.f3dbHighHz);
        j["bw3db_hz"] = hz(k.f3dbLowHz > 0 && k.f3dbHighHz > 0 ? k.f3dbHighHz - k.f3dbLowHz : 0);
    }
    j["ripple_db"] = k.rippleDb + 0.0;
    j["min_return_loss_db"] = k.minReturnLossDb + 0.0;
    if (k.attenuationAtStopDb) j["attenuation_at_stop_db"] = *k.attenuationAtStopDb + 0.0;
    j["delay_s"] = k.delayAtCentreS + 0.0;
    return j;
}

} // namespace exports
