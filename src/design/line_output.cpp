// The batch's lines: the json writer's one-line objects and the CSV
// writer's rows, numbered by the line of the batch they answer.
#include "design/line_output.h"

#include "design/design_service.h"
#include "export/csv_writer.h"
#include "export/json_writer.h"

namespace {

std::string csvQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace

std::string designLine(const ladder::Design& design, const DesignRequest& request, long line, std::string_view format,
                       bool withFigures) {
    if (format == "csv") {
        std::string out;
        exports::appendCsvRows(out, design, std::to_string(line) + ",", ",");
        return out;
    }
    return withFigures ? exports::designJsonLine(design, line, designFigures(design, request))
                       : exports::designJsonLine(design, line);
}

std::string refusedLine(long line, const std::string& error, std::string_view format) {
    return format == "csv" ? std::to_string(line) + ",,,,,,," + csvQuoted(error) + "\r\n"
                           : exports::errorJsonLine(line, error);
}
