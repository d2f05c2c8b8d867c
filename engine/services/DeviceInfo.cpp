/*
 * Holds one set of device facts for the whole process behind a mutex. The first Get fills them
 * from the locale variables and uname unless Set came earlier. Forced offline is a separate flag
 * laid over the facts when they are read, so lifting it brings the stored reachability back.
 */
#include "engine/services/DeviceInfo.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

namespace engine {

namespace {
/// The device's facts are the whole process's; read from any runtime's thread.
struct Facts {
    std::mutex mutex;
    std::optional<DeviceFacts> facts;
    bool forcedOffline = false;
    DeviceFacts offline;  ///< the facts as Get reports them while offline is forced
};
Facts& F() {
    // Never deleted, so calls made while other statics are being destroyed still find it.
    static Facts* f = new Facts();  // lives for the process
    return *f;
}
}  // namespace

const DeviceFacts& DeviceInfo::Get() {
    Facts& f = F();
    std::lock_guard lock(f.mutex);
    // Runs with the mutex held, and std::mutex is not recursive: FromEnvironment must not call
    // Get, Set or the offline functions.
    if (!f.facts) f.facts = FromEnvironment();
    if (!f.forcedOffline) return *f.facts;
    // Copied afresh on each call, so facts changed by Set show up while offline is forced.
    f.offline = *f.facts;
    f.offline.reachability = NetworkReachability::NotReachable;
    return f.offline;
}

void DeviceInfo::SetForcedOffline(bool offline) {
    Facts& f = F();
    std::lock_guard lock(f.mutex);
    f.forcedOffline = offline;
}

bool DeviceInfo::forcedOffline() {
    Facts& f = F();
    std::lock_guard lock(f.mutex);
    return f.forcedOffline;
}

void DeviceInfo::Set(const DeviceFacts& facts) {
    Facts& f = F();
    std::lock_guard lock(f.mutex);
    f.facts = facts;
}

SystemLanguage DeviceInfo::LanguageFromLocale(const std::string& locale) {
    // Drops the encoding and modifier, then splits at the first separator: "ko_KR.UTF-8" becomes
    // "ko_KR", then "ko" and "KR". "C.UTF-8" becomes "C", which the table maps to English.
    std::string l = locale.substr(0, locale.find_first_of(".@"));
    std::string lang = l.substr(0, l.find_first_of("_-"));
    std::string region = l.size() > lang.size() ? l.substr(lang.size() + 1) : "";
    if (lang == "zh") {
        if (region == "TW" || region == "HK" || region == "MO" || region == "Hant")
            return SystemLanguage::ChineseTraditional;
        if (region == "CN" || region == "SG" || region == "Hans")
            return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    static const std::pair<const char*, SystemLanguage> table[] = {
        {"en", SystemLanguage::English},    {"ko", SystemLanguage::Korean},
        {"fr", SystemLanguage::French},     {"es", SystemLanguage::Spanish},
        {"de", SystemLanguage::German},     {"ru", SystemLanguage::Russian},
        {"ja", SystemLanguage::Japanese},   {"ar", SystemLanguage::Arabic},
        {"vi", SystemLanguage::Vietnamese}, {"pt", SystemLanguage::Portuguese},
        {"it", SystemLanguage::Italian},    {"nl", SystemLanguage::Dutch},
        {"pl", SystemLanguage::Polish},     {"tr", SystemLanguage::Turkish},
        {"th", SystemLanguage::Thai},       {"id", SystemLanguage::Indonesian},
        {"C", SystemLanguage::English},     {"POSIX", SystemLanguage::English},
    };
    for (const auto& [code, value] : table)
        if (lang == code) return value;
    return SystemLanguage::Unknown;
}

DeviceFacts DeviceInfo::FromEnvironment() {
    DeviceFacts f;
    // The first variable that is set and not empty decides, even if its language is Unknown. With
    // LC_ALL empty, LC_MESSAGES unset and LANG "fr_FR", the result is French; with none set, the
    // default English stays.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            f.language = LanguageFromLocale(v);
            break;
        }
    }
    f.platform = "LinuxPlayer";
    utsname u{};
    // If uname fails, the operating system text stays empty.
    if (uname(&u) == 0) f.operatingSystem = std::string(u.sysname) + " " + u.release;
    return f;
}

}  // namespace engine
