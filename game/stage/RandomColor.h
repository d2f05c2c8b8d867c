#pragma once
// RandomColor: on its first frame, gives each direct child's mesh a random colour through its
// own property block (the shared material stays as it is).

#include "engine/core/Component.h"

class RandomColor : public engine::Component {
    RAGSWING_COMPONENT(RandomColor, engine::Component)
public:
    void Start() override;
};
