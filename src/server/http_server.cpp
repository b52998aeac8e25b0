// The routes and limits of the server, on cpp-httplib: its thread pool
// takes the connections, the design runner the designs.
#include "server/http_server.h"

#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "server/design_call.h"
#include "server/design_runner.h"
#include "server/page_assets.h"

namespace server {

// Answers requests with the page's assets, the option list or a computed design, and turns the
// runner's endings into HTTP statuses. A pre-routing handler checks host and body size before any
// route is chosen. A design route then makes words of its query or JSON body, and its connection
// thread blocks in the runner until a reply or the time limit. The handlers keep references into
// this heap-allocated state, so it must outlive the serving. The calls go bind(), serve(), then
// stop() from another thread.
struct HttpServer::State {
    // Must stay declared before runner, whose initializer reads it: members are built in order of
    // declaration, and the constructor's argument has been moved from by then.
    ServerSettings settings;
    httplib::Server http;
    DesignRunner runner;
    int port = -1;
    std::atomic<bool> stopping{false};

    // The queue grows with the workers: 4 of them give room for 4 * 4 + 16 = 32 waiting designs.
    explicit State(ServerSettings s)
        : settings(std::move(s)), runner(settings.designWorkers, 4 * settings.designWorkers + 16) {}
};

bool loopbackAddress(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address == "localhost";
}

namespace {

void send(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType.c_str());
    // Only a reply with a file name is offered as a download.
    if (!reply.fileName.empty()) res.set_header("Content-Disposition", "attachment; filename=\"" + reply.fileName + "\"");
    res.set_header("Cache-Control", "no-store");
}

// A host name a page of this server can be reached by. A page of another
// site whose name has been pointed at this machine sends its own name, and
// is refused (with a server on a loopback address).
bool hostAccepted(const httplib::Request& req, const ServerSettings& settings) {
    if (!loopbackAddress(settings.bind)) return true;
    std::string host = req.get_header_value("Host");
    if (host.empty()) return true; // HTTP/1.0 clients
    if (host.front() == '[') {
        // An IPv6 address has colons of its own, so the port is cut after the bracket: [::1]:8750
        // becomes [::1]. Without a closing bracket npos + 1 wraps to 0, and the empty host is
        // refused.
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

// The refusal of a body over the limit; the connection is closed, since the
// rest of the body may still be on its way.
void refuseLargeBody(httplib::Response& res, size_t maxBody) {
    send(res, errorReply(413, "the request body is larger than " + std::to_string(maxBody) + " bytes"));
    res.set_header("Connection", "close");
}

// The query words of a request's address, as sent (not yet decoded).
std::string queryOf(const httplib::Request& req) {
    // Left encoded, an escaped & in a value stays distinct from one that separates two words.
    const size_t question = req.target.find('?');
    return question == std::string::npos ? std::string() : req.target.substr(question + 1);
}

} // namespace

// Sets up limits and handlers only; no socket is opened before bind().
HttpServer::HttpServer(ServerSettings settings) : state_(std::make_unique<State>(std::move(settings))) {
    State& s = *state_;
    httplib::Server& http = s.http;
    const size_t threads = s.settings.connectionThreads;
    // httplib calls this when it starts to listen and owns the pool it gets. A request waiting for
    // its design holds its thread, so the pool's size also bounds the designs asked for at once.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_payload_max_length(s.settings.maxBody);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    // An idle kept-alive connection occupies a thread of the pool, hence the short wait.
    http.set_keep_alive_timeout(2);

    // The headers are set ahead of the first return, so refusals carry them as well. Handled ends
    // the routing; Unhandled passes the request on to its route.
    http.set_pre_routing_handler([&s](const httplib::Request& req, httplib::Response& res) {
        // Every page and script is the server's own.
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_header("Content-Security-Policy",
                       "default-src 'self'; img-src 'self' data:; style-src 'self'; script-src 'self'; "
                       "connect-src 'self'; object-src 'none'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'");
        res.set_header("Referrer-Policy", "no-referrer");
        if (!hostAccepted(req, s.settings)) {
            send(res, errorReply(403, "this server answers requests for localhost and 127.0.0.1 only"));
            res.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        }
        // httplib bounds a body by its Content-Length only: a body in chunks
        // is taken by the one route that reads bodies, which counts them.
        const bool design = req.method == "POST" && req.path == "/api/design";
        const std::string length = req.get_header_value("Content-Length");
        // The length test comes first, so that strtoull sees at most 12 characters and cannot
        // overflow. With the default limit, 65536 passes and 65537 is refused.
        if (!length.empty() && (length.size() > 12 || std::strtoull(length.c_str(), nullptr, 10) > s.settings.maxBody)) {
            refuseLargeBody(res, s.settings.maxBody);
            return httplib::Server::HandlerResponse::Handled;
        }
        // A search rather than a comparison, since the header may list several codings, as in
        // "gzip, chunked".
        if (!design && req.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos) {
            send(res, errorReply(413, "a request body is taken by POST /api/design only"));
            res.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // wrapped: the reply is 200 {"status": N, "design": ...} or {"status":
    // N, "error": ...} (for the page, whose browser logs every failed request).
    auto design = [&s](const DesignWords& words, httplib::Response& res, bool wrapped = false) {
        // Taken before the job is queued, so time spent waiting for a worker counts against the
        // limit too.
        const auto deadline = std::chrono::steady_clock::now() + s.settings.timeLimit;
        // The words are copied into the job: after a timeout the worker may still be reading them
        // when this request is gone.
        DesignRunner::Outcome outcome = s.runner.run([words] { return callDesign(words); }, deadline);
        switch (outcome.ending) {
        case DesignRunner::Ending::Done: send(res, outcome.reply); break;
        case DesignRunner::Ending::TimedOut: {
            char limit[32];
            // %g drops trailing zeros: 20000 ms reads as 20, 1500 ms as 1.5.
            std::snprintf(limit, sizeof limit, "%g", static_cast<double>(s.settings.timeLimit.count()) / 1000.0);
            send(res, errorReply(504, std::string("the design took longer than the server's limit of ") + limit + " s"));
            break;
        }
        case DesignRunner::Ending::Busy: send(res, errorReply(503, "the server is busy with other designs; try again")); break;
        case DesignRunner::Ending::Stopping: send(res, errorReply(503, "the server is stopping")); break;
        }
        if (!wrapped) return;
        // A design is nested whole, while an error body is merged: substr(1) drops its opening
        // brace so that its fields follow the status. This relies on error bodies being non-empty
        // JSON objects; on an empty one substr would throw.
        const std::string status = std::to_string(res.status);
        std::string body = res.status == 200 ? "{\"status\": 200, \"design\": " + res.body + "}\n"
                                             : "{\"status\": " + status + ", " + res.body.substr(1);
        // Overwritten only now, since the body above is chosen by the design's own status.
        res.status = 200;
        res.set_content(body, "application/json");
    };

    http.Get("/api/design", [design](const httplib::Request& req, httplib::Response& res) {
        design(wordsFromQuery(queryOf(req)), res);
    });
    http.Get("/api/check", [design](const httplib::Request& req, httplib::Response& res) {
        DesignWords words = wordsFromQuery(queryOf(req));
        // An error already found in the query is kept, and a query that names no format is let
        // through.
        if (words.error.empty() && !words.format.empty() && words.format != "json") {
            words.error = "/api/check answers json; the other formats come from /api/design";
        }
        design(words, res, true);
    });
    // This form of handler is given the body piece by piece, which lets the route count bytes that
    // no Content-Length announced.
    http.Post("/api/design", [design, &s](const httplib::Request&, httplib::Response& res,
                                          const httplib::ContentReader& read) {
        std::string body;
        bool tooLarge = false;
        read([&](const char* data, size_t length) {
            // Checked before the append, so body never grows past the limit; exactly maxBody bytes
            // are still taken. Returning false ends the reading.
            if (body.size() + length > s.settings.maxBody) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
        if (tooLarge) {
            refuseLargeBody(res, s.settings.maxBody);
            return;
        }
        design(wordsFromJson(body), res);
    });
    http.Get("/api/options", [](const httplib::Request&, httplib::Response& res) {
        send(res, Reply{200, "application/json", optionsJson(), {}});
    });
    auto notAllowed = [](const httplib::Request& req, httplib::Response& res) {
        const bool api = req.path == "/api/design";
        res.set_header("Allow", api ? "GET, POST" : "GET");
        send(res, errorReply(405, req.method + " is not taken here"));
    };
    // httplib looks up routes by method and would answer 404 for a known path asked with another
    // one; these entries make it 405 with an Allow header.
    for (const char* path : {"/api/design", "/api/check", "/api/options", "/", "/app.js", "/style.css"}) {
        http.Put(path, notAllowed);
        http.Delete(path, notAllowed);
        http.Patch(path, notAllowed);
        if (std::string_view(path) != "/api/design") http.Post(path, notAllowed);
    }
    // Matches a single segment, the empty one of "/" included. A path with a second slash and no
    // route of its own goes to the error handler instead.
    http.Get(R"(/[^/]*)", [](const httplib::Request& req, httplib::Response& res) {
        const PageAsset* asset = pageAsset(req.path);
        if (!asset) {
            send(res, errorReply(404, "no page " + req.path));
            return;
        }
        // The views need not end in a null character, which c_str() of a copy supplies.
        res.set_content(std::string(asset->content), std::string(asset->contentType).c_str());
    });
    // httplib's own refusals (a body too large, a bad request) get a body
    // in the API's form.
    http.set_error_handler([&s](const httplib::Request&, httplib::Response& res) {
        // httplib comes here for every status from 400 up, the routes' own refusals included;
        // those have a body already and keep it.
        if (!res.body.empty()) return;
        if (res.status == 413) {
            send(res, errorReply(413, "the request body is larger than " + std::to_string(s.settings.maxBody) + " bytes"));
            return;
        }
        const char* message = res.status == 404   ? "no such page"
                              : res.status == 414 ? "the address is too long"
                                                  : "the request is malformed";
        send(res, errorReply(res.status, message));
    });
    // The client gets a fixed text, not the exception's message. Standard exceptions from a design
    // do not come here, as the worker has made replies of them.
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        send(res, errorReply(500, "the server failed on this request"));
    });
}

// Defined where State is complete, as unique_ptr needs to delete it. Destroying the runner waits
// for its workers, so this can block.
HttpServer::~HttpServer() = default;

std::string HttpServer::bind() {
    State& s = *state_;
    if (s.settings.port == 0) {
        s.port = s.http.bind_to_any_port(s.settings.bind);
        return s.port > 0 ? std::string() : "cannot listen on " + s.settings.bind;
    }
    // Up to 20 further ports: 8750 tries 8750 to 8770. The loop also ends at 65535, the highest
    // port there is.
    const int last = s.settings.nextFreePort ? s.settings.port + 20 : s.settings.port;
    for (int port = s.settings.port; port <= last && port <= 65535; ++port) {
        if (s.http.bind_to_port(s.settings.bind, port)) {
            s.port = port;
            return {};
        }
    }
    if (s.settings.nextFreePort)
        return "cannot listen on " + s.settings.bind + " at ports " + std::to_string(s.settings.port) + " to " +
               std::to_string(last);
    return "cannot listen on " + s.settings.bind + " port " + std::to_string(s.settings.port);
}

// Stays -1 until bind() has succeeded.
int HttpServer::port() const { return state_->port; }

std::string HttpServer::url() const {
    const std::string& host = state_->settings.bind;
    const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host == "0.0.0.0" ? "127.0.0.1" : host;
    return "http://" + shown + ":" + std::to_string(state_->port) + "/";
}

// Needs a successful bind() first, and blocks the calling thread.
bool HttpServer::serve() { return state_->http.listen_after_bind(); }

bool HttpServer::stop() {
    State& s = *state_;
    // exchange reads and sets the flag in one step, so the shutdown below runs once even if two
    // threads call.
    if (s.stopping.exchange(true)) return true;
    // The order matters: the listener closes first, drain() then lets queued and running designs
    // deliver their replies, and only then does the runner drop what is left. The two waits add up
    // to about 1.2 s at most.
    s.http.stop();
    s.runner.drain(std::chrono::milliseconds(1000));
    return s.runner.stop(std::chrono::milliseconds(200));
}

} // namespace server
