#include "game/goal/ScoreBoardEffect.h"

#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/base/Delay.h"
#include "game/base/Function.h"
#include "game/base/InputManager.h"
#include "game/character/CharacterController.h"
#include "game/character/HorizontalBar.h"
#include "game/character/HorizontalBarEnter.h"
#include "game/character/ObjectPath.h"
#include "game/character/RagdollController.h"
#include "game/character/RollbackPose.h"
#include "game/character/Tracking.h"
#include "game/data/tables/DataManager.h"
#include "game/flight/CameraFollow.h"
#include "game/goal/CoinBoom.h"
#include "game/goal/EffectManager.h"
#include "game/goal/Goal.h"
#include "game/goal/ScoreBoadStep.h"

RAGSWING_REGISTER_COMPONENT(ScoreBoardEffect)

using engine::Vector3;

void ScoreBoardEffect::Reflect(engine::TypeBuilder<ScoreBoardEffect>& t) {
    t.Field("jumpHeight", &ScoreBoardEffect::jumpHeight)
        .Field("scoreBoadSteps", &ScoreBoardEffect::scoreBoadSteps)
        .Field("maxThrowTime", &ScoreBoardEffect::maxThrowTime);
}

namespace {

CameraFollow* MainCameraFollow() {
    engine::Camera* camera = engine::Camera::main();
    return camera ? camera->GetComponent<CameraFollow>() : nullptr;
}

RagdollController* RagdollOf(const CharacterController* character) {
    return character ? character->RagdollController() : nullptr;
}

/// `local` scaled so that `world` (the current world scale on that axis) becomes `target`; a
/// degenerate scale stays as it is.
float FitScale(float local, float world, float target) {
    return std::isfinite(world) && world != 0 ? local * target / world : local;
}

}  // namespace

// ==== Start =====================================================================================

void ScoreBoardEffect::OnEnable() {
    GoalEffect::OnEnable();
    ready = false;
    moveDown = false;
    barTook_ = false;
    resultMultiple_ = 0;
    ended_ = false;
    caughtStep_ = nullptr;
    throwTime_ = 0;
    if (resultRoutine_) StopCoroutine(std::exchange(resultRoutine_, {}));

    engine::Transform* board = transform();
    const Vector3 world = board->lossyScale();
    const Vector3 local = board->localScale();
    board->SetLocalScale({FitScale(local.x, world.x, BOARD_SCALE),
                          FitScale(local.y, world.y, BOARD_SCALE),
                          FitScale(local.z, world.z, BOARD_SCALE)});

    goal_ = GetComponentInParent<Goal>(true);
    if (!goal_)
        engine::Log::Error("{}: ScoreBoardEffect: no Goal above the board; it cannot show a result",
                           ObjectPathOf(gameObject()));
    const GoalCalls* calls = goal_ ? &goal_->calls : nullptr;
    if (calls && calls->scoreBoardScreen) calls->scoreBoardScreen();

    CharacterController* character =
        calls && calls->currentCharacter ? calls->currentCharacter() : nullptr;
    characterController = character;
    if (character && character->RollbackPose()) character->RollbackPose()->CurrentPoseSetting();
    RagdollController* ragdoll = RagdollOf(character);
    engine::Rigidbody* hipBody = ragdoll ? ragdoll->GetRagdollRigidbody(BodyPart::Hip) : nullptr;
    hip = hipBody ? hipBody->transform() : nullptr;
    if (!hip)
        engine::Log::Error(
            "{}: ScoreBoardEffect: no character's hip to throw; the board ends "
            "with x 1",
            ObjectPathOf(gameObject()));

    endPosition = board->position();
    const Vector3 from = hip ? hip->position() : endPosition;
    startPosition = {from.x, endPosition.y, from.z};
    const Vector3 apex =
        Vector3{endPosition.x, startPosition.y, endPosition.z} + Vector3{0, jumpHeight, 0};
    perfectSpeed = Function::CalculatePerfectSpeed(startPosition, apex, endPosition);

    const StageClearReward& row = DataManager::instance()->GetStageClearReward();
    engine::Ref<ScoreBoardEffect> self(this);
    for (size_t i = 0; i < scoreBoadSteps.size(); ++i) {
        ScoreBoadStep* step = scoreBoadSteps[i].get();
        if (!step) continue;
        if (i >= row.rewards.size())
            engine::Log::Error(
                "{}: ScoreBoardEffect.scoreBoadSteps[{}]: the reward row has {} "
                "multipliers; the step counts x 1",
                ObjectPathOf(gameObject()), i, row.rewards.size());
        step->Initialize(i < row.rewards.size() ? row.rewards[i] : 1);
        ::HorizontalBar* bar = step->HorizontalBar();
        if (::HorizontalBarEnter* entry = bar ? bar->horizontalBarEnter.get() : nullptr)
            entry->SetHorizontalBarEnter([self](::HorizontalBar* caught, float delay) {
                return self && self->OnBarEnter(caught, delay);
            });
    }

    if (CameraFollow* follow = MainCameraFollow(); follow && hip)
        follow->FollowStart(hip.get(),
                            board->forward() * CAMERA_FORWARD - board->right() * CAMERA_SIDE);

    InputManager::instance()->AddListener(Touch::Down, GetInstanceID(), [self] {
        if (self) self->OnTap();
    });
}

