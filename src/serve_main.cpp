// lcladder-serve, which `lcladder serve` starts: the design command as a
// web page on this machine. SIGINT and SIGTERM end it cleanly: no new
// connections, the designs in hand get a second, the port is released.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "server/http_server.h"

extern char** environ;

namespace {

// Hands the address to the desktop's browser (xdg-open) without waiting.
void openInBrowser(const std::string& url) {
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        std::cerr << "lcladder serve: cannot start xdg-open; open " << url << " in a browser\n";
        return;
    }
    // Reaped on a thread of its own so that no zombie stays.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::cerr << "lcladder serve: xdg-open failed; open the address in a browser\n";
    }).detach();
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    CLI::App app{"lcladder serve: the design command as a web page on this machine; the address is printed on "
                 "standard output. Ctrl+C ends it.",
                 "lcladder serve"};
    server::ServerSettings settings;
    std::string port;
    double timeLimit = 20;
    bool open = false;
    app.add_option("--port", port, "the port (default 8750, or the next free one); 0: any free port")->type_name("N");
    app.add_option("--bind", settings.bind, "the address to listen on (default 127.0.0.1, this machine only)")
        ->type_name("ADDRESS");
    app.add_flag("--open", open, "open the page in the desktop's browser");
    app.add_option("--time-limit", timeLimit, "the longest a design may take, in seconds (default 20)")
        ->check(CLI::Range(0.01, 3600.0))
        ->type_name("SECONDS");
    try {
        app.parse(argc, argv);
        if (!port.empty()) {
            size_t used = 0;
            const long value = std::stol(port, &used);
            if (used != port.size() || value < 0 || value > 65535) throw std::out_of_range(port);
            settings.port = static_cast<int>(value);
            settings.nextFreePort = false;
        }
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "lcladder serve: " << e.what() << "\nTry 'lcladder serve --help'.\n";
        return 2;
    } catch (const std::exception&) {
        std::cerr << "lcladder serve: --port takes 0 to 65535, not " << port << "\n";
        return 2;
    }
    settings.timeLimit = std::chrono::milliseconds(static_cast<long>(timeLimit * 1000));
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    settings.designWorkers = std::min(8u, cores);

    // The signals are taken by one thread that waits for them; every other
    // thread (the server's among them) starts with them blocked.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    auto* http = new server::HttpServer(settings); // kept to the end: workers may outlive serve()
    const std::string error = http->bind();
    if (!error.empty()) {
        std::cerr << "lcladder serve: " << error << "\n";
        return 1;
    }
    std::cout << http->url() << std::endl;
    if (!server::loopbackAddress(settings.bind))
        std::cerr << "lcladder serve: listening on " << settings.bind
                  << ": the page can be reached from other machines\n";
    if (open) openInBrowser(http->url());

    bool workersEnded = true;
    std::thread watcher([&] {
        int signal = 0;
        sigwait(&ending, &signal);
        workersEnded = http->stop();
    });
    const bool served = http->serve();
    if (!served) {
        // The server failed by itself: wake the watcher as a signal would.
        kill(getpid(), SIGTERM);
    }
    watcher.join();
    std::cout.flush();
    // A design still running in a worker ends with the process.
    if (!workersEnded) _exit(served ? 0 : 1);
    delete http;
    return served ? 0 : 1;
}
