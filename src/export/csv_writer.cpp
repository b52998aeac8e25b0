// The csv rows walk the arms and their parts in order.
#include "export/csv_writer.h"

#include <charconv>

#include "export/number_text.h"
#include "export/part_values_text.h"

namespace exports {

using namespace ladder;

namespace {

// A field as RFC 4180 writes it: quoted when it holds a comma, a quote or a line end.
std::string csvField(const std::string& text) {
    // Text without a comma, quote or line end goes out bare, so ordinary names stay readable.
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        // A quote inside the field is doubled, so a"b is written as "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The rows of the parts; with standard values, each part's exact value and
// its error after its chosen one.
void appendRows(std::string& out, const Design& d, const analysis::BuildReport* build, std::string_view before,
                std::string_view after) {
    const bool withExact = build && build->request.anySeries();
    // Sixteen characters hold any index below 10^16, and to_chars is told where the buffer ends,
    // so it cannot write past it.
    char number[16];
    auto integer = [&](size_t value) {
        out.append(number, std::to_chars(number, number + sizeof number, value).ptr);
    };
    for (size_t v = 0; v < d.variants.size(); ++v) {
        const Ladder& l = d.variants[v];
        // Pointers into the build report, valid as long as the report is. Rows find their exact
        // part by running number alone, so the exact ladder must hold the same parts in the same
        // order as the design's.
        std::vector<const Network*> exactParts;
        if (withExact && v < build->variants.size())
            for (const Arm& arm : build->variants[v].exact.arms)
                forEachPart(arm.network, [&](const Network& part, const std::vector<int>&) { exactParts.push_back(&part); });
        // Runs over all arms of the variant without a restart, because exactParts is one flat
        // list.
        size_t partIndex = 0;
        std::vector<int> path;
        for (size_t i = 0; i < l.arms.size(); ++i) {
            const Arm& arm = l.arms[i];
            forEachPart(
                arm.network,
                [&](const Network& part, const std::vector<int>& steps) {
                    out += before;
                    integer(v + 1);
                    out += ',';
                    integer(i + 1);
                    // Each step adds a dot and its number: the arm at index 2 with the steps 1 and
                    // 2 gives the position 3.1.2.
                    for (int step : steps) {
                        out += '.';
                        integer(static_cast<size_t>(step));
                    }
                    out += ',';
                    out += csvField(arm.name);
                    out += part.kind == PartKind::Inductor ? ",L," : ",C,";
                    out += arm.placement == Placement::Series ? "series," : "shunt,";
                    out += shortestText(part.value, d.precision);
                    if (withExact && partIndex < exactParts.size()) {
                        const double exact = exactParts[partIndex]->value;
                        // The exact value is written at the design's precision like the chosen
                        // one, the percentage always as a double.
                        out += "," + shortestText(exact, d.precision) + "," +
                               shortestText(errorPercent(exact, part.value, d.precision), Precision::Double);
                    }
                    // Counted for every part, even one without an exact value, so that the index
                    // keeps step with the walk.
                    ++partIndex;
                    out += after;
                    out += "\r\n";
                },
                path);
        }
    }
}

} // namespace

std::string designCsv(const Design& d, const analysis::BuildReport* build) {
    // The same test as in appendRows, so that the header and the rows agree on the two extra
    // columns; change both together.
    const bool withExact = build && build->request.anySeries();
    std::string out = withExact ? "variant,position,name,kind,placement,value,exact,error_percent\r\n"
                                : "variant,position,name,kind,placement,value\r\n";
    appendRows(out, d, build, {}, {});
    return out;
}

// Without a build report the rows keep the six plain columns. before and after are written as they
// come, so the caller supplies their commas and any quoting.
void appendCsvRows(std::string& out, const Design& d, std::string_view before, std::string_view after) {
    appendRows(out, d, nullptr, before, after);
}

} // namespace exports
