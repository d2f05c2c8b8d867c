// Weak handles read as null once their target is destroyed, whoever holds them.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

using namespace engine;

TEST(Handles, ReadNullAfterDeferredAndImmediateDestroy) {
    Runtime rt;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Ref<GameObject> ra(a), rb(b);
    Ref<Transform> childTransform(GameObject::Create("child")->transform());
    childTransform->SetParent(a->transform());
    Ref<GameObject> copy = ra;

    Destroy(a);
    EXPECT_TRUE(ra) << "deferred: still there until the end of the frame";
    EXPECT_TRUE(ra->IsDestroyPending());
    rt.Tick(0.02f);
    EXPECT_FALSE(ra);
    EXPECT_TRUE(copy == nullptr);
    EXPECT_FALSE(childTransform) << "children go with their parent";

    DestroyImmediate(b);
    EXPECT_EQ(rb.get(), nullptr);
    Ref<GameObject> late = rb;  // copying a dead handle stays dead
    EXPECT_FALSE(late);
}

TEST(Handles, OutliveTheirTargetAndTheRuntime) {
    Ref<GameObject> survivor;
    {
        Runtime rt;
        survivor = GameObject::Create("x");
    }
    EXPECT_FALSE(survivor);
}

TEST(Handles, InstanceIdsAreUnique) {
    Runtime rt;
    std::set<int> ids;
    for (int i = 0; i < 100; ++i) {
        GameObject* go = GameObject::Create();
        ids.insert(go->GetInstanceID());
        ids.insert(go->transform()->GetInstanceID());
        DestroyImmediate(go);
    }
    EXPECT_EQ(ids.size(), 200u);
}

// A prefab template lives in the asset container; game code that destroys it by mistake (it
// meant an instance) must not leave the cache holding a freed tree.
TEST(Handles, PrefabTemplatesNeverDangle) {
    for (bool cached : {true, false}) {
        Runtime rt;
        GameObject* templ = Scene::Assets().NewObject("templ", nullptr);
        Ref<GameObject> alive(templ);
        auto asset = std::make_unique<PrefabAsset>(templ);
        PrefabAsset* raw = asset.get();
        if (cached) Resources::Add(typeid(GameObject), "Test/Templ", std::move(asset));
        Destroy(templ);
        if (alive) DestroyImmediate(alive->transform()->root()->gameObject());
        if (cached) {
            EXPECT_TRUE(alive) << "a cached prefab is not destroyed by game code";
            EXPECT_EQ(Resources::Load<GameObject>("Test/Templ"), templ);
            EXPECT_NE(Instantiate(templ), nullptr);
            Resources::UnloadAll();
        } else {
            EXPECT_EQ(raw->root(), nullptr);
            asset.reset();
        }
        EXPECT_FALSE(alive);
    }
}
