#pragma once
// The per-stage funnel of a player's events: how often each stage was tried and cleared, how
// often a failed flight was retried, how many rewarded videos were watched and paid their reward,
// and how many interstitials were shown, read from the events service's files.

#include <map>
#include <string>
#include <vector>

#include "engine/services/EventFiles.h"

namespace events_report {

struct StageFunnel {
    int attempts = 0;       ///< flights that ended with a result ("Result_Clear" or "Result_Failed")
    int clears = 0;         ///< "Result_Clear"
    int retries = 0;        ///< "Retry": a retry paid for by a watched video
    int videosWatched = 0;  ///< "RewardVideo": rewarded videos that ended, whatever their result
    int videosEarned = 0;   ///< of those, the ones that paid their reward
    int interstitials = 0;  ///< interstitials shown to their end
};

struct Funnel {
    std::map<int, StageFunnel> stages;  ///< by stage number
    /// Whether the attribution lines said which videos paid and which interstitials showed; files
    /// of older builds do not, and then every finished one counts.
    bool resultsKnown = true;
    StageFunnel Total() const;
};

/// The funnel of `events` in the order they happened (ReadEventFolder's order). Ad events count
/// for the stage of the last stage event before them in the same session.
Funnel BuildFunnel(const std::vector<engine::EventRecord>& events);

/// The funnel as a text table, one row per stage and a total row.
std::string FormatTable(const Funnel& funnel);

}  // namespace events_report
