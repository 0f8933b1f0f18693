// SPDX-License-Identifier: GPL-3.0-or-later
// The hall-of-fame text as the store hands it back. Whatever it holds, loading gives ten rows
// of scores the stored layout can hold; a table the check turned down is the default one,
// written back; and whatever was loaded saves and loads again as the same table.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzGame.h"

namespace {

void Check(bool good) {
    if (!good) std::abort();
}

struct Table {
    std::int32_t Scores[10];
    std::string Names[10];
    bool operator==(const Table& o) const {
        for (int i = 0; i < 10; ++i)
            if (Scores[i] != o.Scores[i] || Names[i] != o.Names[i]) return false;
        return true;
    }
};

Table TableOf(const TForm1& game) {
    Table t;
    for (int i = 0; i < 10; ++i) {
        t.Scores[i] = game.Scores.HallScores[i];
        t.Names[i] = game.Scores.HallNames[i];
    }
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ScratchData scratch;
    static fuzz::HeadlessGame g(scratch.Dir());
    TForm1& game = *g.game;
    SettingsStore& store = g.platform.Store;

    // The defaults, as a fresh table saves them.
    static const std::string defaults = [&] {
        game.Scores.ResetHallOfFame();
        return store.ReadString(Scoreboard::HallKey, Scoreboard::HallValue).value();
    }();

    const std::string stored(reinterpret_cast<const char*>(data), size);
    store.WriteString(Scoreboard::HallKey, Scoreboard::HallValue, stored);
    game.Scores.LoadHallOfFame();
    const Table loaded = TableOf(game);
    for (int i = 0; i < 10; ++i) {
        Check(loaded.Scores[i] >= 0 && loaded.Scores[i] <= 9'999'999);
        Check(loaded.Names[i].size() <= 16);
    }
    const std::string after = store.ReadString(Scoreboard::HallKey, Scoreboard::HallValue).value_or("");
    // Either the stored text was taken as it was, or the defaults replaced it.
    Check(after == stored || after == defaults);

    game.Scores.SaveHallOfFame();
    for (int i = 0; i < 10; ++i) {
        game.Scores.HallScores[i] = -1;
        game.Scores.HallNames[i] = "?";
    }
    game.Scores.LoadHallOfFame();
    Check(TableOf(game) == loaded);

    // Ranking and settling end whatever the table holds.
    game.Scores.HallRank(std::int32_t(size * 1000));
    return 0;
}
