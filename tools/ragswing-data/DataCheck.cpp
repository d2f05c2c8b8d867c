#include "tools/ragswing-data/DataCheck.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "engine/base/Json.h"
#include "engine/base/Paths.h"
#include "game/data/save/UserData.h"

namespace fs = std::filesystem;

namespace {

// ==== Prefab files as the loader nests them =====================================================

// Deepest chain of nested prefabs followed (the loader refuses deeper ones).
constexpr int kMaxPrefabDepth = 64;

// The prefab at `path` (below the resources, without ".prefab.json"), or nothing.
std::optional<nlohmann::json> ReadPrefab(const fs::path& resources, const std::string& path) {
    const std::optional<std::string> text =
        engine::Paths::ReadFile(resources / (path + ".prefab.json"));
    if (!text) return std::nullopt;
    engine::JsonError error;
    auto doc = engine::ParseJson(*text, error, {.comments = true});
    if (!doc || !doc->is_object()) return std::nullopt;
    return doc;
}

// The stage's bars: the length of the Stage's "horizontalBars" last written along the prefab's
// chain of variants (its own "set" and components first, then its base's).
std::optional<size_t> StageBarCount(const fs::path& resources, const std::string& path, int depth) {
    if (depth > kMaxPrefabDepth) return std::nullopt;
    const std::optional<nlohmann::json> doc = ReadPrefab(resources, path);
    if (!doc) return std::nullopt;
    if (const auto set = doc->find("set"); set != doc->end() && set->is_array())
        for (const nlohmann::json& s : *set)
            if (s.is_object() && s.value("component", "") == "Stage" && s.contains("fields") &&
                s["fields"].is_object() && s["fields"].contains("horizontalBars") &&
                s["fields"]["horizontalBars"].is_array())
                return s["fields"]["horizontalBars"].size();
    if (const auto components = doc->find("components");
        components != doc->end() && components->is_array())
        for (const nlohmann::json& c : *components)
            if (c.is_object() && c.value("type", "") == "Stage" && c.contains("horizontalBars") &&
                c["horizontalBars"].is_array())
                return c["horizontalBars"].size();
    if (const auto base = doc->find("prefab"); base != doc->end() && base->is_string())
        return StageBarCount(resources, base->get<std::string>(), depth + 1);
    return std::nullopt;
}

// Stage-progress markers (Item_Progress components) in an object tree, nested prefab instances
// counted by their own files.
std::optional<size_t> MarkersIn(const fs::path& resources, const nlohmann::json& object, int depth);

std::optional<size_t> MarkerCount(const fs::path& resources, const std::string& path, int depth) {
    if (depth > kMaxPrefabDepth) return std::nullopt;
    const std::optional<nlohmann::json> doc = ReadPrefab(resources, path);
    if (!doc) return std::nullopt;
    return MarkersIn(resources, *doc, depth);
}

std::optional<size_t> MarkersIn(const fs::path& resources, const nlohmann::json& object,
                                int depth) {
    if (!object.is_object()) return 0;
    size_t count = 0;
    if (const auto base = object.find("prefab"); base != object.end() && base->is_string()) {
        const std::optional<size_t> inBase =
            MarkerCount(resources, base->get<std::string>(), depth + 1);
        if (!inBase) return std::nullopt;
        count += *inBase;
    }
    if (const auto components = object.find("components");
        components != object.end() && components->is_array())
        for (const nlohmann::json& c : *components)
            count += c.is_object() && c.value("type", "") == "Item_Progress";
    if (const auto children = object.find("children");
        children != object.end() && children->is_array())
        for (const nlohmann::json& child : *children) {
            const std::optional<size_t> inChild = MarkersIn(resources, child, depth + 1);
            if (!inChild) return std::nullopt;
            count += *inChild;
        }
    return count;
}

// The plate materials of a score-board step: the length of the ScoreBoadStep's "materials" in
// the step prefab (the list is indexed by the step's multiplier), or nothing when unreadable.
std::optional<size_t> StepMaterialCount(const fs::path& resources, const std::string& path) {
    const std::optional<nlohmann::json> doc = ReadPrefab(resources, path);
    if (!doc) return std::nullopt;
    const auto components = doc->find("components");
    if (components == doc->end() || !components->is_array()) return std::nullopt;
    for (const nlohmann::json& c : *components)
        if (c.is_object() && c.value("type", "") == "ScoreBoadStep") {
            const auto materials = c.find("materials");
            if (materials != c.end() && materials->is_array()) return materials->size();
            return size_t{0};
        }
    return std::nullopt;
}

using Kind = TableProblem::Kind;

// Resource folders the rows name, below assets/Resources.
constexpr std::string_view kStagePrefabs = "Prefabs/Stage/";
constexpr std::string_view kProgressPrefabs = "Prefabs/UI/Item/StageProgress/";
constexpr std::string_view kStageSprites = "Sprites/UI/Stage/";
constexpr std::string_view kCharacterPrefabs = "Prefabs/Character/";
constexpr std::string_view kCharacterSprites = "Sprites/UI/Character/";
constexpr std::string_view kBarPrefabs = "Prefabs/HorizontalBar/";
constexpr std::string_view kBarSprites = "Sprites/UI/HorizontalBar/";
constexpr std::string_view kTrailPrefabs = "Prefabs/Effect/TrailEffect/Trail/";
constexpr std::string_view kEffectPrefabs = "Prefabs/Effect/TrailEffect/Effect/";
constexpr std::string_view kTrailSprites = "Sprites/UI/Trail/";
constexpr std::string_view kBathRoomSprites = "Sprites/UI/Bathroom/";
// The score board's step, whose plate materials cover every multiplier of the reward rows.
constexpr std::string_view kScoreBoardStep = "Prefabs/Goal/ScoreBoard/ScoreBoardStep";
// Trail and effect names that attach nothing.
constexpr std::string_view kNone = "NONE";

// Checks of one table's rows, after the game's own reading reported its data errors.
class TableChecker {
public:
    TableChecker(const DataCheckOptions& options, const CsvTable& table, std::string file,
                 std::vector<TableProblem>& problems)
        : options_(options),
          table_(table),
          file_(std::move(file)),
          problems_(problems),
          sink_([this](const TableProblem& p) {
              // The game already reported data errors and duplicates; keep only our checks.
              if (p.kind == Kind::Check) problems_.push_back(p);
          }) {}

