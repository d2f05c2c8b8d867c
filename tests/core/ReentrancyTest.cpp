// Hooks that destroy, switch off, re-parent or add to objects while the engine is in the middle of
// waking, switching off or destroying them. Run under AddressSanitizer: a dangling pointer here is
// a crash there.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

/// Runs the armed action the next time one of its instances receives the armed hook; counts every
/// hook it receives by "label.Hook".
class Hooked : public Component {
    RAGSWING_COMPONENT(Hooked, Component)
public:
    // Components that a hook adds without naming them are counted under "h".
    std::string label = "h";
    // Static like the rest of the armed state, so a single action is armed at a time for all
    // instances. Fire empties it when the action runs, which lets a test tell whether the hook
    // ever came.
    static inline std::string armedHook;
    static inline std::string armedLabel;  ///< empty: any instance
    static inline std::function<void(Hooked*)> armedAction;
    // Kept outside the instances, so the counts can still be read after the components are
    // destroyed.
    static inline std::map<std::string, int> counts;

    // Replaces whatever was armed before and leaves the counts alone.
    static void Arm(std::string hook, std::string label, std::function<void(Hooked*)> action) {
        armedHook = std::move(hook);
        armedLabel = std::move(label);
        armedAction = std::move(action);
    }
    void Awake() override { Fire("Awake"); }
    void OnEnable() override { Fire("OnEnable"); }
    void Start() override { Fire("Start"); }
    void Update() override { Fire("Update"); }
    void OnDisable() override { Fire("OnDisable"); }
    void OnDestroy() override { Fire("OnDestroy"); }
    void OnApplicationPause(bool) override { Fire("OnApplicationPause"); }

private:
    // Counts first, so the hook that acts is counted too, and then runs the action if both hook
    // and label match.
    void Fire(const char* hook) {
        ++counts[label + "." + hook];
        if (armedHook != hook || (!armedLabel.empty() && armedLabel != label)) return;
        // Disarmed before the action runs, because the action often sets off the same hook on
        // other instances, or on this one, and must not start again from there.
        armedHook.clear();
        // The action is moved into a temporary that lives until the call returns. It may destroy
        // this component, so nothing after it may touch a member.
        std::exchange(armedAction, nullptr)(this);
    }
};
RAGSWING_REGISTER_COMPONENT(Hooked)

/// Every parent and child link in the scene agrees, and every object is counted.
void ExpectSoundHierarchy(Scene& scene) {
    // Walks down from the roots and counts what it meets. Both directions of each link are
    // compared, because a move or destroy cut short could update one side and not the other.
    size_t seen = 0;
    std::vector<Transform*> stack;
    for (GameObject* root : scene.rootObjects()) {
        EXPECT_EQ(root->transform()->parent(), nullptr) << root->name();
        stack.push_back(root->transform());
    }
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        ++seen;
        EXPECT_EQ(t->gameObject()->scene(), &scene);
        for (Transform* c : t->children()) {
            EXPECT_EQ(c->parent(), t) << c->gameObject()->name();
            stack.push_back(c);
        }
    }
    // A difference means that an object is counted but cannot be reached from a root, or can be
    // reached but is not counted.
    EXPECT_EQ(seen, scene.objectCount());
}

/// parent "p" (Hooked "p") with child "c" (Hooked "c", then Hooked "c2"), all awake and started.
struct Tree {
    // Plain pointers, which may dangle once a case has destroyed its target. They are meant for
    // use by the action and trigger, not for checking what survived.
    GameObject* parent;
    GameObject* child;
    Hooked* c;
    Hooked* c2;
};
Tree MakeTree(Runtime& rt) {
    Tree t;
    t.parent = GameObject::Create("p");
    t.parent->AddComponent<Hooked>()->label = "p";
    t.child = GameObject::Create("c");
    t.child->transform()->SetParent(t.parent->transform());
    t.c = t.child->AddComponent<Hooked>();
    t.c->label = "c";
    // Added after "c", so "c2" comes later in the component list. Several cases have "c" act while
    // the engine still has "c2" to deal with.
    t.c2 = t.child->AddComponent<Hooked>();
    t.c2->label = "c2";
    // One frame lets each Start run. The counts are then cleared, so a case sees only the hooks
    // that its trigger and the later frames cause.
    rt.Tick(0.02f);
    Hooked::counts.clear();
    return t;
}

