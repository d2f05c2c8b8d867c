#pragma once
// Text in other character sets turned into UTF-8 (through the C library's iconv), for files made
// outside the game: tables saved by spreadsheet programs as EUC-KR/CP949 or UTF-16, for example.
// Conversion never fails on bad bytes: they become U+FFFD, so a damaged file still reads and shows
// where it broke.
//
//   if (auto utf8 = engine::Encoding::ToUtf8(bytes, "CP949")) Use(utf8->text);

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Encoding {

/// UTF-8 text converted from another character set.
struct Utf8Text {
    std::string text;
    /// Some input did not decode and became U+FFFD.
    bool replacedBytes = false;
};

/// Converts `bytes` written in `charset` (an iconv name: "EUC-KR", "CP949", "UTF-16LE",
/// "UTF-32BE", "UTF-7", ...) to UTF-8. A sequence that does not decode, or is cut off by the end
/// of the input, becomes one U+FFFD and conversion resumes `unitSize` bytes further on (the
/// charset's code unit: 1 for byte-based sets, 2 for UTF-16, 4 for UTF-32). A byte-order mark in
/// the input is converted like any other character. Nullopt when this system does not know
/// `charset`.
std::optional<Utf8Text> ToUtf8(std::string_view bytes, std::string_view charset,
                               std::size_t unitSize = 1);

}  // namespace engine::Encoding
