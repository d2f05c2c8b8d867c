// The physics world: set-up, registration of bodies and colliders, transform sync and the step.
//
// Index
//   1. Records
//   2. Set-up and teardown
//   3. Shapes
//   4. Colliders
//   5. Bodies
//   6. The step: poses in, step, poses out
//   7. Queries
//   8. Debug draw

#include "engine/physics/internal/World.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

// ==== 1. Records =================================================================================

ColliderRecord* ObjectRecord::RecordAt(int index) const {
    // A static collider, a trigger and a body with one bare shape have at most one collider, so
    // the index is ignored; for a triangle mesh it can be a triangle number. In a compound it is a
    // child number, which equals the position in solids because RebuildBody adds the children in
    // that order.
    if (kind != Kind::Body || !compound) return collider;
    const auto& solids = body->solids;
    if (index >= 0 && static_cast<size_t>(index) < solids.size())
        return solids[static_cast<size_t>(index)];
    return solids.empty() ? nullptr : solids[0];
}

Collider* ObjectRecord::ColliderAt(int index) const {
    ColliderRecord* r = RecordAt(index);
    return r ? r->collider : nullptr;
}

bool ObjectRecord::isDynamic() const {
    return kind == Kind::Body && !body->kinematic;
}

// Bullet places a body by its centre of mass, the transform by the object's origin; this goes from
// the first to the second. With com (0, 0.5, 0), no rotation and the Bullet body at (0, 2, 0), the
// object is at (0, 1.5, 0). RebuildBody and PushPoses do the reverse by adding the rotated com.
btTransform BodyRecord::ObjectPose() const {
    btTransform t = body->getWorldTransform();
    t.setOrigin(t.getOrigin() - t.getBasis() * ToBt(com));
    return t;
}

namespace {

btTransform PoseOf(const Transform* t) {
    return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

int DepthOf(const Transform* t) {
    int d = 0;
    for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
    return d;
}

bool AncestorsUnscaled(const Transform* t) {
    for (const Transform* p = t->parent(); p; p = p->parent())
        if (p->localScale() != Vector3::one) return false;
    return true;
}

/// The big engines' drag slows v by 1 / (1 + drag·dt) per step; Bullet scales v by
/// (1 − damping)^dt. This is the damping that gives the same slowdown at the fixed step.
btScalar DampingFor(float drag, float dt) {
    // With drag 1 and dt 0.02 one step keeps 1 / 1.02 = 0.9804 of the speed; that to the 50th
    // power is 0.3715, so the damping is 0.6285, and Bullet's 0.3715^0.02 gives 0.9804 again. The
    // result depends on dt, so Step applies the settings anew when dt changes.
    if (drag <= 0 || dt <= 0) return 0;
    double perStep = 1.0 / (1.0 + static_cast<double>(drag) * dt);
    return static_cast<btScalar>(1.0 - std::pow(perStep, 1.0 / dt));
}

// Pairs that can never interact are kept out of the broadphase's pair list, as a Bullet game
// keeps them out with collision groups: a body with its own attached triggers, and the pairs the
// event matrix rules out for as long as both objects stay as they are (two static objects, a
// static or kinematic object against a kinematic one, a trigger and a body-less object). An
// object changes what it is (static, kinematic, dynamic, trigger) only by being rebuilt, which
// puts it into the broadphase afresh. What can change any time (the layer matrix, layers,
// detectCollisions) is judged every step by the near callback instead, so it takes effect at once.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        auto* r0 = static_cast<const ObjectRecord*>(o0->getUserPointer());
        auto* r1 = static_cast<const ObjectRecord*>(o1->getUserPointer());
        if (!r0 || !r1) return true;  // query objects
        // Solids and attached triggers of one body share its BodyRecord. Objects without a body
        // hold null, which must not count as a match, hence the first test.
        if (r0->body && r0->body == r1->body) return false;
        return World::MayEverMeet(r0, r1);
    }
};

class Dispatcher final : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* c) : btCollisionDispatcher(c) {
        setNearCallback(&Near);
    }

    // Rejected pairs drop their contact cache, so a pair that the layer matrix or
    // detectCollisions rules out ends its contact at once instead of keeping stale points.
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& d,
                     const btDispatcherInfo& info) {
        if (!World::LayersMeet(pair.m_pProxy0, pair.m_pProxy1)) {
            if (pair.m_algorithm) {
                // The algorithm lives in memory handed out by the dispatcher, so it is destroyed
                // by hand and given back instead of deleted. The null pointer lets the default
                // callback make a new one if the pair may meet again.
                pair.m_algorithm->~btCollisionAlgorithm();
                d.freeCollisionAlgorithm(pair.m_algorithm);
                pair.m_algorithm = nullptr;
            }
            return;
        }
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }
};

// Bullet's solver grows its work arrays to the largest island it has solved, so a step that brings
// more bodies and contacts together than any before would allocate. They start at a size that
// holds a busy stage (a ragdoll tumbling through a crowd of props), so steps in flight never grow
// them; only a larger crowd still would, once.
class Solver final : public btSequentialImpulseConstraintSolver {
public:
    Solver() {
        constexpr int kBodies = 128;     // bodies in one island
        constexpr int kContacts = 512;   // contact points in one island
        constexpr int kJointRows = 512;  // constraint rows of the joints in one island
        m_tmpSolverBodyPool.reserve(kBodies);
        m_tmpSolverContactConstraintPool.reserve(kContacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * kContacts);
        m_orderTmpConstraintPool.reserve(2 * kContacts);
        m_orderFrictionConstraintPool.reserve(2 * kContacts);
        m_tmpSolverNonContactConstraintPool.reserve(kJointRows);
        m_orderNonContactConstraintPool.reserve(kJointRows);
        m_tmpConstraintSizesPool.reserve(kJointRows);
    }
};

// Friction and bounce of a new contact point from the two colliders' materials.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
    // Bullet has already filled in the product of the two objects' own values when it calls this,
    // so returning early keeps those. The indices matter for compounds, where they pick the child
    // that was touched.
    auto* r0 = static_cast<const ObjectRecord*>(w0->getCollisionObject()->getUserPointer());
    auto* r1 = static_cast<const ObjectRecord*>(w1->getCollisionObject()->getUserPointer());
    if (!r0 || !r1) return false;
    const Collider* c0 = r0->ColliderAt(index0);
    const Collider* c1 = r1->ColliderAt(index1);
    if (!c0 || !c1) return false;
    const PhysicMaterial& m0 = c0->material();
    const PhysicMaterial& m1 = c1->material();
    cp.m_combinedFriction = PhysicMaterial::Combine(m0.dynamicFriction, m1.dynamicFriction,
                                                    m0.frictionCombine, m1.frictionCombine);
    cp.m_combinedRestitution =
        PhysicMaterial::Combine(m0.bounciness, m1.bounciness, m0.bounceCombine, m1.bounceCombine);
    return true;
}

