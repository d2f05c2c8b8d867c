// BM_StageStep/engine and BM_StageStep/bullet: the shared ragdoll (11 bodies, 10 joints) falling
// and tumbling through the shared stage (about 40 static boxes, 5 kinematic movers, 3 triggers),
// 500 steps of 0.02 s per iteration. Each iteration starts from the same drop (the ragdoll put
// back and stilled); untimed runs before the timed ones warm the world up.
//
// Counters: us_per_step (microseconds per physics step, timed runs only) and allocs_per_step
// (heap allocations per step on the stepping thread, every malloc and operator new counted,
// Bullet's included, over one run of an already warmed-up world). The raw case sets Bullet's collision groups as a game would and
// reads the touching pairs after each step, as anything reporting contacts must.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/testing/RagdollStage.h"
#include "tests/base/HeapCount.h"

namespace {

using namespace engine;
namespace pt = engine::physics_testing;

constexpr int kSteps = 500;
constexpr int kWarmUpRuns = 3;  // untimed runs that let every buffer reach its size
constexpr float kDt = 0.02f;
constexpr int kVariants = 8;  // drops that the timed runs cycle through, the same for both cases

Vector3 DropOf(int variant) {
    float v = static_cast<float>(variant);
    return {0.3f + 0.4f * std::sin(v * 1.7f), 4.0f, 0.2f + 0.4f * std::cos(v * 2.3f)};
}
Vector3 SpinOf(int variant) {
    float v = static_cast<float>(variant);
    return {2.0f * std::cos(v), 1.0f, 0.5f * std::sin(v)};
}

/// Wall time of the timed runs, measured around them (the benchmark's own time includes the
/// pauses' bookkeeping).
struct StepClock {
    std::chrono::steady_clock::time_point start;
    double seconds = 0;
    void Start() { start = std::chrono::steady_clock::now(); }
    void Stop() {
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

void Report(benchmark::State& state, const StepClock& clock, long long allocationsInOneRun) {
    double steps = static_cast<double>(kSteps) * static_cast<double>(state.iterations());
    state.counters["us_per_step"] = benchmark::Counter(clock.seconds * 1e6 / steps);
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocationsInOneRun) / kSteps);
}

// ==== Engine: components and the frame loop ======================================================

struct EngineScene {
    explicit EngineScene(int variant) {
        PhysicsSettings settings;
        PhysicsSystem::Install(runtime, &settings);
        pt::BuildStage();
        ragdoll = pt::BuildRagdoll(DropOf(variant));
        ragdoll.parts[0]->SetAngularVelocity(SpinOf(variant));
        for (Rigidbody* rb : ragdoll.parts) {
            positions.push_back(rb->transform()->position());
            rotations.push_back(rb->transform()->rotation());
        }
    }
    void Reset(int variant) {
        for (size_t i = 0; i < ragdoll.parts.size(); ++i) {
            Rigidbody* rb = ragdoll.parts[i];
            rb->transform()->SetPositionAndRotation(positions[i], rotations[i]);
            rb->SetVelocity(Vector3::zero);
            rb->SetAngularVelocity(Vector3::zero);
        }
        ragdoll.parts[0]->SetAngularVelocity(SpinOf(variant));
    }
    void Run() {
        for (int i = 0; i < kSteps; ++i) runtime.Tick(kDt);
    }
    Runtime runtime;
    pt::Ragdoll ragdoll;
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
};

void BM_StageStep_Engine(benchmark::State& state) {
    // Allocations in steady state: the same world dropped again and again.
    long long allocations = 0;
    {
        EngineScene scene(0);
        for (int run = 0; run < kWarmUpRuns; ++run) scene.Reset(run), scene.Run();
        heap::ScopedCount count;
        scene.Reset(0);
        scene.Run();
        allocations = static_cast<long long>(count.Allocations());
    }
    int variant = 0;
    StepClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<EngineScene>(variant++ % kVariants);
        state.ResumeTiming();
        clock.Start();
        scene->Run();
        clock.Stop();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    Report(state, clock, allocations);
}

// ==== Raw Bullet: the same bodies and joints =====================================================

btTransform Pose(const Vector3& p, const Quaternion& q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}
btVector3 Bt(const Vector3& v) {
    return {v.x, v.y, v.z};
}

btMatrix3x3 Basis(const Vector3& primary, const Vector3& secondary) {
    btVector3 x = Bt(primary).normalized();
    btVector3 y = Bt(secondary);
    y -= x * x.dot(y);
    if (y.length2() < 1e-8f) {
        btVector3 q;
        btPlaneSpace1(x, y, q);
    }
    y.normalize();
    btVector3 z = x.cross(y);
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

btScalar DampingFor(float drag) {
    return static_cast<btScalar>(1.0 - std::pow(1.0 / (1.0 + drag * kDt), 1.0 / kDt));
}

// Bullet multiplies the two objects' frictions; this gives the engine's default material (0.6
// against 0.6, averaged) on every contact.
const btScalar kFriction = std::sqrt(0.6f);

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<btCollisionShape*> shapes;
    std::vector<btCollisionObject*> objects;
    std::vector<btRigidBody*> parts;
    std::vector<btTransform> partStart;
    std::vector<btRigidBody*> movers;
    std::vector<btTypedConstraint*> joints;
    double time = 0;

    explicit RawWorld(int variant) {
        const Vector3 drop = DropOf(variant);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_numIterations = 10;
        world.getSolverInfo().m_restitutionVelocityThreshold = 2;
        const pt::StageLayout& l = pt::Layout();
        auto box = [&](const Vector3& size) {
            Vector3 h = size * 0.5f;
            auto* s = new btBoxShape(Bt(h));
            s->setMargin(std::min(0.04f, std::max(0.001f, std::min({h.x, h.y, h.z}) * 0.2f)));
            shapes.push_back(s);
            return s;
        };
        // Groups as a Bullet game would set them: static boxes meet bodies only; triggers also
        // meet the kinematic movers (a kinematic body entering a trigger reports).
        using P = btBroadphaseProxy;
        auto fixed = [&](const pt::StageBox& b, int flags) {
            auto* o = new btCollisionObject();
            o->setCollisionShape(box(b.size));
            o->setWorldTransform(Pose(b.position, Quaternion::Euler(0, b.yaw, 0)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | flags);
            o->setFriction(kFriction);
            o->forceActivationState(ISLAND_SLEEPING);
            bool trigger = flags & btCollisionObject::CF_NO_CONTACT_RESPONSE;
            world.addCollisionObject(
                o, trigger ? P::SensorTrigger : P::StaticFilter,
                P::AllFilter ^ P::StaticFilter ^ (trigger ? P::SensorTrigger : 0));
            objects.push_back(o);
        };
        for (const pt::StageBox& b : l.statics) fixed(b, 0);
        for (const pt::StageBox& b : l.triggers)
            fixed(b, btCollisionObject::CF_NO_CONTACT_RESPONSE);
        for (const pt::StageMover& m : l.movers) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, box(m.size));
            auto* rb = new btRigidBody(info);
            rb->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            rb->setFriction(kFriction);
            rb->setActivationState(DISABLE_DEACTIVATION);
            rb->setWorldTransform(Pose(pt::MoverPosition(m, 0), Quaternion::identity));
            rb->setInterpolationWorldTransform(rb->getWorldTransform());
            world.addRigidBody(rb, P::KinematicFilter,
                               P::AllFilter ^ P::StaticFilter ^ P::KinematicFilter);
            movers.push_back(rb);
        }
        // The ragdoll: part objects at their joints, bodies at their capsules' centres.
        auto defs = pt::RagdollParts();
        std::vector<Vector3> origin(defs.size());
        for (size_t i = 0; i < defs.size(); ++i) {
            const pt::RagdollPartDef& d = defs[i];
            origin[i] =
                (d.parent < 0 ? drop : origin[static_cast<size_t>(d.parent)]) + d.localPosition;
            btCollisionShape* s;
            float cyl = std::max(0.0f, d.height - 2 * d.radius);
            switch (d.direction) {
                case CapsuleDirection::X:
                    s = new btCapsuleShapeX(d.radius, cyl);
                    break;
                case CapsuleDirection::Z:
                    s = new btCapsuleShapeZ(d.radius, cyl);
                    break;
                default:
                    s = new btCapsuleShape(d.radius, cyl);
                    break;
            }
            shapes.push_back(s);
            btVector3 inertia;
            s->calculateLocalInertia(d.mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(d.mass, nullptr, s, inertia);
            auto* rb = new btRigidBody(info);
            rb->setWorldTransform(Pose(origin[i] + d.capsuleCenter, Quaternion::identity));
            rb->setInterpolationWorldTransform(rb->getWorldTransform());
            rb->setDamping(0, DampingFor(0.05f));
            rb->setSleepingThresholds(0.1f, 0.15f);
            rb->setFriction(kFriction);
            world.addRigidBody(rb);
            parts.push_back(rb);
            partStart.push_back(rb->getWorldTransform());
        }
        for (size_t i = 0; i < defs.size(); ++i) {
            const pt::RagdollPartDef& d = defs[i];
            if (d.joint == pt::PartJoint::None) continue;
            const pt::RagdollPartDef& p = defs[static_cast<size_t>(d.parent)];
            btTransform inA(
                Basis(d.axis, d.joint == pt::PartJoint::Character ? d.swingAxis : Vector3::up),
                btVector3(0, 0, 0));
            btTransform world0(inA.getBasis(), Bt(origin[i]));
            btTransform fa = btTransform(btQuaternion::getIdentity(), -Bt(d.capsuleCenter)) * inA;
            btTransform bodyB =
                Pose(origin[static_cast<size_t>(d.parent)] + p.capsuleCenter, Quaternion::identity);
            btTransform fb = bodyB.inverse() * world0;
            btRigidBody& a = *parts[i];
            btRigidBody& b = *parts[static_cast<size_t>(d.parent)];
            btTypedConstraint* c;
            if (d.joint == pt::PartJoint::Hinge) {
                const btMatrix3x3 toZ(0, 0, 1, 1, 0, 0, 0, 1, 0);
                auto* h =
                    new btHingeConstraint(a, b, btTransform(fa.getBasis() * toZ, fa.getOrigin()),
                                          btTransform(fb.getBasis() * toZ, fb.getOrigin()), false);
                h->setLimit(d.low * Mathf::Deg2Rad, d.high * Mathf::Deg2Rad);
                c = h;
            } else {
                float mid = (d.low + d.high) * 0.5f * Mathf::Deg2Rad;
                btTransform ta = fa;
                ta.setBasis(fa.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), -mid)));
                auto* ct = new btConeTwistConstraint(a, b, ta, fb);
                ct->setLimit(d.swing2 * Mathf::Deg2Rad, d.swing1 * Mathf::Deg2Rad,
                             (d.high - d.low) * 0.5f * Mathf::Deg2Rad);
                c = ct;
            }
            world.addConstraint(c, true);
            joints.push_back(c);
        }
        parts[0]->setAngularVelocity(Bt(SpinOf(variant)));
    }
    ~RawWorld() {
        for (auto* j : joints) world.removeConstraint(j), delete j;
        for (auto* b : parts) world.removeRigidBody(b), delete b;
        for (auto* b : movers) world.removeRigidBody(b), delete b;
        for (auto* o : objects) world.removeCollisionObject(o), delete o;
        for (auto* s : shapes) delete s;
    }
    void Reset(int variant) {
        for (size_t i = 0; i < parts.size(); ++i) {
            parts[i]->setWorldTransform(partStart[i]);
            parts[i]->setInterpolationWorldTransform(partStart[i]);
            parts[i]->setLinearVelocity(btVector3(0, 0, 0));
            parts[i]->setAngularVelocity(btVector3(0, 0, 0));
            parts[i]->activate(true);
        }
        parts[0]->setAngularVelocity(Bt(SpinOf(variant)));
    }
    void Run() {
        for (int i = 0; i < kSteps; ++i) Step();
    }
    void Step() {
        time += kDt;  // game code moves the movers before the step, as the engine's do
        const pt::StageLayout& l = pt::Layout();
        for (size_t i = 0; i < movers.size(); ++i)
            movers[i]->setWorldTransform(
                Pose(pt::MoverPosition(l.movers[i], time), Quaternion::identity));
        world.stepSimulation(kDt, 0, kDt);
        // What a game reads back for its contact reports: the touching pairs.
        int touching = 0;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
            touching += dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
        benchmark::DoNotOptimize(touching);
    }
};

