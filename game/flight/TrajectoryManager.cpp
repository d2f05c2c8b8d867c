#include "game/flight/TrajectoryManager.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/base/Function.h"
#include "game/base/InputManager.h"

RAGSWING_REGISTER_COMPONENT(TrajectoryManager)

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
namespace Log = engine::Log;

void TrajectoryManager::Reflect(engine::TypeBuilder<TrajectoryManager>& t) {
    t.Field("routeObjects", &TrajectoryManager::routeObjects)
        .Field("pointObject", &TrajectoryManager::pointObject)
        .Field("pointDistance", &TrajectoryManager::pointDistance)
        .Field("heightMinPoint", &TrajectoryManager::heightMinPoint)
        .Field("widthDPI", &TrajectoryManager::widthDPI)
        .Field("heightDPI", &TrajectoryManager::heightDPI)
        .Field("shootAngle", &TrajectoryManager::shootAngle)
        .Method("AddAllListener", &TrajectoryManager::AddAllListener)
        .Method("RemoveAllListener", &TrajectoryManager::RemoveAllListener);
}

// ==== Set-up ====================================================================================

void TrajectoryManager::Awake() {
    SceneSingleton::Awake();
    const int ignore = engine::LayerMask::NameToLayer("IgnoreTrajectory");
    rayMask_ = ignore >= 0 ? ~(int32_t{1} << ignore) : engine::Physics::kAllLayers;
    if (ignore < 0)
        Log::Error(
            "TrajectoryManager: the project has no layer \"IgnoreTrajectory\"; every "
            "collider cuts the aim line");
    if (!(pointDistance > 0))
        Log::Error(
            "TrajectoryManager on {}: pointDistance {} is not positive; the aim line gets "
            "a dot at every sample",
            gameObject()->name(), pointDistance);
}

bool TrajectoryManager::HasRoute() {
    const auto set = std::count_if(routeObjects.begin(), routeObjects.end(),
                                   [](const Ref<engine::Transform>& t) { return bool(t); });
    const bool ok = routeObjects.size() == 3 && set == 3;
    if (!ok && !std::exchange(warnedRoute_, true))
        Log::Error(
            "TrajectoryManager on {}: routeObjects needs three objects (start, highest, landing), "
            "has {} set; no aim line is drawn",
            gameObject()->name(), set);
    return ok;
}

void TrajectoryManager::Load(std::function<void()> action) {
    if (!pointObject)
        Log::Error("TrajectoryManager on {}: no pointObject; the aim line has no dots",
                   gameObject()->name());
    // The pool is made once, however often the manager is loaded.
    const int have = static_cast<int>(usePointList.size() + waitPointList.size());
    for (int i = have; pointObject && i < kPoolSize; ++i) {
        GameObject* dot = engine::Instantiate(pointObject.get(), transform());
        if (!dot) break;
        dot->SetActive(false);
        waitPointList.emplace_back(dot);
    }
    if (action) action();
}

void TrajectoryManager::ParabolaSetting(float newMinWidth, float newMaxWidth, float newWidthStep,
                                        float newMinHeight, float newMaxHeight,
                                        float newHeightStep) {
    minWidth = newMinWidth;
    maxWidth = newMaxWidth;
    widthStep = newWidthStep * widthDPI;
    minHeight = newMinHeight;
    maxHeight = newMaxHeight;
    heightStep = newHeightStep * heightDPI;
}

Vector3 TrajectoryManager::GetStartPosition(float angle, Vector3 rightVector, Vector3 downVector,
                                            float distanceToCenter, Vector3 centerPosition) const {
    return Function::GetRotateVector(-180.0f - angle, rightVector, downVector).normalized() *
               distanceToCenter +
           centerPosition;
}