constexpr int kMaterialFlag = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;

const PhysicMaterial kDefaultMaterial;

bool IsDefaultMaterial(const PhysicMaterial& m) {
    const PhysicMaterial& d = kDefaultMaterial;
    // These four fields are the ones CombineMaterials reads. If it starts to use another, that
    // field has to be compared here too, or a collider that differs only in it would count as
    // default.
    return m.dynamicFriction == d.dynamicFriction && m.bounciness == d.bounciness &&
           m.frictionCombine == d.frictionCombine && m.bounceCombine == d.bounceCombine;
}

}  // namespace

// ==== 2. Set-up and teardown =====================================================================

World::World(const PhysicsSettings& settings)
    : settings_(settings),
      gravity_(settings.gravity),
      queriesHitTriggers_(settings.queriesHitTriggers) {
    fixedBody_ = std::make_unique<btRigidBody>(btScalar(0), nullptr, nullptr);
    fixedBody_->setMassProps(btScalar(0), btVector3(0, 0, 0));
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<Dispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<Solver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                          solver_.get(), config_.get());
    filter_ = std::make_unique<PairFilter>();
    // Set before any object is added, because Bullet asks the filter when two boxes begin to
    // overlap and does not judge a pair again once it is listed.
    dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
    dynamics_->setGravity(ToBt(gravity_));
    // Static objects get their boxes updated when they move, not every step.
    dynamics_->setForceUpdateAllAabbs(false);
    btContactSolverInfo& info = dynamics_->getSolverInfo();
    info.m_numIterations = settings_.solverIterations;
    info.m_restitutionVelocityThreshold = settings_.bounceThreshold;
    // Bullet's material callback is one global of the library, the same for every world: set
    // once, so worlds made on several runtimes' threads never write it while another steps.
    static std::once_flag materialCallback;
    std::call_once(materialCallback, [] { gContactAddedCallback = &CombineMaterials; });
}

World::~World() {
    // Joints go first, then colliders, then bodies, so RemoveBody finds no solids or triggers to
    // hand on to another body. Each loop relies on the call inside it taking the last record out
    // of the list.
    shuttingDown_ = true;
    // Components that outlive the world (a world torn down before its scene) forget it.
    while (!joints_.empty()) {
        Joint* j = joints_.back()->joint;
        RemoveJoint(j);
    }
    while (!colliders_.empty()) RemoveCollider(colliders_.back()->collider);
    while (!bodies_.empty()) RemoveBody(bodies_.back()->rb);
}

void World::SetGravity(const Vector3& g) {
    gravity_ = g;
    dynamics_->setGravity(ToBt(g));
    // The bodies opt out of the world's gravity with BT_DISABLE_WORLD_GRAVITY, so the new value
    // has to be given to each one. Dynamic bodies are woken as well: a sleeping crate would
    // otherwise stay in place after gravity turned sideways.
    for (BodyRecord* b : bodies_) {
        ApplyBodySettings(b);
        if (!b->kinematic) b->body->activate(true);
    }
}

// ==== 3. Shapes ==================================================================================

