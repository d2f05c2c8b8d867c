/*
 * Maps each target name to the run function that takes the input bytes, and holds the exit for a
 * check that fails. A name goes through FindTarget to a row of the table in Targets, whose
 * function then runs; Fail ends the process.
 */
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/TargetList.h"

namespace fuzz {

std::span<const Target> Targets() {
    // Static because the returned span and the pointers from FindTarget refer to these rows after
    // the call returns.
    static const Target targets[] = {
        {"csv_reader", &RunCsvReader},
        {"table_common", &RunTableOf<&table_files::Common, &DataTables::LoadCommon>},
        {"table_stage", &RunTableOf<&table_files::Stage, &DataTables::LoadStage>},
        {"table_character", &RunTableOf<&table_files::Character, &DataTables::LoadCharacter>},
        {"table_horizontal_bar",
         &RunTableOf<&table_files::HorizontalBar, &DataTables::LoadHorizontalBar>},
        {"table_trail_effect",
         &RunTableOf<&table_files::TrailEffect, &DataTables::LoadTrailEffect>},
        {"table_bathroom", &RunTableOf<&table_files::BathRoom, &DataTables::LoadBathRoom>},
        {"table_stage_clear_reward",
         &RunTableOf<&table_files::StageClearReward, &DataTables::LoadStageClearReward>},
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
    // The comma expression makes the call part of the initializer, so it runs only the first time
    // through.
    static const bool quiet = (engine::Log::SetConsoleEnabled(false), true);
    (void)quiet;
}

void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz: %s:%d: FUZZ_CHECK(%s) failed\n", file, line, what);
    // Aborting runs no destructors, so the process stops at the failed check.
    std::abort();
}

}  // namespace fuzz
