#pragma once
// GameManager: the game flow controller. This file holds its start-up (engine settings, the
// services, the load chain of every manager, the agreement gate, the first stage) and its
// delayed call; the stage flow joins with the first-throw issue.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "game/base/SceneSingleton.h"

class GameManager : public SceneSingleton<GameManager> {
    RAGSWING_COMPONENT(GameManager, SceneSingleton<GameManager>)
public:
    /// Seconds the box-opening and character-reward popups wait before offering their decline
    /// button.
    static constexpr float NOTHANKS_TIME = 3.0f;
    /// The number of ragdoll body parts.
    static constexpr int RAGDOLL_PARTS_COUNT = 11;

    void Start() override;
    void Load(std::function<void()> action) override;
    /// Runs once every manager of the load chain has reported.
    void LoadComplete();

    /// Calls `action` once after `time` seconds of game time, unless the returned routine is
    /// stopped (StopCoroutine) or `owner` is destroyed first. Passing the asking component as the
    /// owner keeps a reloaded stage from running actions of objects that are gone.
    engine::CoroutineHandle Delay(float time, std::function<void()> action,
                                  const engine::Component* owner);

    /// Starts the second attribution service with its app token.
    void InitAttribution(const std::string& appToken);

    /// Loads the stage for `currentStageNo` into the lobby.
    void LoadStage();

    int CurrentStageNo() const { return currentStageNo; }

    /// The stage number being played (restored at start-up, at least 1).
    int currentStageNo = 0;

    /// Seconds from the first frame to the start of the load chain (scene data).
    float loadDelay = 0.5f;
    /// Seconds from the end of the load chain to the agreement gate (scene data).
    float agreementDelay = 0.5f;

    static void Reflect(engine::TypeBuilder<GameManager>& t);

    /// Which managers have reported, in report order (start-up logging and tests).
    const std::vector<std::string>& loadReports() const { return loadReports_; }
    bool loadCompleted() const { return loadCompleted_; }

protected:
    bool Init() override;

private:
    void Continuation();
    std::vector<std::string> loadReports_;
    bool loadCompleted_ = false;
};
