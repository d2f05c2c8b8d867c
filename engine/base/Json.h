#pragma once
// The one way the engine and the game turn JSON text into a document: prefabs, scenes, settings,
// materials, clips, animator controllers, sprite and layer files, touch scripts and the save
// record all read through ParseJson. Nothing the JSON library throws gets past it (a number
// beyond a double, a syntax error, running out of memory): a failure gives no document and one
// report naming the file, the line and column, and the reason.
//
//   std::optional<nlohmann::json> doc = engine::ParseJson(text, "Scenes/Main.scene.json");
//   if (!doc) return false;  // logged: "Scenes/Main.scene.json: invalid JSON: line 3, ..."
//
// Reasons never quote the text (the library's "last read: '...'" is dropped): settings files
// hold secrets, and a line number is enough to find the fault.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct JsonReadOptions {
    /// Accept // and /* */ comments (prefabs, scenes and the hand-written project files).
    bool comments = false;
    /// Deepest nesting of objects and arrays accepted. Readers walk documents recursively, so a
    /// bound here keeps a hostile file from exhausting the stack; real files stay far below it.
    std::size_t maxDepth = 1024;
};

/// Why a JSON text gave no document.
struct JsonError {
    std::size_t line = 0;    ///< 1-based line of the fault; 0 when no place is known
    std::size_t column = 0;  ///< 1-based byte column within that line
    std::string reason;      ///< what is wrong, without quoting the text

    /// "line 3, column 5: <reason>", or the reason alone when no place is known.
    std::string Describe() const;
};

/// Parses `text`. On failure fills `error` and returns nullopt; never throws.
std::optional<nlohmann::json> ParseJson(std::string_view text, JsonError& error,
                                        const JsonReadOptions& options = {});

/// Parses `text`; on failure logs one error "<file>: invalid JSON: line L, column C: <reason>"
/// and returns nullopt. Never throws.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view file,
                                        const JsonReadOptions& options = {});

}  // namespace engine
