#pragma once
// UTF-8 decoding that never fails: malformed bytes become U+FFFD, one per bad byte, so a broken
// string from a table or a download still lays out (and shows where it broke).

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

struct DecodedText {
    std::vector<char32_t> codepoints;
    std::vector<uint32_t> byteOffsets;  ///< byte offset in the UTF-8 text of each code point
};

DecodedText DecodeUtf8(std::string_view text);

}  // namespace engine
