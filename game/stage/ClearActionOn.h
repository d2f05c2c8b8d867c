#pragma once
// ClearActionOn: something hidden until the clear (a banner, a flag, fireworks), switched on by
// it. It hides its own object when it is first switched on and reports completion at once when
// shown.

#include "game/stage/ClearAction.h"

class ClearActionOn : public ClearAction {
    RAGSWING_COMPONENT(ClearActionOn, ClearAction)
public:
    /// Shown (the stage was cleared); false: it waits hidden.
    bool active = false;

    void StageClearAction(CharacterController* characterController) override;
    void Awake() override;
    static void Reflect(engine::TypeBuilder<ClearActionOn>& t);
};
