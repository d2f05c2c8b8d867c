// The agreement popup of a first launch, tapped as a player taps it: the two links open the
// maker's pages (the Korean ones on a Korean device) and leave the popup open; accepting saves the
// agreement, opens stage 1's lobby and closes the popup, once however often it is tapped.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/UrlOpener.h"
#include "game/data/save/UserDataManager.h"
#include "game/ui/UI_PopupAgreement.h"
#include "tests/game_stage/GameRun.h"

namespace {

using namespace engine;
using game_test::GameRun;
using game_test::GameRunOptions;

class AgreementPopup : public testing::Test {
protected:
    static void SetUpTestSuite() { GameRun::PrepareProcess(); }
    void TearDown() override { DeviceInfo::Set(facts_); }

    /// A first launch run until the popup is open; the addresses it opens are recorded.
    UI_PopupAgreement* Open(SystemLanguage language) {
        DeviceFacts facts = facts_;
        facts.language = language;
        DeviceInfo::Set(facts);
        run_ = std::make_unique<GameRun>(GameRunOptions{.agreed = false});
        auto opener = std::make_unique<RecordingUrlOpener>();
        opened_ = opener.get();
        Url::Install(std::move(opener));
        EXPECT_TRUE(run_->RunUntil(
            [] { return UIManager::instance()->currentPopup() == PopupType::Agreement; }, 5));
        return FindObjectOfType<UI_PopupAgreement>();
    }

    void Tap(const engine::Ref<ui::Button>& button) {
        ASSERT_TRUE(button);
        run_->TapOn(*button->gameObject());
    }

    const DeviceFacts facts_ = DeviceInfo::Get();
    std::unique_ptr<GameRun> run_;
    RecordingUrlOpener* opened_ = nullptr;
};

TEST_F(AgreementPopup, TheLinksOpenTheMakersPagesInTheDevicesLanguageAndLeaveThePopupOpen) {
    const std::string site = Settings::Get().GetString("webSite");
    const struct {
        SystemLanguage language;
        const char *terms, *privacy;
    } cases[] = {{SystemLanguage::English, "terms/", "privacy/"},
                 {SystemLanguage::Korean, "termskr/", "privacykr/"},
                 {SystemLanguage::Japanese, "terms/", "privacy/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terms);
        UI_PopupAgreement* popup = Open(c.language);
        ASSERT_NE(popup, nullptr);
        Tap(popup->tosButton);
        Tap(popup->policyButton);
        EXPECT_EQ(opened_->opened, (std::vector<std::string>{site + c.terms, site + c.privacy}));
        run_->RunFor(1);
        EXPECT_EQ(UIManager::instance()->currentPopup(), PopupType::Agreement);
        EXPECT_NE(UIManager::instance()->currentStep(), GameStep::Lobby);
        EXPECT_FALSE(UserDataManager::instance()->Agreement());
    }
}

TEST_F(AgreementPopup, AcceptingSavesItAndOpensTheLobbyOnce) {
    UI_PopupAgreement* popup = Open(SystemLanguage::English);
    ASSERT_NE(popup, nullptr);
    const engine::Ref<ui::Button> agree = popup->agreeButton;
    Tap(agree);
    EXPECT_EQ(UIManager::instance()->currentPopup(), PopupType::None);
    ASSERT_TRUE(run_->RunUntilStep(GameStep::Lobby, 3));
    // The agreement is in the stored record, as the next launch reads it.
    UserDataStore stored(Settings::Get().GetString("saveCipherKey"), &PlayerPrefs::Instance());
    stored.LoadAndRepair();
    EXPECT_TRUE(stored.Agreement());
    // The popup's own button, pressed again (a second tap on the same frame): nothing starts again.
    agree->onClick.Invoke();
    run_->RunFor(1);
    EXPECT_EQ(RunReport::Data()["stagesLoaded"], nlohmann::json::array({1}));
    EXPECT_TRUE(opened_->opened.empty());
}

TEST(PageAddress, JoinsTheSiteAndThePageWithOneSlash) {
    EXPECT_EQ(UI_PopupAgreement::PageAddress("https://a.example/", "terms/", "termskr/", false),
              "https://a.example/terms/");
    EXPECT_EQ(UI_PopupAgreement::PageAddress("https://a.example", "terms/", "termskr/", true),
              "https://a.example/termskr/");
}

}  // namespace
