// The stage scenery kit as a level designer drops it in: every prefab under Prefabs/Stage/Parts
// loads and wakes without a warning or an error logged, and keeps the rules of its family (its
// folder). Walls carry the tag "Wall" and their one box collider on their root; walls,
// platforms and floors are static solid boxes that sit on their root as the kit's README says
// and look the size they collide; decorations and backdrops never collide and never cut the aim
// line, and backdrops stand behind the play plane across a throw's width.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/PrefabLoader.h"
#include "tests/base/LogCapture.h"
#include "tests/base/ShippedAssets.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

const char* const kPartsFolder = "Prefabs/Stage/Parts/";

enum class Family { WallLook, Wall, Platform, Floor, Decoration, Backdrop };

struct FamilyFolder {
    const char* folder;  ///< below kPartsFolder
    Family family;
};

// A part's family is the first folder here that holds it: a wall's course is a piece of a wall's
// look, not a wall.
const FamilyFolder kFamilies[] = {
    {"Wall/Course/", Family::WallLook}, {"Wall/", Family::Wall},
    {"Platform/", Family::Platform},    {"Floor/", Family::Floor},
    {"Deco/", Family::Decoration},      {"Backdrop/", Family::Backdrop},
};

struct Part {
    std::string path;  ///< resource path, e.g. "Prefabs/Stage/Parts/Wall/Wall_Brick"
    const FamilyFolder* family = nullptr;
};

/// Every prefab file under the parts folder, in name order.
std::vector<Part> AllParts() {
    const fs::path resources = fs::path(RAGSWING_SOURCE_DIR) / "assets" / "Resources";
    const std::string suffix = ".prefab.json";
    std::vector<Part> parts;
    for (const auto& entry : fs::recursive_directory_iterator(resources / kPartsFolder)) {
        std::string rel = fs::relative(entry.path(), resources).generic_string();
        if (!entry.is_regular_file() || !rel.ends_with(suffix)) continue;
        Part part{rel.substr(0, rel.size() - suffix.size())};
        const std::string inParts = part.path.substr(std::string(kPartsFolder).size());
        for (const FamilyFolder& f : kFamilies)
            if (inParts.starts_with(f.folder)) {
                part.family = &f;
                break;
            }
        parts.push_back(std::move(part));
    }
    std::sort(parts.begin(), parts.end(),
              [](const Part& a, const Part& b) { return a.path < b.path; });
    return parts;
}

std::vector<Part> PartsOf(std::initializer_list<Family> families) {
    std::vector<Part> out;
    for (const Part& p : AllParts())
        if (p.family &&
            std::find(families.begin(), families.end(), p.family->family) != families.end())
            out.push_back(p);
    return out;
}

/// The world box of a box collider, from its own centre and size (before scale) through its
/// object's transform: exactly what the prefab says, without the physics' collision margin.
Bounds WorldBox(const BoxCollider& box) {
    const Vector3 half = box.size() * 0.5f;
    Bounds b(box.transform()->TransformPoint(box.center()), Vector3::zero);
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f})
                b.Encapsulate(box.transform()->TransformPoint(
                    box.center() + Vector3(half.x * x, half.y * y, half.z * z)));
    return b;
}

/// The box around everything drawn (active renderers only); false when nothing is drawn.
bool DrawnBox(const GameObject& root, Bounds& out) {
    const auto renderers = root.GetComponentsInChildren<Renderer>();
    for (size_t i = 0; i < renderers.size(); ++i) {
        if (i == 0)
            out = renderers[i]->bounds();
        else
            out.Encapsulate(renderers[i]->bounds());
    }
    return !renderers.empty();
}

/// The box around every box collider; false when there is none.
bool CollidingBox(const GameObject& root, Bounds& out) {
    const auto boxes = root.GetComponentsInChildren<BoxCollider>();
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (i == 0)
            out = WorldBox(*boxes[i]);
        else
            out.Encapsulate(WorldBox(*boxes[i]));
    }
    return !boxes.empty();
}

