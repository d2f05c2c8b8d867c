#pragma once
// StageObject: the base of every interactive object of a stage (coins, keys, trampolines,
// cannons, walls, clear actions). The stage keeps the templates switched off and plays fresh
// copies, made again for every attempt, so a used object never has to be reset.
//
// The helpers below are what the objects share: the "Player" test of a contact, the character a
// contact belongs to (the stage's current character when the object stands in a stage), the
// stage itself (for the pickups' calls up to the flow controller) and the follow camera's view.

#include "engine/core/Component.h"
#include "game/flight/ViewType.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine
class CharacterController;
class Stage;

class StageObject : public engine::Component {
    RAGSWING_COMPONENT(StageObject, engine::Component)
public:
    /// The stage was cleared by `characterController`; the base does nothing.
    virtual void StageClearAction(CharacterController* characterController);

protected:
    /// True when `other` is one of the character's body parts (its object, or the object of the
    /// body it belongs to, tagged "Player").
    static bool IsPlayer(const engine::Collider* other);
    static bool IsPlayer(const engine::GameObject* other);
    /// The stage this object stands in (the nearest Stage among its ancestors), or null in a
    /// scene without one.
    Stage* OwnerStage() const;
    /// The character to act on after a contact with `bodyPart`: the stage's current character,
    /// or, without a stage, the character the body part belongs to.
    CharacterController* CurrentCharacter(const engine::GameObject* bodyPart = nullptr) const;
    /// Switches the main camera's follow to `viewType` (nothing without a follow camera).
    static void ChangeView(ViewType viewType);
};
