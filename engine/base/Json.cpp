#include "engine/base/Json.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/base/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// The library's error ids this reader words itself.
constexpr int kNumberOverflow = 406;  // a number literal beyond the range of a double

// Builds the document from the parser's events, like the library's own builder, and in addition
// stops at the nesting bound and keeps the fault's place and wording instead of throwing.
class DocumentBuilder {
public:
    explicit DocumentBuilder(std::size_t maxDepth) : maxDepth_(maxDepth) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(json::number_integer_t value) { return Put(value); }
    bool number_unsigned(json::number_unsigned_t value) { return Put(value); }
    bool number_float(json::number_float_t value, const std::string&) { return Put(value); }
    bool string(std::string& value) { return Put(std::move(value)); }
    bool binary(json::binary_t& value) { return Put(std::move(value)); }

    bool start_object(std::size_t) { return Open(json::object()); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(std::string& name) {
        // A repeated key keeps its last value, as the library's own builder does.
        slot_ = &(*open_.back())[name];
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const json::exception& ex) {
        // The parser stands on the last character it read; a number too large is shown where
        // it starts.
        faultOffset_ = position;
        if (ex.id == kNumberOverflow && !lastToken.empty() && position >= lastToken.size()) {
            faultOffset_ = position - (lastToken.size() - 1);
        }
        faultReason_ = Reword(ex, lastToken);
        return false;
    }

    json& document() { return root_; }
    bool tooDeep() const { return tooDeep_; }
    std::size_t faultOffset() const { return faultOffset_; }
    const std::string& faultReason() const { return faultReason_; }

private:
    // Places a finished value: the document itself, the next element of the innermost array,
    // or the member whose key came last. Returns where it now lives.
    template <class V>
    json* Place(V&& value) {
        if (open_.empty()) {
            root_ = std::forward<V>(value);
            return &root_;
        }
        json& container = *open_.back();
        if (container.is_array()) {
            container.emplace_back(std::forward<V>(value));
            return &container.back();
        }
        *slot_ = std::forward<V>(value);
        return slot_;
    }
    template <class V>
    bool Put(V&& value) {
        Place(std::forward<V>(value));
        return true;
    }
    bool Open(json container) {
        if (open_.size() >= maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        // Pointers into the open chain stay valid: only the innermost container grows.
        open_.push_back(Place(std::move(container)));
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    // The library's message without its id prefix, its own place ("parse error at line 1,
    // column 5: ") and the text it quotes.
    static std::string Reword(const json::exception& ex, const std::string& lastToken) {
        if (ex.id == kNumberOverflow) return "a number beyond the range of a double";
        std::string what = ex.what();
        if (const std::size_t end = what.find("] ");
            what.starts_with("[json.exception.") && end != std::string::npos) {
            what.erase(0, end + 2);
        }
        constexpr std::string_view kAt = "parse error at ";
        if (what.starts_with(kAt)) {
            if (const std::size_t colon = what.find(": "); colon != std::string::npos) {
                what.erase(0, colon + 2);
            }
        }
        const std::string quoted = "; last read: '" + lastToken + "'";
        if (const std::size_t at = what.find(quoted); at != std::string::npos) {
            what.erase(at, quoted.size());
        }
        return what;
    }

    std::size_t maxDepth_;
    json root_;
    std::vector<json*> open_;  // the containers not yet closed, outermost first
    json* slot_ = nullptr;     // the member named by the last key
    bool tooDeep_ = false;
    std::size_t faultOffset_ = 0;
    std::string faultReason_;
};

// Byte offset of the bracket that first nests deeper than `maxDepth`, skipping strings and, when
// allowed, comments. Only asked after the builder stopped there, so the text up to that bracket
// is well formed.
std::size_t TooDeepOffset(std::string_view text, std::size_t maxDepth, bool comments) {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
            }
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return i;
        } else if (c == '}' || c == ']') {
            if (depth > 0) --depth;
        }
    }
    return text.size();
}

// 1-based line and column of the byte at `index` (one past the end is the end of the text).
void Locate(std::string_view text, std::size_t index, JsonError& error) {
    index = std::min(index, text.size());
    const std::string_view before = text.substr(0, index);
    error.line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == '\n') {
            ++error.line;
            lineStart = i + 1;
        }
    }
    error.column = index - lineStart + 1;
}

}  // namespace

std::string JsonError::Describe() const {
    if (line == 0) return reason;
    return fmt::format("line {}, column {}: {}", line, column, reason);
}

std::optional<nlohmann::json> ParseJson(std::string_view text, JsonError& error,
                                        const JsonReadOptions& options) {
    error = JsonError{};
    try {
        DocumentBuilder builder(options.maxDepth);
        if (json::sax_parse(text.begin(), text.end(), &builder,
                            nlohmann::json::input_format_t::json,
                            /*strict=*/true, options.comments)) {
            return std::move(builder.document());
        }
        if (builder.tooDeep()) {
            Locate(text, TooDeepOffset(text, options.maxDepth, options.comments), error);
            error.reason =
                fmt::format("objects and arrays nest deeper than {} levels", options.maxDepth);
        } else {
            // The parser counts the character it stopped at, hence one back.
            Locate(text, builder.faultOffset() > 0 ? builder.faultOffset() - 1 : 0, error);
            error.reason = builder.faultReason();
        }
    } catch (const std::exception& e) {
        // Nothing but memory should end up here; the place is unknown.
        error.reason = fmt::format("cannot be read ({})", e.what());
    }
    return std::nullopt;
}

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view file,
                                        const JsonReadOptions& options) {
    JsonError error;
    std::optional<nlohmann::json> doc = ParseJson(text, error, options);
    if (!doc) Log::Error("{}: invalid JSON: {}", file, error.Describe());
    return doc;
}

}  // namespace engine
