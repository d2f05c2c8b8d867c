// ragswing-save: the save inspector for the people who make and support the game.
//
//   ragswing-save decode --data-dir DIR [--pref GameData.backup]   stored record of a data folder
//   ragswing-save decode STORED                                     a stored string
//   ragswing-save decode < stored.txt                               a stored string on stdin
//   ragswing-save encode [--repair] [record.json]                   JSON (file or stdin) -> string
//   ragswing-save repair --data-dir DIR                             the game's load-and-repair
//   ragswing-save list --data-dir DIR                               record, backup, kept copies
//   ragswing-save restore --data-dir DIR --pref NAME                a listed value as the record
//
// The cipher key is the saveCipherKey setting (config/settings.json or RAGSWING_SAVE_CIPHER_KEY),
// or the environment variable named by --key-env (before or after the subcommand). It is never
// taken from an argument (it would land in shell history) and never printed.
//
// Only `repair` changes a data folder: `decode` opens its preferences file read-only, so a
// damaged file is reported and left where it is. Inputs are capped (a record is a few KB) and
// so is the JSON's nesting, so an endless or hostile input ends quickly.
//
// Exit codes: 0 done, 1 the record could not be read or written, 2 bad usage or no key.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/storage/SqlitePreferences.h"
#include "game/data/save/AES256Cipher.h"
#include "game/data/save/UnreadableSaves.h"
#include "game/data/save/UserData.h"
#include "game/data/save/UserDataCodec.h"
#include "game/data/save/UserDataStore.h"
#include "tools/common/ToolCli.h"

namespace fs = std::filesystem;

namespace {

constexpr int kOk = 0;
constexpr int kUnreadable = 1;
constexpr int kUsage = 2;

/// Bytes of input read at most: a stored record is a few KB, so anything near this is not one.
constexpr std::size_t kMaxInputBytes = 1 << 20;
/// Levels of JSON arrays and objects inside each other at most (a record has 4).
constexpr int kMaxNesting = 64;

/// Prints "ragswing-save: <message>" on stderr.
void Say(const std::string& message) {
    std::cerr << "ragswing-save: " << message << "\n";
}

/// The preferences file of a data folder, as the game names it.
fs::path PrefsFile(const fs::path& dataDir) {
    return dataDir / "prefs.sqlite";
}

std::string Trim(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

/// Where an input comes from, for messages.
std::string SourceName(const std::string& path) {
    return path.empty() || path == "-" ? "stdin" : path;
}

/// The whole input (a file, or stdin for "" and "-"), at most kMaxInputBytes; nullopt (said)
/// when it cannot be read or is larger.
std::optional<std::string> ReadInput(const std::string& path) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (!path.empty() && path != "-") {
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            Say(path + " is a folder, not a file");
            return std::nullopt;
        }
        file.open(path, std::ios::binary);
        if (!file) {
            Say("cannot read " + path);
            return std::nullopt;
        }
        in = &file;
    }
    std::string text(kMaxInputBytes + 1, '\0');
    in->read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in->gcount()));
    if (text.size() > kMaxInputBytes) {
        Say(SourceName(path) + " is larger than 1 MB; a saved record is a few KB");
        return std::nullopt;
    }
    return text;
}

