/*
 * Checks that Settings loads a JSON file, lets environment variables override it, and refuses bad
 * values without showing them in the log. Tests write a file from GoodSettings(), usually with one
 * change, load it under a LogCapture, and then look at both the stored values and the log text.
 * Settings::Get() is one instance for the process, so the fixture clears it before and after each
 * test. It also unsets the variables of the keys in Settings::Keys() first, so the file alone
 * decides unless a test sets one.
 */
#include "engine/base/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/base/LogCapture.h"
#include "tests/base/ScopedEnv.h"
#include "tests/base/TestDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::LogCapture;
using test::ScopedEnv;

// Well-formed values, each distinctive enough that finding it in log text means it leaked.
Json GoodSettings() {
    // Several values sit right at a limit, so that one small change makes them bad: the cipher key
    // has 32 characters, the dev key 22 letters and the app token 12 characters. The inner list of
    // string pairs becomes a JSON object.
    return {
        {"saveCipherKey", "Q7v!pX2#mK9@zR4$tW8&nB3*hJ6%cF1^"},
        {"adSdkKey", "sdkKEY-3f9a7c2e11b04d5e8a6f"},
        {"adUnitBanner", "bannerUnit4411"},
        {"adUnitInterstitial", "interUnit5522"},
        {"adUnitRewarded", "rewardUnit6633"},
        {"attributionDevKey", "QwErTyUiOpAsDfGhJkLzXc"},
        {"attributionAppToken", "a1b2c3d4e5f6"},
        {"attributionEventTokens", {{"stage_clear", "zx81qa"}, {"ad_watched", "mm42kd"}}},
        {"crossPromotionServer", "https://promo.test.example:8443/api/v1/"},
        {"webSite", "http://site.test.example/"},
    };
}

class SettingsTest : public testing::Test {
protected:
    void SetUp() override {
        // The machine's own overrides must not leak into the cases.
        for (const auto& key : Settings::Keys()) env_.Set(Settings::EnvName(key).c_str(), nullptr);
        Settings::Get().Clear();
    }
    void TearDown() override { Settings::Get().Clear(); }
    // The temporary stream closes at the end of the statement, so the whole text is in the file
    // before Load reads it.
    void Write(const std::string& text) { std::ofstream(file_) << text; }
    void Write(const Json& json) { Write(json.dump(2)); }

    // Declared before file_, whose path is built from it.
    test::TestDir dir_;
    const fs::path file_ = dir_ / "settings.json";
    ScopedEnv env_;
};

TEST_F(SettingsTest, GoodFileLoadsEveryKeyAndLogsNoValue) {
    Write(GoodSettings());
    LogCapture capture;
    ASSERT_TRUE(Settings::Load(file_));
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    const Settings& s = Settings::Get();
    EXPECT_EQ(s.GetString("saveCipherKey"), "Q7v!pX2#mK9@zR4$tW8&nB3*hJ6%cF1^");
    EXPECT_EQ(s.GetString("webSite"), "http://site.test.example/");
    EXPECT_EQ(
        s.GetStringMap("attributionEventTokens"),
        (std::map<std::string, std::string>{{"stage_clear", "zx81qa"}, {"ad_watched", "mm42kd"}}));
    // An unknown key gives an empty string, so only Has() can tell that it is absent.
    EXPECT_EQ(s.GetString("noSuchKey"), "");
    // Holds only while Keys() names nothing that GoodSettings() lacks. The optional tuning keys
    // are not among them, which is why their test unsets their variables itself.
    for (const auto& key : Settings::Keys()) EXPECT_TRUE(s.Has(key)) << key;
}

TEST_F(SettingsTest, ShippedDevelopmentSettingsAreWellFormed) {
    LogCapture capture;
    // SetUp has unset the overrides of these keys, so a bad value in the shipped file cannot hide
    // behind a variable.
    EXPECT_TRUE(Settings::Load(fs::path(RAGSWING_SOURCE_DIR) / "config" / "settings.json"))
        << capture.AllText();
}

