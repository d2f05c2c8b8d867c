#pragma once
// Water: a splash where the character enters the water, at most one a second. The water is a
// trigger volume; its splash is a particle system placed on the surface under the body part that
// went in.

#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"

class Water : public engine::Component {
    RAGSWING_COMPONENT(Water, engine::Component)
public:
    /// Seconds after a splash before the water splashes again.
    static constexpr float SPLASH_REST = 1.0f;

    /// The splash (scene data); its starting height is the water's surface.
    engine::Ref<engine::ParticleSystem> particleSystem;
    /// World height of the surface: the splash's starting height.
    float posY = 0;
    /// A splash played less than SPLASH_REST seconds ago.
    bool use = false;

    void Awake() override;
    /// The wait that ends the rest ends with the water's object: switched on again, it splashes.
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider* other) override;
    static void Reflect(engine::TypeBuilder<Water>& t);
};
