/*
 * Writes the triangles of a picture or plain colour into a rect, as one quad, nine slices, a
 * cropped bar or a radial fan. Populate picks the path from the image type and falls back to the
 * single quad when slicing or filling would change nothing. The paths take local canvas units and
 * hand their points to the mesh builder, which places them on screen. Texture coordinates come
 * from the sprite, or span 0 to 1 without one.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine::ui {

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite)
        .Field("imageType", &Image::imageType)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillCenter", &Image::fillCenter)
        .Field("fillAmount", &Image::fillAmount_)
        .Method("SetFillAmount", &Image::SetFillAmount);
}
RAGSWING_REGISTER_COMPONENT(Image)

void RawImage::Reflect(TypeBuilder<RawImage>& t) {
    t.Field("uvRect", &RawImage::uvRect);
}
RAGSWING_REGISTER_COMPONENT(RawImage)

float Image::fillAmount() const {
    // Reflect binds the raw field, so a loaded value has not passed through SetFillAmount and has
    // to be cleaned on reading too.
    return std::isnan(fillAmount_) ? 0 : Mathf::Clamp01(fillAmount_);
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0 : Mathf::Clamp01(amount);
}

namespace {
Vector4 SpriteUv(const Sprite* s) {
    return s ? s->uv() : Vector4(0, 0, 1, 1);
}
const CanvasTexture* SpriteTexture(const Sprite* s) {
    return s ? s->texture().get() : nullptr;
}
}  // namespace

void Image::Populate(UiMeshBuilder& mesh, const Rect& r, Color c) {
    // A sliced image needs a sprite with a border, which also lets PopulateSliced use the sprite
    // without a null check. A filled image at 1 is drawn whole, so PopulateFilled works with less
    // than a full turn.
    if (imageType == ImageType::Sliced && sprite && sprite->hasBorder())
        return PopulateSliced(mesh, r, c);
    if (imageType == ImageType::Filled && fillAmount() < 1) return PopulateFilled(mesh, r, c);
    Vector4 uv = SpriteUv(sprite.get());
    mesh.Quad(SpriteTexture(sprite.get()), {r.x, r.y}, {r.xMax(), r.yMax()}, {uv.x, uv.y},
              {uv.z, uv.w}, c);
}

// Nine slices: the corners keep their size (the border in sprite pixels at 100 per canvas unit's
// reference, as the big engines scale it), the edges stretch one way, the middle both. A rect
// smaller than its borders shrinks them in proportion so they never overlap.
void Image::PopulateSliced(UiMeshBuilder& mesh, const Rect& r, Color c) {
    const Sprite* s = sprite.get();
    Vector4 b = s->border();  // left, bottom, right, top in pixels
    // Converts border pixels to canvas units: at 50 pixels per unit the factor is 2, so a 10 pixel
    // border is drawn 20 units wide.
    float unit = 100.0f / s->pixelsPerUnit();
    float left = b.x * unit, bottom = b.y * unit, right = b.z * unit, top = b.w * unit;
    // With borders of 20 and 40 in a width of 30, k is 0.5 and they become 10 and 20, meeting
    // without overlap. The second test prevents a division by zero when there is no border on this
    // axis.
    if (left + right > r.width && left + right > 0) {
        float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    Vector4 uv = s->uv();
    const SpriteRect& sr = s->rect();
    // Texture distance per sprite pixel. The cuts in us and vs use the unshrunk border b, so a
    // squeezed corner still shows its whole piece of the picture.
    float du = (uv.z - uv.x) / sr.width, dv = (uv.w - uv.y) / sr.height;
    float xs[4] = {r.x, r.x + left, r.xMax() - right, r.xMax()};
    float ys[4] = {r.y, r.y + bottom, r.yMax() - top, r.yMax()};
    float us[4] = {uv.x, uv.x + b.x * du, uv.z - b.z * du, uv.z};
    float vs[4] = {uv.y, uv.y + b.y * dv, uv.w - b.w * dv, uv.w};
    const CanvasTexture* tex = s->texture().get();
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            // Slices without area are dropped by Quad: a sprite with only left and right borders
            // draws just the middle row.
            mesh.Quad(tex, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                      {us[i + 1], vs[j + 1]}, c);
        }
}

void Image::PopulateFilled(UiMeshBuilder& mesh, const Rect& r, Color c) {
    float amount = fillAmount();
    if (amount <= 0) return;
    Vector4 uv = SpriteUv(sprite.get());
    const CanvasTexture* tex = SpriteTexture(sprite.get());
    // Texture coordinates follow a point's place in the full rect, so a partial fill crops the
    // picture instead of squeezing it. A side of zero length maps to the start, avoiding a
    // division by zero.
    auto uvAt = [&](Vector2 p) {
        float fx = r.width > 0 ? (p.x - r.x) / r.width : 0;
        float fy = r.height > 0 ? (p.y - r.y) / r.height : 0;
        return Vector2(uv.x + (uv.z - uv.x) * fx, uv.y + (uv.w - uv.y) * fy);
    };
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Vector2 p0(r.x, r.y), p1(r.xMax(), r.yMax());
        // Any origin other than 1 fills from the left or bottom. With origin 1, a width of 200 and
        // an amount of 0.25, the bar covers the last 50 units and u runs from 0.75 to 1 of the
        // sprite's range.
        bool fromEnd = fillOrigin == 1;
        if (fillMethod == FillMethod::Horizontal) {
            float w = r.width * amount;
            if (fromEnd)
                p0.x = p1.x - w;
            else
                p1.x = p0.x + w;
        } else {
            float h = r.height * amount;
            if (fromEnd)
                p0.y = p1.y - h;
            else
                p1.y = p0.y + h;
        }
        mesh.Quad(tex, p0, p1, uvAt(p0), uvAt(p1), c);
        return;
    }

    // Radial: a fan from the centre over the part of the rect swept from the origin's direction,
    // clockwise or not, through amount x 360 degrees.
    const Vector2 centre = r.center();
    // Angles run counterclockwise from the positive x axis with y up, hence the negative sign for
    // a clockwise sweep below.
    const float startAngles[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    const float start = startAngles[std::clamp(fillOrigin, 0, 3)] * Mathf::Deg2Rad;
    const float sign = fillClockwise ? -1.0f : 1.0f;
    const float sweep = amount * 2 * Mathf::PI;
    // Follows a ray from the centre to the nearest side it meets. Sides nearly parallel to the ray
    // are skipped, since dividing by a tiny component would give a useless distance.
    auto edgePoint = [&](float angle) {
        Vector2 d(std::cos(angle), std::sin(angle));
        float t = 1e30f;
        if (d.x > 1e-6f) t = std::min(t, (r.xMax() - centre.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, (r.x - centre.x) / d.x);
        if (d.y > 1e-6f) t = std::min(t, (r.yMax() - centre.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, (r.y - centre.y) / d.y);
        return centre + d * t;
    };
    // Corners in the order the sweep meets them.
    struct Corner {
        float swept;
        Vector2 p;
    } corners[4];
    const Vector2 cp[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    for (int i = 0; i < 4; ++i) {
        float a = std::atan2(cp[i].y - centre.y, cp[i].x - centre.x);
        // fmod keeps the sign of its input, so negative results get a full turn added. In a square
        // filled clockwise from the bottom, the bottom left corner gives 45 degrees, and the
        // bottom right gives -45, which becomes 315.
        float swept = std::fmod(sign * (a - start), 2 * Mathf::PI);
        if (swept < 0) swept += 2 * Mathf::PI;
        corners[i] = {swept, cp[i]};
    }
    std::sort(corners, corners + 4,
              [](const Corner& x, const Corner& y) { return x.swept < y.swept; });
    // The rim: where the sweep starts, the corners it passes, where it ends (at most six points,
    // kept on the stack: a filling bar is redrawn every frame).
    Vector2 rim[6];
    size_t rimCount = 0;
    rim[rimCount++] = edgePoint(start);
    // Strict comparisons leave out corners that coincide with either end of the sweep. In that
    // same square an amount of 0.5 passes the corners at 45 and 135 degrees, giving four rim
    // points and three triangles.
    for (const Corner& k : corners)
        if (k.swept > 0 && k.swept < sweep) rim[rimCount++] = k.p;
    rim[rimCount++] = edgePoint(start + sign * sweep);
    uint32_t ci = mesh.Vertex(centre, uvAt(centre), c);
    uint32_t prev = mesh.Vertex(rim[0], uvAt(rim[0]), c);
    for (size_t i = 1; i < rimCount; ++i) {
        uint32_t cur = mesh.Vertex(rim[i], uvAt(rim[i]), c);
        mesh.Triangle(tex, ci, prev, cur);
        prev = cur;
    }
}

void RawImage::Populate(UiMeshBuilder& mesh, const Rect& r, Color c) {
    // uvRect holds a width and height in z and w, whereas Quad wants the far corner, so they are
    // added to the start.
    mesh.Quad(texture.get(), {r.x, r.y}, {r.xMax(), r.yMax()}, {uvRect.x, uvRect.y},
              {uvRect.x + uvRect.z, uvRect.y + uvRect.w}, c);
}

}  // namespace engine::ui
