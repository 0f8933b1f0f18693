// SPDX-License-Identifier: GPL-3.0-or-later
#include "LevelEditing.h"

const std::vector<CellValueName>& PaletteValues() {
    // Built once, on the first call, and shared after that; values 16 to 18 are not offered.
    static const std::vector<CellValueName> values = [] {
        static const char* stoneNames[] = {"Stone 1", "Stone 2", "Stone 3",  "Stone 4",  "Stone 5",  "Stone 6",
                                           "Stone 7", "Stone 8", "Stone 9", "Stone 10", "Stone 11", "Stone 12"};
        std::vector<CellValueName> list;
        for (int v = 1; v <= 12; ++v) list.push_back({std::uint8_t(v), stoneNames[v - 1]});
        list.push_back({13, "Bomb"});
        list.push_back({14, "Laser"});
        list.push_back({15, "Clock"});
        list.push_back({19, "Bonus stone"});
        list.push_back({20, "Inert stone"});
        return list;
    }();
    return values;
}

CellsCommand::CellsCommand(LevelDocument& level, std::function<void()> changed, const QString& text, int stroke)
    : level_(level), changed_(std::move(changed)), stroke_(stroke) {
    setText(text);
}

// Writes the cell at once and records its values before and after; the stack's redo on push writes
// After again, to the same effect.
bool CellsCommand::Set(int row, int column, std::uint8_t value) {
    std::uint8_t& cell = level_.Cells[row][column];
    // A cell that already holds the value records nothing, so going over it again adds no change.
    if (cell == value) return false;
    changes_.push_back({row, column, cell, value});
    cell = value;
    return true;
}

void CellsCommand::undo() {
    // Reverse order matters when one cell changed twice: 0 to 3, then 3 to 5, undoes to 3 and then
    // to 0.
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) level_.Cells[it->Row][it->Column] = it->Before;
    changed_();
}

void CellsCommand::redo() {
    for (const Change& c : changes_) level_.Cells[c.Row][c.Column] = c.After;
    changed_();
}

bool CellsCommand::mergeWith(const QUndoCommand* other) {
    // The stack offers only commands of the same id, so other is a CellsCommand; a later step of
    // the same stroke and level joins this one and is undone with it.
    const auto* more = static_cast<const CellsCommand*>(other);
    if (more->stroke_ != stroke_ || &more->level_ != &level_) return false;
    changes_.insert(changes_.end(), more->changes_.begin(), more->changes_.end());
    return true;
}

std::vector<std::pair<int, int>> FillRegion(const LevelDocument& level, int row, int column) {
    // Only columns 0 to 8 are filled, one fewer than Columns; a start outside them gives an empty
    // region.
    constexpr int ShownColumns = LevelDocument::Columns - 1;
    std::vector<std::pair<int, int>> region;
    if (row < 0 || row >= LevelDocument::Rows || column < 0 || column >= ShownColumns) return region;
    const std::uint8_t value = level.Cells[row][column];
    bool seen[LevelDocument::Rows][LevelDocument::Columns] = {};
    std::vector<std::pair<int, int>> todo{{row, column}};
    // Cells are marked when queued, so each is visited once, and the region includes the start.
    seen[row][column] = true;
    while (!todo.empty()) {
        const auto [r, c] = todo.back();
        todo.pop_back();
        region.push_back({r, c});
        const std::pair<int, int> sides[] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
        for (const auto& [nr, nc] : sides)
            if (nr >= 0 && nr < LevelDocument::Rows && nc >= 0 && nc < ShownColumns && !seen[nr][nc] &&
                level.Cells[nr][nc] == value) {
                seen[nr][nc] = true;
                todo.push_back({nr, nc});
            }
    }
    return region;
}

LevelByteCommand::LevelByteCommand(LevelDocument& level, std::function<void()> changed, Field field,
                                   std::uint8_t value)
    : level_(level), changed_(std::move(changed)), field_(field), before_(Of(level, field)), after_(value) {
    static const char* names[] = {"Time Limit", "Power Setting", "Theme"};
    // names follows the order of Field.
    setText(QString("Change %1").arg(names[field]));
}

std::uint8_t& LevelByteCommand::Of(LevelDocument& level, Field field) {
    // Any field other than Time and Power selects PictureSetNo.
    return field == Time ? level.TimeLimit : field == Power ? level.PowerSetting : level.PictureSetNo;
}

void LevelByteCommand::undo() {
    Of(level_, field_) = before_;
    changed_();
}

void LevelByteCommand::redo() {
    Of(level_, field_) = after_;
    changed_();
}

bool LevelByteCommand::mergeWith(const QUndoCommand* other) {
    const auto* more = static_cast<const LevelByteCommand*>(other);
    if (more->field_ != field_ || &more->level_ != &level_) return false;
    // Keeps the first before_ and takes the latest after_: time 10 to 11, then 11 to 12, merge
    // into 10 to 12, undone in one step.
    after_ = more->after_;
    return true;
}
