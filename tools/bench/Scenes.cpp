// SPDX-License-Identifier: GPL-3.0-or-later
#include "Scenes.h"

#include <cstring>
#include <filesystem>

#include "enemies/Builder.h"
#include "playfield/Shot.h"

#ifdef GORBIN_BENCH_BOT
#include "Bot.h"
#endif

namespace bench {

namespace {

// Ticks until the stones of a new level have slid in and nothing can be hit any more by
// chance of the slide.
constexpr int SlideInTicks = 80;

// A thrown stone of `kind` whose probe finds the cell (col, row) on its next move step; it
// settles, if it settles, in (lastCol, lastRow).
TShot& ThrowAt(TForm1& game, int kind, int col, int row, int lastCol, int lastRow) {
    TShot& shot = game.DXSpriteEngine1.Add<TShot>();
    shot.Kind = kind;
    shot.Speed = 4;
    shot.DirX = 0;
    shot.DirY = -1;
    shot.X = StoneGrid::ThrownAt(col);
    shot.Y = StoneGrid::ThrownAt(row) - 12;
    shot.LastCol = lastCol;
    shot.LastRow = lastRow;
    return shot;
}

class PlayIdle : public Scene {
public:
    const char* Name() const override { return "PlayIdle"; }
    bool SteadyPlay() const override { return true; }
    void Prepare(BenchGame& g) override {
        // The enemies shoot and the clock runs: the hero standing there dies now and then.
        if (g.Game().GameState != gsPlaying) StartPlay(g);
    }
};

// The frame of the bomb, the 25 and the four destroyed enemies.
class BombFrame : public Scene {
public:
    const char* Name() const override { return "BombGroup25Frame"; }
    int Samples() const override { return 200; }
    void Prepare(BenchGame& g) override { ArmBombAndGroup(g); }
};

// The second after it: well over a thousand sparks, items and labels moving and drawing.
class BombAftermath : public Scene {
public:
    const char* Name() const override { return "BombGroup25Aftermath"; }
    int Samples() const override { return 1200; }
    void Prepare(BenchGame& g) override {
        if (ticks_ == 0 || ticks_ == 60 || g.Game().GameState != gsPlaying) {
            ArmBombAndGroup(g);
            g.Tick();
            ticks_ = 0;
        }
        ++ticks_;
    }

private:
    int ticks_ = 0;
};

// The largest group the search can reach: every cell of columns 0 to 9 and rows 0 to 12
// holds the same stone, and a thrown stone of that colour lands in them.
class WorstGroupSearch : public Scene {
public:
    const char* Name() const override { return "WorstGroupSearchFrame"; }
    int Samples() const override { return 200; }
    void Prepare(BenchGame& g) override {
        StartPlay(g);
        TForm1& game = g.Game();
        game.HighFx = 1;
        constexpr int Value = 1;
        for (int c = 0; c <= 9; ++c)
            for (int r = 0; r <= 12; ++r) game.Field.StoneGrid[c][r] = Value;
        game.Field.MapRefresh = true;
        g.Tick();  // the map shows the full grid
        ThrowAt(game, Value - 1, 4, 9, 4, 10);
    }
};

class Fireworks : public Scene {
public:
    const char* Name() const override { return "HallOfFameFireworks"; }
    void Prepare(BenchGame& g) override {
        TForm1& game = g.Game();
        // The screen hands over to the credits after 1000 ticks; every style gets its turn.
        if (game.GameState != gsHallOfFame || game.ScreenTicks >= 990) {
            if (game.GameState != gsHallOfFame) game.ResetToTitle();
            game.HallOfFame.Enter();
            game.HallOfFame.FireworkStyle = style_++ % 7;
            for (int i = 0; i < 200; ++i) g.Tick();
        }
    }

private:
    int style_ = 0;
};

// The animated backdrop stretched over the whole title surface.
class TitleBackdrop : public Scene {
public:
    const char* Name() const override { return "TitleBackdropStretch"; }
    void Prepare(BenchGame& g) override {
        TForm1& game = g.Game();
        if (game.GameState == gsTitle && game.Title.ZoomStep == 300) return;
        game.ResetToTitle();
        while (game.Title.ZoomStep < 300) g.Tick();
    }
    void Step(BenchGame& g) override { g.Game().DrawBackdrop(); }
};

// The frame the hero is hit in: the play frame, then the game-over screen built from it in
// grey.
class GameOverGrey : public Scene {
public:
    const char* Name() const override { return "GameOverGreyscaleFrame"; }
    int Samples() const override { return 300; }
    void Prepare(BenchGame& g) override {
        StartPlay(g);
        g.Game().Field.GameOverPending = true;
    }
};

// Levels played from their start, tick after tick; a level that ends gives way to the next.
class LevelPlay : public Scene {
public:
    const char* Name() const override { return "LevelBot10000"; }
    bool SteadyPlay() const override { return true; }
    int Samples() const override { return 10000; }
    void Prepare(BenchGame& g) override {
        TForm1& game = g.Game();
        if (game.GameState != gsPlaying || !started_) {
            started_ = true;
            // A cleared level gives way to the next; a lost one is played again.
            if (game.GameState == gsStageClear) level_ = level_ % 120 + 1;
            ReleaseAll(game);
            game.StartGameAt(std::uint32_t(2 * (level_ - 1)));
            tick_ = 0;
#ifdef GORBIN_BENCH_BOT
            player_ = std::make_unique<bot::Bot>(game);
#endif
        }
        Hold(game, NextKeys(game));
        ++tick_;
    }

private:
    std::uint32_t NextKeys(const TForm1& game) {
#ifdef GORBIN_BENCH_BOT
        (void)game;
        return player_->Decide();
#else
        (void)game;
        return PatternKeys(tick_);
#endif
    }

