// Loading text by device language, and the scene decoration components.

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/data/InitLoadingLocalize.h"
#include "game/data/SimpleRotator.h"

using namespace engine;

namespace {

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
        if (!c.expected)
            EXPECT_EQ(got, nullptr);
        else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(*got, c.expected);
        }
    }
}

TEST(LoadingText, LocalesMapToDeviceLanguages) {
    EXPECT_EQ(DeviceInfo::LanguageFromLocale("ko_KR.UTF-8"), SystemLanguage::Korean);
    EXPECT_EQ(DeviceInfo::LanguageFromLocale("zh_TW.UTF-8"), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(DeviceInfo::LanguageFromLocale("zh_CN"), SystemLanguage::ChineseSimplified);
    EXPECT_EQ(DeviceInfo::LanguageFromLocale("pt_BR.UTF-8"), SystemLanguage::Portuguese);
    EXPECT_EQ(DeviceInfo::LanguageFromLocale("C.UTF-8"), SystemLanguage::English);
}

TEST(SimpleRotator, TurnsTenDegreesPerSecondWhateverTheFrameRate) {
    for (int fps : {30, 60, 144}) {
        Runtime rt;
        auto* r = GameObject::Create("spinner")->AddComponent<SimpleRotator>();
        for (int i = 0; i < fps; ++i) rt.Tick(1.0f / static_cast<float>(fps));
        EXPECT_NEAR(r->transform()->eulerAngles().y, 10.0f, 0.2f) << fps << " fps";
    }
}

}  // namespace