    // Calls `check` for every row with a reader whose own data errors are not reported again.
    template <class F>
    void EachRow(F&& check) {
        for (const CsvRow& row : table_.rows) {
            RowReader r(table_, row, file_, sink_);
            check(row, r);
        }
    }

    // A row number column: false also when the number is past MAX_ROW_NUMBER, which the game's
    // reading already reported; such a number takes no part in the numbering checks.
    static bool Key(const CsvRow& row, RowReader& r, std::string_view column, int& out) {
        return Int(row, r, column, out) && out <= MAX_ROW_NUMBER;
    }

    // An int column read as the game reads it, also checked for being written as an integer.
    static bool Int(const CsvRow& row, RowReader& r, std::string_view column, int& out) {
        if (!r.Int(column, out)) return false;
        const CsvCell* cell = row.Find(column);
        if (cell->kind != CsvValueKind::Int) {
            r.Report(Kind::Check, column,
                     fmt::format("column \"{}\": \"{}\" should be written as an integer", column,
                                 cell->text));
        }
        return true;
    }

    static void Range(RowReader& r, std::string_view column, int value, int low, int high) {
        if (value < low || value > high) {
            r.Report(Kind::Check, column,
                     high == INT32_MAX
                         ? fmt::format("column \"{}\": {} is below {}", column, value, low)
                         : fmt::format("column \"{}\": {} is outside {} to {}", column, value, low,
                                       high));
        }
    }

    static bool NonEmpty(RowReader& r, std::string_view column, const std::string& text) {
        if (!text.empty()) return true;
        r.Report(Kind::Check, column, fmt::format("column \"{}\" is empty", column));
        return false;
    }

