#pragma once
// Goal: the target of a stage. It keeps the character's body parts that are inside its trigger
// volume, ends the flight a second after the first one arrives (at once for a path-ride goal)
// and, once the stage has counted the flight as a goal, switches on one of its effect objects and
// leads to the result screen.
//
// The goal sits below the stage and the flow controller, so what it asks of them (the stage's
// GameOver, the stage number, the progress bar, the result screen) goes through `calls`, which the
// stage installs when it takes the goal's GoalObject.
//
// Body parts are held by weak handles: a part destroyed while inside (the character re-created on
// a bar, a new attempt) no longer counts, and Clear empties the list whenever the stage starts an
// attempt or re-creates the character.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "game/goal/GoalEffectType.h"

namespace engine {
class RandomStream;
}
class CharacterController;
class HorizontalBar;

/// The calls a goal makes to the parts above it. A missing one is skipped.
struct GoalCalls {
    /// The current stage's GameOver: ends the flight and decides whether it was a goal.
    std::function<void()> gameOver;
    /// The flow controller's CurrentStageNo (counting from 1). Without it the goal takes stage 1.
    std::function<int()> currentStageNo;
    /// The stage progress bar's Progress with a bar number; the goal passes -1 (the goal's entry).
    std::function<void(int)> progress;
    /// The result screen: SetUIStep with Result and (cleared, multiplier).
    std::function<void(bool cleared, int multiplier)> result;
    /// The hand-off of the chosen effect: told which effect EffectPlay chose and the effect object
    /// it switched on (null for None, or when the goal has no object for it).
    std::function<void(GoalEffectType chosen, engine::GameObject* effectObject)> effectPlayed;
    /// The flow controller's CurrentCharacter: the character the stage plays now, or null.
    std::function<CharacterController*()> currentCharacter;
    /// The stage's catch for a bar that is not in its list (a score-board step's bar), through
    /// the flow controller: the bar and its delay before the aim; true when the bar took it.
    std::function<bool(HorizontalBar* horizontalBar, float delay)> horizontalBarEnter;
    /// The score board's screen: SetUIStep with ScoreBoard and no parameters.
    std::function<void()> scoreBoardScreen;
};

class Goal : public engine::Component {
    RAGSWING_COMPONENT(Goal, engine::Component)
public:
    /// Seconds from the first body part's arrival to the end of the flight (not for MoveLine).
    static constexpr float GAMEOVER_DELAY = 1.0f;
    /// Seconds from the start of an effect to the result screen (not for the score board).
    static constexpr float RESULT_DELAY = 0.5f;

    /// Which effect this goal plays (scene data).
    ::GoalEffectType goalEffectType = ::GoalEffectType::ScoreBoard;
    /// One switched-off object per effect, at index GoalEffectType - 1: 0 Bidet, 1 Dance,
    /// 2 ScoreBoard, 3 MoveLine, 4 CameraMove (scene data). Entries are needed only up to the
    /// highest index the goal's type reaches.
    std::vector<engine::Ref<engine::GameObject>> effectObject;
    /// The body-part colliders (tagged "Player") now inside the trigger volume, each once.
    std::vector<engine::Ref<engine::Collider>> goalPartList;

    /// What the goal asks of the stage, the flow controller and the UI (installed by the stage).
    GoalCalls calls;

    /// Body parts inside now; parts destroyed (or being destroyed) while inside do not count.
    int GoalPartCount() const;
    ::GoalEffectType GoalEffectType() const { return goalEffectType; }

    /// Starts the goal's effect and leads to the result screen: at once without an effect, 0.5 s
    /// later for most effects, and by the score board itself for the score board.
    void EffectPlay();
    /// Forgets every body part and drops a pending end-of-flight request, so nothing of the last
    /// character counts on the next flight. The stage calls it in its Clear and whenever it
    /// re-creates the character.
    void Clear();
    /// Switches every effect object off, ending whatever effect still plays (its routines end
    /// with it): a new attempt on the same stage never runs the last one's show or result.
    void EffectStop();

    /// The effect a goal of `type` plays on stage `stageNo`: the type itself, except Random, which
    /// gives the score board on stages whose remainder by 5 is 0 or 3, else draws 0 or 1 from
    /// `random` (1 Bidet, 0 Dance). Only Random's coin flip draws.
    static ::GoalEffectType ChooseEffect(::GoalEffectType type, int stageNo,
                                         engine::RandomStream& random);

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    static void Reflect(engine::TypeBuilder<Goal>& t);

private:
    /// The progress bar's goal entry, then the stage's GameOver.
    void EndFlight();
    void ShowResult();
    /// Switches on the effect object at `index`; null (logged) when the goal has none there.
    engine::GameObject* SwitchOnEffect(int index);
    /// Drops the entries of body parts that are gone.
    void ForgetGoneParts();

    /// The delayed end-of-flight request while it waits (one at a time).
    engine::CoroutineHandle endFlightRequest_;
};
