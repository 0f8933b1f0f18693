// SPDX-License-Identifier: GPL-3.0-or-later
#include "EnemyEditing.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "LevelPicture.h"
#include "enemies/EnemyLooks.h"

using namespace LevelGeometry;

namespace {

// The largest corner position that keeps a whole enemy picture on the surface: the surface's size
// less the picture's.
constexpr int MaxX = SurfaceWidth - EnemyLooks::Width, MaxY = SurfaceHeight - EnemyLooks::Height;
// Upper bound of every step-count field below.
constexpr int Steps = 10000;

// Values must ascend, with none missing: Choice takes the range from the first and last pairs.
const std::vector<std::pair<int, const char*>> kFireModes = {
    {0, "Never fires"}, {1, "Fires straight down"}, {2, "Fires at the hero"}, {3, "Fires at the hero, keeping the angle"}};
const std::vector<std::pair<int, const char*>> kLooks = {{1, "enemy1"}, {2, "enemy2"}, {3, "enemy3"}, {4, "enemy4"}};

// Plain number fields have no choices; hit points run from 1 to 99.
EnemyValueMeaning Place(const char* name, int max) { return {name, 0, max, {}}; }
EnemyValueMeaning HitPoints(const char* name = "Hit points") { return {name, 1, 99, {}}; }
EnemyValueMeaning Number(const char* name, int min, int max) { return {name, min, max, {}}; }
// The spawners add 0 to 31 at random, and a shot comes one step after the interval runs out.
EnemyValueMeaning FireInterval() { return Number("Fire interval (a shot every this many steps plus 1 to 32)", 0, Steps); }
// Takes the range from the first and last pairs, so the list must not be empty and must ascend by
// value.
EnemyValueMeaning Choice(const char* name, const std::vector<std::pair<int, const char*>>& choices) {
    return {name, choices.front().first, choices.back().first, choices};
}

}  // namespace

// One meaning per enemy header: its name, a description, one entry per value in file order, and a
// default for each, matched in count (6, 9, 10 and 13 values). Built once on first use, so
// pointers from MeaningOf stay valid. The first two values are always X and Y.
const std::vector<EnemyRecordMeaning>& EnemyRecordMeanings() {
    static const std::vector<EnemyRecordMeaning> meanings = {
        {"x1", "Guard: stands and fires",
         {Place("X (left edge, pixels)", MaxX), Place("Y (top edge, pixels)", MaxY), HitPoints(), Choice("Look", kLooks),
          FireInterval(), Choice("Firing", kFireModes)},
         {116, 192, 1, 1, 400, 1}},
        {"x2", "Patroller: walks, rides or wanders between the stones",
         {Place("X (left edge, pixels)", MaxX), Place("Y (top edge, pixels)", MaxY), HitPoints(),
          Choice("Movement", {{0, "Walks along its row"},
                              {1, "Rides up and down its column"},
                              {2, "Wanders between the stones"},
                              {3, "Stands still"}}),
          Choice("Look", kLooks), FireInterval(), Choice("Firing", kFireModes),
          Number("Pause after each turn (steps, plus 0 to 31)", 0, Steps),
          Number("Speed (hundredths of a pixel a step)", 0, 400)},
         {116, 192, 1, 0, 2, 400, 1, 144, 52}},
        {"x3", "Mean enemy: flies over the stones, chases or dives",
         {Place("X (left edge, pixels)", MaxX), Place("Y (top edge, pixels)", MaxY), HitPoints(),
          Choice("Movement", {{0, "Flies over the stones"}, {1, "Chases the hero"}, {2, "Dives at the floor"}, {3, "Stands still"}}),
          Choice("Look", kLooks), FireInterval(), Choice("Firing", kFireModes),
          Number("Unused (the game reads it and does nothing with it)", INT_MIN, INT_MAX),
          Number("Dive divisor (lower dives steeper, 0 or 1 never dives; an odd one counts one less)", 0, 200),
          Number("Speed (hundredths of a pixel a step)", 0, 400)},
         {116, 192, 1, 0, 4, 400, 0, 0, 24, 50}},
        {"x4", "Builder: makes more enemies beside itself",
         {Place("X (left edge, pixels)", MaxX), Place("Y (top edge, pixels)", MaxY), HitPoints(),
          Number("Steps between children (plus one)", 0, Steps),
          Choice("Children are", {{0, "Wanderers between the stones"},
                                  {1, "Flyers over the stones"},
                                  {2, "Chasers"},
                                  {3, "Divers"}}),
          Number("Children in all", 0, 99), Choice("Children's firing", kFireModes), HitPoints("Children's hit points"),
          Choice("Children's look", {{0, "enemy1"}, {1, "enemy2"}, {2, "enemy3"}, {3, "enemy4"}}),
          Number("Children's fire interval (a shot every this many steps plus 1)", 0, Steps),
          Number("Children's pause after each turn (steps, plus 0 to 40; wanderers only)", 0, Steps),
          Number("Children's dive divisor (doubled; lower dives steeper, 0 never dives)", 0, 100),
          Number("Children's speed (hundredths of a pixel a step)", 0, 400)},
         {116, 168, 6, 600, 0, 3, 1, 1, 2, 338, 95, 20, 80}},
    };
    return meanings;
}

