// Prefab loading with nested instances and overrides, cloning with reference remapping, and the
// writer's round trip.

#include <gtest/gtest.h>

#include "SceneTestUtil.h"
#include "TestComponents.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/PrefabWriter.h"

using namespace engine;
using namespace scene_test;

namespace {

// Three levels: a stage holds bars, a bar holds grips. Overrides at each level of nesting.
constexpr const char* kGrip = R"({
  "components": [{"type": "TestBar", "delay": 1, "label": "grip"}],
  "children": [
    {"name": "Tip", "transform": {"position": [0, 0.5, 0]},
     "components": [{"type": "TestBar", "delay": 2, "anchor": {"ref": ""}}]}
  ]
})";

// Two instances of the same grip, so that one can be overridden while the other shows the grip's
// own values. A ref path starts at the root of the file it stands in: "RightGrip/Tip" is the tip
// below this bar. LeftGrip's set changes its tip's delay from the grip's 2 to 5.
constexpr const char* kBar = R"({
  "name": "Bar",
  "components": [{"type": "TestBar", "count": 3, "links": [{"ref": "LeftGrip"}, {"ref": "RightGrip/Tip"}]}],
  "children": [
    {"prefab": "Prefabs/Grip", "name": "LeftGrip", "transform": {"position": [-1, 0, 0]},
     "set": [{"path": "Tip", "component": "TestBar", "fields": {"delay": 5}}]},
    {"prefab": "Prefabs/Grip", "name": "RightGrip", "transform": {"position": [1, 0, 0]}}
  ]
})";

// Two bars from one prefab, of which Bar2 alone is changed. Inside its set, a path counts from the
// instance (an empty path is Bar2 itself), while a ref counts from the stage's root, as
// "Bars/Bar1" does. The tip addressed below Bar2 already has the bar's 5, so the 9 is an override
// laid over another override.
constexpr const char* kStage = R"({
  "name": "Stage",
  "tag": "Finish",
  "layer": "Water",
  "children": [
    {"name": "Bars", "children": [
      {"prefab": "Prefabs/Bar", "name": "Bar1"},
      {"prefab": "Prefabs/Bar", "name": "Bar2", "transform": {"position": [0, 3, 0], "rotation": [0, 0, 30]},
       "set": [
         {"path": "LeftGrip/Tip", "component": "TestBar",
          "fields": {"delay": 9, "partner": {"ref": "Bars/Bar1"}, "mood": "Sleepy"}},
         {"path": "RightGrip", "active": false},
         {"path": "", "component": "TestBar", "enabled": false}
       ],
       "components": [{"type": "TestReceiver"}],
       "children": [{"name": "Extra", "components": [
         {"type": "TestBar", "partner": {"ref": "Bars/Bar2/LeftGrip"}, "prefab": {"asset": "Prefabs/Grip"}}]}]}
    ]},
    {"name": "Trigger", "components": [{"type": "TestTrigger",
      "onFire": [{"target": {"ref": "Bars/Bar2"}, "component": "TestReceiver", "method": "SetCount", "arg": 4}],
      "onValue": [{"target": {"ref": "Bars/Bar2"}, "component": "TestReceiver", "method": "SetSpeed"}]}]}
  ]
})";

class Prefabs : public PrefabFolder {
protected:
    // The base set-up has to run first, as it empties the cache and points Resources at this
    // test's folder. The files are just written here and nothing is parsed before a test calls
    // Resources::Load, so their order is free.
    void SetUp() override {
        PrefabFolder::SetUp();
        Prefab("Prefabs/Grip", kGrip);
        Prefab("Prefabs/Bar", kBar);
        Prefab("Prefabs/Stage", kStage);
    }
};

// Null both when the path leads nowhere and when the object there has no TestBar. An empty path
// looks at the root itself.
TestBar* BarAt(GameObject* root, const std::string& path) {
    GameObject* go = At(root, path);
    return go ? go->GetComponent<TestBar>() : nullptr;
}

