/*
 * Turns parsed CSV tables into typed records and answers lookups and random draws from them. Each
 * load method empties its old data, has CheckTable vet the header, then reads the rows through a
 * RowReader, which reports bad cells to the sink and remembers whether the row is still usable.
 * Sound rows go into dictionaries that keep table order, and the draws rely on that order. Lookups
 * return references into those dictionaries, so a reference must not be kept across another load
 * of the same table.
 */
#include "game/data/tables/DataManagerTables.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/math/Random.h"

namespace {

std::string FileName(std::string_view table) {
    return fmt::format("{}.csv", table);
}

void Emit(const TableProblemSink& sink, TableProblem problem) {
    if (sink) sink(problem);
}

// Whole-table problems: the table could not be read, or its header lacks required columns.
// Returns false when nothing of the table can be loaded. Rows that a blank line left unread are
// a warning: the rows above it load.
bool CheckTable(const CsvTable* table, std::string_view name, const TableProblemSink& sink) {
    const std::string file = FileName(name);
    if (table == nullptr) {
        Emit(sink, {TableProblem::Kind::DataError, file, 0, 0, "the table could not be read"});
        return false;
    }
    if (table->ignoredRows > 0) {
        Emit(sink, {TableProblem::Kind::Warning, file, table->endLine, 0,
                    fmt::format("a blank line (or an empty first cell) ends the table here: "
                                "the {} {} after it {} ignored",
                                table->ignoredRows, table->ignoredRows == 1 ? "row" : "rows",
                                table->ignoredRows == 1 ? "is" : "are")});
    }
    // The loop runs on after a missing column, so one load reports all the absent columns of a
    // table together.
    bool ok = true;
    const std::span<const std::string_view> required = TableColumns(name);
    for (std::string_view column : required) {
        // Column numbers start at 1, and 0 means that the header has no such column.
        if (table->ColumnNo(column) == 0) {
            Emit(sink, {TableProblem::Kind::DataError, file, 1, 0,
                        fmt::format("missing column \"{}\"", column)});
            ok = false;
        }
    }
    return ok;
}

// Fallback for failed lookups: one static empty record per type T, so the returned reference stays
// valid for the rest of the program.
template <class T>
const T& Missing(std::string_view what, int no) {
    static const T empty{};
    engine::Log::Error("{} number {} is not in its table", what, no);
    return empty;
}

// Calling an empty std::function would throw, so a test that was not supplied counts as not owned.
bool Owns(const std::function<bool(int)>& test, int no) {
    return test && test(no);
}

}  // namespace

// An unknown table name gives an empty span, with which CheckTable finds no column missing.
std::span<const std::string_view> TableColumns(std::string_view table) {
    namespace columns = table_columns;
    if (table == table_files::Stage) return columns::Stage;
    if (table == table_files::Character) return columns::Character;
    if (table == table_files::HorizontalBar) return columns::HorizontalBar;
    if (table == table_files::TrailEffect) return columns::TrailEffect;
    if (table == table_files::BathRoom) return columns::BathRoom;
    if (table == table_files::StageClearReward) return columns::StageClearReward;
    if (table == table_files::Common) return columns::Common;
    return {};
}

// The field order must match COMMON_NAMES entry for entry, because LoadCommon passes the position
// of the matching name; index 3, for example, sets coin1Value. The index is not checked and must
// be below 16. The result refers into data, not into the local array, so it outlives the call.
int& CommonField(CommonData& data, std::size_t index) {
    int* fields[16] = {
        &data.rewardCoin1,  &data.rewardCoin2,       &data.rewardCoin3,       &data.coin1Value,
        &data.coin2Value,   &data.coin3Value,        &data.rewardItem,        &data.goldMin,
        &data.goldMax,      &data.characterGaugeMin, &data.characterGaugeMax, &data.maxKeyCount,
        &data.maxItemCount, &data.x3ADRatio,         &data.x4ADRatio,         &data.x5ADRatio};
    return *fields[index];
}

// ---- RowReader --------------------------------------------------------------------------------

RowReader::RowReader(const CsvTable& table, const CsvRow& row, std::string file,
                     const TableProblemSink& sink)
    : table_(table), row_(row), file_(std::move(file)), sink_(sink) {}

void RowReader::Report(TableProblem::Kind kind, std::string_view column, std::string message) {
    // A Check problem is reported but leaves the row usable; the other kinds make ok() false for
    // the rest of this row.
    if (kind != TableProblem::Kind::Check) ok_ = false;
    Emit(sink_, {kind, file_, row_.line, table_.ColumnNo(column), std::move(message)});
}

