/*
 * Builds sprites from PNG files and works out which part of the texture they show. The loader
 * decodes the picture, sets defaults covering all of it, lets an optional JSON file beside it
 * override them, and then creates the texture and the sprite. An unreadable picture yields null,
 * while bad settings cost only the setting concerned or, if the JSON itself is invalid, all of
 * them. Registration with Resources happens during static initialisation.
 */
#include "engine/ui/Sprite.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <span>
#include <typeindex>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/core/Resources.h"
#include "engine/image/Image.h"

namespace engine::ui {

// A scale that is zero, negative, infinite or NaN becomes 100, because Image divides by it when
// slicing.
Sprite::Sprite(std::shared_ptr<CanvasTexture> texture, SpriteRect rect, Vector2 pivot,
               float pixelsPerUnit, Vector4 border)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 100),
      border_(border) {}

std::unique_ptr<Sprite> Sprite::FromImage(const Image& image) {
    auto texture = CanvasTexture::FromImage(image);
    if (!texture) return nullptr;
    SpriteRect rect{0, 0, float(image.width), float(image.height)};
    return std::make_unique<Sprite>(std::move(texture), rect);
}

Vector4 Sprite::uv() const {
    // Without a texture there is no size to divide by, so the full range is returned.
    if (!texture_) return {0, 0, 1, 1};
    float w = float(texture_->width()), h = float(texture_->height());
    // The last two numbers are the far corner, not a size: a rect at (64, 0) measuring 64 x 128 in
    // a 256 x 128 texture gives (0.25, 0, 0.5, 1).
    return {rect_.x / w, rect_.y / h, (rect_.x + rect_.width) / w, (rect_.y + rect_.height) / h};
}

namespace {

// Reads the optional settings file beside a sprite's picture. A bad value keeps its default and
// logs one line naming the file and the key.
void ReadSpriteSettings(const std::filesystem::path& file, const Image& image, SpriteRect& rect,
                        Vector2& pivot, float& ppu, Vector4& border) {
    auto text = Paths::ReadFile(file);
    // The settings are optional, so a file that cannot be read is passed over without a message.
    if (!text) return;
    JsonError error;
    const std::optional<nlohmann::json> doc = ParseJson(*text, error, {.comments = true});
    if (!doc || !doc->is_object()) {
        Log::Warning("{}: {}; the sprite keeps its defaults", file.string(),
                     doc ? "not a JSON object" : "invalid JSON: " + error.Describe());
        return;
    }
    const nlohmann::json& j = *doc;
    // Values are gathered in v and copied out only once all n are valid, so an array with one bad
    // entry changes nothing. A missing key is silent. n may be at most 4, the size of v.
    auto numbers = [&](const char* key, float* out, size_t n) {
        auto it = j.find(key);
        if (it == j.end()) return;
        bool ok = it->is_array() && it->size() == n;
        float v[4] = {};
        for (size_t i = 0; ok && i < n; ++i) {
            ok = (*it)[i].is_number() && std::isfinite((*it)[i].get<float>());
            if (ok) v[i] = (*it)[i].get<float>();
        }
        if (!ok) {
            Log::Warning("{}: \"{}\" needs {} numbers; default kept", file.string(), key, n);
            return;
        }
        for (size_t i = 0; i < n; ++i) out[i] = v[i];
    };
    float r[4] = {rect.x, rect.y, rect.width, rect.height};
    numbers("rect", r, 4);
    // The far edges may touch the picture's: x 96 with width 32 fits a picture 128 wide. When the
    // key is absent, r still holds the full picture.
    if (r[0] >= 0 && r[1] >= 0 && r[2] > 0 && r[3] > 0 && r[0] + r[2] <= image.width &&
        r[1] + r[3] <= image.height)
        rect = {r[0], r[1], r[2], r[3]};
    else
        Log::Warning("{}: \"rect\" lies outside the {}x{} picture; the whole picture is used",
                     file.string(), image.width, image.height);
    float p[2] = {pivot.x, pivot.y};
    numbers("pivot", p, 2);
    pivot = {p[0], p[1]};
    float b[4] = {border.x, border.y, border.z, border.w};
    numbers("border", b, 4);
    // Checked against the rect accepted above, so the rect must be read first. Left 20 and right
    // 16 exceed a sprite 32 wide, and then the border is refused as a whole.
    if (b[0] < 0 || b[1] < 0 || b[2] < 0 || b[3] < 0 || b[0] + b[2] > rect.width ||
        b[1] + b[3] > rect.height)
        Log::Warning("{}: \"border\" does not fit the sprite; no border", file.string());
    else
        border = {b[0], b[1], b[2], b[3]};
    if (auto it = j.find("pixelsPerUnit"); it != j.end()) {
        if (it->is_number() && it->get<float>() > 0)
            ppu = it->get<float>();
        else
            Log::Warning("{}: \"pixelsPerUnit\" must be a positive number; 100 kept",
                         file.string());
    }
}

std::unique_ptr<Object> LoadSpriteFile(const std::string& filePath, const std::string&) {
    auto bytes = Paths::ReadFile(filePath);
    if (!bytes) {
        Log::Warning("sprite {}: cannot read the file", filePath);
        return nullptr;
    }
    DecodedImage d = DecodeImage(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    if (!d.ok()) {
        Log::Warning("sprite {}: {}", filePath, d.error);
        return nullptr;
    }
    SpriteRect rect{0, 0, float(d.image.width), float(d.image.height)};
    Vector2 pivot{0.5f, 0.5f};
    float ppu = 100;
    Vector4 border;
    std::filesystem::path settings(filePath);
    // Replaces the picture's extension, so Ring.png looks for Ring.sprite.json in the same folder.
    settings.replace_extension(".sprite.json");
    ReadSpriteSettings(settings, d.image, rect, pivot, ppu, border);
    // The texture holds the whole picture even when the settings choose a smaller rect; uv() does
    // the cropping.
    auto texture = CanvasTexture::FromImage(d.image);
    return std::make_unique<Sprite>(std::move(texture), rect, pivot, ppu, border);
}

// The constant exists for its initialiser, whose side effect registers the loader without an
// explicit call.
[[maybe_unused]] const bool g_spriteLoaderRegistered = [] {
    Sprite::RegisterLoader();
    return true;
}();

}  // namespace

void Sprite::RegisterLoader() {
    Resources::RegisterLoader(std::type_index(typeid(Sprite)), {".png"}, LoadSpriteFile);
}

}  // namespace engine::ui