// Bar1 serves throughout as the unchanged counterpart of Bar2: checking both shows that an
// override reaches its own instance and not the sibling made from the same prefab.
TEST_F(Prefabs, NestedInstancesTakeTheirOverridesLevelByLevel) {
    GameObject* stage = Resources::Load<GameObject>("Prefabs/Stage");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->tag(), "Finish");
    EXPECT_EQ(stage->layer(), 4);

    // Each level of nesting writes its own delays, so a wrong number tells which level won: 1 and
    // 2 come from the grip, 5 from the bar and 9 from the stage.
    struct Case {
        const char* path;
        float delay;
        bool activeSelf;
    };
    const Case cases[] = {
        {"Bars/Bar1/LeftGrip", 1, true},       // the grip's own value
        {"Bars/Bar1/LeftGrip/Tip", 5, true},   // overridden by the bar
        {"Bars/Bar1/RightGrip/Tip", 2, true},  // not overridden
        {"Bars/Bar2/LeftGrip/Tip", 9, true},   // the stage's override wins over the bar's
        {"Bars/Bar2/RightGrip", 1, false},     // switched off by the stage
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TestBar* bar = BarAt(stage, c.path);
        // Ends the whole test rather than this one case, because the lines below dereference the
        // pointer.
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->delay, c.delay);
        EXPECT_EQ(bar->gameObject()->activeSelf(), c.activeSelf);
    }
    EXPECT_EQ(BarAt(stage, "Bars/Bar2/LeftGrip/Tip")->mood, Mood::Sleepy);
    // The override with the empty path turns off the component, not the object: Bar2 stays in the
    // tree and its TestBar can still be looked up.
    EXPECT_FALSE(BarAt(stage, "Bars/Bar2")->enabled());
    EXPECT_TRUE(BarAt(stage, "Bars/Bar1")->enabled());
    // The bar's file says 3 and the member's default is 1, so this also shows that the value was
    // read.
    EXPECT_EQ(BarAt(stage, "Bars/Bar1")->count, 3);

    // Instance placement: the grip keeps its local offset, the bar its override.
    EXPECT_EQ(At(stage, "Bars/Bar1/LeftGrip")->transform()->localPosition(), Vector3(-1, 0, 0));
    EXPECT_EQ(At(stage, "Bars/Bar2")->transform()->localPosition(), Vector3(0, 3, 0));
    EXPECT_NEAR(At(stage, "Bars/Bar2")->transform()->localEulerAngles().z, 30, 1e-3);
    // This offset stands in the grip's file, two prefabs down. The overrides on this tip name
    // component fields alone, so its transform has to come through unchanged.
    EXPECT_EQ(At(stage, "Bars/Bar2/LeftGrip/Tip")->transform()->localPosition(),
              Vector3(0, 0.5f, 0));

    // Added parts.
    EXPECT_NE(At(stage, "Bars/Bar2")->GetComponent<TestReceiver>(), nullptr);
    EXPECT_EQ(At(stage, "Bars/Bar1")->GetComponent<TestReceiver>(), nullptr);
    // Extra exists in the stage's file alone, yet its ref reaches an object that came out of the
    // nested bar. References can therefore be resolved only when the instances are in place.
    EXPECT_EQ(BarAt(stage, "Bars/Bar2/Extra")->partner.get(), At(stage, "Bars/Bar2/LeftGrip"));

    // References made inside a nested prefab point into this instance, not the nested template.
    EXPECT_EQ(BarAt(stage, "Bars/Bar2/LeftGrip/Tip")->anchor.get(),
              At(stage, "Bars/Bar2/LeftGrip")->transform());
    // The bar's file writes these as "LeftGrip" and "RightGrip/Tip", without knowing where it will
    // be placed. Below Bar1 they have to mean Bar1's own grips, in the order of the list.
    const auto& links = BarAt(stage, "Bars/Bar1")->links;
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].get(), At(stage, "Bars/Bar1/LeftGrip"));
    EXPECT_EQ(links[1].get(), At(stage, "Bars/Bar1/RightGrip/Tip"));
    EXPECT_EQ(BarAt(stage, "Bars/Bar2/LeftGrip/Tip")->partner.get(), At(stage, "Bars/Bar1"));

    // The nested templates themselves are untouched by the overrides applied to their copies.
    GameObject* bar = Resources::Load<GameObject>("Prefabs/Bar");
    // 5 is the bar's own override. A 9 here would mean that the stage had written into the shared
    // template instead of its copy.
    EXPECT_EQ(BarAt(bar, "LeftGrip/Tip")->delay, 5);
    EXPECT_TRUE(At(bar, "RightGrip")->activeSelf());
    GameObject* grip = Resources::Load<GameObject>("Prefabs/Grip");
    EXPECT_EQ(BarAt(grip, "Tip")->delay, 2);
    // An asset reference yields the cached template itself, not a copy, so comparing pointers is
    // enough.
    EXPECT_EQ(BarAt(stage, "Bars/Bar2/Extra")->prefab.get(), grip);
}