TEST_F(SettingsTest, MissingOrMalformedKeyIsNamedButItsValueNeverLogged) {
    // Some rows keep the rest of the value in order so that just one rule can refuse it: the key
    // with a space still has 32 characters, and the dev key with a digit still has 22.
    const struct {
        const char* name;
        const char* key;
        Json value;  // null: the key is removed
    } cases[] = {
        {"missing cipher key", "saveCipherKey", nullptr},
        {"cipher key too short", "saveCipherKey", "Q7v!pX2#mK9@zR4$tW8&nB3*hJ6%cF1"},
        {"cipher key too long", "saveCipherKey", "Q7v!pX2#mK9@zR4$tW8&nB3*hJ6%cF1^Z"},
        {"cipher key with a space", "saveCipherKey", "Q7v!pX2#mK9@zR4$ W8&nB3*hJ6%cF1^"},
        {"cipher key not ASCII", "saveCipherKey", "Q7v!pX2#mK9@zR4$tW8&nB3*hJ6%c\xc3\xa9"},
        {"cipher key not a string", "saveCipherKey", 12345678},
        {"empty ad unit", "adUnitRewarded", ""},
        {"ad sdk key with a tab", "adSdkKey", "sdkKEY-3f9a7c2e\t11b04d5e8a6f"},
        {"dev key 21 letters", "attributionDevKey", "QwErTyUiOpAsDfGhJkLzX"},
        {"dev key with a digit", "attributionDevKey", "QwErTyUiOpAsDfGhJkLzX9"},
        {"app token upper case", "attributionAppToken", "A1B2C3D4E5F6"},
        {"app token 13 chars", "attributionAppToken", "a1b2c3d4e5f6g"},
        {"event tokens not an object", "attributionEventTokens", "zx81qa"},
        {"event token upper case", "attributionEventTokens", {{"stage_clear", "ZX81QAQQ"}}},
        {"event token not a string", "attributionEventTokens", {{"stage_clear", 42}}},
        {"server not http", "crossPromotionServer", "ftp://promo.test.example/files"},
        {"server without host", "crossPromotionServer", "https:///promoPathOnly"},
        {"server with bad port", "crossPromotionServer", "https://promo.test.example:80a/x"},
        {"web site with a space", "webSite", "https://site.test.example/a page"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row, so that one row's fault does not carry into the next.
        Json json = GoodSettings();
        if (c.value.is_null()) {
            json.erase(c.key);
        } else {
            json[c.key] = c.value;
        }
        Write(json);
        LogCapture capture;
        EXPECT_FALSE(Settings::Load(file_)) << c.name;
        // The quotes are part of the search, so the key must be named as a whole word and not as
        // part of a longer one.
        EXPECT_TRUE(capture.Has(LogLevel::Error, {std::string("'") + c.key + "'"}))
            << c.name << "\n"
            << capture.AllText();
        // One bad key gives one error: the others are still checked and found good.
        EXPECT_EQ(capture.Count(LogLevel::Error), 1) << c.name << "\n" << capture.AllText();
        EXPECT_FALSE(Settings::Get().Has(c.key)) << c.name;
        // webSite stands for the keys that load in spite of the fault, except in the row where it
        // is the faulty one.
        EXPECT_TRUE(Settings::Get().Has("webSite") || std::string(c.key) == "webSite") << c.name;

        // Neither the bad value nor any good one reaches the log.
        const std::string logged = capture.AllText();
        std::vector<std::string> secrets;
        // Walks the changed settings, so the bad value is searched for along with the good ones.
        for (const auto& [key, value] : json.items()) {
            // Short strings are left out. The empty ad unit has to be: find("") matches at
            // position 0 in any text and would count as a leak.
            if (value.is_string() && value.get<std::string>().size() >= 6)
                secrets.push_back(value.get<std::string>());
            // The event tokens lie one level deeper. The row with the number 42 is why a token's
            // type is checked before it is read.
            if (value.is_object())
                for (const auto& [event, token] : value.items())
                    if (token.is_string()) secrets.push_back(token.get<std::string>());
        }
        for (const auto& secret : secrets)
            EXPECT_EQ(logged.find(secret), std::string::npos) << c.name << " leaked " << secret;
    }
}

TEST_F(SettingsTest, EnvironmentOverridesTheFile) {
    Json json = GoodSettings();
    // Taken out of the file to show that a variable can supply a missing key as well as replace a
    // present one.
    json.erase("adUnitBanner");
    Write(json);
    env_.Set("RAGSWING_SAVE_CIPHER_KEY", "ENVkey-000011112222333344445555!");
    env_.Set("RAGSWING_AD_UNIT_BANNER", "envBanner77");
    // A map is given as JSON text. It replaces the file's map whole: only "purchase" is expected
    // below, with stage_clear and ad_watched gone.
    env_.Set("RAGSWING_ATTRIBUTION_EVENT_TOKENS", R"({"purchase":"pp11qq"})");
    LogCapture capture;
    ASSERT_TRUE(Settings::Load(file_)) << capture.AllText();
    EXPECT_EQ(Settings::Get().GetString("saveCipherKey"), "ENVkey-000011112222333344445555!");
    EXPECT_EQ(Settings::Get().GetString("adUnitBanner"), "envBanner77");
    EXPECT_EQ(Settings::Get().GetStringMap("attributionEventTokens"),
              (std::map<std::string, std::string>{{"purchase", "pp11qq"}}));

    // A malformed override is reported against the variable, not the file, and not quoted.
    env_.Set("RAGSWING_ATTRIBUTION_APP_TOKEN", "TOOlong-envToken");
    // Drops what the first load logged, so the checks below see only the second. The three
    // overrides above are still in force and good, which leaves the app token as the one fault.
    capture.Clear();
    EXPECT_FALSE(Settings::Load(file_));
    EXPECT_TRUE(
        capture.Has(LogLevel::Error, {"'attributionAppToken'", "RAGSWING_ATTRIBUTION_APP_TOKEN"}))
        << capture.AllText();
    EXPECT_EQ(capture.AllText().find("TOOlong-envToken"), std::string::npos);
}

TEST_F(SettingsTest, OptionalTuningKeysFallBackToTheCallersDefaultAndRefuseBadValues) {
    // SetUp does not cover these three, and one set on the machine would override the rows.
    for (const char* var :
         {"RAGSWING_AD_FILL_RATE", "RAGSWING_AD_LOAD_SECONDS", "RAGSWING_OFFLINE"})
        env_.Set(var, nullptr);
    // Numbers and flags may also come as text, so "0.7" and "false" are good. A value out of range
    // is dropped, not clamped: 1.5 gives the fallback 0.25, not 1.
    const struct {
        const char* key;
        Json value;  ///< null: absent
        bool ok;
        double number;  ///< GetNumber / GetFlag (as 0 or 1) with the fallback 0.25
    } cases[] = {
        {"adFillRate", nullptr, true, 0.25}, {"adFillRate", 0.4, true, 0.4},
        {"adFillRate", "0.7", true, 0.7},    {"adFillRate", 1.5, false, 0.25},
        {"adFillRate", -0.1, false, 0.25},   {"adFillRate", "lots", false, 0.25},
        {"adLoadSeconds", 2, true, 2},       {"adLoadSeconds", 600, false, 0.25},
        {"offline", true, true, 1},          {"offline", "false", true, 0},
        {"offline", "yes", false, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        Json json = GoodSettings();
        // An absent key must stay out of the file; assigning null would write it with a null
        // value.
        if (!c.value.is_null()) json[c.key] = c.value;
        Write(json);
        LogCapture capture;
        EXPECT_EQ(Settings::Load(file_), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(capture.Has(LogLevel::Error, {c.key})) << capture.AllText();
        }
        EXPECT_EQ(capture.Count(LogLevel::Warning), 0) << "a known key, never 'unknown'";
        const Settings& s = Settings::Get();
        if (std::string_view(c.key) == "offline") {
            // In the offline rows 0.25 marks that no flag was stored. GetFlag must then return
            // whichever fallback it is given, so both are tried.
            if (c.number == 0.25) {
                EXPECT_TRUE(s.GetFlag(c.key, true));
                EXPECT_FALSE(s.GetFlag(c.key, false));
            } else {
                // The fallback is the opposite of the expected answer, so only a stored flag can
                // pass: for "false" the number is 0, the fallback true and the result must be
                // false.
                EXPECT_EQ(s.GetFlag(c.key, c.number == 0), c.number == 1);
            }
        } else {
            EXPECT_DOUBLE_EQ(s.GetNumber(c.key, 0.25), c.number);
        }
        EXPECT_TRUE(s.Has("saveCipherKey")) << "the account keys load either way";
    }
    env_.Set("RAGSWING_AD_FILL_RATE", "0.3");
    Write(GoodSettings());
    ASSERT_TRUE(Settings::Load(file_));
    // The fallback here is 1, so 0.3 can only have come from the variable.
    EXPECT_DOUBLE_EQ(Settings::Get().GetNumber("adFillRate", 1), 0.3) << "the environment's";
}

TEST_F(SettingsTest, EnvNameIsUpperSnakeCase) {
    // Each capital starts a new word: saveCipherKey becomes SAVE_CIPHER_KEY behind the RAGSWING_
    // prefix.
    EXPECT_EQ(Settings::EnvName("saveCipherKey"), "RAGSWING_SAVE_CIPHER_KEY");
    EXPECT_EQ(Settings::EnvName("webSite"), "RAGSWING_WEB_SITE");
    EXPECT_EQ(Settings::EnvName("attributionEventTokens"), "RAGSWING_ATTRIBUTION_EVENT_TOKENS");
}

TEST_F(SettingsTest, UnreadableOrBrokenFileIsReportedWithoutQuotingIt) {
    const struct {
        const char* name;
        const char* text;  // null: no file
        const char* expected;
    } cases[] = {
        {"no file", nullptr, "cannot read"},
        {"broken JSON", "{\n  \"saveCipherKey\": \"Q7v!pX2#mK9@zR4$tW8&nB3*hJ6%cF1^\" oops }",
         "line 2"},
        {"not an object", "[\"Q7v!pX2#mK9@zR4$tW8&nB3*hJ6%cF1^\"]", "must hold a JSON object"},
        // The JSON library throws for this one outside its parse errors.
        {"number beyond a double", "{\"adSdkKey\": \"Q7v!pX2#\",\n \"webSite\": 1e400}",
         "line 2, column 13: a number beyond the range of a double"},
    };
    for (const auto& c : cases) {
        // The row without text needs the file to be gone. Removing one that is not there is no
        // error.
        fs::remove(file_);
        // The explicit std::string picks the overload: a plain const char* converts to Json just
        // as well, and the call would be ambiguous.
        if (c.text) Write(std::string(c.text));
        LogCapture capture;
        EXPECT_FALSE(Settings::Load(file_)) << c.name;
        EXPECT_TRUE(capture.Has(LogLevel::Error, {file_.string(), c.expected}))
            << c.name << "\n"
            << capture.AllText();
        // Only the first eight characters of the key are searched for, so quoting just a part of
        // it fails too.
        EXPECT_EQ(capture.AllText().find("Q7v!pX2#"), std::string::npos) << c.name;
        // In the broken JSON row a good cipher key stands before the fault; nothing read ahead of
        // a fault may be kept.
        EXPECT_FALSE(Settings::Get().Has("saveCipherKey")) << c.name;
    }
}

}  // namespace
}  // namespace engine
