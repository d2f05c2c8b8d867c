#pragma once
// HorizontalBarEnter: the bar's entry, on the object the hanging character's hinge is connected
// to (with that object's kinematic body and its trigger). A body part of a flying character
// ("Player") entering the trigger asks the flow controller to let the bar take the character;
// when it is taken, BarAction runs (the sliding variant starts its move there).
//
// The flow controller sits above the bars, so it is reached through the callback the bar's owner
// installs with SetHorizontalBarEnter when it sets the bar up. The owner refuses the bar the
// character already hangs from; the repeated contacts of the other body parts are refused there
// and cost one call each. An entry without a callback never takes a character.

#include <functional>

#include "engine/core/Component.h"

class HorizontalBar;

class HorizontalBarEnter : public engine::Component {
    RAGSWING_COMPONENT(HorizontalBarEnter, engine::Component)
public:
    /// What a catch asks: the flow controller's HorizontalBarEnter with the bar and its
    /// EnterDelay (seconds); true when the bar takes the character.
    using EnterCallback = std::function<bool(HorizontalBar* horizontalBar, float delay)>;

    /// The bar this entry belongs to (scene data; the bar's Initialize sets it again).
    engine::Ref<HorizontalBar> horizontalBar;

    /// horizontalBar = `horizontalBar`.
    void Initialize(HorizontalBar* horizontalBar);
    /// Resets the entry for a new attempt: `continuePlay` true when the attempt goes on from
    /// this point after a rewarded retry. Nothing to reset here.
    virtual void Clear(bool continuePlay);
    /// Runs once the flow controller let the bar take the character. Nothing here.
    virtual void BarAction();

    /// Installs the catch request (see above); empty: the entry takes no character.
    void SetHorizontalBarEnter(EnterCallback callback);

    void OnTriggerEnter(engine::Collider* other) override;

    static void Reflect(engine::TypeBuilder<HorizontalBarEnter>& t);

private:
    EnterCallback enterCallback_;
    bool warnedNoCallback_ = false;
};
