#pragma once
// Stage: the root of one playable stage, made from its template under "Prefabs/Stage/" by the
// flow controller and destroyed with the next stage. It owns one attempt's progress: the bar the
// character hangs on, the character itself (made afresh on every bar it reaches), fresh copies of
// the interactive objects for every attempt, the watch that ends a flight, and the decision at the
// end of a flight whether the character came to rest in a goal.
//
// The template carries the bars in play order (bar numbers are their list positions), the
// interactive objects' templates, the obstacles, the goals (each GoalObject registers itself), and
// the camera and ambience settings; see Stage_Base.prefab.json.
//
// What the stage asks of the flow controller and the screens goes through `calls` (StageCalls.h),
// installed by the flow controller when it creates the stage. Waits and camera moves the stage
// starts belong to the stage: they end with it, so a reloaded stage never runs the old one's.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/character/CharacterController.h"
#include "game/character/HorizontalBar.h"
#include "game/goal/GoalObject.h"
#include "game/goal/GoalObjectOwner.h"
#include "game/stage/FlightEnd.h"
#include "game/stage/Obstacle.h"
#include "game/stage/SkyboxType.h"
#include "game/stage/StageCalls.h"
#include "game/stage/StageObject.h"

/// One attempt as the run report tells it: from the first (or saved) bar to the end of its flight.
struct StageAttempt {
    /// Numbers of the bars the character hung on, in order, the starting bar first.
    std::vector<int> barsReached;
    /// Seconds flown in this attempt, every flight between bars added up.
    double flightTime = 0;
    /// What ended the last flight.
    FlightEnd end = FlightEnd::Time;
};

class Stage : public engine::Component, public GoalObjectOwner {
    RAGSWING_COMPONENT(Stage, engine::Component)
public:
    /// Gravity of every stage once a flight ended in a goal, world units per second squared.
    static constexpr float GOAL_GRAVITY = -9.8f;
    /// Seconds of the camera's glide to a bar's aiming view.
    static constexpr float FLY_READY_MOVE_TIME = 1.0f;
    /// Distance of the character's root from the bar centre, world units, when a bar catches it.
    static constexpr float CATCH_RADIUS = 2.5f;

    /// A fixed character for this stage (scene data); empty: the character the player chose.
    engine::Ref<engine::GameObject> selectedCharacter;
    /// Sky applied when the stage is created (scene data).
    SkyboxType skyboxType = SkyboxType::Day;
    /// Fog colour and density applied when the stage is created (scene data).
    engine::Color fogColor = engine::Color::white;
    float fogDensity = 0;
    /// Vertical physics gravity while the stage is played, world units per second squared
    /// (scene data).
    float gravity = -9.8f;
    /// Longest flight, seconds (scene data): a flight that lasts longer ends.
    float flyEndCheckTime = 10;
    /// The bars in play order (scene data); a bar's number is its list position. At least one.
    std::vector<engine::Ref<HorizontalBar>> horizontalBars;
    /// Templates of the interactive objects (scene data), switched off at creation; only their
    /// copies are played.
    std::vector<engine::Ref<StageObject>> stageObjects;
    /// Obstacles whose contact state is reset at every attempt (scene data).
    std::vector<engine::Ref<Obstacle>> obstacles;
    /// Main camera position in the lobby, world (scene data).
    engine::Vector3 lobbyCameraViewPosition;
    /// Main camera local Euler angles in the lobby, degrees (scene data): x pitch, y yaw, roll 0.
    engine::Vector2 lobbyCameraViewRotation;
    /// Seconds flown since the launch or since the last bar was entered (summed in doubles, see
    /// FlightWatch.h).
    double flyTime = 0;
    /// Seconds the character has been nearly still during a flight.
    double gameoverCheckTime = 0;
    /// Number of the bar the character hangs on (negative for score-board bars).
    int currentHorizontalBarNumber = 0;
    /// Bar number from which a continued attempt restarts.
    int saveHorizontalBarNumber = 0;
    /// This stage's goals; each registers itself when it is created.
    std::vector<engine::Ref<GoalObject>> goalObjectList;
    /// The live copies of `stageObjects` for the current attempt, in the same order.
    std::vector<engine::Ref<StageObject>> copyObjectList;
    /// The bar the character hangs on.
    engine::Ref<HorizontalBar> currentHorizontalBar;
    /// The current character.
    engine::Ref<CharacterController> characterController;

