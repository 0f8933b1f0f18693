// SPDX-License-Identifier: GPL-3.0-or-later
#include "Play.h"

#include <cstdio>
#include <sstream>

#include "Bot.h"
#include "app/TForm1.h"
#include "platform/Png.h"
#include "frontends/headless/HeadlessPlatform.h"

namespace bot {

namespace {

// One time unit of the level clock.
constexpr int TicksPerUnit = 129;
// The desktop's frame clock runs at 60 ticks a second.
constexpr int Lag = 16;

// Only changes are sent: a press for a bit newly wanted and a release for one no longer wanted, so
// a held key is not pressed again each tick.
void Hold(InputDevice& input, Keys& held, Keys wanted) {
    for (int b = 0; b < InputBitCount; ++b) {
        const Keys bit = Keys(1) << b;
        if ((wanted & bit) && !(held & bit)) input.PhysicalDown(InputBit(b));
        if (!(wanted & bit) && (held & bit)) input.PhysicalUp(InputBit(b));
    }
    held = wanted;
}

}  // namespace

LevelResult PlayLevel(const PlayOptions& options, int level, std::uint64_t seed) {
    HeadlessPlatform machine(options.dataDir);
    machine.Machine.RandomSeed = seed;
    TForm1 game(machine.Machine);
    game.Pack = options.pack;
    game.FormShow();
    // Level N is passed as 2 * (N - 1): level 1 gives 0, level 3 gives 4.
    game.StartGameAt(std::uint32_t(2 * (level - 1)));

    LevelResult r;
    r.level = level;
    r.seed = seed;
    r.timeLimit = game.Field.TimeLeft;
    // For example, 60 time units give 60 × 129 = 7740 ticks.
    r.limitTicks = static_cast<long long>(game.Field.TimeLeft) * TicksPerUnit;

    Bot player(game, options.bot);
    Keys held = 0;
    // The clock ends every level long before this; it only guards against a stuck game.
    const long long guard = r.limitTicks + 100000;
    // The state is checked before each tick. A stage clear is a win; any other state but playing
    // ends the run as a loss.
    while (r.ticks < guard && !game.Closed) {
        if (game.GameState == gsStageClear) {
            r.won = true;
            break;
        }
        if (game.GameState != gsPlaying) break;
        // The bot decides from the current frame, and its keys take effect before the frame
        // advances by Lag.
        Hold(game.DXInput1, held, player.Decide());
        game.FrameTick(Lag);
        ++r.ticks;
        if (!options.framesDir.empty() && r.ticks % options.frameEvery == 0) {
            char name[64];
            // For example, level 7 at tick 30 becomes "/level007-000030.png", appended to the
            // folder path.
            std::snprintf(name, sizeof name, "/level%03d-%06lld.png", level, r.ticks);
            SavePng(options.framesDir + name, game.DXDraw1.Surface);
        }
        // This keeps the record of played sounds from growing without bound over a long level.
        if (machine.Sound.Played.size() > 4096) machine.Sound.Played.clear();
    }
    r.throws = player.Throws();
    r.score = game.Scores.Score;
    r.timeLeft = r.won ? game.Field.TimeLeft : 0;
    // Any loss with time still on the clock, a stop by the guard included, is reported as "hit".
    r.end = r.won ? "clear" : game.Field.TimeLeft <= 0 ? "time" : "hit";
    return r;
}

std::string ToJson(const LevelResult& r) {
    std::ostringstream out;
    // This produces one line with keys in a fixed order; won is written as a JSON boolean.
    out << "{\"level\":" << r.level << ",\"seed\":" << r.seed << ",\"won\":" << (r.won ? "true" : "false")
        << ",\"ticks\":" << r.ticks << ",\"limitTicks\":" << r.limitTicks << ",\"throws\":" << r.throws
        << ",\"score\":" << r.score << ",\"timeLimit\":" << r.timeLimit << ",\"timeLeft\":" << r.timeLeft
        << ",\"end\":\"" << r.end << "\"}";
    return out.str();
}

}  // namespace bot
