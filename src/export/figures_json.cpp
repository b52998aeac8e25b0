// The figures object.
#include "export/figures_json.h"

namespace exports {

nlohmann::ordered_json figuresJson(const analysis::KeyFigures& k) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // A figure without a value keeps its key with null, and ordered_json keeps the keys in the
    // order of the visits.
    forEachFigure(k, [&j](const char* key, std::optional<double> value) {
        j[key] = value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
    });
    return j;
}

} // namespace exports
