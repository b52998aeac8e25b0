// The HTTP server of `lcladder serve`: the page, the design API and the
// limits every request is held to.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace server {

struct ServerSettings {
    std::string bind = "127.0.0.1";
    int port = 8750;           // 0: any free port
    bool nextFreePort = true;  // try the following ports when this one is taken
    std::chrono::milliseconds timeLimit{20000}; // per design
    size_t connectionThreads = 8;
    size_t designWorkers = 4;
    size_t maxBody = 64 * 1024;
};

// Whether an address to listen on is this machine's alone.
bool loopbackAddress(const std::string& address);

class HttpServer {
public:
    explicit HttpServer(ServerSettings settings);
    ~HttpServer();
    // Binds the socket: the port taken, or an error message (empty: bound).
    std::string bind();
    int port() const;
    std::string url() const;
    // Serves until stop(); returns false when the server failed.
    bool serve();
    // From any thread (the signal watcher): no new connections, the designs
    // in hand get up to a second, then their requests are cut. Returns
    // whether every design worker ended (if not, the process must end
    // without destroying the server).
    bool stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace server