/// True when no array or object in `json` lies more than `limit` levels deep (strings skipped).
/// Linear, so it runs before anything that could take long on hostile input.
bool NestingWithin(std::string_view json, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

/// The key from --key-env or the settings; empty (reported) when there is none of 32 bytes.
std::string CipherKey(const std::string& keyEnv) {
    std::string key;
    if (!keyEnv.empty()) {
        const char* value = std::getenv(keyEnv.c_str());
        if (value == nullptr) {
            Say("environment variable " + keyEnv + " is not set");
            return {};
        }
        key = value;
    } else {
        // Other settings may be missing on a support machine; only the cipher key matters here.
        engine::Log::SetLevel(engine::LogLevel::Off);
        engine::Settings::LoadDefault();
        engine::Log::SetLevel(engine::LogLevel::Info);
        key = engine::Settings::Get().GetString("saveCipherKey");
        if (key.empty()) {
            Say("the setting saveCipherKey is missing or malformed (set it in "
                "config/settings.json or " +
                engine::Settings::EnvName("saveCipherKey") + ", or use --key-env)");
            return {};
        }
    }
    if (key.size() != AES256Cipher::KEY_SIZE) {
        Say("the cipher key is not " + std::to_string(AES256Cipher::KEY_SIZE) + " bytes long");
        return {};
    }
    return key;
}

/// The folder's preferences file when the folder and the file exist; nullopt (said) otherwise.
std::optional<fs::path> ExistingPrefs(const fs::path& dataDir, bool fileMustExist) {
    std::error_code ec;
    if (!fs::is_directory(dataDir, ec)) {
        Say(dataDir.string() + " is not a folder");
        return std::nullopt;
    }
    const fs::path file = PrefsFile(dataDir);
    if (fileMustExist && !fs::exists(file, ec)) {
        Say(file.string() + " does not exist");
        return std::nullopt;
    }
    return file;
}

// ==== decode ====================================================================================

/// The stored value to decode and where it came from; nullopt (said) when there is none.
std::optional<std::string> StoredValue(const std::string& dataDir, const std::string& pref,
                                       const std::string& stored, std::string& where) {
    if (dataDir.empty()) {
        const bool fromStdin = stored.empty() || stored == "-";
        where = fromStdin ? "stdin" : "the argument";
        if (!fromStdin) return Trim(stored);
        auto text = ReadInput("-");
        return text ? std::optional(Trim(*text)) : std::nullopt;
    }
    const auto file = ExistingPrefs(dataDir, true);
    if (!file) return std::nullopt;
    std::string error;
    const auto prefs = engine::SqlitePreferences::ReadOnly(*file, error);
    if (!prefs) {
        Say(file->string() + " cannot be read: " + error +
            "; nothing was changed (ragswing-save repair moves a corrupt file aside)");
        return std::nullopt;
    }
    where = file->string() + " \"" + pref + "\"";
    std::string value = prefs->GetString(pref);
    if (value.empty()) {
        Say(where + " holds no saved record");
        return std::nullopt;
    }
    if (value.size() > kMaxInputBytes) {
        Say(where + " is larger than 1 MB; a saved record is a few KB");
        return std::nullopt;
    }
    return value;
}

int Decode(const std::string& key, const std::string& dataDir, const std::string& pref,
           const std::string& stored, bool compact) {
    std::string where;
    const auto value = StoredValue(dataDir, pref, stored, where);
    if (!value) return kUnreadable;

    UserData record;
    std::string error;
    const bool isRecord = UserDataCodec::Decode(*value, key, record, error);
    const auto text = AES256Cipher::AES_decrypt(*value, key);
    if (!text) {
        Say(where + " cannot be read: " + error);
        return kUnreadable;
    }
    // Show what is really stored, even when the game would refuse it, so it can be mended; laid
    // out only when its nesting is a record's (a deep value laid out grows with its depth
    // squared).
    const bool shallow = NestingWithin(*text, kMaxNesting);
    nlohmann::ordered_json json;
    if (shallow) {
        try {
            json = nlohmann::ordered_json::parse(*text, nullptr, false);
        } catch (const std::exception&) {  // a number beyond a double: shown as stored
            json = nlohmann::ordered_json::value_t::discarded;
        }
    }
    if (compact || (shallow && json.is_discarded())) {
        std::cout << *text << "\n";
    } else if (shallow) {
        std::cout << json.dump(2) << "\n";
    }
    if (!shallow) {
        Say(where + " decrypts to JSON nested deeper than " + std::to_string(kMaxNesting) +
            " levels: not a record the game would load" +
            (compact ? "" : " (--compact prints it as stored)"));
        return kUnreadable;
    }
    if (!isRecord) {
        Say(where + " decrypts, but the game would not load it: " + error);
        return kUnreadable;
    }
    return kOk;
}

// ==== encode ====================================================================================

/// Checks `input` field by field against a full record, in the record's order. Without `repair`
/// the first missing or wrong field is the error; with it, each is set to a new record's value
/// (said on stderr). Returns the record's JSON text, or nullopt with `error`.
std::optional<std::string> CheckRecordFields(nlohmann::json input, bool repair,
                                             const std::string& source, std::string& error) {
    const auto defaults = nlohmann::ordered_json::parse(UserDataToJson(UserData{}));
    for (const auto& [field, fallback] : defaults.items()) {
        std::string problem;
        const auto it = input.find(field);
        if (it == input.end() || it->is_null()) {
            problem = field + ": missing";
        } else {
            // The game's own reading of this one field: its type and the values play can make.
            UserData probe;
            if (!UserDataFromJson(nlohmann::json{{field, *it}}.dump(), probe, problem))
                problem = problem.empty() ? field + ": not readable" : problem;
        }
        if (problem.empty()) continue;
        if (!repair) {
            error = problem +
                    " (a player record has every field; --repair fills in a new "
                    "record's values)";
            return std::nullopt;
        }
        Say(source + ": " + problem + "; set to " + fallback.dump());
        input[field] = fallback;
    }
    return input.dump();
}

int Encode(const std::string& key, const std::string& file, bool repair) {
    const std::string source = SourceName(file);
    const auto text = ReadInput(file);
    if (!text) return kUnreadable;
    if (!NestingWithin(*text, kMaxNesting)) {
        Say(source + " nests deeper than " + std::to_string(kMaxNesting) +
            " levels: not a player record");
        return kUnreadable;
    }
    engine::JsonError jsonError;
    const std::optional<nlohmann::json> parsed = engine::ParseJson(*text, jsonError);
    const nlohmann::json input = parsed.value_or(nlohmann::json());
    std::string error = !parsed ? "not JSON text: " + jsonError.Describe()
                        : !input.is_object() ? "not a record: the JSON text is not an object"
                                             : "";
    std::optional<std::string> checked;
    if (error.empty()) checked = CheckRecordFields(input, repair, source, error);
    UserData record;
    if (!checked || !UserDataFromJson(*checked, record, error)) {
        Say(source + " is not a record the game would load: " + error);
        return kUnreadable;
    }
    if (repair) {
        const UserData before = record;
        UserDataCodec::Repair(record);
        Say(source + (record == before ? ": the game's repair changed nothing"
                                       : ": the game's repair made the record playable"));
    }
    const auto stored = UserDataCodec::Encode(record, key);
    if (!stored) return kUnreadable;
    std::cout << *stored << "\n";
    return kOk;
}

// ==== repair ====================================================================================

const char* LoadSourceText(UserDataStore::LoadSource source) {
    switch (source) {
        case UserDataStore::LoadSource::FirstLaunch:
            return "no saved record: started a new one";
        case UserDataStore::LoadSource::Stored:
            return "stored record read and repaired";
        case UserDataStore::LoadSource::Backup:
            return "stored record missing or unreadable (kept, see list): backup restored";
        case UserDataStore::LoadSource::Kept:
            return "stored record and backup unusable (kept, see list): a kept copy restored";
        case UserDataStore::LoadSource::Defaults:
            return "nothing stored could be read (kept, see list): started a new one";
        case UserDataStore::LoadSource::MemoryOnly:
            return "no usable key, or an unreadable value could not be kept: nothing written";
    }
    return "?";
}

int Repair(const std::string& key, const std::string& dataDir) {
    const auto file = ExistingPrefs(dataDir, false);
    if (!file) return kUnreadable;
    engine::SqlitePreferences prefs(*file);
    const std::string_view keys[] = {GAME_DATA_KEY, GAME_DATA_BACKUP_KEY};
    std::string before[2];
    for (int i = 0; i < 2; ++i) before[i] = prefs.GetString(keys[i]);
    const std::vector<std::string> keptBefore = UnreadableSaves::Names(prefs);

    UserDataStore store(key, &prefs);
    const auto source = store.LoadAndRepair();
    std::string changed;
    for (int i = 0; i < 2; ++i)
        if (prefs.GetString(keys[i]) != before[i])
            changed += (changed.empty() ? "" : ", ") + std::string(keys[i]);
    for (const std::string& name : UnreadableSaves::Names(prefs))
        if (std::find(keptBefore.begin(), keptBefore.end(), name) == keptBefore.end())
            changed += (changed.empty() ? "kept " : ", kept ") + name;
    Say(file->string() + ": " + LoadSourceText(source) + "; " +
        (changed.empty() ? "nothing changed" : "changed " + changed));
    std::cout << nlohmann::ordered_json::parse(UserDataToJson(store.userData())).dump(2) << "\n";
    const bool written = prefs.IsPersistent() && source != UserDataStore::LoadSource::MemoryOnly;
    return written ? kOk : kUnreadable;
}

// ==== agree =====================================================================================

/// The player's agreement to the terms, given on the command line: the folder's record is loaded
/// and repaired as the game does, marked as agreed and saved (record and backup).
int Agree(const std::string& key, const std::string& dataDir) {
    // A new player's folder may not exist yet (the game makes it on its first run).
    std::error_code made;
    fs::create_directories(dataDir, made);
    const auto file = ExistingPrefs(dataDir, false);
    if (!file) return kUnreadable;
    engine::SqlitePreferences prefs(*file);
    UserDataStore store(key, &prefs);
    const auto source = store.LoadAndRepair();
    if (source == UserDataStore::LoadSource::MemoryOnly) {
        Say(file->string() + ": " + LoadSourceText(source));
        return kUnreadable;
    }
    const bool already = store.userData().agreement;
    store.SetAgreement(true);
    if (!store.Save() || !prefs.IsPersistent()) {
        Say(file->string() + ": the record could not be written");
        return kUnreadable;
    }
    Say(file->string() + (already ? ": the player had already agreed to the terms"
                                  : ": the player has agreed to the terms"));
    return kOk;
}

// ==== list and restore ==========================================================================

/// A record in a few words, for listings.
std::string Summary(const UserData& record) {
    return "record: stage " + std::to_string(record.currentStageNo) + ", " +
           std::to_string(record.currentCoin) + " coins, " + std::to_string(record.currentKey) +
           " keys, " + std::to_string(record.currentCharacterList.size()) + " characters";
}

/// What a stored value is under the key: a record's summary, or why the game would not load it.
std::string Status(const engine::IPreferences& prefs, const std::string& key,
                   const std::string& name) {
    if (!prefs.HasKey(name)) return "missing";
    const std::string value = prefs.GetString(name);
    if (value.empty()) return "empty, or not text";
    UserData record;
    std::string error;
    if (UserDataCodec::Decode(value, key, record, error)) return Summary(record);
    return "unreadable: " + error;
}

int List(const std::string& key, const std::string& dataDir) {
    const auto file = ExistingPrefs(dataDir, true);
    if (!file) return kUnreadable;
    std::string error;
    const auto prefs = engine::SqlitePreferences::ReadOnly(*file, error);
    if (!prefs) {
        Say(file->string() + " cannot be read: " + error + "; nothing was changed");
        return kUnreadable;
    }
    std::vector<std::string> names{std::string(GAME_DATA_KEY), std::string(GAME_DATA_BACKUP_KEY)};
    for (std::string& name : UnreadableSaves::Names(*prefs)) names.push_back(std::move(name));
    std::size_t width = 0;
    for (const auto& name : names) width = std::max(width, name.size());
    for (const auto& name : names) {
        std::cout << name << std::string(width - name.size() + 2, ' ') << Status(*prefs, key, name)
                  << "\n";
    }
    return kOk;
}

int Restore(const std::string& key, const std::string& dataDir, const std::string& pref) {
    const auto file = ExistingPrefs(dataDir, true);
    if (!file) return kUnreadable;
    auto prefs = std::make_unique<engine::SqlitePreferences>(*file);
    const std::string where = file->string() + " \"" + pref + "\"";
    const std::string value = prefs->GetString(pref);
    UserData record;
    std::string error;
    if (!prefs->HasKey(pref) || value.empty()) {
        Say(where + " holds no stored record");
        return kUnreadable;
    }
    if (!UserDataCodec::Decode(value, key, record, error)) {
        Say(where + " cannot be restored: " + error);
        return kUnreadable;
    }
    const std::string current = prefs->GetString(GAME_DATA_KEY);
    if (current == value) {
        Say("\"" + std::string(GAME_DATA_KEY) + "\" already holds " + where);
        return kOk;
    }
    // The value replaced is kept like any other copy, so that a restore can be undone.
    if (!current.empty()) {
        const auto kept = UnreadableSaves::Keep(*prefs, current);
        if (!kept) {
            Say("the current \"" + std::string(GAME_DATA_KEY) +
                "\" could not be kept as a copy; nothing restored");
            return kUnreadable;
        }
        Say("the current \"" + std::string(GAME_DATA_KEY) + "\" is kept as \"" + *kept + "\"");
    }
    if (!prefs->SetString(GAME_DATA_KEY, value) || !prefs->IsPersistent()) {
        Say("\"" + std::string(GAME_DATA_KEY) + "\" could not be written");
        return kUnreadable;
    }
    std::cout << "restored " << pref << " as " << GAME_DATA_KEY << ": " << Summary(record) << "\n";
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Decode, encode and repair the player's stored record (preference \"GameData\").",
                 "ragswing-save"};
    std::string keyEnv;
    app.add_option("--key-env", keyEnv,
                   "Environment variable holding the 32-character cipher key (default: the "
                   "saveCipherKey setting)");

    std::string decodeDir, decodePref{GAME_DATA_KEY}, stored;
    bool compact = false;
    auto* decode =
        app.add_subcommand("decode", "Print the JSON of a stored record (changes nothing)");
    auto* dirOption = decode->add_option("--data-dir", decodeDir,
                                         "Data folder whose preferences file to read (read-only)");
    decode->add_option("--pref", decodePref,
                       "Preference to read with --data-dir (GameData, GameData.backup, "
                       "or a kept copy that list names)");
    decode->add_option("stored", stored, "Stored Base64 string (default: read from stdin)")
        ->excludes(dirOption);
    decode->add_flag("--compact", compact, "Print the JSON text exactly as stored");

    std::string encodeFile;
    bool encodeRepair = false;
    auto* encode = app.add_subcommand("encode", "Print the stored string of a JSON record");
    encode->add_option("file", encodeFile, "JSON file (default: read from stdin)");
    encode->add_flag("--repair", encodeRepair,
                     "Fill in missing or wrong fields with a new record's values and apply the "
                     "game's repair, instead of refusing the record");

    std::string repairDir;
    auto* repair = app.add_subcommand("repair",
                                      "Load and repair a data folder's record as the "
                                      "game does, and print the result");
    repair->add_option("--data-dir", repairDir, "Data folder")->required();

    std::string agreeDir;
    auto* agree = app.add_subcommand(
        "agree", "Record that the player has agreed to the terms, as the agreement popup does");
    agree->add_option("--data-dir", agreeDir, "Data folder")->required();

    std::string listDir;
    auto* list = app.add_subcommand("list",
                                    "List the record, its backup and the kept copies of values the "
                                    "game could not read, with what each holds (changes nothing)");
    list->add_option("--data-dir", listDir, "Data folder")->required();

    std::string restoreDir, restorePref;
    auto* restore = app.add_subcommand(
        "restore",
        "Make a listed value the record the game loads next (with the game closed); the record it "
        "replaces is kept as a copy");
    restore->add_option("--data-dir", restoreDir, "Data folder")->required();
    restore->add_option("--pref", restorePref, "Value to restore, as list names it")->required();

    if (auto code = tool_cli::Parse(app, argc, argv)) return *code;
    // What the game's code logs (a preferences file moved aside, a record repaired) reaches the
    // user as the tool's own lines.
    engine::Log::SetConsoleEnabled(false);
    engine::Log::AddMessageListener(
        [](engine::LogLevel level, std::string_view text, std::string_view) {
            if (level >= engine::LogLevel::Warning) Say(std::string(text));
        });

    const std::string key = CipherKey(keyEnv);
    if (key.empty()) return kUsage;
    if (*decode) return Decode(key, decodeDir, decodePref, stored, compact);
    if (*encode) return Encode(key, encodeFile, encodeRepair);
    if (*list) return List(key, listDir);
    if (*agree) return Agree(key, agreeDir);
    if (*restore) return Restore(key, restoreDir, restorePref);
    return Repair(key, repairDir);
}
