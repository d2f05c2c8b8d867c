/*
 * Runs an attempt from set-up to result. Awake wires the aim and the bars' entries, then calls
 * Clear, which puts a new character on a bar. CameraFlyStart launches it and FixedUpdate times the
 * flight, until HorizontalBarEnter moves play to another bar or GameOver settles the outcome. The
 * character is replaced at each catch, so callbacks that outlast a step hold a Ref or read
 * characterController again. Requests to the outside go through `calls`, whose entries are tested
 * before use because a stage can run without them.
 */
#include "game/stage/Stage.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "game/base/Delay.h"
#include "game/base/Function.h"
#include "game/character/CharacterController.h"
#include "game/character/EffectController.h"
#include "game/character/HorizontalBar.h"
#include "game/character/HorizontalBarEnter.h"
#include "game/character/RagdollController.h"
#include "game/character/Tracking.h"
#include "game/character/TrajectoryHooks.h"
#include "game/flight/CameraFollow.h"
#include "game/flight/CameraMove.h"
#include "game/flight/CameraViewManager.h"
#include "game/flight/TrajectoryManager.h"
#include "game/goal/EffectManager.h"
#include "game/goal/Goal.h"
#include "game/goal/GoalObject.h"
#include "game/stage/FlightWatch.h"
#include "game/stage/Obstacle.h"
#include "game/stage/SkyboxManager.h"
#include "game/stage/StageObject.h"

RAGSWING_REGISTER_COMPONENT(Stage)

namespace Log = engine::Log;
using engine::Vector3;

// The strings are the keys of the template's data, so renaming one cuts it off from values already
// stored. Progress such as flyTime is left out.
void Stage::Reflect(engine::TypeBuilder<Stage>& t) {
    t.Field("selectedCharacter", &Stage::selectedCharacter)
        .Field("skyboxType", &Stage::skyboxType)
        .Field("fogColor", &Stage::fogColor)
        .Field("fogDensity", &Stage::fogDensity)
        .Field("gravity", &Stage::gravity)
        .Field("flyEndCheckTime", &Stage::flyEndCheckTime)
        .Field("horizontalBars", &Stage::horizontalBars)
        .Field("stageObjects", &Stage::stageObjects)
        .Field("obstacles", &Stage::obstacles)
        .Field("lobbyCameraViewPosition", &Stage::lobbyCameraViewPosition)
        .Field("lobbyCameraViewRotation", &Stage::lobbyCameraViewRotation);
}

namespace {

// Looks the camera up at each call instead of keeping it. Null means no main camera or no such
// component, and the callers below test for it.
CameraMove* MainCameraMove() {
    engine::Camera* camera = engine::Camera::main();
    return camera ? camera->GetComponent<CameraMove>() : nullptr;
}

CameraFollow* MainCameraFollow() {
    engine::Camera* camera = engine::Camera::main();
    return camera ? camera->GetComponent<CameraFollow>() : nullptr;
}

// Null as soon as one link is missing: the character, its ragdoll or the hip body.
engine::Rigidbody* HipOf(CharacterController* character) {
    RagdollController* ragdoll = character ? character->RagdollController() : nullptr;
    return ragdoll ? ragdoll->GetRagdollRigidbody(BodyPart::Hip) : nullptr;
}

/// Gives the character the swing frame of its bar: the throw direction, straight down and the
/// centre the swing turns about.
void SetStandardVector(CharacterController* character, HorizontalBar* bar) {
    engine::Transform* centre = bar ? bar->HorizontalBarCenter() : nullptr;
    if (!character || !centre) return;
    character->SetStandardVector(centre->forward(), -centre->up(), centre->position());
}

}  // namespace

