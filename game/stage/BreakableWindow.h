#pragma once
// BreakableWindow: a pane of glass that shatters into physical splinters when a body part of the
// character touches its trigger. The pane is a grid of partsX × partsY cells whose points are
// jittered at random; each cell gives two triangular splinters, each a thin convex body with the
// pane's materials, on the splinter layer.
//
// Splinters are built hidden when the window is created (preCalculate) or when it breaks; they
// always hang under the window's "Splinters" child, so they go with the window when a retry or a
// new stage destroys it. Their life (the collider's and the splinter's own) starts when the window
// breaks. At the break the splinter layer stops colliding with itself, so the pieces fall through
// one another; that one layer's setting is all the window changes.
//
// The window must stand upright: turned about its up axis only (a warning says so otherwise).
//
//   {"type": "BreakableWindow", "partsX": 4, "partsY": 5, "freezeZ": true,
//    "destroySplintersTime": 4}

#include <vector>

#include "engine/math/Vector3.h"
#include "game/stage/StageObject.h"

namespace engine {
class AudioClipAsset;
class GameObject;
}  // namespace engine

class BreakableWindow : public StageObject {
    RAGSWING_COMPONENT(BreakableWindow, StageObject)
public:
    /// The layer the splinters are put on when none (or no valid one) is given.
    static constexpr const char* SPLINTER_LAYER = "Splinter";
    /// Mass of a splinter, kilograms: light enough never to stop the character.
    static constexpr float SPLINTER_MASS = 0.00001f;
    /// Most columns or rows of a grid (2 × 16 × 16 = 512 splinters).
    static constexpr int MAX_PARTS = 16;
    /// Largest random spin push per axis at the break.
    static constexpr float TORQUE = 50;

    /// Splinters cannot move along x, along z (scene data).
    bool freezeX = false;
    bool freezeZ = false;
    /// Layer index (0..31) of the splinters, whose self-collision the break turns off (scene
    /// data). -1: the project's "Splinter" layer. The shared layer 0 (Default) is refused.
    int layer = -1;
    /// Columns and rows of the splinter grid (scene data), 1 to MAX_PARTS each.
    int partsX = 5;
    int partsY = 5;
    /// Build the splinters, hidden, when the window is created instead of when it breaks.
    bool preCalculate = true;
    /// Give every splinter a random spin when the window breaks.
    bool addTorques = true;
    /// Editor listing only; no effect in play.
    bool hideSplintersInHierarchy = true;
    /// Seconds after the break at which each splinter's collider goes (0 or less: never), when
    /// destroyColliderWithPhysics.
    float destroyPhysicsTime = 5;
    bool destroyColliderWithPhysics = true;
    /// Seconds after the break at which each splinter goes (0 or less: never).
    float destroySplintersTime = 0;
    /// Played by the window's own audio source at the break (may be empty).
    engine::Ref<engine::AudioClipAsset> breakingSound;
    bool isBroken = false;
    /// The splinters built, in grid order (two per cell).
    std::vector<engine::Ref<engine::GameObject>> splinters;
    /// Grid points, (partsX + 1) × (partsY + 1), row by row, in the pane's unit square.
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    bool allreadyCalculated = false;
    /// The "Splinters" child that holds the splinters.
    engine::Ref<engine::GameObject> splinterParent;

    /// Shatters the window (once; the sound plays on every call).
    void Break();

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    static void Reflect(engine::TypeBuilder<BreakableWindow>& t);

private:
    /// The splinters' layer: `layer` when it is a valid dedicated one, else the splinter layer.
    int SplinterLayer();
    void BakeVertices();
    void BakeSplinters();
    void BuildSplinter(int a, int b, int c);
    /// Starts every splinter's life timers (the break).
    void StartLifeTimers();
    static void AddRandomTorque(engine::GameObject* splinter);

    bool warnedLayer_ = false;
};
