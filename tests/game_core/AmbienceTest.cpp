// Loading text by device language, and the scene decoration components.

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/data/InitLoadingLocalize.h"
#include "game/stage/SimpleRotator.h"

using namespace engine;

namespace {

// Covers the choice of loading text by device language, a component that turns over time, the
// scene-wide sky settings and per-renderer colours. The cases that need a scene construct a local
// Runtime first, then create objects in it. Where behaviour depends on frames, Tick drives it and
// the result is read afterwards. The language table and locale cases call static functions
// directly and need no Runtime. Device facts are shared state, so the last case puts them back
// when it is done.
TEST(LoadingText, DeviceLanguagePicksTheLastMatchingEntryOrKeepsTheDesign) {
    const std::vector<LocalizeInfo> texts = {{LanguageType::ENG, "Loading..."},
                                             {LanguageType::KOR, "로딩 중..."},
                                             {LanguageType::ZH_chs, "加载中..."},
                                             {LanguageType::ZH_cht, "載入中..."},
                                             {LanguageType::ENG, "Loading"}};
    struct Case {
        SystemLanguage device;
        const char* expected;  // null: the designed text stays
    };
    // Both English entries match an English device, so expecting "Loading" rather than
    // "Loading..." shows that the search goes on past its first match. Plain Chinese names no
    // script and is expected to take the traditional text.
    const Case cases[] = {
        {SystemLanguage::Korean, "로딩 중..."},
        {SystemLanguage::Portuguese, "Loading"},  // unlisted: English, last English entry wins
        {SystemLanguage::ChineseSimplified, "加载中..."},
        {SystemLanguage::ChineseTraditional, "載入中..."},
        {SystemLanguage::Chinese, "載入中..."},
        {SystemLanguage::Japanese, nullptr},
    };
    for (const Case& c : cases) {
        const std::string* got =
            InitLoadingLocalize::Choose(texts, InitLoadingLocalize::LanguageOf(c.device));
        // Null is an expected answer here, so it has to be told apart before the result is
        // dereferenced below.
        if (!c.expected)
            EXPECT_EQ(got, nullptr);
        else {
            // A fatal check leaves the test at once, which keeps a null pointer from reaching the
            // dereference on the next line.
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(*got, c.expected);
        }
    }
}

// The encoding suffix is optional, the region decides between the two Chinese scripts, and the
// neutral C locale counts as English.
TEST(LoadingText, LocalesMapToDeviceLanguages) {
    EXPECT_EQ(DeviceInfo::LanguageFromLocale("ko_KR.UTF-8"), SystemLanguage::Korean);
    EXPECT_EQ(DeviceInfo::LanguageFromLocale("zh_TW.UTF-8"), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(DeviceInfo::LanguageFromLocale("zh_CN"), SystemLanguage::ChineseSimplified);
    EXPECT_EQ(DeviceInfo::LanguageFromLocale("pt_BR.UTF-8"), SystemLanguage::Portuguese);
    EXPECT_EQ(DeviceInfo::LanguageFromLocale("C.UTF-8"), SystemLanguage::English);
}

// Each rate runs fps ticks of 1/fps seconds, one second in total, so the angle must come to 10
// degrees. At 30 fps a single frame is worth 0.33 degrees, more than the 0.2 tolerance, so a lost
// frame shows there. A new Runtime and spinner per rate start the angle afresh.
TEST(SimpleRotator, TurnsTenDegreesPerSecondWhateverTheFrameRate) {
    for (int fps : {30, 60, 144}) {
        Runtime rt;
        auto* r = GameObject::Create("spinner")->AddComponent<SimpleRotator>();
        for (int i = 0; i < fps; ++i) rt.Tick(1.0f / static_cast<float>(fps));
        EXPECT_NEAR(r->transform()->eulerAngles().y, 10.0f, 0.2f) << fps << " fps";
    }
}

}  // namespace

#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "game/stage/RandomColor.h"
#include "game/stage/SkyboxManager.h"

namespace {

TEST(SkyboxManager, ATypeAppliesItsEntryOfBothLists) {
    Runtime rt;
    // Owns the materials, while the manager's list takes raw pointers to them. Growth of this
    // vector moves only the owning pointers, so the addresses already handed out stay valid.
    std::vector<std::unique_ptr<Material>> skies;
    SkyboxManager* sky = SkyboxManager::instance();
    for (int i = 0; i < 4; ++i) {
        skies.push_back(std::make_unique<Material>(ShaderKind::Sky));
        sky->skyboxList.push_back(skies.back().get());
        // Red encodes the index, so entry 2 reads 0.2 and shows which fog entry was applied.
        sky->fogColorList.push_back(Color(0.1f * static_cast<float>(i), 0, 0, 1));
    }
    sky->ChangeSkybox(SkyboxType::Night);
    EXPECT_EQ(RenderSettings::skybox(), skies[2].get());
    EXPECT_FLOAT_EQ(RenderSettings::fogColor().r, 0.2f);
    sky->fogColorList.resize(1);  // short scene data: nothing changes, nothing breaks
    // Four skies remain but only one fog colour, so the sky must not change on its own: both lists
    // have to hold the entry.
    sky->ChangeSkybox(SkyboxType::Cave);
    EXPECT_EQ(RenderSettings::skybox(), skies[2].get());
}

TEST(RandomColor, EachChildGetsItsOwnColourInBothPropertiesAndTheSharedMaterialStays) {
    Runtime rt;
    GameObject* parent = GameObject::Create("decor");
    // Stays inactive while the children and renderers are attached, so that activation finds the
    // whole tree in place.
    parent->SetActive(false);
    auto shared = std::make_unique<Material>();
    const Color before = shared->GetColor("_MainColor");
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 3; ++i) {
        GameObject* child = GameObject::Create("piece");
        child->transform()->SetParent(parent->transform());
        renderers.push_back(child->AddComponent<MeshRenderer>());
        renderers.back()->SetSharedMaterial(shared.get());
    }
    parent->AddComponent<RandomColor>();
    parent->SetActive(true);
    rt.Tick(1 / 60.0f);
    for (MeshRenderer* r : renderers) {
        Color main = r->propertyBlock().GetColor("_MainColor");
        Color ambient = r->propertyBlock().GetColor("_AmbinetColor");
        EXPECT_EQ(main, ambient);
        // Only the colour channels may vary; alpha is exactly 1.
        EXPECT_EQ(main.a, 1.0f);
    }
    // All pieces share one material, so a difference can only come from their own property blocks.
    EXPECT_NE(renderers[0]->propertyBlock().GetColor("_MainColor"),
              renderers[1]->propertyBlock().GetColor("_MainColor"));
    EXPECT_EQ(shared->GetColor("_MainColor"), before);
}

}  // namespace

#include "engine/ui/Text.h"

namespace {

TEST(LoadingText, StartWritesTheChosenTextIntoItsTextElement) {
    Runtime rt;
    DeviceFacts korean;
    korean.language = SystemLanguage::Korean;
    // Must be set before the first tick, since that tick is when the component picks its text.
    DeviceInfo::Set(korean);
    GameObject* go = GameObject::Create("LoadingText");
    auto* label = go->AddComponent<ui::Text>();
    label->SetText("Loading...");
    go->AddComponent<InitLoadingLocalize>()->text = {{LanguageType::ENG, "Loading..."},
                                                     {LanguageType::KOR, "로딩 중..."}};
    rt.Tick(1 / 60.0f);
    EXPECT_EQ(label->text, "로딩 중...");
    // Restores the shared device facts for later tests. The check above is non-fatal, so this line
    // is reached even when it fails.
    DeviceInfo::Set(DeviceInfo::FromEnvironment());
}

}  // namespace
