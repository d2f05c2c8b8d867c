// The clip of a throw: the cost of one 540x960 frame handed to the video writer (RGBA to YUV,
// H.264 at the writer's settings, the file), on pictures that change a little every frame as a
// game's do: a sky gradient with a block moving across it.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/image/Image.h"
#include "engine/video/VideoEncoder.h"

using namespace engine;

namespace {

constexpr int kW = 540, kH = 960, kFps = 30;

Image Frame(int n) {
    Image picture{kW, kH, std::vector<uint8_t>(size_t(kW) * kH * 4)};
    const int bx = (n * 7) % (kW - 80), by = 300 + (n * 3) % 400;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = picture.At(x, y);
            const bool block = x >= bx && x < bx + 80 && y >= by && y < by + 120;
            p[0] = block ? 240 : uint8_t(90 + y / 8);
            p[1] = block ? 120 : uint8_t(150 + y / 12);
            p[2] = block ? 40 : 235;
            p[3] = 255;
        }
    return picture;
}

void BM_EncodeFrame(benchmark::State& state) {
    std::vector<Image> frames;
    for (int n = 0; n < 60; ++n) frames.push_back(Frame(n));
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("ragswing-bench-" + std::to_string(::getpid()) + ".mp4");
    VideoEncoder video;
    if (!video.Open(file, {.width = kW, .height = kH, .fps = kFps})) {
        state.SkipWithError(video.error().c_str());
        return;
    }
    size_t n = 0;
    for (auto _ : state) {
        if (!video.AddFrame(frames[n++ % frames.size()])) {
            state.SkipWithError(video.error().c_str());
            break;
        }
    }
    video.Finish();
    std::filesystem::remove(file);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeFrame)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
BENCHMARK_MAIN();
