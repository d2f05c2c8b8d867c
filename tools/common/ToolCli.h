#pragma once
// The command line of the tools (ragswing-save, ragswing-data, ragswing-solve): a subcommand when
// the tool has them, options, and messages that start with the tool's name like the game's and
// name what was not understood.
//
//   CLI::App app{"Checks the game's data tables.", "ragswing-data"};
//   ... add_subcommand / add_option ...
//   if (auto code = tool_cli::Parse(app, argc, argv)) return *code;

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace tool_cli {

/// "decode, encode or repair": the subcommands of `app`, for messages.
inline std::string SubcommandList(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* sub : app.get_subcommands({})) names.push_back(sub->get_name());
    std::string list;
    for (size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return list;
}

/// The subcommand given, or null.
inline const CLI::App* ChosenSubcommand(const CLI::App& app) {
    for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->parsed()) return sub;
    return nullptr;
}

/// What an argument CLI11 could not place is, in words.
inline std::string Unexpected(const CLI::App& app, const std::string& argument) {
    const CLI::App* sub = ChosenSubcommand(app);
    if (!argument.empty() && argument[0] == '-')
        return "unknown option " + argument + (sub ? " for " + sub->get_name() : "");
    if (app.get_subcommands({}).empty()) return "unexpected argument \"" + argument + "\"";
    if (!sub) return "unknown subcommand \"" + argument + "\" (give " + SubcommandList(app) + ")";
    return "unexpected argument \"" + argument + "\" for " + sub->get_name();
}

/// The message of a refused command line on stderr, and its exit code (2).
inline int Usage(const CLI::App& app, const std::string& message) {
    std::cerr << app.get_name() << ": " << message << "\nRun with --help for the options.\n";
    return 2;
}

/// Whether `file` names a file a tool can write when it is done: not empty, not a folder, in a
/// folder that exists. Checked before the work, so minutes of it are not lost on a typo.
inline bool WritableFileName(const std::string& file) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    return !file.empty() && !std::filesystem::is_directory(file, ec) &&
           (folder.empty() || std::filesystem::is_directory(folder, ec));
}

/// Parses argv into `app`; a tool with subcommands needs one. Returns nothing to go on, or the
/// exit code to return at once: 0 after printing the help, 2 after a message on stderr.
inline std::optional<int> Parse(CLI::App& app, int argc, char** argv) {
    auto usage = [&](const std::string& message) { return Usage(app, message); };
    // Options of the tool itself (a key's variable) may also follow the subcommand.
    for (CLI::App* sub : app.get_subcommands({})) sub->fallthrough();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);  // --help
        const std::vector<std::string> rest = app.remaining();
        if (dynamic_cast<const CLI::ExtrasError*>(&e) && !rest.empty())
            return usage(Unexpected(app, rest.front()));
        return usage(e.what());
    }
    if (!app.get_subcommands({}).empty() && !ChosenSubcommand(app))
        return usage("give a subcommand: " + SubcommandList(app));
    return std::nullopt;
}

}  // namespace tool_cli
