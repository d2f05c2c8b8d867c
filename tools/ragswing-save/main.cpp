// ragswing-save: the save inspector for the people who make and support the game.
//
//   ragswing-save decode --data-dir DIR [--pref GameData.backup]   stored record of a data folder
//   ragswing-save decode STORED                                     a stored string
//   ragswing-save decode < stored.txt                               a stored string on stdin
//   ragswing-save encode [record.json]                              JSON (file or stdin) -> string
//   ragswing-save repair --data-dir DIR                             the game's load-and-repair
//   ragswing-save list --data-dir DIR                               record, backup, kept copies
//   ragswing-save restore --data-dir DIR --pref NAME                a listed value as the record
//
// The cipher key is the saveCipherKey setting (config/settings.json or RAGSWING_SAVE_CIPHER_KEY),
// or the environment variable named by --key-env. It is never taken from an argument (it would
// land in shell history) and never printed.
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
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/storage/SqlitePreferences.h"
#include "game/data/save/AES256Cipher.h"
#include "game/data/save/UnreadableSaves.h"
#include "game/data/save/UserData.h"
#include "game/data/save/UserDataCodec.h"
#include "game/data/save/UserDataStore.h"

namespace fs = std::filesystem;

namespace {

constexpr int kOk = 0;
constexpr int kUnreadable = 1;
constexpr int kUsage = 2;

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

std::optional<std::string> ReadAll(const std::string& path) {
    if (path.empty() || path == "-") {
        return std::string(std::istreambuf_iterator<char>(std::cin), {});
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The key from --key-env or the settings; empty (reported) when there is none of 32 bytes.
std::string CipherKey(const std::string& keyEnv) {
    std::string key;
    if (!keyEnv.empty()) {
        const char* value = std::getenv(keyEnv.c_str());
        if (value == nullptr) {
            std::cerr << "ragswing-save: environment variable " << keyEnv << " is not set\n";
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
            std::cerr << "ragswing-save: the setting saveCipherKey is missing or malformed (set it "
                         "in config/settings.json or "
                      << engine::Settings::EnvName("saveCipherKey") << ", or use --key-env)\n";
            return {};
        }
    }
    if (key.size() != AES256Cipher::KEY_SIZE) {
        std::cerr << "ragswing-save: the cipher key is not " << AES256Cipher::KEY_SIZE
                  << " bytes long\n";
        return {};
    }
    return key;
}

/// Opens the preferences of an existing data folder; nullptr (reported) when it has none.
std::unique_ptr<engine::SqlitePreferences> OpenPrefs(const fs::path& dataDir, bool mustExist) {
    const fs::path file = PrefsFile(dataDir);
    std::error_code ec;
    if (!fs::is_directory(dataDir, ec)) {
        std::cerr << "ragswing-save: " << dataDir.string() << " is not a folder\n";
        return nullptr;
    }
    if (mustExist && !fs::exists(file, ec)) {
        std::cerr << "ragswing-save: " << file.string() << " does not exist\n";
        return nullptr;
    }
    return std::make_unique<engine::SqlitePreferences>(file);
}

int Decode(const std::string& key, const std::string& dataDir, const std::string& pref,
           const std::string& stored, bool compact) {
    std::string value;
    std::string where;
    if (!dataDir.empty()) {
        auto prefs = OpenPrefs(dataDir, true);
        if (!prefs) return kUnreadable;
        value = prefs->GetString(pref);
        where = PrefsFile(dataDir).string() + " \"" + pref + "\"";
        if (value.empty()) {
            std::cerr << "ragswing-save: " << where << " holds no saved record\n";
            return kUnreadable;
        }
    } else {
        value = Trim(stored.empty() || stored == "-" ? ReadAll("-").value_or("") : stored);
        where = stored.empty() || stored == "-" ? "stdin" : "the argument";
    }

    UserData record;
    std::string error;
    const bool isRecord = UserDataCodec::Decode(value, key, record, error);
    const auto text = AES256Cipher::AES_decrypt(value, key);
    if (!text) {
        std::cerr << "ragswing-save: " << where << " cannot be read: " << error << "\n";
        return kUnreadable;
    }
    // Show what is really stored, even when the game would refuse it, so it can be mended.
    const auto json = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (compact || json.is_discarded()) {
        std::cout << *text << "\n";
    } else {
        std::cout << json.dump(2) << "\n";
    }
    if (!isRecord) {
        std::cerr << "ragswing-save: " << where
                  << " decrypts, but the game would not load it: " << error << "\n";
        return kUnreadable;
    }
    return kOk;
}

int Encode(const std::string& key, const std::string& file) {
    const auto text = ReadAll(file);
    if (!text) {
        std::cerr << "ragswing-save: cannot read " << file << "\n";
        return kUnreadable;
    }
    UserData record;
    std::string error;
    if (!UserDataFromJson(*text, record, error)) {
        std::cerr << "ragswing-save: " << (file.empty() || file == "-" ? "stdin" : file)
                  << " is not a record the game would load: " << error << "\n";
        return kUnreadable;
    }
    const auto stored = UserDataCodec::Encode(record, key);
    if (!stored) return kUnreadable;
    std::cout << *stored << "\n";
    return kOk;
}

const char* SourceName(UserDataStore::LoadSource source) {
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
    auto prefs = OpenPrefs(dataDir, false);
    if (!prefs) return kUnreadable;
    UserDataStore store(key, prefs.get());
    const auto source = store.LoadAndRepair();
    std::cerr << "ragswing-save: " << PrefsFile(dataDir).string() << ": " << SourceName(source)
              << "\n";
    std::cout << nlohmann::ordered_json::parse(UserDataToJson(store.userData())).dump(2) << "\n";
    const bool written = prefs->IsPersistent() && source != UserDataStore::LoadSource::MemoryOnly;
    return written ? kOk : kUnreadable;
}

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
    auto prefs = OpenPrefs(dataDir, true);
    if (!prefs) return kUnreadable;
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
    auto prefs = OpenPrefs(dataDir, true);
    if (!prefs) return kUnreadable;
    const std::string where = PrefsFile(dataDir).string() + " \"" + pref + "\"";
    const std::string value = prefs->GetString(pref);
    UserData record;
    std::string error;
    if (!prefs->HasKey(pref) || value.empty()) {
        std::cerr << "ragswing-save: " << where << " holds no stored record\n";
        return kUnreadable;
    }
    if (!UserDataCodec::Decode(value, key, record, error)) {
        std::cerr << "ragswing-save: " << where << " cannot be restored: " << error << "\n";
        return kUnreadable;
    }
    const std::string current = prefs->GetString(GAME_DATA_KEY);
    if (current == value) {
        std::cerr << "ragswing-save: \"" << GAME_DATA_KEY << "\" already holds " << where << "\n";
        return kOk;
    }
    // The value replaced is kept like any other copy, so that a restore can be undone.
    if (!current.empty()) {
        const auto kept = UnreadableSaves::Keep(*prefs, current);
        if (!kept) {
            std::cerr << "ragswing-save: the current \"" << GAME_DATA_KEY
                      << "\" could not be kept as a copy; nothing restored\n";
            return kUnreadable;
        }
        std::cerr << "ragswing-save: the current \"" << GAME_DATA_KEY << "\" is kept as \"" << *kept
                  << "\"\n";
    }
    if (!prefs->SetString(GAME_DATA_KEY, value) || !prefs->IsPersistent()) {
        std::cerr << "ragswing-save: \"" << GAME_DATA_KEY << "\" could not be written\n";
        return kUnreadable;
    }
    std::cout << "restored " << pref << " as " << GAME_DATA_KEY << ": " << Summary(record) << "\n";
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Decode, encode and repair the player's stored record (preference \"GameData\")."};
    app.require_subcommand(1);
    std::string keyEnv;
    app.add_option("--key-env", keyEnv,
                   "Environment variable holding the 32-character cipher key (default: the "
                   "saveCipherKey setting)");

    std::string decodeDir, decodePref{GAME_DATA_KEY}, stored;
    bool compact = false;
    auto* decode = app.add_subcommand("decode", "Print the JSON of a stored record");
    auto* dirOption =
        decode->add_option("--data-dir", decodeDir, "Data folder whose preferences file to read");
    decode->add_option("--pref", decodePref,
                       "Preference to read with --data-dir (GameData, GameData.backup, "
                       "GameData.unreadable)");
    decode->add_option("stored", stored, "Stored Base64 string (default: read from stdin)")
        ->excludes(dirOption);
    decode->add_flag("--compact", compact, "Print the JSON text exactly as stored");

    std::string encodeFile;
    auto* encode = app.add_subcommand("encode", "Print the stored string of a JSON record");
    encode->add_option("file", encodeFile, "JSON file (default: read from stdin)");

    std::string repairDir;
    auto* repair = app.add_subcommand("repair",
                                      "Load and repair a data folder's record as the "
                                      "game does, and print the result");
    repair->add_option("--data-dir", repairDir, "Data folder")->required();

    std::string listDir;
    auto* list = app.add_subcommand("list",
                                    "List the record, its backup and the kept copies of values the "
                                    "game could not read, with what each holds");
    list->add_option("--data-dir", listDir, "Data folder")->required();

    std::string restoreDir, restorePref;
    auto* restore = app.add_subcommand(
        "restore",
        "Make a listed value the record the game loads next (with the game closed); the record it "
        "replaces is kept as a copy");
    restore->add_option("--data-dir", restoreDir, "Data folder")->required();
    restore->add_option("--pref", restorePref, "Value to restore, as list names it")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? kOk : kUsage;
    }

    const std::string key = CipherKey(keyEnv);
    if (key.empty()) return kUsage;
    if (*decode) return Decode(key, decodeDir, decodePref, stored, compact);
    if (*encode) return Encode(key, encodeFile);
    if (*list) return List(key, listDir);
    if (*restore) return Restore(key, restoreDir, restorePref);
    return Repair(key, repairDir);
}
