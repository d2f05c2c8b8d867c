#pragma once
// The ordered list of mixed values that steps, popups and the number tween take; receivers read
// the entries by position and kind.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "game/data/tables/Reward.h"

using UIParameter =
    std::variant<bool, int32_t, std::string, std::vector<Reward>, std::function<void()>>;
using UIParameters = std::vector<UIParameter>;

/// The entry at `index` if it has kind T, else null (a missing or mistyped entry is not fatal).
template <class T>
const T* UIParam(const UIParameters& list, size_t index) {
    return index < list.size() ? std::get_if<T>(&list[index]) : nullptr;
}