TEST_F(Prefabs, TemplatesStayOutOfTheGame) {
    // The runtime is up before the load, so a template built into the running scene would be
    // counted below.
    Runtime rt;
    GameObject* stage = Resources::Load<GameObject>("Prefabs/Stage");
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(stage->scene()->isLive());
    EXPECT_EQ(rt.scene().objectCount(), 0u);
    EXPECT_EQ(rt.scene().FindObjectOfType<TestBar>(true), nullptr);
}

// Clones the stage, then clones the clone, and puts both through the same checks. A reference to
// something within the copied tree must lead to the copy's own counterpart, and one that leads out
// of the tree must keep its target.
TEST_F(Prefabs, CloneRemapsReferencesInsideTheTreeAndKeepsOutsideOnes) {
    Runtime rt;
    GameObject* outside = GameObject::Create("Outside");
    GameObject* stage = Resources::Load<GameObject>("Prefabs/Stage");
    ASSERT_NE(stage, nullptr);
    // A template pointing at a live object outside itself (as code may set before cloning).
    BarAt(stage, "Bars/Bar1")->partner = outside;

    GameObject* a = Instantiate(stage);
    // Taken before any event is fired, so both clones start with receivers that have recorded
    // nothing.
    GameObject* b = Instantiate(a);  // a live object clones the same way
    for (GameObject* clone : {a, b}) {
        ASSERT_NE(clone, nullptr);
        EXPECT_TRUE(clone->scene()->isLive());
        EXPECT_EQ(BarAt(clone, "Bars/Bar2/LeftGrip/Tip")->anchor.get(),
                  At(clone, "Bars/Bar2/LeftGrip")->transform());
        EXPECT_EQ(BarAt(clone, "Bars/Bar2/LeftGrip/Tip")->partner.get(), At(clone, "Bars/Bar1"));
        EXPECT_EQ(BarAt(clone, "Bars/Bar1")->links[1].get(), At(clone, "Bars/Bar1/RightGrip/Tip"));
        // Outside the tree: the live object and the asset stay what they were.
        EXPECT_EQ(BarAt(clone, "Bars/Bar1")->partner.get(), outside);
        EXPECT_EQ(BarAt(clone, "Bars/Bar2/Extra")->prefab.get(),
                  Resources::Load<GameObject>("Prefabs/Grip"));
        // Event targets move with the clone.
        auto* trigger = At(clone, "Trigger")->GetComponent<TestTrigger>();
        auto* receiver = At(clone, "Bars/Bar2")->GetComponent<TestReceiver>();
        // onFire passes the 4 stored in the prefab, while onValue passes on the number given to
        // Invoke. Hence "count:4" and then "speed:1.5".
        trigger->onFire.Invoke();
        trigger->onValue.Invoke(1.5f);
        EXPECT_EQ(receiver->calls, (std::vector<std::string>{"count:4", "speed:1.5"}));
    }
    EXPECT_TRUE(At(stage, "Bars/Bar2")->GetComponent<TestReceiver>()->calls.empty());
    // Checked after b has fired as well. Had b's events still pointed at a's receiver, there would
    // be four entries here instead of two.
    EXPECT_EQ(At(a, "Bars/Bar2")->GetComponent<TestReceiver>()->calls.size(), 2u);
}

