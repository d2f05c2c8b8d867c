/*
 * Ties a component to its game object and to the scene that runs it. Name, tag and transform are
 * read through the owner, with fixed defaults while there is none. Enable changes and routine
 * calls are passed on to the owner's scene.
 */
#include "engine/core/Component.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

const TypeInfo& Component::StaticType() {
    // The type is passed as its own base, which makes RegisterComponent skip the base lookup. That
    // lookup would call StaticType again while this static is still being initialised.
    static const TypeInfo& info =
        TypeRegistry::RegisterComponent<Component, Component>("Component");
    return info;
}

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}
void Component::SetName(std::string n) {
    if (gameObject_) gameObject_->SetName(std::move(n));
}
const std::string& Component::tag() const {
    static const std::string untagged = "Untagged";
    return gameObject_ ? gameObject_->tag() : untagged;
}
bool Component::CompareTag(std::string_view t) const {
    return tag() == t;
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    // The flag is stored before the scene is told, so code the scene runs in response already sees
    // the new value.
    enabled_ = value;
    if (gameObject_ && gameObject_->scene()) gameObject_->scene()->OnComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !engineState.destroyed;
}

CoroutineHandle Component::StartCoroutine(Coroutine routine) {
    Scene* scene = gameObject_ ? gameObject_->scene() : nullptr;
    // A null owner gives a null scene, so the test stops before gameObject_ is dereferenced.
    // enabled_ is not tested: a disabled component on an active object can still start routines.
    if (!scene || !scene->isLive() || !gameObject_->activeInHierarchy() || engineState.destroyed) {
        Log::Warning("Coroutine couldn't be started because the game object '{}' is inactive",
                     name());
        return {};
    }
    return scene->StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(CoroutineHandle handle) {
    if (gameObject_ && gameObject_->scene()) gameObject_->scene()->StopRoutine(handle);
}

void Component::StopAllCoroutines() {
    if (gameObject_ && gameObject_->scene()) gameObject_->scene()->StopRoutinesOf(this);
}

// Static with by-value parameters: the coroutine frame keeps its own copy of the action, which
// must outlive the call to Delay.
Coroutine Component::DelayRoutine(float seconds, std::function<void()> action) {
    co_await WaitForSeconds{seconds};
    if (action) action();
}

CoroutineHandle Component::Delay(float seconds, std::function<void()> action) {
    return StartCoroutine(DelayRoutine(seconds, std::move(action)));
}

}  // namespace engine