void TrajectoryManager::Setting(bool newCameraSide, engine::Transform* wheel) {
    if (!wheel) {
        Log::Error("TrajectoryManager: Setting without a bar centre; the aim keeps the last bar");
        return;
    }
    cameraSide = newCameraSide;
    wheel_ = wheel;
    startPosition = GetStartPosition(shootAngle, wheel->right(), -wheel->up(), -kStartDistance,
                                     wheel->position());
    forwardVector = wheel->forward();
    // A new bar starts a new aim: the last bar's width and height would launch a release without
    // a drag towards points that belong to the old bar.
    currentWidth = 0;
    currentHeight = 0;
    highestPosition = startPosition;
    destPosition = startPosition;
    ResetLine();
    if (!HasRoute()) return;
    for (const Ref<engine::Transform>& route : routeObjects) route->SetPosition(startPosition);
}

// ==== Touch listeners ===========================================================================

void TrajectoryManager::AddAllListener() {
    InputManager* input = InputManager::instance();
    if (!input) return;
    // The dispatcher may outlive the manager (a scene torn down in any order): the listeners hold
    // a weak handle.
    input->AddListener(Touch::Down, InstanceID, [self = Ref<TrajectoryManager>(this)] {
        if (self) self->Down();
    });
    input->AddListener(Touch::Up, InstanceID, [self = Ref<TrajectoryManager>(this)] {
        if (self) self->Up();
    });
    input->AddListener(Touch::Press, InstanceID, [self = Ref<TrajectoryManager>(this)] {
        if (self) self->Press();
    });
}

void TrajectoryManager::RemoveAllListener() {
    InputManager* input = InputManager::instance();
    if (!input) return;
    input->RemoveListener(Touch::Down, InstanceID);
    input->RemoveListener(Touch::Up, InstanceID);
    input->RemoveListener(Touch::Press, InstanceID);
}

void TrajectoryManager::Clear() {
    RemoveAllListener();
}

Vector3 TrajectoryManager::PointerPosition() const {
    if (engine::Input::touchCount() == 0) return mousePosition;
    const engine::Vector2 p = engine::Input::GetTouch(0).position;
    return {p.x, p.y, 0};
}

void TrajectoryManager::Down() {
    touch = true;
    ResetLine();
    mousePosition = PointerPosition();
}

void TrajectoryManager::Press() {
    if (!touch) Down();  // the finger went down before the listeners were added
    if (engine::Input::touchCount() != 1) return;  // two fingers freeze the aim
    const Vector3 pointer = PointerPosition();
    const float dx = cameraSide ? pointer.x - mousePosition.x : mousePosition.x - pointer.x;
    const float dy = pointer.y - mousePosition.y;
    currentWidth = std::min(maxWidth, widthStep * dx);
    currentHeight = std::min(maxHeight, heightStep * dy);
    GenerateRoute();
}

void TrajectoryManager::Up() {
    if (currentWidth >= kMinLaunchWidth) {
        // A throw needs its top above the launch point and gravity that pulls down; otherwise
        // there is no ballistic arc (the velocity would be NaN) and nothing launches: the aim
        // stays, as after a drag too short to launch.
        const float h =
            (highestPosition - (startPosition + (destPosition - startPosition) * 0.5f)).y;
        const float g = Function::WorldGravity().y;
        if (!(h > 0) || !(g < 0)) {
            Log::Warning(
                "TrajectoryManager: no throw: the aimed arc's top is {} above its "
                "middle under gravity y {}",
                h, g);
        } else {
            ResetLine();
            RemoveAllListener();
            perfectSpeed =
                Function::CalculatePerfectSpeed(startPosition, highestPosition, destPosition);
            if (flyStart_)
                flyStart_();
            else
                Log::Warning("TrajectoryManager: a throw was aimed but nothing starts the flight");
        }
    }
    touch = false;
}

// ==== The route and its dotted line =============================================================

