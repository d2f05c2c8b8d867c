#pragma once
// StageObject: the base of every interactive object of a stage (coins, keys, trampolines,
// cannons, walls, clear actions). The stage keeps the templates switched off and plays fresh
// copies, made again for every attempt, so a used object never has to be reset.

#include "engine/core/Component.h"

class CharacterController;

class StageObject : public engine::Component {
    RAGSWING_COMPONENT(StageObject, engine::Component)
public:
    /// The stage was cleared by `characterController`; the base does nothing.
    virtual void StageClearAction(CharacterController* characterController);
};
