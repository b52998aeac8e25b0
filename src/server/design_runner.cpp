// The design workers and the hand-over of each job's reply.
#include "server/design_runner.h"

namespace server {

// Callers queue a job and sleep until a worker has set its reply, their deadline passes or the
// runner stops. One mutex guards the queue, the counters and the jobs' replies and flags; it is
// not held while a design computes. Caller and worker share ownership of the job, so a late worker
// can still write to one whose caller has left.
struct DesignRunner::Job {
    std::function<Reply()> design;
    std::optional<Reply> reply;
    bool abandoned = false;
};

DesignRunner::DesignRunner(size_t workers, size_t queueLimit) : queueLimit_(queueLimit) {
    for (size_t i = 0; i < std::max<size_t>(1, workers); ++i) {
        threads_.emplace_back([this] { work(); });
        ++alive_;
    }
}

// A worker may still be in a design: wait for it, since it uses the runner.
DesignRunner::~DesignRunner() {
    while (!stop(std::chrono::milliseconds(1000))) {
    }
}

void DesignRunner::drain(std::chrono::milliseconds grace) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait_for(lock, grace, [this] { return queue_.empty() && running_ == 0; });
}

void DesignRunner::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) break;
        std::shared_ptr<Job> job = queue_.front();
        queue_.pop_front();
        if (job->abandoned) continue; // its request has been answered already
        ++running_;
        lock.unlock();
        Reply reply;
        try {
            reply = job->design();
        } catch (const std::bad_alloc&) {
            reply = errorReply(422, "out of memory");
        } catch (const std::exception& e) {
            reply = errorReply(500, e.what());
        }
        // The count and the reply change under one lock, so drain() cannot see an idle runner
        // before the reply is set.
        lock.lock();
        --running_;
        job->reply = std::move(reply);
        finished_.notify_all();
    }
    --alive_;
    finished_.notify_all();
}

DesignRunner::Outcome DesignRunner::run(std::function<Reply()> design,
                                        std::chrono::steady_clock::time_point deadline) {
    auto job = std::make_shared<Job>();
    job->design = std::move(design);
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopping_) return {Ending::Stopping, {}};
    // Running jobs have left the queue: a limit of 32 with 4 workers allows 36 in hand.
    if (queue_.size() >= queueLimit_) return {Ending::Busy, {}};
    queue_.push_back(job);
    wake_.notify_one();
    const bool done = finished_.wait_until(lock, deadline, [&] { return stopping_ || job->reply.has_value(); });
    // Tested before the ending, so a reply that arrives together with the deadline or the stop is
    // still delivered.
    if (job->reply) return {Ending::Done, std::move(*job->reply)};
    job->abandoned = true;
    return {done ? Ending::Stopping : Ending::TimedOut, {}};
}

bool DesignRunner::stop(std::chrono::milliseconds grace) {
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    for (const auto& job : queue_) job->abandoned = true;
    queue_.clear();
    wake_.notify_all();
    finished_.notify_all();
    const bool ended = finished_.wait_for(lock, grace, [this] { return alive_ == 0; });
    lock.unlock();
    if (ended) {
        for (std::thread& t : threads_) {
            // After a first join joinable() is false, so the destructor may call stop() again.
            if (t.joinable()) t.join();
        }
    }
    return ended;
}

} // namespace server
