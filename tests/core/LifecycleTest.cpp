// The hook order and rules of engine/core/Lifecycle.h, one scenario per row.

#include <gtest/gtest.h>

#include <functional>

#include "Recorder.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;
using testing_core::Journal;
using testing_core::Recorder;

namespace testing_core {
void Recorder::Reflect(TypeBuilder<Recorder>& t) {
    t.Field("label", &Recorder::label);
}
RAGSWING_REGISTER_COMPONENT(Recorder)
}  // namespace testing_core

namespace {

/// Adds a Recorder labelled `label` to a new object.
Recorder* Make(const char* label, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(label);
    // The parent is set before the Recorder is added, so the component already wakes in its final
    // place in the tree.
    if (parent) go->transform()->SetParent(parent, false);
    auto* r = go->AddComponent<Recorder>();
    r->label = label;
    Journal().clear();  // creation hooks ran with the default label; scenarios start clean
    return r;
}

/// Calls `during` from inside one Update of a helper component.
class Poke : public Component {
    RAGSWING_COMPONENT(Poke, Component)
public:
    std::function<void()> during;
    void Update() override {
        // The action is moved out before it is called, so it runs once, and it may set a new one
        // for a later Update without overwriting itself while running.
        if (during) std::exchange(during, nullptr)();
    }
};
RAGSWING_REGISTER_COMPONENT(Poke)

struct Scenario {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void(Runtime&)> run;
    // Compared with the whole journal, so a surplus hook fails the scenario just as a missing or
    // misplaced one does.
    std::vector<std::string> expected;
};

class Lifecycle : public ::testing::TestWithParam<Scenario> {};

// Each scenario gets a Runtime of its own and an empty journal, because the journal is shared by
// the whole program and would still hold the previous scenario's hooks.
TEST_P(Lifecycle, HooksRunInTheDocumentedOrder) {
    Runtime rt;
    Journal().clear();
    GetParam().run(rt);
    EXPECT_EQ(Journal(), GetParam().expected);
}

const float kFrame = 1.0f / 50.0f;  // exactly one fixed step per frame

INSTANTIATE_TEST_SUITE_P(
    Scenarios, Lifecycle,
    ::testing::Values(
        Scenario{"CreateThenFrames",
                 [](Runtime& rt) {
                     GameObject* go = GameObject::Create("a");
                     go->AddComponent<Recorder>()->label = "a";  // Awake/OnEnable ran as "r"
                     rt.Tick(kFrame);
                     // The second frame shows that Start is not repeated: only the three frame
                     // hooks come again.
                     rt.Tick(kFrame);
                 },
                 {"r.Awake", "r.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate",
                  "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
        Scenario{
            "DisabledComponentGetsNoFrameHooksAndNoStart",
            [](Runtime& rt) {
                Recorder* r = Make("a");
                r->SetEnabled(false);
                // Adds nothing to the journal. Start is not lost, though: it comes in the first
                // frame after the component is enabled again.
                rt.Tick(kFrame);
                r->SetEnabled(true);
                rt.Tick(kFrame);
            },
            {"a.OnDisable", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
        Scenario{"DeactivateDisablesSubtreeAndReactivateEnables",
                 [](Runtime& rt) {
                     Recorder* parent = Make("p");
                     Make("c", parent->transform());
                     Journal().clear();
                     // Switching off the parent reaches the child as well, and the parent's hook
                     // comes first both on the way off and on the way back.
                     parent->gameObject()->SetActive(false);
                     // No frame hooks may come from the inactive pair. As no frame follows the
                     // reactivation, the journal ends with the two OnEnable entries.
                     rt.Tick(kFrame);
                     parent->gameObject()->SetActive(true);
                 },
                 {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}},
        Scenario{"InactiveObjectWakesOnFirstActivation",
                 [](Runtime& rt) {
                     GameObject* go = GameObject::Create("a");
                     // On an inactive object AddComponent runs no hooks, so "added" comes first
                     // and the label is already in place when Awake is logged.
                     go->SetActive(false);
                     auto* r = go->AddComponent<Recorder>();
                     r->label = "a";
                     Journal().push_back("added");
                     go->SetActive(true);
                     rt.Tick(kFrame);
                 },
                 {"added", "a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                  "a.LateUpdate"}},
        Scenario{"DestroyDuringUpdateIsDeferredToTheEndOfTheFrame",
                 [](Runtime& rt) {
                     Recorder* r = Make("a");
                     rt.Tick(kFrame);
                     Journal().clear();
                     // Created after "a", so in each frame "a" updates first. That is why
                     // "a.Update" stands before "destroy asked".
                     auto* poke = GameObject::Create("poke")->AddComponent<Poke>();
                     rt.Tick(kFrame);  // Poke starts
                     poke->during = [r] {
                         // The object still gets its LateUpdate in this frame, and only then
                         // OnDisable and OnDestroy.
                         Destroy(r->gameObject());
                         Journal().push_back("destroy asked");
                     };
                     rt.Tick(kFrame);
                     // One more frame, to show that a destroyed object receives no further hooks.
                     rt.Tick(kFrame);
                 },
                 {"a.FixedUpdate", "a.Update", "a.LateUpdate", "a.FixedUpdate", "a.Update",
                  "destroy asked", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}},
        Scenario{"ComponentAddedDuringAFrameStartsNextFrame",
                 [](Runtime& rt) {
                     auto* poke = GameObject::Create("poke")->AddComponent<Poke>();
                     rt.Tick(kFrame);
                     poke->during = [] {
                         // The new component wakes at once, still labelled "r", but its Start
                         // waits for the next frame. It must not get a LateUpdate in the frame
                         // that created it.
                         GameObject::Create("b")->AddComponent<Recorder>()->label = "b";
                         Journal().push_back("added");
                     };
                     rt.Tick(kFrame);
                     rt.Tick(kFrame);
                 },
                 {"r.Awake", "r.OnEnable", "added", "b.Start", "b.FixedUpdate", "b.Update",
                  "b.LateUpdate"}},
        Scenario{"DestroyImmediateCallsOnDestroyOnceAndOnlyForWokenComponents",
                 [](Runtime&) {
                     Recorder* a = Make("a");
                     GameObject* sleeping = GameObject::Create("s");
                     sleeping->SetActive(false);
                     sleeping->AddComponent<Recorder>()->label = "s";  // never woken
                     // Leaves no entry at all: a component that never had Awake gets neither
                     // OnDisable nor OnDestroy.
                     DestroyImmediate(sleeping);
                     DestroyImmediate(a->gameObject());
                 },
                 {"a.OnDisable", "a.OnDestroy"}},
        Scenario{"DestroyingASingleComponentLeavesTheObject",
                 [](Runtime& rt) {
                     Recorder* a = Make("a");
                     Recorder* b = a->gameObject()->AddComponent<Recorder>();
                     b->label = "b";
                     Journal().clear();
                     // Names the component, not its object, so "b" must carry on without an
                     // OnDisable.
                     Destroy(a);
                     rt.Tick(kFrame);
                 },
                 // The doomed component still lives out the frame in which Destroy was asked.
                 {"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update",
                  "a.LateUpdate", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"}}),
    [](const ::testing::TestParamInfo<Scenario>& p) { return std::string(p.param.name); });

TEST(Lifecycle, DelayedDestroyWaitsForGameTime) {
    Runtime rt;
    GameObject* go = GameObject::Create("doomed");
    Ref<GameObject> ref(go);
    // The two frames bring game time to 0.05 s, short of the delay, and then to 0.11 s, just past
    // it.
    Destroy(go, 0.1f);
    rt.Tick(0.05f);
    EXPECT_TRUE(ref);
    rt.Tick(0.06f);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, FixedStepsFollowGameTimeWithACap) {
    Runtime rt;
    Recorder* r = Make("a");
    // A frame of no length runs Start without taking a fixed step, so the steps counted below
    // begin with no time carried over.
    rt.Tick(0.0f);  // Start
    Journal().clear();
    rt.Tick(0.05f);  // 2 steps, 0.01 s carried over
    rt.Tick(0.01f);  // 1 step
    rt.Tick(10.0f);  // capped at maximumDeltaTime: 1/3 s -> 16 steps
    int steps = static_cast<int>(
        std::count(Journal().begin(), Journal().end(), std::string("a.FixedUpdate")));
    EXPECT_EQ(steps, 2 + 1 + 16);
    (void)r;
}

TEST(Lifecycle, TheStepCapIsOnGameTimeWhateverTheTimeScale) {
    struct Row {
        float timeScale, frameSeconds;
        int steps;
    };
    // 1/3 s of game time at most per frame: 16 steps of 0.02 s (and 0.0133 s carried over).
    for (Row row : {Row{2, 0.3f, 16}, Row{100, 1 / 60.0f, 16}, Row{0.5f, 0.04f, 1}}) {
        // A new Runtime for each row, so that time carried over from one row cannot add a step to
        // the next.
        Runtime rt;
        Recorder* r = Make("a");
        rt.Tick(0.0f);  // Start
        Journal().clear();
        Time::SetTimeScale(row.timeScale);
        // The rows ask for 0.6 s, about 1.67 s and 0.02 s of game time. The first two are cut to
        // 1/3 s and the last passes whole, giving its single step.
        rt.Tick(row.frameSeconds);
        EXPECT_EQ(std::count(Journal().begin(), Journal().end(), std::string("a.FixedUpdate")),
                  row.steps)
            << "time scale " << row.timeScale;
        // The cap must hold for the scaled time that Update sees too, not just for the number of
        // fixed steps.
        EXPECT_LE(Time::deltaTime(), rt.settings().maximumDeltaTime);
        (void)r;
    }
}

// A module installed on first use (physics when the first body appears) may join the frame loop
// from inside another system's phase, such as a button press handled by the UI at frame start.
TEST(Lifecycle, ASystemMayBeAddedWhileTheSystemsRun) {
    struct Counter : RuntimeSystem {
        int frames = 0;
        void OnFrameBegin() override { ++frames; }
    };
    struct Installer : RuntimeSystem {
        Runtime* rt = nullptr;
        Counter* added = nullptr;
        void OnFrameBegin() override {
            // Sixteen at once make it likely that the list of systems has to move its storage
            // while it is being walked. The pointer keeps the last one added and also stops a
            // second round.
            if (!added)
                for (int i = 0; i < 16; ++i) added = rt->EmplaceSystem<Counter>();
        }
    };
    Runtime rt;
    // Installed ahead of the first Counter, so that one is still waiting for its turn when the
    // list grows.
    rt.EmplaceSystem<Installer>()->rt = &rt;
    auto* before = rt.EmplaceSystem<Counter>();
    rt.Tick(kFrame);
    rt.Tick(kFrame);
    // The system after the installer ran once in each frame: it was neither skipped nor visited
    // twice.
    EXPECT_EQ(before->frames, 2);
    EXPECT_EQ(rt.GetSystem<Installer>()->added->frames, 1) << "systems join at the next frame";
}

TEST(Lifecycle, SceneUnloadKeepsPersistentRoots) {
    Runtime rt;
    GameObject* keep = GameObject::Create("keep");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(keep->transform());
    // The call is made on the child, yet the whole tree under "keep" has to survive, because
    // persistence belongs to the root.
    DontDestroyOnLoad(child);  // marks its root
    Ref<GameObject> gone(GameObject::Create("gone"));
    rt.scene().UnloadAllExceptPersistent();
    EXPECT_FALSE(gone);
    EXPECT_EQ(rt.scene().rootObjects().size(), 1u);
    EXPECT_EQ(rt.scene().rootObjects()[0], keep);
}

TEST(Lifecycle, FindObjectOfTypeSearchesDepthFirstParentBeforeChildren) {
    Runtime rt;
    Recorder* root = Make("root");
    Recorder* child = Make("child", root->transform());
    Recorder* second = Make("second");
    EXPECT_EQ(FindObjectOfType<Recorder>(), root);
    // Hides the child as well, so the next active Recorder is the one on the second root.
    root->gameObject()->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Recorder>(), second);
    EXPECT_EQ(FindObjectOfType<Recorder>(true), root);
    // The search begins with the object itself, not with its children. The upward search below
    // does the same, finding child before root.
    EXPECT_EQ(root->gameObject()->GetComponentInChildren<Recorder>(true), root);
    EXPECT_EQ(child->GetComponentInParent<Recorder>(true), child);
}

}  // namespace

namespace {

/// Looks for objects and makes one from its OnDestroy, as a manager might at shutdown.
class ShutdownAsker : public Component {
public:
    // Static, because the component is gone by the time the test reads the count.
    static inline int destroyed = 0;
    void OnDestroy() override {
        ++destroyed;
        EXPECT_EQ(Scene::Active(), nullptr)
            << "no scene to find or create in while it is torn down";
        EXPECT_EQ(FindObjectOfType<Transform>(), nullptr);
        // Must be harmless even with no scene to hold the new object.
        GameObject::Create("late");  // logged, and kept out of the dying scene
    }
};

TEST(Lifecycle, HooksRunningAsTheRuntimeEndsSeeNoScene) {
    // Cleared so that the test also holds when it is repeated within one process.
    ShutdownAsker::destroyed = 0;
    {
        // The Runtime ends with this block while the manager is still alive, so its OnDestroy runs
        // during the teardown.
        Runtime rt;
        GameObject::Create("manager")->AddComponent<ShutdownAsker>();
        rt.Tick(0.02f);
    }
    // Proves that the hook ran, since the checks inside it would otherwise pass by never being
    // reached.
    EXPECT_EQ(ShutdownAsker::destroyed, 1);
}

}  // namespace
