// Mesh assets from glTF 2.0 (tinygltf) and the built-in primitive marker files.
//
// glTF is right-handed (+Y up, +Z towards the viewer's front, counter-clockwise front faces); the
// engine is left-handed (+X right, +Y up, +Z forward, clockwise front faces). Mirroring X turns one
// into the other: positions and normals get x negated, matrices are conjugated by diag(-1, 1, 1),
// and every triangle's winding is reversed.

#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>
#include <typeindex>

#include "engine/base/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

/// Reads accessor `index` as `comps` floats per element (normalised integers become 0..1).
bool ReadFloats(const tinygltf::Model& m, int index, int comps, std::vector<float>& out) {
    // Every index the file supplies is checked before use: accessor to view to buffer. A missing
    // attribute arrives as -1 and fails here, so callers can pass it straight in.
    if (index < 0 || index >= int(m.accessors.size())) return false;
    const auto& acc = m.accessors[index];
    if (acc.bufferView < 0 || acc.bufferView >= int(m.bufferViews.size())) return false;
    const auto& view = m.bufferViews[acc.bufferView];
    if (view.buffer < 0 || view.buffer >= int(m.buffers.size())) return false;
    const auto& buf = m.buffers[view.buffer].data;
    int have = tinygltf::GetNumComponentsInType(acc.type);
    int csize = tinygltf::GetComponentSizeInBytes(acc.componentType);
    // A wider source is accepted and its extra components are ignored: a VEC4 read with comps 3
    // yields x, y, z. A narrower one is refused.
    if (have < comps || csize <= 0) return false;
    size_t stride = acc.ByteStride(view) > 0 ? size_t(acc.ByteStride(view)) : size_t(have * csize);
    size_t start = view.byteOffset + acc.byteOffset;
    // The last element needs only its own bytes, not a full stride: three 12-byte elements at
    // stride 16 need 2 * 16 + 12 = 44 bytes, not 48. With this passed, the reads below stay inside
    // the buffer.
    if (acc.count > 0 && start + stride * (acc.count - 1) + size_t(have * csize) > buf.size())
        return false;
    out.resize(acc.count * comps);
    for (size_t i = 0; i < acc.count; ++i)
        for (int c = 0; c < comps; ++c) {
            const unsigned char* p = buf.data() + start + i * stride + c * csize;
            float v = 0;
            switch (acc.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // Copied bytewise because an interleaved buffer gives no promise of alignment
                    // for the target type.
                    std::memcpy(&v, p, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    // Joint numbers are not flagged normalised, so 7 stays 7.0, while a normalised
                    // colour byte of 255 becomes 1.0.
                    v = acc.normalized ? *p / 255.0f : *p;
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t u;
                    std::memcpy(&u, p, 2);
                    v = acc.normalized ? u / 65535.0f : u;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t u;
                    std::memcpy(&u, p, 4);
                    v = float(u);
                    break;
                }
                default:
                    // Signed bytes and shorts end up here. The output has already been resized by
                    // then, so its contents mean nothing after a false return.
                    return false;
            }
            out[i * comps + c] = v;
        }
    return true;
}

// The scale is its own inverse, so this is a change of basis: entries with exactly one index on
// the X axis change sign. A translation of (2, 3, 4) becomes (-2, 3, 4), and the X scale keeps its
// sign.
Matrix4x4 Mirror(const Matrix4x4& a) {
    Matrix4x4 s = Matrix4x4::Scale({-1, 1, 1});
    return s * a * s;
}

/// The engine material for glTF material `index` (base colour factor and texture), cached on
/// the mesh by index through its name.
std::shared_ptr<Material> MaterialOf(const tinygltf::Model& model, int index, Mesh& mesh,
                                     const std::string& file) {
    // A primitive without a material, or with an index out of range, gets this plain Lit one, so
    // the result is never null.
    auto mat = std::make_shared<Material>(ShaderKind::Lit);
    if (index < 0 || index >= int(model.materials.size())) return mat;
    const auto& src = model.materials[index];
    mat->SetName(src.name);
    const auto& pbr = src.pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4)
        mat->SetColor(Material::kMainColor,
                      Color(float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]),
                            float(pbr.baseColorFactor[2]), float(pbr.baseColorFactor[3])));
    // The other alpha modes stay in the opaque queue.
    if (src.alphaMode == "BLEND") mat->queue = RenderQueue::Transparent;
    mat->cullBack = !src.doubleSided;
    int tex = pbr.baseColorTexture.index;
    if (tex >= 0 && tex < int(model.textures.size())) {
        // A glTF texture only refers to an image, so two lookups are needed, each with its own
        // range check.
        int img = model.textures[tex].source;
        if (img >= 0 && img < int(model.images.size())) {
            const auto& im = model.images[img];
            if (im.component == 4 && im.bits == 8 && im.width > 0 && im.height > 0 &&
                im.image.size() == size_t(im.width) * im.height * 4) {
                // glTF rows run top to bottom; textures here bottom to top.
                std::vector<uint8_t> flipped(im.image.size());
                // With a height of 4, output row 0 is copied from input row 3. The size test above
                // keeps both row offsets inside the pixel data.
                size_t row = size_t(im.width) * 4;
                for (int y = 0; y < im.height; ++y)
                    std::memcpy(&flipped[size_t(y) * row],
                                &im.image[size_t(im.height - 1 - y) * row], row);
                std::shared_ptr<Texture2D> t = Texture2D::FromPixels(
                    im.width, im.height, TextureFormat::RGBA8, flipped.data());
                t->wrapMode = TextureWrapMode::Repeat;
                // The material keeps a bare pointer and the mesh takes the shared ownership, so
                // the material must not outlive the mesh's hold on the texture. The pointer has to
                // be taken before the move, which leaves t null.
                mat->SetTexture(Material::kMainTex, t.get());
                mesh.textures.push_back(std::move(t));
            } else {
                Log::Warning("Mesh {}: images[{}] is not 8-bit RGBA; drawn untextured", file, img);
            }
        }
    }
    return mat;
}

