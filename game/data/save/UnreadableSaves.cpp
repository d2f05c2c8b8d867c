#include "game/data/save/UnreadableSaves.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "game/data/save/UserDataCodec.h"

namespace {

/// Where a kept copy's name puts it in keeping order: the old single slot first, then by time
/// stamp and by the suffix that tells copies of the same second apart.
struct Order {
    int slot = 0;  ///< 0 for "GameData.unreadable", 1 for the named copies
    std::string stamp;
    int n = 1;

    bool operator<(const Order& other) const {
        return std::tie(slot, stamp, n) < std::tie(other.slot, other.stamp, other.n);
    }
};

std::string CopyPrefix() {
    return std::string(GAME_DATA_UNREADABLE_KEY) + ".";
}

Order OrderOf(std::string_view name) {
    if (name == GAME_DATA_UNREADABLE_KEY) return {};
    std::string_view rest = name.substr(CopyPrefix().size());
    Order order{1, std::string(rest), 1};
    const auto dash = rest.rfind('-');
    if (dash != std::string_view::npos) {
        const std::string_view digits = rest.substr(dash + 1);
        int n = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec == std::errc() && end == digits.data() + digits.size() && n > 1) {
            order.stamp = std::string(rest.substr(0, dash));
            order.n = n;
        }
    }
    return order;
}

std::string UtcStamp(std::time_t now) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return stamp;
}

std::string NameOf(const Order& order) {
    return CopyPrefix() + order.stamp + (order.n > 1 ? "-" + std::to_string(order.n) : "");
}

}  // namespace

std::vector<std::string> UnreadableSaves::Names(const engine::IPreferences& prefs) {
    std::vector<std::string> names;
    for (std::string& key : prefs.Keys(GAME_DATA_UNREADABLE_KEY)) {
        if (key == GAME_DATA_UNREADABLE_KEY || key.starts_with(CopyPrefix())) {
            names.push_back(std::move(key));
        }
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return OrderOf(a) < OrderOf(b); });
    return names;
}

std::optional<std::string> UnreadableSaves::Keep(engine::IPreferences& prefs,
                                                 std::string_view value, std::time_t now) {
    std::vector<std::string> names = Names(prefs);
    for (const std::string& name : names) {
        if (prefs.GetString(name) == value) return name;
    }

    Order next{1, UtcStamp(now), 1};
    if (!names.empty() && names.back() != GAME_DATA_UNREADABLE_KEY) {
        const Order newest = OrderOf(names.back());
        if (!(newest < next)) next = {1, newest.stamp, newest.n + 1};
    }
    while (prefs.HasKey(NameOf(next))) ++next.n;
    const std::string name = NameOf(next);
    if (!prefs.SetString(name, value)) {
        prefs.DeleteKey(name);  // a copy that is not stored must not read as kept
        return std::nullopt;
    }

    // Written first, dropped after: a kill in between leaves one copy too many, never one too few.
    names.push_back(name);
    for (std::size_t i = 0; i + LIMIT < names.size(); ++i) prefs.DeleteKey(names[i]);
    return name;
}
