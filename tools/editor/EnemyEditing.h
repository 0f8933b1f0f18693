// SPDX-License-Identifier: GPL-3.0-or-later
// The enemy records of a level: what each value means to the game, and the changes the editor
// makes to them, as undoable commands on the level's stack.
#pragma once

#include <QUndoCommand>
#include <QUndoStack>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "LevelDocument.h"

// One value of a record as the game reads it.
struct EnemyValueMeaning {
    const char* Name;
    int Min, Max;
    // For a value that picks one of a few behaviours: each choice and its words. Empty for a
    // number.
    std::vector<std::pair<int, const char*>> Choices;
};

struct EnemyRecordMeaning {
    const char* Header;  // "x1" to "x4"
    const char* Name;    // what the player sees the enemy do
    std::vector<EnemyValueMeaning> Values;
    std::vector<std::int32_t> Defaults;  // a record the game takes, for a new enemy
};

// The four kinds of record, in header order.
const std::vector<EnemyRecordMeaning>& EnemyRecordMeanings();
// The meaning of a header, or nullptr.
const EnemyRecordMeaning* MeaningOf(const std::string& header);

// Every record starts with its top-left corner on the play surface.
constexpr int EnemyX = 0, EnemyY = 1;

// The corner an enemy dragged to (x, y) takes: the nearest cell of the stone map's columns, or
// with `free` the pixel itself; either way on the play surface.
std::pair<int, int> EnemyPlace(int x, int y, bool free);

// One record's values. Steps of one value in a row, or the steps of one drag, merge.
class EnemyValuesCommand : public QUndoCommand {
public:
    // `gesture` names what merges: 0 nothing, the same number for the steps of one gesture.
    EnemyValuesCommand(LevelDocument& level, std::function<void()> changed, int record,
                       std::vector<std::int32_t> values, int gesture, const QString& text);
    void undo() override;
    void redo() override;
    int id() const override { return 3; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    LevelDocument& level_;
    std::function<void()> changed_;
    int record_;
    std::vector<std::int32_t> before_, after_;
    int gesture_;
};

// A change to the list of records: added, deleted, duplicated or moved. Undone or redone, it
// chooses the record that was chosen before or after it.
class EnemyListCommand : public QUndoCommand {
public:
    EnemyListCommand(LevelDocument& level, std::function<void()> changed, std::function<void(int)> choose,
                     std::vector<EnemyEntry> enemies, int chosenBefore, int chosenAfter, const QString& text);
    void undo() override;
    void redo() override;

private:
    LevelDocument& level_;
    std::function<void()> changed_;
    std::function<void(int)> choose_;
    std::vector<EnemyEntry> before_, after_;
    int chosenBefore_, chosenAfter_;
};

// The enemy changes of one level, each pushed onto its undo stack.
class EnemyEdits {
public:
    // `choose` is told the record to choose after a change to the list, and after its undo.
    EnemyEdits(LevelDocument& level, QUndoStack& changes, std::function<void()> changed,
               std::function<void(int record)> choose)
        : level_(level), changes_(changes), changed_(std::move(changed)), choose_(std::move(choose)) {}

    // Value `value` of record `record`, kept within its range.
    void SetValue(int record, int value, std::int32_t to);
    // One step of drag `drag` (numbered by the caller) that takes the record's corner to (x, y).
    void Move(int record, int x, int y, int drag);
    // A record of the kind `header` at the end of the list; `chosen` is the record chosen before.
    void Add(const std::string& header, int chosen);
    void Duplicate(int record);
    void Delete(int record);
    // Moves the record `by` places up (negative) or down.
    void Reorder(int record, int by);

private:
    void SetList(std::vector<EnemyEntry> enemies, int chosenBefore, int chosenAfter, const QString& text);

    LevelDocument& level_;
    QUndoStack& changes_;
    std::function<void()> changed_;
    std::function<void(int)> choose_;
};
