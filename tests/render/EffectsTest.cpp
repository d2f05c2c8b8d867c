// Particle systems (play, stop, children, play on awake, bursts and rate, shapes), trails and
// dotted markers: what the game relies on, headless.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/PrefabLoader.h"

using namespace engine;

namespace {

// Returns a system that emits nothing by itself, so tests can account for each particle through
// Emit, bursts or a rate they set.
ParticleSystem* MakeSystem(const char* name, Transform* parent = nullptr,
                           bool playOnAwake = false) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent, false);
    go->SetActive(false);  // set fields before Awake/OnEnable, as a prefab load does
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = playOnAwake;
    // A rate of zero and a fixed seed keep the counts exact and the runs repeatable.
    ps->rateOverTime = 0;
    ps->randomSeed = 3;
    // Switching on is what starts a system with playOnAwake, by which time the fields above are in
    // place.
    go->SetActive(true);
    return ps;
}

TEST(ParticleSystem, PlayAndStopReachChildSystems) {
    Runtime runtime;
    ParticleSystem* parent = MakeSystem("Effect");
    ParticleSystem* child = MakeSystem("Sparks", parent->transform());
    ParticleSystem* grandchild = MakeSystem("Smoke", child->transform());
    // Three levels deep, to show that the call goes down the whole tree and not just to direct
    // children.
    parent->Play();
    EXPECT_TRUE(parent->isPlaying() && child->isPlaying() && grandchild->isPlaying());
    // Nothing has been emitted, so there are no live particles to keep a system playing after the
    // stop.
    parent->Stop();
    EXPECT_FALSE(parent->isPlaying() || child->isPlaying() || grandchild->isPlaying());
    parent->Play(false);
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_FALSE(child->isPlaying()) << "withChildren = false plays only the system itself";
}

