#pragma once
// InputManager: turns the device's touches into Down, Press and Up events for listeners that
// register per kind under their own id. A touch that begins over the UI is left to the UI.

#include <functional>
#include <map>
#include <vector>

#include "game/base/SceneSingleton.h"
#include "game/base/Touch.h"

class InputManager : public SceneSingleton<InputManager> {
    RAGSWING_COMPONENT(InputManager, SceneSingleton<InputManager>)
public:
    using TouchCallback = std::function<void()>;

    void Awake() override;
    void Load(std::function<void()> action) override;
    void Update() override;

    /// Adds or replaces the listener `instanceID` for `touchType`.
    void AddListener(Touch touchType, int instanceID, TouchCallback callback);
    /// Empties the listener's entry at the end of this frame, unless it has been given a new
    /// callback by then (a listener re-added in the same frame stays).
    void RemoveListener(Touch touchType, int instanceID);
    /// Removes every listener of every kind at once.
    void ClearAllListener();

    /// A touch is in progress and its Down was dispatched.
    bool touch = false;

private:
    struct Entry {
        int instanceID;
        TouchCallback callback;
        uint64_t version = 0;  ///< bumped on every AddListener, so a deferred removal can tell
    };
    using Listeners = std::vector<Entry>;  // in the order entries were first added
    void Callback(Touch touchType);
    Listeners* Find(Touch touchType);
    engine::Coroutine RemoveAtEndOfFrame(Touch touchType, int instanceID, uint64_t version);

    std::map<Touch, Listeners> touchCallbackDictionary;
    uint64_t nextVersion_ = 1;
};
