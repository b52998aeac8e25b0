// One design asked for over HTTP: a JSON object or query words turned into
// the words of `lcladder design`, the command run in this process, and its
// exit status and output turned into an HTTP reply. The server's one link
// to the design command.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

// The design command's words for one request, or the reason it is refused
// before the command sees it (an HTTP 400).
struct DesignWords {
    std::vector<std::string> words; // after "design"
    std::string format;             // as asked for; empty: the default json
    std::string error;
};

// A JSON object whose keys are the design command's option names without
// their dashes ("n", "order", "fc", "bandpass") and whose values are
// strings, numbers or booleans (true for a flag given, false or null for an
// option left out).
DesignWords wordsFromJson(std::string_view body);
// The query of a URL, "n=5&ripple=0.1&bandpass", percent-decoded here; the
// values are read as the JSON object's strings.
DesignWords wordsFromQuery(std::string_view query);

struct Reply {
    int status = 200;
    std::string contentType;
    std::string body;
    std::string fileName; // a download's name; empty: none
};

// The reply of a refusal or failure: {"error": message}.
Reply errorReply(int status, std::string_view message);
// Runs the design command on the words (unless they are refused) and maps
// its result: 0 the output in its format, 2 (a refused value) 400, 1 (a
// run-time failure) 422.
Reply callDesign(const DesignWords& words);

// The media type and download name of each of the command's formats.
std::string mediaType(std::string_view format);
std::string downloadName(std::string_view format);

// Every option of the design command as the API takes it: its name, whether
// it is a flag, and its help text (for GET /api/options).
std::string optionsJson();

} // namespace server
