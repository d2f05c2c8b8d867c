// ragswing-events: reads the events a player's runs left in a data folder.
//
//   ragswing-events report [--data-dir DIR] [--png FILE]   the funnel per stage as a table
//
// DIR is the game's user data folder (its events are under DIR/analytics); without it, the folder
// the game itself uses. --png draws the funnel as a bar chart too.

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "engine/base/Paths.h"
#include "engine/services/EventFiles.h"
#include "tools/common/ToolCli.h"
#include "tools/events/BarChart.h"
#include "tools/events/Funnel.h"

namespace fs = std::filesystem;

namespace {

int Report(const std::string& dataDir, const std::string& png) {
    const fs::path folder = (dataDir.empty() ? engine::Paths::DataDir() : fs::path(dataDir)) /
                            "analytics";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        std::cerr << "ragswing-events: " << folder.string()
                  << " is not a folder (no events were ever written there)\n";
        return 1;
    }
    const events_report::Funnel funnel =
        events_report::BuildFunnel(engine::ReadEventFolder(folder));
    std::cout << events_report::FormatTable(funnel);
    if (png.empty()) return 0;
    const fs::path file(png);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    std::string error;
    if (!events_report::WriteBarChart(funnel, file, error)) {
        std::cerr << "ragswing-events: cannot draw " << png << ": " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Reads the events a player's runs wrote.", "ragswing-events"};
    std::string dataDir, png;
    CLI::App* report = app.add_subcommand("report", "the funnel per stage as a table");
    report->add_option("--data-dir", dataDir, "the game's user data folder");
    report->add_option("--png", png, "also draw the funnel as a bar chart into this PNG file");
    if (auto code = tool_cli::Parse(app, argc, argv)) return *code;
    return Report(dataDir, png);
}
