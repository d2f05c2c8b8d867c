#pragma once
// HorizontalBar: a bar the character hangs from and swings around. It owns the bar's scene data
// (its number, the delay before the next aim, the camera views of its aim and its flights, the
// aiming ranges handed to the trajectory), the visible skin, the catch effects, the guide arrow
// that points to it, and the character hanging from it, which it creates.
//
// The bar's object template holds, below the root that carries this component:
//   - the bar centre (horizontalBarCenter), on the bar's axis: its right axis is the swing axis,
//     its up axis points up, its forward axis is the throw direction; it is also the entry
//     object: a kinematic rigid body (the hanging character's hinge is connected to it), a
//     trigger collider and the HorizontalBarEnter (or HorizontalBarEnterMove);
//   - the skin placeholder (mesh), whose local position and Euler angles mark where the skin goes;
//   - the guide arrow (nextGuideArrow, may be missing), the catch effect (particleSystem) and the
//     emoji effects (emojis, at least one), all switched off at rest.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/character/HorizontalBarEnter.h"
#include "game/flight/ViewType.h"

namespace engine {
class ParticleSystem;
}
class CharacterController;

class HorizontalBar : public engine::Component {
    RAGSWING_COMPONENT(HorizontalBar, engine::Component)
public:
    /// The bar's number: its position in the stage's bar list (first bar 0). Negative on the
    /// score board's step bars, where no aim follows a catch.
    int barNumber = 0;
    /// Seconds between a catch and the camera's move to the aiming view; 0: at once.
    float enterDelay = 0;
    /// From where the follow camera watches a flight that starts from this bar.
    ::ViewType viewType = ::ViewType::Forward;
    /// Aiming ranges handed to the trajectory, world units: the shortest throw (after the height
    /// trade), the longest, the lowest arc (not applied by the aiming), the highest arc.
    float minWidth = 0.5f;
    float maxWidth = 20;
    /// Horizontal drag scale, world units per screen pixel.
    float widthStep = 0.15f;
    float minHeight = -5;
    float maxHeight = 15;
    /// Vertical drag scale, world units per screen pixel.
    float heightStep = 0.05f;
    /// The skin shown now (the template's placeholder until Initialize).
    engine::Ref<engine::GameObject> mesh;
    /// The arrow that shows where the next catch is expected; may be empty.
    engine::Ref<engine::GameObject> nextGuideArrow;
    engine::Ref<engine::Transform> horizontalBarCenter;
    engine::Ref<::HorizontalBarEnter> horizontalBarEnter;
    /// Catch effect.
    engine::Ref<engine::ParticleSystem> particleSystem;
    /// Emoji effects; one chosen at random plays on a catch.
    std::vector<engine::Ref<engine::ParticleSystem>> emojis;
    /// Main camera position while the player aims from this bar, world units.
    engine::Vector3 flyReadyCameraViewPosition;
    /// Main camera local Euler angles while aiming, degrees: x pitch, y yaw (roll 0).
    engine::Vector2 flyReadyCameraViewRotation;
    /// The character hanging from this bar now (GenerateCharacter); may be empty.
    engine::Ref<engine::GameObject> character;

    int BarNumber() const { return barNumber; }
    void SetBarNumber(int value) { barNumber = value; }
    float EnterDelay() const { return enterDelay; }
    bool OnCharacter() const { return static_cast<bool>(character); }
    ::ViewType ViewType() const { return viewType; }
    engine::Transform* HorizontalBarCenter() const { return horizontalBarCenter.get(); }
    engine::Vector3 FlyReadyCameraViewPosition() const { return flyReadyCameraViewPosition; }
    engine::Vector2 FlyReadyCameraViewRotation() const { return flyReadyCameraViewRotation; }
    /// Whether the aiming camera stands on the bar's local +X side, where the throw is a drag to
    /// the right on the screen (the aim's `cameraSide`); false without a centre.
    bool CameraSide() const;

    /// Links the entry to this bar and shows the player's current bar skin in the skin's place
    /// (again on every call, so a skin changed in the shop shows at once). When the new skin
    /// cannot be made (logged), the skin shown stays.
    void Initialize();
    /// Resets the bar for a new attempt (`continuePlay`: continued after a rewarded retry): the
    /// entry's Clear, then the catch effect and every emoji switched off.
    void Clear(bool continuePlay);
    /// Replaces the hanging character: a copy of `selectedCharacter` when given, else the
    /// player's chosen character, as a child of the bar with its hinge connected to the entry's
    /// body. Returns its controller; null (logged) when the character cannot be made.
    CharacterController* GenerateCharacter(const engine::GameObject* selectedCharacter);
    /// The catch effect and one emoji effect chosen at random.
    void EffectON();
    /// Shows or hides the guide arrow; nothing when the bar has none.
    void SetNextGuideArrow(bool active);
    /// Hands the aiming ranges to the trajectory: minWidth, maxWidth, widthStep, minHeight,
    /// maxHeight, heightStep.
    void ParabolaSetting();

    static void Reflect(engine::TypeBuilder<HorizontalBar>& t);
};
