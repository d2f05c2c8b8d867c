#pragma once
// A folder of a tool's own under the system's temporary folder, removed with everything in it
// when the tool ends: the game's runs in a tool (their data folder, their pictures) keep nothing.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace tool_common {

class ScratchDir {
public:
    ScratchDir() = default;
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }

    /// Makes "<temp>/<prefix>-XXXXXX"; false with `error` when it cannot.
    bool Make(const std::string& prefix, std::string& error) {
        const auto temp = std::filesystem::temp_directory_path();
        std::string pattern = (temp / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) {
            error = "cannot make a folder in " + temp.string();
            return false;
        }
        path_ = pattern;
        return true;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace tool_common
