// SPDX-License-Identifier: GPL-3.0-or-later
// The changes the editor makes to a level, as undoable commands, and the cell values a
// player paints with.
#pragma once

#include <QUndoCommand>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LevelDocument.h"

struct CellValueName {
    std::uint8_t Value;
    const char* Name;
};
// Every kind of cell: the twelve stones, the special stones and an inert stone (the game takes
// any other value for one; 20 is the one the editor paints).
const std::vector<CellValueName>& PaletteValues();

// The cells of one stroke: a click, a drag or a fill. A drag's cells join its stroke.
class CellsCommand : public QUndoCommand {
public:
    struct Change {
        int Row, Column;
        std::uint8_t Before, After;
    };
    CellsCommand(LevelDocument& level, std::function<void()> changed, const QString& text, int stroke);
    // Adds a cell to the stroke and sets it; false when it already holds the value.
    bool Set(int row, int column, std::uint8_t value);
    bool Empty() const { return changes_.empty(); }

    void undo() override;
    void redo() override;
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    LevelDocument& level_;
    std::function<void()> changed_;
    int stroke_;
    std::vector<Change> changes_;
};

// The cells a fill from (row, column) sets: the region of that cell's value, joined side by
// side, within the columns the game shows (0 to 8).
std::vector<std::pair<int, int>> FillRegion(const LevelDocument& level, int row, int column);

// The time limit, the power setting or the theme. Steps of one field in a row merge.
class LevelByteCommand : public QUndoCommand {
public:
    enum Field { Time, Power, Theme };
    LevelByteCommand(LevelDocument& level, std::function<void()> changed, Field field, std::uint8_t value);
    static std::uint8_t& Of(LevelDocument& level, Field field);

    void undo() override;
    void redo() override;
    int id() const override { return 2; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    LevelDocument& level_;
    std::function<void()> changed_;
    Field field_;
    std::uint8_t before_, after_;
};
