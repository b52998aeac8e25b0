// The figures object.
#include "export/figures_json.h"

namespace exports {

nlohmann::ordered_json figuresJson(const analysis::KeyFigures& k) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // + 0.0: a figure of exactly nothing is 0, not -0.
    j["loss_at_fc_db"] = k.lossAtFcDb + 0.0;
    j["f3db_hz"] = k.f3dbHz > 0 ? nlohmann::ordered_json(k.f3dbHz) : nlohmann::ordered_json(nullptr);
    j["ripple_db"] = k.rippleDb + 0.0;
    j["min_return_loss_db"] = k.minReturnLossDb + 0.0;
    if (k.attenuationAtStopDb) j["attenuation_at_stop_db"] = *k.attenuationAtStopDb + 0.0;
    j["delay_s"] = k.delayAtCentreS + 0.0;
    return j;
}

} // namespace exports
