// The manager base: one registered instance per type, found or created on demand, and the
// manager's own start-up work done once, by the instance only.

#include <gtest/gtest.h>

#include "engine/core/FieldCodec.h"
#include "engine/core/Runtime.h"
#include "game/base/SceneSingleton.h"
#include "game/base/Singleton.h"

using namespace engine;

namespace {

class Counter : public SceneSingleton<Counter> {
    RAGSWING_COMPONENT(Counter, SceneSingleton<Counter>)
public:
    static inline int initWork = 0;
    /// A manager whose creation hook asks for another manager before that one has woken.
    bool Init() override {
        if (!SceneSingleton::Init()) return false;
        ++initWork;
        return true;
    }
};
RAGSWING_REGISTER_COMPONENT(Counter)

/// Asks for the Counter from its creation hook, as a manager that needs another one does.
class Asker : public Component {
    RAGSWING_COMPONENT(Asker, Component)
public:
    Counter* got = nullptr;
    void Awake() override { got = Counter::instance(); }
};
RAGSWING_REGISTER_COMPONENT(Asker)

/// A fresh runtime holds no registrations: each case starts from a clean slate.
struct Fresh {
    Runtime rt;
    Fresh() { Counter::initWork = 0; }
};

TEST(SceneSingleton, CreatesANamedObjectOnDemandAndCachesIt) {
    Fresh f;
    Counter* c = Counter::instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->gameObject()->name(), "Counter");
    EXPECT_EQ(c->InstanceID, c->GetInstanceID());
    EXPECT_EQ(c->cachedTransform(), c->transform());
    EXPECT_EQ(Counter::instance(), c);
    EXPECT_EQ(Counter::initWork, 1);
}

TEST(SceneSingleton, AnInstanceFoundInTheSceneIsCachedAndItsWorkRunsOnce) {
    Fresh f;
    // A loaded tree wakes in order: the asker's creation hook runs before the placed manager's.
    GameObject* root = GameObject::Create("root");
    root->SetActive(false);
    GameObject* askerObject = GameObject::Create("asker");
    askerObject->transform()->SetParent(root->transform());
    Asker* asker = askerObject->AddComponent<Asker>();
    GameObject* holder = GameObject::Create("holder");
    holder->transform()->SetParent(root->transform());
    Counter* placed = holder->AddComponent<Counter>();
    root->SetActive(true);
    EXPECT_EQ(asker->got, placed) << "found in the scene before it woke, not created anew";
    EXPECT_EQ(Counter::instance(), placed);
    EXPECT_EQ(placed->InstanceID, placed->GetInstanceID());
    EXPECT_EQ(placed->cachedGameObject(), holder);
    EXPECT_EQ(Counter::initWork, 1) << "its own creation hook repeats no work";
}

TEST(SceneSingleton, ADuplicateRemovesItsObjectAndStartsNothing) {
    Fresh f;
    Counter* first = Counter::instance();
    GameObject* dup = GameObject::Create("dup");
    Ref<GameObject> dupRef(dup);
    dup->AddComponent<Counter>();
    EXPECT_FALSE(dup->activeSelf()) << "switched off at once";
    EXPECT_EQ(Counter::initWork, 1);
    f.rt.Tick(0.02f);
    EXPECT_FALSE(dupRef) << "and gone by the end of the frame";
    EXPECT_EQ(Counter::instance(), first);
}

TEST(SceneSingleton, AfterQuitTheAccessorCreatesNothing) {
    Fresh f;
    Counter* c = Counter::instance();
    c->OnApplicationQuit();
    DestroyImmediate(c->gameObject());
    EXPECT_EQ(Counter::instance(), nullptr);
    EXPECT_FALSE(Counter::IsInstance());
}

TEST(SceneSingleton, EachRuntimeHasItsOwnInstance) {
    Fresh f;
    Counter* first = Counter::instance();
    {
        Runtime other;  // current on this thread while it lives
        Counter* second = Counter::instance();
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first);
        EXPECT_EQ(second->gameObject()->scene(), &other.scene());
    }
    EXPECT_EQ(Counter::instance(), first) << "the first runtime's registration is untouched";
}

TEST(SceneSingleton, DestroyingTheInstanceClearsTheRegistration) {
    Fresh f;
    DestroyImmediate(Counter::instance()->gameObject());
    EXPECT_FALSE(Counter::IsInstance());
    EXPECT_NE(Counter::instance(), nullptr) << "a new one is created on demand";
}

struct Plain {
    int value = 42;
};

TEST(Singleton, OneInstanceCreatedOnFirstUse) {
    struct Holder : Singleton<Holder> {
        int v = 7;
    };
    EXPECT_EQ(Holder::instance(), Holder::instance());
    EXPECT_EQ(Holder::instance()->v, 7);
}

}  // namespace