    /// What the stage asks of the flow controller and the screens (installed by the controller).
    StageCalls calls;

    float Gravity() const { return gravity; }
    int CurrentHorizontalNumber() const { return currentHorizontalBarNumber; }
    HorizontalBar* CurrentHorizontalBar() const { return currentHorizontalBar.get(); }
    CharacterController* CurrentCharacter() const { return characterController.get(); }

    /// Resets the stage for a new attempt: from `saveHorizontalBarNumber` when `continuePlay`
    /// (with the camera at that bar's aiming view), else from the first bar (lobby view).
    void Clear(bool continuePlay);
    /// Re-creates the character on the current bar.
    void GenerateCharacter();
    /// Initializes every bar in list order (applies the player's bar skin).
    void GenerateHorizontalBar();
    /// A bar's entry asks to take the flying character, and to start the aim after `delay`
    /// seconds; true when the bar took it. Refused for the bar it hangs on, and for a stage bar
    /// once the flight has ended (score-board bars still take it after a goal).
    bool HorizontalBarEnter(HorizontalBar* horizontalBar, float delay);
    /// The bar at list position `no`; null (logged) outside the list.
    HorizontalBar* GetHorizontalBar(int no) const;
    /// Glides the camera to the current bar's aiming view, then enters the fly-ready step.
    void CameraMoveFlyReady();
    /// Starts the launch and, once the character is let go, the flight camera.
    void CameraFlyStart();
    /// Ends the flight and decides the result; nothing while the character is not flying. Without
    /// a reason it is the out-of-bounds region's request.
    void GameOver();
    void GameOver(FlightEnd reason);
    /// The clear actions of every live copy, in list order (the result screen of a cleared stage).
    void StageClearAction();
    /// Takes a goal into `goalObjectList` (once) and installs its calls.
    void AddGoalObject(GoalObject* goalObject) override;
    /// An object holds the character in flight (a cannon while it aims): until it lets go, or is
    /// gone, the flight watch counts neither flight time nor still time.
    void HoldFlight(const engine::Component* holder);
    /// `holder` lets the flight go on (the cannon's shot): the watch's timers start again at 0.
    void ReleaseFlight(const engine::Component* holder);
    /// Whether an object holds the flight now.
    bool flightHeld() const { return static_cast<bool>(flightHolder_); }

    /// The current attempt so far (the run report's entry).
    const StageAttempt& attempt() const { return attempt_; }
    /// True from the end of a flight until the next attempt.
    bool flightEnded() const { return flightEnded_; }

    void Awake() override;
    void FixedUpdate() override;
    static void Reflect(engine::TypeBuilder<Stage>& t);

private:
    /// Lets the bars and the character reach the aiming (TrajectoryHooks.h).
    void InstallAim();
    void SetHorizontalbar(int number);
    void SetHorizontalbar(HorizontalBar* horizontalBar);
    void SetHorizontalbarParabola();
    /// After a catch: the aim is set up on the new bar and the camera glides to its view.
    void Settle();
    /// Empties every goal's list of body parts (a new attempt or a new character).
    void ClearGoals();
    /// The first bar, or null (logged once) when the template has none.
    HorizontalBar* FirstBar();

    StageAttempt attempt_;
    bool flightEnded_ = false;
    /// The pending settle steps after a catch with a delay.
    engine::CoroutineHandle settleRoutine_;
    /// The object holding the flight (HoldFlight), empty when none.
    engine::Ref<engine::Component> flightHolder_;
    bool warnedNoBars_ = false;
};
