#pragma once
// Reading and writing AnimationCurve fields of prefabs (JSON form in AnimationCurve.h). Include in
// the .cpp that declares a curve field in its Reflect.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/FieldCodec.h"

RAGSWING_ENUM(engine::WrapMode, Clamp, Loop, PingPong)

namespace engine {

template <>
struct FieldCodec<AnimationCurve> {
    static constexpr FieldKind kKind = FieldKind::Curve;
    static constexpr const char* kName = "AnimationCurve";
    static bool Read(AnimationCurve& f, const nlohmann::json& j, ReadContext& ctx);
    static void Write(const AnimationCurve& f, nlohmann::json& out, WriteContext& ctx);
};

}  // namespace engine
