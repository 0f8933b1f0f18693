// SPDX-License-Identifier: GPL-3.0-or-later
// The hall-of-fame screen: the table drawn on its board, under fireworks.
#include <cctype>

#include "app/TForm1.h"
#include "data/CodeFile.h"
#include "effects/Particles.h"

namespace {

int NameGlyph(unsigned char c) {
    switch (c) {
        case '.': return 27;
        case '!': return 28;
        case '*': return 29;
        case '#': return 30;
        case 0xF6: return 31;  // ö, the left arrow
        case 0xE4: return 32;  // ä, the right arrow
        default: return (c - 64) & 0xFF;
    }
}

int ScoreGlyph(unsigned char c) { return (c - 13) & 0xFF; }

}  // namespace

void TForm1::ShowHallOfFame() {
    Scores.SaveHallOfFame();
    FireworkStyle = Random(7);
    DXTimer1.Enabled = false;
    ScreenTicks = 0;
    DXSpriteEngine1.Clear();
    DXDraw1.SetSurfaceSize(337, 324);
    DrawHallTable();
    PlacePicture(DXSpriteEngine1, ImageList.Find("Highsback"), 180, 184, 1);
    auto& heading = PlacePicture(DXSpriteEngine1, FeatureList.Find("messages"), 170, 35, 1);
    heading.PatternCount = 9;
    GameState = gsHallOfFame;
    DXTimer1.Enabled = true;
}

void TForm1::DrawHallTable() {
    Scores.HallSettle();
    const PictureRef board = ImageList.Find("Highsback");
    const PictureRef font = FeatureList.Find("gamefont");
    if (!board || !font) return;
    PatternCanvas canvas(*board, 0);
    canvas.FillRect({0, 0, 320, 310}, RGB(255, 0, 0));
    for (int i = 0; i < 10; ++i) {
        const int y = 34 + 22 * i;
        std::string score = std::to_string(Scores.HallScores[i]);
        if (score.size() < 7) score.insert(0, 7 - score.size(), '0');
        // The padded name stays in the table, and later saves write it so.
        std::string& name = Scores.HallNames[i];
        if (name.size() < 8) name.append(8 - name.size(), ' ');
        const std::string shown = CodeFile::UpperAscii(name);
        if (i < 9) {
            canvas.Draw(*font, 10, y, 36 + i);
        } else {
            canvas.Draw(*font, 0, y, 36);
            canvas.Draw(*font, 10, y, 35);
        }
        canvas.Draw(*font, 24, y, 27);
        for (int j = 0; j < 8; ++j) {
            canvas.Draw(*font, 160 + 16 * j, y, NameGlyph(std::uint8_t(shown[std::size_t(j)])));
            if (std::size_t(j) < score.size())
                canvas.Draw(*font, 38 + 15 * j, y, ScoreGlyph(std::uint8_t(score[std::size_t(j)])));
        }
    }
}

void TForm1::HallOfFameTick() {
    DrawBackdrop();
    DXSpriteEngine1.Dead();
    DXSpriteEngine1.Move(8);
    DXSpriteEngine1.Draw(DXDraw1.Surface);
    DXInput1.Poll();
    if (++ScreenTicks == 1000) {
        ShowCredits();
        return;
    }
    if (ScreenTicks % 4 == 3) {
        if (FireworkStyle <= 4) {
            FireSparkBurst(FireworkStyle, 2);
        } else {
            // Every spark from its own point, each in another picture.
            for (int i = 0; i < 8; ++i) {
                auto& spark = DXSpriteEngine1.Add<TFX3>();
                spark.X = Random(382) - 42;
                spark.Y = Random(382) - 42;
                spark.Power = Random(8) + 1;
                spark.Direction = i;
                spark.AnimSpeed = (Random(16) + 1) / 1000.0;
                spark.Image = FeatureList.Item(i);
                spark.Looping = false;
                spark.SetZ(1);
            }
        }
    }
    if (DXInput1.States().Has(InputBit::Button1)) {
        PlayWave("start");
        DXInput1.ClearStates();
        ResetToTitle();
    }
    DXInput1.Poll();
    if (DXInput1.States().Has(InputBit::Button1)) ResetToTitle();
}
