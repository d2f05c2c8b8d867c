/*
 * Turns a JSON list of target drags into stages and scores attempts against them by plain
 * arithmetic. Loading checks every field it keeps before an evaluator exists, so Evaluate can
 * divide by a radius and count on at least one bar without testing again. Evaluate only reads the
 * stages and the wait setting and holds its random state in a local, so workers can share one
 * evaluator and a plan scores the same in whatever order attempts run.
 */
#include "tools/ragswing-solve/LandscapeEvaluator.h"

#include <fmt/format.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/base/Paths.h"

namespace solve {

using nlohmann::json;

std::optional<LandscapeEvaluator> LandscapeEvaluator::LoadFile(const std::string& path,
                                                               std::string& error) {
    const auto text = engine::Paths::ReadFile(path);
    if (!text) {
        error = path + ": cannot read the landscape";
        return std::nullopt;
    }
    return Parse(*text, path, error);
}

std::optional<LandscapeEvaluator> LandscapeEvaluator::Parse(const std::string& text,
                                                            const std::string& file,
                                                            std::string& error) {
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("stages") ||
        !doc["stages"].is_array()) {
        error = file + ": expected an object with a list \"stages\"";
        return std::nullopt;
    }
    // True only for a number that is still finite as a float: 1e300 is valid JSON but becomes
    // infinity here and is refused. A missing key also gives false, so an optional field such as
    // noise is tested for first.
    auto number = [](const json& j, const char* key, float& out) {
        if (!j.contains(key) || !j[key].is_number()) return false;
        out = j[key].get<float>();
        return std::isfinite(out);
    };
    std::vector<Stage> stages;
    const json& list = doc["stages"];
    for (size_t i = 0; i < list.size(); ++i) {
        const json& j = list[i];
        // The first bad field ends the whole parse, and stages already read are dropped with it.
        auto fail = [&](const std::string& field, const char* what) {
            error = fmt::format("{}: stages[{}].{}: {}", file, i, field, what);
            return std::nullopt;
        };
        Stage st;
        if (!j.is_object() || !j.contains("stage") || !j["stage"].is_number_integer() ||
            j["stage"].get<int>() < 1)
            return fail("stage", "expected a stage number from 1");
        st.stage = j["stage"].get<int>();
        if (j.contains("noise") && (!number(j, "noise", st.noise) || st.noise < 0))
            return fail("noise", "expected pixels, 0 or more");
        if (!j.contains("bars") || !j["bars"].is_array() || j["bars"].empty())
            return fail("bars", "expected a list of at least one bar");
        for (size_t b = 0; b < j["bars"].size(); ++b) {
            const json& bj = j["bars"][b];
            Bar bar;
            const std::string at = fmt::format("bars[{}].", b);
            if (!bj.is_object() || !number(bj, "width", bar.target.width))
                return fail(at + "width", "expected pixels");
            if (!number(bj, "height", bar.target.height))
                return fail(at + "height", "expected pixels");
            if (!number(bj, "radius", bar.radius) || bar.radius <= 0)
                return fail(at + "radius", "expected pixels above 0");
            st.bars.push_back(bar);
        }
        stages.push_back(std::move(st));
    }
    return LandscapeEvaluator(std::move(stages));
}

std::vector<int> LandscapeEvaluator::Stages() const {
    std::vector<int> out;
    for (const Stage& s : stages_) out.push_back(s.stage);
    return out;
}

Outcome LandscapeEvaluator::Evaluate(const AttemptPlan& plan) {
    // The attempt's own random stream (xorshift32 of its seed).
    uint32_t state = plan.seed ? plan.seed : 1;
    // Xorshift never leaves a state of zero, which is why a seed of 0 is replaced by 1 above.
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    auto unit = [&] { return float(next() & 0xFFFFFF) / float(0xFFFFFF); };  // 0 to 1
    if (waitMicros > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(next() % uint32_t(waitMicros)));

    const auto it = std::find_if(stages_.begin(), stages_.end(),
                                 [&](const Stage& s) { return s.stage == plan.stage; });
    if (it == stages_.end()) return {std::nullopt, "the run report has no \"attempts\""};
    Attempt a;
    a.stage = plan.stage;
    a.barsReached = {0};
    a.reason = "outOfBounds";
    // Drags beyond the last bar are ignored. With fewer drags than bars the attempt ends as out of
    // bounds but keeps the bars it reached.
    for (size_t i = 0; i < plan.drags.size() && i < it->bars.size(); ++i) {
        const Bar& bar = it->bars[i];
        // Each bar takes two draws, width then height, scaled to -1 to 1. A target width of 120
        // with noise 4 and a draw of 0.75 moves to 122.
        const float dx = plan.drags[i].width - (bar.target.width + (2 * unit() - 1) * it->noise);
        const float dy = plan.drags[i].height - (bar.target.height + (2 * unit() - 1) * it->noise);
        // With a radius of 60, a drag 30 pixels off scores 0.5, adds 1.5 to the flight time and at
        // the last bar earns 500 coins. One exactly 60 off scores 0 and still counts as a hit. One
        // 120 off scores -1, and its 3.0 is added before the loop ends.
        const float nearness = 1 - std::sqrt(dx * dx + dy * dy) / bar.radius;  // 1 at the target
        a.flightTime += 2.0 - nearness;
        if (nearness < 0) break;
        if (i + 1 == it->bars.size()) {
            a.success = true;
            a.reason = "goal";
            a.coins = int(std::lround(1000 * nearness));
        } else {
            a.barsReached.push_back(int(i + 1));
        }
    }
    return {a, {}};
}

}  // namespace solve
