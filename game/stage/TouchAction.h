#pragma once
// TouchAction: an object that does something once, the first time a body part of the character
// touches its trigger (loose blocks fall, a particle effect plays). Subclasses say what in Action.

#include "game/stage/StageObject.h"

class TouchAction : public StageObject {
    RAGSWING_COMPONENT(TouchAction, StageObject)
public:
    /// Already triggered.
    bool action = false;

    /// What the touch does; the base does nothing.
    virtual void Action() {}

    void OnTriggerEnter(engine::Collider* other) override;
    static void Reflect(engine::TypeBuilder<TouchAction>& t);
};
