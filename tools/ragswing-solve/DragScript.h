#pragma once
// How the solver's drags become the touches a player makes: the one place that knows where the
// play button is, where and when each drag is made, and the range of drags worth trying. The
// solver, its benchmarks and the soak all build their touch scripts here, so when the lobby or
// the aiming change, this is what follows them.
//
// The aiming reads a drag in screen pixels of a 540x960 portrait screen (origin bottom left):
// its sideways part sets how far the throw goes (width; + is to the right), its upward part how
// high the arc climbs (height). A script taps play, then makes one drag per bar: the first from
// the bar the stage starts on, each next one once the character hangs from the bar it reached.

#include <string>
#include <vector>

#include "engine/input/ScriptedTouches.h"
#include "engine/math/Vector2.h"

namespace solve {

/// One aimed drag, in screen pixels.
struct Drag {
    float width = 0;   ///< sideways part, + to the right
    float height = 0;  ///< upward part
    /// When the finger presses, seconds since the run started; 0: the settings' time (the
    /// first drag's, or the last drag's end and `nextDragSeconds`). The search sets it for
    /// drags from a later bar: the moment the character hung there ready, and a reaction.
    double at = 0;

    bool operator==(const Drag&) const = default;
};

struct DragScriptSettings {
    /// The screen the coordinates are in, pixels (the aiming's portrait screen).
    engine::Vector2 screen{540, 960};
    /// The lobby's play button, pixels; when it is pressed, seconds since the run started
    /// (start-up reaches the lobby in about 1.5 s), and for how long, seconds.
    engine::Vector2 playButton{270, 200};
    double playSeconds = 2.0;
    double playTapSeconds = 0.1;
    /// When the first drag presses, seconds since the run started (the stage is set up and the
    /// character swings).
    double firstDragSeconds = 4.0;
    /// From one drag's release to the next drag's press when the drag has no time of its own,
    /// seconds: the flight and the catch.
    double nextDragSeconds = 4.0;
    /// From the moment the character hangs from a bar ready to aim to the next drag's press,
    /// seconds: a player's reaction.
    double reactionSeconds = 0.5;
    /// Where every drag presses, pixels, and how long the finger moves before it lifts.
    engine::Vector2 dragFrom{270, 300};
    float dragSeconds = 0.5f;
    /// The drags worth trying, pixels: the bar kit's whole aim and a little beyond (its widest
    /// throw is maxWidth / widthStep = 20 / 0.15 = 133 px to the right, its highest arc
    /// maxHeight / heightStep = 15 / 0.05 = 300 px up; longer drags are held there). A drag to
    /// the left throws nothing: every stage's aiming camera stands on the side that makes the
    /// throw a drag to the right, which the stage tests check.
    float minWidth = 0, maxWidth = 140;
    float minHeight = 0, maxHeight = 320;

    /// `d` held to the range.
    Drag Clamp(Drag d) const;
};

/// The touch script's events for `drags`, one per bar in the order they are made.
std::vector<engine::ScriptedTouches::Event> DragEvents(const std::vector<Drag>& drags,
                                                       const DragScriptSettings& settings);
/// The same as a touch script file's text, the form `ragswing --script` plays.
std::string DragScriptText(const std::vector<Drag>& drags, const DragScriptSettings& settings);

}  // namespace solve
