/*
 * Keeps a list of enabled lights per runtime, which OnEnable and OnDisable maintain and main()
 * searches. The list holds bare pointers and owns no light.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/base/RuntimeState.h"
#include "engine/core/FieldCodec.h"

RAGSWING_ENUM(engine::LightShadows, None, Hard, Soft)

namespace engine {

namespace {
/// The enabled lights of one runtime.
struct EnabledLights {
    std::vector<Light*> list;
};
std::vector<Light*>& Lights() {
    return RuntimeState::Current().Get<EnabledLights>().list;
}
}  // namespace

// Lights are appended as they are enabled, so the one enabled earliest wins; disabling and
// enabling it again moves it to the back.
Light* Light::main() {
    for (Light* l : Lights())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}
void Light::OnEnable() {
    Lights().push_back(this);
}
void Light::OnDisable() {
    std::erase(Lights(), this);
}

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("shadowDistance", &Light::shadowDistance);
}

RAGSWING_REGISTER_COMPONENT(Light)

}  // namespace engine
