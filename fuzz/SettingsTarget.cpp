// The settings file: every key's presence and form checked, whatever the file holds.

#include "engine/base/Settings.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/TargetList.h"

namespace fuzz {

void RunSettings(std::string_view input) {
    engine::Settings::LoadText(input, "fuzz/settings.json");
    engine::Settings::Get().Clear();
}

}  // namespace fuzz