    // A resource named by a cell: `folder` + `name` + `extension` below assets/Resources.
    void Resource(RowReader& r, std::string_view column, std::string_view folder,
                  const std::string& name, std::string_view extension) {
        if (!NonEmpty(r, column, name) || !options_.checkResources) return;
        const std::string path = fmt::format("{}{}{}", folder, name, extension);
        std::error_code ec;
        if (!fs::is_regular_file(options_.assetsDir / "Resources" / path, ec)) {
            r.Report(Kind::Check, column, fmt::format("no resource Resources/{}", path));
        }
    }
    void Prefab(RowReader& r, std::string_view column, std::string_view folder,
                const std::string& name) {
        Resource(r, column, folder, name, ".prefab.json");
    }
    void Sprite(RowReader& r, std::string_view column, std::string_view folder,
                const std::string& name) {
        Resource(r, column, folder, name, ".png");
    }

    // How many plate materials the score board's step has (multipliers 0 to count - 1); nothing
    // when resources are not checked or the step cannot be read.
    std::optional<size_t> BoardStepMaterials() const {
        if (!options_.checkResources) return std::nullopt;
        return StepMaterialCount(options_.assetsDir / "Resources", std::string(kScoreBoardStep));
    }

    // The stage's progress row must have one marker per bar of the stage's prefab and one for
    // the goal. Both are read from the prefab files as the loader nests them; a file that cannot
    // be read was reported above as missing, or is the prefab checks' to report.
    void ProgressMatchesStage(RowReader& r, const std::string& stagePrefab,
                              const std::string& progress) {
        if (!options_.checkResources) return;
        const fs::path resources = options_.assetsDir / "Resources";
        const std::optional<size_t> bars =
            StageBarCount(resources, fmt::format("{}{}", kStagePrefabs, stagePrefab), 0);
        const std::optional<size_t> markers =
            MarkerCount(resources, fmt::format("{}{}", kProgressPrefabs, progress), 0);
        if (!bars || !markers || *markers == *bars + 1) return;
        r.Report(Kind::Check, "Progress",
                 fmt::format("column \"Progress\": {} has {} marker{}, the stage's {} bar{} and "
                             "the goal need {}",
                             progress, *markers, *markers == 1 ? "" : "s", *bars,
                             *bars == 1 ? "" : "s", *bars + 1));
    }

    // A whole-table problem (row 0, column 0).
    void Table(std::string message) {
        problems_.push_back({Kind::Check, file_, 0, 0, std::move(message)});
    }

    // Numbers that must run from `first` without gaps (the game enumerates them by count). Each
    // gap is one problem, found between neighbours in order: the work grows with the rows, never
    // with the numbers' size.
    void Contiguous(const std::vector<int>& numbers, int first, std::string_view what) {
        const std::set<int> present(numbers.begin(), numbers.end());
        if (present.empty()) return;
        const int last = std::max(*present.rbegin(), first);
        const std::string prefix =
            fmt::format("{} numbers must run from {} to {} without gaps", what, first, last);
        std::int64_t expected = first;  // the next number the run needs
        for (const int no : present) {
            if (no < first) continue;  // below the range: reported by the range check
            if (no == expected + 1) {
                Table(fmt::format("{}: {} is missing", prefix, expected));
            } else if (no > expected + 1) {
                Table(fmt::format("{}: {} to {} are missing", prefix, expected, no - 1));
            }
            expected = std::int64_t{no} + 1;
        }
        if (expected == first && first <= last) {
            Table(fmt::format("{}: {} is missing", prefix, first));  // every number was below
        }
    }

