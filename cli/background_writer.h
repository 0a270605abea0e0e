#pragma once

// Writes pieces of output on a thread of its own, so that writing the file and making the
// next piece of text overlap. Pieces change hands without a copy: the buffer handed over is
// queued, and a free one of the same size goes back. At most `depth` pieces wait, so memory
// stays bounded.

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

    // Queues the first `size` bytes of `buffer` and leaves a free buffer in its place (an
    // empty one until the first written piece comes back); waits while the queue is full.
    // Throws what an earlier write threw.
    void handOver(std::string& buffer, std::size_t size);

    // Waits until everything queued is written; throws what a write threw.
    void finish();

private:
    struct Piece {
        std::string buffer;
        std::size_t size;
    };

    void run();
    void rethrowFailure();

    Write write_;
    std::size_t depth_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Piece> queued_;
    std::vector<std::string> spare_;
    bool writing_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};
