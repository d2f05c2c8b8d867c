#pragma once
// Linear blend skinning on the CPU: each vertex moves by the weighted sum of its bones' skin
// matrices (bone world transform * bind pose, brought into the renderer's space).

#include <span>

#include "engine/math/Matrix4x4.h"
#include "engine/render/Mesh.h"

namespace engine {

/// Writes skinned positions (and normals when both spans are non-empty) for each vertex.
/// Bone indices outside `skin` count as the identity. All spans of vertices are the same length.
void SkinVertices(std::span<const Vector3> positions, std::span<const Vector3> normals,
                  std::span<const BoneWeight> weights, std::span<const Matrix4x4> skin,
                  std::span<Vector3> outPositions, std::span<Vector3> outNormals);

}  // namespace engine