void World::BuildShape(ColliderRecord* r, bool needConvex) {
    // The old shape is freed at once, so a Bullet object or compound that still points to it must
    // be given the new shape, or be rebuilt, before Bullet uses it again. The shape goes before
    // the mesh it reads from. The cases below leave a shape behind, an empty one at worst, so the
    // last line can use it without a null check.
    delete r->shape;
    r->shape = nullptr;
    delete r->mesh;
    r->mesh = nullptr;
    r->builtAsHull = false;
    Collider* c = r->collider;
    const Vector3 scale = c->transform()->lossyScale();
    // The signed scale is stored for TakeBodylessChange to compare with. Boxes, spheres and
    // capsules use its absolute value, while mesh vertices take the signs too, so a mirrored mesh
    // is mirrored in physics.
    r->builtScale = scale;
    const Vector3 s = Abs(scale);
    switch (c->shape()) {
        case Collider::Shape::Box: {
            Vector3 half = Vector3::Scale(Abs(static_cast<BoxCollider*>(c)->size()), s) * 0.5f;
            auto* box = new btBoxShape(ToBt(half));
            float smallest = std::min({half.x, half.y, half.z});
            // Bullet takes the margin out of the box's inside, so the outer size stays. It is a
            // fifth of the smallest half extent, held between 0.001 and 0.04: 0.5 gives 0.1 and is
            // cut to 0.04, while 0.05 gives 0.01. A fixed 0.04 would be more than a thin plate has
            // to give.
            box->setMargin(std::min(0.04f, std::max(0.001f, smallest * 0.2f)));
            r->shape = box;
            break;
        }
        case Collider::Shape::Sphere: {
            // A Bullet sphere cannot be stretched, so the largest axis scale counts: radius 0.5
            // under scale (1, 3, 2) becomes 1.5.
            float radius =
                std::fabs(static_cast<SphereCollider*>(c)->radius()) * std::max({s.x, s.y, s.z});
            r->shape = new btSphereShape(std::max(radius, 0.0001f));
            break;
        }
        case Collider::Shape::Capsule: {
            auto* cap = static_cast<CapsuleCollider*>(c);
            float along, across;
            switch (cap->direction()) {
                case CapsuleDirection::X:
                    along = s.x, across = std::max(s.y, s.z);
                    break;
                case CapsuleDirection::Z:
                    along = s.z, across = std::max(s.x, s.y);
                    break;
                default:
                    along = s.y, across = std::max(s.x, s.z);
                    break;
            }
            float radius = std::max(std::fabs(cap->radius()) * across, 0.0001f);
            // The collider's height includes both round ends, Bullet's only the straight part
            // between them. Height 2 with radius 0.5 leaves 1; height 1 with radius 1 would leave
            // -1 and becomes 0, which is a plain sphere of radius 1.
            float cylinder = std::max(0.0f, std::fabs(cap->height()) * along - 2.0f * radius);
            switch (cap->direction()) {
                case CapsuleDirection::X:
                    r->shape = new btCapsuleShapeX(radius, cylinder);
                    break;
                case CapsuleDirection::Z:
                    r->shape = new btCapsuleShapeZ(radius, cylinder);
                    break;
                default:
                    r->shape = new btCapsuleShape(radius, cylinder);
                    break;
            }
            break;
        }
        case Collider::Shape::Mesh: {
            auto* mc = static_cast<MeshCollider*>(c);
            const auto& verts = mc->vertices();
            if (verts.empty()) {
                Log::Error(
                    "MeshCollider on '{}': the mesh has no vertices; it collides with nothing",
                    c->name());
                r->shape = new btEmptyShape();
                break;
            }
            // Bullet's triangle mesh shape works for static and kinematic objects but not for
            // dynamic ones, so callers ask for a convex shape when the collider belongs to a
            // dynamic body. BodySettingsChanged reads builtAsHull to undo the choice when the body
            // turns kinematic.
            bool hull = mc->convex() || needConvex;
            if (!mc->convex() && needConvex)
                Log::Warning(
                    "MeshCollider on '{}': a triangle mesh cannot move under physics; using its "
                    "convex hull",
                    c->name());
            if (hull) {
                auto* h = new btConvexHullShape();
                // The false puts off working out the bounds until recalcLocalAabb, once after the
                // last point instead of once per point.
                for (const Vector3& v : verts) h->addPoint(ToBt(Vector3::Scale(v, scale)), false);
                h->recalcLocalAabb();
                h->setMargin(mc->inflateMesh() ? std::max(mc->skinWidth(), 0.0f) : 0.004f);
                r->shape = h;
                r->builtAsHull = true;
                break;
            }
            const auto& tris = mc->triangles();
            auto* mesh = new btTriangleMesh();
            int bad = 0;
            // One or two indices left over at the end make no triangle and are not read, but they
            // add 1 to the number in the error. With 7 valid indices, two triangles are built and
            // one is reported.
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                int i0 = tris[i], i1 = tris[i + 1], i2 = tris[i + 2];
                int n = static_cast<int>(verts.size());
                if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) {
                    ++bad;
                    continue;
                }
                mesh->addTriangle(ToBt(Vector3::Scale(verts[static_cast<size_t>(i0)], scale)),
                                  ToBt(Vector3::Scale(verts[static_cast<size_t>(i1)], scale)),
                                  ToBt(Vector3::Scale(verts[static_cast<size_t>(i2)], scale)));
            }
            if (bad > 0 || tris.size() % 3 != 0)
                Log::Error("MeshCollider on '{}': {} triangles name missing vertices; skipped",
                           c->name(), bad + (tris.size() % 3 != 0 ? 1 : 0));
            if (mesh->getNumTriangles() == 0) {
                delete mesh;
                Log::Error(
                    "MeshCollider on '{}': the mesh has no triangles; it collides with nothing",
                    c->name());
                r->shape = new btEmptyShape();
                break;
            }
            r->mesh = mesh;
            // The shape reads its triangles from the mesh without copying them, so the record owns
            // both and keeps the mesh as long as the shape.
            r->shape = new btBvhTriangleMeshShape(mesh, true);
            break;
        }
    }
    r->shape->setUserPointer(r);
}

// ==== 4. Colliders ===============================================================================

BodyRecord* World::FindBodyFor(const Collider* c, const Rigidbody* excluding) const {
    // The nearest body wins, starting with the collider's own object. An inactive object is passed
    // over instead of ending the search, and a Rigidbody counts only while it has a record in this
    // world. RemoveBody passes its own body as excluding, so that its colliders find the next one
    // up.
    for (const Transform* t = c->transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) continue;
        for (Component* comp : go->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp))
                if (rb != excluding && rb->record_ && rb->world_ == this) return rb->record_;
    }
    return nullptr;
}

btTransform World::ColliderWorldPose(const ColliderRecord* r) const {
    const Transform* t = r->collider->transform();
    btTransform pose = PoseOf(t);
    // The centre is in local units, so it takes the signed scale before the rotation: centre (0,
    // 1, 0) under scale 2 lies two units along the object's own Y axis.
    Vector3 offset = Vector3::Scale(r->collider->center(), t->lossyScale());
    pose.setOrigin(pose.getOrigin() + pose.getBasis() * ToBt(offset));
    return pose;
}

void World::AddCollider(Collider* c) {
    // A second call does nothing. The shape has to be built before Attach, which hands it to a new
    // object or to the body's shape.
    if (c->record_) return;
    auto* r = new ColliderRecord();
    r->collider = c;
    r->transform = c->transform();
    r->gameObject = c->gameObject();
    r->id = c->GetInstanceID();
    c->record_ = r;
    c->world_ = this;
    colliders_.push_back(r);
    BodyRecord* body = FindBodyFor(c, nullptr);
    BuildShape(r, body && !body->kinematic);
    Attach(r, body);
}

void World::RemoveCollider(Collider* c) {
    ColliderRecord* r = c->record_;
    if (!r) return;
    // Detach comes before the deletes because the Bullet object or compound still points to the
    // shape. The contacts end last, when the collider is out of the world and its record is gone,
    // so exit hooks meet a finished state.
    Detach(r);
    std::erase(colliders_, r);
    c->record_ = nullptr;
    c->world_ = nullptr;
    delete r->shape;
    delete r->mesh;
    delete r;
    EndContactsOf(c);
}

void World::MaterialChanged(Collider* c) {
    ColliderRecord* r = c->record_;
    // A trigger gives no contact response, so its material has no effect. On a body all solids are
    // looked at again, since one special material among them decides for the whole object.
    if (!r || c->isTrigger()) return;
    if (r->own.object)
        ApplyMaterials(r->own.object, std::span<ColliderRecord* const>(&r, 1));
    else if (r->body)
        ApplyMaterials(r->body->body, r->body->solids);
}

// Bullet combines two objects' frictions and bounces by multiplying them, and asks the material
// callback only when one of the two objects wants it. An object whose colliders all have the
// default material carries the square roots of the default's values, so that two of them meet
// with the default's own values without a callback; any other material sends every contact of
// its object through the callback, which combines the two colliders' materials exactly.
void World::ApplyMaterials(btCollisionObject* o, std::span<ColliderRecord* const> colliders) {
    bool allDefault = true;
    for (const ColliderRecord* r : colliders)
        allDefault = allDefault && IsDefaultMaterial(r->collider->material());
    // For a default friction of 0.36, say, both objects carry 0.6, and Bullet's product is 0.36
    // again. An empty list counts as all default.
    o->setFriction(std::sqrt(kDefaultMaterial.dynamicFriction));
    o->setRestitution(std::sqrt(kDefaultMaterial.bounciness));
    int flags = o->getCollisionFlags();
    o->setCollisionFlags(allDefault ? flags & ~kMaterialFlag : flags | kMaterialFlag);
}