class StageParts : public test::ShippedAssets {
protected:
    void SetUp() override {
        ShippedAssets::SetUp();
        PhysicsSystem::Install(runtime_);
    }

    /// The part placed at the origin, awake, as a stage nests it.
    GameObject* Place(const Part& part) {
        GameObject* prefab = Resources::Load<GameObject>(part.path);
        return prefab ? Instantiate(prefab) : nullptr;
    }

    /// Places every part of the families in turn and runs `check` on it, traced by its path.
    template <class Check>
    void ForEachPlaced(std::initializer_list<Family> families, Check check) {
        const std::vector<Part> parts = PartsOf(families);
        ASSERT_FALSE(parts.empty());
        for (const Part& part : parts) {
            SCOPED_TRACE(part.path);
            GameObject* placed = Place(part);
            ASSERT_NE(placed, nullptr);
            check(part, *placed);
        }
    }
};

// ==== Loading ====================================================================================

TEST_F(StageParts, EveryPartLoadsAndWakesWithoutAProblemLogged) {
    const std::vector<Part> parts = AllParts();
    for (const FamilyFolder& f : kFamilies)
        EXPECT_TRUE(
            std::any_of(parts.begin(), parts.end(), [&](const Part& p) { return p.family == &f; }))
            << "no part in " << f.folder;
    for (const Part& part : parts) {
        SCOPED_TRACE(part.path);
        EXPECT_NE(part.family, nullptr) << "a part outside the families' folders";
        test::LogCapture logs(LogLevel::Warning);
        GameObject* placed = Place(part);
        ASSERT_NE(placed, nullptr) << logs.AllText();
        runtime_.RunFrames(1);
        EXPECT_EQ(logs.AllText(), "");
        EXPECT_FALSE(placed->GetComponentsInChildren<Renderer>().empty()) << "draws nothing";
    }
}

// ==== Solid pieces ===============================================================================

TEST_F(StageParts, WallsCarryTheTagAndTheirOneBoxColliderOnTheirRoot) {
    ForEachPlaced({Family::Wall}, [](const Part&, GameObject& wall) {
        // The character's contact watch reads the tag of the collider's own object.
        EXPECT_TRUE(wall.CompareTag("Wall"));
        const auto colliders = wall.GetComponentsInChildren<Collider>(true);
        ASSERT_EQ(colliders.size(), 1u);
        EXPECT_EQ(colliders[0]->gameObject(), &wall);
        EXPECT_NE(dynamic_cast<BoxCollider*>(colliders[0]), nullptr);
    });
}

TEST_F(StageParts, SolidPiecesAreStaticBoxesThatCutTheAimLine) {
    const int ignoreTrajectory = LayerNames::NameToLayer("IgnoreTrajectory");
    const int defaultLayer = LayerNames::NameToLayer("Default");
    ForEachPlaced(
        {Family::Wall, Family::Platform, Family::Floor}, [&](const Part& part, GameObject& piece) {
            EXPECT_TRUE(piece.GetComponentsInChildren<Rigidbody>(true).empty()) << "must not move";
            const auto colliders = piece.GetComponentsInChildren<Collider>(true);
            ASSERT_FALSE(colliders.empty());
            for (const Collider* c : colliders) {
                SCOPED_TRACE(c->gameObject()->name());
                EXPECT_NE(dynamic_cast<const BoxCollider*>(c), nullptr);
                EXPECT_FALSE(c->isTrigger());
                EXPECT_NE(c->gameObject()->layer(), ignoreTrajectory);
                if (part.family->family != Family::Wall) {
                    EXPECT_EQ(c->gameObject()->layer(), defaultLayer);
                }
            }
        });
}