void TrajectoryManager::GenerateRoute() {
    if (currentWidth < kMinLaunchWidth) {
        ResetLine();
        return;
    }
    if (currentHeight < heightMinPoint) {
        // The missing height is taken off the width, down to the bar's shortest throw.
        currentWidth += currentHeight - heightMinPoint;
        currentHeight = heightMinPoint;
        if (currentWidth < minWidth) currentWidth = minWidth;
    }
    if (!HasRoute()) return;
    engine::Transform* start = routeObjects[0].get();
    engine::Transform* highest = routeObjects[1].get();
    engine::Transform* landing = routeObjects[2].get();
    destPosition = start->position() + forwardVector * currentWidth;
    landing->SetPosition(destPosition);
    start->LookAt(landing);
    highestPosition =
        startPosition + (destPosition - startPosition) * 0.5f + start->up() * currentHeight;
    highest->SetPosition(highestPosition);
    GenerateLine();
}

void TrajectoryManager::GenerateLine() {
    // The last line's dots go back to the pool still shown; the new line takes them first, so a
    // dot that stays on the line from one frame to the next is never switched off and on again
    // (the line is rebuilt every frame of a drag). Those it does not take are hidden at the end.
    size_t stillShown = usePointList.size();
    for (Ref<GameObject>& dot : usePointList) waitPointList.push_back(std::move(dot));
    usePointList.clear();
    auto hideUntaken = [&] {
        for (size_t i = waitPointList.size() - stillShown; i < waitPointList.size(); ++i)
            if (GameObject* dot = waitPointList[i].get()) dot->SetActive(false);
    };
    if (!HasRoute()) return hideUntaken();

    currentParabola =
        ParabolaFly({routeObjects[0].get(), routeObjects[1].get(), routeObjects[2].get()});
    currentParabola.RefreshTransforms(1);
    const GameObject* bar = wheel_ ? wheel_->gameObject() : nullptr;
    const float end = currentParabola.GetDuration() + kPastEnd;
    Vector3 prev = startPosition;
    Vector3 lastDot = startPosition;
    float acc = 0;
    for (float t = kSampleStep; t < end; t += kSampleStep) {
        const Vector3 p = currentParabola.GetPositionAtTime(t);
        const float step = Vector3::Distance(prev, p);
        acc += step;
        if (acc > pointDistance) {
            const size_t before = waitPointList.size();
            GameObject* dot = GetPointObject();
            if (!dot) break;
            // Whatever left the pool came off its end, where the still-shown dots are.
            stillShown -= std::min(stillShown, before - waitPointList.size());
            dot->SetActive(true);
            usePointList.emplace_back(dot);
            dot->transform()->SetPosition(p);
            // One ray per dot, from the previous dot through this one and on by the line's length
            // between the previous dot and the last sample, so the last dot stays short of what
            // it meets. Starting at the previous dot (not at the last sample) leaves no gap
            // between the rays: where the line falls steeply past the landing point, a floor
            // crossed between two dots is still met instead of the line running on below it.
            const Vector3 chord = p - lastDot;
            const float reach = chord.magnitude() + (acc - step);
            engine::RaycastHit hit;
            const bool cut = engine::Physics::Raycast(lastDot, chord, hit, reach, rayMask_);
            lastDot = p;
            acc = 0;
            if (cut && hit.collider && hit.collider->gameObject() != bar) break;
        }
        prev = p;
    }
    hideUntaken();
}

GameObject* TrajectoryManager::GetPointObject() {
    while (!waitPointList.empty()) {
        GameObject* dot = waitPointList.back().get();
        waitPointList.pop_back();
        if (dot && !dot->IsDestroyPending()) return dot;  // one destroyed behind the pool's back
    }
    if (!pointObject) return nullptr;
    return engine::Instantiate(pointObject.get(), transform());
}

void TrajectoryManager::ResetLine() {
    for (Ref<GameObject>& dot : usePointList) {
        if (!dot) continue;
        dot->SetActive(false);
        waitPointList.push_back(std::move(dot));
    }
    usePointList.clear();
}

float TrajectoryManager::ParabolaLength() const {
    return usePointList.empty() ? 0.0f
                                : pointDistance * static_cast<float>(usePointList.size() - 1);
}
