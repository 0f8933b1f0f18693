// SPDX-License-Identifier: GPL-3.0-or-later
#include "Report.h"

#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "data/LevelFile.h"

namespace bot {

int LevelSummary::Wins() const {
    int n = 0;
    for (const LevelResult& r : runs) n += r.won;
    return n;
}

// A single run is enough. With a limit of 60 that means a win with at least 6 units left; no runs
// gives false.
bool LevelSummary::Fair() const {
    for (const LevelResult& r : runs)
        if (r.won && r.timeLeft >= TightShare * r.timeLimit) return true;
    return false;
}

// For example, wins with 30 and 15 of 60 units left give 0.5 and 0.75, so a mean of 0.625.
double LevelSummary::TimeUsed() const {
    double sum = 0;
    int n = 0;
    for (const LevelResult& r : runs)
        if (r.won && r.timeLimit > 0) {
            sum += 1.0 - double(r.timeLeft) / r.timeLimit;
            ++n;
        }
    return n ? sum / n : -1;
}

std::string Verdict(const LevelSummary& s) {
    char line[160];
    // A level won in no seed gets this line rather than the tight-time one, since Fair is only
    // asked after a win.
    if (s.Wins() == 0) {
        std::snprintf(line, sizeof line, "level %d: not won in any of %zu seeds", s.level, s.runs.size());
        return line;
    }
    if (!s.Fair()) {
        std::snprintf(line, sizeof line, "level %d: won only with less than %d%% of its time left", s.level,
                      int(TightShare * 100));
        return line;
    }
    return {};
}

namespace {

// The enemies of a level by what they do, in the order of first appearance.
std::string Enemies(const LevelRecord& level) {
    // This maps each record head to the number of lines that follow it; the loop's own ++i skips
    // the head line too.
    static const std::map<std::string, int> sizes = {{"x1", 6}, {"x2", 9}, {"x3", 10}, {"x4", 13}};
    std::vector<std::string> order;
    std::map<std::string, int> count;
    const std::vector<std::string> lines = SplitLines(level.PlacementText);
    // The loop stops before the last line and at the first line starting with "z". Lines whose
    // first two characters match no head are passed over one at a time.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].starts_with("z")) break;
        const std::string head = lines[i].substr(0, 2);
        auto it = sizes.find(head);
        if (it == sizes.end()) continue;
        // This reads the k-th line after the head as a number, or 0 past the end of the text.
        auto value = [&](int k) { return i + k < lines.size() ? std::atoi(lines[i + k].c_str()) : 0; };
        std::string what;
        if (head == "x1") {
            what = value(6) >= 2 ? "sharpshooter" : "guard";
        } else if (head == "x2") {
            static const char* moves[] = {"walker", "rider", "wanderer"};
            const int m = value(4);
            // Codes out of range fall back to "guard".
            what = m >= 0 && m <= 2 ? moves[m] : "guard";
        } else if (head == "x3") {
            static const char* hows[] = {"flyer", "chaser", "diver"};
            const int b = value(4);
            what = b >= 0 && b <= 2 ? hows[b] : "guard";
        } else {
            static const char* children[] = {"wanderers", "flyers", "chasers", "divers"};
            const int c = value(5);
            what = std::string("builder of ") + (c >= 0 && c <= 3 ? children[c] : "nothing");
        }
        // A kind is added to the order list on its first count.
        if (!count[what]++) order.push_back(what);
        i += std::size_t(it->second);
    }
    std::string out;
    for (const std::string& what : order) {
        if (!out.empty()) out += ", ";
        std::string name = what;
        if (count[what] > 1) {
            const auto space = name.find(' ');
            // The "s" goes before the first space, so two of "builder of flyers" read "2 builders
            // of flyers" and two guards read "2 guards".
            name.insert(space == std::string::npos ? name.size() : space, "s");
        }
        out += std::to_string(count[what]) + " " + name;
    }
    return out.empty() ? "none" : out;
}

std::string Specials(const LevelRecord& level) {
    static const std::pair<int, const char*> names[] = {{13, "bomb"}, {14, "laser"}, {15, "clock"}, {19, "bonus"}};
    std::string out;
    for (auto [value, name] : names) {
        int n = 0;
        for (const auto& row : level.Cells)
            for (int c = 0; c < 9; ++c) n += row[c] == value;
        if (!n) continue;
        if (!out.empty()) out += ", ";
        // A single stone shows its name alone, and a count adds no plural: "2 bomb, laser".
        out += n > 1 ? std::to_string(n) + " " + name : std::string(name);
    }
    return out.empty() ? "-" : out;
}

int Colours(const LevelRecord& level) {
    std::set<int> kinds;
    for (const auto& row : level.Cells)
        for (int c = 0; c < 9; ++c)
            if (row[c] >= 1 && row[c] <= 12) kinds.insert(row[c]);
    return int(kinds.size());
}

}  // namespace

std::string ReportTable(const std::string& levelBytes, const std::vector<LevelSummary>& levels) {
    std::ostringstream out;
    out << "| Level | Theme | Time | Power | Colours | Enemies | Special stones | Won | Time used |\n"
        << "|---|---|---|---|---|---|---|---|---|\n";
    for (const LevelSummary& s : levels) {
        LevelRecord level;
        // Record index level - 1, matching the 1-based level numbers.
        ReadLevelRecordFrom(levelBytes, s.level - 1, level);
        const double used = s.TimeUsed();
        char share[16] = "-";
        // For example, a mean of 0.625 prints as 63%; "-" stays when no run was won.
        if (used >= 0) std::snprintf(share, sizeof share, "%d%%", int(used * 100 + 0.5));
        out << "| " << s.level << " | kr" << int(level.PictureSetNo) << " | " << int(level.TimeLimit) << " | "
            << int(level.PowerSetting) << " | " << Colours(level) << " | " << Enemies(level) << " | "
            << Specials(level) << " | " << s.Wins() << "/" << s.runs.size() << " | " << share << " |\n";
    }
    return out.str();
}

}  // namespace bot