void Stage::InstallAim() {
    TrajectoryManager* aim = TrajectoryManager::instance();
    if (!aim) return;
    // The hooks are shared and may outlive this stage, so they capture a Ref to the manager and
    // not `this`. Once the manager is gone they answer with 45 degrees or a zero vector.
    engine::Ref<TrajectoryManager> manager(aim);
    TrajectoryHooks& hooks = TrajectoryHooks::Current();
    hooks.ParabolaSetting = [manager](float minWidth, float maxWidth, float widthStep,
                                      float minHeight, float maxHeight, float heightStep) {
        if (manager)
            manager->ParabolaSetting(minWidth, maxWidth, widthStep, minHeight, maxHeight,
                                     heightStep);
    };
    hooks.ShootAngle = [manager] { return manager ? manager->ShootAngle() : 45.0f; };
    hooks.LaunchPosition = [manager] {
        if (!manager) return Vector3::zero;
        // The first parabola point's transform gives the current position; the manager's stored
        // start position serves when that slot is empty.
        const engine::Transform* start = manager->CurrentParabola().Points()[0].get();
        return start ? start->position() : manager->startPosition;
    };
    hooks.PerfectSpeed = [manager] { return manager ? manager->PerfectSpeed() : Vector3::zero; };
}

// ==== Creation and attempts =====================================================================

void Stage::Awake() {
    InstallAim();
    for (const engine::Ref<HorizontalBar>& bar : horizontalBars) {
        ::HorizontalBarEnter* entry = bar ? bar->horizontalBarEnter.get() : nullptr;
        if (!entry) continue;
        // Through the flow controller when the stage is played, which then asks the stage.
        entry->SetHorizontalBarEnter([this](HorizontalBar* caught, float delay) {
            // `calls` is looked up when a catch happens, not here, because the flow controller
            // fills it in after the stage is created.
            return calls.horizontalBarEnter ? calls.horizontalBarEnter(caught, delay)
                                            : HorizontalBarEnter(caught, delay);
        });
    }
    HorizontalBar* first = FirstBar();
    saveHorizontalBarNumber = first ? first->BarNumber() : 0;
    engine::Physics::SetGravity({0, gravity, 0});
    if (SkyboxManager* sky = SkyboxManager::instance()) sky->ChangeSkybox(skyboxType);
    engine::RenderSettings::SetFogDensity(fogDensity);
    // Must follow ChangeSkybox, which writes the fog colour of the sky; in the other order the
    // stage's own colour would be lost.
    engine::RenderSettings::SetFogColor(fogColor);
    // Has to come before Clear: copies made from inactive templates start inactive too, and Clear
    // switches them on when all of them exist.
    for (const engine::Ref<StageObject>& stageObject : stageObjects)
        if (stageObject) stageObject->gameObject()->SetActive(false);
    Clear(false);
    // All arrows go off before the first bar's goes on, so exactly one bar can point the way at
    // the start.
    for (const engine::Ref<HorizontalBar>& bar : horizontalBars)
        if (bar) bar->SetNextGuideArrow(false);
    if (first) first->SetNextGuideArrow(true);
}