// Linear search for an exact header; null for an unknown header, which SetValue and Add treat as
// nothing to do.
const EnemyRecordMeaning* MeaningOf(const std::string& header) {
    for (const EnemyRecordMeaning& meaning : EnemyRecordMeanings())
        if (header == meaning.Header) return &meaning;
    return nullptr;
}

// Free placement only clamps the corner to the surface. Otherwise the corner snaps to the nearest
// cell: an x 2.6 cells right of FieldLeft rounds to column 3 and becomes FieldLeft + 3 * CellSize;
// x left of FieldLeft goes to column 0, and rows stop at MaxY / CellSize (integer division).
std::pair<int, int> EnemyPlace(int x, int y, bool free) {
    if (free) return {std::clamp(x, 0, MaxX), std::clamp(y, 0, MaxY)};
    // The columns the stone map shows, and the rows from the top down to the floor.
    const int column = std::clamp(int(std::lround((x - FieldLeft) / double(CellSize))), 0, LevelDocument::Columns - 2);
    const int row = std::clamp(int(std::lround(y / double(CellSize))), 0, MaxY / CellSize);
    return {FieldLeft + CellSize * column, CellSize * row};
}

// ---- EnemyValuesCommand -------------------------------------------------------------------

EnemyValuesCommand::EnemyValuesCommand(LevelDocument& level, std::function<void()> changed, int record,
                                       std::vector<std::int32_t> values, int gesture, const QString& text)
    : level_(level), changed_(std::move(changed)), record_(record), before_(level.Enemies[std::size_t(record)].Values),
      after_(std::move(values)), gesture_(gesture) {
    setText(text);
}

// Puts back the values copied when the command was made, then lets the owner redraw through
// changed_.
void EnemyValuesCommand::undo() {
    level_.Enemies[std::size_t(record_)].Values = before_;
    changed_();
}

void EnemyValuesCommand::redo() {
    level_.Enemies[std::size_t(record_)].Values = after_;
    changed_();
}

// Merges only a later command from the same nonzero gesture on the same record of the same level:
// this one keeps its `before_` and takes the newer `after_`, so a whole drag or run of field edits
// is one undo step.
bool EnemyValuesCommand::mergeWith(const QUndoCommand* other) {
    const auto* more = static_cast<const EnemyValuesCommand*>(other);
    if (gesture_ == 0 || more->gesture_ != gesture_ || more->record_ != record_ || &more->level_ != &level_)
        return false;
    after_ = more->after_;
    // A drag that came back where it started is no change.
    setObsolete(after_ == before_);
    return true;
}

// ---- EnemyListCommand ---------------------------------------------------------------------

EnemyListCommand::EnemyListCommand(LevelDocument& level, std::function<void()> changed,
                                   std::function<void(int)> choose, std::vector<EnemyEntry> enemies,
                                   int chosenBefore, int chosenAfter, const QString& text)
    : level_(level), changed_(std::move(changed)), choose_(std::move(choose)), before_(level.Enemies),
      after_(std::move(enemies)), chosenBefore_(chosenBefore), chosenAfter_(chosenAfter) {
    setText(text);
}

// Puts back the whole enemy list copied at construction, then chooses the record chosen before,
// after changed_ so the choice refers to the list as restored.
void EnemyListCommand::undo() {
    level_.Enemies = before_;
    changed_();
    choose_(chosenBefore_);
}

void EnemyListCommand::redo() {
    level_.Enemies = after_;
    changed_();
    choose_(chosenAfter_);
}

// ---- EnemyEdits ---------------------------------------------------------------------------

namespace {
// Field edits merge by value; drags take the numbers below them.
constexpr int FieldGesture = 1;
// A drag's gesture is -1 - drag (drag 0 gives -1, drag 3 gives -4), while a field's is 1 plus its
// index, so the two never collide and a drag merges only with moves from that same drag.
constexpr int DragGesture = -1;
}  // namespace

