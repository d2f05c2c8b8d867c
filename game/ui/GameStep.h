#pragma once
// The full-screen UI steps (exactly one shown at a time) and the popups (at most one open).

#include "engine/core/FieldCodec.h"

enum class GameStep {
    Lobby = 0,
    FlyReady = 1,
    FlyStart = 2,
    Result = 3,
    Loading = 4,
    BathRoom = 5,
    ScoreBoard = 6,
    None = 7
};
RAGSWING_ENUM(GameStep, Lobby, FlyReady, FlyStart, Result, Loading, BathRoom, ScoreBoard, None)

enum class PopupType {
    None = 0,
    BoxOpen = 1,
    CharacterReward = 2,
    Customize = 3,
    BathRoom = 4,
    Purchase = 5,
    Agreement = 6
};
RAGSWING_ENUM(PopupType, None, BoxOpen, CharacterReward, Customize, BathRoom, Purchase, Agreement)
