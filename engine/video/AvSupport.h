#pragma once
// What the video player and the video writer share of libav: its error texts and its log routed
// into the engine's log. Internal to engine/video.

#include <string>

namespace engine::av {

/// libav's text for an error code.
std::string ErrorText(int code);
/// Routes libav's own messages (warnings and worse) to the engine log at debug level, once per
/// process; the player and the writer log what matters themselves, with the file name.
void RouteLibraryLog();

}  // namespace engine::av
