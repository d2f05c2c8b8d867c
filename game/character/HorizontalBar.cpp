/*
 * Manages what a bar shows and what hangs from it. Initialize links the entry object to the bar
 * and swaps in the current skin; GenerateCharacter then puts a character on the bar and joins its
 * hinge to the entry's body. On a catch EffectON switches effects on, and they stay active until
 * Clear switches them off. CameraSide and ParabolaSetting serve the aim: the first tells on which
 * side the camera stands, the second passes the bar's ranges through the trajectory hooks.
 */
#include "game/character/HorizontalBar.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/CharacterController.h"
#include "game/character/ObjectPath.h"
#include "game/character/TrajectoryHooks.h"
#include "game/data/ResourceManager.h"

using engine::GameObject;
using engine::Vector3;

RAGSWING_REGISTER_COMPONENT(HorizontalBar)

void HorizontalBar::Reflect(engine::TypeBuilder<HorizontalBar>& t) {
    t.Field("barNumber", &HorizontalBar::barNumber)
        .Field("enterDelay", &HorizontalBar::enterDelay)
        .Field("viewType", &HorizontalBar::viewType)
        .Field("minWidth", &HorizontalBar::minWidth)
        .Field("maxWidth", &HorizontalBar::maxWidth)
        .Field("widthStep", &HorizontalBar::widthStep)
        .Field("minHeight", &HorizontalBar::minHeight)
        .Field("maxHeight", &HorizontalBar::maxHeight)
        .Field("heightStep", &HorizontalBar::heightStep)
        .Field("mesh", &HorizontalBar::mesh)
        .Field("nextGuideArrow", &HorizontalBar::nextGuideArrow)
        .Field("horizontalBarCenter", &HorizontalBar::horizontalBarCenter)
        .Field("horizontalBarEnter", &HorizontalBar::horizontalBarEnter)
        .Field("particleSystem", &HorizontalBar::particleSystem)
        .Field("emojis", &HorizontalBar::emojis)
        .Field("flyReadyCameraViewPosition", &HorizontalBar::flyReadyCameraViewPosition)
        .Field("flyReadyCameraViewRotation", &HorizontalBar::flyReadyCameraViewRotation)
        .Method("Initialize", &HorizontalBar::Initialize)
        .Method("Clear", &HorizontalBar::Clear)
        .Method("EffectON", &HorizontalBar::EffectON)
        .Method("SetNextGuideArrow", &HorizontalBar::SetNextGuideArrow)
        .Method("ParabolaSetting", &HorizontalBar::ParabolaSetting);
}

namespace {

/// Out of the world at once (no more contacts, not found by searches), freed at the end of the
/// frame: safe from inside the contact hooks of the object's own body parts.
void SwitchOffAndDestroy(GameObject* go) {
    // Destroy alone would leave the object active for the rest of the frame, beside its
    // replacement.
    go->SetActive(false);
    engine::Destroy(go);
}

}  // namespace

void HorizontalBar::Initialize() {
    if (horizontalBarEnter)
        horizontalBarEnter->Initialize(this);
    else
        engine::Log::Error(
            "HorizontalBar on '{}': horizontalBarEnter is empty; the bar catches "
            "nothing",
            ObjectPathOf(gameObject()));

    // The placement is read before the old skin goes and is written to the new one, so it passes
    // from skin to skin however often Initialize runs.
    Vector3 localPosition, localEuler;
    if (mesh) {
        localPosition = mesh->transform()->localPosition();
        localEuler = mesh->transform()->localEulerAngles();
    }
    // The new skin first: when it cannot be made (logged there) the bar keeps the one it shows.
    GameObject* skin = ResourceManager::instance()->GetHorizontalBar(transform());
    if (!skin) return;
    // From here on the new skin is sure to exist, so the bar is not left bare.
    if (mesh) SwitchOffAndDestroy(mesh.get());
    mesh = skin;
    skin->transform()->SetLocalPosition(localPosition);
    skin->transform()->SetLocalEulerAngles(localEuler);
}