// Writes the loaded stage, loads that text again and writes the result once more. Equal JSON shows
// that nothing was lost on the way, and the checks after it look at the reloaded objects
// themselves.
TEST_F(Prefabs, WrittenTreeLoadsBackTheSame) {
    GameObject* stage = Resources::Load<GameObject>("Prefabs/Stage");
    ASSERT_NE(stage, nullptr);
    TestBar* tip = BarAt(stage, "Bars/Bar1/LeftGrip/Tip");
    // The prefab texts leave these fields unset or at another value, so they are filled in here to
    // take part in the round trip. Fractions such as 0.25 and 0.5 are exact in binary, which lets
    // the steps be compared with plain equality further down.
    tip->steps = {0.25f, 0.5f};
    tip->tint = Color(0.5f, 0.25f, 1, 0.75f);
    tip->offset = Vector3(1, 2, 3);
    tip->flag = true;
    tip->label = "tip";

    // Nested instances are written out in full: Bar2's entry lists the TestBar from its prefab
    // first and the added TestReceiver second, at index 1.
    const nlohmann::json written = PrefabWriter::WriteObject(stage);
    std::unique_ptr<PrefabAsset> again = PrefabLoader::LoadText(written.dump(), "written");
    ASSERT_NE(again, nullptr) << written.dump(2);
    const nlohmann::json rewritten = PrefabWriter::WriteObject(again->root());
    // Compared within a tolerance, since numbers such as a rotation's angles may come back
    // slightly rounded. Both texts are printed on failure, as the comparison itself gives just
    // true or false.
    EXPECT_TRUE(JsonNear(written, rewritten)) << written.dump(2) << "\n---\n" << rewritten.dump(2);

    // The reloaded tree behaves like the original: references and events resolve inside it.
    GameObject* r = again->root();
    EXPECT_EQ(BarAt(r, "Bars/Bar2/LeftGrip/Tip")->anchor.get(),
              At(r, "Bars/Bar2/LeftGrip")->transform());
    EXPECT_EQ(BarAt(r, "Bars/Bar1/LeftGrip/Tip")->steps, tip->steps);
    EXPECT_FALSE(At(r, "Bars/Bar2/RightGrip")->activeSelf());
    EXPECT_EQ(r->layer(), 4);
    // The prefab field is written as a link to the asset. Reloading it gives the very same cached
    // template, not a second grip.
    EXPECT_EQ(BarAt(r, "Bars/Bar2/Extra")->prefab.get(),
              Resources::Load<GameObject>("Prefabs/Grip"));

    // Defaults are left out: a component at its defaults is just its type.
    EXPECT_EQ(written["children"][0]["children"][1]["components"][1],
              nlohmann::json({{"type", "TestReceiver"}}));
    // Child 1 of the stage is the Trigger. Its target is written as a path from the stage's root,
    // just as the source text had it, together with the stored argument.
    EXPECT_EQ(written["children"][1]["components"][0]["onFire"][0],
              nlohmann::json::parse(R"({"target": {"ref": "Bars/Bar2"}, "component": "TestReceiver",
                                        "method": "SetCount", "arg": 4})"));
}

// A prefab whose root is itself an instance of another prefab. It changes the root's name and
// delay, and keeps the label and the child it does not mention.
TEST_F(Prefabs, VariantRootInheritsAndOverrides) {
    Prefab("Prefabs/GripVariant", R"({"prefab": "Prefabs/Grip", "name": "Heavy",
      "set": [{"path": "", "component": "TestBar", "fields": {"delay": 7}}]})");
    GameObject* v = Resources::Load<GameObject>("Prefabs/GripVariant");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->name(), "Heavy");
    EXPECT_EQ(BarAt(v, "")->delay, 7);
    EXPECT_EQ(BarAt(v, "")->label, "grip");
    // The grip's tip refers to its file's root by an empty path. In a variant that root is the
    // variant's own, not the grip template's.
    EXPECT_EQ(BarAt(v, "Tip")->anchor.get(), v->transform());
    // Unnamed, a variant's root takes its own file's name.
    Prefab("Prefabs/GripPlain", R"({"prefab": "Prefabs/Grip"})");
    ASSERT_NE(Resources::Load<GameObject>("Prefabs/GripPlain"), nullptr);
    // Neither this file nor the grip gives a name, so the last part of the resource path is used.
    EXPECT_EQ(Resources::Load<GameObject>("Prefabs/GripPlain")->name(), "GripPlain");
}

TEST_F(Prefabs, LayerNamesComeFromTheProjectFile) {
    // The position in the list is the layer's number: "Player" is the ninth entry and so layer 8.
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is read.
    std::ofstream(dir_ / "Layers.json")
        << R"({"layers": ["Default", "", "", "", "", "", "", "", "Player"],
                                             "tags": ["Player"]})";
    ASSERT_TRUE(LayerNames::LoadFile(dir_ / "Layers.json"));
    Prefab("Prefabs/Hero", R"({"layer": "Player", "children": [{"name": "Hand", "layer": 9}]})");
    GameObject* hero = Resources::Load<GameObject>("Prefabs/Hero");
    // The layer names are shared by the whole process. They are put back before the next ASSERT,
    // which could leave the test early and pass the project's names on to later tests.
    LayerNames::ResetToBuiltIn();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->layer(), 8);
    // A layer may also be given as a number, even one that the project's list does not name.
    EXPECT_EQ(At(hero, "Hand")->layer(), 9);
    EXPECT_EQ(LayerNames::NameToLayer("TransparentFX"), 1);  // built-in names are back
}

}  // namespace