// Reports an absent cell itself, so the typed readers below just return false on null and the
// problem is logged once.
const CsvCell* RowReader::Cell(std::string_view column) {
    const CsvCell* cell = row_.Find(column);
    if (cell == nullptr) {
        Report(TableProblem::Kind::DataError, column,
               fmt::format("column \"{}\" is missing from the row", column));
    }
    return cell;
}

// On failure out keeps its old value and the row is marked as not ok, so callers may read several
// cells in a row and test ok() once at the end.
bool RowReader::Int(std::string_view column, int& out) {
    const CsvCell* cell = Cell(column);
    if (cell == nullptr) return false;
    // The reader's value rendered as decimal text and parsed again: "2.0" reads as 2.
    if (auto value = csv::ParseInt(cell->ToDecimalText())) {
        out = *value;
        return true;
    }
    Report(TableProblem::Kind::DataError, column,
           fmt::format("column \"{}\": \"{}\" is not an integer", column, cell->text));
    return false;
}

bool RowReader::Key(std::string_view column, int& out) {
    int value = 0;
    if (!Int(column, value)) return false;
    // MAX_ROW_NUMBER itself is still accepted. The value passes through a local first, so a
    // rejected number never reaches out.
    if (value > MAX_ROW_NUMBER) {
        Report(TableProblem::Kind::DataError, column,
               fmt::format("column \"{}\": {} is above {}, the highest row number a table may use",
                           column, value, MAX_ROW_NUMBER));
        return false;
    }
    out = value;
    return true;
}

bool RowReader::Float(std::string_view column, float& out) {
    const CsvCell* cell = Cell(column);
    if (cell == nullptr) return false;
    if (auto value = csv::ParseFloat(cell->ToDecimalText())) {
        out = *value;
        return true;
    }
    Report(TableProblem::Kind::DataError, column,
           fmt::format("column \"{}\": \"{}\" is not a number", column, cell->text));
    return false;
}

// Takes the cell's text unparsed; an empty text still counts as success.
bool RowReader::Text(std::string_view column, std::string& out) {
    const CsvCell* cell = Cell(column);
    if (cell == nullptr) return false;
    out = cell->text;
    return true;
}

// ---- Loading ----------------------------------------------------------------------------------

void DataTables::LoadCommon(const CsvTable* table, const TableProblemSink& sink) {
    // Reset before the check, so a table that fails to load leaves zeros and not the values of an
    // earlier load.
    commonData = CommonData{};
    if (!CheckTable(table, table_files::Common, sink)) return;
    const std::string file = FileName(table_files::Common);
    for (const CsvRow& row : table->rows) {
        RowReader r(*table, row, file, sink);
        std::string name;
        int value = 0;
        // The name is read first and a failure there skips the value. A row whose value is not an
        // integer is dropped, so its field keeps what it had.
        if (!r.Text("Name", name) || !r.Int("Value", value)) continue;
        // A name that matches no entry is passed over without a report. When a name appears in two
        // rows the later value wins, unlike the numbered tables, where the first row is kept.
        for (std::size_t i = 0; i < std::size(COMMON_NAMES); ++i) {
            if (name == COMMON_NAMES[i]) CommonField(commonData, i) = value;
        }
    }
}

void DataTables::LoadStage(const CsvTable* table, const TableProblemSink& sink) {
    stageDictionary.Clear();
    maxStageCount = 0;
    const std::string file = FileName(table_files::Stage);
    if (CheckTable(table, table_files::Stage, sink)) {
        for (const CsvRow& row : table->rows) {
            RowReader r(*table, row, file, sink);
            int no = 0, bonus = 0;
            std::string folder, prefab;
            StageData data;
            // The results are not tested one by one: reading every cell before the ok() test
            // reports all the bad cells of a row in one load.
            r.Key("No", no);
            r.Text("Folder", folder);
            r.Text("Prefab", prefab);
            r.Text("Name", data.name);
            r.Text("Progress", data.progress);
            r.Text("ImageName", data.imageName);
            r.Int("Bonus", bonus);
            if (!r.ok()) continue;
            // Folder "A" and prefab "B" give "A/B". Built after the ok() test, so both parts are
            // known to have been read.
            data.prefabName = fmt::format("{}/{}", folder, prefab);
            data.bonus = bonus != 0;
            // The first row with a number stays; a later one is reported and dropped.
            if (!stageDictionary.TryAdd(no, std::move(data))) {
                r.Report(TableProblem::Kind::Duplicate, "No",
                         fmt::format("Already contains stage number : {}", no));
                continue;
            }
            // The highest number accepted, not the number of rows: stages 1, 2 and 5 give 5.
            // Dropped rows do not raise it.
            maxStageCount = std::max(maxStageCount, no);
        }
    }
    // Every stage number wraps over the table; with no stage there is nothing to play.
    if (table != nullptr && stageDictionary.Empty()) {
        Emit(sink, {TableProblem::Kind::DataError, file, 0, 0, "the stage table has no stages"});
    }
}