// Merges the triangle primitives of the file's first mesh into one Mesh, with one submesh and one
// material per primitive kept. Positions are used as stored; node transforms are not applied.
// Returns null when the file cannot be read, holds no mesh or yields no submesh.
std::unique_ptr<Object> LoadGltf(const std::string& file, const std::string& resourcePath) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err, warn;
    // The ending is compared case-sensitively; anything but ".glb" is parsed as JSON text.
    bool ok = file.ends_with(".glb") ? loader.LoadBinaryFromFile(&model, &err, &warn, file)
                                     : loader.LoadASCIIFromFile(&model, &err, &warn, file);
    if (!ok) {
        Log::Error("Mesh {}: cannot read glTF: {}", file, err.empty() ? warn : err);
        return nullptr;
    }
    if (model.meshes.empty()) {
        Log::Error("Mesh {}: the file holds no mesh", file);
        return nullptr;
    }
    auto mesh = std::make_unique<Mesh>();
    mesh->SetName(resourcePath);
    const auto& src = model.meshes[0];
    bool skinned = false;
    for (size_t pi = 0; pi < src.primitives.size(); ++pi) {
        const auto& prim = src.primitives[pi];
        auto where = [&](const char* what) {
            Log::Error("Mesh {}: meshes[0].primitives[{}]: {}", file, pi, what);
        };
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
            where("only triangle lists are drawn; primitive skipped");
            continue;
        }
        // Gives the accessor index of a named attribute, or -1, which ReadFloats rejects.
        auto attr = [&](const char* name) {
            auto it = prim.attributes.find(name);
            return it == prim.attributes.end() ? -1 : it->second;
        };
        std::vector<float> pos, nrm, tex, col, joints, weights, idx;
        // Checked before anything is appended, so skipping here leaves the mesh as it was.
        if (!ReadFloats(model, attr("POSITION"), 3, pos)) {
            where("POSITION is missing or malformed; primitive skipped");
            continue;
        }
        // base is where this primitive's vertices begin in the merged arrays, so it must be read
        // before the loop below appends to them.
        size_t n = pos.size() / 3, base = mesh->vertices.size();
        // Optional attributes count only when they hold one element per vertex; otherwise the loop
        // below would index past their end. A mismatch falls back to the default, as if the
        // attribute were absent.
        bool hasN = ReadFloats(model, attr("NORMAL"), 3, nrm) && nrm.size() == n * 3;
        bool hasT = ReadFloats(model, attr("TEXCOORD_0"), 2, tex) && tex.size() == n * 2;
        bool hasC = ReadFloats(model, attr("COLOR_0"), 4, col) && col.size() == n * 4;
        // Joints and weights are useful only together, so one without the other counts as no
        // skinning.
        bool hasS = ReadFloats(model, attr("JOINTS_0"), 4, joints) &&
                    ReadFloats(model, attr("WEIGHTS_0"), 4, weights) && joints.size() == n * 4 &&
                    weights.size() == n * 4;
        skinned = skinned || hasS;
        for (size_t i = 0; i < n; ++i) {
            mesh->vertices.push_back({-pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]});
            // The up vector holds the place until RecalculateNormals runs below.
            mesh->normals.push_back(hasN ? Vector3(-nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2])
                                         : Vector3::up);
            // V is flipped to match the row flip in MaterialOf: 0.25 from the top becomes 0.75
            // from the bottom.
            mesh->uv.push_back(hasT ? Vector2(tex[i * 2], 1 - tex[i * 2 + 1]) : Vector2());
            mesh->colors.push_back(
                hasC ? Color32(Color(col[i * 4], col[i * 4 + 1], col[i * 4 + 2], col[i * 4 + 3]))
                     : Color32(255, 255, 255, 255));
            // Unskinned primitives add an entry too, which keeps the weights parallel to the
            // vertices when only some primitives are skinned.
            BoneWeight bw;
            if (hasS) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    bw.boneIndex[k] = int(joints[i * 4 + k]);
                    bw.weight[k] = weights[i * 4 + k];
                    sum += bw.weight[k];
                }
                // Weights are scaled to add up to 1: four of 0.5 sum to 2 and become 0.25 each. A
                // sum of zero cannot be divided by, so the first joint then takes the full weight.
                if (sum > 0)
                    for (float& w : bw.weight) w /= sum;
                else
                    bw.weight = {1, 0, 0, 0};
            }
            mesh->boneWeights.push_back(bw);
        }
        std::vector<uint32_t> tris;
        if (prim.indices >= 0) {
            if (!ReadFloats(model, prim.indices, 1, idx)) {
                where("indices are malformed; primitive skipped");
                mesh->vertices.resize(base);
                continue;
            }
            for (float f : idx) tris.push_back(uint32_t(f));
        } else {
            // Without indices the vertices form triangles in stored order: 0, 1, 2, then 3, 4, 5.
            for (size_t i = 0; i < n; ++i) tris.push_back(uint32_t(i));
        }
        // Drops an incomplete last triangle, so 8 indices become 6 and the loop below can read i +
        // 2.
        tris.resize(tris.size() / 3 * 3);
        for (size_t i = 0; i < tris.size(); i += 3) {
            // Indices are still local to the primitive here, so they are compared with n, before
            // base is added.
            if (tris[i] >= n || tris[i + 1] >= n || tris[i + 2] >= n) {
                where("an index points past the vertices; primitive skipped");
                tris.clear();
                break;
            }
            std::swap(tris[i + 1], tris[i + 2]);  // mirrored: reverse the winding
        }
        // With base 24, local index 5 becomes 29 in the merged arrays.
        for (uint32_t& t : tris) t += uint32_t(base);
        // The submesh and its material are added in the same pass, so both lists share one index.
        mesh->submeshes.push_back(std::move(tris));
        if (!hasN) mesh->RecalculateNormals();
        mesh->materials.push_back(MaterialOf(model, prim.material, *mesh, file));
    }
    if (mesh->submeshes.empty()) {
        Log::Error("Mesh {}: no drawable primitive", file);
        return nullptr;
    }
    // Weights refer to a skin's joint list; without a skin they have nothing to point at and are
    // dropped below.
    if (skinned && !model.skins.empty()) {
        const auto& skin = model.skins[0];
        std::vector<float> inv;
        bool hasInv = ReadFloats(model, skin.inverseBindMatrices, 16, inv) &&
                      inv.size() == skin.joints.size() * 16;
        for (size_t j = 0; j < skin.joints.size(); ++j) {
            Matrix4x4 b;
            if (hasInv)
                for (int k = 0; k < 16; ++k) b.m[k] = inv[j * 16 + k];
            // The vertices were mirrored, so the bind matrices must be mirrored as well, or
            // skinning would mix two coordinate systems.
            mesh->bindposes.push_back(Mirror(b));
            // A joint whose node is out of range still adds an empty name, which keeps boneNames
            // and bindposes in step.
            int node = skin.joints[j];
            mesh->boneNames.push_back(node >= 0 && node < int(model.nodes.size())
                                          ? model.nodes[node].name
                                          : std::string());
        }
        // With 20 joints, index 20 becomes bone 0 with weight 0, so later lookups stay in range
        // and the entry adds nothing.
        for (BoneWeight& bw : mesh->boneWeights)
            for (int k = 0; k < 4; ++k)
                if (bw.boneIndex[k] < 0 || bw.boneIndex[k] >= int(skin.joints.size()))
                    bw.boneIndex[k] = 0, bw.weight[k] = 0;
    } else {
        mesh->boneWeights.clear();
    }
    mesh->MarkChanged();
    return mesh;
}

// Only the file name matters, up to its first dot: "Cube.primitive" asks for "Cube". The contents
// are not read.
std::unique_ptr<Object> LoadPrimitive(const std::string& file, const std::string&) {
    PrimitiveType type;
    std::string name = std::filesystem::path(file).filename().string();
    name = name.substr(0, name.find('.'));
    if (!PrimitiveFromName(name, type)) {
        Log::Error("Mesh {}: no built-in primitive named \"{}\"", file, name);
        return nullptr;
    }
    return Mesh::CreatePrimitive(type);
}

// The constant exists so that its initialiser registers the loader during static initialisation.
const bool kRegistered = [] {
    Resources::RegisterLoader(std::type_index(typeid(Mesh)), {".gltf", ".glb", ".primitive"},
                              [](const std::string& file, const std::string& path) {
                                  if (file.ends_with(".primitive"))
                                      return LoadPrimitive(file, path);
                                  return LoadGltf(file, path);
                              });
    return true;
}();

}  // namespace
}  // namespace engine