struct ReentryCase {
    const char* name;
    const char* hook;
    const char* label;  ///< which component's hook acts ("" any)
    std::function<void(Hooked*, Tree&)> action;
    std::function<void(Tree&)> trigger;
    // Whether each object still exists after the trigger and two further frames.
    bool parentSurvives, childSurvives;
    // Only the hooks listed are checked. A count of 0 states that a hook must not have run.
    std::map<std::string, int> counts;  ///< hook counts that must hold afterwards
};

class Reentry : public ::testing::TestWithParam<ReentryCase> {};

// Builds the tree, arms the action, lets the trigger set off the hook, and then checks survivors,
// hook counts and links.
TEST_P(Reentry, NothingDanglesAndEachHookRunsOnce) {
    const ReentryCase& k = GetParam();
    Runtime rt;
    Tree tree = MakeTree(rt);
    // Taken before the trigger, because weak handles can tell afterwards whether their target is
    // gone, which the plain pointers in the tree cannot.
    Ref<GameObject> parent(tree.parent), child(tree.child);
    Hooked::Arm(k.hook, k.label, [&](Hooked* self) { k.action(self, tree); });
    k.trigger(tree);
    // Carries out destroys put off to the end of the frame. The second frame would expose anything
    // that is still called after its destruction.
    rt.Tick(0.02f);
    rt.Tick(0.02f);
    // Without this check a case could pass although its action never ran.
    EXPECT_TRUE(Hooked::armedHook.empty()) << "the hook under test never ran";
    EXPECT_EQ(bool(parent), k.parentSurvives);
    EXPECT_EQ(bool(child), k.childSurvives);
    // A hook that never ran has no entry, and looking it up gives 0, so expected zeros work as
    // well.
    for (const auto& [hook, n] : k.counts) EXPECT_EQ(Hooked::counts[hook], n) << hook;
    ExpectSoundHierarchy(rt.scene());
}

// Takes down the whole object, so the other component on it dies in the middle of the same walk.
const auto kDestroyOwnObject = [](Hooked* self, Tree&) { DestroyImmediate(self->gameObject()); };
const auto kDestroySelf = [](Hooked* self, Tree&) { DestroyImmediate(self); };
// Destroys from below: the parent takes the child with it, including the component whose hook is
// running.
const auto kDestroyParent = [](Hooked*, Tree& tr) { DestroyImmediate(tr.parent); };