void DataTables::LoadCharacter(const CsvTable* table, const TableProblemSink& sink) {
    characterDictionary.Clear();
    if (!CheckTable(table, table_files::Character, sink)) return;
    const std::string file = FileName(table_files::Character);
    // Row order matters beyond display: GetCharacterRewardIndex walks the dictionary in this order
    // and offers the first character not owned.
    for (const CsvRow& row : table->rows) {
        RowReader r(*table, row, file, sink);
        int no = 0;
        CharacterData data;
        r.Key("No", no);
        r.Text("Prefab", data.prefabName);
        r.Text("Image", data.imageName);
        if (!r.ok()) continue;
        if (!characterDictionary.TryAdd(no, std::move(data))) {
            r.Report(TableProblem::Kind::Duplicate, "No",
                     fmt::format("Already contains character number : {}", no));
        }
    }
}

void DataTables::LoadHorizontalBar(const CsvTable* table, const TableProblemSink& sink) {
    horizontalbarDictionary.Clear();
    if (!CheckTable(table, table_files::HorizontalBar, sink)) return;
    const std::string file = FileName(table_files::HorizontalBar);
    for (const CsvRow& row : table->rows) {
        RowReader r(*table, row, file, sink);
        int no = 0;
        HorizontalBarData data;
        r.Key("No", no);
        r.Int("Price", data.price);
        r.Text("Prefab", data.prefabName);
        r.Text("Image", data.imageName);
        if (!r.ok()) continue;
        // A repeated number leaves the earlier bar in place, so GetRandomRewardList sees each
        // number once and no bar gets a double chance.
        if (!horizontalbarDictionary.TryAdd(no, std::move(data))) {
            r.Report(TableProblem::Kind::Duplicate, "No",
                     fmt::format("Already contains horizontal bar number : {}", no));
        }
    }
}

void DataTables::LoadTrailEffect(const CsvTable* table, const TableProblemSink& sink) {
    trailEffectDictionary.Clear();
    if (!CheckTable(table, table_files::TrailEffect, sink)) return;
    const std::string file = FileName(table_files::TrailEffect);
    for (const CsvRow& row : table->rows) {
        RowReader r(*table, row, file, sink);
        int no = 0;
        TrailEffectData data;
        // This table is keyed by its "Type" column, and that number is what GetTrailEffectData and
        // the reward draw use.
        r.Key("Type", no);
        // The array in the record sets the loop length, so TRAIL_COLUMNS needs at least as many
        // names, in slot order. The same holds for EFFECT_COLUMNS below.
        for (std::size_t i = 0; i < data.trailDatas.size(); ++i) {
            r.Text(TRAIL_COLUMNS[i], data.trailDatas[i]);
        }
        for (std::size_t i = 0; i < data.effectDatas.size(); ++i) {
            r.Text(EFFECT_COLUMNS[i], data.effectDatas[i]);
        }
        r.Text("ImageName", data.imageName);
        r.Int("Price", data.price);
        if (!r.ok()) continue;
        if (!trailEffectDictionary.TryAdd(no, std::move(data))) {
            r.Report(TableProblem::Kind::Duplicate, "Type",
                     fmt::format("Already contains trail effect number : {}", no));
        }
    }
}

void DataTables::LoadBathRoom(const CsvTable* table, const TableProblemSink& sink) {
    bathRoomItemDictionary.Clear();
    if (!CheckTable(table, table_files::BathRoom, sink)) return;
    const std::string file = FileName(table_files::BathRoom);
    for (const CsvRow& row : table->rows) {
        RowReader r(*table, row, file, sink);
        int type = 0, no = 0;
        BathRoomItemData data;
        // Kept as a plain integer, the form to which the lookups cast their BathRoomItemType.
        r.Int("ItemType", type);
        r.Key("No", no);
        r.Int("Cost", data.cost);
        r.Text("ImageName", data.imageName);
        r.Float("ImageSize", data.scale);
        r.Float("ImagePosX", data.pos.x);
        r.Float("ImagePosY", data.pos.y);
        if (!r.ok()) continue;
        // The dictionary of a kind is made when its first item arrives.
        bathRoomItemDictionary.TryAdd(type, {});
        // Find cannot return null here, because the TryAdd above either made the entry or left the
        // existing one untouched. Numbers need to be unique only within a kind: number 3 of kind 1
        // and number 3 of kind 2 can both be stored.
        if (!bathRoomItemDictionary.Find(type)->TryAdd(no, std::move(data))) {
            r.Report(TableProblem::Kind::Duplicate, "No",
                     fmt::format("Already contains Bathroom item number : {}", no));
        }
    }
}

