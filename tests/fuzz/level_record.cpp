// SPDX-License-Identifier: GPL-3.0-or-later
// The level file as the level set-up reads it: the input is the file, whose first record
// starts the game. The level is built from whatever the record holds (layout, level bytes,
// enemy records with any values) and played for a few seconds with auto-fire, walking left
// and right between volleys.
//
// The input is the first record as it reads unscrambled (so the fuzzer's comparisons and
// dictionary work on the enemy text itself); it is scrambled into the level file here. A seed
// is one record, cut two bytes after its terminator; one shorter than the record's head is
// the level file cut short.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzGame.h"
#include "data/LevelFile.h"
#include "enemies/Tama.h"

namespace {

constexpr int kTicks = 120;
constexpr int kLag = 16;

void Check(bool good) {
    if (!good) std::abort();
}

int Enemies(const TSpriteEngine& engine) {
    int n = 0;
    for (int i = 0; i < engine.Count(); ++i)
        if (dynamic_cast<const tTamasprite*>(&engine.At(i))) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ScratchData scratch;
    std::vector<std::uint8_t> stored(data, data + size);
    for (std::uint8_t& byte : stored) byte ^= LevelFile::LevelFileKey;
    scratch.Put("stm.cm", stored.data(), stored.size());
    fuzz::HeadlessGame g(scratch.Dir());
    TForm1& game = *g.game;

    game.Field.Hero.AutoFire = 5;
    game.StartGameAt(0);
    // A record cut before its enemy text is reported and never played.
    if (size < std::size_t(LevelFile::PlacementOffset)) {
        Check(g.platform.Window.CloseRequested && !game.DXTimer1.Enabled && game.DXSpriteEngine1.Count() == 0);
        return 0;
    }
    Check(game.Field.LevelNo == 2 && game.GameState == gsPlaying && game.LevelLines.empty());
    Check(game.Field.StoneKindCount >= 1 && game.Field.StoneKindCount <= 12);
    for (int i = 0; i < game.Field.StoneKindCount; ++i)
        Check(game.Field.StoneKinds[i] >= 1 && game.Field.StoneKinds[i] <= 12);
    for (int c = 0; c < 12; ++c) Check(game.Field.StoneGrid[c][11] == 0);
    // Enemies first fire 150 steps or more into a level; here they fire at once, so a short
    // run reaches their shots.
    for (int i = 0; i < game.DXSpriteEngine1.Count(); ++i)
        if (auto* enemy = dynamic_cast<tTamasprite*>(&game.DXSpriteEngine1.At(i)))
            enemy->FireCountdown = i % 8;

    InputDevice& input = game.DXInput1;
    const InputBit phases[] = {InputBit::Button2, InputBit::Left, InputBit::Button2, InputBit::Right};
    InputBit held = InputBit::Button9;
    for (int t = 0; t < kTicks && game.DXTimer1.Enabled; ++t) {
        const InputBit want = phases[(t / 25) % 4];
        if (want != held) {
            input.ReleaseAllPhysical();
            input.PhysicalDown(want);
            held = want;
        }
        game.DXTimer1Timer(kLag);
        Check(game.Field.EnemyCount == Enemies(game.DXSpriteEngine1));
    }
    return 0;
}
