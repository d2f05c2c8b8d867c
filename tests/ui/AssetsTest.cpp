/*
 * Checks how decoded pictures, sprite files and videos end up as textures that UI elements can
 * show. The sprite tests build pictures in memory, and one writes them as PNG files with JSON
 * beside them, then loads them through Resources, whose root is shared state that has to be put
 * back. The video tests put a player on an element, step the runtime a fixed number of frames and
 * watch the texture, the events and the playing flag.
 */
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/image/Image.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/VideoPlayer.h"
#include "tests/ui/UiFixture.h"

namespace engine::ui::test {
namespace {

TEST(SpriteTest, ADecodedPictureBecomesAWholeCentredSprite) {
    engine::Image image;
    image.width = 30;
    image.height = 20;
    image.pixels.assign(30 * 20 * 4, 200);
    auto sprite = Sprite::FromImage(image);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect().width, 30);
    EXPECT_EQ(sprite->rect().height, 20);
    EXPECT_EQ(sprite->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(sprite->pixelsPerUnit(), 100);
    EXPECT_EQ(sprite->texture()->width(), 30);
    // An image without pixels gives a null result instead of an empty sprite, so callers have to
    // test what they get back.
    EXPECT_FALSE(Sprite::FromImage(engine::Image{}));
}

TEST(SpriteTest, ASpriteFileTakesItsBordersFromTheFileBesideIt) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "ragswing-ui-sprites";
    fs::create_directories(dir);
    engine::Image image;
    image.width = image.height = 64;
    image.pixels.assign(64 * 64 * 4, 255);
    ASSERT_TRUE(WritePng(dir / "Good.png", image));
    ASSERT_TRUE(WritePng(dir / "Bad.png", image));
    std::ofstream(dir / "Good.sprite.json") << R"({"border": [24, 10, 24, 10], "pivot": [0, 0]})";
    // Left and right borders of 50 + 50 = 100 do not fit the 64 pixel width, whereas the 24 + 24 =
    // 48 of Good do.
    std::ofstream(dir / "Bad.sprite.json") << R"({"border": [50, 0, 50, 0], "pixelsPerUnit": -2})";
    Resources::SetRoot(dir.string());
    Sprite::RegisterLoader();

    std::vector<std::string> lines;
    // The listener writes to a local vector by reference, so it has to be removed before the test
    // returns. It is registered just around the three loads to catch what they log.
    int id = Log::AddMessageListener(
        [&](LogLevel, std::string_view t, std::string_view) { lines.emplace_back(t); });
    Sprite* good = Resources::Load<Sprite>("Good");
    Sprite* bad = Resources::Load<Sprite>("Bad");
    Sprite* missing = Resources::Load<Sprite>("Missing");
    Log::RemoveMessageListener(id);

    EXPECT_EQ(missing, nullptr);
    // A plain branch instead of ASSERT_TRUE: an assertion would return here and skip the cleanup
    // below, leaving the root on the temporary folder for later tests.
    if (good && bad) {
        EXPECT_EQ(good->border(), Vector4(24, 10, 24, 10));
        EXPECT_EQ(good->pivot(), Vector2(0, 0));
        // Borders wider than the picture and a negative scale: one line each, defaults kept.
        EXPECT_FALSE(bad->hasBorder());
        EXPECT_EQ(bad->pixelsPerUnit(), 100);
    } else {
        ADD_FAILURE() << "the sprite files did not load";
    }
    Resources::UnloadAll();
    Resources::SetRoot("");
    int badLines = 0;
    // Counts only the messages naming this file, so whatever the load of Missing logs does not
    // disturb the total.
    for (const std::string& l : lines) badLines += l.find("Bad.sprite.json") != std::string::npos;
    EXPECT_EQ(badLines, 2);
}

class VideoPlayerTest : public UiFixture {};

TEST_F(VideoPlayerTest, PlaysTheFileIntoItsRawImageAndLoops) {
    RectTransform* rt = Element("Video", {});
    RawImage* image = rt->gameObject()->AddComponent<RawImage>();
    VideoPlayer* player = rt->gameObject()->AddComponent<VideoPlayer>();
    int loops = 0, prepared = 0;
    player->loopPointReached.AddListener([&] { ++loops; });
    player->prepareCompleted.AddListener([&] { ++prepared; });
    player->file = "Video/test-pattern.mp4";  // 64 x 64, 1 second
    player->Play();
    ASSERT_TRUE(player->isPrepared());
    ASSERT_EQ(image->texture, player->texture());
    EXPECT_EQ(image->texture->width(), 64);
    uint64_t firstVersion = image->texture->version();
    // The clip has to be still in its first pass after these 30 frames and past its end once after
    // 45 more. Changing either count, or the frame step, changes how many loops are seen.
    runtime_.RunFrames(30);
    EXPECT_GT(image->texture->version(), firstVersion);
    runtime_.RunFrames(45);  // past the end: it starts over
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(loops, 1);
    EXPECT_TRUE(player->isPlaying());

    // Looping is switched off in the middle of a pass; 70 frames then carry the clip over its next
    // end, where it has to stop.
    player->isLooping = false;
    runtime_.RunFrames(70);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(VideoPlayerTest, AMissingFileLeavesItUnpreparedAndQuiet) {
    VideoPlayer* player = Element("Video", {})->gameObject()->AddComponent<VideoPlayer>();
    player->file = "Video/no-such-file.mp4";
    EXPECT_FALSE(player->Prepare());
    // Play after a failed Prepare must not start anything, and the frames run below show that no
    // texture turns up later either.
    player->Play();
    EXPECT_FALSE(player->isPlaying());
    runtime_.RunFrames(3);
    EXPECT_EQ(player->texture(), nullptr);
}

}  // namespace
}  // namespace engine::ui::test
