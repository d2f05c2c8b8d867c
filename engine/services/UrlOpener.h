#pragma once
// Opening a web address in the system browser (the terms and privacy pages, a store page). The
// runtime's opener does it: a window run installs the desktop's (engine/platform's
// SystemUrlOpener, over SDL, which hands the address to the desktop's handler as one argument,
// never through a shell); headless and offscreen runs and tests keep the recording opener, which
// opens nothing and remembers what it was asked. Every address is checked before any opener sees
// it: http or https, a host, and no spaces, quotes or control characters.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Opens `url`, already checked; false when the platform could not.
    virtual bool Open(const std::string& url) = 0;
};

/// Opens nothing; keeps the addresses it was asked to open, in order.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

class Url {
public:
    /// Checks `url` and hands it to the current runtime's opener. A refused address or an
    /// opener's failure is logged (one line naming the address) and gives false.
    static bool Open(std::string_view url);
    /// Replaces the current runtime's opener.
    static void Install(std::unique_ptr<UrlOpener> opener);
    /// The current runtime's opener (a RecordingUrlOpener until one is installed).
    static UrlOpener& Opener();
    /// Whether `url` is an address the game may open: "http://" or "https://", a host of
    /// letters, digits, dots and dashes (and a port), then a path of printable characters
    /// without spaces, quotes, backslashes or angle brackets; at most 2048 characters.
    static bool IsWebAddress(std::string_view url);
};

}  // namespace engine
