/*
 * Gets a stage's picture by running the game offscreen for a set number of frames with a
 * screenshot file in the scratch folder, then reading that file back and decoding it. Each failure
 * sets the error text and returns an empty image.
 */
#include "tools/stages/LobbyView.h"

#include <fmt/format.h>
#include <algorithm>

#include "app/GameRun.h"
#include "engine/base/Paths.h"
#include "tools/ragswing-solve/GameEvaluator.h"

namespace stages {

engine::Image LobbyView(int stage, const LobbyViewSettings& s, std::string& error) {
    ragswing::AppOptions o;
    o.offscreen = true;
    o.stage = stage;
    o.seed = 1;
    o.frames = s.frames;
    o.width = s.width;
    o.height = s.height;
    const std::filesystem::path file = s.scratch / fmt::format("lobby-{}.png", stage);
    o.screenshot = file.string();
    ragswing::GameRunSetup setup;
    setup.preferences = solve::AgreedNewPlayer();
    setup.mode = "offscreen";
    const ragswing::GameRunResult run = ragswing::RunGame(o, std::move(setup));
    std::error_code ec;
    // Passing ec keeps a missing file from throwing, as a failed run may have written none.
    const auto cleanUp = [&] { std::filesystem::remove(file, ec); };
    if (!run.ran || !run.error.empty()) {
        error = "the offscreen run failed: " + run.error;
        cleanUp();
        return {};
    }
    // A run can end without error and still not have loaded the stage, so its report must list the
    // number before the screenshot is accepted.
    const auto loaded = run.report.find("stagesLoaded");
    if (loaded == run.report.end() || !loaded->is_array() ||
        std::find(loaded->begin(), loaded->end(), stage) == loaded->end()) {
        error = fmt::format("the game did not load stage {} (the log says why)", stage);
        cleanUp();
        return {};
    }
    const auto bytes = engine::Paths::ReadFile(file);
    // The contents are already in memory, so the file can go before decoding, whatever the
    // outcome.
    cleanUp();
    if (!bytes) {
        error = "the run wrote no picture";
        return {};
    }
    engine::DecodedImage picture = engine::DecodeImage(
        std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    if (!picture.ok()) {
        error = "the run's picture: " + picture.error;
        return {};
    }
    return std::move(picture.image);
}

}  // namespace stages