void DataTables::LoadStageClearReward(const CsvTable* table, const TableProblemSink& sink) {
    stageClearRewardDictionary.Clear();
    // The columns after "Type": the multipliers of the score board's steps, in step order.
    static_assert(std::size(table_columns::StageClearReward) == 1 + SCORE_BOARD_STEP_COUNT);
    // Drops the leading "Type" column, so rewards[0] comes from the first step column.
    const std::span<const std::string_view> stepColumns =
        std::span(table_columns::StageClearReward).subspan(1);
    if (!CheckTable(table, table_files::StageClearReward, sink)) return;
    const std::string file = FileName(table_files::StageClearReward);
    for (const CsvRow& row : table->rows) {
        RowReader r(*table, row, file, sink);
        int no = 0;
        StageClearReward data;
        r.Key("Type", no);
        for (std::string_view step : stepColumns) {
            int multiplier = 0;
            // A bad cell adds nothing and would shift the later steps down by one, but it also
            // fails the row, so each stored row has exactly SCORE_BOARD_STEP_COUNT multipliers.
            if (r.Int(step, multiplier)) data.rewards.push_back(multiplier);
        }
        if (!r.ok()) continue;
        if (!stageClearRewardDictionary.TryAdd(no, std::move(data))) {
            r.Report(TableProblem::Kind::Duplicate, "Type",
                     fmt::format("Already contains stage clear reward number : {}", no));
        }
    }
}

// ---- Lookups ----------------------------------------------------------------------------------

const StageData& DataTables::GetStageInfo(int no) const {
    if (const StageData* data = stageDictionary.Find(no)) return *data;
    return Missing<StageData>("Stage", no);
}

const CharacterData& DataTables::GetCharacterData(int no) const {
    if (const CharacterData* data = characterDictionary.Find(no)) return *data;
    return Missing<CharacterData>("Character", no);
}

const HorizontalBarData& DataTables::GetHorizontalBarData(int no) const {
    if (const HorizontalBarData* data = horizontalbarDictionary.Find(no)) return *data;
    return Missing<HorizontalBarData>("Horizontal bar", no);
}

const TrailEffectData& DataTables::GetTrailEffectData(int no) const {
    if (const TrailEffectData* data = trailEffectDictionary.Find(no)) return *data;
    return Missing<TrailEffectData>("Trail effect", no);
}

// A kind without rows counts as 0 and logs nothing, so callers can use this to test whether a kind
// has items.
int DataTables::GetBathRoomItemCount(BathRoomItemType type) const {
    const auto* items = bathRoomItemDictionary.Find(static_cast<int>(type));
    return items == nullptr ? 0 : items->Count();
}

const BathRoomItemData& DataTables::GetBathRoomItemData(BathRoomItemType type, int no) const {
    // An unknown kind and an unknown number within a known kind both fall through to the same
    // error and empty record. The fallback is written out here because the message needs two
    // numbers, while Missing takes one.
    if (const auto* items = bathRoomItemDictionary.Find(static_cast<int>(type))) {
        if (const BathRoomItemData* data = items->Find(no)) return *data;
    }
    static const BathRoomItemData empty{};
    engine::Log::Error("Bathroom item {} of kind {} is not in its table", no,
                       static_cast<int>(type));
    return empty;
}

int DataTables::GetCoinVaule(RewardType type) const {
    // Without a default label, compilers that check enum switches can point out a reward type
    // added later; until it has a case it is worth 0.
    switch (type) {
        case RewardType::Coin_1:
            return commonData.coin1Value;
        case RewardType::Coin_2:
            return commonData.coin2Value;
        case RewardType::Coin_3:
            return commonData.coin3Value;
        case RewardType::Item_HorizontalBar:
        case RewardType::Item_TrailEffect:
            break;
    }
    return 0;
}

// ---- Random draws -----------------------------------------------------------------------------

