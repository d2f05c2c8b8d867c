#pragma once
// The game's static data, free of engine objects: the seven tables turned into records, the
// lookups and the random draws. DataManager (the manager component) owns one DataTables and
// feeds it the rows the table reader delivers; the data checker tool feeds it the same rows.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/base/BathRoomItemType.h"
#include "game/data/tables/BathRoomItemData.h"
#include "game/data/tables/CSVReaderParser.h"
#include "game/data/tables/CharacterData.h"
#include "game/data/tables/CommonData.h"
#include "game/data/tables/HorizontalBarData.h"
#include "game/data/tables/Reward.h"
#include "game/data/tables/StageClearReward.h"
#include "game/data/tables/StageData.h"
#include "game/data/tables/TrailEffectData.h"

/// A dictionary from int keys that enumerates its entries in insertion order (table row order).
template <class T>
class OrderedDictionary {
public:
    using Entry = std::pair<int, T>;

    /// Adds `value` under `key` unless the key is present; returns whether it was added.
    bool TryAdd(int key, T value) {
        if (index_.count(key) != 0) return false;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return true;
    }
    bool ContainsKey(int key) const { return index_.count(key) != 0; }
    /// The value under `key`, or null.
    const T* Find(int key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    T* Find(int key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    /// The entry at a position in insertion order (0 <= position < Count()).
    const Entry& At(std::size_t position) const { return entries_[position]; }
    int Count() const { return static_cast<int>(entries_.size()); }
    bool Empty() const { return entries_.empty(); }
    void Clear() {
        entries_.clear();
        index_.clear();
    }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<int, std::size_t> index_;
};

/// A problem found while turning table rows into records.
struct TableProblem {
    enum class Kind {
        DataError,  ///< a cell that does not parse, a missing column, an unreadable table
        Duplicate,  ///< a key already present; the first row with a key wins
        Check,      ///< found only by the data checker's extra checks (ranges, resources)
        Warning,    ///< the table loads, but the format left some of its rows unread
    };
    Kind kind = Kind::DataError;
    std::string file;     ///< table file, e.g. "Table/Table_Stage.csv"
    int line = 0;         ///< 1-based line of the row; 0 for the whole table
    int column = 0;       ///< 1-based column; 0 when the header lacks it or for a whole row
    std::string message;  ///< for duplicates exactly the game's log text
};
using TableProblemSink = std::function<void(const TableProblem&)>;

/// The ownership tests the reward draws need from the player's collection.
struct PlayerCollection {
    std::function<bool(int)> IsContainsCharacter;
    std::function<bool(int)> IsContainsADCharacter;
    std::function<bool(int)> IsContainsHorizontalBar;
    std::function<bool(int)> IsContainsTrailEffect;
};

/// Table files below the streaming-assets folder, without the ".csv" the reader appends.
namespace table_files {
inline constexpr std::string_view Stage = "Table/Table_Stage";
inline constexpr std::string_view Character = "Table/Table_Character";
inline constexpr std::string_view HorizontalBar = "Table/Table_HorizontalBar";
inline constexpr std::string_view TrailEffect = "Table/Table_TrailEffect";
inline constexpr std::string_view BathRoom = "Table/Table_BathRoom";
inline constexpr std::string_view StageClearReward = "Table/Table_StageClearReward";
inline constexpr std::string_view Common = "Table/Table_Common";
}  // namespace table_files

/// The highest row number a table may use. Far above any real table; a number past it is a
/// typo, and taking it would make the game and the checker reach for that many rows.
inline constexpr int MAX_ROW_NUMBER = 100000;

/// The columns each table's loader reads, all required, in file order.
namespace table_columns {
inline constexpr std::string_view Stage[] = {"No",       "Folder",    "Prefab", "Name",
                                             "Progress", "ImageName", "Bonus"};
inline constexpr std::string_view Character[] = {"No", "Prefab", "Image"};
inline constexpr std::string_view HorizontalBar[] = {"No", "Price", "Prefab", "Image"};
inline constexpr std::string_view TrailEffect[] = {
    "Type",           "LeftFootTrail",   "RightFootTrail", "LeftHandTrail",   "RightHandTrail",
    "LeftFootEffect", "RightFootEffect", "LeftHandEffect", "RightHandEffect", "HipEffect",
    "ChestEffect",    "BackEffect",      "FaceEffect",     "HeadEffect",      "ImageName",
    "Price"};
inline constexpr std::string_view BathRoom[] = {"ItemType",  "No",        "Cost",     "ImageName",
                                                "ImageSize", "ImagePosX", "ImagePosY"};
inline constexpr std::string_view StageClearReward[] = {"Type", "1", "2", "3", "4",
                                                        "5",    "6", "7", "8"};
inline constexpr std::string_view Common[] = {"Name", "Value"};
/// A column any table may carry for the people who edit it; the game never reads it.
inline constexpr std::string_view Notes = "Description";
}  // namespace table_columns

/// The columns the loader of a table (a table_files name) reads; empty for another name.
std::span<const std::string_view> TableColumns(std::string_view table);

/// Column names of the trail table, in the order of TrailEffectData's arrays.
inline constexpr std::string_view TRAIL_COLUMNS[4] = {"LeftFootTrail", "RightFootTrail",
                                                      "LeftHandTrail", "RightHandTrail"};
inline constexpr std::string_view EFFECT_COLUMNS[9] = {
    "LeftFootEffect", "RightFootEffect", "LeftHandEffect", "RightHandEffect", "HipEffect",
    "ChestEffect",    "BackEffect",      "FaceEffect",     "HeadEffect"};

/// Names of the common table's values, in CommonData's field order.
inline constexpr std::string_view COMMON_NAMES[16] = {
    "Reward_Coin1", "Reward_Coin2",      "Reward_Coin3",      "Coin1Value",
    "Coin2Value",   "Coin3Value",        "Reward_Item",       "GoldMin",
    "GoldMax",      "CharacterGaugeMin", "CharacterGaugeMax", "MaxKeyCount",
    "MaxItemCount", "X3ADRatio",         "X4ADRatio",         "X5ADRatio"};

/// The field of `data` that a COMMON_NAMES entry sets.
int& CommonField(CommonData& data, std::size_t index);

class DataTables {
public:
    /// Coins of one coin pickup.
    static constexpr int RANDOM_GOLD = 10;

    // ---- Loading: each takes the rows the reader delivered (null when it could not read the
    // table), empties its dictionary and refills it. Problems go to `sink` (may be empty).
    void LoadCommon(const CsvTable* table, const TableProblemSink& sink);
    void LoadStage(const CsvTable* table, const TableProblemSink& sink);
    void LoadCharacter(const CsvTable* table, const TableProblemSink& sink);
    void LoadHorizontalBar(const CsvTable* table, const TableProblemSink& sink);
    void LoadTrailEffect(const CsvTable* table, const TableProblemSink& sink);
    void LoadBathRoom(const CsvTable* table, const TableProblemSink& sink);
    void LoadStageClearReward(const CsvTable* table, const TableProblemSink& sink);

    // ---- Lookups. A number that is not in its table is logged as an error and gives an empty
    // record, so a caller never reads past a table.
    const StageData& GetStageInfo(int no) const;
    const CharacterData& GetCharacterData(int no) const;
    const HorizontalBarData& GetHorizontalBarData(int no) const;
    const TrailEffectData& GetTrailEffectData(int no) const;
    /// Items of a kind; 0 when the kind has none.
    int GetBathRoomItemCount(BathRoomItemType type) const;
    const BathRoomItemData& GetBathRoomItemData(BathRoomItemType type, int no) const;
    /// Coins of a coin reward; 0 for item rewards.
    int GetCoinVaule(RewardType type) const;
    int GetRandomGold() const { return RANDOM_GOLD; }

    // ---- Random draws, through engine::Random.
    /// A row of the score-board reward table chosen uniformly (the k-th row in table order).
    /// With no rows: an error is logged and every step multiplies by 1.
    const StageClearReward& GetStageClearReward() const;
    /// A character gauge gain from characterGaugeMin to characterGaugeMax, both included.
    int GetCharacterRatio() const;
    /// The score-board ad multiplier 3, 4 or 5 with the chances x3ADRatio, x4ADRatio and the
    /// remaining percent.
    int GetScoreBoardADRatio() const;
    /// The first character in table order neither owned nor unlocked by the gauge; -1 if none.
    int GetCharacterRewardIndex(const PlayerCollection& player) const;
    /// The reward box: one item the player lacks (a Coin_1 when there is none) and the common
    /// numbers of Coin_3, Coin_2 and Coin_1 boxes, in random order.
    std::vector<Reward> GetRandomRewardList(const PlayerCollection& player) const;

    // ---- Properties.
    /// Highest stage number; 0 only when the stage table could not be loaded or has no rows.
    int MaxStageCount() const { return maxStageCount; }
    int MaxKeyCount() const { return commonData.maxKeyCount; }
    int MaxItemCount() const { return commonData.maxItemCount; }
    int CharacterCount() const { return characterDictionary.Count(); }
    int HorizontalbarCount() const { return horizontalbarDictionary.Count(); }
    int TrailEffectCount() const { return trailEffectDictionary.Count(); }

    int maxStageCount = 0;
    CommonData commonData;
    OrderedDictionary<StageData> stageDictionary;
    OrderedDictionary<CharacterData> characterDictionary;
    OrderedDictionary<HorizontalBarData> horizontalbarDictionary;
    OrderedDictionary<TrailEffectData> trailEffectDictionary;
    /// Outer key: BathRoomItemType value; inner key: item number within the kind.
    OrderedDictionary<OrderedDictionary<BathRoomItemData>> bathRoomItemDictionary;
    OrderedDictionary<StageClearReward> stageClearRewardDictionary;
};

/// Reads number and text columns of a table row the way the tables do, reporting what is wrong.
class RowReader {
public:
    RowReader(const CsvTable& table, const CsvRow& row, std::string file,
              const TableProblemSink& sink);

    /// An int column: the reader's value as decimal text, parsed again as an int.
    bool Int(std::string_view column, int& out);
    /// A row number column (a table's key): an int no higher than MAX_ROW_NUMBER.
    bool Key(std::string_view column, int& out);
    /// A float column, the same way.
    bool Float(std::string_view column, float& out);
    /// A text column: the cell's cleaned text as written.
    bool Text(std::string_view column, std::string& out);
    /// Whether every column read so far was present and parsed.
    bool ok() const { return ok_; }
    /// Reports a problem at the row and the column.
    void Report(TableProblem::Kind kind, std::string_view column, std::string message);

private:
    const CsvCell* Cell(std::string_view column);

    const CsvTable& table_;
    const CsvRow& row_;
    std::string file_;
    const TableProblemSink& sink_;
    bool ok_ = true;
};
