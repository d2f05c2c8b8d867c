/*
 * Plays a JSON touch script into the input queue. Parse checks the text and orders the events,
 * LoadFile wraps that for a file on disk, and OnFrameBegin feeds what is due each frame, scaled to
 * the current screen. A drag is fed as a press, then kept as an active drag that yields moves and,
 * unless told otherwise, a release. InputSystem runs after the player in the frame, so events fed
 * here become touches in the same frame.
 */
#include "engine/input/ScriptedTouches.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/core/Time.h"

namespace engine {

void InputSystem::OnFrameBegin() {
    Input::BeginFrame(Time::unscaledDeltaTime());
}

std::optional<std::vector<ScriptedTouches::Event>> ScriptedTouches::Parse(const std::string& text,
                                                                          const std::string& file,
                                                                          Vector2* screen) {
    using nlohmann::json;
    const std::optional<json> parsed = ParseJson(text, file);
    if (!parsed) return std::nullopt;
    const json& doc = *parsed;
    if (!doc.is_object()) {
        Log::Error("{}: not a JSON object", file);
        return std::nullopt;
    }
    // Leaves `out` untouched unless both elements are numbers, so a failed read cannot leave half
    // a pair.
    auto readPair = [](const json& j, Vector2& out) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
        out = Vector2(j[0].get<float>(), j[1].get<float>());
        return true;
    };
    Vector2 scr(540, 960);
    if (doc.contains("screen") && !readPair(doc["screen"], scr)) {
        Log::Error("{}: screen: expected [width, height] in pixels", file);
        return std::nullopt;
    }
    // Set before the events are checked, so the caller's value may change even when Parse then
    // returns nullopt.
    if (screen) *screen = scr;
    if (!doc.contains("events") || !doc["events"].is_array()) {
        Log::Error("{}: events: expected a list", file);
        return std::nullopt;
    }
    std::vector<Event> out;
    const json& list = doc["events"];
    for (size_t i = 0; i < list.size(); ++i) {
        const json& j = list[i];
        // Logs the event's index and field; its nullopt result lets each check log and leave Parse
        // in one statement.
        auto fail = [&](const char* field, const char* what) {
            Log::Error("{}: events[{}].{}: {}", file, i, field, what);
            return std::nullopt;
        };
        if (!j.is_object()) return fail("", "expected an object");
        Event e;
        // "t" wins when both are given. The unused field keeps its -1, and later code tells the
        // two kinds apart by whether frame is >= 0.
        if (j.contains("t")) {
            if (!j["t"].is_number() || j["t"].get<double>() < 0)
                return fail("t", "expected seconds >= 0");
            e.t = j["t"].get<double>();
        } else if (j.contains("frame")) {
            if (!j["frame"].is_number_integer() || j["frame"].get<int>() < 0)
                return fail("frame", "expected a frame number >= 0");
            e.frame = j["frame"].get<int>();
        } else {
            return fail("t", "each event needs \"t\" (seconds) or \"frame\"");
        }
        if (j.contains("finger")) {
            if (!j["finger"].is_number_integer()) return fail("finger", "expected an integer id");
            e.finger = j["finger"].get<int>();
        }
        // A drag takes its position from "from" and ignores "phase", "x" and "y". Its action is
        // Down, so feeding it presses the finger at the start point.
        if (j.contains("drag")) {
            const json& d = j["drag"];
            if (!d.is_object()) return fail("drag", "expected an object");
            if (!d.contains("from") || !readPair(d["from"], e.position))
                return fail("drag.from", "expected [x, y]");
            if (!d.contains("to") || !readPair(d["to"], e.dragTo))
                return fail("drag.to", "expected [x, y]");
            if (!d.contains("seconds") || !d["seconds"].is_number() ||
                d["seconds"].get<float>() < 0)
                return fail("drag.seconds", "expected seconds >= 0");
            e.dragSeconds = d["seconds"].get<float>();
            if (d.contains("release")) {
                if (!d["release"].is_boolean()) return fail("drag.release", "expected a bool");
                e.dragRelease = d["release"].get<bool>();
            }
            e.isDrag = true;
            e.action = PointerAction::Down;
        } else {
            if (!j.contains("phase") || !j["phase"].is_string())
                return fail("phase", "expected down, move, up or cancel");
            const std::string p = j["phase"].get<std::string>();
            if (p == "down")
                e.action = PointerAction::Down;
            else if (p == "move")
                e.action = PointerAction::Move;
            else if (p == "up")
                e.action = PointerAction::Up;
            else if (p == "cancel")
                e.action = PointerAction::Cancel;
            else
                return fail("phase", "expected down, move, up or cancel");
            if (!j.contains("x") || !j["x"].is_number()) return fail("x", "expected pixels");
            if (!j.contains("y") || !j["y"].is_number()) return fail("y", "expected pixels");
            e.position = Vector2(j["x"].get<float>(), j["y"].get<float>());
        }
        out.push_back(e);
    }
    // Events timed in seconds are put in time order, and events timed in frames in frame order,
    // each within the places its kind holds in the script: events at the same moment keep the
    // written order, and the two kinds are never compared (their moments are not comparable).
    for (bool byFrame : {false, true}) {
        // Sorts one kind within its own slots. For t 2, frame 5, t 1, frame 3 the seconds hold
        // slots 0 and 2 and the frames 1 and 3, giving t 1, frame 3, t 2, frame 5.
        std::vector<size_t> slots;
        std::vector<Event> kind;
        for (size_t i = 0; i < out.size(); ++i)
            if ((out[i].frame >= 0) == byFrame) {
                slots.push_back(i);
                kind.push_back(out[i]);
            }
        std::stable_sort(kind.begin(), kind.end(), [byFrame](const Event& a, const Event& b) {
            return byFrame ? a.frame < b.frame : a.t < b.t;
        });
        for (size_t k = 0; k < slots.size(); ++k) out[slots[k]] = kind[k];
    }
    return out;
}