void World::ColliderChanged(Collider* c, bool triggerFlag) {
    ColliderRecord* r = c->record_;
    if (!r) return;
    if (triggerFlag) {
        // A collider that turns into a trigger (or back) ends its contacts and starts afresh.
        RemoveCollider(c);
        AddCollider(c);
        return;
    }
    // The body is remembered because Detach clears r->body. Detach has to come before BuildShape,
    // so that nothing uses the old shape when it is freed.
    BodyRecord* body = r->body;
    Detach(r);
    BuildShape(r, body && !body->kinematic);
    Attach(r, body);
}

// Makes the Bullet object of a collider that is not part of a body's shape: a trigger, or a solid
// without a body. r->body must be set beforehand, since it decides between a kinematic object that
// rides along and a static one.
void World::CreateOwnObject(ColliderRecord* r) {
    Collider* c = r->collider;
    auto* o = new btCollisionObject();
    o->setCollisionShape(r->shape);
    int flags = c->isTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    flags |= r->body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags);
    if (!c->isTrigger()) ApplyMaterials(o, std::span<ColliderRecord* const>(&r, 1));
    r->own.kind = c->isTrigger() ? ObjectRecord::Kind::Trigger : ObjectRecord::Kind::Static;
    r->own.object = o;
    r->own.body = r->body;
    r->own.collider = r;
    r->own.layer = c->gameObject()->layer();
    o->setUserPointer(&r->own);
    if (r->body) {
        // Rides on its body: placed from the body's pose before every step.
        btTransform bodyPose = PoseOf(r->body->rb->transform());
        // The offset from the body is taken here from the transforms and reused by
        // PlaceAttachedTriggers. A trigger one unit above an unturned body has local (0, 1, 0), so
        // when the body falls to y = 3 it is placed at y = 4.
        r->local = bodyPose.inverse() * ColliderWorldPose(r);
        o->setWorldTransform(r->body->inWorld ? r->body->ObjectPose() * r->local
                                              : ColliderWorldPose(r));
        // The world refreshes the boxes of active objects only, so a riding trigger must not fall
        // asleep. A static object may rest, and PushPoses updates its box when it moves.
        o->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        o->setWorldTransform(ColliderWorldPose(r));
        o->forceActivationState(ISLAND_SLEEPING);
    }
    dynamics_->addCollisionObject(o, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    SyncFilter(r->own);
}

void World::DestroyOwnObject(ColliderRecord* r) {
    if (!r->own.object) return;
    dynamics_->removeCollisionObject(r->own.object);
    delete r->own.object;
    r->own.object = nullptr;
}

void World::Attach(ColliderRecord* r, BodyRecord* body) {
    r->body = body;
    // A trigger gets its own object even on a body, because having no contact response is a flag
    // of a whole object, not of one child of a compound. Solids on a body go into its shape, which
    // takes a full RebuildBody; solids without a body become static objects.
    if (r->collider->isTrigger()) {
        CreateOwnObject(r);
        if (body)
            body->triggers.push_back(r);
        else
            bodyless_.push_back({r->transform, r});
    } else if (body) {
        body->solids.push_back(r);
        RebuildBody(body);
    } else {
        CreateOwnObject(r);
        bodyless_.push_back({r->transform, r});
    }
}

void World::Detach(ColliderRecord* r) {
    BodyRecord* body = r->body;
    // Asks whether an object exists, not isTrigger(), because the collider's flag may already hold
    // its new value when ColliderChanged leads here. A record that RemoveBody has stripped has
    // neither object nor body, and then there is nothing to undo.
    if (r->own.object) {
        DestroyOwnObject(r);
        if (body)
            std::erase(body->triggers, r);
        else
            std::erase_if(bodyless_, [r](const Bodyless& x) { return x.record == r; });
    } else if (body) {
        std::erase(body->solids, r);
        RebuildBody(body);
    }
    r->body = nullptr;
}

void World::PlaceAttachedTriggers(BodyRecord* b) {
    if (b->triggers.empty()) return;
    btTransform pose = b->ObjectPose();
    for (ColliderRecord* r : b->triggers) r->own.object->setWorldTransform(pose * r->local);
}

// ==== 5. Bodies ==================================================================================

void World::AddBody(Rigidbody* rb) {
    if (rb->record_) return;
    auto* b = new BodyRecord();
    b->rb = rb;
    b->transform = rb->transform();
    b->gameObject = rb->gameObject();
    rb->record_ = b;
    rb->world_ = this;
    b->empty = new btEmptyShape();
    // Mass 0 and the empty shape are placeholders; RebuildBody below gives the body its mass,
    // shape, flags and pose. There is no motion state, so poses go in and out through PushPoses
    // and WriteBack instead.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b->empty);
    b->body = new btRigidBody(info);
    b->obj.kind = ObjectRecord::Kind::Body;
    b->obj.body = b;
    b->obj.object = b->body;
    b->obj.layer = rb->gameObject()->layer();
    b->body->setUserPointer(&b->obj);
    b->depth = DepthOf(rb->transform());
    b->unscaledAncestors = AncestorsUnscaled(rb->transform());
    b->kinematic = rb->isKinematic_;
    bodies_.push_back(b);
    bodiesSorted_ = false;

    // Colliders below that belonged to a body further up (or were static) now belong here.
    Transform* t = rb->transform();
    for (size_t i = 0; i < colliders_.size(); ++i) {
        ColliderRecord* r = colliders_[i];
        if (r->body == b || !r->collider->transform()->IsChildOf(t)) continue;
        // Colliders with a nearer body of their own stay there. With an arm below a torso, both
        // with bodies, adding the torso's body takes the torso's colliders but leaves the arm's to
        // the arm.
        if (FindBodyFor(r->collider, nullptr) != b) continue;
        Detach(r);
        // Among solids only meshes depend on the kind of body: one built as static triangles must
        // become a hull before it joins a dynamic body. Detach has already let go of the old
        // shape.
        if (!r->collider->isTrigger() && r->collider->shape() == Collider::Shape::Mesh)
            BuildShape(r, !b->kinematic);
        Attach(r, b);
    }
    // Needed even if no collider came along: this puts the body into the world, with the empty
    // shape if it has no solids. The velocities set next are those that were stored while there
    // was no record.
    RebuildBody(b);
    b->body->setLinearVelocity(ToBt(rb->velocity_));
    b->body->setAngularVelocity(ToBt(rb->angularVelocity_));
    TryBuildPendingJoints();
}