    // Walk, aim straight up, throw; walk the other way, aim, throw; again and again.
    static std::uint32_t PatternKeys(int tick) {
        constexpr auto K = [](InputBit b) { return std::uint32_t(1) << int(b); };
        if (tick < SlideInTicks) return 0;
        const int t = (tick - SlideInTicks) % 180;
        const int leg = (tick - SlideInTicks) / 180 % 4;
        if (t < 24) return K(leg % 2 ? InputBit::Right : InputBit::Left);
        if (t >= 30 && t < 32) return K(InputBit::Button1);  // aim
        if (t >= 34 && t < 36) return K(InputBit::Up);       // straight up
        if (t >= 38 && t < 40) return K(InputBit::Button1);  // throw
        return 0;
    }

    void Hold(TForm1& game, std::uint32_t wanted) {
        for (int b = 0; b < InputBitCount; ++b) {
            const std::uint32_t bit = std::uint32_t(1) << b;
            if ((wanted & bit) && !(held_ & bit)) game.DXInput1.PhysicalDown(InputBit(b));
            if (!(wanted & bit) && (held_ & bit)) game.DXInput1.PhysicalUp(InputBit(b));
        }
        held_ = wanted;
    }
    void ReleaseAll(TForm1& game) { Hold(game, 0); }

    bool started_ = false;
    int level_ = 1;
    int tick_ = 0;
    std::uint32_t held_ = 0;
#ifdef GORBIN_BENCH_BOT
    std::unique_ptr<bot::Bot> player_;
#endif
};

}  // namespace

// ---- BenchGame ------------------------------------------------------------------------------

BenchGame::BenchGame(const std::string& dataDir, std::uint64_t seed)
    : machine_(dataDir),
      platform_{machine_.Window, machine_.Boxes, sound_, machine_.Store, machine_.Desktop, dataDir,
                seed, machine_.Mail, machine_.Forms},
      game_(std::make_unique<TForm1>(platform_)) {
    game_->FormShow();
    game_->HighFx = 1;
}

int BenchGame::Living() const {
    const TSpriteEngine& engine = game_->DXSpriteEngine1;
    int living = 0;
    for (int i = 0; i < engine.Count(); ++i) living += engine.At(i).Dead() ? 0 : 1;
    return living;
}

std::string DataDirBesideExecutable() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ((ec ? std::filesystem::path(".") : exe.parent_path()) / "Data").string();
}

// ---- scene building -------------------------------------------------------------------------

void StartPlay(BenchGame& g, int level) {
    TForm1& game = g.Game();
    game.DXInput1.ReleaseAllPhysical();
    game.StartGameAt(std::uint32_t(2 * (level - 1)));
    for (int i = 0; i < SlideInTicks; ++i) g.Tick();
}

void ArmBombAndGroup(BenchGame& g) {
    StartPlay(g);
    TForm1& game = g.Game();
    game.HighFx = 1;
    game.Field.StoneGrid = {};
    // 24 stones of one colour in the top left; the thrown one makes 25. The bomb sits at the
    // right, where its patch (two columns to either side) leaves the group whole.
    for (int c = 0; c <= 5; ++c)
        for (int r = 1; r <= 4; ++r) game.Field.StoneGrid[c][r] = 1;
    constexpr int BombCol = 8, BombRow = 3;
    game.Field.StoneGrid[BombCol][BombRow] = BombStone;
    game.Field.MapRefresh = true;

    // The bomb goes off: its blast, 512 sparks, nine items and a label.
    ThrowAt(game, 2, BombCol, BombRow, BombCol, BombRow + 1);
    g.Tick();

    // Four spent enemies under the blast (a 64-pixel box one cell up and left of the bomb's
    // reward point), which reaches them on its next step, and the stone that completes the 25.
    const double blastX = StoneGrid::EdgeOf(BombCol), blastY = StoneGrid::EdgeOf(BombRow);
    for (const auto& [dx, dy] : {std::pair{2, 4}, {30, 4}, {2, 34}, {30, 34}})
        SpawnStandingEnemy(game, 0, 100, 0, 0, blastX + dx, blastY + dy);
    ThrowAt(game, 0, 0, 4, 0, 5);
}

bool LevelBotPlays() {
#ifdef GORBIN_BENCH_BOT
    return true;
#else
    return false;
#endif
}

std::vector<std::unique_ptr<Scene>> AllScenes() {
    std::vector<std::unique_ptr<Scene>> scenes;
    scenes.push_back(std::make_unique<PlayIdle>());
    scenes.push_back(std::make_unique<BombFrame>());
    scenes.push_back(std::make_unique<BombAftermath>());
    scenes.push_back(std::make_unique<WorstGroupSearch>());
    scenes.push_back(std::make_unique<Fireworks>());
    scenes.push_back(std::make_unique<TitleBackdrop>());
    scenes.push_back(std::make_unique<GameOverGrey>());
    scenes.push_back(std::make_unique<LevelPlay>());
    return scenes;
}

std::unique_ptr<Scene> SceneNamed(const std::string& name) {
    for (auto& scene : AllScenes())
        if (name == scene->Name()) return std::move(scene);
    return nullptr;
}

}  // namespace bench
