/*
 * Turns the index of a UIParameter alternative into a word and logs the mismatches that UIParam
 * finds.
 */
#include "game/ui/UIParameter.h"

#include "engine/base/Log.h"

namespace ui_detail {

const char* KindName(size_t variantIndex) {
    // In the order of the UIParameter alternatives; a changed variant needs the same change here.
    constexpr const char* kNames[] = {"bool", "int", "text", "rewards", "callback"};
    return variantIndex < std::size(kNames) ? kNames[variantIndex] : "nothing";
}

void LogWrongKind(size_t index, size_t held, size_t wanted) {
    engine::Log::Error("UI parameters: entry [{}] is {}, where {} is read; the entry is ignored",
                       index, KindName(held), KindName(wanted));
}

}  // namespace ui_detail
