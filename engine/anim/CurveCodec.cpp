/*
 * Converts animation curves to and from JSON. Reading accepts keys as short arrays, full arrays or
 * objects, assembles a separate curve, and replaces the caller's only once everything has parsed.
 * Writing produces the full array form, with infinite tangents spelled as strings that the reader
 * understands.
 */
#include "engine/anim/CurveCodec.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {
// JSON has no literal for infinity, so it travels as a string. Any other string or type returns
// false and leaves out as it was.
bool ReadNumber(const nlohmann::json& j, float& out) {
    if (j.is_number()) return out = j.get<float>(), true;
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        float inf = std::numeric_limits<float>::infinity();
        if (s == "inf" || s == "Infinity") return out = inf, true;
        if (s == "-inf" || s == "-Infinity") return out = -inf, true;
    }
    return false;
}
nlohmann::json WriteNumber(float v) {
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return v;
}
}  // namespace

// Every failure returns before f is assigned, so a bad document leaves the old curve intact. A
// missing "keys" is accepted and gives a curve built from an empty list.
bool FieldCodec<AnimationCurve>::Read(AnimationCurve& f, const nlohmann::json& j,
                                      ReadContext& ctx) {
    if (!j.is_object()) return detail::TypeMismatch(ctx, "a curve {\"keys\": [...]}", j), false;
    std::vector<Keyframe> keys;
    if (auto it = j.find("keys"); it != j.end()) {
        if (!it->is_array()) return ctx.Error("\"keys\" must be a list"), false;
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& k = (*it)[i];
            Keyframe key;
            bool ok = false;
            // Two elements leave the tangents at Keyframe's defaults; three are rejected, since
            // one tangent alone would be ambiguous.
            if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
                ok = ReadNumber(k[0], key.time) && ReadNumber(k[1], key.value) &&
                     (k.size() == 2 ||
                      (ReadNumber(k[2], key.inTangent) && ReadNumber(k[3], key.outTangent)));
            } else if (k.is_object()) {
                // An absent optional member succeeds and keeps its default, but one that is
                // present must still parse.
                auto get = [&](const char* n, float& out, bool required) {
                    auto e = k.find(n);
                    if (e == k.end()) return !required;
                    return ReadNumber(*e, out);
                };
                ok = get("time", key.time, true) && get("value", key.value, true) &&
                     get("inTangent", key.inTangent, false) &&
                     get("outTangent", key.outTangent, false);
            }
            // ReadNumber lets infinities through for the tangents, so time and value need their
            // own check here.
            if (!ok || !std::isfinite(key.time) || !std::isfinite(key.value)) {
                ctx.PushField("keys[" + std::to_string(i) + "]");
                ctx.Error(
                    "a key is [time, value(, inTangent, outTangent)] with finite time and value");
                ctx.PopField();
                return false;
            }
            keys.push_back(key);
        }
    }
    AnimationCurve c(std::move(keys));
    for (auto [name, mode] :
         {std::pair{"preWrapMode", &c.preWrapMode}, std::pair{"postWrapMode", &c.postWrapMode}}) {
        auto it = j.find(name);
        if (it == j.end()) continue;
        ctx.PushField(name);
        bool ok = FieldCodec<WrapMode>::Read(*mode, *it, ctx);
        // Popped before the result is tested, so the context's field path stays balanced on
        // failure too.
        ctx.PopField();
        if (!ok) return false;
    }
    f = std::move(c);
    return true;
}

// Time and value are written as plain numbers because Read accepts only finite ones; just the
// tangents go through WriteNumber.
void FieldCodec<AnimationCurve>::Write(const AnimationCurve& f, nlohmann::json& out,
                                       WriteContext& ctx) {
    out = nlohmann::json::object();
    auto& keys = out["keys"] = nlohmann::json::array();
    for (const Keyframe& k : f.keys())
        keys.push_back({k.time, k.value, WriteNumber(k.inTangent), WriteNumber(k.outTangent)});
    FieldCodec<WrapMode>::Write(f.preWrapMode, out["preWrapMode"], ctx);
    FieldCodec<WrapMode>::Write(f.postWrapMode, out["postWrapMode"], ctx);
}

}  // namespace engine
