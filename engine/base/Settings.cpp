/*
 * Loads named settings from JSON text and the environment, checks each value against a table of
 * rules, and serves the results to concurrent readers. Loading from a path or from text ends in
 * Apply, which builds new maps on the side and swaps them in under the exclusive lock; the getters
 * take the shared lock and return copies. A bad value is logged, left out and turns the result
 * false, yet the good values are still stored, so callers must look at the return value. A
 * non-empty environment variable wins over the file.
 */
#include "engine/base/Settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// The form each key's value must have.
enum class Form {
    CipherKey,  // exactly 32 printable ASCII characters (the save's AES-256 key bytes)
    Token,      // non-empty printable ASCII without spaces (SDK keys, ad unit ids)
    DevKey,     // exactly 22 ASCII letters
    AppToken,   // exactly 12 lowercase ASCII letters or digits
    TokenMap,   // object: event name -> non-empty lowercase letters/digits token
    Url,        // http(s)://host[:port][/path], no spaces
};

struct KeyRule {
    const char* key;
    Form form;
};

// Every key listed here is required: Apply returns false when one is absent from both the
// environment and the file. Keys() returns them in this order.
constexpr KeyRule kRules[] = {
    {"saveCipherKey", Form::CipherKey},      {"adSdkKey", Form::Token},
    {"adUnitBanner", Form::Token},           {"adUnitInterstitial", Form::Token},
    {"adUnitRewarded", Form::Token},         {"attributionDevKey", Form::DevKey},
    {"attributionAppToken", Form::AppToken}, {"attributionEventTokens", Form::TokenMap},
    {"crossPromotionServer", Form::Url},     {"webSite", Form::Url},
};

// Optional tuning of the platform services: absent keys take the caller's default.
enum class OptionalForm {
    Fraction,  // a number 0..1 (the house ads' fill rate)
    Seconds,   // a number of seconds 0..60 (the house ads' load time)
    Flag,      // true or false (forcing the device offline)
};

struct OptionalRule {
    const char* key;
    OptionalForm form;
};

// Absence of these is not an error. Whatever their form, the values end up as doubles in numbers_
// and are read with GetNumber or GetFlag.
constexpr OptionalRule kOptionalRules[] = {
    {"adFillRate", OptionalForm::Fraction},
    {"adLoadSeconds", OptionalForm::Seconds},
    {"offline", OptionalForm::Flag},
};

// The value of an optional key as a number (flags as 0 or 1), or nullopt with `problem` set.
std::optional<double> ReadOptional(OptionalForm form, const Json& value, std::string& problem) {
    // Strings are accepted beside real booleans because environment values arrive as text.
    // Matching is exact, so "TRUE" and "yes" are refused, and so is the JSON number 1.
    if (form == OptionalForm::Flag) {
        if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
        if (value.is_string()) {
            const std::string& text = value.get_ref<const std::string&>();
            if (text == "true" || text == "1") return 1.0;
            if (text == "false" || text == "0") return 0.0;
        }
        problem = "must be true or false";
        return std::nullopt;
    }
    double number = 0;
    if (value.is_number()) {
        number = value.get<double>();
    } else if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        char* end = nullptr;
        number = std::strtod(text.c_str(), &end);
        // For an empty string strtod stops at the start, which is also the end, hence the separate
        // test. The end check refuses trailing text: "0.5x" stops after 3 of 4 characters.
        if (text.empty() || end != text.c_str() + text.size()) {
            problem = "must be a number";
            return std::nullopt;
        }
    } else {
        problem = "must be a number";
        return std::nullopt;
    }
    const double max = form == OptionalForm::Fraction ? 1 : 60;
    // Written as a negated range test so that NaN, which strtod accepts and which fails both
    // comparisons, is refused as well.
    if (!(number >= 0 && number <= max)) {
        problem = fmt::format("must be a number from 0 to {}", max);
        return std::nullopt;
    }
    return number;
}

