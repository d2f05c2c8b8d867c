// Mesh and material assets: primitives face outwards, glTF meshes (with skins) convert into the
// engine's left-handed space, and broken material files name the field and fail safely.

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

using namespace engine;

namespace {

/// Every triangle's front (clockwise seen from outside) faces away from the mesh centre.
int InwardTriangles(const Mesh& m) {
    int bad = 0;
    // The bounds' centre serves as the inside point, which works for shapes whose whole surface
    // can be seen from there, such as a sphere or a box.
    Vector3 c = m.bounds().center;
    for (const auto& tris : m.submeshes)
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            Vector3 a = m.vertices[tris[i]], b = m.vertices[tris[i + 1]],
                    d = m.vertices[tris[i + 2]];
            // For clockwise corners in left-handed space this points at the viewer. With a (0, 0,
            // 0), b (0, 0, 1) and d (1, 0, 0), clockwise from above, it is (0, 1, 0), which is up.
            Vector3 n = Vector3::Cross(b - a, d - a);
            // Triangles with almost no area, where two corners coincide for example, have no
            // usable direction and are not counted.
            if (n.sqrMagnitude() < 1e-12f) continue;
            // The vector from the centre to the triangle's middle points outwards, so a negative
            // dot product means the front faces in.
            if (Vector3::Dot(n, (a + b + d) / 3 - c) < 0) ++bad;
        }
    return bad;
}

TEST(Primitives, AreUnitSizedAndFaceOutwards) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    };
    const Case cases[] = {{PrimitiveType::Cube, {1, 1, 1}},
                          {PrimitiveType::Sphere, {1, 1, 1}},
                          {PrimitiveType::Capsule, {1, 2, 1}},
                          {PrimitiveType::Cylinder, {1, 2, 1}},
                          {PrimitiveType::Plane, {10, 0, 10}}};
    for (const Case& c : cases) {
        auto m = Mesh::CreatePrimitive(c.type);
        Vector3 s = m->bounds().size();
        EXPECT_NEAR(s.x, c.size.x, 1e-4f) << m->name();
        EXPECT_NEAR(s.y, c.size.y, 1e-4f) << m->name();
        EXPECT_NEAR(s.z, c.size.z, 1e-4f) << m->name();
        // The plane is flat, so the vector from its centre to a triangle lies in the surface and
        // the dot product is about zero whichever way it faces. Its direction is tested separately
        // below.
        if (c.type != PrimitiveType::Plane) {
            EXPECT_EQ(InwardTriangles(*m), 0) << m->name();
        }
    }
    // The plane faces up, the quad faces -Z (towards a camera looking along +Z).
    for (auto [type, normal] : {std::pair{PrimitiveType::Plane, Vector3::up},
                                std::pair{PrimitiveType::Quad, Vector3::back}}) {
        auto m = Mesh::CreatePrimitive(type);
        const auto& t = m->submeshes[0];
        // The first triangle alone decides the facing, using the same cross product order as
        // InwardTriangles.
        Vector3 n = Vector3::Cross(m->vertices[t[1]] - m->vertices[t[0]],
                                   m->vertices[t[2]] - m->vertices[t[0]]);
        EXPECT_GT(Vector3::Dot(n, normal), 0) << m->name();
    }
}

