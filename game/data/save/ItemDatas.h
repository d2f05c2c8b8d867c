#pragma once

// One kind of bathroom furniture in the player's record: the item numbers the player owns.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct ItemDatas {
    /// Owned item numbers of one kind, in order of purchase; a number may repeat.
    std::vector<int> datas;

    bool operator==(const ItemDatas&) const = default;
};

/// {"datas":[...]} exactly as the stored record writes it.
nlohmann::ordered_json ItemDatasToJson(const ItemDatas& item);
/// Reads one entry of the stored record. A missing or null "datas" reads as an empty list, other
/// keys are ignored; a value of the wrong type sets `error` (naming the field below `path`) and
/// returns false.
bool ItemDatasFromJson(const nlohmann::json& value, const std::string& path, ItemDatas& item,
                       std::string& error);
