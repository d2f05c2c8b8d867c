/*
 * Hands out the indices of one batch at a time to long-lived threads, with all shared state
 * guarded by one mutex. Run publishes a batch and wakes the workers; each loops in Drain, taking
 * an index under the lock and running the task outside it. The last task to end wakes Run, which
 * rethrows the lowest-indexed error. With one job there are no threads and Run calls Drain itself.
 */
#include "tools/ragswing-solve/WorkerPool.h"

namespace solve {

int WorkerPool::CoreCount() {
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? int(n) : 1;
}

WorkerPool::WorkerPool(int jobs) : jobs_(jobs > 0 ? jobs : CoreCount()) {
    if (jobs_ == 1) return;
    threads_.reserve(size_t(jobs_));
    for (int i = 0; i < jobs_; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WorkerPool::Drain() {
    std::unique_lock lock(mutex_);
    while (next_ < count_) {
        const int index = next_++;
        // The reference outlives the unlock because Run cannot return before this index is counted
        // in finished_.
        const std::function<void(int)>& task = *task_;
        lock.unlock();
        std::exception_ptr error;
        try {
            task(index);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error) errors_[size_t(index)] = error;
        if (++finished_ == count_) done_.notify_all();
    }
}

void WorkerPool::Work() {
    long seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Comparing batch numbers catches a batch published before this worker began to wait,
            // whose notification it missed.
            wake_.wait(lock, [&] { return stopping_ || batch_ != seen; });
            if (stopping_) return;
            seen = batch_;
        }
        Drain();
    }
}

void WorkerPool::Run(int count, const std::function<void(int)>& task) {
    if (count <= 0) return;
    {
        std::lock_guard lock(mutex_);
        task_ = &task;
        count_ = count;
        next_ = 0;
        finished_ = 0;
        errors_.assign(size_t(count), nullptr);
        ++batch_;
    }
    if (threads_.empty()) {
        Drain();
    } else {
        wake_.notify_all();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return finished_ == count_; });
    }
    std::lock_guard lock(mutex_);
    task_ = nullptr;
    // A worker that wakes late finds next_ < count_ false, so it never dereferences the null
    // task_.
    count_ = 0;
    for (std::exception_ptr& e : errors_)
        if (e) std::rethrow_exception(e);
}

}  // namespace solve
