#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/TargetList.h"

namespace fuzz {

std::span<const Target> Targets() {
    static const Target targets[] = {
        {"csv_reader", &RunCsvReader},
        {"table_common", &RunTableCommon},
        {"table_stage", &RunTableStage},
        {"table_character", &RunTableCharacter},
        {"table_horizontal_bar", &RunTableHorizontalBar},
        {"table_trail_effect", &RunTableTrailEffect},
        {"table_bathroom", &RunTableBathRoom},
        {"table_stage_clear_reward", &RunTableStageClearReward},
        {"save", &RunSave},
        {"prefab", &RunPrefab},
        {"scene", &RunScene},
        {"touch_script", &RunTouchScript},
        {"settings", &RunSettings},
    };
    return targets;
}

const Target* FindTarget(std::string_view name) {
    for (const Target& target : Targets()) {
        if (target.name == name) return &target;
    }
    return nullptr;
}

void QuietLog() {
    static const bool quiet = (engine::Log::SetConsoleEnabled(false), true);
    (void)quiet;
}

void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz: %s:%d: FUZZ_CHECK(%s) failed\n", file, line, what);
    std::abort();
}

}  // namespace fuzz
