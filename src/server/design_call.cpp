// The translation between HTTP requests and the design command's words, and
// back from its exit status and output to a reply. The option names come
// from the command's own parser, so a new option is taken as soon as the
// command has it.
#include "server/design_call.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "cli/command_line.h"
#include "cli/design_options.h"
#include "cli/message_text.h"

namespace server {
namespace {

struct OptionName {
    std::string longName; // without dashes
    bool flag = false;
    std::string help;
};

// Built once from the design command's parser, read-only afterwards.
struct OptionTable {
    std::map<std::string, OptionName> byName; // every long and short name
    std::vector<OptionName> inOrder;

    OptionTable() {
        CLI::App app;
        DesignOptions options;
        addDesignOptions(app, options);
        std::string threads;
        app.add_option("--threads", threads, "the Monte Carlo run's threads (default: the machine's cores)");
        for (const CLI::Option* option : app.get_options()) {
            if (option->get_lnames().empty()) continue;
            OptionName name{option->get_lnames().front(), option->get_expected_min() == 0,
                            option->get_description()};
            inOrder.push_back(name);
            for (const std::string& l : option->get_lnames()) byName[l] = name;
            for (const std::string& s : option->get_snames()) byName[s] = name;
        }
    }
};

const OptionTable& optionTable() {
    static const OptionTable table;
    return table;
}

// Names that reach outside one design (files, batches, the help pages), and
// why a request does not take them; null for every other name.
const char* refusalOf(const std::string& name) {
    static constexpr std::pair<const char*, const char*> kRefused[] = {
        {"o", "the server writes no file"},
        {"output", "the server writes no file"},
        {"batch", "a request is one design"},
        {"h", "GET /api/options lists the options"},
        {"help", "GET /api/options lists the options"},
        {"help-all", "GET /api/options lists the options"},
        {"V", "GET /api/options lists the options"},
        {"version", "GET /api/options lists the options"},
    };
    for (const auto& [refused, why] : kRefused) {
        if (name == refused) return why;
    }
    return nullptr;
}

bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 64 || !std::isalnum(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; });
}

// A flag's value as given: true, false, or neither.
enum class Truth { Yes, No, Neither };
Truth truthOf(std::string_view text) {
    std::string t(text);
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t.empty() || t == "true" || t == "1" || t == "on" || t == "yes") return Truth::Yes;
    if (t == "false" || t == "0" || t == "off" || t == "no") return Truth::No;
    return Truth::Neither;
}

// The value of one key; a JSON boolean or null has no text.
struct Value {
    enum Kind { Text, True, False, Null } kind = Text;
    std::string text;
};

// Appends the words of one key and value, or sets the error.
void addWords(DesignWords& w, std::string key, const Value& value) {
    if (!w.error.empty()) return;
    const std::string given = key;
    key.erase(0, std::min(key.find_first_not_of('-'), key.size()));
    if (!plainName(key)) {
        w.error = "unknown option '" + printableText(given) + "'";
        return;
    }
    if (const char* why = refusalOf(key)) {
        w.error = (key.size() == 1 ? "-" : "--") + key + " is not taken here: " + why;
        return;
    }
    const auto& table = optionTable().byName;
    const auto found = table.find(key);
    if (key == "format") {
        if (value.kind != Value::Text) {
            if (value.kind != Value::Null) w.error = "--format takes one of the formats, not true or false";
            return;
        }
        w.format = value.text;
    }
    if (found == table.end()) {
        // The command names it, with the nearest option. Its value is left
        // out: it could be read as an option of its own.
        if (value.kind == Value::Null || value.kind == Value::False) return;
        if (key.size() == 1) {
            w.error = "unknown option -" + key;
            return;
        }
        w.words.push_back("--" + key);
        return;
    }
    const std::string word = "--" + found->second.longName;
    if (found->second.flag) {
        Truth truth = value.kind == Value::True ? Truth::Yes : value.kind == Value::Text ? truthOf(value.text) : Truth::No;
        if (truth == Truth::Neither) {
            w.error = word + " is a flag: true or false, not '" + printableText(value.text) + "'";
            return;
        }
        if (truth == Truth::Yes) w.words.push_back(word);
        return;
    }
    if (value.kind == Value::Null) return;
    if (value.kind != Value::Text) {
        w.error = word + " takes a value, not " + (value.kind == Value::True ? "true" : "false");
        return;
    }
    w.words.push_back(word + "=" + value.text);
}

// Reads one flat object; anything else is refused with a message.
class ObjectReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit ObjectReader(DesignWords& w) : w_(w) {}
    bool null() override { return scalar({Value::Null, {}}); }
    bool boolean(bool v) override { return scalar({v ? Value::True : Value::False, {}}); }
    bool number_integer(number_integer_t v) override { return scalar({Value::Text, std::to_string(v)}); }
    bool number_unsigned(number_unsigned_t v) override { return scalar({Value::Text, std::to_string(v)}); }
    // The number as written, read by the command as it reads its words.
    bool number_float(number_float_t, const string_t& s) override { return scalar({Value::Text, s}); }
    bool string(string_t& v) override { return scalar({Value::Text, v}); }
    bool binary(binary_t&) override { return refuse("binary values are not taken"); }
    bool start_object(std::size_t) override {
        if (depth_++ > 0) return refuse("the value of '" + printableText(key_) + "' is an object; it takes a string, a number or true");
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0) return refuse("the request is an array; it must be one object of options");
        return refuse("the value of '" + printableText(key_) + "' is an array; it takes a string, a number or true");
    }
    bool end_array() override { return true; }
    bool key(string_t& k) override {
        key_ = k;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        return refuse("malformed JSON at byte " + std::to_string(position));
    }
    bool sawObject() const { return sawObject_; }