// Longest value accepted for any string key: a guard against a pasted file, not a real limit.
constexpr std::size_t kMaxValueLength = 2048;

// Leaves out the space, control characters and DEL. Bytes from 0x80 up fail whether char is signed
// or not: they are either negative, so below the space, or above 0x7f.
bool IsPrintable(char c) {
    return c > ' ' && c < 0x7f;
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsLowerAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

template <typename Pred>
bool All(std::string_view s, Pred pred) {
    for (char c : s)
        if (!pred(c)) return false;
    return true;
}

// Splits off the scheme, then the host up to the first of : / ? #, then an optional port. The
// scheme must be lower case. User info and bracketed IPv6 hosts do not pass, because '@' and '['
// are not host characters and a port holds digits only.
bool IsUrl(std::string_view s) {
    std::string_view rest;
    if (s.starts_with("https://")) {
        rest = s.substr(8);
    } else if (s.starts_with("http://")) {
        rest = s.substr(7);
    } else {
        return false;
    }
    const std::size_t hostEnd = rest.find_first_of(":/?#");
    const std::string_view host = rest.substr(0, hostEnd);
    if (host.empty() || !All(host, [](char c) {
            return IsLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
        }))
        return false;
    if (hostEnd != std::string_view::npos && rest[hostEnd] == ':') {
        const std::size_t portEnd = rest.find_first_of("/?#", hostEnd);
        const std::string_view port = rest.substr(hostEnd + 1, portEnd - hostEnd - 1);
        if (port.empty() || port.size() > 5 ||
            !All(port, [](char c) { return c >= '0' && c <= '9'; }))
            return false;
    }
    return All(s, IsPrintable);
}

// What is wrong with a string value of this form, or empty when it is well formed. Never quotes
// the value.
std::string CheckString(Form form, std::string_view v) {
    // Each text returned from here on continues the caller's log line after the key and its
    // source, so it starts with a verb and gives at most the length of the value.
    if (v.size() > kMaxValueLength) return fmt::format("is too long ({} characters)", v.size());
    switch (form) {
        case Form::CipherKey:
            if (v.size() != 32)
                return fmt::format("must be exactly 32 characters (has {})", v.size());
            if (!All(v, IsPrintable))
                return "must hold only printable ASCII characters without spaces";
            return {};
        case Form::Token:
            if (v.empty()) return "must not be empty";
            if (!All(v, IsPrintable))
                return "must hold only printable ASCII characters without spaces";
            return {};
        case Form::DevKey:
            if (v.size() != 22)
                return fmt::format("must be exactly 22 characters (has {})", v.size());
            if (!All(v, IsLetter)) return "must hold only ASCII letters";
            return {};
        case Form::AppToken:
            if (v.size() != 12)
                return fmt::format("must be exactly 12 characters (has {})", v.size());
            if (!All(v, IsLowerAlnum)) return "must hold only lowercase ASCII letters and digits";
            return {};
        case Form::Url:
            if (!IsUrl(v))
                return "must be an http:// or https:// address with a host and no spaces";
            return {};
        case Form::TokenMap:
            // Apply checks maps itself and does not pass this form; breaking out gives a refusal
            // instead of an empty, passing result.
            break;
    }
    return "has an unexpected form";
}

}  // namespace

Settings& Settings::Get() {
    static Settings* settings = new Settings();
    return *settings;
}

const std::vector<std::string>& Settings::Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const auto& rule : kRules) k.emplace_back(rule.key);
        return k;
    }();
    return keys;
}

