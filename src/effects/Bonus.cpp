// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/Bonus.h"

#include <cstdint>
#include <string>

#include "app/TForm1.h"
#include "effects/Text.h"

// ---- Tbonus -------------------------------------------------------------------------------

Tbonus::Tbonus(TSpriteEngine& engine) : TImageSprite(engine) {
    TForm1& game = GameOf(*this);
    Lifetime = 300 + game.Random(150);
    Drift = game.Random(10) / 10.0;
    VY = -(5 + game.Random(5));
    Image = game.FeatureList.Find("Bonus");
    // Without a "Bonus" image, 16 patterns are assumed.
    PatternCount = Image ? Image->PatternCount() : 16;
    AnimSpeed = 0;
    SetZ(3);
    Visible = true;
    Width = Height = 24;
    CollisionOn = true;
}

void Tbonus::MoveStep(int lag) {
    TImageSprite::MoveStep(lag);
    // The pattern follows Kind, so each kind keeps its own picture.
    PatternPos = Kind;
    if (Expiring) {
        // BlinkCount counts down from 50 to the kill. The item is visible only when its low three
        // bits are all set, as at 47, 39 and 31.
        if (--BlinkCount == 0) Kill();
        Visible = (BlinkCount & 7) == 7;  // one step in eight
        return;
    }
    // Once Lifetime runs out, the next steps only blink.
    if (Lifetime == 0) {
        Expiring = true;
        return;
    }
    --Lifetime;
    // Each item has its own floor, so a heap of them does not look flat.
    if (Y < 270 + Kind) {
        Y += VY;
        // Direction 0 rises and 4 sinks. Directions 1–3 also drift left, and 5–7 drift right.
        // Drift stops at X 16 on the left and at 242 (228 for direction 6) on the right.
        switch (Direction) {
            case 0: Y -= 0.6; break;
            case 1: Y -= 0.5; if (X > 16) X -= Drift; break;
            case 2: if (X > 16) X -= Drift; break;
            case 3: Y += 0.5; if (X > 16) X -= Drift; break;
            case 4: Y += 0.5; break;
            case 5: Y += 0.5; if (X < 242) X += Drift; break;
            case 6: if (X < 228) X += Drift; break;
            case 7: Y -= 0.5; if (X < 242) X += Drift; break;
            default: break;
        }
        // VY grows by 0.1 each step until the item reaches its floor.
        VY += 0.1;
    } else {
        // LandSound is cleared after the first click, so an item on the floor clicks only once.
        if (LandSound) GameOf(*this).PlayWave("click2");
        LandSound = false;
    }
}

// ---- tbonusscore --------------------------------------------------------------------------

tbonusscore::tbonusscore(TSpriteEngine& engine) : TImageSprite(engine) {
    TForm1& game = GameOf(*this);
    VY = -(4 + game.Random(5));
    Image = game.FeatureList.Find("bonusmap");
    PatternCount = 8;
    AnimSpeed = 0;
    PatternPos = 0;
    SetZ(5);
    Visible = true;
}

void tbonusscore::MoveStep(int lag) {
    TImageSprite::MoveStep(lag);
    // The label still moves in the step it is killed.
    if (Y > 340) Kill();
    PatternPos = Pattern;
    Y += VY;
    VY += 0.1;
}

// ---- tsmallscore --------------------------------------------------------------------------

tsmallscore::tsmallscore(TSpriteEngine& engine) : TImageSprite(engine) {
    TForm1& game = GameOf(*this);
    VY = -(game.Random(30) / 10.0);
    Image = game.FeatureList.Find("smallscores");
    PatternCount = 3;
    Looping = false;
    AnimSpeed = 0.002;
    Visible = true;
    SetZ(4);
}

void tsmallscore::MoveStep(int lag) {
    // Gone once the dimmest label has had its turn.
    if (PatternPos > 2) Kill();
    TImageSprite::MoveStep(lag);
    Y -= VY;
    // Group shifts the pattern range to the label's own three patterns.
    PatternBase = Group;
    VY += 0.1;
}

// ---- score operations ---------------------------------------------------------------------

void TForm1::AddScore(int points) {
    Scores.AddScore(points);
    // Glyph = digit + 35, so digit 7 draws glyph 42. Missing letters are skipped.
    constexpr int FirstDigitGlyph = 35;
    for (int i = 0; i < 7; ++i)
        if (TLetter* letter = ScoreLetters[i].get()) letter->Glyph = Scores.ScoreDigits[i] + FirstDigitGlyph;
}

void TForm1::ShowBonusScore(int pattern, double x, double y) {
    tbonusscore& label = DXSpriteEngine1.Add<tbonusscore>();
    label.X = x;
    label.Y = y;
    label.Visible = true;
    label.Pattern = std::uint8_t(pattern);
}

void TForm1::DropBonuses(int count, int col, int row) {
    // The count is cut to a byte before adding 2: a count of 3 drops 5 items, and 258 drops 4.
    const int items = std::uint8_t(count) + 2;
    // Column 0 is treated as column 1.
    if (col == 0) col = 1;
    // The first item pops straight up, the others scatter sideways.
    for (int n = 0; n < items; ++n) {
        Tbonus& item = DXSpriteEngine1.Add<Tbonus>();
        item.X = StoneGrid::EdgeOf(col) + Random(24);
        item.Y = StoneGrid::EdgeOf(row - 1) - Random(24);
        item.Direction = n == 0 ? 0 : 1 + Random(6);
        item.Kind = Random(15);
    }
}

void TForm1::ScatterBonusItem(double x, double y) {
    Tbonus& item = DXSpriteEngine1.Add<Tbonus>();
    item.X = x + Random(24);
    item.Y = y - 1 - Random(24);
    item.Direction = 0;
    item.Kind = Random(15);
}

void TForm1::ShowSmallScore(int group, double x, double y) {
    std::uint8_t g = std::uint8_t(group);
    // Groups above 5 are clamped. Group 2 starts at pattern 6, and each group spans the label's
    // three patterns.
    if (g > 5) g = 5;
    tsmallscore& label = DXSpriteEngine1.Add<tsmallscore>();
    label.X = x;
    label.Y = y;
    label.Group = 3 * g;
}
