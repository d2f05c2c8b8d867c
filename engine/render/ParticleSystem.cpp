/*
 * Emits particles from a shape, moves and ages them in one list, and turns the living ones into
 * billboards. Play and Stop set the flags and clocks that Simulate acts on; Simulate first moves
 * and removes particles, then emits new ones by way of Emit and SpawnOne. SpawnOne stores
 * positions and velocities in the space simulationSpace names, and Simulate, BuildGeometry and
 * bounds read them back in that same space, so switching it while particles are alive reinterprets
 * what is stored.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/CurveCodec.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

RAGSWING_ENUM(engine::ParticleShape, Sphere, Cone, Box, Mesh, SkinnedMesh)
RAGSWING_ENUM(engine::SimulationSpace, Local, World)

namespace engine {

void ParticleBurst::Reflect(TypeBuilder<ParticleBurst>& t) {
    t.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

void ParticleSystem::Awake() {
    // The product wraps at 32 bits, and since the factor is odd, different ids still give
    // different seeds: id 1 gives 2654435761, id 2 gives 1013904226. A non-zero randomSeed makes
    // the random draws repeatable.
    rng_.seed(randomSeed ? randomSeed : uint32_t(GetInstanceID()) * 2654435761u);
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // Play on awake restarts each time the object is switched on.
    if (playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
    // The clocks restart only from a full stop. Play during a run, or after Stop while particles
    // are still alive, resumes the cycle where it was.
    if (!playing_) {
        cycleTime_ = 0;
        emitDebt_ = 0;
        nextBurst_ = 0;
        delayLeft_ = startDelay;
    }
    playing_ = true;
    emitting_ = true;
    // Children are called with false, so the walk down the hierarchy happens once from here and
    // not again at each level.
    if (withChildren)
        for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true))
            if (p != this) p->Play(false);
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    // Emission stops; particles alive finish their lives (unless cleared). isPlaying turns false
    // once the last one dies.
    emitting_ = false;
    // Clearing comes before the empty check so that a cleared system stops playing at once.
    if (clear) particles_.clear();
    if (particles_.empty()) playing_ = false;
    if (withChildren)
        for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true))
            if (p != this) p->Stop(false, clear);
}

// Playback goes on: an emitting system refills from its next step.
void ParticleSystem::Clear(bool withChildren) {
    particles_.clear();
    if (withChildren)
        for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true))
            if (p != this) p->Clear(false);
}

void ParticleSystem::SetMeshShape(Mesh* mesh) {
    shape = ParticleShape::Mesh;
    shapeMesh = mesh;
    // PointOnMesh rebuilds the areas only when the triangle count differs, so a new mesh with the
    // same count would otherwise be sampled with the old one's weights.
    triangleAreas_.clear();
}

void ParticleSystem::SetSkinnedMeshShape(SkinnedMeshRenderer* r) {
    shape = ParticleShape::SkinnedMesh;
    shapeSkinnedMesh = r;
    triangleAreas_.clear();
}

// Works on a stopped system too. What exceeds maxParticles is dropped, not postponed: with 495
// alive of 500, Emit(10) adds 5.
void ParticleSystem::Emit(int count) {
    // Room for the most this system may hold at once, taken on its first emission, so a running
    // system never grows its list mid-play.
    if (count > 0 && particles_.capacity() < size_t(std::max(0, maxParticles)))
        particles_.reserve(size_t(std::max(0, maxParticles)));
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) SpawnOne();
}

namespace {
/// A point on a random triangle (chosen by area) of `m`, with the triangle's normal.
bool PointOnMesh(const Mesh& m, std::vector<float>& areas, float r0, float r1, float r2,
                 Vector3& pos, Vector3& normal) {
    // Only the first sub-mesh is sampled.
    const auto* tris = m.submeshes.empty() ? nullptr : &m.submeshes[0];
    if (!tris || tris->size() < 3 || m.vertices.empty()) return false;
    size_t triCount = tris->size() / 3;
    // Running sums of doubled triangle areas; only their ratios matter. A deforming mesh keeps the
    // weights of the pose they were built from, while positions below come from its current
    // vertices.
    if (areas.size() != triCount) {
        areas.resize(triCount);
        float sum = 0;
        for (size_t i = 0; i < triCount; ++i) {
            uint32_t a = (*tris)[i * 3], b = (*tris)[i * 3 + 1], c = (*tris)[i * 3 + 2];
            if (a < m.vertices.size() && b < m.vertices.size() && c < m.vertices.size())
                sum += Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a])
                           .magnitude();
            areas[i] = sum;
        }
    }
    if (areas.back() <= 0) return false;
    // Sums of 1 and 4 mean doubled areas 1 and 3: r0 = 0.2 looks for 0.8 and finds triangle 0, r0
    // = 0.5 looks for 2 and finds triangle 1.
    size_t i = std::lower_bound(areas.begin(), areas.end(), r0 * areas.back()) - areas.begin();
    i = std::min(i, triCount - 1);
    uint32_t a = (*tris)[i * 3], b = (*tris)[i * 3 + 1], c = (*tris)[i * 3 + 2];
    // Still needed after the area pass: a draw of exactly 0 lands on triangle 0 even when it has
    // bad indices, and the mesh may have changed since the sums were built.
    if (a >= m.vertices.size() || b >= m.vertices.size() || c >= m.vertices.size()) return false;
    // Two free draws cover a parallelogram; the half beyond the triangle is folded back, so 0.8
    // and 0.6 become 0.2 and 0.4.
    if (r1 + r2 > 1) r1 = 1 - r1, r2 = 1 - r2;
    pos =
        m.vertices[a] + (m.vertices[b] - m.vertices[a]) * r1 + (m.vertices[c] - m.vertices[a]) * r2;
    normal =
        Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]).normalized();
    return true;
}
}  // namespace

void ParticleSystem::SpawnOne() {
    Particle p;
    Vector3 pos, dir = Vector3::forward;
    // Shape positions are in the object's space, except the skinned mesh (already in world).
    bool worldShape = false;
    switch (shape) {
        case ParticleShape::Sphere: {
            Vector3 d(Rand01() * 2 - 1, Rand01() * 2 - 1, Rand01() * 2 - 1);
            dir = d.sqrMagnitude() > 1e-6f ? d.normalized() : Vector3::up;
            // The cube root evens out the fill by volume: the inner half of the radius holds an
            // eighth of the volume and gets an eighth of the draws.
            pos = dir * (radius * std::cbrt(Rand01()));
            break;
        }
        case ParticleShape::Cone: {
            // The square root does the same for a disc's area: a draw of 0.25 lands at half the
            // radius.
            float a = Rand01() * 2 * Mathf::PI, r = std::sqrt(Rand01());
            Vector3 base(std::cos(a) * r, std::sin(a) * r, 0);
            pos = base * radius;
            // The tilt grows from the axis to the rim. At 25 degrees the tangent is about 0.47, so
            // a rim particle leaves at 25 degrees and one halfway out at about 13. It uses the
            // unit base, so a radius of 0 still spreads.
            float spread = std::tan(angle * Mathf::Deg2Rad);
            dir = Vector3(base.x * spread, base.y * spread, 1).normalized();
            break;
        }
        case ParticleShape::Box:
            pos = Vector3((Rand01() - 0.5f) * boxSize.x, (Rand01() - 0.5f) * boxSize.y,
                          (Rand01() - 0.5f) * boxSize.z);
            dir = Vector3::forward;
            break;
        case ParticleShape::Mesh:
            if (Mesh* m = shapeMesh.get())
                PointOnMesh(*m, triangleAreas_, Rand01(), Rand01(), Rand01(), pos, dir);
            break;
        case ParticleShape::SkinnedMesh:
            if (SkinnedMeshRenderer* s = shapeSkinnedMesh.get()) {
                const Mesh& m = s->SkinnedMesh();
                if (PointOnMesh(m, triangleAreas_, Rand01(), Rand01(), Rand01(), pos, dir)) {
                    const Matrix4x4& w = s->transform()->localToWorldMatrix();
                    pos = w.MultiplyPoint3x4(pos);
                    dir = w.MultiplyVector(dir).normalized();
                    // Set only on success; otherwise dir is still forward in this object's space
                    // and must take the normal conversion.
                    worldShape = true;
                }
            }
            break;
    }
    float speed = startSpeed + startSpeedRandom * Rand01();
    const Matrix4x4& l2w = transform()->localToWorldMatrix();
    if (simulationSpace == SimulationSpace::World) {
        p.position = worldShape ? pos : l2w.MultiplyPoint3x4(pos);
        // Normalising after the matrix keeps the object's scale out of the speed.
        p.velocity = (worldShape ? dir : l2w.MultiplyVector(dir).normalized()) * speed;
    } else {
        Matrix4x4 w2l = transform()->worldToLocalMatrix();
        p.position = worldShape ? w2l.MultiplyPoint3x4(pos) : pos;
        // Speed counts local units here, so the object's scale stretches the motion once it is
        // drawn.
        p.velocity = (worldShape ? w2l.MultiplyVector(dir).normalized() : dir) * speed;
    }
    // The floor keeps a zero or negative setting from causing a division by zero in BuildGeometry.
    p.lifetime = std::max(0.01f, startLifetime + startLifetimeRandom * Rand01());
    p.size = startSize + startSizeRandom * Rand01();
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move what is alive.
    Vector3 g(0, -9.81f * gravityModifier, 0);
    if (simulationSpace == SimulationSpace::Local && gravityModifier != 0)
        g = transform()->InverseTransformDirection(g);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    // Removal before emission frees room under maxParticles for this step, and keeps age /
    // lifetime below 1 for the curves.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // Checked only after the ageing, so particles from a manual Emit on a stopped system still
    // move and die.
    if (!playing_) return;
    if (emitting_) {
        if (delayLeft_ > 0) {
            delayLeft_ -= dt;
            if (delayLeft_ > 0) return;
            // The part of the step past the delay counts as emission time: with 0.05 s left and a
            // step of 0.2 s, 0.15 s remain.
            dt = -delayLeft_;
        }
        float before = cycleTime_;
        cycleTime_ += dt;
        // Bursts whose time was crossed this step.
        while (nextBurst_ < int(bursts.size()) && bursts[nextBurst_].time <= cycleTime_) {
            if (bursts[nextBurst_].time >= before || before == 0) Emit(bursts[nextBurst_].count);
            ++nextBurst_;
        }
        // The fraction carries over: at 10 per second and steps of 0.016 s the debt grows by 0.16,
        // reaches 1.12 on the seventh step, emits one and keeps 0.12.
        emitDebt_ += rateOverTime * dt;
        int n = int(emitDebt_);
        emitDebt_ -= n;
        Emit(n);
        if (cycleTime_ >= duration) {
            if (looping) {
                // A cycle of 5 s reached at 5.02 goes on from 0.02, so the timing does not drift.
                // The minimum keeps fmod from dividing by zero.
                cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
                nextBurst_ = 0;
                // Bursts earlier than the wrapped time are emitted now, since the next step would
                // take them for past ones. One exactly at that time is left to the next step.
                while (nextBurst_ < int(bursts.size()) && bursts[nextBurst_].time < cycleTime_)
                    Emit(bursts[nextBurst_++].count);
            } else {
                emitting_ = false;
            }
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::BuildGeometry(const Camera& cam, DynamicGeometry& out) {
    bool local = simulationSpace == SimulationSpace::Local;
    const Matrix4x4& l2w = transform()->localToWorldMatrix();
    // A billboard has a single size, so only the x scale is used.
    float scale = local ? transform()->lossyScale().x : 1;
    for (const Particle& p : particles_) {
        float t = p.age / p.lifetime;
        Color c = p.color * colorOverLifetime.Evaluate(t);
        float size = p.size * sizeOverLifetime.Evaluate(t) * scale;
        Vector3 pos = local ? l2w.MultiplyPoint3x4(p.position) : p.position;
        out.Billboard(cam, pos, size, Color32(c));
    }
}

Bounds ParticleSystem::bounds() const {
    // Starting from a point at the object gives an empty system a place too, and keeps that point
    // inside the box.
    Bounds b(transform()->position(), Vector3::zero);
    const Matrix4x4& l2w = transform()->localToWorldMatrix();
    for (const Particle& p : particles_)
        b.Encapsulate(simulationSpace == SimulationSpace::Local ? l2w.MultiplyPoint3x4(p.position)
                                                                : p.position);
    return b;
}

// Play and Stop are bound to the versions without parameters, which include the children. Running
// state such as the particles and clocks is not registered.
void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startLifetimeRandom", &ParticleSystem::startLifetimeRandom)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSpeedRandom", &ParticleSystem::startSpeedRandom)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startSizeRandom", &ParticleSystem::startSizeRandom)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("radius", &ParticleSystem::radius)
        .Field("angle", &ParticleSystem::angle)
        .Field("boxSize", &ParticleSystem::boxSize)
        .Field("shapeMesh", &ParticleSystem::shapeMesh)
        .Field("shapeSkinnedMesh", &ParticleSystem::shapeSkinnedMesh)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Method("Play", &ParticleSystem::PlayAll)
        .Method("Stop", &ParticleSystem::StopAll);
}

RAGSWING_REGISTER_COMPONENT(ParticleSystem)

}  // namespace engine
