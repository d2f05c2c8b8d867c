/*
 * Checks how Paths picks the data and assets folders, and how it reads and replaces files.
 * Overrides set in code rank above environment variables, which rank above the defaults. Both
 * kinds are process-wide, so the fixture clears the overrides after each test and a ScopedEnv puts
 * the variables back. The file tests work inside a temporary folder and count its entries to show
 * that no temporary file stays behind.
 */
#include "engine/base/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/base/LogCapture.h"
#include "tests/base/ScopedEnv.h"
#include "tests/base/TestDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::ScopedEnv;

class PathsTest : public testing::Test {
protected:
    // Empty paths clear both overrides, which would otherwise point later tests into this test's
    // folder.
    void TearDown() override {
        Paths::SetDataDir({});
        Paths::SetAssetsDir({});
    }
    // Must stay above root_, which is initialised from it: members are built in the order they are
    // declared.
    test::TestDir dir_;
    const fs::path root_ = dir_.path();
};

TEST_F(PathsTest, DataDirFollowsOverrideThenEnvThenXdgThenHome) {
    const struct {
        const char* name;
        const char* option;  // SetDataDir, as from --data-dir
        const char* env;     // RAGSWING_DATA_DIR
        const char* xdg;     // XDG_DATA_HOME, relative to root_ unless it starts with '!'
        const char* expected;
    } cases[] = {
        {"option wins", "opt", "env", "xdg", "opt"},
        {"env over xdg", nullptr, "env", "xdg", "env"},
        {"xdg", nullptr, nullptr, "xdg", "xdg/ragswing"},
        {"relative xdg is ignored", nullptr, nullptr, "!relative", "home/.local/share/ragswing"},
        {"home", nullptr, nullptr, nullptr, "home/.local/share/ragswing"},
    };
    for (const auto& c : cases) {
        // One for each row, so a row's variables are restored before the next row sets its own.
        ScopedEnv env;
        env.Set("HOME", (root_ / "home").c_str());
        // A null value unsets the variable, so a row with a null env does not pick up one from the
        // machine.
        env.Set("RAGSWING_DATA_DIR", c.env ? (root_ / c.env).c_str() : nullptr);
        if (c.xdg == nullptr) {
            env.Set("XDG_DATA_HOME", nullptr);
        } else if (c.xdg[0] == '!') {
            // Skips the '!' and passes "relative" as it is. The row then expects the folder under
            // HOME, as if XDG_DATA_HOME were not set.
            env.Set("XDG_DATA_HOME", c.xdg + 1);
        } else {
            env.Set("XDG_DATA_HOME", (root_ / c.xdg).c_str());
        }
        // Rows without an option pass an empty path, which also clears the option left by the row
        // before.
        Paths::SetDataDir(c.option ? root_ / c.option : fs::path());
        const fs::path dir = Paths::DataDir();
        EXPECT_EQ(dir, root_ / c.expected) << c.name;
        EXPECT_TRUE(fs::is_directory(dir)) << c.name << ": created on demand";
    }
}

TEST_F(PathsTest, AssetsDirDefaultsToSourceTreeAndCanBeOverridden) {
    ScopedEnv env;
    env.Set("RAGSWING_ASSETS_DIR", nullptr);
    EXPECT_EQ(Paths::AssetsDir(), fs::path(RAGSWING_SOURCE_DIR) / "assets");
    // Set after AssetsDir was already asked once: the answer must follow the variable and not be
    // remembered.
    env.Set("RAGSWING_ASSETS_DIR", (root_ / "env_assets").c_str());
    EXPECT_EQ(Paths::AssetsDir(), root_ / "env_assets");
    Paths::SetAssetsDir(root_ / "set_assets");
    EXPECT_EQ(Paths::AssetsDir(), root_ / "set_assets");
    EXPECT_EQ(Paths::ResourcesDir(), root_ / "set_assets" / "Resources");
    EXPECT_EQ(Paths::StreamingAssetsDir(), root_ / "set_assets" / "StreamingAssets");
}

TEST_F(PathsTest, AtomicWriteRoundTripsBinaryAndReplaces) {
    const fs::path file = root_ / "sub" / "dir" / "save.bin";
    // The length is given because the text holds a zero byte, at which a plain C string would end:
    // a, 0, b, 0xff, newline and carriage return make 6.
    const std::string first("a\0b\xff\n\r", 6);
    ASSERT_TRUE(Paths::WriteFileAtomic(file, first));
    EXPECT_EQ(Paths::ReadFile(file), first);
    ASSERT_TRUE(Paths::WriteFileAtomic(file, "second"));
    EXPECT_EQ(Paths::ReadFile(file), "second");
    ASSERT_TRUE(Paths::WriteFileAtomic(file, ""));
    // An empty file reads as an empty string; a missing one gives nullopt, as the last test shows.
    EXPECT_EQ(Paths::ReadFile(file), "");
    // No temporary files are left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(file.parent_path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(PathsTest, FailedWriteKeepsOldContentAndIsReported) {
    // The target is a folder, so the final rename fails after the temporary file is written.
    const fs::path target = root_ / "taken";
    // The inner folder makes the target non-empty, and its survival shows below that the failed
    // write removed nothing.
    fs::create_directories(target / "inside");
    LogCapture capture;
    EXPECT_FALSE(Paths::WriteFileAtomic(target, "new"));
    EXPECT_TRUE(capture.Has(LogLevel::Error, {target.string()}));
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root_)) ++entries;
    // The one entry is "taken" itself.
    EXPECT_EQ(entries, 1) << "temporary file removed";

    // A parent that is a regular file cannot hold anything.
    ASSERT_TRUE(Paths::WriteFileAtomic(root_ / "plain", "x"));
    EXPECT_FALSE(Paths::WriteFileAtomic(root_ / "plain" / "child", "y"));
    EXPECT_EQ(Paths::ReadFile(root_ / "plain"), "x");
}

TEST_F(PathsTest, ReadingAMissingFileIsQuiet) {
    // Captures from Trace up, so the zero below means no message at any level.
    LogCapture capture;
    EXPECT_EQ(Paths::ReadFile(root_ / "nope"), std::nullopt);
    EXPECT_EQ(capture.Entries().size(), 0u);
}

}  // namespace
}  // namespace engine