TEST(ParticleSystem, StopLetsLiveParticlesFinishUnlessCleared) {
    Runtime runtime;
    ParticleSystem* ps = MakeSystem("Effect");
    // With a lifetime of 1, the particles are alive at age 0.5 after the first step below and gone
    // at 1.1 after the second.
    ps->startLifetime = 1;
    ps->Play();
    ps->Emit(5);
    ps->Stop();
    EXPECT_TRUE(ps->isPlaying()) << "alive particles keep the system playing";
    EXPECT_FALSE(ps->isEmitting());
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Simulate(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    ps->Play();
    ps->Emit(5);
    // The second argument clears live particles, so the system stops at once instead of waiting
    // for them to die.
    ps->Stop(true, true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST(ParticleSystem, PlayOnAwakeRestartsEachTimeTheObjectIsSwitchedOn) {
    Runtime runtime;
    ParticleSystem* ps = MakeSystem("Splash", nullptr, true);
    // The system is already playing here, but no time has been simulated yet, so these settings
    // still apply to its first cycle.
    ps->looping = false;
    ps->duration = 0.5f;
    // Twelve particles at time 0 of the cycle.
    ps->bursts = {{0, 12}};
    EXPECT_TRUE(ps->isPlaying());
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 12);
    // The cycle lasts 0.5 and does not loop, so nothing new is emitted. No lifetime is set in this
    // test, so it relies on the default one being over by now.
    ps->Simulate(3.0f);  // cycle over, particles dead
    EXPECT_FALSE(ps->isPlaying());
    ps->gameObject()->SetActive(false);
    ps->gameObject()->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 12) << "the burst fires again";
}

TEST(ParticleSystem, RateAndLoopingBurstsEmitTheRightCounts) {
    Runtime runtime;
    struct Case {
        const char* what;
        float rate, duration;
        bool looping;
        std::vector<ParticleBurst> bursts;
        float seconds;
        int expected;
    };
    // A looping cycle of 1 second starts at 0 and again at 1, so 1.5 seconds give two bursts of 3.
    // The one-shot system has a single cycle and stays at 3 even after 2.5 seconds. The rate case
    // is 10 a second for 1 second.
    const Case cases[] = {
        {"rate only", 10, 5, true, {}, 1.0f, 10},
        {"burst at start", 0, 5, true, {{0, 7}}, 1.0f, 7},
        {"burst later", 0, 5, true, {{0.5f, 4}}, 1.0f, 4},
        {"looping burst twice", 0, 1, true, {{0, 3}}, 1.5f, 6},
        {"one-shot burst once", 0, 1, false, {{0, 3}}, 2.5f, 3},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = MakeSystem(c.what);
        ps->rateOverTime = c.rate;
        ps->duration = c.duration;
        ps->looping = c.looping;
        ps->bursts = c.bursts;
        ps->startLifetime = 100;  // nothing dies during the count
        ps->Play();
        // The small margin absorbs rounding: 0.05 added twenty times may end just below 1.0, and
        // without it a 21st step would run and could add to the count.
        for (float t = 0; t < c.seconds - 1e-4f; t += 0.05f) ps->Simulate(0.05f);
        EXPECT_EQ(ps->particleCount(), c.expected) << c.what;
    }
}

TEST(ParticleSystem, EmitsFromTheSkinnedMeshsCurrentSurface) {
    Runtime runtime;
    // A one-triangle "mesh" skinned to a bone that moves it 5 units up.
    auto mesh = std::make_unique<Mesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh->normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    // Ordered so that the triangle is clockwise seen from above, in line with its upward normals.
    mesh->submeshes = {{0, 2, 1}};
    mesh->boneWeights.resize(3);
    // An identity bind pose means that the bone was at the origin when bound, so the bone's offset
    // is exactly how far the surface moves.
    mesh->bindposes = {Matrix4x4::identity};
    GameObject* body = GameObject::Create("Body");
    GameObject* bone = GameObject::Create("Bone");
    bone->transform()->SetParent(body->transform(), false);
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = mesh.get();
    skin->bones = {bone->transform()};
    // Moved after the renderer is set up, so particles born at y 0 would reveal that the unposed
    // mesh was sampled.
    bone->transform()->SetLocalPosition({0, 5, 0});

    ParticleSystem* ps = MakeSystem("Fire");
    // In world space the particle positions can be compared directly with the posed triangle.
    ps->simulationSpace = SimulationSpace::World;
    // With no speed and no call to Simulate, the positions checked below are the points of birth.
    ps->startSpeed = 0;
    ps->SetSkinnedMeshShape(skin);
    ps->Play();
    ps->Emit(20);
    ASSERT_EQ(ps->particleCount(), 20);
    for (const auto& p : ps->particles()) {
        EXPECT_NEAR(p.position.y, 5, 1e-4f);
        EXPECT_GE(p.position.x, -1e-4f);
        EXPECT_GE(p.position.z, -1e-4f);
        // The triangle's corners are at 0, at x 1 and at z 1, so its slanted edge is the line x +
        // z = 1.
        EXPECT_LE(p.position.x + p.position.z, 1 + 1e-4f) << "inside the triangle";
    }
}

TEST(TrailRenderer, KeepsPointsForItsTimeAndClears) {
    Runtime runtime;
    GameObject* go = GameObject::Create("Foot");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 60; ++i) {
        // Each frame moves 0.2, more than minVertexDistance, so the distance rule holds no point
        // back.
        go->transform()->SetPosition({i * 0.2f, 0, 0});
        runtime.Tick(1.0f / 60);
    }
    // Half a second at 60 frames per second, a point every frame.
    EXPECT_NEAR(trail->positionCount(), 30, 2);
    trail->emitting = false;
    // Forty frames are about 0.67 seconds, longer than the trail's 0.5, so even the newest point
    // has expired.
    for (int i = 0; i < 40; ++i) runtime.Tick(1.0f / 60);
    EXPECT_EQ(trail->positionCount(), 0) << "old points fade while not emitting";
    trail->emitting = true;
    runtime.Tick(1.0f / 60);
    // Clear empties the trail at once, without waiting for points to age.
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST(DottedLine, DotsAreEvenlySpacedAlongThePolyline) {
    Runtime runtime;
    GameObject* go = GameObject::Create("Arc");
    auto* line = go->AddComponent<DottedLine>();
    line->positions = {{0, 0, 0}, {1, 0, 0}, {1, 1.5f, 0}};
    line->spacing = 0.5f;
    std::vector<Vector3> dots = line->DotPositions();
    ASSERT_EQ(dots.size(), 6u);  // at 0, 0.5, 1.0, 1.5, 2.0, 2.5 along a 2.5 long line
    // Dot 3 lies 1.5 along the line: 1 on the first segment and the remaining 0.5 up the second.
    // The spacing carries on across the corner and does not restart there.
    EXPECT_NEAR((dots[3] - Vector3(1, 0.5f, 0)).magnitude(), 0, 1e-5f) << "round the corner";
    EXPECT_NEAR((dots[5] - Vector3(1, 1.5f, 0)).magnitude(), 0, 1e-5f);
    // The offset moves the first dot 0.25 along the line from its start.
    line->startOffset = 0.25f;
    EXPECT_NEAR((line->DotPositions()[0] - Vector3(0.25f, 0, 0)).magnitude(), 0, 1e-5f);
    line->spacing = 0;
    EXPECT_TRUE(line->DotPositions().empty()) << "no spacing draws nothing rather than hanging";
}

}  // namespace

