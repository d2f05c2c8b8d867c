#pragma once
// FrameRate: on its first frame, asks for 60 frames per second (decoration of some scenes).

#include "engine/core/Component.h"

class FrameRate : public engine::Component {
    RAGSWING_COMPONENT(FrameRate, engine::Component)
public:
    void Start() override;
};