    // What the game skips without a word: cells past the header, NUL bytes, columns it does not
    // read. Each would hide a mistake in the file.
    void Layout(std::string_view name) {
        const std::span<const std::string_view> known = TableColumns(name);
        for (std::size_t j = 0; j < table_.header.size(); ++j) {
            const std::string& column = table_.header[j];
            const int columnNo = static_cast<int>(j) + 1;
            if (column.find('\0') != std::string::npos) {
                problems_.push_back(
                    {Kind::Check, file_, 1, columnNo, "the header cell holds a NUL byte"});
            } else if (column != table_columns::Notes &&
                       std::find(known.begin(), known.end(), column) == known.end()) {
                problems_.push_back(
                    {Kind::Check, file_, 1, columnNo,
                     fmt::format("unknown column \"{}\" (the game ignores it)", column)});
            }
        }
        const int headerCells = static_cast<int>(table_.header.size());
        for (const CsvRow& row : table_.rows) {
            if (row.cellCount > headerCells) {
                problems_.push_back(
                    {Kind::Check, file_, row.line, headerCells + 1,
                     fmt::format("the row has {} cells, the header {}: the game ignores the rest "
                                 "(a comma in a text needs quotes)",
                                 row.cellCount, headerCells)});
            }
            for (const CsvRow::Entry& entry : row.entries) {
                if (entry.cell.text.find('\0') != std::string::npos) {
                    problems_.push_back(
                        {Kind::Check, file_, row.line, entry.columnNo,
                         fmt::format("column \"{}\" holds a NUL byte", entry.column)});
                }
            }
        }
    }

