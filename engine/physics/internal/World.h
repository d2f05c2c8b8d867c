#pragma once
// The physics world on Bullet. Private to engine/physics: nothing outside this folder includes it.
//
// Index
//   1. Records: what each Bullet object carries, per body, collider and joint
//   2. World: registration, the step, contacts, joints, queries

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {
class Collider;
class Component;
class GameObject;
class Joint;
class PhysicsDebugDraw;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::physics_detail {

// ==== 1. Records =================================================================================

struct BodyRecord;
struct ColliderRecord;
struct JointRecord;

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

/// Carried in the user pointer of every Bullet object we create.
struct ObjectRecord {
    enum class Kind : uint8_t { Static, Body, Trigger };
    Kind kind = Kind::Static;
    btCollisionObject* object = nullptr;
    BodyRecord* body = nullptr;  ///< the body it moves with (Body: its own), or null
    /// The one collider its contacts name: Static and Trigger their own, a Body that is not a
    /// compound its only solid (null without one).
    ColliderRecord* collider = nullptr;
    int layer = 0;
    bool compound = false;  ///< Body: children of the compound are its solid colliders in order

    /// The collider a contact or ray hit names by child index.
    Collider* ColliderAt(int index) const;
    ColliderRecord* RecordAt(int index) const;
    bool isTrigger() const { return kind == Kind::Trigger; }
    bool hasBody() const { return body != nullptr; }
    bool isDynamic() const;
};

struct ColliderRecord {
    Collider* collider = nullptr;
    // Kept from the collider, which never changes object: read by every step's contact pass
    // without visiting the component.
    Transform* transform = nullptr;
    GameObject* gameObject = nullptr;
    int id = 0;                         ///< the collider's instance id
    btCollisionShape* shape = nullptr;  ///< owned
    btTriangleMesh* mesh = nullptr;     ///< owned, for triangle-soup meshes
    bool builtAsHull = false;           ///< a mesh built as its hull
    Vector3 builtScale{1, 1, 1};
    BodyRecord* body = nullptr;  ///< the body it belongs to, or null when static
    ObjectRecord own;            ///< Static and Trigger: their own Bullet object (own.object owned)
    btTransform local;           ///< pose in its body's object frame (attached triggers)
};

struct BodyRecord {
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr;    ///< rb's, kept for every step's pose passes
    GameObject* gameObject = nullptr;  ///< rb's
    btRigidBody* body = nullptr;       ///< owned
    ObjectRecord obj;
    btCompoundShape* compound = nullptr;  ///< owned when the body has several colliders
    btCollisionShape* empty = nullptr;    ///< owned: the shape of a body without colliders
    std::vector<ColliderRecord*> solids;
    std::vector<ColliderRecord*> triggers;
    std::vector<JointRecord*> joints;
    Vector3 com;  ///< centre of mass in the object's frame, world units
    Vector3 scale{1, 1, 1};
    int depth = 0;
    /// Every ancestor of its transform has a scale of one (checked when the transform changes):
    /// the write-back can then place it from its parent's world pose directly.
    bool unscaledAncestors = false;
    bool inWorld = false;
    bool kinematic = false;
    Vector3 startVelocity;  ///< at the start of the step, for contact reports
    bool hasMovePosition = false, hasMoveRotation = false, writeBack = false;
    Vector3 movePosition;
    Quaternion moveRotation;

    /// The object's pose (no scale) from the body's centre-of-mass pose.
    btTransform ObjectPose() const;
};

struct JointRecord {
    Joint* joint = nullptr;
    btTypedConstraint* constraint = nullptr;  ///< owned while built
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;  ///< null: the world
    bool wantsBody = false;   ///< a connected body was given: without it the joint stays out
    bool framesKnown = false;
    Rigidbody* framesFor = nullptr;
    btTransform inA;  ///< joint frame in this object's frame
    btTransform inB;  ///< in the connected object's frame, or world
};

// ==== 2. World ===================================================================================

class World {
public:
    explicit World(const PhysicsSettings& settings);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Registration (components call these from OnEnable/OnDisable and their setters).
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void BodySettingsChanged(Rigidbody* rb, bool massOrShape);
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void ColliderChanged(Collider* c, bool triggerFlag);
    void MaterialChanged(Collider* c);
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);
    void JointChanged(Joint* j, bool connectedBodyChanged);

    void Step(float dt);
    void Shutdown() { shuttingDown_ = true; }

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool v) { queriesHitTriggers_ = v; }
    bool LayersCollide(int a, int b) const { return settings_.LayersCollide(a, b); }
    void SetLayersCollide(int a, int b, bool collide);
    const PhysicsSettings& settings() const { return settings_; }
    float stepSeconds() const { return lastDt_; }

    // Queries.
    bool Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, int32_t mask,
                 QueryTriggerInteraction q, RaycastHit* hit) const;
    int RaycastAll(const Vector3& origin, const Vector3& dir, float maxDistance, int32_t mask,
                   QueryTriggerInteraction q, std::span<RaycastHit> out,
                   std::vector<RaycastHit>* grow) const;
    int OverlapSphere(const Vector3& center, float radius, int32_t mask, QueryTriggerInteraction q,
                      std::vector<Collider*>* out) const;

    // Rules of the event matrix and the layer matrix, for a pair of Bullet objects.
    /// The part of the event matrix that only rebuilding an object can change (what it is, and
    /// whether its body is kinematic): pairs it rules out never enter the broadphase's pair list.
    static bool MayEverMeet(const ObjectRecord* a, const ObjectRecord* b);
    /// The part game code may change at any time (the layer matrix, layers, detectCollisions),
    /// judged for every pair of the broadphase in every step. It is carried in the objects'
    /// broadphase proxies (filter group: the layer's bit; mask: the layers it meets, none when its
    /// body detects no collisions), so the test reads nothing the near callback does not.
    static bool LayersMeet(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
        return (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
               (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
    }

    void DebugDraw(PhysicsDebugDraw& sink, bool shapes, bool contacts);

    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliders_.size(); }
    size_t jointCount() const { return joints_.size(); }
    size_t contactPairCount() const { return pairs_.size(); }

    btDiscreteDynamicsWorld* dynamics() const { return dynamics_.get(); }

private:
    friend struct ContactDispatch;
    // Structure.
    void BuildShape(ColliderRecord* r, bool needConvex);
    void Attach(ColliderRecord* r, BodyRecord* body);
    void Detach(ColliderRecord* r);
    void CreateOwnObject(ColliderRecord* r);
    void DestroyOwnObject(ColliderRecord* r);
    void RebuildBody(BodyRecord* b);
    /// Writes an object's layer rules into its broadphase proxy (see LayersMeet); a body's also
    /// into those of its attached triggers.
    void SyncFilter(ObjectRecord& r) const;
    void SyncFilters(BodyRecord* b) const;
    void ApplyMaterials(btCollisionObject* o, std::span<ColliderRecord* const> colliders);
    void ApplyBodySettings(BodyRecord* b);
    BodyRecord* FindBodyFor(const Collider* c, const Rigidbody* excluding) const;
    btTransform ColliderWorldPose(const ColliderRecord* r) const;
    void PlaceAttachedTriggers(BodyRecord* b);
    void TakeBodylessChange(ColliderRecord* r);
    void FollowChildColliders(BodyRecord* b);

    // Step phases.
    void PushPoses();
    void WriteBack();
    void CheckBrokenJoints();
    void ApplyHingeSprings(float dt);

    // Joints.
    void TryBuildJoint(JointRecord* j);
    void UnbuildJoint(JointRecord* j);
    void RebuildJointsOf(BodyRecord* b);
    void TryBuildPendingJoints();

    // Contacts.
    /// A manifold of the step, or one point of it when a compound body's points name different
    /// colliders: what a touching pair is made of.
    struct Hit {
        uint64_t key;
        uint32_t seq;
        ColliderRecord* a;  ///< the lower instance id
        ColliderRecord* b;
        const btPersistentManifold* manifold;
        int point;     ///< -1: every point of the manifold
        bool swapped;  ///< a is the manifold's second object
        bool trigger;
    };
    struct Point {
        Vector3 point, normal;  ///< normal from b towards a
        float separation;
    };
    struct Pair {
        uint64_t key;
        Collider* a;
        Collider* b;
        bool trigger;
    };
    enum class Phase : uint8_t { Enter, Stay, Exit };
    struct Event {
        Pair pair;
        Phase phase;
        bool alive;
        bool heard;  ///< some component on either side has the hook (when the event was made)
        uint32_t first, count;     ///< points, gathered only for heard collisions
        Vector3 relativeVelocity;  ///< b − a
        Vector3 impulse;
    };
    void CollectContacts();
    void GatherPoints(Event& e, const Hit* hits, size_t count);
    void DispatchEvents();
    void EndContactsOf(const Collider* c);
    void Deliver(const Event& e);
    void SendTrigger(Phase phase, Collider* receiver, Collider* other);
    void SendCollision(Phase phase, Collider* receiver, Collider* other, const Event& e,
                       bool sideA);
    void SendToObject(GameObject* go, uint32_t hook, Collider* other, const Collision* c);

    PhysicsSettings settings_;
    Vector3 gravity_;
    bool queriesHitTriggers_ = true;
    bool shuttingDown_ = false;
    float lastDt_ = 0.02f;

    /// What a joint without a connected body holds on to: this world's own fixed body. Bullet
    /// offers one static fixed body for the whole process, and every constraint made on it
    /// writes its list of constraints, so worlds stepped on several threads would corrupt it.
    /// Declared first: it outlives everything that refers to it.
    std::unique_ptr<btRigidBody> fixedBody_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<BodyRecord*> bodies_;  ///< parents before children once sorted
    bool bodiesSorted_ = true;
    std::vector<ColliderRecord*> colliders_;
    /// Static colliders and body-less triggers, by transform: every step looks for the ones game
    /// code moved, and reads only the transforms to find them.
    struct Bodyless {
        Transform* transform;
        ColliderRecord* record;
    };
    std::vector<Bodyless> bodyless_;
    std::vector<JointRecord*> joints_;

    std::vector<Hit> hits_;
    std::vector<Point> points_;
    std::vector<Pair> pairs_;  ///< touching now, sorted by key
    std::vector<Pair> nextPairs_;
    std::vector<Event> events_;
    std::vector<ContactPoint> contactScratch_;
    std::vector<std::vector<Ref<Component>>> hookScratch_;
    int dispatchDepth_ = 0;
};

}  // namespace engine::physics_detail
