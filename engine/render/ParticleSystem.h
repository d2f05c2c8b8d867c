#pragma once
// ParticleSystem: camera-facing sprites emitted over time and in bursts from a shape, simulated on
// the CPU in Update (so play/stop/isPlaying work headless too) and drawn with the renderer's
// first material (usually the "Particle" shader: soft round sprites, vertex colour).
//
// Play, Stop and Clear act on child systems too unless told otherwise. With playOnAwake the
// system restarts each time its object is switched on.

#include <random>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/render/DynamicRenderer.h"
#include "engine/render/Gradient.h"

namespace engine {

class SkinnedMeshRenderer;

enum class ParticleShape : uint8_t { Sphere, Cone, Box, Mesh, SkinnedMesh };
enum class SimulationSpace : uint8_t { Local, World };

struct ParticleBurst {
    float time = 0;  ///< seconds into the cycle
    int count = 10;
    static const char* RecordName() { return "ParticleBurst"; }
    static void Reflect(TypeBuilder<ParticleBurst>& t);
};

class ParticleSystem final : public DynamicRenderer {
    RAGSWING_COMPONENT(ParticleSystem, DynamicRenderer)
public:
    // ---- Main ----
    float duration = 5;  ///< seconds of one cycle
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0;           ///< seconds
    float startLifetime = 2;        ///< seconds
    float startLifetimeRandom = 0;  ///< seconds added at random (0..this)
    float startSpeed = 3;           ///< world units per second
    float startSpeedRandom = 0;     ///< world units per second added at random
    float startSize = 0.3f;         ///< world units
    float startSizeRandom = 0;      ///< world units added at random
    Color startColor = Color::white;
    /// Multiplies world gravity (0, -9.81, 0).
    float gravityModifier = 0;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 500;
    // ---- Emission ----
    float rateOverTime = 10;  ///< particles per second
    std::vector<ParticleBurst> bursts;
    // ---- Shape ----
    ParticleShape shape = ParticleShape::Cone;
    float radius = 0.5f;       ///< world units (sphere, cone base)
    float angle = 25;          ///< cone half-angle, degrees (along the object's +Z)
    Vector3 boxSize{1, 1, 1};  ///< world units
    Ref<Mesh> shapeMesh;
    Ref<SkinnedMeshRenderer> shapeSkinnedMesh;
    // ---- Over lifetime ----
    Gradient colorOverLifetime;  ///< multiplies startColor; empty: white
    AnimationCurve sizeOverLifetime = AnimationCurve::Constant(0, 1, 1);  ///< multiplies size
    uint32_t randomSeed = 0;  ///< 0: a seed from the instance id

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    /// Play() and Stop() with children, for persistent calls and animation events.
    void PlayAll() { Play(); }
    void StopAll() { Stop(); }
    /// Emits `count` particles now.
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Emission shapes assignable at run time.
    void SetMeshShape(Mesh* mesh);
    void SetSkinnedMeshShape(SkinnedMeshRenderer* renderer);

    struct Particle {
        Vector3 position;  ///< world or local units, per simulationSpace
        Vector3 velocity;
        float age = 0, lifetime = 1, size = 1;
        Color color;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    /// Advances the simulation by `dt` seconds (Update calls it with the frame time).
    void Simulate(float dt);
    void BuildGeometry(const Camera& cam, DynamicGeometry& out) override;
    Bounds bounds() const override;
    static void Reflect(TypeBuilder<ParticleSystem>& t);

private:
    void SpawnOne();
    float Rand01() { return std::uniform_real_distribution<float>(0, 1)(rng_); }
    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool playing_ = false, emitting_ = false;
    float cycleTime_ = 0, emitDebt_ = 0, delayLeft_ = 0;
    int nextBurst_ = 0;
    std::vector<float> triangleAreas_;  // cumulative, for mesh shapes
};

}  // namespace engine