TEST_F(StageParts, SolidPiecesSitOnTheirRootAsTheKitSays) {
    // Walls stand on their root, platforms are stood on at their root, the floor's top is y = 0.
    const struct {
        Family family;
        bool topAtRoot;  ///< else the bottom is at the root
    } cases[] = {{Family::Wall, false}, {Family::Platform, true}, {Family::Floor, true}};
    for (const auto& c : cases) {
        ForEachPlaced({c.family}, [&](const Part&, GameObject& piece) {
            piece.transform()->SetPosition({3, 2, 0});
            Bounds solid;
            ASSERT_TRUE(CollidingBox(piece, solid));
            EXPECT_NEAR(c.topAtRoot ? solid.max().y : solid.min().y, 2, 1e-4f);
            EXPECT_NEAR(solid.center.x, 3, 1e-4f) << "centred on the root";
        });
    }
}

TEST_F(StageParts, WallsAndPlatformsLookTheSizeTheyCollide) {
    // A size variant that forgets its collider (or its look) shows a wall the character passes
    // through, or stops it in mid-air. Trims and tufts may stand out a little.
    constexpr float kTrim = 0.3f;  // world units
    ForEachPlaced({Family::Wall, Family::Platform}, [&](const Part&, GameObject& piece) {
        Bounds solid, drawn;
        ASSERT_TRUE(CollidingBox(piece, solid));
        ASSERT_TRUE(DrawnBox(piece, drawn));
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE("axis " + std::to_string(axis));
            EXPECT_NEAR(drawn.min()[axis], solid.min()[axis], kTrim);
            EXPECT_NEAR(drawn.max()[axis], solid.max()[axis], kTrim);
        }
    });
}

TEST_F(StageParts, FloorsAreDrawnAtTheirTopAndBeyondWhereTheyCollide) {
    ForEachPlaced({Family::Floor}, [](const Part&, GameObject& floor) {
        Bounds solid, drawn;
        ASSERT_TRUE(CollidingBox(floor, solid));
        ASSERT_TRUE(DrawnBox(floor, drawn));
        // The lane and the markings lie flat on the ground: a landing looks like one.
        EXPECT_GE(drawn.max().y, 0.0f);
        EXPECT_LE(drawn.max().y, 0.05f);
        // No edge of the collider is left undrawn.
        EXPECT_LE(drawn.min().x, solid.min().x);
        EXPECT_GE(drawn.max().x, solid.max().x);
        EXPECT_LE(drawn.min().z, solid.min().z);
        EXPECT_GE(drawn.max().z, solid.max().z);
    });
}

// ==== Decorations ================================================================================

TEST_F(StageParts, DecorationsNeverCollideNorCutTheAimLine) {
    const int ignoreTrajectory = LayerNames::NameToLayer("IgnoreTrajectory");
    ForEachPlaced({Family::WallLook, Family::Decoration, Family::Backdrop}, [&](const Part& part,
                                                                                GameObject& deco) {
        EXPECT_TRUE(deco.GetComponentsInChildren<Rigidbody>(true).empty());
        for (const Collider* c : deco.GetComponentsInChildren<Collider>(true)) {
            SCOPED_TRACE(c->gameObject()->name());
            // A wall's look adds nothing to the wall's one collider.
            EXPECT_NE(part.family->family, Family::WallLook);
            EXPECT_TRUE(c->isTrigger()) << "stops the character";
            EXPECT_EQ(c->gameObject()->layer(), ignoreTrajectory) << "cuts the aim line";
        }
    });
}

TEST_F(StageParts, BackdropsStandBehindThePlayPlaneAcrossAThrowsWidth) {
    constexpr float kBehind = 3;      // world units behind the play plane: past the lane and walls
    constexpr float kHalfWidth = 40;  // world units each side of the stage's middle
    ForEachPlaced({Family::Backdrop}, [&](const Part&, GameObject& backdrop) {
        for (const Renderer* r : backdrop.GetComponentsInChildren<Renderer>())
            EXPECT_GE(r->bounds().min().z, kBehind) << r->gameObject()->name() << " comes forward";
        Bounds drawn;
        ASSERT_TRUE(DrawnBox(backdrop, drawn));
        EXPECT_LE(drawn.min().x, -kHalfWidth);
        EXPECT_GE(drawn.max().x, kHalfWidth);
    });
}

}  // namespace
