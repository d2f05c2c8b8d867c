#pragma once

/// Kinds of bathroom furniture; the value indexes the save's per-kind lists.
enum class BathRoomItemType : int {
    Wall = 0,
    Floor = 1,
    Toilet = 2,
    Shower = 3,
    Sink = 4,
    Cabinet = 5,
    WallProps = 6,
    TallCabinet = 7,
    WasingMachine = 8,
};

/// Number of BathRoomItemType values.
inline constexpr int BATHROOM_ITEM_TYPE_COUNT = 9;
