// SPDX-License-Identifier: GPL-3.0-or-later
// The pack as the editor holds it: its levels in play order, each with its own changes, and
// the undoable changes to the pack itself (new, duplicate, delete, reorder). Saving realises
// the order in the files' names, as the game plays a folder in name order.
#pragma once

#include <QUndoCommand>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LevelDocument.h"

struct PackLevel {
    std::string Path;  // the file it was read from or last saved to; empty for a new level
    LevelDocument Document;
    std::unique_ptr<QUndoStack> Changes;
};

// The levels in order. Each level keeps its place in memory while the pack changes around it,
// as its changes refer to its document.
class PackLevels {
public:
    static constexpr int MaxLevels = 120;

    template <typename Level>
    class Iterator {
    public:
        using Inner = std::vector<std::unique_ptr<PackLevel>>::const_iterator;
        explicit Iterator(Inner at) : at_(at) {}
        Level& operator*() const { return **at_; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const Iterator&) const = default;

    private:
        Inner at_;
    };

    std::size_t size() const { return levels_.size(); }
    bool empty() const { return levels_.empty(); }
    PackLevel& operator[](std::size_t i) { return *levels_[i]; }
    const PackLevel& operator[](std::size_t i) const { return *levels_[i]; }
    Iterator<PackLevel> begin() { return Iterator<PackLevel>(levels_.begin()); }
    Iterator<PackLevel> end() { return Iterator<PackLevel>(levels_.end()); }
    Iterator<const PackLevel> begin() const { return Iterator<const PackLevel>(levels_.begin()); }
    Iterator<const PackLevel> end() const { return Iterator<const PackLevel>(levels_.end()); }
    void Insert(int at, std::unique_ptr<PackLevel> level);
    std::unique_ptr<PackLevel> Take(int at);
    void Move(int from, int to);

private:
    std::vector<std::unique_ptr<PackLevel>> levels_;
};

// The pack's folder and what its next save has to do beyond writing changed levels.
struct PackFolder {
    std::string Dir;                         // empty: a new pack, or one level file opened alone
    std::vector<std::string> DeletedFiles;   // files of levels deleted since the last save
};

// A level as the editor starts it: no stones, no enemies, the time, power and theme of `like`
// (when none, a time of 99 and theme 0).
LevelDocument FreshLevel(const LevelDocument* like);
std::unique_ptr<PackLevel> MakePackLevel(const std::string& path, const LevelDocument& document);

// Called after every pack change with the place of the level to show.
using PackChanged = std::function<void(int current)>;

// A level put into the pack: a new one or a copy.
class InsertLevelCommand : public QUndoCommand {
public:
    InsertLevelCommand(PackLevels& levels, int at, std::unique_ptr<PackLevel> level, const QString& text,
                       PackChanged changed);
    void undo() override;
    void redo() override;

private:
    PackLevels& levels_;
    int at_;
    std::unique_ptr<PackLevel> held_;  // while undone
    PackChanged changed_;
};

// A level taken out of the pack; its file goes only when the pack is saved.
class DeleteLevelCommand : public QUndoCommand {
public:
    DeleteLevelCommand(PackLevels& levels, PackFolder& folder, int at, PackChanged changed);
    void undo() override;
    void redo() override;

private:
    PackLevels& levels_;
    PackFolder& folder_;
    int at_;
    std::unique_ptr<PackLevel> held_;  // while done
    PackChanged changed_;
};

class MoveLevelCommand : public QUndoCommand {
public:
    MoveLevelCommand(PackLevels& levels, int from, int to, PackChanged changed);
    void undo() override;
    void redo() override;

private:
    PackLevels& levels_;
    int from_, to_;
    PackChanged changed_;
};

// A level's place in the pack as the front of its file name: "001" to "120".
std::string PlaceName(int place);

// The file names in `dir` that put the levels in play order: the names they have when all
// have their file there and the names already sort in that order, else each name with its
// place in front in place of any number it had ("003-arrow.lvl" from "arrow.lvl" or
// "7-arrow.lvl"); a new level is just its place ("004.lvl").
std::vector<std::string> PackFileNames(const PackLevels& levels, const std::string& dir);

// Writes the changed and new levels into the pack's folder under PackFileNames, renaming the
// others, and moves the files of deleted levels into the folder's ".trash". Every new text is
// written to a temporary file first and every file that changes name goes through a temporary
// name, so a failure part way leaves every level's file in the folder under one name or another
// (and tries to put each back); false with the reason.
bool SavePack(PackLevels& levels, PackFolder& folder, std::string& error);
// Writes every level into `dir` (made when missing; it must hold no files) as the pack's new home.
bool SavePackAs(PackLevels& levels, PackFolder& folder, const std::string& dir, std::string& error);
