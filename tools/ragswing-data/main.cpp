// ragswing-data: the data checker for the people who make the game's tables.
//
//   ragswing-data check [--tables DIR] [--assets DIR] [--no-resources]
//
// Reads the seven tables exactly as the game does, checks every cell's type and range and that
// every prefab and sprite a row names exists under <assets>/Resources, prints one line per
// problem as `file:row:column: message` and then a one-line summary.
//
// Exit codes: 0 clean, 1 problems found, 2 bad usage.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "tools/common/ToolCli.h"
#include "tools/ragswing-data/DataCheck.h"

int main(int argc, char** argv) {
    CLI::App app{"Checks the game's data tables.", "ragswing-data"};
    CLI::App* check = app.add_subcommand("check", "read and check all seven tables");
    std::string tablesDir, assetsDir;
    bool noResources = false;
    check->add_option("--tables", tablesDir,
                      "folder of the table files (default: <assets>/StreamingAssets/Table)");
    check->add_option("--assets", assetsDir, "assets folder (default: the game's assets folder)");
    check->add_flag("--no-resources", noResources,
                    "do not look for the prefabs and sprites the rows name");
    if (auto code = tool_cli::Parse(app, argc, argv)) return *code;
    engine::Log::SetConsoleEnabled(false);

    DataCheckOptions options;
    options.assetsDir =
        assetsDir.empty() ? engine::Paths::AssetsDir() : std::filesystem::path(assetsDir);
    options.tablesDir = tablesDir.empty() ? options.assetsDir / "StreamingAssets" / "Table"
                                          : std::filesystem::path(tablesDir);
    options.checkResources = !noResources;

    const DataCheckResult result = CheckTables(options);
    for (const TableProblem& problem : result.problems) {
        std::printf("%s\n", FormatProblem(problem).c_str());
    }
    std::printf("%s\n", FormatSummary(result).c_str());
    return result.problems.empty() ? 0 : 1;
}
