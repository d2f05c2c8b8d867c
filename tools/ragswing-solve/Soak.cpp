#include "tools/ragswing-solve/Soak.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <string>

namespace solve {

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

namespace {

/// The plan of run `i`: a solution from the report every other run, else a random drag.
AttemptPlan SoakPlan(const SoakSettings& s, int i) {
    if (!s.solutions.empty() && i % 2 == 1) {
        const ReportedSolution& r = s.solutions[size_t(i / 2) % s.solutions.size()];
        return {r.stage, int(r.drags.size()) - 1, r.drags, r.seed};
    }
    const uint32_t seed = AttemptSeed(s.seed, s.stage, -1, i);
    // A drag anywhere in the range, from the run's seed (the high and low halves).
    const float u = float(seed >> 16) / 65535.0f, v = float(seed & 0xFFFF) / 65535.0f;
    const Drag d{std::round(s.drags.minWidth + u * (s.drags.maxWidth - s.drags.minWidth)),
                 std::round(s.drags.minHeight + v * (s.drags.maxHeight - s.drags.minHeight))};
    return {s.stage, 0, {d}, seed};
}

}  // namespace

SoakResult Soak(AttemptEvaluator& evaluator, WorkerPool& pool, const SoakSettings& s,
                const std::function<void()>& onRun) {
    SoakResult result;
    std::atomic<int> reported{0};
    for (int first = 0; first < s.runs; first += pool.jobs()) {
        const int count = std::min(pool.jobs(), s.runs - first);
        pool.Run(count, [&](int k) {
            if (evaluator.Evaluate(SoakPlan(s, first + k)).attempt) ++reported;
            if (onRun) onRun();
        });
        if (first == 0) result.rssStartKiB = ResidentKiB();
        result.runs += count;
    }
    result.rssEndKiB = ResidentKiB();
    result.attemptsReported = reported;
    return result;
}

}  // namespace solve
