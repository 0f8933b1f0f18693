// SPDX-License-Identifier: GPL-3.0-or-later
#include "PackEditing.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/SetFile.h"

namespace fs = std::filesystem;

// at runs from 0 to size(). The levels are held through unique_ptr, so a PackLevel does not move
// when the vector grows.
void PackLevels::Insert(int at, std::unique_ptr<PackLevel> level) {
    levels_.insert(levels_.begin() + at, std::move(level));
}

std::unique_ptr<PackLevel> PackLevels::Take(int at) {
    // The pointer is moved out before erase destroys the vector's slot.
    std::unique_ptr<PackLevel> level = std::move(levels_[std::size_t(at)]);
    levels_.erase(levels_.begin() + at);
    return level;
}

// to is the level's final place in the shortened list. For example, Move(0, 2) on A B C D takes A,
// leaving B C D, and inserting at 2 gives B C A D.
void PackLevels::Move(int from, int to) { Insert(to, Take(from)); }

LevelDocument FreshLevel(const LevelDocument* like) {
    LevelDocument level;
    level.TimeLimit = like ? like->TimeLimit : 99;
    level.PowerSetting = like ? like->PowerSetting : 0;
    level.PictureSetNo = like ? like->PictureSetNo : 0;
    return level;
}

std::unique_ptr<PackLevel> MakePackLevel(const std::string& path, const LevelDocument& document) {
    auto level = std::make_unique<PackLevel>();
    level->Path = path;
    level->Document = document;
    // Each level gets its own undo stack. A new stack counts as clean, so a level read from its
    // file counts as unchanged for SavePack.
    level->Changes = std::make_unique<QUndoStack>();
    return level;
}

InsertLevelCommand::InsertLevelCommand(PackLevels& levels, int at, std::unique_ptr<PackLevel> level,
                                       const QString& text, PackChanged changed)
    : levels_(levels), at_(at), held_(std::move(level)), changed_(std::move(changed)) {
    setText(text);
}

void InsertLevelCommand::redo() {
    // held_ is empty after redo; undo takes the level back into it.
    levels_.Insert(at_, std::move(held_));
    changed_(at_);
}

void InsertLevelCommand::undo() {
    held_ = levels_.Take(at_);
    // The shown place is clamped to the last level: undoing an insert at 3 into a pack now of 3
    // shows place 2. An empty pack gives -1.
    changed_(std::min(at_, int(levels_.size()) - 1));
}

DeleteLevelCommand::DeleteLevelCommand(PackLevels& levels, PackFolder& folder, int at, PackChanged changed)
    : levels_(levels), folder_(folder), at_(at), changed_(std::move(changed)) {
    setText("Delete Level");
}

void DeleteLevelCommand::redo() {
    held_ = levels_.Take(at_);
    // Only a level with a file needs removing on save; a new level leaves no trace.
    if (!held_->Path.empty()) folder_.DeletedFiles.push_back(held_->Path);
    changed_(std::min(at_, int(levels_.size()) - 1));
}

void DeleteLevelCommand::undo() {
    // Every entry for that path is removed, so the save no longer moves the file to the trash.
    std::erase(folder_.DeletedFiles, held_->Path);
    levels_.Insert(at_, std::move(held_));
    changed_(at_);
}

MoveLevelCommand::MoveLevelCommand(PackLevels& levels, int from, int to, PackChanged changed)
    : levels_(levels), from_(from), to_(to), changed_(std::move(changed)) {
    setText("Move Level");
}

void MoveLevelCommand::redo() {
    // Because to is the final place, Move(to_, from_) in undo restores the old order.
    levels_.Move(from_, to_);
    changed_(to_);
}

void MoveLevelCommand::undo() {
    levels_.Move(to_, from_);
    changed_(from_);
}

namespace {

// The level's file when it lies in `dir` and is still there: a level undeleted after a save, or
// one that came from another folder, has none and is written afresh.
bool HasOwnFile(const PackLevel& level, const std::string& dir) {
    std::error_code ec;
    return !dir.empty() && !level.Path.empty() && fs::path(level.Path).parent_path() == fs::path(dir) &&
           fs::is_regular_file(level.Path, ec);
}

// What a name says besides its place: "003-arrow.lvl" and "arrow.lvl" give "arrow".
std::string NameLabel(const std::string& path) {
    // For example, "12_boss.lvl" gives "boss", and "007.lvl" gives an empty label. Only one
    // separator after the digits is dropped.
    std::string stem = fs::path(path).stem().string();
    std::size_t from = 0;
    while (from < stem.size() && std::isdigit(static_cast<unsigned char>(stem[from]))) ++from;
    if (from < stem.size() && (stem[from] == '-' || stem[from] == '_' || stem[from] == ' ')) ++from;
    return stem.substr(from);
}

}  // namespace