void Stage::Clear(bool continuePlay) {
    // A settle step still waiting from the last attempt would aim and move the camera in the new
    // one. The exchange empties the handle as it stops it.
    if (settleRoutine_) StopCoroutine(std::exchange(settleRoutine_, {}));
    // A goal effect of the last attempt (a score board still throwing) ends with it.
    for (const engine::Ref<GoalObject>& goal : goalObjectList)
        if (goal && goal->Goal()) goal->Goal()->EffectStop();
    flyTime = 0;
    gameoverCheckTime = 0;
    flightEnded_ = false;
    flightHolder_ = nullptr;
    HorizontalBar* first = FirstBar();
    // Without a first bar the timers and flags are already reset, but no character, copies or
    // camera view are set up.
    if (!first) return;
    // With bar 2 saved, a continued attempt starts on bar 2 and a fresh one on the first bar.
    const int number = continuePlay ? saveHorizontalBarNumber : first->BarNumber();
    currentHorizontalBarNumber = number;
    // Assigning a whole new record also puts flightTime back to 0 and end back to its default.
    attempt_ = {.barsReached = {number}};
    // The current bar comes first, since the parabola and the character are both set up from
    // currentHorizontalBar.
    SetHorizontalbar(number);
    SetHorizontalbarParabola();
    GenerateCharacter();
    GenerateHorizontalBar();

    HorizontalBar* bar = currentHorizontalBar.get();
    if (engine::Camera* camera = engine::Camera::main(); camera && bar) {
        engine::Transform* view = camera->transform();
        const engine::Vector2 rotation =
            continuePlay ? bar->FlyReadyCameraViewRotation() : lobbyCameraViewRotation;
        view->SetPosition(continuePlay ? bar->FlyReadyCameraViewPosition()
                                       : lobbyCameraViewPosition);
        view->SetLocalEulerAngles({rotation.x, rotation.y, 0});
    }

    // Last attempt's copies go at once from play (switched off) and from the scene at the end of
    // the frame, so nothing taken or broken in that attempt is touched again.
    for (auto it = copyObjectList.rbegin(); it != copyObjectList.rend(); ++it) {
        if (!*it) continue;
        (*it)->gameObject()->SetActive(false);
        engine::Destroy((*it)->gameObject());
    }
    copyObjectList.clear();
    for (const engine::Ref<HorizontalBar>& b : horizontalBars)
        if (b) b->Clear(continuePlay);
    for (const engine::Ref<StageObject>& stageObject : stageObjects) {
        if (!stageObject) continue;
        // The copy goes under the template's own parent, so the template's local placement holds
        // for it as well.
        engine::GameObject* copy =
            engine::Instantiate(stageObject->gameObject(), stageObject->transform()->parent());
        StageObject* live = copy ? copy->GetComponent<StageObject>() : nullptr;
        if (live) copyObjectList.emplace_back(live);
    }
    // A second pass, so that no copy starts running while others are still to be made.
    for (const engine::Ref<StageObject>& copy : copyObjectList)
        if (copy) copy->gameObject()->SetActive(true);
    // Obstacles are not copied like the stage objects; the same ones stay and only have their
    // state reset.
    for (const engine::Ref<Obstacle>& obstacle : obstacles)
        if (obstacle) obstacle->Clear();
    // GenerateCharacter has emptied the goals once already; this drops whatever they took in while
    // the copies and obstacles were being reset.
    ClearGoals();
}

void Stage::GenerateCharacter() {
    if (characterController) {
        // Out of the world at once and freed at the end of the frame: this may run inside a
        // contact of the old character's own body parts.
        engine::GameObject* old = characterController->gameObject();
        old->SetActive(false);
        engine::Destroy(old);
        // Emptied before the bar is tested, so a stage without a current bar is left with no
        // character and not with one about to be destroyed.
        characterController = nullptr;
    }
    if (HorizontalBar* bar = currentHorizontalBar.get()) {
        characterController = bar->GenerateCharacter(selectedCharacter.get());
        SetStandardVector(characterController.get(), bar);
    }
    // Body parts of the old character still counted in a goal would make the next GameOver report
    // a goal.
    ClearGoals();
}

void Stage::GenerateHorizontalBar() {
    for (const engine::Ref<HorizontalBar>& bar : horizontalBars)
        if (bar) bar->Initialize();
}

HorizontalBar* Stage::GetHorizontalBar(int no) const {
    // The range test comes before the index is used. With three bars, 0 to 2 pass if their slots
    // are filled; 3 and -1 are logged and give null.
    if (no < 0 || no >= static_cast<int>(horizontalBars.size()) || !horizontalBars[no]) {
        Log::Error("{}: Stage.horizontalBars: no bar number {} (the stage has {})",
                   gameObject()->name(), no, horizontalBars.size());
        return nullptr;
    }
    return horizontalBars[no].get();
}

// Kept apart from GetHorizontalBar(0), which would log an empty stage again at every attempt.
HorizontalBar* Stage::FirstBar() {
    HorizontalBar* first = horizontalBars.empty() ? nullptr : horizontalBars.front().get();
    if (!first && !warnedNoBars_) {
        warnedNoBars_ = true;
        Log::Error("{}: Stage.horizontalBars: no first bar; the stage cannot be played",
                   gameObject()->name());
    }
    return first;
}

void Stage::SetHorizontalbar(int number) {
    SetHorizontalbar(GetHorizontalBar(number));
}

