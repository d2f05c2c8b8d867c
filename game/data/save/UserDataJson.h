#pragma once

// Typed reads of the stored record's JSON values, shared by UserData and ItemDatas. Each read
// returns false and sets `error` to "<field>: <what was expected>" when the value has another type.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace userdata_json {

bool ReadBool(const nlohmann::json& value, const std::string& field, bool& out, std::string& error);
/// A whole number in the 32-bit range (5.0 or 1e3 are not accepted: the game writes plain ints).
bool ReadInt(const nlohmann::json& value, const std::string& field, int& out, std::string& error);
/// An array of ints; null reads as an empty list.
bool ReadIntList(const nlohmann::json& value, const std::string& field, std::vector<int>& out,
                 std::string& error);

}  // namespace userdata_json
