// SPDX-License-Identifier: GPL-3.0-or-later
// The level bot: a player made of code. Every tick it looks at what the screen shows (the
// stones, the hero and the marker, the enemies and their bullets, the next stone) and decides
// which keys to hold for the next tick. It never writes into the game and never looks ahead
// in the game's random numbers; it tries its throws on a copy of the stone grid.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Flight.h"

class TForm1;
class TSprite;

namespace bot {

// Keys as a set of bits, one per InputBit.
using Keys = std::uint32_t;

struct BotOptions {
    // Ticks to think between one throw and starting to aim the next, like a person would.
    int thinkTicks = 45;
    // Prints what the bot sees and decides, a line a tick.
    bool trace = false;
};

class Bot {
public:
    explicit Bot(const TForm1& game, BotOptions options = {});

    // The keys to hold down for the coming tick.
    Keys Decide();
    int Throws() const { return throws_; }

private:
    struct Track {
        std::shared_ptr<TSprite*> token;  // empty once the game freed the sprite
        bool bullet = false;
        bool builder = false;
        bool mean = false;
        double x = 0, y = 0;
        double px[5] = {}, py[5] = {};  // the last positions seen, newest first
        int seen = 0;
        double vx = 0, vy = 0, ay = 0;
        int w = 24, h = 23;
    };

    // What the hero will be doing once the keys already held have been seen.
    struct Hero {
        int x = int(tplayer::StartX);
        bool aiming = false;
        int aim = 32;
        bool straight = false;
    };

    struct Plan {
        bool valid = false;
        Throw how;
        double value = 0;
        int madeAt = 0;
        int kind = -1;
        int enemy = -1;  // the track aimed at, for a re-check
        bool counter = false;  // takes out what would otherwise touch the hero
    };

    void Look();
    Hero Predict(const Hero& now, Keys held) const;
    bool CanSteer(int heroX, int from, int to) const;
    // What the bot tracks, enemies or their bullets, as things moving at a steady speed.
    std::vector<Mover> Movers(bool bullets) const;
    double Evaluate(const Flight& f, const std::vector<Mover>& enemies, int delay, int kind) const;
    int Cover(const Grid& grid, const Mover& e) const;
    // Ticks until the hero at x(t) is touched within the horizon, or a big number.
    // `who` gets the track that touches him; `ignore` is a track left out (one about to be hit).
    int FirstHit(const std::vector<int>& path, int* who = nullptr, int ignore = -1) const;
    // Where the hero is tick by tick when he walks to `to` and stays there.
    std::vector<int> PathTo(int from, int to) const;
    void ChoosePlan(const Hero& hero);
    Keys Execute(const Hero& hero);
    Keys Escape(const Hero& hero);

    const TForm1& game_;
    BotOptions options_;
    int lastThrow_ = -1000;
    std::vector<std::shared_ptr<TSprite*>> shots_;
    ArcTables arc_;
    Grid grid_{};
    int tick_ = 0;
    int throws_ = 0;
    int nextStone_ = 0;
    Hero seenHero_;
    bool straightPressed_ = false;  // "up" was pressed while aiming and no stone thrown since
    Keys held_ = 0;                 // what the game will see at its next poll
    std::vector<Track> tracks_;
    Plan plan_;
    Grid planGrid_{};
    int planStone_ = -1;
    int lastGood_ = 0;
};

}  // namespace bot
