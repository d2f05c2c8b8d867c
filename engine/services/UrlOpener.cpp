/*
 * Checks web addresses and passes those accepted to the opener held in the current runtime's
 * state. Open runs the check first, then reports the opener's own answer, so false means either a
 * refusal or a failed opening, and the log tells them apart.
 */
#include "engine/services/UrlOpener.h"

#include "engine/base/Log.h"
#include "engine/base/RuntimeState.h"

namespace engine {

namespace {

// The opener is never null: it starts as a recorder and Install puts a recorder in place of null,
// so Opener can dereference it unchecked.
struct Openers {
    std::unique_ptr<UrlOpener> opener = std::make_unique<RecordingUrlOpener>();
};

Openers& S() {
    return RuntimeState::Current().Get<Openers>();
}

constexpr std::size_t kLongestAddress = 2048;

bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '-';
}

bool IsPathCharacter(char c) {
    // Where char is signed, bytes above 0x7f are negative and fail the first test; where it is
    // unsigned, the second test catches them.
    if (c <= ' ' || c >= 0x7f) return false;  // controls, space, DEL and anything not ASCII
    switch (c) {
        case '"':
        case '\'':
        case '`':
        case '\\':
        case '<':
        case '>':
            return false;
        default:
            return true;
    }
}

}  // namespace

bool Url::IsWebAddress(std::string_view url) {
    if (url.size() > kLongestAddress) return false;
    std::string_view rest;
    if (url.starts_with("https://"))
        rest = url.substr(8);
    else if (url.starts_with("http://"))
        rest = url.substr(7);
    else
        return false;
    std::size_t i = 0;
    while (i < rest.size() && IsHostCharacter(rest[i])) ++i;
    if (i == 0 || rest[0] == '.' || rest[0] == '-') return false;  // a host is required
    if (i < rest.size() && rest[i] == ':') {
        // Steps over the colon, then requires one to five digits: "host:8080/a" passes, "host:/a"
        // does not.
        const std::size_t portStart = ++i;
        while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') ++i;
        if (i == portStart || i - portStart > 5) return false;
    }
    if (i < rest.size() && rest[i] != '/' && rest[i] != '?' && rest[i] != '#') return false;
    for (; i < rest.size(); ++i)
        if (!IsPathCharacter(rest[i])) return false;
    return true;
}

bool Url::Open(std::string_view url) {
    if (!IsWebAddress(url)) {
        // The address is cut to 200 characters because a refused one can be of any length.
        Log::Error("Url: refused to open \"{}\": not an http or https address the game may open",
                   url.substr(0, 200));
        return false;
    }
    const std::string address(url);
    if (!Opener().Open(address)) {
        Log::Warning("Url: the system could not open {}", address);
        return false;
    }
    Log::Info("Url: opened {}", address);
    return true;
}

void Url::Install(std::unique_ptr<UrlOpener> opener) {
    S().opener = opener ? std::move(opener) : std::make_unique<RecordingUrlOpener>();
}

UrlOpener& Url::Opener() {
    return *S().opener;
}

}  // namespace engine