namespace {

TEST(BlobShadow, SitsOnTheProbedGroundAndFadesWithHeight) {
    Runtime runtime;
    GameObject* go = GameObject::Create("Ball");
    auto* blob = go->AddComponent<BlobShadow>();
    blob->size = 2;
    blob->strength = 0.5f;
    blob->fadeHeight = 4;
    struct Case {
        const char* what;
        float objectY;
        // Without a probe, the ground is taken to be at y 0.
        bool probe;      // a probe is installed
        bool probeHits;  // and finds ground
        float groundY;
        bool drawn;
        float alpha, diameter, discY;
    };
    // With h the height over the ground, alpha is 0.5 * (1 - h / 4) and the diameter 2 * (1 - 0.4
    // * h / 4). On the ledge h is 0.5, which gives 0.4375 and 1.9. The disc lies 0.02 above the
    // ground. A probe that finds nothing hides the shadow and does not fall back to y 0, which
    // would have been within range.
    const Case cases[] = {
        {"touching the fixed ground", 0, false, false, 0, true, 0.5f, 2, 0.02f},
        {"half way up", 2, false, false, 0, true, 0.25f, 1.6f, 0.02f},
        {"above the fade height", 5, false, false, 0, false, 0, 0, 0},
        {"on a probed ledge", 3.5f, true, true, 3, true, 0.4375f, 1.9f, 3.02f},
        {"probe finds nothing below", 3, true, false, 0, false, 0, 0, 0},
        {"below the ground", -2, false, false, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        go->transform()->SetPosition({1, c.objectY, -2});
        if (c.probe)
            BlobShadow::SetGroundProbe([&c](const Vector3&, float, uint32_t, float& y) {
                y = c.groundY;
                return c.probeHits;
            });
        else
            BlobShadow::SetGroundProbe(nullptr);
        Vector3 centre;
        float d = 0, a = 0;
        // The return value says whether there is a shadow to draw. The outputs are checked only
        // when it is true.
        ASSERT_EQ(blob->Disc(centre, d, a), c.drawn) << c.what;
        if (!c.drawn) continue;
        EXPECT_NEAR(a, c.alpha, 1e-5f) << c.what;
        EXPECT_NEAR(d, c.diameter, 1e-5f) << c.what;
        EXPECT_NEAR(centre.y, c.discY, 1e-5f) << c.what;
        EXPECT_NEAR(centre.x, 1, 1e-5f) << c.what;
    }
    // The probe is shared by all blob shadows and would outlive the test, still holding a
    // reference to a finished loop variable.
    BlobShadow::SetGroundProbe(nullptr);
}

TEST(BlobShadow, TheProbeLooksPastTheLayersTheShadowsPrefabIgnores) {
    Runtime runtime;
    // A probe over a body on layer 9 standing at y 2 on a floor at y 0.
    constexpr uint32_t kBody = 1u << 9;
    // Stands in for the physics world: the floor at 0 is reported only when the body's layer is
    // among those ignored, otherwise the body's top at 2.
    BlobShadow::SetGroundProbe([](const Vector3&, float, uint32_t ignore, float& y) {
        y = (ignore & kBody) ? 0.0f : 2.0f;
        return true;
    });
    struct Case {
        const char* what;
        const char* fields;
        float discY;
    };
    // 512 is 1 << 9, the body's layer, while 1 is layer 0 and leaves the body in the way. The
    // shadow lies 0.02 above whichever surface the probe reports.
    const Case cases[] = {
        {"the body's own shadow looks through it", R"("ignoreLayers": 512)", 0.02f},
        {"other layers ignored still land on the body", R"("ignoreLayers": 1)", 2.02f},
        {"by default nothing is looked through", "", 2.02f},
    };
    for (const Case& c : cases) {
        // The fade height of 10 exceeds the object's height of 3, so the shadow is drawn in each
        // case and only its place differs.
        std::string text = R"({"components": [{"type": "BlobShadow", "fadeHeight": 10)";
        // A leading comma is added only when there are extra fields, so the text stays valid JSON
        // for the default case.
        text += *c.fields ? std::string(", ") + c.fields + "}]}" : std::string("}]}");
        auto asset = PrefabLoader::LoadText(text, "shadow.prefab.json");
        ASSERT_TRUE(asset) << c.what;
        // Going through a loaded prefab tests that ignoreLayers travels from the file to the mask
        // handed to the probe.
        GameObject* go = Instantiate(asset->root());
        go->transform()->SetPosition({0, 3, 0});
        Vector3 centre;
        float d = 0, a = 0;
        ASSERT_TRUE(go->GetComponent<BlobShadow>()->Disc(centre, d, a)) << c.what;
        EXPECT_NEAR(centre.y, c.discY, 1e-5f) << c.what;
    }
    BlobShadow::SetGroundProbe(nullptr);
}

}  // namespace
