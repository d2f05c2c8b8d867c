// The table reader and the seven tables: decoding, splitting and number reading on any bytes,
// then each table as the game loads it (with every lookup and draw over what it loaded) and as
// the data checker checks it.

#include <algorithm>
#include <cstdint>

#include "engine/math/Random.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/TargetList.h"
#include "game/data/tables/CSVReaderParser.h"
#include "game/data/tables/DataManagerTables.h"
#include "tools/ragswing-data/DataCheck.h"

namespace fuzz {
namespace {

// Reward boxes the draw is asked for: its list is as long as the common table's box counts, so
// a count in the millions is a memory test, not a reader test (the checker reports such counts).
constexpr std::int64_t kLargestDrawnBox = 1000;

// A number cell reads back from its decimal text as the same number: the tables read numbers
// that way.
void CheckNumberText(const CsvCell& cell) {
    if (cell.kind == CsvValueKind::Int) {
        FUZZ_CHECK(csv::ParseInt(cell.ToDecimalText()) == cell.intValue);
    } else if (cell.kind == CsvValueKind::Float) {
        FUZZ_CHECK(csv::ParseFloat(cell.ToDecimalText()) == cell.floatValue);
    }
}

// Loads one table as the game does, then asks it everything the game may ask.
void LoadAndAsk(std::string_view input, Loader load) {
    const CsvTable table = csv::ParseData(csv::DecodeBytes(input).text);
    DataTables tables;
    (tables.*load)(&table, [](const TableProblem& p) { FUZZ_CHECK(!p.file.empty()); });

    // The flow controller plays the stage numbers from 1 to MaxStageCount, the highest one.
    FUZZ_CHECK(tables.MaxStageCount() <= MAX_ROW_NUMBER);
    for (const auto& entry : tables.stageDictionary) {
        FUZZ_CHECK(entry.first <= tables.MaxStageCount());
        tables.GetStageInfo(entry.first);
    }
    for (const auto& entry : tables.characterDictionary) tables.GetCharacterData(entry.first);
    for (const auto& entry : tables.horizontalbarDictionary) {
        tables.GetHorizontalBarData(entry.first);
    }
    for (const auto& entry : tables.trailEffectDictionary) tables.GetTrailEffectData(entry.first);
    for (const auto& [kind, items] : tables.bathRoomItemDictionary) {
        const auto type = static_cast<BathRoomItemType>(kind);
        FUZZ_CHECK(tables.GetBathRoomItemCount(type) == items.Count());
        for (const auto& item : items) tables.GetBathRoomItemData(type, item.first);
    }

    engine::Random::InitState(7);
    FUZZ_CHECK(tables.GetStageClearReward().rewards.size() == SCORE_BOARD_STEP_COUNT);
    const CommonData& common = tables.commonData;
    const int gauge = tables.GetCharacterRatio();
    FUZZ_CHECK(gauge >= std::min(common.characterGaugeMin, common.characterGaugeMax) &&
               gauge <= std::max(common.characterGaugeMin, common.characterGaugeMax));
    const int multiplier = tables.GetScoreBoardADRatio();
    FUZZ_CHECK(multiplier >= 3 && multiplier <= 5);
    tables.GetCharacterRewardIndex({});
    const std::int64_t coins = std::int64_t{std::max(common.rewardCoin1, 0)} +
                               std::max(common.rewardCoin2, 0) + std::max(common.rewardCoin3, 0);
    if (coins < kLargestDrawnBox) {
        FUZZ_CHECK(static_cast<std::int64_t>(tables.GetRandomRewardList({}).size()) == 1 + coins);
    }
}

}  // namespace

void RunTable(std::string_view table, Loader load, std::string_view input) {
    LoadAndAsk(input, load);
    const DataCheckResult checked = CheckTableBytes(table, input, {{}, {}, false});
    FUZZ_CHECK(checked.tablesRead == 1);
}

void RunCsvReader(std::string_view input) {
    const csv::DecodedText decoded = csv::DecodeBytes(input);
    FUZZ_CHECK(csv::IsValidUtf8(decoded.text));
    const CsvTable table = csv::ParseData(decoded.text);
    int line = 1;
    for (const CsvRow& row : table.rows) {
        FUZZ_CHECK(row.line > line);
        line = row.line;
        FUZZ_CHECK(row.entries.size() <= table.header.size());
        FUZZ_CHECK(static_cast<int>(row.entries.size()) <= row.cellCount);
        for (const CsvRow::Entry& entry : row.entries) {
            FUZZ_CHECK(entry.columnNo >= 1 &&
                       entry.columnNo <= static_cast<int>(table.header.size()));
            FUZZ_CHECK(table.header[static_cast<std::size_t>(entry.columnNo - 1)] == entry.column);
            CheckNumberText(entry.cell);
        }
    }
    FUZZ_CHECK((table.endLine == 0) == (table.ignoredRows == 0));
    FUZZ_CHECK(csv::ParseDataOrdered(decoded.text).size() == table.rows.size());
    FUZZ_CHECK(csv::ParseDataRaw(decoded.text).rows.size() == table.rows.size());
}

}  // namespace fuzz
