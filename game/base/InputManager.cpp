#include "game/base/InputManager.h"

#include "engine/input/Input.h"

RAGSWING_REGISTER_COMPONENT(InputManager)

void InputManager::Awake() {
    SceneSingleton::Awake();
    for (Touch t : {Touch::Press, Touch::Up, Touch::Down}) touchCallbackDictionary.try_emplace(t);
}

void InputManager::Load(std::function<void()> action) {
    if (action) action();
}

InputManager::Listeners* InputManager::Find(Touch touchType) {
    auto it = touchCallbackDictionary.find(touchType);
    return it == touchCallbackDictionary.end() ? nullptr : &it->second;
}

void InputManager::Update() {
    if (engine::Input::touchCount() == 0) {
        if (!touch) return;
        touch = false;
        Callback(Touch::Up);
        return;
    }
    if (touch) {
        Callback(Touch::Press);
        return;
    }
    // Only the first finger decides whether a touch is accepted; the test repeats every frame
    // while it lasts, so sliding off a button starts the touch.
    if (engine::Input::IsPointerOverUI(engine::Input::GetTouch(0))) return;
    touch = true;
    Callback(Touch::Down);
}

void InputManager::AddListener(Touch touchType, int instanceID, TouchCallback callback) {
    Listeners* list = Find(touchType);
    if (!list) list = &touchCallbackDictionary[touchType];
    for (Entry& e : *list)
        if (e.instanceID == instanceID) {
            e.callback = std::move(callback);
            e.version = nextVersion_++;
            return;
        }
    list->push_back({instanceID, std::move(callback), nextVersion_++});
}

void InputManager::RemoveListener(Touch touchType, int instanceID) {
    Listeners* list = Find(touchType);
    if (!list) return;
    for (const Entry& e : *list)
        if (e.instanceID == instanceID) {
            StartCoroutine(RemoveAtEndOfFrame(touchType, instanceID, e.version));
            return;
        }
}

engine::Coroutine InputManager::RemoveAtEndOfFrame(Touch touchType, int instanceID,
                                                   uint64_t version) {
    co_await engine::WaitForEndOfFrame{};
    Listeners* list = Find(touchType);
    if (!list) co_return;
    for (Entry& e : *list)
        if (e.instanceID == instanceID && e.version == version) e.callback = nullptr;
}

void InputManager::ClearAllListener() {
    for (auto& [type, list] : touchCallbackDictionary) list.clear();
}

void InputManager::Callback(Touch touchType) {
    Listeners* list = Find(touchType);
    if (!list) return;
    // Entries are emptied, never erased, during a dispatch; index loop in case one is added.
    for (size_t i = 0; i < list->size(); ++i) {
        TouchCallback cb =
            (*list)[i].callback;  // a listener may replace its own entry while running
        if (cb) cb();
        list = Find(touchType);
        if (!list) return;
    }
}
