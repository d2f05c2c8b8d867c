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

namespace ui_detail {
/// The kind an entry holds, as a word ("bool", "int", "text", "rewards", "callback").
const char* KindName(size_t variantIndex);
template <class T>
constexpr size_t KindIndex() {
    return UIParameter(T{}).index();
}
/// Logs one error: entry `index` holds `held` where the receiver reads `wanted`.
void LogWrongKind(size_t index, size_t held, size_t wanted);
}  // namespace ui_detail

/// The entry at `index` if it has kind T, else null: a missing entry is normal (a list may be
/// shorter), an entry of another kind is a fault of the caller, logged as an error.
template <class T>
const T* UIParam(const UIParameters& list, size_t index) {
    if (index >= list.size()) return nullptr;
    const T* value = std::get_if<T>(&list[index]);
    if (!value) ui_detail::LogWrongKind(index, list[index].index(), ui_detail::KindIndex<T>());
    return value;
}

/// UIParam for a receiver that reports a missing or mistyped entry itself, in its own words:
/// nothing is logged here.
template <class T>
const T* UIParamUnlogged(const UIParameters& list, size_t index) {
    return index < list.size() ? std::get_if<T>(&list[index]) : nullptr;
}