    const DataCheckOptions& options_;
    const CsvTable& table_;
    std::string file_;
    std::vector<TableProblem>& problems_;
    TableProblemSink sink_;
};

void CheckStage(TableChecker& t) {
    std::vector<int> numbers;
    t.EachRow([&](const CsvRow& row, RowReader& r) {
        int no = 0, bonus = 0;
        std::string folder, prefab, name, progress, image;
        if (TableChecker::Key(row, r, "No", no)) {
            TableChecker::Range(r, "No", no, 1, INT32_MAX);
            numbers.push_back(no);
        }
        if (TableChecker::Int(row, r, "Bonus", bonus)) TableChecker::Range(r, "Bonus", bonus, 0, 1);
        if (r.Text("Folder", folder) && r.Text("Prefab", prefab) &&
            TableChecker::NonEmpty(r, "Folder", folder)) {
            t.Prefab(r, "Prefab", kStagePrefabs, folder + "/" + prefab);
        }
        if (r.Text("Name", name)) TableChecker::NonEmpty(r, "Name", name);
        if (r.Text("Progress", progress)) {
            t.Prefab(r, "Progress", kProgressPrefabs, progress);
            if (!folder.empty() && !prefab.empty())
                t.ProgressMatchesStage(r, folder + "/" + prefab, progress);
        }
        if (r.Text("ImageName", image)) t.Sprite(r, "ImageName", kStageSprites, image);
    });
    t.Contiguous(numbers, 1, "stage");
}

void CheckCharacter(TableChecker& t) {
    std::vector<int> numbers;
    t.EachRow([&](const CsvRow& row, RowReader& r) {
        int no = 0;
        std::string prefab, image;
        if (TableChecker::Key(row, r, "No", no)) {
            TableChecker::Range(r, "No", no, 0, INT32_MAX);
            numbers.push_back(no);
        }
        if (r.Text("Prefab", prefab)) t.Prefab(r, "Prefab", kCharacterPrefabs, prefab);
        if (r.Text("Image", image)) t.Sprite(r, "Image", kCharacterSprites, image);
    });
    // Character 0 is owned from the first launch; the shop lists 0 to count - 1.
    t.Contiguous(numbers, 0, "character");
}

void CheckHorizontalBar(TableChecker& t) {
    std::vector<int> numbers;
    t.EachRow([&](const CsvRow& row, RowReader& r) {
        int no = 0, price = 0;
        std::string prefab, image;
        if (TableChecker::Key(row, r, "No", no)) {
            TableChecker::Range(r, "No", no, 0, INT32_MAX);
            numbers.push_back(no);
        }
        if (TableChecker::Int(row, r, "Price", price)) {
            TableChecker::Range(r, "Price", price, 0, INT32_MAX);
        }
        if (r.Text("Prefab", prefab)) t.Prefab(r, "Prefab", kBarPrefabs, prefab);
        if (r.Text("Image", image)) t.Sprite(r, "Image", kBarSprites, image);
    });
    t.Contiguous(numbers, 0, "horizontal bar");
}

void CheckTrailEffect(TableChecker& t) {
    std::vector<int> numbers;
    t.EachRow([&](const CsvRow& row, RowReader& r) {
        int no = 0, price = 0;
        std::string image;
        if (TableChecker::Key(row, r, "Type", no)) {
            TableChecker::Range(r, "Type", no, 0, INT32_MAX);
            numbers.push_back(no);
        }
        if (TableChecker::Int(row, r, "Price", price)) {
            TableChecker::Range(r, "Price", price, 0, INT32_MAX);
        }
        auto names = [&](const auto& columns, std::string_view folder) {
            for (std::string_view column : columns) {
                std::string name;
                if (r.Text(column, name) && name != kNone) t.Prefab(r, column, folder, name);
            }
        };
        names(TRAIL_COLUMNS, kTrailPrefabs);
        names(EFFECT_COLUMNS, kEffectPrefabs);
        if (r.Text("ImageName", image)) t.Sprite(r, "ImageName", kTrailSprites, image);
    });
    t.Contiguous(numbers, 0, "trail effect");
}

void CheckBathRoom(TableChecker& t) {
    std::map<int, std::vector<int>> numbersByKind;
    t.EachRow([&](const CsvRow& row, RowReader& r) {
        int kind = 0, no = 0, cost = 0;
        float size = 0.0f, x = 0.0f, y = 0.0f;
        std::string image;
        const bool kindOk = TableChecker::Int(row, r, "ItemType", kind);
        if (kindOk) TableChecker::Range(r, "ItemType", kind, 0, BATHROOM_ITEM_TYPE_COUNT - 1);
        if (TableChecker::Key(row, r, "No", no)) {
            TableChecker::Range(r, "No", no, 1, INT32_MAX);
            if (kindOk) numbersByKind[kind].push_back(no);
        }
        TableChecker::Int(row, r, "Cost", cost);  // negative: unlocked by a rewarded video
        if (r.Float("ImageSize", size) && !(size > 0.0f)) {
            r.Report(Kind::Check, "ImageSize",
                     fmt::format("column \"ImageSize\": {} is not above 0", size));
        }
        r.Float("ImagePosX", x);
        r.Float("ImagePosY", y);
        if (r.Text("ImageName", image)) t.Sprite(r, "ImageName", kBathRoomSprites, image);
    });
    static constexpr const char* kKindNames[BATHROOM_ITEM_TYPE_COUNT] = {
        "Wall",    "Floor",     "Toilet",      "Shower",       "Sink",
        "Cabinet", "WallProps", "TallCabinet", "WasingMachine"};
    for (const auto& [kind, numbers] : numbersByKind) {
        if (kind >= 0 && kind < BATHROOM_ITEM_TYPE_COUNT) {
            t.Contiguous(numbers, 1, fmt::format("{} item", kKindNames[kind]));
        }
    }
    // A new save owns and shows item 1 of the wall, the floor and the toilet.
    for (int kind = 0; kind < 3; ++kind) {
        const auto it = numbersByKind.find(kind);
        if (it == numbersByKind.end() ||
            std::find(it->second.begin(), it->second.end(), 1) == it->second.end()) {
            t.Table(fmt::format("{} item 1 is missing (every new save owns it)", kKindNames[kind]));
        }
    }
}

void CheckStageClearReward(TableChecker& t) {
    std::vector<int> numbers;
    const std::optional<size_t> materials = t.BoardStepMaterials();
    t.EachRow([&](const CsvRow& row, RowReader& r) {
        int no = 0;
        if (TableChecker::Key(row, r, "Type", no)) {
            TableChecker::Range(r, "Type", no, 0, INT32_MAX);
            numbers.push_back(no);
        }
        for (int step = 1; step <= SCORE_BOARD_STEP_COUNT; ++step) {
            const std::string column = std::to_string(step);
            int multiplier = 0;
            if (TableChecker::Int(row, r, column, multiplier)) {
                TableChecker::Range(r, column, multiplier, 1, INT32_MAX);
                if (materials && multiplier >= 1 && size_t(multiplier) >= *materials)
                    r.Report(Kind::Check, column,
                             fmt::format("column \"{}\": the score board's steps have no plate "
                                         "material for x {} ({} lists {})",
                                         column, multiplier, kScoreBoardStep, *materials));
            }
        }
    });
    if (numbers.empty()) t.Table("no score-board reward rows");
    t.Contiguous(numbers, 0, "stage clear reward");
}

void CheckCommon(TableChecker& t) {
    std::map<std::string, int> values;
    t.EachRow([&](const CsvRow& row, RowReader& r) {
        std::string name;
        int value = 0;
        if (!r.Text("Name", name)) return;
        const bool known = std::find(std::begin(COMMON_NAMES), std::end(COMMON_NAMES), name) !=
                           std::end(COMMON_NAMES);
        if (!known) {
            r.Report(Kind::Check, "Name",
                     fmt::format("unknown common value \"{}\" (the game ignores it)", name));
            return;
        }
        if (values.count(name) != 0) {
            r.Report(Kind::Check, "Name",
                     fmt::format("common value \"{}\" is set twice (the last one wins)", name));
        }
        if (!TableChecker::Int(row, r, "Value", value)) return;
        values[name] = value;
        int low = 0, high = INT32_MAX;
        if (name == "MaxKeyCount") low = 1, high = UserData::KEY_LIMIT;  // what a record holds
        if (name == "X3ADRatio" || name == "X4ADRatio" || name == "X5ADRatio" ||
            name == "CharacterGaugeMin" || name == "CharacterGaugeMax") {
            high = 100;
        }
        TableChecker::Range(r, "Value", value, low, high);
    });
    for (std::string_view name : COMMON_NAMES) {
        if (values.count(std::string(name)) == 0) {
            t.Table(fmt::format("common value \"{}\" is missing (the game uses 0)", name));
        }
    }
    // Sums in 64 bits: each value may be any int, and a wrapped sum would report nonsense.
    auto value = [&](const char* name) -> std::int64_t {
        return values.count(name) ? values[name] : 0;
    };
    if (value("CharacterGaugeMin") > value("CharacterGaugeMax")) {
        t.Table("CharacterGaugeMin is above CharacterGaugeMax");
    }
    // The reward box shows one box per entry of the list it is given: the item and the coins.
    const std::int64_t boxes =
        1 + value("Reward_Coin1") + value("Reward_Coin2") + value("Reward_Coin3");
    if (value("MaxItemCount") != boxes) {
        t.Table(
            fmt::format("MaxItemCount is {}, but a reward box holds {} (the item and the coin "
                        "boxes)",
                        value("MaxItemCount"), boxes));
    }
    if (boxes > INT32_MAX) {
        t.Table(fmt::format("a reward box of {} boxes is more than the game can count (at most {})",
                            boxes, INT32_MAX));
    }
    const std::int64_t ratios = value("X3ADRatio") + value("X4ADRatio") + value("X5ADRatio");
    if (ratios != 100) {
        t.Table(fmt::format("X3ADRatio, X4ADRatio and X5ADRatio add up to {}, not 100", ratios));
    }
}

struct TableEntry {
    std::string_view name;
    void (DataTables::*load)(const CsvTable*, const TableProblemSink&);
    void (*check)(TableChecker&);
};

// The game's loading order.
constexpr TableEntry kTables[] = {
    {table_files::Common, &DataTables::LoadCommon, &CheckCommon},
    {table_files::Stage, &DataTables::LoadStage, &CheckStage},
    {table_files::Character, &DataTables::LoadCharacter, &CheckCharacter},
    {table_files::HorizontalBar, &DataTables::LoadHorizontalBar, &CheckHorizontalBar},
    {table_files::TrailEffect, &DataTables::LoadTrailEffect, &CheckTrailEffect},
    {table_files::BathRoom, &DataTables::LoadBathRoom, &CheckBathRoom},
    {table_files::StageClearReward, &DataTables::LoadStageClearReward, &CheckStageClearReward},
};

// Reads one decoded table as the game does and checks it; its problems, named `file`, are added
// to `result` in row order.
// The line of the first non-ASCII character of a decoded table; 0 when it is all ASCII.
int FirstNonAsciiLine(const std::string& decoded) {
    const auto first =
        std::find_if(decoded.begin(), decoded.end(), [](char c) { return (c & 0x80) != 0; });
    if (first == decoded.end()) return 0;
    return 1 + int(std::count(decoded.begin(), first, '\n'));
}

// Whether the first bytes of a table file are a byte-order mark that says its encoding.
bool HasByteOrderMark(std::string_view head) {
    return csv::GetFileEncoding(head.substr(0, 4)) != TextEncoding::None;
}

// `marked`: the file's bytes began with a byte-order mark.
void CheckText(const TableEntry& entry, const csv::DecodedText& text, bool marked,
               const std::string& file, const DataCheckOptions& options, DataTables& tables,
               DataCheckResult& result) {
    ++result.tablesRead;
    if (const int line = marked ? 0 : FirstNonAsciiLine(text.text)) {
        // Without a mark the reading guesses: bytes that happen to be valid UTF-8 are taken as
        // UTF-8, and some EUC-KR Korean text is ("치킨" in EUC-KR reads as other letters).
        result.problems.push_back(
            {Kind::Check, file, line, 0,
             fmt::format("non-ASCII text in a file without a byte-order mark (read as {}, which "
                         "may not be what it was written in); save the table as UTF-8 with a "
                         "byte-order mark",
                         text.encoding)});
    }
    if (text.replacedBytes) {
        result.problems.push_back({Kind::Check, file, 0, 0,
                                   fmt::format("some bytes are not valid {} text", text.encoding)});
    }
    const CsvTable table = csv::ParseData(text.text);
    result.rowsRead += static_cast<int>(table.rows.size());
    std::vector<TableProblem> found;
    // The game's own reading, its problems named in this folder.
    (tables.*entry.load)(&table, [&](const TableProblem& p) {
        found.push_back(p);
        found.back().file = file;
    });
    TableChecker checker(options, table, file, found);
    entry.check(checker);
    checker.Layout(entry.name);
    // The game's problems and the checker's, in row order.
    std::stable_sort(found.begin(), found.end(),
                     [](const TableProblem& a, const TableProblem& b) { return a.line < b.line; });
    result.problems.insert(result.problems.end(), found.begin(), found.end());
}

// "Table/Table_Stage" lies at <tables>/Table_Stage.csv.
std::string BaseName(std::string_view table) {
    return fs::path(std::string(table)).filename().string() + ".csv";
}

}  // namespace