void ScoreBoardEffect::OnDisable() {
    RemoveTapListener();
}

void ScoreBoardEffect::RemoveTapListener() {
    // Only from a live manager: this also runs while the scene is torn down, when asking for the
    // manager would make a new one.
    if (InputManager::IsInstance())
        InputManager::instance()->RemoveListener(Touch::Down, GetInstanceID());
}

void ScoreBoardEffect::OnTap() {
    RemoveTapListener();
    if (ended_) return;
    for (const engine::Ref<ScoreBoadStep>& step : scoreBoadSteps)
        if (step) step->BarOpen();
}

// ==== The throw =================================================================================

void ScoreBoardEffect::FixedUpdate() {
    // The clock alone, not the base's step: the base switches an effect off once its character
    // is gone, and here the character going (re-created on the bar that caught it) is the catch.
    const float dt = engine::Time::fixedDeltaTime();
    curTime += dt;
    // The character is gone: a step's bar took it (the stage made it anew on that bar), or it
    // vanished some other way, before or during the throw.
    if (!hip) {
        Caught();
        return;
    }
    if (!ready) {
        const float speed = perfectSpeed.magnitude();
        // Without a launch speed (logged where it was computed) the character cannot be carried
        // to the foot: it is let go where it is and falls back.
        if (Vector3::Distance(hip->position(), startPosition) < START_DISTANCE || !(speed > 0))
            Throw();
        else
            hip->SetPosition(Vector3::MoveTowards(hip->position(), startPosition, speed * dt));
        return;
    }
    throwTime_ += dt;
    if (throwTime_ > maxThrowTime) FallBack();
}

void ScoreBoardEffect::Throw() {
    ready = true;
    throwTime_ = 0;
    CharacterController* character = characterController.get();
    if (::Tracking* tracking = character ? character->Tracking() : nullptr) {
        engine::Ref<ScoreBoardEffect> self(this);
        tracking->target = hip;
        tracking->MoveStart(startPosition, perfectSpeed, 1.0f, [self](Vector3 velocity) {
            if (self) self->OnThrowVelocity(velocity);
        });
    }
    if (RagdollController* ragdoll = RagdollOf(character)) ragdoll->SetCallback(nullptr);
}

void ScoreBoardEffect::OnThrowVelocity(Vector3 velocity) {
    RagdollController* ragdoll = RagdollOf(characterController.get());
    if (!ragdoll) return;
    ragdoll->SetRagdollSpeed(velocity);
    if (moveDown || !(velocity.y < 0)) return;
    // Past the top: from now on the first touch of the world ends the board. Touches on the way
    // up (the board, the goal the throw leaves) do not.
    moveDown = true;
    engine::Ref<ScoreBoardEffect> self(this);
    ragdoll->SetCallback([self] {
        if (self) self->FallBack();
    });
}

bool ScoreBoardEffect::OnBarEnter(::HorizontalBar* bar, float delay) {
    if (barTook_ || ended_ || !goal_ || !goal_->calls.horizontalBarEnter)
        return false;
    barTook_ = goal_->calls.horizontalBarEnter(bar, delay);
    return barTook_;
}

// ==== The ends ==================================================================================

void ScoreBoardEffect::Caught() {
    for (const engine::Ref<ScoreBoadStep>& step : scoreBoadSteps) {
        ::HorizontalBar* bar = step ? step->HorizontalBar() : nullptr;
        if (!bar || !bar->OnCharacter()) continue;
        caughtStep_ = step;
        engine::Transform* centre = bar->HorizontalBarCenter();
        End(step->Multiple, centre ? centre : bar->transform());
        return;
    }
    // No step holds the character: it went some other way. The board still ends, with x 1.
    engine::Log::Info("{}: score board: no step holds the character; the multiplier is 1",
                      ObjectPathOf(gameObject()));
    End(1, transform());
}

void ScoreBoardEffect::FallBack() {
    if (ended_ || !enabled()) return;
    if (::Tracking* tracking = characterController ? characterController->Tracking() : nullptr)
        tracking->play = false;
    End(1, transform());
}

void ScoreBoardEffect::End(int multiple, engine::Transform* burstAt) {
    ended_ = true;
    resultMultiple_ = multiple;
    SetEnabled(false);
    RemoveTapListener();
    if (EffectManager* effects = EffectManager::instance())
        if (auto* boom =
                dynamic_cast<CoinBoom*>(effects->GenerateEffect(burstAt, EffectType::coinBoom)))
            boom->SetMax(multiple);
    if (CameraFollow* follow = MainCameraFollow()) follow->FollowEnd();
    // The board's own routine: it keeps running while the component is disabled and ends with
    // the board's object, so a stage reloaded or reset meanwhile never sees this result.
    resultRoutine_ = StartDelay(*this, RESULT_DELAY, [this, multiple] {
        resultRoutine_ = {};
        if (goal_ && goal_->calls.result) goal_->calls.result(true, multiple);
    });
}
