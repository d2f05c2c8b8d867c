#pragma once

// Where the game keeps things: the user data folder (preferences, save, logs, analytics), the
// read-only assets folder, and the config folder with account settings. Plus whole-file reads and
// crash-safe whole-file writes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Paths {

/// The user data folder, created on first use. Chosen, first match wins: SetDataDir (the app's
/// --data-dir option), env RAGSWING_DATA_DIR, $XDG_DATA_HOME/ragswing, ~/.local/share/ragswing.
std::filesystem::path DataDir();
/// Overrides the data folder; an empty path removes the override.
void SetDataDir(const std::filesystem::path& dir);
/// Makes sure the data folder exists (created with its parents) and takes new files, so a run
/// never plays on with progress it cannot keep. False with `error` naming the folder and the
/// reason: it cannot be created, it is a file, or nothing can be written in it.
bool PrepareDataDir(std::string& error);

/// The assets folder: SetAssetsDir, else env RAGSWING_ASSETS_DIR, else the source tree's assets/.
std::filesystem::path AssetsDir();
/// Overrides the assets folder; an empty path removes the override.
void SetAssetsDir(const std::filesystem::path& dir);
/// `<assets>/Resources`: content loaded by resource path.
std::filesystem::path ResourcesDir();
/// `<assets>/StreamingAssets`: files read as they are (tables, videos).
std::filesystem::path StreamingAssetsDir();

/// The config folder holding settings.json: SetConfigDir, else env RAGSWING_CONFIG_DIR, else the
/// source tree's config/.
std::filesystem::path ConfigDir();
void SetConfigDir(const std::filesystem::path& dir);

/// The whole file as bytes, or nullopt (logged with the file name) when it cannot be read.
/// A missing file is not logged: callers often probe.
std::optional<std::string> ReadFile(const std::filesystem::path& file);

/// Replaces `file` with `bytes` so that after a crash or power loss it holds either the old or the
/// new content, never a mix: writes a temporary file beside it, syncs it, renames it over the
/// target and syncs the folder. Creates missing parent folders. Returns false (logged) on failure,
/// leaving the old file untouched.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes);

}  // namespace engine::Paths
