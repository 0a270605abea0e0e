#pragma once

// Writes pieces of output on a thread of its own, so that writing the file and making the
// next piece of text overlap. At most `depth` pieces wait, so memory stays bounded.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class BackgroundWriter {
public:
    using Write = std::function<void(std::string_view)>;

    explicit BackgroundWriter(Write write, std::size_t depth = 4);
    // Stops the thread; pieces not yet written are dropped.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Queues a copy of `bytes`; waits while the queue is full. Throws what an earlier write
    // threw.
    void submit(std::string_view bytes);

    // Waits until everything queued is written; throws what a write threw.
    void finish();

private:
    void run();
    void rethrowFailure();

    Write write_;
    std::size_t depth_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queued_;
    std::vector<std::string> spare_;
    bool writing_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};