void Stage::SetHorizontalbar(HorizontalBar* horizontalBar) {
    currentHorizontalBar = horizontalBar;
    // A null bar empties currentHorizontalBar but leaves the camera views at the centre they had.
    if (!horizontalBar) return;
    if (CameraViewManager* views = CameraViewManager::instance())
        views->SetCurrentHorizontalBar(horizontalBar->HorizontalBarCenter());
}

void Stage::SetHorizontalbarParabola() {
    HorizontalBar* bar = currentHorizontalBar.get();
    engine::Transform* centre = bar ? bar->HorizontalBarCenter() : nullptr;
    if (!centre) return;
    // The bar's own parabola set-up runs before the aim receives its camera side and centre. A bar
    // without a centre changes neither.
    bar->ParabolaSetting();
    if (TrajectoryManager* aim = TrajectoryManager::instance()) aim->Setting(bar->CameraSide(), centre);
}

void Stage::ClearGoals() {
    for (const engine::Ref<GoalObject>& goal : goalObjectList)
        if (goal) goal->Clear();
}

// ==== Catches ===================================================================================

bool Stage::HorizontalBarEnter(HorizontalBar* horizontalBar, float delay) {
    // Comes before the refusals, so a touch on the bar it already hangs on also restarts the
    // flight limit.
    flyTime = 0;
    if (!horizontalBar || horizontalBar == currentHorizontalBar.get()) return false;
    // A stage bar never takes a character whose flight has ended: the result is decided and the
    // attempt is over. Score-board bars take it after a goal: that is their purpose.
    if (flightEnded_ && horizontalBar->BarNumber() >= 0) return false;
    engine::Transform* centre = horizontalBar->HorizontalBarCenter();
    // The last refusal: up to here only flyTime has changed, so returning false leaves the bar,
    // the character and the attempt record as they were.
    if (!centre) return false;

    if (HorizontalBar* old = currentHorizontalBar.get()) old->SetNextGuideArrow(false);
    // The hip has to be measured now, because GenerateCharacter below switches the old character
    // off and destroys it. Without a hip, a point 2.5 units straight under the centre stands in.
    engine::Rigidbody* hip = HipOf(characterController.get());
    const Vector3 C = centre->position();
    const Vector3 H = hip ? hip->transform()->position() : C - centre->up() * CATCH_RADIUS;

    currentHorizontalBarNumber = horizontalBar->BarNumber();
    saveHorizontalBarNumber = currentHorizontalBarNumber;
    attempt_.barsReached.push_back(currentHorizontalBarNumber);
    // Has to come before GenerateCharacter, which builds the new character on
    // currentHorizontalBar.
    SetHorizontalbar(horizontalBar);
    horizontalBar->EffectON();
    horizontalBar->SetNextGuideArrow(true);
    GenerateCharacter();
    CharacterController* character = characterController.get();
    // Still true: the bar has become the current one, even if no character could be made on it.
    if (!character) return true;

    // The new character hangs where the old one arrived: at the hip's angle around the bar.
    const Vector3 d = -centre->up();
    const Vector3 f = centre->forward();
    const Vector3 r = centre->right();
    const float a = Function::GetAngle(H, C, d, f);
    engine::Transform* root = character->transform();
    // With a at 0, straight down turned by -180 degrees points up, and the factor -2.5 flips it
    // down again: the root hangs 2.5 units under the centre. Other angles swing that point round
    // the bar's right axis.
    root->SetPosition(Function::GetRotateVector(-180 - a, r, d).normalized() * -CATCH_RADIUS + C);
    root->Rotate(root->right(), -a, engine::Space::World);
    character->OtherHorizontalBar();
    character->FullSpeed = true;

    if (currentHorizontalBarNumber < 0) return true;  // a score-board bar: no aim follows
    if (delay > 0) {
        // The camera was following the hip of the character just destroyed, so it watches the bar
        // while the delay runs.
        if (CameraFollow* follow = MainCameraFollow())
            follow->ChangeTarget(horizontalBar->transform());
        settleRoutine_ = StartDelay(*this, delay, [this] {
            // Emptied before Settle, whose moveToFlyReady call may lead back into Clear; Clear
            // would otherwise stop the very routine that is running.
            settleRoutine_ = {};
            Settle();
        });
    } else {
        Settle();
    }
    return true;
}