void World::RemoveBody(Rigidbody* rb) {
    BodyRecord* b = rb->record_;
    if (!b) return;
    while (!b->joints.empty()) UnbuildJoint(b->joints.back());
    // Its colliders: those going out with the object leave (with exits); the rest move to the
    // next body up, or become static.
    std::vector<ColliderRecord*> mine = b->solids;
    // Copied because both lists are cleared below, before the colliders are handed on.
    mine.insert(mine.end(), b->triggers.begin(), b->triggers.end());
    if (b->inWorld) dynamics_->removeRigidBody(b->body);
    b->inWorld = false;
    b->solids.clear();
    b->triggers.clear();
    rb->record_ = nullptr;
    // Those that stay move first; the others leave last, because their exit hooks may change
    // anything (and so are checked again before each goes).
    std::vector<Ref<Collider>> leaving;
    for (ColliderRecord* r : mine) {
        Collider* c = r->collider;
        if (r->own.object) DestroyOwnObject(r);
        r->body = nullptr;
        if (!c->gameObject()->activeInHierarchy() || c->IsDestroyPending()) {
            // A leaving record now has neither object nor body and is just an entry in colliders_,
            // so the later RemoveCollider finds nothing left to detach.
            leaving.emplace_back(c);
            continue;
        }
        BodyRecord* next = FindBodyFor(c, rb);
        // The next body may be of another kind, or there may be none. A non-convex mesh that was a
        // hull on a dynamic body turns back into triangles when it becomes static.
        BuildShape(r, next && !next->kinematic);
        Attach(r, next);
    }
    std::erase(bodies_, b);
    rb->world_ = nullptr;
    rb->velocity_ = Vector3::zero;
    rb->angularVelocity_ = Vector3::zero;
    // The body goes before the shapes it points to. All of this is done before the leaving
    // colliders raise their exit hooks, so hooks find a world without this body.
    delete b->body;
    delete b->compound;
    delete b->empty;
    delete b;
    for (const Ref<Collider>& c : leaving)
        if (c && c->record_) RemoveCollider(c.get());
}

void World::BodySettingsChanged(Rigidbody* rb, bool massOrShape) {
    BodyRecord* b = rb->record_;
    if (!b) return;
    bool kinematic = rb->isKinematic_;
    if (kinematic != b->kinematic) {
        // Keep the pose: the transform holds it (written back after every step).
        b->kinematic = kinematic;
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        // Comparing builtAsHull with kinematic picks the meshes of the wrong kind: hulls on a body
        // that is now kinematic, triangles on one that is now dynamic. Convex meshes are hulls
        // either way and stay.
        for (ColliderRecord* r : b->solids)
            if (r->collider->shape() == Collider::Shape::Mesh &&
                !static_cast<MeshCollider*>(r->collider)->convex() && r->builtAsHull == kinematic)
                BuildShape(r, !kinematic);
        // Mass, inertia and collision flags depend on being kinematic, so the switch needs the
        // full rebuild even when the caller passed false.
        massOrShape = true;
    }
    if (massOrShape) {
        RebuildBody(b);
        return;
    }
    ApplyBodySettings(b);
}

void World::ApplyBodySettings(BodyRecord* b) {
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body;
    const float dt = lastDt_;
    body->setDamping(DampingFor(rb->drag_, dt), DampingFor(rb->angularDrag_, dt));
    int f = rb->constraints_;
    // A factor of 0 stops forces and the solver from moving the body along that axis.
    // kFreezePositionY alone, bit value 4, gives (1, 0, 1).
    body->setLinearFactor(btVector3((f & kFreezePositionX) ? 0 : 1, (f & kFreezePositionY) ? 0 : 1,
                                    (f & kFreezePositionZ) ? 0 : 1));
    body->setAngularFactor(btVector3((f & kFreezeRotationX) ? 0 : 1, (f & kFreezeRotationY) ? 0 : 1,
                                     (f & kFreezeRotationZ) ? 0 : 1));
    // Without this flag Bullet would give a dynamic body the world's gravity when it is added to
    // the world, and switching useGravity off would be lost.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(rb->useGravity_ && !b->kinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
    body->setSleepingThresholds(settings_.sleepLinearVelocity, settings_.sleepAngularVelocity);
    b->obj.layer = rb->gameObject()->layer();
    SyncFilters(b);
}

