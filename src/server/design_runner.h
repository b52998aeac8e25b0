// Designs run on a few worker threads of their own, so that a request can
// stop waiting for one that takes too long (the server answers 504 and goes
// on) while the design finishes in its worker and its result is dropped.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "server/design_call.h"

namespace server {

class DesignRunner {
public:
    // workers: designs at once; queueLimit: designs waiting beyond those.
    DesignRunner(size_t workers, size_t queueLimit);
    ~DesignRunner();
    DesignRunner(const DesignRunner&) = delete;
    DesignRunner& operator=(const DesignRunner&) = delete;

    // The reply, or nothing when the design was not done by the deadline, the
    // queue was full (busy) or the runner is stopping.
    enum class Ending { Done, TimedOut, Busy, Stopping };
    struct Outcome {
        Ending ending;
        Reply reply;
    };
    Outcome run(std::function<Reply()> design, std::chrono::steady_clock::time_point deadline);

    // Waits up to grace for the designs in hand to be done.
    void drain(std::chrono::milliseconds grace);
    // No new designs; the waiting requests are answered at once (Stopping).
    // Returns whether every worker ended within the grace period; while one
    // has not, the runner must stay (the process ends around it).
    bool stop(std::chrono::milliseconds grace);

private:
    struct Job;
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;     // workers: a job or stopping
    std::condition_variable finished_; // requests: a job done or stopping
    std::deque<std::shared_ptr<Job>> queue_;
    size_t queueLimit_;
    size_t running_ = 0;
    size_t alive_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace server
