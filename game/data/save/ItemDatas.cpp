/*
 * Converts one ItemDatas to and from JSON; the reader resets `item` first, so no earlier numbers
 * survive, even on failure.
 */
#include "game/data/save/ItemDatas.h"

#include "game/data/save/UserDataJson.h"

nlohmann::ordered_json ItemDatasToJson(const ItemDatas& item) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["datas"] = item.datas;
    return out;
}

bool ItemDatasFromJson(const nlohmann::json& value, const std::string& path, ItemDatas& item,
                       std::string& error) {
    item = ItemDatas{};
    if (value.is_null()) return true;
    if (!value.is_object()) {
        error = path + ": expected an object";
        return false;
    }
    auto it = value.find("datas");
    if (it == value.end()) return true;
    // The extended path locates an error exactly, as in "bathRoomItemList[2].datas".
    return userdata_json::ReadIntList(*it, path + ".datas", item.datas, error);
}
