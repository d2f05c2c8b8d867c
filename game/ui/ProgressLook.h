#pragma once
// The three looks of a progress marker (to come, current, passed): exactly the state's is shown.
// Shared by the stage-progress and act-progress markers.

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/base/ProgressType.h"

inline void ShowProgressLook(const engine::Ref<engine::GameObject>& disable,
                             const engine::Ref<engine::GameObject>& current,
                             const engine::Ref<engine::GameObject>& passing, ProgressType state) {
    if (disable) disable->SetActive(state == ProgressType::Disable);
    if (current) current->SetActive(state == ProgressType::Current);
    if (passing) passing->SetActive(state == ProgressType::Pass);
}