// Sets up the Bullet body anew from the Rigidbody and its solids: centre of mass, shape, mass,
// flags and pose. This happens out of the world, since Bullet files a body by its flags when it is
// added. The pose comes from the transform, the velocities are left alone, and triggers and joints
// are brought into line last.
void World::RebuildBody(BodyRecord* b) {
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body;
    if (b->inWorld) dynamics_->removeRigidBody(body);
    b->inWorld = false;

    const Transform* t = rb->transform();
    const btTransform objectPose = PoseOf(t);
    const btTransform inverse = objectPose.inverse();
    b->scale = t->lossyScale();

    // Centre of mass: given, or the volume-weighted middle of the colliders.
    Vector3 com = rb->centerOfMass_;
    if (rb->automaticCenterOfMass_) {
        btVector3 sum(0, 0, 0);
        btScalar weight = 0;
        for (ColliderRecord* r : b->solids) {
            btVector3 mn, mx;
            r->shape->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 e = mx - mn;
            // The weight is the volume of the shape's bounding box, not of the shape itself. A box
            // of volume 1 at x = 0 and one of volume 2 at x = 3 put the centre at x = 2. The lower
            // bound lets flat shapes count a little, so the total is zero only without solids.
            btScalar w = std::max(e.x() * e.y() * e.z(), btScalar(1e-9));
            sum += (inverse * ColliderWorldPose(r)).getOrigin() * w;
            weight += w;
        }
        com = weight > 0 ? FromBt(sum / weight) : Vector3::zero;
    }
    b->com = com;

    btCollisionShape* shape = b->empty;
    b->obj.compound = false;
    b->obj.collider = b->solids.empty() ? nullptr : b->solids[0];
    if (b->solids.size() == 1) {
        btTransform rel = inverse * ColliderWorldPose(b->solids[0]);
        btQuaternion q = rel.getRotation();
        // A bare shape has no offset of its own, so it serves only if it sits unturned at the
        // centre of mass. A w near 1 or -1 means no rotation. With an automatic centre of mass a
        // single collider has no offset, so just a rotation leads to a compound.
        bool aligned = std::fabs(std::fabs(q.w()) - 1) < 1e-6f &&
                       (rel.getOrigin() - ToBt(com)).length2() < 1e-12f;
        if (aligned) shape = b->solids[0]->shape;
    }
    if (shape == b->empty && !b->solids.empty()) {
        delete b->compound;
        b->compound = new btCompoundShape(b->solids.size() > 4, static_cast<int>(b->solids.size()));
        // Children are placed relative to the centre of mass: with com (0, 1, 0), a collider at
        // (0, 1.5, 0) becomes a child at (0, 0.5, 0). Their order must stay that of solids,
        // because RecordAt and FollowChildColliders look colliders up by child number.
        btTransform shift(btQuaternion::getIdentity(), -ToBt(com));
        for (ColliderRecord* r : b->solids)
            b->compound->addChildShape(shift * (inverse * ColliderWorldPose(r)), r->shape);
        shape = b->compound;
        b->obj.compound = true;
    }
    body->setCollisionShape(shape);

    // Bullet marks a body built without mass as static; ours are never static.
    ApplyMaterials(body, b->solids);
    int flags = body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    if (b->kinematic) {
        body->setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        // A kinematic body must stay active, or Bullet would stop working out its speed while the
        // transform moves it.
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        float mass = std::max(rb->mass_, 1e-7f);
        btVector3 inertia(0, 0, 0);
        if (shape == b->empty)
            inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a ball of half a unit
        else
            shape->calculateLocalInertia(mass, inertia);
        body->setMassProps(mass, inertia);
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0);
    }
    btTransform pose = objectPose;
    pose.setOrigin(objectPose.getOrigin() + objectPose.getBasis() * ToBt(com));
    body->setWorldTransform(pose);
    // Bullet takes a kinematic body's velocity from the distance between this earlier pose and the
    // new one, so setting both keeps a rebuild from looking like a move.
    body->setInterpolationWorldTransform(pose);
    body->updateInertiaTensor();
    ApplyBodySettings(b);
    dynamics_->addRigidBody(body);
    b->inWorld = true;
    SyncFilters(b);
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(rb->useGravity_ && !b->kinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
    PlaceAttachedTriggers(b);
    RebuildJointsOf(b);
}

// ==== 6. The step ================================================================================

void World::Step(float dt) {
    // The order matters: changed transforms go in before Bullet moves anything, and hooks run
    // last, when the transforms hold the new poses and the step itself is over.
    if (dt <= 0) return;
    if (dt != lastDt_) {
        lastDt_ = dt;
        for (BodyRecord* b : bodies_) ApplyBodySettings(b);
    }
    PushPoses();
    ApplyHingeSprings(dt);
    // One Bullet step per engine step: no sub-steps, no interpolation.
    dynamics_->stepSimulation(dt, 0, dt);
    WriteBack();
    CheckBrokenJoints();
    CollectContacts();
    DispatchEvents();
}

// A static collider or body-less trigger whose transform game code changed: takes the change
// (clears the flag), follows a new layer and rebuilds the shape for a new scale.
void World::TakeBodylessChange(ColliderRecord* r) {
    Transform* t = r->transform;
    t->hasChanged = false;
    r->own.layer = r->gameObject->layer();
    SyncFilter(r->own);
    if (t->lossyScale() != r->builtScale) {
        BuildShape(r, false);
        r->own.object->setCollisionShape(r->shape);
    }
}

void World::PushPoses() {
    if (!bodiesSorted_) {
        std::stable_sort(bodies_.begin(), bodies_.end(), [](BodyRecord* a, BodyRecord* b) {
            // Parents come before children, because WriteBack works out a child's local pose from
            // its parent's finished world pose. The instance id settles ties.
            if (a->depth != b->depth) return a->depth < b->depth;
            return a->rb->GetInstanceID() < b->rb->GetInstanceID();
        });
        bodiesSorted_ = true;
    }
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyRecord* b = bodies_[i];
        btRigidBody* body = b->body;
        Transform* t = b->transform;
        if (t->hasChanged) {
            t->hasChanged = false;
            b->obj.layer = b->gameObject->layer();
            SyncFilter(b->obj);
            int depth = DepthOf(t);
            if (depth != b->depth) b->depth = depth, bodiesSorted_ = false;
            b->unscaledAncestors = AncestorsUnscaled(t);
            if (t->lossyScale() != b->scale) {
                // The scale is baked into the shapes, so the solids get new ones, and RebuildBody
                // then replaces the compound that points to the old ones.
                for (ColliderRecord* r : b->solids) BuildShape(r, !b->kinematic);
                RebuildBody(b);
            }
            btTransform pose = PoseOf(t);
            pose.setOrigin(pose.getOrigin() + pose.getBasis() * ToBt(b->com));
            // For a kinematic body only this pose changes, and Bullet turns its distance from the
            // interpolation pose into a velocity that pushes others: 0.1 units in a 0.02 s step
            // count as 5 units per second. A teleported dynamic body gets both poses below and
            // keeps the velocity it had.
            body->setWorldTransform(pose);
            if (!b->kinematic) {
                // Game code placed a dynamic body: a teleport that keeps its velocity.
                body->setInterpolationWorldTransform(pose);
                body->activate(true);
            }
        }
        // Applied after a transform change, so a requested move wins over it. Starting from
        // ObjectPose keeps whichever half was not asked for, and the turn is about the object's
        // origin, not its centre of mass, because com is added back with the new rotation.
        if (b->hasMovePosition || b->hasMoveRotation) {
            btTransform pose = b->ObjectPose();
            if (b->hasMovePosition) pose.setOrigin(ToBt(b->movePosition));
            if (b->hasMoveRotation) pose.setRotation(ToBt(b->moveRotation));
            pose.setOrigin(pose.getOrigin() + pose.getBasis() * ToBt(b->com));
            body->setWorldTransform(pose);
            if (!b->kinematic) body->setInterpolationWorldTransform(pose);
            body->activate(true);
            b->hasMovePosition = b->hasMoveRotation = false;
            // WriteBack passes over kinematic bodies, whose transform normally leads; this asks it
            // to copy the pose back once.
            b->writeBack = true;
        }
        if (b->obj.compound) FollowChildColliders(b);
        // An attached trigger's object may change layer while its transform only follows the
        // body's: its layer is read every step.
        for (ColliderRecord* r : b->triggers)
            if (const int layer = r->gameObject->layer(); layer != r->own.layer) {
                r->own.layer = layer;
                SyncFilter(r->own);
            }
        PlaceAttachedTriggers(b);
        b->startVelocity = b->kinematic ? Vector3::zero : FromBt(body->getLinearVelocity());
    }
    for (size_t i = 0; i < bodyless_.size(); ++i) {
        if (!bodyless_[i].transform->hasChanged) continue;
        ColliderRecord* r = bodyless_[i].record;
        TakeBodylessChange(r);
        btCollisionObject* o = r->own.object;
        if (r->own.isTrigger()) {
            o->setWorldTransform(ColliderWorldPose(r));
            // A body-less trigger's object sleeps, so the world does not refresh its box by
            // itself.
            dynamics_->updateSingleAabb(o);
            continue;
        }
        btTransform pose = ColliderWorldPose(r);
        const btTransform& was = o->getWorldTransform();
        bool moved = (pose.getOrigin() - was.getOrigin()).length2() > 0 ||
                     pose.getRotation() != was.getRotation();
        if (!moved) continue;
        // A static collider that game code moves wakes what it runs into, as a kinematic one
        // would (it still pushes with no speed of its own).
        if (!(o->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT)) {
            o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            o->forceActivationState(DISABLE_DEACTIVATION);
        }
        o->setWorldTransform(pose);
        dynamics_->updateSingleAabb(o);
    }
}

