/*
 * Turns libav's error codes into text and passes its log lines on to the engine's log through one
 * process-wide callback.
 */
#include "engine/video/AvSupport.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include "engine/base/Log.h"

namespace engine::av {

namespace {

void ForwardLibraryLog(void*, int level, const char* format, va_list args) {
    if (level > AV_LOG_WARNING || !Log::IsEnabled(LogLevel::Debug)) return;
    char line[512];
    // vsnprintf ends the line with a null even when it cuts it at 511 characters, so the string
    // below is always bounded.
    std::vsnprintf(line, sizeof line, format, args);
    std::string text(line);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    Log::Debug("libav: {}", text);
}

}  // namespace

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void RouteLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(ForwardLibraryLog); });
}

}  // namespace engine::av