DataCheckResult CheckTables(const DataCheckOptions& options) {
    DataCheckResult result;
    DataTables tables;
    for (const TableEntry& entry : kTables) {
        const std::string base = BaseName(entry.name);
        const std::string file = (options.tablesDir / base).string();
        csv::ReadStatus status{};
        const auto text = csv::ReadFileText(options.tablesDir / base, status);
        if (!text) {
            result.problems.push_back({TableProblem::Kind::DataError, file, 0, 0,
                                       status == csv::ReadStatus::Missing
                                           ? fmt::format("no file {}", entry.name)
                                           : fmt::format("cannot read {}", entry.name)});
            continue;
        }
        std::ifstream in(options.tablesDir / base, std::ios::binary);
        char head[4] = {};
        in.read(head, sizeof head);
        const bool marked = HasByteOrderMark(std::string_view(head, std::size_t(in.gcount())));
        CheckText(entry, *text, marked, file, options, tables, result);
    }
    return result;
}

DataCheckResult CheckTableBytes(std::string_view table, std::string_view bytes,
                                const DataCheckOptions& options) {
    DataCheckResult result;
    for (const TableEntry& entry : kTables) {
        if (entry.name != table) continue;
        DataTables tables;
        CheckText(entry, csv::DecodeBytes(bytes), HasByteOrderMark(bytes), BaseName(table), options,
                  tables, result);
    }
    return result;
}

std::string FormatProblem(const TableProblem& problem) {
    return fmt::format("{}:{}:{}: {}", problem.file, problem.line, problem.column, problem.message);
}

std::string FormatSummary(const DataCheckResult& result) {
    const size_t n = result.problems.size();
    return fmt::format("ragswing-data: {} of 7 tables read, {} rows, {} {}", result.tablesRead,
                       result.rowsRead, n, n == 1 ? "problem" : "problems");
}
