/*
 * Reads single JSON values into plain C++ types and refuses any other type instead of converting
 * it. The list reader passes each element through the integer reader, so both keep the same range.
 */
#include "game/data/save/UserDataJson.h"

#include <cstdint>
#include <limits>

namespace userdata_json {

bool ReadBool(const nlohmann::json& value, const std::string& field, bool& out,
              std::string& error) {
    if (!value.is_boolean()) {
        error = field + ": expected true or false";
        return false;
    }
    out = value.get<bool>();
    return true;
}

bool ReadInt(const nlohmann::json& value, const std::string& field, int& out, std::string& error) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // The library calls unsigned numbers integers too, so they are tested first: read as signed,
    // 18446744073709551615 would turn into -1 and pass. Here 3000000000 is above kMax and drops to
    // the error.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(kMax)) {
            out = static_cast<int>(n);
            return true;
        }
    } else if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n >= kMin && n <= kMax) {
            out = static_cast<int>(n);
            return true;
        }
    }
    error = field + ": expected a 32-bit whole number";
    return false;
}

bool ReadIntList(const nlohmann::json& value, const std::string& field, std::vector<int>& out,
                 std::string& error) {
    out.clear();
    if (value.is_null()) return true;
    if (!value.is_array()) {
        error = field + ": expected an array of whole numbers";
        return false;
    }
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        int n = 0;
        // The index goes into the name, so an error reads like "field[2]: ...". On failure `out`
        // keeps the elements read before it.
        if (!ReadInt(value[i], field + "[" + std::to_string(i) + "]", n, error)) return false;
        out.push_back(n);
    }
    return true;
}

}  // namespace userdata_json
