// ParseJson: the one JSON reader. Documents come out as the library builds them; every fault,
// including those the library throws for (a number beyond a double), gives no document, a line
// and column, and a reason that never quotes the text.

#include "engine/base/Json.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/base/LogCapture.h"

namespace engine {
namespace {

TEST(ParseJson, BuildsTheSameDocumentAsTheLibrary) {
    // The raw string keeps the escapes as typed, so decoding them is left to the parser; the last
    // two form a surrogate pair for one character. "big" is the largest unsigned 64-bit integer,
    // which neither a signed integer nor a double can hold exactly.
    const std::string text = R"({"name": "Stage01", "n": -3, "big": 18446744073709551615,
        "f": 0.25, "on": true, "none": null, "list": [[], {}, [1, [2, {"k": "v"}]]],
        "twice": 1, "twice": 2, "text": "caf\u00e9 \ud83d\ude00"})";
    JsonError error;
    const std::optional<nlohmann::json> doc = ParseJson(text, error);
    ASSERT_TRUE(doc) << error.Describe();
    EXPECT_EQ(*doc, nlohmann::json::parse(text));
    EXPECT_EQ((*doc)["twice"], 2);  // a repeated key keeps its last value
}

TEST(ParseJson, FaultsGiveTheirPlaceAndReason) {
    const struct {
        const char* name;
        std::string text;
        bool comments;
        std::size_t line, column;
        const char* reason;
    } cases[] = {
        {"number beyond a double", "{\"delay\":\n  1e400}", false, 2, 3,
         "a number beyond the range of a double"},
        {"negative one in a list", "[0, -2e999]", false, 1, 5, "beyond the range of a double"},
        {"syntax", "{\n  \"a\": 1,,\n}", false, 2, 10, "syntax error while parsing object key"},
        {"empty text", "", false, 1, 1, "unexpected end of input"},
        {"cut short", "[1,\n2,", false, 2, 3, "unexpected end of input"},
        {"text after the document", "{} x", false, 1, 4, "expected end of input"},
        {"comment where none are allowed", "// note\n{}", false, 1, 1, "invalid literal"},
        {"too deep", std::string(1025, '[') + std::string(1025, ']'), false, 1, 1025,
         "nest deeper than 1024 levels"},
        {"too deep behind a comment and a string",
         "/* [[[ */\n[\"[[[\", " + std::string(1024, '[') + std::string(1025, ']'), true, 2, 1032,
         "nest deeper than 1024 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JsonError error;
        EXPECT_FALSE(ParseJson(c.text, error, {.comments = c.comments}));
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
        // A row gives only a part of the reason, since the syntax messages carry more text around
        // it.
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
}

TEST(ParseJson, CommentsAndTheDeepestNestingReadWhenAllowed) {
    JsonError error;
    EXPECT_TRUE(ParseJson("// a prefab\n{\"a\": /* one */ 1}", error, {.comments = true}));
    // Exactly at the limit: one more level is the "too deep" row above.
    const std::string deepest = std::string(1024, '[') + std::string(1024, ']');
    EXPECT_TRUE(ParseJson(deepest, error)) << error.Describe();
}

TEST(ParseJson, ReasonsNeverQuoteTheText) {
    // A settings file's faults are reported without the secret around them.
    for (const char* text : {R"({"saveCipherKey": Q7vpX2mK9zR4})", "{\"adSdkKey\": \"sdkKEY\x01\"}",
                             R"({"adUnitBanner": 98765e4321})"}) {
        SCOPED_TRACE(text);
        JsonError error;
        EXPECT_FALSE(ParseJson(text, error));
        // Each text is searched for all three values. The texts fail in different ways: a bare
        // word, a control character inside a string, and a number too large for a double.
        for (const char* secret : {"Q7vpX2mK9zR4", "sdkKEY", "98765"})
            EXPECT_EQ(error.Describe().find(secret), std::string::npos) << error.Describe();
    }
}

TEST(ParseJson, TheFileFormLogsOneLineNamingTheFileAndPlace) {
    test::LogCapture logs(LogLevel::Warning);
    // Given a name in place of a JsonError, ParseJson logs the fault itself. The number starts
    // after the six characters of {"t": and the space, hence column 7.
    EXPECT_FALSE(ParseJson("{\"t\": 1e400}", "Scripts/drag.json"));
    const auto entries = logs.Entries();
    ASSERT_EQ(entries.size(), 1u) << logs.AllText();
    EXPECT_EQ(entries[0].level, LogLevel::Error);
    EXPECT_EQ(entries[0].text,
              "Scripts/drag.json: invalid JSON: line 1, column 7: a number beyond the range of a "
              "double");
}

}  // namespace
}  // namespace engine