// The place is padded to three digits: 7 gives "007" and 120 stays "120". Larger numbers are not
// cut.
std::string PlaceName(int place) {
    const std::string digits = std::to_string(place);
    return std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

// The names are kept only when every level has its own file in dir and the names rise strictly as
// strings. For example, reordering to boss.lvl, arrow.lvl fails the test, so the levels become
// 001-boss.lvl and 002-arrow.lvl. A duplicate name also fails it.
std::vector<std::string> PackFileNames(const PackLevels& levels, const std::string& dir) {
    std::vector<std::string> names;
    bool inOrder = true;
    for (const PackLevel& level : levels) {
        const std::string name = fs::path(level.Path).filename().string();
        inOrder = inOrder && HasOwnFile(level, dir) && (names.empty() || names.back() < name);
        names.push_back(name);
    }
    if (inOrder) return names;
    names.clear();
    for (const PackLevel& level : levels) {
        const std::string label = level.Path.empty() ? std::string() : NameLabel(level.Path);
        names.push_back(PlaceName(int(names.size()) + 1) + (label.empty() ? "" : "-" + label) + ".lvl");
    }
    return names;
}

namespace {

// The renames of one save, undone in reverse when a later step fails.
class Renames {
public:
    // Only renames that succeeded are recorded, so PutBack undoes nothing that never happened.
    bool Do(const fs::path& from, const fs::path& to, std::string& error) {
        std::error_code ec;
        fs::rename(from, to, ec);
        if (ec) {
            error = "cannot rename " + from.string() + " to " + to.string() + ": " + ec.message();
            return false;
        }
        done_.push_back({from, to});
        return true;
    }
    void PutBack() {
        std::error_code ec;
        // Renames are undone newest first, so a name freed by a later step is free again before an
        // earlier step moves back into it. Errors are ignored here.
        for (auto it = done_.rbegin(); it != done_.rend(); ++it) fs::rename(it->second, it->first, ec);
        done_.clear();
    }

private:
    std::vector<std::pair<fs::path, fs::path>> done_;
};

// A name in `dir` not yet taken: `name`, else `name.2`, `name.3`...
fs::path FreeName(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    fs::path path = dir / name;
    // When the trash holds a.lvl and a.lvl.2, the next a.lvl goes to a.lvl.3.
    for (int n = 2; fs::exists(path, ec); ++n) path = dir / (name + "." + std::to_string(n));
    return path;
}

}  // namespace

// The steps run in this order: write new texts to temporary files, move renamed files aside, move
// deleted files to the trash, check each target is free, move every file to its final name, then
// update paths and undo stacks. Any failure before the paths are updated unwinds the renames and
// removes the temporary files.
bool SavePack(PackLevels& levels, PackFolder& folder, std::string& error) {
    const fs::path dir = folder.Dir;
    const std::vector<std::string> names = PackFileNames(levels, folder.Dir);
    std::vector<fs::path> fresh(levels.size()), aside(levels.size());
    std::error_code ec;
    auto removeFresh = [&] {
        for (const fs::path& path : fresh)
            if (!path.empty()) fs::remove(path, ec);
    };
    // New texts go to temporary names that the packer never lists (they do not end in .lvl).
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const PackLevel& level = levels[i];
        // A level whose own file is there and whose undo stack is clean is not rewritten.
        if (HasOwnFile(level, folder.Dir) && level.Changes->isClean()) continue;
        // The temporary names start with "." and end in ".saving".
        fresh[i] = dir / ("." + names[i] + ".saving");
        if (!WriteFileBytes(fresh[i].string(), level.Document.Save())) {
            error = "cannot write " + fresh[i].string();
            removeFresh();
            return false;
        }
    }
    Renames renames;
    auto fail = [&] {
        renames.PutBack();
        removeFresh();
        return false;
    };
    // Files that change name step aside first, so that no name is taken twice on the way.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const PackLevel& level = levels[i];
        // Levels without their own file in dir, or keeping their name, stay where they are.
        if (!HasOwnFile(level, folder.Dir) || fs::path(level.Path).filename() == names[i]) continue;
        aside[i] = dir / ("." + names[i] + ".moving");
        if (!renames.Do(level.Path, aside[i], error)) return fail();
    }
    for (const std::string& file : folder.DeletedFiles) {
        // Files outside the pack's folder, or already gone, are skipped.
        if (fs::path(file).parent_path() != dir || !fs::is_regular_file(file, ec)) continue;
        fs::create_directories(dir / ".trash", ec);
        if (!renames.Do(file, FreeName(dir / ".trash", fs::path(file).filename().string()), error)) return fail();
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const fs::path target = dir / names[i];
        // Every renamed level has stepped aside by now. A file still on a target is therefore
        // foreign, unless it is this level's own file keeping its name.
        if (fs::exists(target, ec) && !(HasOwnFile(levels[i], folder.Dir) && fs::path(levels[i].Path) == target)) {
            error = target.string() + " is in the way: it is not one of the pack's levels";
            return fail();
        }
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const fs::path target = dir / names[i];
        if (!fresh[i].empty()) {
            // Replaces the level's own old text when it keeps its name.
            if (!renames.Do(fresh[i], target, error)) return fail();
        } else if (!aside[i].empty() && !renames.Do(aside[i], target, error)) {
            return fail();
        }
    }
    // The old texts of renamed levels that were also written afresh.
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (!fresh[i].empty() && !aside[i].empty()) fs::remove(aside[i], ec);
    // Paths and undo stacks change only once every file is in place.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levels[i].Path = (dir / names[i]).string();
        levels[i].Changes->setClean();
    }
    folder.DeletedFiles.clear();
    return true;
}

// The folder must be empty, so the files are written straight to their names with no temporary
// step.
bool SavePackAs(PackLevels& levels, PackFolder& folder, const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        error = "cannot make the folder " + dir;
        return false;
    }
    if (!fs::is_empty(dir, ec)) {
        error = dir + " is not empty: a pack is saved into a folder of its own";
        return false;
    }
    // No level has its own file in the new folder, so every level gets a place name here, such as
    // 001-arrow.lvl.
    const std::vector<std::string> names = PackFileNames(levels, dir);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string path = (fs::path(dir) / names[i]).string();
        if (!WriteFileBytes(path, levels[i].Document.Save())) {
            error = "cannot write " + path;
            return false;
        }
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levels[i].Path = (fs::path(dir) / names[i]).string();
        levels[i].Changes->setClean();
    }
    // The pack's folder changes only after every write succeeds. Deletions pending in the old
    // folder are dropped with it.
    folder.Dir = dir;
    folder.DeletedFiles.clear();
    return true;
}
