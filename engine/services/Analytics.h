#pragma once
// The engine's own analytics service: named custom events with text parameters, such as a tap on
// the cross-promotion banner. They are lines of the events service's "analytics" channel
// (EventLog.h), kept and flushed with the rest.
//
//   engine::Analytics::CustomEvent("clickBanner", {{"url", productId}, {"img", imageUrl}});

#include <map>
#include <string>
#include <string_view>

namespace engine::Analytics {

void CustomEvent(std::string_view name, const std::map<std::string, std::string>& parameters);

}  // namespace engine::Analytics
