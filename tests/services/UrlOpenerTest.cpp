// Opening web addresses: only http and https addresses with a host and no characters a shell or
// a command line would read specially reach the opener; a refused one is logged; each runtime
// has its own opener, the recording one until another is installed.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/services/UrlOpener.h"
#include "tests/base/LogCapture.h"

namespace {

using namespace engine;

// Each case gets a runtime of its own, so the recorder starts empty and a count of 1 or 0 belongs
// to that address alone. Three results must agree: what Open returns, what the opener received and
// whether a warning was logged.
TEST(Url, OnlyPlainWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://ragswing.example/terms/", true},
        {"http://ragswing.example/privacykr/", true},
        {"https://ragswing.example:8443/terms/?lang=ko#top", true},
        {"https://ragswing.example", true},
        {"ftp://ragswing.example/terms/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///terms/", false},
        {"https://-ragswing.example/", false},
        {"https://ragswing.example:/terms/", false},
        {"https://ragswing.example/terms/ --help", false},
        {"https://ragswing.example/$(reboot)'", false},
        {"https://ragswing.example/a\"b", false},
        {"https://ragswing.example/a\nb", false},
        {"https://ragswing.example/a\\b", false},
        {"https://ragswing.example/\xed\x95\x9c", false},
        {"https://rag swing.example/", false},
        {"-https://ragswing.example/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Runtime rt;
        auto recorder = std::make_unique<RecordingUrlOpener>();
        // Taken before the move, because the unique_ptr is empty once Install has it. The pointer
        // is good while this case's runtime keeps the recorder.
        RecordingUrlOpener* seen = recorder.get();
        Url::Install(std::move(recorder));
        test::LogCapture log(LogLevel::Warning);
        EXPECT_EQ(Url::Open(c.url), c.opens);
        EXPECT_EQ(seen->opened.size(), c.opens ? 1u : 0u);
        EXPECT_EQ(log.AllText().empty(), c.opens) << "a refusal is logged, an opening is not";
    }
    // The text before the padding has 25 characters, so this address has 2125. Host and characters
    // are of the accepted kind, which leaves the length as the reason to refuse it.
    EXPECT_FALSE(Url::IsWebAddress("https://ragswing.example/" + std::string(2100, 'a')));
}

TEST(Url, EachRuntimeHasItsOwnOpener) {
    Runtime outer;
    // The cast to a reference throws std::bad_cast, and so fails the test, if a new runtime starts
    // with another kind of opener.
    auto& first = dynamic_cast<RecordingUrlOpener&>(Url::Opener());
    {
        // While this runtime lives, Url's calls go to its opener; `first` still refers to the
        // outer one.
        Runtime inner;
        auto& second = dynamic_cast<RecordingUrlOpener&>(Url::Opener());
        EXPECT_TRUE(Url::Open("https://ragswing.example/terms/"));
        EXPECT_EQ(second.opened.size(), 1u);
    }
    EXPECT_TRUE(first.opened.empty()) << "the inner runtime's address stayed its own";
}

}  // namespace