// Colliders on child objects that game code moves relative to their body move in its compound
// shape (the centre of mass stays where it was computed).
void World::FollowChildColliders(BodyRecord* b) {
    const Transform* bt = b->transform;
    btTransform inverse;
    bool haveInverse = false;
    const btTransform shift(btQuaternion::getIdentity(), -ToBt(b->com));
    for (size_t i = 0; i < b->solids.size(); ++i) {
        ColliderRecord* r = b->solids[i];
        const Transform* t = r->transform;
        if (t == bt || !t->hasChanged) continue;
        if (!haveInverse) inverse = PoseOf(bt).inverse(), haveInverse = true;
        btTransform child = shift * (inverse * ColliderWorldPose(r));
        const btTransform& was = b->compound->getChildTransform(static_cast<int>(i));
        // The child's changed flag is not cleared here, so this comparison keeps a child that has
        // not moved from waking the body each step. 1e-12 is a squared distance, one millionth of
        // a unit.
        if ((child.getOrigin() - was.getOrigin()).length2() < 1e-12f &&
            child.getRotation().dot(was.getRotation()) > 1 - 1e-7f)
            continue;
        b->compound->updateChildTransform(static_cast<int>(i), child, true);
        b->body->activate(true);
    }
}

void World::WriteBack() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyRecord* b = bodies_[i];
        btRigidBody* body = b->body;
        if (b->kinematic) {
            if (!b->writeBack) continue;
            b->writeBack = false;
        } else {
            // Bullet does not move a sleeping body, so its transform is left alone.
            if (!body->isActive()) continue;
            float maxW = b->rb->maxAngularVelocity_ >= 0 ? b->rb->maxAngularVelocity_
                                                         : settings_.maxAngularVelocity;
            btVector3 w = body->getAngularVelocity();
            btScalar w2 = w.length2();
            // Both sides are squared, which saves the root for bodies under the cap. Only the
            // length changes, not the axis: a speed of 14 under a cap of 7 is halved.
            if (w2 > maxW * maxW) body->setAngularVelocity(w * (maxW / std::sqrt(w2)));
        }
        btTransform pose = b->ObjectPose();
        const Vector3 p = FromBt(pose.getOrigin());
        const Quaternion q = FromBt(pose.getRotation());
        Transform* t = b->transform;
        if (Transform* parent = t->parent(); parent && b->unscaledAncestors) {
            // With no scale above, the local pose follows from the parent's world pose (already
            // written when the parent is a body: parents come first) without walking the chain.
            const Quaternion toParent = Quaternion::Inverse(parent->rotation());
            // For example, a parent at (1, 0, 0) turned 180 degrees about Y and a body at the
            // world origin give a difference of (-1, 0, 0), which the inverse rotation turns into
            // the local position (1, 0, 0).
            t->SetLocalPositionAndRotation(toParent * (p - parent->position()), toParent * q);
        } else {
            t->SetPositionAndRotation(p, q);
        }
        // Otherwise the next PushPoses would take this write for a teleport by game code and wake
        // the body each step, so it could not fall asleep.
        t->hasChanged = false;
    }
}

// ==== 7. Queries =================================================================================

namespace {

// Decides for rays and overlaps which objects take part. Mask 8 accepts layer 3, since 8 >> 3 = 1,
// and -1 accepts all 32 layers. Objects without a record are refused, and so are a body's solids
// and attached triggers while its detectCollisions is off.
struct QueryFilter {
    int32_t mask;
    bool triggers;
    bool Accept(const btCollisionObject* o) const {
        auto* r = static_cast<const ObjectRecord*>(o->getUserPointer());
        if (!r) return false;
        if (!((static_cast<uint32_t>(mask) >> (r->layer & 31)) & 1u)) return false;
        if (r->isTrigger() && !triggers) return false;
        if (r->body && !r->body->rb->detectCollisions()) return false;
        return true;
    }
};

// Bullet fills in the shape info for compounds and triangle meshes; a lone convex shape has none,
// and 0 stands for its one collider.
int ChildIndexOf(const btCollisionWorld::LocalRayResult& r) {
    return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
}

struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // Bullet reports a hit here only if it is no farther than the best so far, so the child
        // stored last belongs to the final hit. The base class does not keep it.
        child = ChildIndexOf(r);
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    QueryFilter filter;
    int child = 0;
};

