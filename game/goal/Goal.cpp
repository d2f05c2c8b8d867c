/*
 * Tracks which "Player" colliders are inside the trigger and turns the first arrival into the end
 * of the flight, through EndFlight. EffectPlay is a separate entry for a flight that counted as a
 * goal: it chooses an effect, switches its object on, reports it through calls.effectPlayed and
 * leads on to the result. goalPartList and endFlightRequest_ outlive a single trigger event, so
 * Clear resets both between attempts; EffectStop deals with the effect objects alone.
 */
#include "game/goal/Goal.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "game/base/Delay.h"

RAGSWING_REGISTER_COMPONENT(Goal)

namespace {

/// "Stage_01/Goal/Goal_Toilet": where a goal sits, for log lines.
std::string PathOf(const engine::GameObject* go) {
    std::string path = go->name();
    for (const engine::Transform* t = go->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

/// False once the body part, or the character it belongs to, is destroyed or being destroyed.
bool InPlay(const engine::Collider* part) {
    if (!part || part->IsDestroyPending()) return false;
    // The walk runs from the part's own object to the root, so a pending destroy of the character
    // counts for the parts below it too.
    for (const engine::Transform* t = part->transform(); t; t = t->parent())
        if (t->gameObject()->IsDestroyPending()) return false;
    return true;
}

}  // namespace

void Goal::Reflect(engine::TypeBuilder<Goal>& t) {
    t.Field("goalEffectType", &Goal::goalEffectType).Field("effectObject", &Goal::effectObject);
}

void Goal::Awake() {
    goalPartList.clear();
    // An effect starts in its enable step, so its object has to be off before SwitchOnEffect can
    // start it.
    for (const engine::Ref<engine::GameObject>& effect : effectObject)
        if (effect) effect->SetActive(false);
}

// Being const, this skips gone parts without erasing them; the list itself can be longer than the
// count.
int Goal::GoalPartCount() const {
    return static_cast<int>(std::count_if(goalPartList.begin(), goalPartList.end(),
                                          [](const auto& part) { return InPlay(part.get()); }));
}

void Goal::ForgetGoneParts() {
    std::erase_if(goalPartList, [](const auto& part) { return !InPlay(part.get()); });
}

void Goal::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    // This comes before the size test below: leftovers of a destroyed character would keep the
    // size above 1, and the first part of the new one would not end the flight.
    ForgetGoneParts();
    const auto isOther = [other](const auto& part) { return part.get() == other; };
    // A collider that is already listed is ignored, so one exit is enough to remove it.
    if (std::any_of(goalPartList.begin(), goalPartList.end(), isOther)) return;
    goalPartList.emplace_back(other);
    if (goalPartList.size() != 1) return;  // only the first body part to arrive ends the flight
    if (goalEffectType == ::GoalEffectType::MoveLine) {
        EndFlight();  // the ride starts where the character lands
        return;
    }
    // A request already waiting (the parts left and one came back) ends the flight first anyway.
    if (endFlightRequest_) return;
    endFlightRequest_ = StartDelay(*this, GAMEOVER_DELAY, [this] {
        // The handle is emptied before EndFlight calls out, so a Clear reached from there finds no
        // running routine to stop, and a later arrival can start a new request.
        endFlightRequest_ = {};
        EndFlight();
    });
}

void Goal::OnTriggerExit(engine::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    // Leaving does not stop a waiting request: a part that only brushes the goal still ends the
    // flight 1 s after it arrived, when GoalPartCount may be back at 0.
    std::erase_if(goalPartList,
                  [other](const auto& part) { return part.get() == other || !InPlay(part.get()); });
}

void Goal::Clear() {
    goalPartList.clear();
    if (endFlightRequest_) StopCoroutine(std::exchange(endFlightRequest_, {}));
}

void Goal::EffectStop() {
    for (const engine::Ref<engine::GameObject>& effect : effectObject)
        if (effect) effect->SetActive(false);
}

void Goal::EndFlight() {
    if (calls.progress) calls.progress(-1);
    if (calls.gameOver) calls.gameOver();
}

::GoalEffectType Goal::ChooseEffect(::GoalEffectType type, int stageNo,
                                    engine::RandomStream& random) {
    if (type != ::GoalEffectType::Random) return type;
    // Among stages 1 to 10 this gives the score board on 3, 5, 8 and 10. Stage 7 leaves 2 and goes
    // on to the draw.
    const int remainder = stageNo % 5;
    if (remainder == 0 || remainder == 3) return ::GoalEffectType::ScoreBoard;
    return random.Range(0, 2) == 1 ? ::GoalEffectType::Bidet : ::GoalEffectType::Dance;
}

void Goal::EffectPlay() {
    const int stageNo = calls.currentStageNo ? calls.currentStageNo() : 1;
    const ::GoalEffectType chosen = ChooseEffect(goalEffectType, stageNo, engine::Random::Stream());
    switch (chosen) {
        case ::GoalEffectType::None:
            if (calls.effectPlayed) calls.effectPlayed(chosen, nullptr);
            ShowResult();
            return;
        case ::GoalEffectType::ScoreBoard: {
            engine::GameObject* board = SwitchOnEffect(static_cast<int>(chosen) - 1);
            if (calls.effectPlayed) calls.effectPlayed(chosen, board);
            // The board shows the result screen itself; without one the stage would never end.
            if (!board) ShowResult();
            return;
        }
        case ::GoalEffectType::Bidet:
        case ::GoalEffectType::Dance:
        case ::GoalEffectType::MoveLine:
        case ::GoalEffectType::CameraMove: {
            engine::GameObject* effect = SwitchOnEffect(static_cast<int>(chosen) - 1);
            if (calls.effectPlayed) calls.effectPlayed(chosen, effect);
            // The effect keeps playing behind the result screen.
            StartDelay(*this, RESULT_DELAY, [this] { ShowResult(); });
            return;
        }
        // ChooseEffect has already resolved Random, so the error below is reached only by a value
        // outside the enum, such as a bad number in scene data.
        case ::GoalEffectType::Random:
            break;
    }
    engine::Log::Error("{}: Goal.goalEffectType: {} is no goal effect; the result screen follows",
                       PathOf(gameObject()), static_cast<int>(chosen));
    ShowResult();
}

engine::GameObject* Goal::SwitchOnEffect(int index) {
    // An index past the end and an empty slot both give null and end in the same error. The index
    // must not be negative; the callers pass value - 1 after None has been handled.
    engine::GameObject* effect =
        index < static_cast<int>(effectObject.size()) ? effectObject[index].get() : nullptr;
    if (!effect) {
        // Adding 1 turns the index back into the enum value: index 1 is value 2, Dance.
        const std::string* name = engine::EnumTraits<::GoalEffectType>::Info().NameOf(index + 1);
        engine::Log::Error(
            "{}: Goal.effectObject[{}]: no effect object for {}; the result screen follows "
            "without an effect",
            PathOf(gameObject()), index, name ? *name : "?");
        return nullptr;
    }
    effect->SetActive(true);
    return effect;
}

void Goal::ShowResult() {
    // Results sent from here are a clear with multiplier 1; this class passes on no other
    // multiplier.
    if (calls.result) calls.result(true, 1);
}
