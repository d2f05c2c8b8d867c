// The save as the scene's manager: created on demand, loaded once by the start-up chain with the
// key from the settings, writing through the game's installed preferences.

#include "game/data/save/UserDataManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/base/Settings.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Preferences.h"
#include "game/data/save/UserDataCodec.h"
#include "game/data/tables/CSVReader.h"
#include "game/data/tables/DataManager.h"
#include "tests/base/ScopedEnv.h"
#include "tests/base/TestDir.h"
#include "tests/data_save/SaveFixtures.h"

namespace {

using namespace save_test;

// The settings, the log level and the installed preferences are static and outlive a test, so
// SetUp puts them in a known state and TearDown clears the settings and installs null preferences
// again.
class UserDataManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // Only the cipher key matters here; the other settings are left unset (quietly).
        std::ofstream(dir / "settings.json") << R"({"saveCipherKey":")" << TEST_KEY << R"("})";
        env.Set(engine::Settings::EnvName("saveCipherKey").c_str(), nullptr);
        // The level is lowered just for the load, which would report the settings left out of the
        // file, and put back directly after it.
        engine::Log::SetLevel(engine::LogLevel::Off);
        engine::Settings::Load(dir / "settings.json");
        engine::Log::SetLevel(engine::LogLevel::Info);
        engine::PlayerPrefs::Install(nullptr);
    }
    void TearDown() override {
        // Without this the test key would stay in the settings for whichever test runs next in the
        // same process.
        engine::Settings::Get().Clear();
        engine::PlayerPrefs::Install(nullptr);
    }

    engine::test::TestDir dir;
    engine::test::ScopedEnv env;
    // Declared last and therefore destroyed first, while the folder and the environment above
    // still exist.
    engine::Runtime runtime;
};

TEST_F(UserDataManagerTest, LoadsTheStoredRecordOnceAndSavesThroughThePreferences) {
    // The record has to be stored before Load, which reads it once; a later change to the
    // preferences would not reach the manager.
    engine::PlayerPrefs::SetString(GAME_DATA_KEY, FULL_STORED);
    UserDataManager* manager = UserDataManager::instance();
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(manager, UserDataManager::instance());

    int calls = 0;
    manager->Load([&] { ++calls; });
    // The callback has run exactly once by the time Load returns; there is no frame or event loop
    // in this test that could run it later.
    EXPECT_EQ(1, calls);
    EXPECT_EQ(7, manager->CurrentStageNo());
    EXPECT_EQ(1250, manager->GetCoin());

    manager->AddCoin(50);
    UserData stored;
    std::string error;
    // Reads the preferences and not the manager, so it proves that AddCoin wrote the record: 1250
    // + 50 = 1300.
    ASSERT_TRUE(UserDataCodec::Decode(engine::PlayerPrefs::GetString(GAME_DATA_KEY), TEST_KEY,
                                      stored, error))
        << error;
    EXPECT_EQ(1300, stored.currentCoin);
}

TEST_F(UserDataManagerTest, WithoutAStoredRecordStartsTheFirstLaunchRecord) {
    int calls = 0;
    UserDataManager::instance()->Load([&] { ++calls; });
    EXPECT_EQ(1, calls);
    // A plain UserData has stage 0 and owns no trail, so stage 1 and trail 0 show that the first
    // launch record was made, and the last check that it was saved.
    EXPECT_EQ(1, UserDataManager::instance()->CurrentStageNo());
    EXPECT_TRUE(UserDataManager::instance()->IsContainsTrailEffect(0));
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(GAME_DATA_KEY));
}

TEST_F(UserDataManagerTest, KeysStopAtTheLoadedTablesKeyCount) {
    // Only the common table, with a reward box that opens at two keys.
    std::filesystem::create_directories(dir / "StreamingAssets/Table");
    // Two is below the three keys the store allows without a table, so the result can come only
    // from this file.
    std::ofstream(dir / "StreamingAssets/Table/Table_Common.csv") << "Name,Value\nMaxKeyCount,2\n";
    engine::Paths::SetAssetsDir(dir.path());
    engine::Log::SetLevel(engine::LogLevel::Off);  // the six missing tables, logged by name
    // The tables must be loaded before the player's record, because the user manager's Load takes
    // the key limit and the valid numbers from them.
    DataManager::instance()->Load({});
    engine::Log::SetLevel(engine::LogLevel::Info);
    engine::Paths::SetAssetsDir({});

    UserDataManager* user = UserDataManager::instance();
    user->Load({});
    // Three keys are asked for at once and two are kept: the amount is cut to the limit and not
    // refused as a whole.
    user->AddKey(3);
    EXPECT_EQ(2, user->GetKey());
}

TEST_F(UserDataManagerTest, AChoiceOutsideTheLoadedTablesIsRepaired) {
    std::filesystem::create_directories(dir / "StreamingAssets/Table");
    std::ofstream(dir / "StreamingAssets/Table/Table_Character.csv")
        << "No,Prefab,Image\n"
           "0,Character_Basic,Character_Basic\n"
           "1,Character_Ninja,Character_Ninja\n";
    engine::Paths::SetAssetsDir(dir.path());
    engine::Log::SetLevel(engine::LogLevel::Off);  // the six missing tables, logged by name
    DataManager::instance()->Load({});
    engine::Log::SetLevel(engine::LogLevel::Info);
    engine::Paths::SetAssetsDir({});

    UserData stored = FullRecord();
    // Not a number of the table above, which has characters 0 and 1, so loading falls back to
    // character 0.
    stored.currentCharacter = 99999;
    engine::PlayerPrefs::SetString(GAME_DATA_KEY, *UserDataCodec::Encode(stored, TEST_KEY));
    UserDataManager::instance()->Load({});
    EXPECT_EQ(0, UserDataManager::instance()->CurrentChacterType());
    // FullRecord chooses bar skin 1. The table of bar skins was not loaded, so there is nothing to
    // check the choice against and it stays.
    EXPECT_EQ(1, UserDataManager::instance()->CurrentHorizontalBarType());
}

}  // namespace
