// The csv rows walk the arms and their parts in order.
#include "export/csv_writer.h"

#include "export/number_text.h"
#include "export/part_values_text.h"

namespace exports {

using namespace ladder;

namespace {

// A field as RFC 4180 writes it: quoted when it holds a comma, a quote or a line end.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

std::string designCsv(const Design& d, const analysis::BuildReport* build) {
    const bool withExact = build && build->request.anySeries();
    std::string out = withExact ? "variant,position,name,kind,placement,value,exact,error_percent\r\n"
                                : "variant,position,name,kind,placement,value\r\n";
    for (size_t v = 0; v < d.variants.size(); ++v) {
        const Ladder& l = d.variants[v];
        std::vector<const Network*> exactParts;
        if (withExact && v < build->variants.size())
            for (const Arm& arm : build->variants[v].exact.arms)
                forEachPart(arm.network, [&](const Network& part, const std::vector<int>&) { exactParts.push_back(&part); });
        size_t partIndex = 0;
        for (size_t i = 0; i < l.arms.size(); ++i) {
            const Arm& arm = l.arms[i];
            forEachPart(arm.network, [&](const Network& part, const std::vector<int>& path) {
                std::string position = std::to_string(i + 1);
                for (int step : path) position += "." + std::to_string(step);
                out += std::to_string(v + 1) + "," + position + "," + csvField(arm.name) + "," +
                       (part.kind == PartKind::Inductor ? "L" : "C") + "," +
                       (arm.placement == Placement::Series ? "series" : "shunt") + "," +
                       shortestText(part.value, d.precision);
                if (withExact && partIndex < exactParts.size()) {
                    const double exact = exactParts[partIndex]->value;
                    out += "," + shortestText(exact, d.precision) + "," +
                           shortestText(errorPercent(exact, part.value, d.precision), Precision::Double);
                }
                ++partIndex;
                out += "\r\n";
            });
        }
    }
    return out;
}

} // namespace exports
