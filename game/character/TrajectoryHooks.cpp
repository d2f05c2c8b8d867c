#include "game/character/TrajectoryHooks.h"

#include "engine/base/RuntimeState.h"

TrajectoryHooks& TrajectoryHooks::Current() {
    return engine::RuntimeState::Current().Get<TrajectoryHooks>();
}
