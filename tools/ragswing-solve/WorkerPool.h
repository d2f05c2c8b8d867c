#pragma once
// The solver's worker threads: a batch of tasks by index, handed out in index order, the call
// returning once every one has ended. Each task writes its result to its own slot, so results
// never depend on which worker ran what or when it finished. The game's runtimes belong to the
// thread that plays them, one at a time on each worker.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace solve {

class WorkerPool {
public:
    /// `jobs` threads; 0 or less takes the machine's core count. One job runs on the caller.
    explicit WorkerPool(int jobs);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int jobs() const { return jobs_; }

    /// Runs task(i) for every i in [0, count) and returns when all have ended. An exception a
    /// task throws is thrown here once the batch is over (the first by index).
    void Run(int count, const std::function<void(int)>& task);

    /// The machine's core count (at least 1).
    static int CoreCount();

private:
    void Work();
    /// Takes and runs tasks of the current batch until none is left.
    void Drain();

    int jobs_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* task_ = nullptr;
    int count_ = 0;
    int next_ = 0;      ///< the next index to hand out
    int finished_ = 0;  ///< tasks of the batch that have ended
    long batch_ = 0;    ///< batches started, so a worker wakes once per batch
    bool stopping_ = false;
    std::vector<std::exception_ptr> errors_;  ///< by index
};

}  // namespace solve
