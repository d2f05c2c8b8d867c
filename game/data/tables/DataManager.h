#pragma once
// DataManager: the game's static data, loaded once from the seven tables during start-up and
// read-only afterwards. The records, lookups and draws live in DataTables (DataManagerTables.h);
// this component loads them through CSVReader and answers for the scene.
//
//   const StageData& stage = DataManager::instance()->GetStageInfo(tableStageNo);
//   int multiplier = DataManager::instance()->GetScoreBoardADRatio();

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "game/base/SceneSingleton.h"
#include "game/data/tables/DataManagerTables.h"

class DataManager final : public SceneSingleton<DataManager> {
    RAGSWING_COMPONENT(DataManager, SceneSingleton<DataManager>)

public:
    /// Loads the seven tables (common, stage, character, bar skin, trail, bathroom, score-board
    /// reward) and then calls `finish` once. A table that is missing or holds bad cells is
    /// logged (by file, row and column) and loaded as far as it is sound; `finish` is called
    /// all the same, so start-up never hangs on data.
    void Load(std::function<void()> finish) override;

    // ---- Lookups (a number that is not in its table logs an error and gives an empty record).
    const StageData& GetStageInfo(int no) const { return tables_.GetStageInfo(no); }
    const CharacterData& GetCharacterData(int no) const { return tables_.GetCharacterData(no); }
    const HorizontalBarData& GetHorizontalBarData(int no) const {
        return tables_.GetHorizontalBarData(no);
    }
    const TrailEffectData& GetTrailEffectData(int no) const {
        return tables_.GetTrailEffectData(no);
    }
    int GetBathRoomItemCount(BathRoomItemType type) const {
        return tables_.GetBathRoomItemCount(type);
    }
    const BathRoomItemData& GetBathRoomItemData(BathRoomItemType type, int no) const {
        return tables_.GetBathRoomItemData(type, no);
    }
    /// Coins of a coin reward; 0 for items.
    int GetCoinVaule(RewardType type) const { return tables_.GetCoinVaule(type); }
    /// Coins of one coin pickup: always 10.
    int GetRandomGold() const { return tables_.GetRandomGold(); }

    // ---- Random draws (engine::Random). Those that need the player's collection ask the one
    // installed with SetPlayerCollection (the save's manager installs itself when it loads);
    // the overloads taking a PlayerCollection are for tools and tests.
    const StageClearReward& GetStageClearReward() const { return tables_.GetStageClearReward(); }
    /// Character gauge gain, percent.
    int GetCharacterRatio() const { return tables_.GetCharacterRatio(); }
    /// 3, 4 or 5.
    int GetScoreBoardADRatio() const { return tables_.GetScoreBoardADRatio(); }
    int GetCharacterRewardIndex() const;
    int GetCharacterRewardIndex(const PlayerCollection& player) const {
        return tables_.GetCharacterRewardIndex(player);
    }
    std::vector<Reward> GetRandomRewardList() const;
    std::vector<Reward> GetRandomRewardList(const PlayerCollection& player) const {
        return tables_.GetRandomRewardList(player);
    }

    // ---- Properties.
    /// Highest stage number; 0 only when the stage table failed to load (logged at load).
    int MaxStageCount() const { return tables_.MaxStageCount(); }
    int MaxKeyCount() const { return tables_.MaxKeyCount(); }
    int MaxItemCount() const { return tables_.MaxItemCount(); }
    int CharacterCount() const { return tables_.CharacterCount(); }
    int HorizontalbarCount() const { return tables_.HorizontalbarCount(); }
    int TrailEffectCount() const { return tables_.TrailEffectCount(); }
    const CommonData& commonData() const { return tables_.commonData; }
    /// Every record and dictionary, in table row order.
    const DataTables& tables() const { return tables_; }

    /// Data errors logged by the last Load (0 when every table loaded cleanly).
    int LoadErrorCount() const { return loadErrorCount_; }

    /// Where the draws learn what the player owns. The tables sit below the save, so the save
    /// hands its ownership tests down here; until then the player owns nothing.
    void SetPlayerCollection(PlayerCollection player) { playerCollection_ = std::move(player); }

private:
    void TableLoaded();

    /// Tables still to be loaded.
    int loadCount = 0;
    /// The start-up chain's completion callback.
    std::function<void()> LoadFinish;
    /// The table loaders, in loading order.
    std::vector<std::function<void()>> loadList;
    DataTables tables_;
    int loadErrorCount_ = 0;
    PlayerCollection playerCollection_;
};
