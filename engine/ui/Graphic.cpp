/*
 * Turns local points into screen vertices and appends triangles to a shared draw list, where Quad
 * builds on Vertex and Triangle, and consecutive triangles with one texture share a command.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/FieldCodec.h"

namespace engine::ui {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}
RAGSWING_REGISTER_COMPONENT(Graphic)

uint32_t UiMeshBuilder::Vertex(Vector2 local, Vector2 uv, Color color) {
    Vector3 p = m_.MultiplyPoint3x4({local.x, local.y, 0});
    color.a *= alpha_;
    list_.vertices.push_back({Vector2(p.x, p.y), uv, Color32(color)});
    return uint32_t(list_.vertices.size() - 1);
}

void UiMeshBuilder::Triangle(const CanvasTexture* texture, uint32_t a, uint32_t b, uint32_t c) {
    // Only the last command is compared, so textures A, B, A give three commands; joining both A
    // runs would draw the later triangles beneath B.
    if (list_.commands.empty() || list_.commands.back().texture != texture)
        list_.commands.push_back({texture, uint32_t(list_.indices.size()), 0});
    list_.indices.insert(list_.indices.end(), {a, b, c});
    list_.commands.back().indexCount += 3;
}

void UiMeshBuilder::Quad(const CanvasTexture* texture, Vector2 p0, Vector2 p1, Vector2 uv0,
                         Vector2 uv1, Color color) {
    // A rect without area adds neither vertices nor a command, which lets callers pass collapsed
    // pieces unchecked.
    if (p1.x <= p0.x || p1.y <= p0.y) return;
    uint32_t a = Vertex(p0, uv0, color);
    uint32_t b = Vertex({p1.x, p0.y}, {uv1.x, uv0.y}, color);
    uint32_t c = Vertex(p1, uv1, color);
    uint32_t d = Vertex({p0.x, p1.y}, {uv0.x, uv1.y}, color);
    Triangle(texture, a, b, c);
    Triangle(texture, a, c, d);
}

}  // namespace engine::ui