// Most rows make a second destroy or change run into one already under way. For example,
// destroying the child runs the OnDestroy of "c", which destroys the parent, which in turn reaches
// the child again. The expected count of 1 for each OnDestroy means that this second visit must
// not run the hooks again.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reentry,
    ::testing::Values(
        ReentryCase{"OnEnableDestroysItsObjectOnReactivation",
                    "OnEnable",
                    "c",
                    kDestroyOwnObject,
                    [](Tree& tr) {
                        // Switching off calls OnDisable, which is not the armed hook, so the
                        // action waits for the reactivation. It then destroys the object while
                        // "c2", next in line, may not have been enabled yet.
                        tr.child->SetActive(false);
                        tr.child->SetActive(true);
                    },
                    true,
                    false,
                    {{"c.OnDestroy", 1}, {"c2.OnDestroy", 1}}},
        ReentryCase{"OnEnableDestroysItself",
                    "OnEnable",
                    "c",
                    kDestroySelf,
                    [](Tree& tr) {
                        tr.child->SetActive(false);
                        // "c" removes itself from the component list while that list is being
                        // enabled. "c2" must still get its OnEnable, and not be skipped because it
                        // moved up a place.
                        tr.child->SetActive(true);
                    },
                    true,
                    true,
                    {{"c.OnDestroy", 1}, {"c2.OnEnable", 1}}},
        ReentryCase{"OnDisableDestroysItsObjectWhenSwitchedOff",
                    "OnDisable",
                    "p",
                    kDestroyOwnObject,
                    [](Tree& tr) { tr.parent->SetActive(false); },
                    false,
                    false,
                    {{"p.OnDestroy", 1}, {"c.OnDisable", 1}, {"c.OnDestroy", 1}}},
        ReentryCase{"OnDisableDestroysItselfWhenSwitchedOff",
                    "OnDisable",
                    "c",
                    kDestroySelf,
                    [](Tree& tr) { tr.child->SetActive(false); },
                    true,
                    true,
                    {{"c.OnDestroy", 1}, {"c2.OnDisable", 1}}},
        ReentryCase{"OnDisableDestroysItsObjectWhileTheComponentIsDestroyed",
                    "OnDisable",
                    "c",
                    kDestroyOwnObject,
                    [](Tree& tr) { DestroyImmediate(tr.c); },
                    true,
                    false,
                    {{"c.OnDestroy", 1}, {"c2.OnDestroy", 1}}},
        ReentryCase{"OnDisableDestroysItselfAgain",
                    "OnDisable",
                    "c",
                    kDestroySelf,
                    [](Tree& tr) { DestroyImmediate(tr.c); },
                    true,
                    true,
                    {{"c.OnDestroy", 1}}},
        ReentryCase{"ChildOnDisableDestroysTheParent",
                    "OnDisable",
                    "c",
                    kDestroyParent,
                    [](Tree& tr) { DestroyImmediate(tr.child); },
                    false,
                    false,
                    {{"p.OnDestroy", 1}, {"c.OnDestroy", 1}, {"c2.OnDestroy", 1}}},
        ReentryCase{"ChildOnDestroyDestroysTheParent",
                    "OnDestroy",
                    "c",
                    kDestroyParent,
                    [](Tree& tr) { DestroyImmediate(tr.child); },
                    false,
                    false,
                    {{"p.OnDestroy", 1}, {"c.OnDestroy", 1}, {"c2.OnDestroy", 1}}},
        ReentryCase{"ChildOnDestroyDestroysTheParentAtTheEndOfTheFrame",
                    "OnDestroy",
                    "c",
                    kDestroyParent,
                    [](Tree& tr) { Destroy(tr.child); },
                    false,
                    false,
                    {{"p.OnDestroy", 1}, {"c.OnDestroy", 1}, {"c2.OnDestroy", 1}}},
        ReentryCase{"OnDisableAddsAComponentWhileItsObjectIsDestroyed",
                    "OnDisable",
                    "c",
                    [](Hooked* self, Tree&) {
                        // Eight additions make it likely that the component list has to move its
                        // storage during the walk. As the object is already being destroyed, none
                        // of the new components may wake, hence "h.Awake" at 0.
                        for (int i = 0; i < 8; ++i) self->gameObject()->AddComponent<Hooked>();
                    },
                    [](Tree& tr) { DestroyImmediate(tr.child); },
                    true,
                    false,
                    {{"c.OnDestroy", 1}, {"c2.OnDestroy", 1}, {"h.Awake", 0}}},
        ReentryCase{"OnDestroyDestroysAnEarlierSibling",
                    "OnDestroy",
                    "c2",
                    [](Hooked*, Tree& tr) { DestroyImmediate(tr.c); },
                    [](Tree& tr) { DestroyImmediate(tr.child); },
                    true,
                    false,
                    {{"c.OnDestroy", 1}, {"c2.OnDestroy", 1}}},
        ReentryCase{"OnDestroyOfTheParentMovesTheChildOut",
                    "OnDestroy",
                    "p",
                    [](Hooked*, Tree& tr) { tr.child->transform()->SetParent(nullptr); },
                    [](Tree& tr) { DestroyImmediate(tr.parent); },
                    false,
                    false,
                    {{"c.OnDestroy", 1}}},
        ReentryCase{"OnDestroyMovesAnotherObjectIntoTheDyingTree",
                    "OnDestroy",
                    "p",
                    [](Hooked*, Tree& tr) {
                        // No hook counts are listed for this case, so it rests on both objects
                        // being gone and on the links and object count still agreeing, wherever
                        // "late" ends up.
                        GameObject::Create("late")->transform()->SetParent(tr.child->transform());
                    },
                    [](Tree& tr) { DestroyImmediate(tr.parent); },
                    false,
                    false,
                    {}},
        ReentryCase{"OnDisableMovesAChildOutOfASubtreeBeingSwitchedOff",
                    "OnDisable",
                    "c",
                    [](Hooked* self, Tree&) { self->transform()->SetParent(nullptr); },
                    [](Tree& tr) {
                        // Becomes the second child of "p", behind "c". When "c" moves out during
                        // the switch-off, "d" takes over its place in the list, and a walk by
                        // plain index would step past it.
                        GameObject* d = GameObject::Create("d");
                        d->transform()->SetParent(tr.parent->transform());
                        d->AddComponent<Hooked>()->label = "d";
                        // "d" must be switched off here, before the test runs its frames, so a
                        // single Update of "d" would show that it was missed.
                        tr.parent->SetActive(false);
                    },
                    true,
                    true,
                    {{"d.OnDisable", 1}, {"d.Update", 0}}}),
    [](const auto& p) { return std::string(p.param.name); });