void Stage::Settle() {
    // Read again from the bar, so the swing frame is right even if the bar moved during the delay.
    SetStandardVector(characterController.get(), currentHorizontalBar.get());
    SetHorizontalbarParabola();
    // Following has to stop before the glide is asked for, or both would move the same camera.
    if (CameraFollow* follow = MainCameraFollow()) follow->FollowEnd();
    if (calls.moveToFlyReady) calls.moveToFlyReady();
}

// ==== Camera and launch =========================================================================

void Stage::CameraMoveFlyReady() {
    HorizontalBar* bar = currentHorizontalBar.get();
    if (characterController) characterController->FullSpeed = true;
    CameraMove* move = MainCameraMove();
    if (!bar || !move) {
        // Without the camera's glide the aim would never start: it starts at once.
        if (bar) Log::Warning("stage: the main camera has no CameraMove; the aim starts at once");
        // Also reached without a current bar, in which case nothing is logged.
        if (calls.flyReady) calls.flyReady();
        return;
    }
    const engine::Vector2 rotation = bar->FlyReadyCameraViewRotation();
    // The final argument ties the glide to this stage, so the callback's captured `this` is not
    // used after the stage is gone.
    move->CameraMoveStart(
        bar->FlyReadyCameraViewPosition(), {rotation.x, rotation.y, 0}, FLY_READY_MOVE_TIME,
        [this] {
            if (calls.flyReady) calls.flyReady();
        },
        this);
}

void Stage::CameraFlyStart() {
    HorizontalBar* bar = currentHorizontalBar.get();
    CharacterController* character = characterController.get();
    if (!bar || !character) return;
    const ViewType viewType = bar->ViewType();
    // The release comes later, and the character may have been replaced by then. The Ref is then
    // empty, HipOf returns null and the flight camera does not start.
    engine::Ref<CharacterController> launched(character);
    character->FlyStart([launched, viewType] {
        engine::Rigidbody* hip = HipOf(launched.get());
        if (CameraFollow* follow = MainCameraFollow(); follow && hip)
            follow->FollowStart(hip->transform(), viewType);
    });
}

// ==== The end of a flight =======================================================================

void Stage::FixedUpdate() {
    CharacterController* character = characterController.get();
    if (!character || !character->Fly) return;
    // Time held in a cannon is neither flight nor stillness: the aim may take longer than the
    // still time, and the flight goes on from the shot.
    if (flightHolder_) return;
    const float hipSpeed = character->GetRagdollVelocity().magnitude();
    const double before = flyTime;
    // Step advances flyTime and gameoverCheckTime in place and returns a reason only when the
    // flight is over.
    const auto end = FlightWatch::Step(flyTime, gameoverCheckTime, flyEndCheckTime, hipSpeed,
                                       engine::Time::fixedDeltaTime());
    // Adds just this step's share, because flyTime restarts at each catch: flights of 3 and 4
    // seconds give a total of 7.
    attempt_.flightTime += flyTime - before;
    if (end) GameOver(*end);
}

void Stage::GameOver() {
    GameOver(FlightEnd::OutOfBounds);
}