void HorizontalBar::Clear(bool continuePlay) {
    if (horizontalBarEnter) horizontalBarEnter->Clear(continuePlay);
    if (particleSystem) particleSystem->gameObject()->SetActive(false);
    for (const engine::Ref<engine::ParticleSystem>& emoji : emojis)
        if (emoji) emoji->gameObject()->SetActive(false);
}

CharacterController* HorizontalBar::GenerateCharacter(const GameObject* selectedCharacter) {
    // Unlike the skin, the old character goes before the new one is made; when making it fails,
    // the bar is left with none and OnCharacter gives false.
    if (character) SwitchOffAndDestroy(character.get());
    GameObject* made = selectedCharacter ? engine::Instantiate(selectedCharacter, transform())
                                         : ResourceManager::instance()->GetCharacter(transform());
    character = made;
    if (!made) return nullptr;  // logged where it failed

    auto* hinge = made->GetComponent<engine::HingeJoint>();
    // The body belongs to the entry object, not to the bar's root, so a bar without an entry
    // cannot hold a character.
    engine::Rigidbody* body =
        horizontalBarEnter ? horizontalBarEnter->GetComponent<engine::Rigidbody>() : nullptr;
    // A failed connection is logged but does not stop the method; the character stays and its
    // controller is still returned.
    if (hinge && body)
        hinge->SetConnectedBody(body);
    else
        engine::Log::Error("HorizontalBar on '{}': the character '{}' hangs from nothing: {}",
                           ObjectPathOf(gameObject()), made->name(),
                           !hinge ? "it has no HingeJoint" : "the entry has no Rigidbody");

    // Null here does not mean an empty bar: a character without a controller remains stored in
    // `character`.
    auto* controller = made->GetComponent<CharacterController>();
    if (!controller)
        engine::Log::Error("HorizontalBar on '{}': the character '{}' has no CharacterController",
                           ObjectPathOf(gameObject()), made->name());
    return controller;
}

void HorizontalBar::EffectON() {
    // Comes before the emoji check, so the catch effect shows even on a bar with no emojis.
    if (particleSystem) particleSystem->gameObject()->SetActive(true);
    if (emojis.empty()) {
        engine::Log::Error("HorizontalBar on '{}': no emoji effects to show",
                           ObjectPathOf(gameObject()));
        return;
    }
    // With four emojis the pick is 0 to 3. An empty entry can be drawn as well, and then no emoji
    // shows for this catch.
    const int pick = engine::Random::Range(0, static_cast<int>(emojis.size()));
    if (engine::ParticleSystem* emoji = emojis[static_cast<size_t>(pick)].get())
        emoji->gameObject()->SetActive(true);
}

void HorizontalBar::SetNextGuideArrow(bool active) {
    if (nextGuideArrow) nextGuideArrow->SetActive(active);
}

bool HorizontalBar::CameraSide() const {
    const engine::Transform* centre = horizontalBarCenter.get();
    // The camera's world position is taken into the centre's own axes, so a turned bar is judged
    // by its own right side. For an unrotated, unscaled centre at x = 10, a camera at x = 14 gives
    // 4 and true, one at x = 6 gives -4 and false; exactly 0 counts as false.
    return centre && centre->InverseTransformPoint(flyReadyCameraViewPosition).x > 0;
}

void HorizontalBar::ParabolaSetting() {
    const TrajectoryHooks& aim = TrajectoryHooks::Current();
    // The hook can be empty when no aiming is set up, so it is tested before the call.
    if (!aim.ParabolaSetting) {
        engine::Log::Error("HorizontalBar on '{}': no aiming to hand the bar's ranges to",
                           ObjectPathOf(gameObject()));
        return;
    }
    // Six plain floats in a row: a swapped pair would still compile, so keep the order width then
    // height, each as minimum, maximum, step.
    aim.ParabolaSetting(minWidth, maxWidth, widthStep, minHeight, maxHeight, heightStep);
}