void BM_StageStep_Bullet(benchmark::State& state) {
    long long allocations = 0;
    {
        RawWorld raw(0);
        for (int run = 0; run < kWarmUpRuns; ++run) raw.Reset(run), raw.Run();
        heap::ScopedCount count;
        raw.Reset(0);
        raw.Run();
        allocations = static_cast<long long>(count.Allocations());
    }
    int variant = 0;
    StepClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        auto raw = std::make_unique<RawWorld>(variant++ % kVariants);
        state.ResumeTiming();
        clock.Start();
        raw->Run();
        clock.Stop();
        state.PauseTiming();
        raw.reset();
        state.ResumeTiming();
    }
    Report(state, clock, allocations);
}

// The build of this code goes into the results' context: timings from an unoptimised build say
// little about the engine.
const bool g_buildNamed = [] {
#ifdef NDEBUG
    benchmark::AddCustomContext("ragswing_build", RAGSWING_BUILD_TYPE " (optimised)");
#else
    benchmark::AddCustomContext("ragswing_build", RAGSWING_BUILD_TYPE " (assertions on)");
#endif
    return true;
}();

}  // namespace

BENCHMARK(BM_StageStep_Engine)->Name("BM_StageStep/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageStep_Bullet)->Name("BM_StageStep/bullet")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
