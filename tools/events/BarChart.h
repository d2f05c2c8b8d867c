#pragma once
// The funnel drawn as a grouped bar chart: one group of bars per stage (attempts, clears,
// retries, videos watched, videos earned, interstitials), a value over each bar, the stage
// numbers under the groups, a scale on the left and a legend.

#include <filesystem>
#include <string>

#include "tools/events/Funnel.h"

namespace events_report {

/// Writes the chart of `funnel` as a PNG file. False with `error` when the font or the file
/// fails.
bool WriteBarChart(const Funnel& funnel, const std::filesystem::path& file, std::string& error);

}  // namespace events_report
