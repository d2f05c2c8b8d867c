// The fuzz targets on the inputs kept in fuzz/: every seed, and every input that once made a
// reader crash, hang or break a promise (fuzz/regressions/<target>/). A target aborts on a
// broken promise, so a regression fails this binary outright.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFuzz = fs::path(RAGSWING_SOURCE_DIR) / "fuzz";

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const fuzz::Target& target : fuzz::Targets()) names.emplace_back(target.name);
    return names;
}

class FuzzInputs : public testing::TestWithParam<std::string> {};

TEST_P(FuzzInputs, KeptInputsRunCleanly) {
    fuzz::QuietLog();
    const fuzz::Target* target = fuzz::FindTarget(GetParam());
    ASSERT_NE(target, nullptr);
    const std::vector<fs::path> seeds = FilesIn(kFuzz / "corpus" / GetParam());
    EXPECT_FALSE(seeds.empty()) << "every target keeps seeds in fuzz/corpus/" << GetParam();
    std::vector<fs::path> inputs = seeds;
    for (const fs::path& file : FilesIn(kFuzz / "regressions" / GetParam())) {
        inputs.push_back(file);
    }
    for (const fs::path& file : inputs) {
        SCOPED_TRACE(file.string());
        target->run(ReadBytes(file));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, testing::ValuesIn(TargetNames()),
                         [](const testing::TestParamInfo<std::string>& row) { return row.param; });

TEST(FuzzInputFolders, EachBelongsToATarget) {
    // A folder without a target would build no fuzz binary and replay nothing.
    for (const char* kind : {"corpus", "regressions"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(kFuzz / kind, ec)) {
            EXPECT_NE(fuzz::FindTarget(entry.path().filename().string()), nullptr) << entry.path();
        }
    }
}

}  // namespace