struct SceneWideCase {
    const char* name;
    // The hook of "a" that acts; hooks of "b" leave the action armed.
    const char* hook;
    std::function<void()> action;  ///< run by "a"'s hook; "b" is another root
    std::function<void(Runtime&)> trigger;
};

class SceneWide : public ::testing::TestWithParam<SceneWideCase> {};

// Two separate roots, with the trigger walking over the whole scene. No frame is run afterwards,
// so the links and the object count must be right as soon as the trigger returns.
TEST_P(SceneWide, HooksOfCallsOverTheWholeSceneMayDestroyAndLookUp) {
    const SceneWideCase& k = GetParam();
    Runtime rt;
    GameObject::Create("a")->AddComponent<Hooked>()->label = "a";
    GameObject::Create("b")->AddComponent<Hooked>()->label = "b";
    // Drops the entries left by earlier tests and by the creation of the two objects.
    Hooked::counts.clear();
    // Limited to "a", so it is always the other root that gets destroyed, never the one whose hook
    // is running.
    Hooked::Arm(k.hook, "a", [&](Hooked*) { k.action(); });
    k.trigger(rt);
    EXPECT_TRUE(Hooked::armedHook.empty()) << "the hook under test never ran";
    ExpectSoundHierarchy(rt.scene());
}

// Looks "b" up by name when the hook runs, so the lookup itself is also tested in the middle of
// the walk. With no active scene it does nothing.
const auto kDestroyB = [] {
    if (Scene* s = Scene::Active()) DestroyImmediate(s->Find("b"));
};

// In both rows "b" may still be waiting for its turn, to be unloaded or to be told of the pause,
// when the hook of "a" destroys it. The walk must not go on to use it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneWide,
    ::testing::Values(SceneWideCase{"UnloadWhileOnDestroyDestroysAnotherRoot", "OnDestroy",
                                    kDestroyB,
                                    [](Runtime& rt) { rt.scene().UnloadAllExceptPersistent(); }},
                      SceneWideCase{"PauseHookDestroysAnotherRoot", "OnApplicationPause", kDestroyB,
                                    [](Runtime&) { Application::NotifyPause(true); }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