// `record` must index an existing enemy; it is not checked. Unknown headers and value indexes
// outside the record are ignored. Only plain numbers are clamped, so 150 hit points become 99,
// while a choice is stored as given. An unchanged value pushes no command, so no empty undo step
// appears.
void EnemyEdits::SetValue(int record, int value, std::int32_t to) {
    const EnemyEntry& enemy = level_.Enemies[std::size_t(record)];
    const EnemyRecordMeaning* meaning = MeaningOf(enemy.Header);
    if (!meaning || value < 0 || value >= int(enemy.Values.size())) return;
    const EnemyValueMeaning& what = meaning->Values[std::size_t(value)];
    // A value the file gave outside the range stays until it is changed.
    if (what.Choices.empty()) to = std::clamp(to, std::int32_t(what.Min), std::int32_t(what.Max));
    if (enemy.Values[std::size_t(value)] == to) return;
    std::vector<std::int32_t> values = enemy.Values;
    values[std::size_t(value)] = to;
    changes_.push(new EnemyValuesCommand(level_, changed_, record, std::move(values), FieldGesture + value,
                                         QString("Change %1").arg(what.Name)));
}

void EnemyEdits::Move(int record, int x, int y, int drag) {
    const EnemyEntry& enemy = level_.Enemies[std::size_t(record)];
    // Records too short to hold both X and Y are not moved.
    if (enemy.Values.size() <= EnemyY) return;
    std::vector<std::int32_t> values = enemy.Values;
    values[EnemyX] = x;
    values[EnemyY] = y;
    if (values == enemy.Values) return;
    // Each drag number gets its own gesture, so all moves within one drag merge into one Move
    // Enemy step.
    changes_.push(new EnemyValuesCommand(level_, changed_, record, std::move(values), DragGesture - drag, "Move Enemy"));
}

// Every list change replaces the whole vector as one undo step that also restores the choice of
// record in each direction.
void EnemyEdits::SetList(std::vector<EnemyEntry> enemies, int chosenBefore, int chosenAfter, const QString& text) {
    changes_.push(new EnemyListCommand(level_, changed_, choose_, std::move(enemies), chosenBefore, chosenAfter, text));
}

// The new enemy takes its type's defaults and is chosen; `chosen` is the record to choose again on
// undo.
void EnemyEdits::Add(const std::string& header, int chosen) {
    const EnemyRecordMeaning* meaning = MeaningOf(header);
    if (!meaning) return;
    std::vector<EnemyEntry> enemies = level_.Enemies;
    enemies.push_back({meaning->Header, meaning->Defaults});
    const int added = int(enemies.size()) - 1;
    SetList(std::move(enemies), chosen, added, "Add Enemy");
}

// The copy goes just after the original and is chosen.
void EnemyEdits::Duplicate(int record) {
    if (record < 0 || record >= int(level_.Enemies.size())) return;
    std::vector<EnemyEntry> enemies = level_.Enemies;
    EnemyEntry copy = enemies[std::size_t(record)];
    copy.Origin = -1;  // the comment stays with the original
    enemies.insert(enemies.begin() + record + 1, std::move(copy));
    SetList(std::move(enemies), record, record + 1, "Duplicate Enemy");
}

void EnemyEdits::Delete(int record) {
    if (record < 0 || record >= int(level_.Enemies.size())) return;
    std::vector<EnemyEntry> enemies = level_.Enemies;
    enemies.erase(enemies.begin() + record);
    // The record that took its place, or the one before it at the end of the list.
    const int next = std::min(record, int(enemies.size()) - 1);
    SetList(std::move(enemies), record, next, "Delete Enemy");
}

// Moves a record by a signed offset: record 2 by -1 lands at 1, a swap with its neighbour. Moves
// that start or end outside the list are refused.
void EnemyEdits::Reorder(int record, int by) {
    const int to = record + by;
    if (record < 0 || record >= int(level_.Enemies.size()) || to < 0 || to >= int(level_.Enemies.size())) return;
    std::vector<EnemyEntry> enemies = level_.Enemies;
    // Copied rather than referenced, because the erase below would leave a reference pointing at
    // the wrong record.
    const EnemyEntry moved = enemies[std::size_t(record)];
    enemies.erase(enemies.begin() + record);
    enemies.insert(enemies.begin() + to, moved);
    SetList(std::move(enemies), record, to, "Reorder Enemies");
}