private:
    bool scalar(const Value& v) {
        if (depth_ == 0) return refuse("the request must be one JSON object of options");
        sawObject_ = true;
        addWords(w_, key_, v);
        return w_.error.empty();
    }
    bool refuse(const std::string& message) {
        if (w_.error.empty()) w_.error = message;
        return false;
    }
    DesignWords& w_;
    std::string key_;
    int depth_ = 0;
    bool sawObject_ = false;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding with '+' as a blank, as forms send it; a '%' without two
// hex digits stays as it is.
std::string decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The message of the command's standard error, without the program's name
// in front and the hint line behind.
std::string messageOf(const std::string& err) {
    std::string line = err.substr(0, err.find('\n'));
    for (const char* prefix : {"lcladder design: ", "lcladder: "}) {
        if (line.rfind(prefix, 0) == 0) {
            line.erase(0, std::string_view(prefix).size());
            break;
        }
    }
    return line.empty() ? "the design failed" : line;
}

} // namespace

DesignWords wordsFromJson(std::string_view body) {
    DesignWords w;
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        w.error = "the request body is empty; it must be one JSON object of options";
        return w;
    }
    ObjectReader reader(w);
    const bool ok = nlohmann::json::sax_parse(body.begin(), body.end(), &reader);
    if (!ok && w.error.empty()) w.error = "malformed JSON";
    if (!w.error.empty()) w.words.clear();
    return w;
}

DesignWords wordsFromQuery(std::string_view query) {
    DesignWords w;
    size_t start = 0;
    while (start <= query.size() && w.error.empty()) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view pair = query.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) continue;
        const size_t equals = pair.find('=');
        const std::string key = decoded(pair.substr(0, equals));
        const std::string value = equals == std::string_view::npos ? std::string() : decoded(pair.substr(equals + 1));
        // An empty field of a form is an option left out.
        if (equals != std::string_view::npos && value.empty()) {
            const auto found = optionTable().byName.find(key);
            if (found == optionTable().byName.end() || !found->second.flag) continue;
        }
        addWords(w, key, {Value::Text, value});
    }
    if (!w.error.empty()) w.words.clear();
    return w;
}

Reply errorReply(int status, std::string_view message) {
    Reply reply;
    reply.status = status;
    reply.contentType = "application/json";
    reply.body = nlohmann::json{{"error", std::string(message)}}.dump(-1, ' ', false,
                                                                    nlohmann::json::error_handler_t::replace) +
                 "\n";
    return reply;
}

Reply callDesign(const DesignWords& words) {
    if (!words.error.empty()) return errorReply(400, words.error);
    std::vector<std::string> args{"design"};
    args.insert(args.end(), words.words.begin(), words.words.end());
    // The reply is JSON unless another format is asked for.
    if (words.format.empty()) args.push_back("--format=json");
    std::ostringstream out, err;
    CommandOutput io{out, err, [](const std::string&, std::string_view) {
                         return std::string("the server writes no file");
                     }};
    const int status = runCommandLine(args, io);
    if (status == 2) return errorReply(400, messageOf(err.str()));
    if (status != 0) return errorReply(422, messageOf(err.str()));
    Reply reply;
    const std::string format = words.format.empty() ? "json" : words.format;
    reply.contentType = mediaType(format);
    reply.body = out.str();
    if (!words.format.empty()) reply.fileName = downloadName(format);
    return reply;
}

std::string mediaType(std::string_view format) {
    if (format == "json") return "application/json";
    if (format == "csv") return "text/csv; charset=utf-8";
    if (format == "svg" || format == "schematic-svg") return "image/svg+xml";
    // Netlists, tables and schematic files are text that editors open.
    return "text/plain; charset=utf-8";
}

std::string downloadName(std::string_view format) {
    static const std::map<std::string_view, std::string_view> kNames{
        {"text", "lcladder.txt"},          {"json", "lcladder.json"},
        {"csv", "lcladder.csv"},           {"spice", "lcladder.cir"},
        {"response", "lcladder-response.txt"}, {"plot", "lcladder-plot.txt"},
        {"svg", "lcladder.svg"},           {"touchstone", "lcladder.s2p"},
        {"schematic", "lcladder-schematic.txt"}, {"schematic-svg", "lcladder-schematic.svg"},
        {"kicad", "lcladder.kicad_sch"},   {"ltspice", "lcladder.asc"},
    };
    const auto found = kNames.find(format);
    return found == kNames.end() ? "lcladder.out" : std::string(found->second);
}

std::string optionsJson() {
    nlohmann::json list = nlohmann::json::array();
    for (const OptionName& o : optionTable().inOrder) {
        if (refusalOf(o.longName)) continue;
        list.push_back({{"name", o.longName}, {"flag", o.flag}, {"help", o.help}});
    }
    return nlohmann::json{{"options", list}}.dump(1) + "\n";
}

} // namespace server
