/*
 * Replaces a glass pane with loose triangular splinters at the first break. The grid points are
 * drawn first, then two triangles per cell are built from them, either hidden in Start or at the
 * break itself. Break switches the prepared pieces on or builds them, starts their timers, stops
 * their layer colliding with itself and removes the pane's own components. allreadyCalculated
 * tells it which path to take, and isBroken keeps all but the sound from happening twice.
 */
#include "game/stage/BreakableWindow.h"

#include <algorithm>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/character/ObjectPath.h"

RAGSWING_REGISTER_COMPONENT(BreakableWindow)

namespace Log = engine::Log;
using engine::GameObject;
using engine::Vector3;

void BreakableWindow::Reflect(engine::TypeBuilder<BreakableWindow>& t) {
    // These names are the keys in scene data, as in "partsX": 4, so a renamed one no longer
    // matches existing scenes.
    t.Field("freezeX", &BreakableWindow::freezeX)
        .Field("freezeZ", &BreakableWindow::freezeZ)
        .Field("layer", &BreakableWindow::layer)
        .Field("partsX", &BreakableWindow::partsX)
        .Field("partsY", &BreakableWindow::partsY)
        .Field("preCalculate", &BreakableWindow::preCalculate)
        .Field("addTorques", &BreakableWindow::addTorques)
        .Field("hideSplintersInHierarchy", &BreakableWindow::hideSplintersInHierarchy)
        .Field("destroyPhysicsTime", &BreakableWindow::destroyPhysicsTime)
        .Field("destroyColliderWithPhysics", &BreakableWindow::destroyColliderWithPhysics)
        .Field("destroySplintersTime", &BreakableWindow::destroySplintersTime)
        .Field("breakingSound", &BreakableWindow::breakingSound)
        .Field("isBroken", &BreakableWindow::isBroken)
        .Method("Break", &BreakableWindow::Break);
}

// ==== Creation and the break ====================================================================

void BreakableWindow::Start() {
    // A grid outside 1..MAX_PARTS would give no splinters or more bodies than a phone can step.
    if (partsX < 1 || partsY < 1 || partsX > MAX_PARTS || partsY > MAX_PARTS) {
        // For example 0 x 20 becomes 1 x 16. This has to come before the bake, which divides by
        // both counts and sizes its arrays from them.
        const int x = std::clamp(partsX, 1, MAX_PARTS), y = std::clamp(partsY, 1, MAX_PARTS);
        Log::Error("BreakableWindow on '{}': partsX {} and partsY {} must be 1 to {}; using {} x {}",
                   ObjectPathOf(gameObject()), partsX, partsY, MAX_PARTS, x, y);
        partsX = x;
        partsY = y;
    }
    if (preCalculate && !allreadyCalculated) {
        BakeVertices();
        BakeSplinters();
        allreadyCalculated = true;
    }
    const Vector3 euler = transform()->eulerAngles();
    if (euler.x != 0 || euler.z != 0)
        Log::Warning("Warning: Window must not be rotated around x and z! ({})",
                     ObjectPathOf(gameObject()));
}

void BreakableWindow::OnTriggerEnter(engine::Collider* other) {
    if (IsPlayer(other)) Break();
}

void BreakableWindow::Break() {
    if (!isBroken) {
        if (allreadyCalculated) {
            // The parent goes active before the spins, so the torque reaches bodies that are
            // switched on.
            if (splinterParent) splinterParent->SetActive(true);
            if (addTorques)
                for (const engine::Ref<GameObject>& splinter : splinters)
                    if (splinter) AddRandomTorque(splinter.get());
        } else {
            // Must run while the pane's renderer is still there, since each splinter copies its
            // materials from it.
            BakeVertices();
            BakeSplinters();
        }
        StartLifeTimers();
        const int splinterLayer = SplinterLayer();
        engine::Physics::IgnoreLayerCollision(splinterLayer, splinterLayer, true);
        // The pane itself goes: out of the world at once, freed at the end of the frame.
        if (engine::Collider* pane = GetComponent<engine::Collider>()) {
            pane->SetEnabled(false);
            engine::Destroy(pane);
        }
        if (engine::MeshRenderer* look = GetComponent<engine::MeshRenderer>()) {
            look->SetEnabled(false);
            engine::Destroy(look);
        }
        if (engine::MeshFilter* filter = GetComponent<engine::MeshFilter>()) engine::Destroy(filter);
        isBroken = true;
    }
    if (breakingSound)
        if (engine::AudioSource* source = GetComponent<engine::AudioSource>()) {
            source->clip = breakingSound;
            source->Play();
        }
}

int BreakableWindow::SplinterLayer() {
    // 1 to 31 is used as given, and -1 quietly means the named layer. Anything else, such as 0 or
    // 32, also falls back but is logged, once per window because this runs for every splinter.
    if (layer > 0 && layer < 32) return layer;
    const int fallback = engine::LayerMask::NameToLayer(SPLINTER_LAYER);
    if (layer != -1 && !warnedLayer_) {
        // Layer 0 is everything's layer: turning its self-collision off would let the character
        // through the whole stage.
        warnedLayer_ = true;
        Log::Error("BreakableWindow on '{}': layer {} is not a dedicated layer (1..31); the "
                   "splinters go on the \"{}\" layer ({})",
                   ObjectPathOf(gameObject()), layer, SPLINTER_LAYER, fallback);
    }
    return fallback >= 0 ? fallback : 0;
}