void Stage::GameOver(FlightEnd reason) {
    CharacterController* character = characterController.get();
    // Fly is cleared just below, so the first request of a flight decides its reason and later
    // ones do nothing.
    if (!character || !character->Fly) return;
    if (HorizontalBar* bar = currentHorizontalBar.get()) bar->SetNextGuideArrow(false);
    character->Fly = false;
    character->SetEnabled(false);
    if (EffectController* effects = character->GetComponent<EffectController>())
        effects->EffectActive(false);
    // Set before the result call, so that whoever handles it reads a finished attempt.
    flightEnded_ = true;
    attempt_.end = reason;

    // The outcome depends on body parts inside a goal, not on `reason`: a flight that ran out of
    // time with one part in a goal still counts as a goal.
    const bool goal = std::any_of(goalObjectList.begin(), goalObjectList.end(),
                                  [](const auto& g) { return g && g->GoalPartCount() > 0; });
    // The result call may destroy this stage or replace its character. Both Refs are tested
    // afterwards, before members or `character` are touched again.
    engine::Ref<Stage> self(this);
    engine::Ref<CharacterController> still(character);
    if (calls.result) calls.result(goal);
    if (!self) return;  // the result reloaded the stage
    if (CameraMove* move = MainCameraMove()) move->MoveEnd();
    if (CameraFollow* follow = MainCameraFollow()) follow->FollowEnd();
    if (!still) return;
    if (goal) {
        if (Tracking* tracking = character->Tracking()) tracking->play = false;
        // Clearing the callback keeps later contacts of the resting ragdoll from being reported.
        if (RagdollController* ragdoll = character->RagdollController())
            ragdoll->SetCallback(nullptr);
        engine::Physics::SetGravity({0, GOAL_GRAVITY, 0});
        // Every goal holding at least one part completes, so a body lying across two goals sets
        // off both.
        for (const engine::Ref<GoalObject>& g : goalObjectList)
            if (g && g->GoalPartCount() >= 1) g->StageComplete();
        return;
    }
    // A failed flight: a puff of gas at the hip (a character without the body point has none).
    const EffectController* effects = character->GetComponent<EffectController>();
    if (engine::Transform* hip = effects ? effects->GetEffectPart(EffectPart::Hip) : nullptr)
        EffectManager::instance()->GenerateEffect(hip, EffectType::gas);
}

void Stage::HoldFlight(const engine::Component* holder) {
    // The cast is needed because the Ref takes a non-const component; this class only compares and
    // tests it. A new holder replaces the one before, and null changes nothing.
    if (holder) flightHolder_ = const_cast<engine::Component*>(holder);
}

void Stage::ReleaseFlight(const engine::Component* holder) {
    // Only the present holder can let go, so a late release by an earlier one does not disturb the
    // timers.
    if (!holder || flightHolder_.get() != holder) return;
    flightHolder_ = nullptr;
    flyTime = 0;
    gameoverCheckTime = 0;
}

void Stage::StageClearAction() {
    for (const engine::Ref<StageObject>& copy : copyObjectList)
        if (copy) copy->StageClearAction(characterController.get());
}

// ==== Goals =====================================================================================

void Stage::AddGoalObject(GoalObject* goalObject) {
    if (!goalObject) return;
    // A second entry for the same goal would run its StageComplete twice when the flight ends.
    const bool known = std::any_of(goalObjectList.begin(), goalObjectList.end(),
                                   [goalObject](const auto& g) { return g.get() == goalObject; });
    if (known) return;
    // Listed before its Goal is looked up, so an object without one still counts body parts
    // towards the result.
    goalObjectList.emplace_back(goalObject);
    ::Goal* goal = goalObject->Goal();
    if (!goal) return;
    // Read at call time: the flow controller installs the stage's calls after creating it.
    goal->calls = {
        .gameOver = [this] { GameOver(FlightEnd::Goal); },
        .currentStageNo = [this] { return calls.currentStageNo ? calls.currentStageNo() : 1; },
        .progress =
            [this](int barNo) {
                if (calls.progress) calls.progress(barNo);
            },
        .result =
            [this](bool cleared, int multiplier) {
                if (calls.resultScreen) calls.resultScreen(cleared, multiplier);
            },
        .effectPlayed =
            [this](GoalEffectType chosen, engine::GameObject* effectObject) {
                if (calls.effectPlayed) calls.effectPlayed(chosen, effectObject);
            },
        .currentCharacter = [this] { return CurrentCharacter(); },
        .horizontalBarEnter =
            [this](HorizontalBar* bar, float delay) {
                // With no flow controller, the stage takes the catch itself, just as it does for
                // its own bars.
                return calls.horizontalBarEnter ? calls.horizontalBarEnter(bar, delay)
                                                : HorizontalBarEnter(bar, delay);
            },
        .scoreBoardScreen =
            [this] {
                if (calls.scoreBoardScreen) calls.scoreBoardScreen();
            },
    };
}
