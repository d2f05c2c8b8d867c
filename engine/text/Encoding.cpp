#include "engine/text/Encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace engine::Encoding {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

}  // namespace

std::optional<Utf8Text> ToUtf8(std::string_view bytes, std::string_view charset,
                               std::size_t unitSize) {
    const std::string from(charset);
    iconv_t cd = iconv_open("UTF-8", from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    const std::size_t step = std::max<std::size_t>(unitSize, 1);
    Utf8Text out;
    // Four UTF-8 bytes per input byte is the most any charset needs; the loop copes with less.
    std::string buffer(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());  // iconv's signature; the input is not written
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.text.append(buffer.data(), buffer.size() - outLeft);
        if (rc != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ (an invalid sequence) or EINVAL (a sequence cut off by the end of the input).
        out.text += kReplacement;
        out.replacedBytes = true;
        const std::size_t skip = std::min(step, inLeft);
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
    }
    // Flush a pending shift state (UTF-7).
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.text.append(buffer.data(), buffer.size() - outLeft);
    iconv_close(cd);
    return out;
}

}  // namespace engine::Encoding
