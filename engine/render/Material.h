#pragma once
// Materials: which shader draws a renderer and the named properties it reads. Colour properties
// are looked up by id (Material::PropertyToID("_MainColor")), never by string per frame.
//
// Shaders: "Lit" (directional light, ambient, shadows, fog), "Unlit" (flat colour, fog),
// "Particle" (unlit, vertex colour, soft round sprite unless a texture is set), "Sky" (a vertical
// gradient: "_SkyColor" above, "_HorizonColor" at the horizon, "_GroundColor" below, with
// "_HorizonSharpness" shaping the blend).
// Properties the shaders read: "_MainColor" (albedo tint, default white), "_AmbinetColor" (the
// colour of the side facing away from the light, multiplied by the scene ambient; defaults to
// _MainColor), "_MainTex" (texture, default white), "_EmissionColor" (added, default black).
//
// Asset files ".mat.json" below assets/Resources:
//   {"shader": "Lit", "queue": "Opaque" | "Transparent", "blend": "Alpha" | "Additive",
//    "cull": "Back" | "Off", "colors": {"_MainColor": [1, 0.5, 0, 1]},
//    "floats": {"_HorizonSharpness": 2}, "textures": {"_MainTex": "Textures/Checker"}}

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"

namespace engine {

class Texture2D;

enum class ShaderKind : uint8_t { Lit, Unlit, Particle, Sky };
enum class RenderQueue : uint8_t { Opaque, Transparent };
enum class BlendMode : uint8_t { Alpha, Additive };

/// Named values that override a material's for one renderer (the shared material is untouched).
class MaterialPropertyBlock {
public:
    void SetColor(int id, const Color& c);
    void SetColor(std::string_view name, const Color& c);
    void SetFloat(int id, float v);
    void SetFloat(std::string_view name, float v);
    bool TryGetColor(int id, Color& out) const;
    bool TryGetFloat(int id, float& out) const;
    Color GetColor(std::string_view name) const;
    void Clear() { colors_.clear(), floats_.clear(); }
    bool isEmpty() const { return colors_.empty() && floats_.empty(); }

private:
    std::vector<std::pair<int, Color>> colors_;
    std::vector<std::pair<int, float>> floats_;
};

class Material final : public Object {
public:
    explicit Material(ShaderKind shader = ShaderKind::Lit);
    /// A copy with its own properties (what a renderer's `material()` hands out).
    std::unique_ptr<Material> Clone() const;

    /// Stable small id for a property name.
    static int PropertyToID(std::string_view name);

    ShaderKind shader = ShaderKind::Lit;
    RenderQueue queue = RenderQueue::Opaque;
    BlendMode blend = BlendMode::Alpha;
    bool cullBack = true;
    /// Order inside a queue (lower first): equal values keep renderer order.
    int renderQueueOffset = 0;

    void SetColor(int id, const Color& c);
    void SetColor(std::string_view name, const Color& c) { SetColor(PropertyToID(name), c); }
    /// The colour, or `fallback` when the material does not have it.
    Color GetColor(int id, const Color& fallback = Color::white) const;
    Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
    bool HasColor(int id) const;
    void SetFloat(int id, float v);
    void SetFloat(std::string_view name, float v) { SetFloat(PropertyToID(name), v); }
    float GetFloat(int id, float fallback = 0) const;
    void SetTexture(int id, Texture2D* t);
    void SetTexture(std::string_view name, Texture2D* t) { SetTexture(PropertyToID(name), t); }
    Texture2D* GetTexture(int id) const;

    /// "_MainColor" as a property (the big engines' `color`).
    Color color() const;
    void SetColorMain(const Color& c);

    // Ids of the properties the built-in shaders read.
    static const int kMainColor, kAmbinetColor, kMainTex, kEmissionColor, kSkyColor, kHorizonColor,
        kGroundColor, kHorizonSharpness;

private:
    std::vector<std::pair<int, Color>> colors_;
    std::vector<std::pair<int, float>> floats_;
    std::vector<std::pair<int, Texture2D*>> textures_;  // assets: live for the run
};

/// Parses a ".mat.json" text; on a problem logs one line naming `file` and the field, and
/// returns null.
std::unique_ptr<Material> ParseMaterial(std::string_view text, const std::string& file);

}  // namespace engine
