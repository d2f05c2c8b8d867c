#pragma once

// The player's progress and collection, stored as one record (see UserDataCodec.h for its stored
// form). Field order is the order of the keys in the stored JSON.

#include <string>
#include <string_view>
#include <vector>

#include "game/data/save/ItemDatas.h"

struct UserData {
    /// The most keys a record holds, whatever the tables say (the reward box needs at most 3).
    static constexpr int KEY_LIMIT = 3;
    /// The highest stage number a record holds. Stage numbers grow by one per cleared stage, so
    /// this is years of play; the bound keeps the next stage's number and everything counted from
    /// it far from overflowing when a damaged or edited record holds a huge number.
    static constexpr int STAGE_LIMIT = 1000000;

    /// The player has accepted the terms.
    bool agreement = false;
    /// Stage number to play next (1 to STAGE_LIMIT once loaded).
    int currentStageNo = 0;
    /// Chosen character number.
    int currentCharacter = 0;
    /// Chosen bar-skin number.
    int currentHorizontal = 0;
    /// Chosen trail number.
    int currentTrailEffect = 0;
    /// Coins held.
    int currentCoin = 0;
    /// Keys held, 0 to KEY_LIMIT.
    int currentKey = 0;
    /// Character gauge, in percent.
    int currentCharacterRewardRatio = 0;
    /// Characters unlocked by the gauge, still to be claimed with a rewarded video.
    std::vector<int> adUnlockCharacterList;
    /// Owned characters, in order of acquisition.
    std::vector<int> currentCharacterList;
    /// Owned bar skins.
    std::vector<int> currentHorizontalBarList;
    /// Owned trails.
    std::vector<int> currentTrailEffectList;
    /// Chosen item number per bathroom kind, indexed by the kind's value; 0 = none chosen.
    std::vector<int> bathRoomSettingList;
    /// Owned item numbers per bathroom kind, indexed by the kind's value.
    std::vector<ItemDatas> bathRoomItemList;

    bool operator==(const UserData&) const = default;
};

/// The record as compact JSON, keys in field order, no whitespace: the exact text the stored form
/// encrypts.
std::string UserDataToJson(const UserData& data);

/// Reads a record from JSON text. A missing or null key leaves its field at the default (an
/// empty list for lists), unknown keys are ignored. Text that is not one JSON object and nothing
/// after it but white space (a NUL byte counts as something after it), a value of the
/// wrong type (ints must be whole numbers in the 32-bit range) or a value the game never writes
/// (negative coins, keys or gauge, more than 3 keys) sets `error` to a short reason naming the
/// field, and returns false leaving `data` unspecified.
bool UserDataFromJson(std::string_view json, UserData& data, std::string& error);
