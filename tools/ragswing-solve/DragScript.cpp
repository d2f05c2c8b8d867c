/*
 * Lays a list of drags out on a timeline of touch events, and writes that timeline as script text.
 * DragScriptText formats what DragEvents returns, so both forms carry the same touches; a change
 * of timing or position belongs in DragEvents.
 */
#include "tools/ragswing-solve/DragScript.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace solve {

using engine::ScriptedTouches;

Drag DragScriptSettings::Clamp(Drag d) const {
    // std::clamp needs each minimum to be no greater than its maximum. The press time passes
    // through unchanged.
    return {std::clamp(d.width, minWidth, maxWidth), std::clamp(d.height, minHeight, maxHeight),
            d.at};
}

std::vector<ScriptedTouches::Event> DragEvents(const std::vector<Drag>& drags,
                                               const DragScriptSettings& s) {
    std::vector<ScriptedTouches::Event> events;
    auto press = [&](double t, engine::PointerAction action, engine::Vector2 at) {
        ScriptedTouches::Event e;
        e.t = t;
        e.action = action;
        e.position = at;
        events.push_back(e);
    };
    press(s.playSeconds, engine::PointerAction::Down, s.playButton);
    press(s.playSeconds + s.playTapSeconds, engine::PointerAction::Up, s.playButton);
    double t = s.firstDragSeconds;
    for (const Drag& d : drags) {
        // A drag's own time replaces the running one, and later drags without a time count on from
        // it. With the default settings two untimed drags press at 4.0 and 8.5 s; if the first is
        // set to 6.0, the second presses at 10.5.
        if (d.at > 0) t = d.at;
        ScriptedTouches::Event e;
        e.t = t;
        e.isDrag = true;
        e.position = s.dragFrom;
        // Width and height are offsets from the press point: from (270, 300), a drag of 100 by 200
        // ends at (370, 500).
        e.dragTo = s.dragFrom + engine::Vector2(d.width, d.height);
        e.dragSeconds = s.dragSeconds;
        events.push_back(e);
        t += s.dragSeconds + s.nextDragSeconds;
    }
    return events;
}

std::string DragScriptText(const std::vector<Drag>& drags, const DragScriptSettings& s) {
    using nlohmann::json;
    // One event a line, as touch scripts are written by hand.
    std::string text =
        "{\n  \"screen\": " + json{s.screen.x, s.screen.y}.dump() + ",\n  \"events\": [";
    const char* separator = "\n    ";
    for (const ScriptedTouches::Event& e : DragEvents(drags, s)) {
        json event = {{"t", e.t}, {"finger", e.finger}};
        if (e.isDrag) {
            event["drag"] = {{"from", {e.position.x, e.position.y}},
                             {"to", {e.dragTo.x, e.dragTo.y}},
                             {"seconds", e.dragSeconds}};
        } else {
            event["phase"] = e.action == engine::PointerAction::Down ? "down" : "up";
            event["x"] = e.position.x;
            event["y"] = e.position.y;
        }
        text += separator + event.dump();
        // The first event follows the bracket without a comma; from here on the comma comes before
        // the event, so none trails at the end.
        separator = ",\n    ";
    }
    return text + "\n  ]\n}\n";
}

}  // namespace solve
