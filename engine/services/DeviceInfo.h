#pragma once
// Device facts: language, platform, operating system, bundle id and network reachability.
// The desktop reads them from the environment; tests set them. Going offline can be forced (the
// `--offline` command line, the `offline` setting), so every flow can be tried without a network.

#include <string>

namespace engine {

/// The device's system language, as the big engines name them.
enum class SystemLanguage {
    Unknown,
    English,
    Korean,
    French,
    Spanish,
    German,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Russian,
    Japanese,
    Arabic,
    Vietnamese,
    Portuguese,
    Italian,
    Dutch,
    Polish,
    Turkish,
    Thai,
    Indonesian
};

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };

struct DeviceFacts {
    SystemLanguage language = SystemLanguage::English;
    std::string platform = "Desktop";  ///< "Android", "IPhonePlayer", "LinuxPlayer", ...
    std::string operatingSystem;       ///< free text, e.g. "Linux 6.1 Debian 12"
    std::string bundleId = "com.ragswing.game";
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalArea;
};

class DeviceInfo {
public:
    /// The facts in use (read from the environment on first use unless set).
    static const DeviceFacts& Get();
    static void Set(const DeviceFacts& facts);
    /// While forced, Get() reports NotReachable whatever the facts say.
    static void SetForcedOffline(bool offline);
    static bool forcedOffline();
    /// Whether the network is reachable (the ad and web services ask before any request).
    static bool IsOnline() { return Get().reachability != NetworkReachability::NotReachable; }
    /// Reads LANG / LC_ALL / LC_MESSAGES ("ko_KR.UTF-8" -> Korean, "zh_TW" -> ChineseTraditional,
    /// "zh_CN" -> ChineseSimplified, plain "zh" -> Chinese) and uname.
    static DeviceFacts FromEnvironment();
    static SystemLanguage LanguageFromLocale(const std::string& locale);
};

}  // namespace engine