// Returns null after logging when the file cannot be read or parsed.
std::unique_ptr<ScriptedTouches> ScriptedTouches::LoadFile(const std::string& path) {
    auto text = Paths::ReadFile(path);
    if (!text) {
        Log::Error("{}: cannot read the touch script", path);
        return nullptr;
    }
    Vector2 screen;
    auto events = Parse(*text, path, &screen);
    if (!events) return nullptr;
    return std::make_unique<ScriptedTouches>(std::move(*events), screen);
}

ScriptedTouches::ScriptedTouches(std::vector<Event> events, Vector2 scriptScreen)
    : events_(std::move(events)), scriptScreen_(scriptScreen) {}

// Each axis scales by itself: on a 1080 x 1920 screen, (270, 300) from a 540 x 960 script becomes
// (540, 600). A script size that is not positive leaves the point unscaled, which also avoids
// dividing by zero.
Vector2 ScriptedTouches::ToScreen(Vector2 p) const {
    Vector2 s = Input::screenSize();
    if (scriptScreen_.x <= 0 || scriptScreen_.y <= 0) return p;
    // A script made on this screen (a recording) plays its positions bit for bit: p * s / s
    // may round away from p.
    if (s.x == scriptScreen_.x && s.y == scriptScreen_.y) return p;
    return Vector2(p.x * s.x / scriptScreen_.x, p.y * s.y / scriptScreen_.y);
}

// Active drags advance before new events are fed. A drag's release therefore enters the queue
// ahead of a new press of the same finger, and a drag started this frame makes its first move in
// the next one.
void ScriptedTouches::OnFrameBegin() {
    const double now = Time::unscaledTime();
    const int frame = Time::frameCount();
    // Drags in progress move once per frame and release on arrival.
    for (size_t i = 0; i < drags_.size();) {
        ActiveDrag& d = drags_[i];
        // Progress comes from elapsed time, not from a count of frames. A drag of 0.5 s started at
        // 3.0 is at 0.5 when now is 3.25, halfway between its ends. Zero seconds counts as
        // arrived, without a division.
        double k = d.e.dragSeconds > 0 ? (now - d.start) / d.e.dragSeconds : 1.0;
        if (k >= 1.0) {
            Input::Feed(d.e.finger, PointerAction::Move, ToScreen(d.e.dragTo));
            if (d.e.dragRelease) Input::Feed(d.e.finger, PointerAction::Up, ToScreen(d.e.dragTo));
            // `d` refers into the vector and is invalid after the erase. The next drag slides into
            // index i, so the loop continues without advancing it.
            drags_.erase(drags_.begin() + static_cast<long>(i));
            continue;
        }
        Vector2 p = Vector2::Lerp(d.e.position, d.e.dragTo, static_cast<float>(k));
        Input::Feed(d.e.finger, PointerAction::Move, ToScreen(p));
        ++i;
    }
    // Each kind is in order by itself, so the scan ends once both kinds have an event not due;
    // a late event of one kind never holds up the other.
    fed_.resize(events_.size(), false);
    // With t 5, frame 3, t 6 in the list, frame 3 at 0.05 s finds t 5 not due, still feeds the
    // frame event, and passes over t 6. next_ then stays at 0, and fed_ keeps the middle event
    // from being fed again.
    bool framesWait = false, secondsWait = false;
    for (size_t i = next_; i < events_.size() && !(framesWait && secondsWait); ++i) {
        if (fed_[i]) continue;
        const Event& e = events_[i];
        bool& kindWaits = e.frame >= 0 ? framesWait : secondsWait;
        if (kindWaits) continue;
        // The small tolerance lets an event play on time when the clock falls a rounding error
        // short of it. Moments already passed count as due, so a skipped frame number or a long
        // frame delays events but does not lose them.
        bool due = e.frame >= 0 ? frame >= e.frame : now + 1e-9 >= e.t;
        if (!due) {
            kindWaits = true;
            continue;
        }
        Input::Feed(e.finger, e.action, ToScreen(e.position));
        // The drag starts from now, not from e.t, so one that is fed late still takes its full
        // duration.
        if (e.isDrag) drags_.push_back({e, now});
        fed_[i] = true;
    }
    while (next_ < events_.size() && fed_[next_]) ++next_;
}

}  // namespace engine
