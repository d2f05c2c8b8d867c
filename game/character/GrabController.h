#pragma once
// GrabController: the two stored arm poses of the character: hanging on the bar (Grab) and
// flying (Free). Each pose array holds [0] the flying local position, [1] the flying local Euler
// angles (degrees), [2] the hanging local position, [3] the hanging local Euler angles. The
// shoulders are the parents of the LeftArm and RightArm parts.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

class RagdollController;

class GrabController : public engine::Component {
    RAGSWING_COMPONENT(GrabController, engine::Component)
public:
    /// When true the shoulders are posed too.
    bool sholder = true;
    /// Scene data: poses of the left shoulder, the LeftArm and LeftForeArm parts, the right
    /// shoulder, the RightArm and RightForeArm parts (four entries each, see above).
    std::vector<engine::Vector3> leftShoulderArams;
    std::vector<engine::Vector3> leftArams;
    std::vector<engine::Vector3> leftForeArams;
    std::vector<engine::Vector3> rightShoulderArams;
    std::vector<engine::Vector3> rightArams;
    std::vector<engine::Vector3> rightForeArams;
    /// Found on the same object.
    engine::Ref<RagdollController> ragdollController;

    /// Finds ragdollController on the same object.
    void Initialize();
    /// The hanging pose (entries [2] and [3]).
    void Grab();
    /// The flying pose (entries [0] and [1]).
    void Free();

    static void Reflect(engine::TypeBuilder<GrabController>& t);

private:
    void Pose(size_t positionEntry);
};
