// SPDX-License-Identifier: GPL-3.0-or-later
// The level bot: its flight reckoning agrees with the game, it wins through the keys alone and
// it keeps out of the way of bullets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "Flight.h"
#include "Play.h"
#include "app/TForm1.h"
#include "data/LevelFile.h"
#include "frontends/headless/HeadlessPlatform.h"
#include "playfield/Player.h"
#include "playfield/Shot.h"

namespace fs = std::filesystem;

namespace {

// The built sets beside a level file made of the given records.
class LevelData {
public:
    explicit LevelData(const std::vector<LevelRecord>& records) {
        dir_ = fs::temp_directory_path() /
               ("gorbin-bot-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(GORBIN_DATA_DIR))
            if (entry.path().filename() != "stm.cm") fs::copy_file(entry.path(), dir_ / entry.path().filename());
        std::ofstream out(dir_ / "stm.cm", std::ios::binary);
        for (const LevelRecord& r : records) out << PackLevelRecord(r);
    }
    ~LevelData() { fs::remove_all(dir_); }
    std::string Path() const { return dir_.string(); }

private:
    fs::path dir_;
};

// Rows are layout rows 1 to 10, one character a cell: '.' empty, 1-6 colours, B bomb, L laser,
// T clock, $ bonus, # inert.
LevelRecord Level(int time, const std::vector<std::string>& rows, const std::string& enemies) {
    LevelRecord r;
    r.TimeLimit = std::uint8_t(time);
    r.PictureSetNo = 0;
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t c = 0; c < rows[row].size(); ++c) {
            const char ch = rows[row][c];
            r.Cells[row][c] = ch == 'B' ? 13 : ch == 'L' ? 14 : ch == 'T' ? 15 : ch == '$' ? 19 : ch == '#' ? 20
                              : ch == '.' ? 0 : std::uint8_t(ch - '0');
        }
    std::string text;
    for (char ch : enemies) text += ch == ' ' ? std::string("\r\n") : std::string(1, ch);
    r.PlacementText = text + "\r\nz\r\n";
    return r;
}

}  // namespace

TEST(BotFlight, EveryThrowEndsWhereTheGameSaysItDoes) {
    // A crowded layout with every special stone, and one enemy far off the field that keeps
    // the level from ending.
    LevelData data({Level(99,
                          {"121233121", "3B1212L23", "212$31212", "1.3.T.2.1", "2.1.2.3.2", "..3...1..",
                           ".........", ".........", ".........", "........."},
                          "x1 -300 0 99 1 0 0")});
    HeadlessPlatform machine(data.Path());
    machine.Machine.RandomSeed = 3;
    TForm1 game(machine.Machine);
    game.FormShow();
    game.StartGameAt(0);
    while (game.Field.MapSlide) game.FrameTick(16);

    const bot::ArcTables arc;
    std::mt19937 pick(11);
    int settled = 0, specials = 0, cleared = 0;
    for (int i = 0; i < 70; ++i) {
        bot::Throw t;
        t.heroX = 15 + 3 * int(pick() % 72);
        t.straight = pick() % 6 == 0;
        t.aim = 1 + int(pick() % 59);
        const int kind = i % 9 == 8 ? PowerStone : int(pick() % 3);
        SCOPED_TRACE(testing::Message() << "throw " << i << " from " << t.heroX << " aim " << t.aim
                                        << (t.straight ? " up" : "") << " kind " << kind);
        bot::Grid before;
        for (int c = 0; c < bot::GridSize; ++c)
            for (int r = 0; r < bot::GridSize; ++r) before[c][r] = game.Field.StoneGrid[c][r];
        const bot::Flight f = bot::Fly(before, bot::Launch(arc, t), kind, {}, {}, 0);

        game.Player->X = t.heroX;
        game.Field.Hero.PlayerX = t.heroX - 38;
        game.Field.Hero.PlayerY = 280 - 34;
        game.Field.Hero.AimIndex = t.aim;
        game.Field.Hero.AimStraight = t.straight ? 1 : 0;
        game.Field.Hero.NextStone = kind;
        game.Player->Fire();
        auto flying = [&] {
            for (int k = 0; k < game.DXSpriteEngine1.Count(); ++k)
                if (dynamic_cast<const TShot*>(&game.DXSpriteEngine1.At(k)) && !game.DXSpriteEngine1.At(k).Dead())
                    return true;
            return false;
        };
        for (int tick = 0; tick < 400 && flying(); ++tick) game.FrameTick(16);
        ASSERT_FALSE(flying());
        for (int c = 0; c < bot::GridSize; ++c)
            for (int r = 0; r < bot::GridSize; ++r)
                ASSERT_EQ(game.Field.StoneGrid[c][r], f.after[c][r]) << "cell " << c << "," << r;
        settled += f.outcome == bot::Flight::Settles;
        specials += f.outcome == bot::Flight::Special;
        cleared += f.cleared > 0;
    }
    // The throws went all sorts of ways.
    EXPECT_GT(settled, 10);
    EXPECT_GT(specials, 0);
    EXPECT_GT(cleared, 5);
}

TEST(BotPlay, ClearsAGuardedLevelThroughTheKeysAlone) {
    // Two guards under a bar of two colours; they fire straight down now and then.
    LevelData data({Level(60, {"112211221", "221122112", ".........", ".........", ".........", ".........",
                               ".........", ".........", ".........", "........."},
                          "x1 44 72 2 1 200 1 x1 188 72 2 1 200 1")});
    bot::PlayOptions options;
    options.dataDir = data.Path();
    for (std::uint64_t seed : {1, 2}) {
        const bot::LevelResult r = bot::PlayLevel(options, 1, seed);
        EXPECT_TRUE(r.won) << bot::ToJson(r);
        EXPECT_EQ(r.end, "clear");
        EXPECT_GE(r.throws, 4) << "four hits at least";
        EXPECT_GT(r.timeLeft, 30);
        EXPECT_GE(r.score, 2 * 250) << "250 for each guard";
    }
}

TEST(BotPlay, KeepsClearOfBulletsUntilTheClockRunsOut) {
    // Guards walled in by inert stones that cannot be reached (save by a rare power stone,
    // which cannot take all their hit points); they fire often, down and at the hero.
    LevelData data({Level(20,
                          {"#########", "#.#.#.#.#", "#########", ".........", ".........", ".........",
                           ".........", ".........", ".........", "........."},
                          "x1 44 24 99 1 40 1 x1 92 24 99 2 60 2 x1 140 24 99 3 60 3 x1 188 24 99 1 50 1")});
    bot::PlayOptions options;
    options.dataDir = data.Path();
    const bot::LevelResult r = bot::PlayLevel(options, 1, 5);
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.end, "time") << bot::ToJson(r);
    EXPECT_GE(r.ticks, r.limitTicks - 129);
}