const StageClearReward& DataTables::GetStageClearReward() const {
    const int count = stageClearRewardDictionary.Count();
    if (count == 0) {
        // A multiplier of 1 for each step leaves an amount unchanged, and the full length keeps an
        // index by step in range.
        static const StageClearReward neutral{std::vector<int>(SCORE_BOARD_STEP_COUNT, 1)};
        engine::Log::Error("the stage clear reward table has no rows");
        return neutral;
    }
    // The k-th row in table order: the same row as key k when the keys run 0 to n - 1, and a
    // real row whatever the keys are.
    const int k = engine::Random::Range(0, count);
    return stageClearRewardDictionary.At(static_cast<std::size_t>(k)).second;
}

int DataTables::GetCharacterRatio() const {
    // The two limits are put in order first, so a table with minimum 20 and maximum 10 draws from
    // 10 to 20 all the same.
    const int low = std::min(commonData.characterGaugeMin, commonData.characterGaugeMax);
    const int high = std::max(commonData.characterGaugeMin, commonData.characterGaugeMax);
    // Range leaves out its upper bound, so one is added to let high itself be drawn. At INT32_MAX
    // that addition would overflow, so there the bound is passed unchanged.
    if (high == INT32_MAX) return engine::Random::Range(low, high);
    return engine::Random::Range(low, high + 1);
}

int DataTables::GetScoreBoardADRatio() const {
    // One draw from 0 to 99 is compared with cumulative limits. With ratios 50 and 30, 0 to 49
    // gives 3, 50 to 79 gives 4 and 80 to 99 gives 5. If the two ratios reach 100 or more
    // together, 5 is not drawn.
    const int r = engine::Random::Range(0, 100);
    // In 64 bits: the table's ratios may be any ints, and their sum must not wrap.
    if (r < commonData.x3ADRatio) return 3;
    if (r < std::int64_t{commonData.x3ADRatio} + commonData.x4ADRatio) return 4;
    return 5;
}

// Not random: gives the first character in table order that neither test reports as owned. The
// result is -1 when none is left or the table is empty, so test for that before passing it to
// GetCharacterData.
int DataTables::GetCharacterRewardIndex(const PlayerCollection& player) const {
    for (const auto& [no, data] : characterDictionary) {
        if (!Owns(player.IsContainsCharacter, no) && !Owns(player.IsContainsADCharacter, no)) {
            return no;
        }
    }
    return -1;
}

// Builds the content of a reward box: one item the player does not own, mixed with the configured
// number of coin boxes of each kind. The list is never empty.
std::vector<Reward> DataTables::GetRandomRewardList(const PlayerCollection& player) const {
    std::vector<Reward> candidates;
    for (const auto& [no, data] : horizontalbarDictionary) {
        if (!Owns(player.IsContainsHorizontalBar, no)) {
            candidates.emplace_back(RewardType::Item_HorizontalBar, no);
        }
    }
    for (const auto& [no, data] : trailEffectDictionary) {
        if (!Owns(player.IsContainsTrailEffect, no)) {
            candidates.emplace_back(RewardType::Item_TrailEffect, no);
        }
    }
    std::vector<Reward> list;
    if (candidates.empty()) {
        // With no item left to give, a Coin_1 box takes the item's place, on top of the
        // rewardCoin1 boxes added below, so the length of the list does not depend on what is
        // owned.
        list.emplace_back(RewardType::Coin_1, 0);
    } else {
        // Both kinds share one pool, so the chance follows the number of items left and not the
        // kind: with three bars and one trail left, the trail comes up one time in four.
        const int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
        list.push_back(candidates[static_cast<std::size_t>(pick)]);
    }
    auto insertCoins = [&list](int count, RewardType type) {
        for (int i = 0; i < count; ++i) {
            // The extra 1 makes the end a possible position: a list of one entry takes the new box
            // at 0 or 1. A count of zero or less adds nothing.
            const int at = engine::Random::Range(0, static_cast<int>(list.size()) + 1);
            list.insert(list.begin() + at, Reward(type, 0));
        }
    };
    // Each box goes to a random position, so the list ends up shuffled and needs no separate pass;
    // the order of these three calls does not favour a place for any kind. Counts of 3, 2 and 1
    // give seven entries with the first one.
    insertCoins(commonData.rewardCoin3, RewardType::Coin_3);
    insertCoins(commonData.rewardCoin2, RewardType::Coin_2);
    insertCoins(commonData.rewardCoin1, RewardType::Coin_1);
    return list;
}
