/*
 * Blends up to four bone matrices into one per vertex, then moves the position and, if the normal
 * spans are long enough, the normal by it.
 */
#include "engine/render/Skinning.h"

namespace engine {

void SkinVertices(std::span<const Vector3> positions, std::span<const Vector3> normals,
                  std::span<const BoneWeight> weights, std::span<const Matrix4x4> skin,
                  std::span<Vector3> outPositions, std::span<Vector3> outNormals) {
    const bool doNormals = !normals.empty() && outNormals.size() >= positions.size() &&
                           normals.size() >= positions.size();
    for (size_t i = 0; i < positions.size() && i < outPositions.size(); ++i) {
        // Vertices beyond the end of the weights are copied unchanged.
        if (i >= weights.size()) {
            outPositions[i] = positions[i];
            if (doNormals) outNormals[i] = normals[i];
            continue;
        }
        const BoneWeight& bw = weights[i];
        Matrix4x4 m = Matrix4x4::zero;
        float total = 0;
        for (int k = 0; k < 4; ++k) {
            float w = bw.weight[k];
            if (w == 0) continue;
            const Matrix4x4& b = (bw.boneIndex[k] >= 0 && size_t(bw.boneIndex[k]) < skin.size())
                                     ? skin[bw.boneIndex[k]]
                                     : Matrix4x4::identity;
            // The sum is not divided by total, so weights need to add up to 1: identity bones
            // weighted 0.5 and 0.3 would pull a vertex to 0.8 of its position.
            for (int e = 0; e < 16; ++e) m.m[e] += b.m[e] * w;
            total += w;
        }
        // Without this, a vertex with no weights would collapse to the origin.
        if (total == 0) m = Matrix4x4::identity;
        outPositions[i] = m.MultiplyPoint3x4(positions[i]);
        if (doNormals) {
            Vector3 n = m.MultiplyVector(normals[i]);
            // A normal blended to zero length has no direction, so the source normal is kept.
            outNormals[i] = n.sqrMagnitude() > 0 ? n.normalized() : normals[i];
        }
    }
}

}  // namespace engine