void BreakableWindow::StartLifeTimers() {
    for (const engine::Ref<GameObject>& splinter : splinters) {
        if (!splinter) continue;
        // Both delays count from the break. With the defaults each collider goes after 5 s and the
        // splinter itself stays, as 0 sets no timer for it.
        if (destroyPhysicsTime > 0 && destroyColliderWithPhysics)
            if (engine::Collider* collider = splinter->GetComponent<engine::Collider>())
                engine::Destroy(collider, destroyPhysicsTime);
        if (destroySplintersTime > 0) engine::Destroy(splinter.get(), destroySplintersTime);
    }
}

void BreakableWindow::AddRandomTorque(GameObject* splinter) {
    engine::Rigidbody* body = splinter->GetComponent<engine::Rigidbody>();
    if (!body) return;
    auto spin = [] {
        // One draw gives the size, a second the sign: 0.3 then 0.7 gives 15, 0.3 then 0.2 gives
        // -15.
        const float amount = engine::Random::value() * TORQUE;
        return engine::Random::value() > 0.5f ? amount : -amount;
    };
    const float x = spin(), y = spin(), z = spin();
    body->AddTorque({x, y, z});
}

// ==== The grid and the splinters ================================================================

void BreakableWindow::BakeVertices() {
    // A row has one point more than it has cells: 5 x 5 cells need 6 x 6 = 36 points.
    const int w = partsX + 1;
    vertices.assign(static_cast<size_t>(w * (partsY + 1)), Vector3::zero);
    normals.assign(vertices.size(), Vector3{0, 0, -1});
    auto jitter = [](int parts) {
        const float amount = engine::Random::value() / static_cast<float>(parts);
        return engine::Random::value() > 0.5f ? amount : -amount;
    };
    for (int y = 0; y <= partsY; ++y)
        for (int x = 0; x <= partsX; ++x) {
            const float jx = jitter(partsX);
            const float jy = jitter(partsY);
            // With 5 columns, x = 2 sits at 0.4 - 0.5 = -0.1 before a jitter of up to 0.2 either
            // way. Each point is moved once and shared by the cells around it, so neighbouring
            // splinters meet along the same edges. Edge points move too and can land outside the
            // pane.
            vertices[static_cast<size_t>(y * w + x)] = {
                static_cast<float>(x) / partsX - 0.5f + jx,
                static_cast<float>(y) / partsY - 0.5f + jy, 0};
        }
}

void BreakableWindow::BakeSplinters() {
    splinters.clear();
    if (splinterParent) engine::Destroy(splinterParent.get());
    GameObject* parent = GameObject::Create("Splinters");
    parent->transform()->SetParent(transform(), false);
    splinterParent = parent;
    if (preCalculate) parent->SetActive(false);
    const int w = partsX + 1;
    for (int y = 0; y < partsY; ++y)
        for (int x = 0; x < partsX; ++x) {
            // For w = 6, x = 1, y = 2 the cell's corners are 13, 14, 19 and 20: the triangles are
            // 13-14-19 and 19-14-20, which share the edge 14-19 and turn the same way.
            BuildSplinter(y * w + x, y * w + x + 1, (y + 1) * w + x);
            BuildSplinter((y + 1) * w + x, y * w + x + 1, (y + 1) * w + x + 1);
        }
}

void BreakableWindow::BuildSplinter(int a, int b, int c) {
    // Corner a becomes the splinter's own origin and the other two are stored relative to it, so
    // the local position set below puts the shape back in its place in the grid.
    const Vector3 va = vertices[static_cast<size_t>(a)];
    const Vector3 shape[3] = {Vector3::zero, vertices[static_cast<size_t>(b)] - va,
                              vertices[static_cast<size_t>(c)] - va};
    // In the window's frame, under its "Splinters" child: the window's position, its turn about its
    // up axis and its scale place the piece, as they place the pane.
    // Built switched off: its collider takes its shape before it enters the world.
    GameObject* splinter = GameObject::Create("Glass Splinter");
    splinter->SetActive(false);
    engine::Transform* t = splinter->transform();
    t->SetParent(splinterParent->transform(), false);
    t->SetLocalPositionAndRotation({va.x, va.y, 0}, engine::Quaternion::identity);
    t->SetLocalScale(Vector3::one);
    splinter->SetLayer(SplinterLayer());

    auto mesh = std::make_unique<engine::Mesh>();
    mesh->vertices.assign(std::begin(shape), std::end(shape));
    mesh->normals.assign(3, Vector3{0, 0, -1});
    mesh->submeshes = {{0, 1, 2, 2, 1, 0}};  // both faces drawn
    mesh->MarkChanged();
    splinter->AddComponent<engine::MeshFilter>()->SetOwnedMesh(std::move(mesh));

    auto* collider = splinter->AddComponent<engine::MeshCollider>();
    const int triangle[3] = {0, 1, 2};
    collider->SetMesh(shape, triangle);
    // Three corners are flat and enclose no volume, so the hull is inflated to become a solid the
    // physics can move.
    collider->SetConvex(true);
    collider->SetInflateMesh(true);

    auto* body = splinter->AddComponent<engine::Rigidbody>();
    body->SetMass(SPLINTER_MASS);
    // The mean of the three corners: the origin is itself a corner, and the piece is to turn about
    // its middle.
    body->SetCenterOfMass((shape[0] + shape[1] + shape[2]) / 3.0f);
    body->SetConstraints((freezeX ? engine::kFreezePositionX : 0) |
                         (freezeZ ? engine::kFreezePositionZ : 0));
    auto* look = splinter->AddComponent<engine::MeshRenderer>();
    if (const engine::MeshRenderer* pane = GetComponent<engine::MeshRenderer>())
        look->sharedMaterials = pane->sharedMaterials;
    splinter->SetActive(true);
    // Prepared splinters get their spin in Break, so each is pushed once.
    if (addTorques && !preCalculate) AddRandomTorque(splinter);
    splinters.emplace_back(splinter);
}
