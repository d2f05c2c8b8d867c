#pragma once
// OutRegion: the out-of-bounds region of a stage, a trigger volume the character must not enter:
// the first body part inside ends the flight (as out of bounds) on the stage above it.

#include "engine/core/Component.h"

class OutRegion : public engine::Component {
    RAGSWING_COMPONENT(OutRegion, engine::Component)
public:
    void OnTriggerEnter(engine::Collider* other) override;

private:
    bool warnedNoStage_ = false;
};
