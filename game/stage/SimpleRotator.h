#pragma once
// SimpleRotator: turns its object about the world's vertical axis at a constant speed.

#include "engine/core/Component.h"

class SimpleRotator : public engine::Component {
    RAGSWING_COMPONENT(SimpleRotator, engine::Component)
public:
    float speed = 10;  ///< degrees per second

    void Update() override;
    static void Reflect(engine::TypeBuilder<SimpleRotator>& t);
};
