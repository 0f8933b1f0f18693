// SPDX-License-Identifier: GPL-3.0-or-later
#include "LevelDocument.h"

#include <cstring>
#include <sstream>

#include "data/LevelSource.h"

namespace {

std::vector<std::string> Words(const std::string& code) {
    std::vector<std::string> words;
    std::istringstream in(code);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Cells 3, 0, 12 begin "  3 . 12": a leading space, then " N" for each cell and " ." for 0.
std::string FreshRow(const std::uint8_t* cells) {
    std::string text = " ";
    for (int c = 0; c < LevelDocument::Columns; ++c)
        text += cells[c] ? " " + std::to_string(cells[c]) : std::string(" .");
    return text;
}

std::string FreshEnemy(const EnemyEntry& enemy) {
    std::string text = enemy.Header;
    for (std::int32_t v : enemy.Values) text += " " + std::to_string(v);
    return text;
}

}  // namespace

// With empty Text, each row counts as changed and is written from Cells, and the empty Other line
// is saved as a blank line.
LevelDocument::LevelDocument() {
    // Fresh lines have no text, so they are written from the values; Byte -1 is never a value.
    for (Kind k : {Kind::Time, Kind::Power, Kind::Theme, Kind::Other, Kind::LayoutStart}) {
        Line& line = lines_.emplace_back();
        line.What = k;
        line.Byte = -1;
    }
    for (int r = 0; r < Rows; ++r) {
        Line& line = lines_.emplace_back();
        line.What = Kind::LayoutRow;
        line.Row = r;
    }
}

bool LevelDocument::Load(const std::string& path, const std::string& text, std::string& error) {
    LevelRecord record;
    // A rejected text returns here, before any member is touched.
    if (!ParseLevelSource(path, text, record, error)) return false;

    // The packer took the text, so every line is known to be well formed here.
    std::vector<Line> lines;
    std::vector<EnemyEntry> enemies;
    // rowsLeft counts the layout rows still due; enemyLines numbers the enemy lines from 0.
    int rowsLeft = 0, enemyLines = 0;
    for (const std::string& raw : SplitLines(text)) {
        Line line;
        line.Text = raw;
        const std::size_t hash = raw.find('#');
        if (hash != std::string::npos) line.Comment = raw.substr(hash);
        const std::vector<std::string> words = Words(raw.substr(0, hash));
        if (words.empty()) {
        } else if (rowsLeft > 0) {
            line.What = Kind::LayoutRow;
            // The first row after layout gets 10 - 10 = 0, leaving 9 to come; blank lines inside
            // the block take no row. RowCells keeps the row as read, for Render to compare.
            line.Row = Rows - rowsLeft--;
            std::memcpy(line.RowCells, record.Cells[line.Row], Columns);
        } else if (words[0] == "time" || words[0] == "power" || words[0] == "theme") {
            line.What = words[0] == "time" ? Kind::Time : words[0] == "power" ? Kind::Power : Kind::Theme;
            // Byte keeps the number as written, so Render rewrites the line only once the field
            // differs from it.
            line.Byte = std::stoi(words[1]);
        } else if (words[0] == "layout") {
            line.What = Kind::LayoutStart;
            rowsLeft = Rows;
        } else {
            // Any other first word is taken as an enemy header, and its number in file order
            // becomes the record's Origin.
            line.What = Kind::Enemy;
            line.Row = enemyLines++;
            line.Enemy.Header = words[0];
            line.Enemy.Origin = line.Row;
            for (std::size_t i = 1; i < words.size(); ++i) line.Enemy.Values.push_back(std::stoi(words[i]));
            enemies.push_back(line.Enemy);
        }
        lines.push_back(std::move(line));
    }
    // A file ending in a line break has no line after it.
    if (!lines.empty() && lines.back().Text.empty() && lines.back().What == Kind::Other &&
        (text.ends_with('\n')))
        lines.pop_back();

    lines_ = std::move(lines);
    Enemies = std::move(enemies);
    TimeLimit = record.TimeLimit;
    PowerSetting = record.PowerSetting;
    PictureSetNo = record.PictureSetNo;
    std::memcpy(Cells, record.Cells, sizeof Cells);
    return true;
}

const LevelDocument::Line* LevelDocument::OriginLine(const EnemyEntry& enemy) const {
    if (enemy.Origin < 0) return nullptr;
    for (const Line& line : lines_)
        if (line.What == Kind::Enemy && line.Row == enemy.Origin) return &line;
    return nullptr;
}

std::string LevelDocument::Render(const Line& line, int enemyIndex) const {
    std::string fresh;
    auto byteLine = [&](const char* key, std::uint8_t value) {
        if (line.Byte == value) return false;
        fresh = std::string(key) + " " + std::to_string(value);
        return true;
    };
    bool changed = false;
    switch (line.What) {
    case Kind::Other:
    case Kind::LayoutStart:
        if (line.What == Kind::LayoutStart && line.Text.empty()) return "layout";
        return line.Text;
    case Kind::Time: changed = byteLine("time", TimeLimit); break;
    case Kind::Power: changed = byteLine("power", PowerSetting); break;
    case Kind::Theme: changed = byteLine("theme", PictureSetNo); break;
    case Kind::LayoutRow:
        // A row is rewritten when it is new or when its cells differ from those read, so painting
        // one stone rewrites that row alone.
        changed = line.Text.empty() || std::memcmp(line.RowCells, Cells[line.Row], Columns) != 0;
        fresh = FreshRow(Cells[line.Row]);
        break;
    case Kind::Enemy: {
        // The record's own line goes where the record now stands, with its comment; the
        // line that stood there goes with its record.
        const Line* own = OriginLine(Enemies[enemyIndex]);
        // An unchanged record gives its own line verbatim wherever it now stands; a changed one
        // gets fresh text with that line's comment, and a record made in the editor gets fresh
        // text alone.
        if (own && own->Enemy == Enemies[enemyIndex]) return own->Text;
        fresh = FreshEnemy(Enemies[enemyIndex]);
        return own && !own->Comment.empty() ? fresh + "   " + own->Comment : fresh;
    }
    }
    if (!changed) return line.Text;
    return line.Comment.empty() ? fresh : fresh + "   " + line.Comment;
}

std::string LevelDocument::Save() const {
    // Enemy lines are numbered in file order, so the kept ones are the first Enemies.size() of
    // them; any further records follow the last of these.
    int lastEnemyLine = -1;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].What == Kind::Enemy && lines_[i].Row < int(Enemies.size())) lastEnemyLine = int(i);

    std::string text;
    int enemyIndex = 0;
    // With five enemy lines and seven records, this writes records 5 and 6 after the fifth line; a
    // file without enemy lines gets a blank line before its records. Called again at the end, it
    // writes nothing once they are done.
    auto extraEnemies = [&] {
        if (lastEnemyLine < 0 && !Enemies.empty()) text += "\n";
        for (; enemyIndex < int(Enemies.size()); ++enemyIndex) {
            Line slot;
            slot.What = Kind::Enemy;
            text += Render(slot, enemyIndex) + "\n";
        }
    };
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        // An enemy line beyond the enemies left goes with its comment.
        if (line.What == Kind::Enemy && line.Row >= int(Enemies.size())) continue;
        // The n-th kept enemy line takes the n-th record; other kinds ignore the index.
        text += Render(line, line.What == Kind::Enemy ? enemyIndex++ : 0) + "\n";
        if (int(i) == lastEnemyLine) extraEnemies();
    }
    extraEnemies();
    return text;
}

LevelRecord LevelDocument::ToRecord() const {
    LevelRecord record;
    std::string error;
    // The record comes from parsing Save's text, so it is what the packer makes of the saved file;
    // the parse error is not passed on.
    ParseLevelSource("level", Save(), record, error);
    return record;
}
