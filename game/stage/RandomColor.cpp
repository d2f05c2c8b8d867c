/*
 * Draws three independent channels per child and writes the same opaque colour to two shader
 * properties; children without a mesh renderer are passed over and use up no random numbers.
 */
#include "game/stage/RandomColor.h"

#include "engine/core/FieldCodec.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

RAGSWING_REGISTER_COMPONENT(RandomColor)

void RandomColor::Start() {
    for (engine::Transform* child : transform()->children()) {
        auto* renderer = child->gameObject()->GetComponent<engine::MeshRenderer>();
        if (!renderer) continue;
        engine::Color c(engine::Random::Range(0.0f, 1.0f), engine::Random::Range(0.0f, 1.0f),
                        engine::Random::Range(0.0f, 1.0f), 1.0f);
        engine::MaterialPropertyBlock block;
        // Starting from the renderer's present block keeps its other overrides.
        renderer->GetPropertyBlock(block);
        block.SetColor("_MainColor", c);
        block.SetColor("_AmbinetColor", c);
        renderer->SetPropertyBlock(block);
    }
}
