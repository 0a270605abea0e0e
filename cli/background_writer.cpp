/*
 * Lets one thread produce output while another writes it: handOver queues a filled buffer and
 * takes back a spare. The thread started at construction passes each queued piece to the write
 * callback with the mutex released, then returns its buffer to the spares. One mutex and one
 * condition variable guard all the shared state. Only finish waits until queued pieces are
 * written; the destructor does not.
 */
#include "background_writer.h"

#include <algorithm>

// thread_ is declared last, so run() starts only after every member it reads has been built; it
// must stay the last member.
BackgroundWriter::BackgroundWriter(Write write, std::size_t depth)
    : write_(std::move(write))
    , depth_(depth)
    , thread_([this] { run(); })
{ }

BackgroundWriter::~BackgroundWriter()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundWriter::handOver(std::string& buffer, std::size_t size)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failure_ || queued_.size() < depth_; });
    rethrowFailure();
    // In its place a spare as large, the smallest such, or else the largest: a writer that
    // fills its buffer up to its size then need not fill a small one anew, and small pieces
    // keep small buffers.
    const std::size_t wanted = buffer.size();
    queued_.push_back({ std::move(buffer), size });
    buffer.clear();
    auto chosen = spare_.end();
    for (auto spare = spare_.begin(); spare != spare_.end(); ++spare) {
        const bool fits = spare->size() >= wanted;
        const bool chosenFits = chosen != spare_.end() && chosen->size() >= wanted;
        // For 100 wanted bytes, spares of 50, 120 and 200 give 120; spares of only 30 and 50 give
        // 50.
        if (chosen == spare_.end() || (fits && (!chosenFits || spare->size() < chosen->size()))
            || (!fits && !chosenFits && spare->size() > chosen->size()))
            chosen = spare;
    }
    if (chosen != spare_.end()) {
        buffer.swap(*chosen);
        spare_.erase(chosen);
    }
    changed_.notify_all();
}

void BackgroundWriter::finish()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failure_ || (queued_.empty() && !writing_); });
    rethrowFailure();
}

void BackgroundWriter::rethrowFailure()
{
    if (failure_)
        std::rethrow_exception(failure_);
}

void BackgroundWriter::run()
{
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || (!queued_.empty() && !failure_); });
        if (stopping_)
            return;
        Piece piece = std::move(queued_.front());
        queued_.pop_front();
        writing_ = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            write_(std::string_view(piece.buffer.data(), piece.size));
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        writing_ = false;
        // Only the first failure is kept; once it is set, run waits without taking any further
        // queued piece.
        failure_ = failure_ ? failure_ : failure;
        spare_.push_back(std::move(piece.buffer));
        changed_.notify_all();
    }
}
