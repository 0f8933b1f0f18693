// SPDX-License-Identifier: GPL-3.0-or-later
// One level source (.lvl, format in docs/levels.md) as the editor holds it: the values to edit,
// and the lines of the file they came from, so that saving keeps the author's comments, blank
// lines and spacing, and rewrites only the lines whose values changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/LevelFile.h"

struct EnemyEntry {
    std::string Header;                  // "x1" to "x4"
    std::vector<std::int32_t> Values;    // as many as the header takes
    // The n-th enemy line of the file the record was read from, -1 for a record made in the
    // editor: a record moved or left after a deletion takes its own line's comment along.
    int Origin = -1;
    bool operator==(const EnemyEntry& other) const { return Header == other.Header && Values == other.Values; }
};

class LevelDocument {
public:
    static constexpr int Rows = 10, Columns = 10;

    // A fresh level: no stones, no enemies, level bytes 0.
    LevelDocument();

    // False with "path:line: reason" when the packer would refuse the text; the document is
    // then left as it was.
    bool Load(const std::string& path, const std::string& text, std::string& error);
    std::string Save() const;
    // The record the packer makes of Save().
    LevelRecord ToRecord() const;

    std::uint8_t TimeLimit = 0, PowerSetting = 0, PictureSetNo = 0;
    std::uint8_t Cells[Rows][Columns] = {};  // [row - 1][column]
    std::vector<EnemyEntry> Enemies;

private:
    enum class Kind { Other, Time, Power, Theme, LayoutStart, LayoutRow, Enemy };
    struct Line {
        Kind What = Kind::Other;
        int Row = 0;           // LayoutRow: 0 to 9; Enemy: the n-th enemy line of the file
        std::string Text;      // as read
        std::string Comment;   // from '#' on, kept when the line is rewritten
        // What the line said when read: the line is written as read while it still says so.
        int Byte = 0;
        std::uint8_t RowCells[Columns] = {};
        EnemyEntry Enemy;
    };
    std::string Render(const Line& line, int enemyIndex) const;
    // The record's own line in the file, or null for a record made in the editor.
    const Line* OriginLine(const EnemyEntry& enemy) const;

    std::vector<Line> lines_;
};
