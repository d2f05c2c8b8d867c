#pragma once

/// States of a stage-progress marker.
enum class ProgressType : int {
    Disable = 0,
    Current = 1,
    Pass = 2,
};