// Puts an underscore before each capital except a leading one and upper-cases the rest:
// saveCipherKey becomes RAGSWING_SAVE_CIPHER_KEY. Capitals in a row are split one by one, so a key
// adURL would give RAGSWING_AD_U_R_L.
std::string Settings::EnvName(std::string_view key) {
    std::string name = "RAGSWING_";
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (std::isupper(static_cast<unsigned char>(c)) && i > 0) name += '_';
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

bool Settings::LoadDefault() {
    return Load(Paths::ConfigDir() / "settings.json");
}

bool Settings::Load(const std::filesystem::path& file) {
    return Apply(Paths::ReadFile(file), file.string());
}

bool Settings::LoadText(std::string_view text, const std::string& fileName) {
    return Apply(std::string(text), fileName);
}

// Works in order: parse the text, warn about unknown keys, gather the required keys, gather the
// optional ones, publish. It carries on after an error so that one run can report several, and
// without usable file text it still takes values from the environment. The new maps replace the
// earlier ones even when the result is false.
bool Settings::Apply(const std::optional<std::string>& fileText, const std::string& fileName) {
    bool ok = true;

    Json root = Json::object();
    if (fileText) {
        // The reason never quotes the text: a line and column find the fault without showing
        // a secret.
        JsonError error;
        if (std::optional<Json> doc = ParseJson(*fileText, error)) {
            root = std::move(*doc);
        } else {
            Log::Error("settings: {} is not valid JSON ({})", fileName, error.Describe());
            ok = false;
        }
        // Valid JSON can also be an array or a bare value, which holds no named settings. After a
        // parse error root is still the empty object, so this does not log a second time.
        if (!root.is_object()) {
            Log::Error("settings: {} must hold a JSON object", fileName);
            root = Json::object();
            ok = false;
        }
    } else {
        Log::Error("settings: cannot read {}", fileName);
        ok = false;
    }

    for (const auto& item : root.items()) {
        // A named reference, not a structured binding: C++20 lets lambdas capture bindings, but
        // clang 14 does not implement it yet.
        const std::string& key = item.key();
        const bool known = std::any_of(std::begin(kRules), std::end(kRules),
                                       [&](const KeyRule& r) { return key == r.key; }) ||
                           std::any_of(std::begin(kOptionalRules), std::end(kOptionalRules),
                                       [&](const OptionalRule& r) { return key == r.key; });
        if (!known) Log::Warning("settings: {}: unknown key '{}' ignored", fileName, key);
    }

    std::map<std::string, std::string, std::less<>> strings;
    std::map<std::string, std::map<std::string, std::string>, std::less<>> maps;

    for (const auto& rule : kRules) {
        const std::string envName = EnvName(rule.key);
        const char* env = std::getenv(envName.c_str());
        const bool fromEnv = env != nullptr && *env != '\0';
        const std::string source = fromEnv ? "environment variable " + envName : fileName;

        Json value;
        if (fromEnv) {
            if (rule.form == Form::TokenMap) {
                JsonError error;
                // An environment value for a map is itself JSON text, such as {"start":"abc123"}.
                // When it does not parse, the key is dropped; the file's entry is not tried
                // instead.
                std::optional<Json> parsed = ParseJson(env, error);
                if (!parsed) {
                    Log::Error("settings: key '{}' from {} must be a JSON object ({})", rule.key,
                               source, error.Describe());
                    ok = false;
                    continue;
                }
                value = std::move(*parsed);
            } else {
                value = std::string(env);
            }
        } else if (auto it = root.find(rule.key); it != root.end()) {
            value = *it;
        } else {
            Log::Error("settings: key '{}' is missing from {} (or set {})", rule.key, fileName,
                       envName);
            ok = false;
            continue;
        }

        if (rule.form == Form::TokenMap) {
            if (!value.is_object()) {
                Log::Error("settings: key '{}' in {} must be an object of event name to token",
                           rule.key, source);
                ok = false;
                continue;
            }
            std::map<std::string, std::string> tokens;
            bool mapOk = true;
            for (const auto& [name, token] : value.items()) {
                // The is_string test must come before the get_ref calls, which throw on a value of
                // another type.
                if (name.empty() || !token.is_string() ||
                    token.get_ref<const std::string&>().empty() ||
                    token.get_ref<const std::string&>().size() > kMaxValueLength ||
                    !All(token.get_ref<const std::string&>(), IsLowerAlnum)) {
                    Log::Error(
                        "settings: key '{}' in {}: event '{}' must map to a non-empty token of "
                        "lowercase ASCII letters and digits",
                        rule.key, source, name);
                    // The loop goes on so that one pass names every bad event. The map is then
                    // dropped as a whole, so a partial one is never stored.
                    mapOk = false;
                    continue;
                }
                tokens.emplace(name, token.get<std::string>());
            }
            if (!mapOk) {
                ok = false;
                continue;
            }
            maps.emplace(rule.key, std::move(tokens));
            continue;
        }

        if (!value.is_string()) {
            Log::Error("settings: key '{}' in {} must be a string", rule.key, source);
            ok = false;
            continue;
        }
        const std::string& text = value.get_ref<const std::string&>();
        if (std::string problem = CheckString(rule.form, text); !problem.empty()) {
            Log::Error("settings: key '{}' in {} {}", rule.key, source, problem);
            ok = false;
            continue;
        }
        strings.emplace(rule.key, text);
    }

    // A malformed optional key is an error too, but the service falls back to its default.
    std::map<std::string, double, std::less<>> numbers;
    // An absent key is skipped without touching ok, which leaves the choice to the fallback passed
    // to GetNumber or GetFlag.
    for (const auto& rule : kOptionalRules) {
        const std::string envName = EnvName(rule.key);
        const char* env = std::getenv(envName.c_str());
        const bool fromEnv = env != nullptr && *env != '\0';
        Json value;
        if (fromEnv)
            value = std::string(env);
        else if (auto it = root.find(rule.key); it != root.end())
            value = *it;
        else
            continue;
        std::string problem;
        if (std::optional<double> number = ReadOptional(rule.form, value, problem)) {
            numbers.emplace(rule.key, *number);
        } else {
            Log::Error("settings: key '{}' in {} {}", rule.key,
                       fromEnv ? "environment variable " + envName : fileName, problem);
            ok = false;
        }
    }

    Settings& settings = Get();
    // Held only for the swap: parsing, checking and logging run unlocked, so readers are not held
    // up, and a getter sees either the old set or the new one.
    std::unique_lock lock(settings.mutex_);
    settings.strings_ = std::move(strings);
    settings.maps_ = std::move(maps);
    settings.numbers_ = std::move(numbers);
    return ok;
}

// Answers for the required keys only; optional values live in numbers_, which is not consulted.
bool Settings::Has(std::string_view key) const {
    std::shared_lock lock(mutex_);
    return strings_.find(key) != strings_.end() || maps_.find(key) != maps_.end();
}

// A key that is absent and one whose value was refused both give an empty string. The copy is made
// under the lock, so the caller's string stays valid across a later load.
std::string Settings::GetString(std::string_view key) const {
    std::shared_lock lock(mutex_);
    auto it = strings_.find(key);
    return it != strings_.end() ? it->second : std::string();
}

std::map<std::string, std::string> Settings::GetStringMap(std::string_view key) const {
    std::shared_lock lock(mutex_);
    auto it = maps_.find(key);
    return it != maps_.end() ? it->second : std::map<std::string, std::string>();
}

// The fallback is returned as given, without the range check that stored values have passed.
double Settings::GetNumber(std::string_view key, double fallback) const {
    std::shared_lock lock(mutex_);
    auto it = numbers_.find(key);
    return it != numbers_.end() ? it->second : fallback;
}

// ReadOptional stores flags as 1.0 or 0.0, and any other nonzero number reads as true too.
bool Settings::GetFlag(std::string_view key, bool fallback) const {
    std::shared_lock lock(mutex_);
    auto it = numbers_.find(key);
    return it != numbers_.end() ? it->second != 0 : fallback;
}

void Settings::Clear() {
    std::unique_lock lock(mutex_);
    strings_.clear();
    maps_.clear();
    numbers_.clear();
}

}  // namespace engine