TEST(GltfMesh, ShowcaseTubeLoadsWithItsSkinMirroredIntoEngineSpace) {
    // Has to come before the loads, whose paths are relative to this root and carry no file
    // extension.
    Resources::SetRoot(std::string(RAGSWING_SOURCE_DIR) + "/assets/Resources");
    Mesh* m = Resources::Load<Mesh>("Meshes/Showcase/Bendy");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->boneNames, (std::vector<std::string>{"BendRoot", "BendTip"}));
    ASSERT_EQ(m->bindposes.size(), 2u);
    // A bind pose takes mesh space into bone space, so a tip bone 1 unit up the 2 unit tube shows
    // as a y of -1.
    EXPECT_NEAR(m->bindposes[1].GetPosition().y, -1, 1e-5f);
    // Weights run parallel to the vertices, one entry each.
    EXPECT_EQ(m->boneWeights.size(), m->vertices.size());
    EXPECT_NEAR(m->bounds().size().y, 2, 1e-4f);
    // Mirroring an axis swaps clockwise and anticlockwise, so without reordering the indices the
    // tube would be inside out.
    EXPECT_EQ(InwardTriangles(*m), 0) << "winding reversed with the mirror";
    Mesh* gem = Resources::Load<Mesh>("Meshes/Showcase/Gem");
    ASSERT_NE(gem, nullptr);
    // A mesh without a skin leaves the weights empty instead of filling them with defaults.
    EXPECT_TRUE(gem->boneWeights.empty());
    ASSERT_EQ(gem->materials.size(), 1u) << "one material per sub-mesh from the file";
    EXPECT_EQ(gem->materials[0]->GetColor(Material::kMainColor), Color(0.25f, 0.84f, 0.69f, 1));
    EXPECT_EQ(InwardTriangles(*gem), 0);
    EXPECT_NE(Resources::Load<Mesh>("Builtin/Capsule"), nullptr);
    Resources::UnloadAll();
}

TEST(MaterialFile, ReadsPropertiesAndRejectsBrokenFields) {
    auto ok = ParseMaterial(R"({"shader": "Unlit", "queue": "Transparent", "blend": "Additive",
        "colors": {"_MainColor": "#FF8000", "_AmbinetColor": [0.1, 0.2, 0.3]},
        "floats": {"_HorizonSharpness": 3}})",
                            "ok.mat.json");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->shader, ShaderKind::Unlit);
    EXPECT_EQ(ok->queue, RenderQueue::Transparent);
    EXPECT_EQ(ok->blend, BlendMode::Additive);
    // Hex 80 is 128, hence 128 / 255 for green. Neither the hex string nor the three-number array
    // gives an alpha, and both get 1.
    EXPECT_EQ(ok->GetColor("_MainColor"), Color(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(ok->GetColor("_AmbinetColor"), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(ok->GetFloat(Material::kHorizonSharpness), 3);

    // Each text breaks one thing: the root's type, an unknown shader, too few colour components, a
    // short hex colour, a string for a number, a number for a name, and the JSON syntax itself.
    // One bad field rejects the whole material, so callers have to expect nullptr.
    for (const char* bad :
         {"[1, 2]", "{\"shader\": \"Glossy\"}", "{\"colors\": {\"_MainColor\": [1]}}",
          "{\"colors\": {\"_MainColor\": \"#12\"}}", "{\"floats\": {\"x\": \"big\"}}",
          "{\"queue\": 3}", "not json"})
        EXPECT_EQ(ParseMaterial(bad, "bad.mat.json"), nullptr) << bad;
}

TEST(MaterialPropertyBlock, OverridesOneRendererWithoutTouchingTheMaterial) {
    Material shared;
    shared.SetColor("_MainColor", Color::red);
    auto copy = shared.Clone();
    copy->SetColor("_MainColor", Color::blue);
    EXPECT_EQ(shared.GetColor("_MainColor"), Color::red) << "an instance has its own properties";
    MaterialPropertyBlock block;
    block.SetColor("_MainColor", Color::green);
    // Set by its string name and read below through the constant, which shows that both lead to
    // the same property.
    block.SetColor("_AmbinetColor", Color::green);
    Color c;
    EXPECT_TRUE(block.TryGetColor(Material::kAmbinetColor, c));
    EXPECT_EQ(c, Color::green);
    // A property the block does not hold is reported by the return value, which lets a caller tell
    // "not overridden" from an overridden colour.
    EXPECT_FALSE(block.TryGetColor(Material::kEmissionColor, c));
}

}  // namespace
