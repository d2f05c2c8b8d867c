#pragma once
// RagdollCollision: the contact watch on one body part. A contact with anything but the
// character's own parts ("Player") and walls ("Wall") runs the watch's contact action; the
// character sets that action to end the guided flight at the first touch of the world.
//
// The watch's active mark is the component's enabled flag: contact hooks reach a disabled
// component too, so marking a watch inactive never stops later contacts from running the action
// that is set at that moment.

#include <functional>

#include "engine/core/Component.h"

class RagdollCollision : public engine::Component {
    RAGSWING_COMPONENT(RagdollCollision, engine::Component)
public:
    /// What to run on a contact with the world; may be empty.
    std::function<void()> contactAction;

    /// Sets the contact action; the watch becomes active when one is given.
    void Initialize(std::function<void()> contactAction);

    void OnCollisionEnter(const engine::Collision& collision) override;
};