// Collects the hits of one ray in one of two ways: with grow set, each is appended to that vector
// and out is ignored; without it, hits go into the fixed span, which allocates nothing.
struct AllRays final : btCollisionWorld::RayResultCallback {
    AllRays(const btVector3& from, const btVector3& to, float length, QueryFilter f,
            std::span<RaycastHit> o, std::vector<RaycastHit>* g)
        : from(from), to(to), length(length), filter(f), out(o), grow(g) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        auto* rec = static_cast<const ObjectRecord*>(r.m_collisionObject->getUserPointer());
        RaycastHit hit;
        hit.distance = r.m_hitFraction * length;
        hit.point = FromBt(from.lerp(to, r.m_hitFraction));
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        hit.normal = FromBt(n.normalized());
        hit.collider = rec->ColliderAt(ChildIndexOf(r));
        hit.rigidbody = rec->body ? rec->body->rb : nullptr;
        if (grow) {
            grow->push_back(hit);
        } else if (count < out.size()) {
            out[count++] = hit;
        } else {
            // Full: keep the nearest ones.
            auto far = std::max_element(out.begin(), out.end(),
                                        [](auto& a, auto& b) { return a.distance < b.distance; });
            if (far->distance > hit.distance) *far = hit;
        }
        return m_closestHitFraction;  // go on: every hit counts
    }
    btVector3 from, to;
    float length;
    QueryFilter filter;
    std::span<RaycastHit> out;
    std::vector<RaycastHit>* grow;
    size_t count = 0;
};

struct SphereOverlap final : btCollisionWorld::ContactResultCallback {
    SphereOverlap(QueryFilter f, const btCollisionObject* q, std::vector<Collider*>* o)
        : filter(f), query(q), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != query && filter.Accept(o);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet can also report shapes that are close but apart, with a positive distance; those
        // do not count.
        if (cp.getDistance() > 0) return 0;
        bool firstIsQuery = w0->getCollisionObject() == query;
        const btCollisionObject* other =
            firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
        auto* rec = static_cast<const ObjectRecord*>(other->getUserPointer());
        if (!rec) return 0;
        Collider* c = rec->ColliderAt(firstIsQuery ? i1 : i0);
        if (!c) return 0;
        ++hits;
        // One collider can give several contact points, for instance a mesh touched by the sphere
        // at several triangles, so it is listed once.
        if (out && std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
        return 0;
    }
    QueryFilter filter;
    const btCollisionObject* query;
    std::vector<Collider*>* out;
    int hits = 0;
};

}  // namespace

bool World::Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, int32_t mask,
                    QueryTriggerInteraction q, RaycastHit* hit) const {
    Vector3 d = dir.normalized();
    // A unit vector has squared length 1, so less than 0.5 means the direction could not be
    // normalized, as with a zero vector. Written as !(maxDistance > 0), the test also turns away
    // NaN.
    if (d.sqrMagnitude() < 0.5f || !(maxDistance > 0)) return false;
    // Keeps the end point finite for an infinite maxDistance. Hit fractions are multiplied by this
    // shortened length, not by maxDistance.
    float length = std::min(maxDistance, Physics::kMaxRayDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + d * length);
    bool triggers = q == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers_
                                                            : q == QueryTriggerInteraction::Collide;
    ClosestRay cb(from, to, {mask, triggers});
    dynamics_->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        auto* rec = static_cast<const ObjectRecord*>(cb.m_collisionObject->getUserPointer());
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = FromBt(cb.m_hitNormalWorld.normalized());
        hit->distance = cb.m_closestHitFraction * length;
        hit->collider = rec->ColliderAt(cb.child);
        hit->rigidbody = rec->body ? rec->body->rb : nullptr;
    }
    return true;
}

int World::RaycastAll(const Vector3& origin, const Vector3& dir, float maxDistance, int32_t mask,
                      QueryTriggerInteraction q, std::span<RaycastHit> out,
                      std::vector<RaycastHit>* grow) const {
    Vector3 d = dir.normalized();
    if (d.sqrMagnitude() < 0.5f || !(maxDistance > 0)) return 0;
    float length = std::min(maxDistance, Physics::kMaxRayDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + d * length);
    bool triggers = q == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers_
                                                            : q == QueryTriggerInteraction::Collide;
    AllRays cb(from, to, length, {mask, triggers}, out, grow);
    dynamics_->rayTest(from, to, cb);
    auto nearer = [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; };
    if (grow) {
        // Bullet does not promise to report hits in order along the ray, hence the sort. The sort
        // and the returned count take in the whole vector, so it has to come in empty for the
        // result to be this ray's hits alone.
        std::stable_sort(grow->begin(), grow->end(), nearer);
        return static_cast<int>(grow->size());
    }
    std::stable_sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(cb.count), nearer);
    return static_cast<int>(cb.count);
}

int World::OverlapSphere(const Vector3& center, float radius, int32_t mask,
                         QueryTriggerInteraction q, std::vector<Collider*>* out) const {
    if (!(radius > 0)) return 0;
    bool triggers = q == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers_
                                                            : q == QueryTriggerInteraction::Collide;
    btSphereShape sphere(radius);
    // The probe lives on the stack and is not added to the world, so PairFilter is not asked about
    // it and SphereOverlap does the filtering. It carries no ObjectRecord.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    SphereOverlap cb({mask, triggers}, &probe, out);
    dynamics_->contactTest(&probe, cb);
    return out ? static_cast<int>(out->size()) : cb.hits;
}

// ==== 8. Debug draw ==============================================================================

namespace {

class DebugLines final : public btIDebugDraw {
public:
    explicit DebugLines(PhysicsDebugDraw& s, int mode) : sink(s), mode_(mode) {}
    void drawLine(const btVector3& a, const btVector3& b, const btVector3& color) override {
        sink.Line(FromBt(a), FromBt(b), Color(color.x(), color.y(), color.z(), 1));
    }
    void drawContactPoint(const btVector3& p, const btVector3& n, btScalar, int,
                          const btVector3& color) override {
        // A contact is drawn as a line of fixed length, 0.2 units along its normal, whatever its
        // depth.
        sink.Line(FromBt(p), FromBt(p + n * 0.2f), Color(color.x(), color.y(), color.z(), 1));
    }
    void reportErrorWarning(const char* text) override { Log::Warning("physics: {}", text); }
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int m) override { mode_ = m; }
    int getDebugMode() const override { return mode_; }

private:
    PhysicsDebugDraw& sink;
    int mode_;
};

}  // namespace

void World::DebugDraw(PhysicsDebugDraw& sink, bool shapes, bool contacts) {
    int mode = (shapes ? btIDebugDraw::DBG_DrawWireframe : 0) |
               (contacts ? btIDebugDraw::DBG_DrawContactPoints : 0);
    DebugLines lines(sink, mode);
    // Bullet keeps the pointer, and lines is gone when this function returns, so the drawer is
    // taken off again below.
    dynamics_->setDebugDrawer(&lines);
    dynamics_->debugDrawWorld();
    dynamics_->setDebugDrawer(nullptr);
}

}  // namespace engine::physics_detail
