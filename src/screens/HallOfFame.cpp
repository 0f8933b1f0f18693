// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/HallOfFame.h"

#include <cctype>

#include "app/TForm1.h"
#include "data/CodeFile.h"

namespace {

// Letters map to their place in the alphabet, so 'A' gives 1 and 'Z' gives 26. A space, as the
// padding adds, gives (32 - 64) & 0xFF = 224.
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

// '0' gives 35 and '9' gives 44, so '1' lands on 36, the same pattern the row numbers use.
int ScoreGlyph(unsigned char c) { return (c - 13) & 0xFF; }

}  // namespace

void HallOfFameScreen::Enter() {
    TSpriteEngine& engine = Game.DXSpriteEngine1;
    // The table is saved before DrawHallTable pads the names, so padding only reaches the file on
    // a later save.
    Game.Scores.SaveHallOfFame();
    // With values 0 to 6, styles 0 to 4 fire that picture's bursts and 5 or 6 fire scattered
    // sparks.
    FireworkStyle = Game.Random(7);
    Game.DXTimer1.Enabled = false;
    // The count starts here and the credits carry it on, so the hall of fame runs 1000 ticks and
    // the credits stop at 1500.
    Game.ScreenTicks = 0;
    engine.Clear();
    Game.DXDraw1.SetSurfaceSize(337, 324);
    DrawHallTable();
    PlacePicture(engine, Game.ImageList.Find("Highsback"), 180, 184, 1);
    auto& heading = PlacePicture(engine, Game.FeatureList.Find("messages"), 170, 35, 1);
    heading.PatternCount = 9;
    Game.GameState = gsHallOfFame;
    Game.ChooseMusic("title");
    Game.DXTimer1.Enabled = true;
}

void HallOfFameScreen::DrawHallTable() {
    Scoreboard& scores = Game.Scores;
    scores.HallSettle();
    const PictureRef board = Game.ImageList.Find("Highsback");
    const PictureRef font = Game.FeatureList.Find("gamefont");
    if (!board || !font) return;
    PatternCanvas canvas(*board, 0);
    // The whole board area is filled before drawing, so nothing of an earlier table shows through.
    canvas.FillRect({0, 0, 320, 310}, RGB(255, 0, 0));
    for (int i = 0; i < 10; ++i) {
        const int y = 34 + 22 * i;
        std::string score = std::to_string(scores.HallScores[i]);
        // The score is padded to seven digits, so 1234 becomes "0001234".
        if (score.size() < 7) score.insert(0, 7 - score.size(), '0');
        // The padded name stays in the table, and later saves write it so.
        std::string& name = scores.HallNames[i];
        // Padding to eight characters means the name loop below has eight characters to read for
        // each row.
        if (name.size() < 8) name.append(8 - name.size(), ' ');
        const std::string shown = CodeFile::UpperAscii(name);
        // Rows 1 to 9 draw a single digit pattern, 36 + i. Row 10 draws '1' (36) at x 0 and '0'
        // (35) at x 10.
        if (i < 9) {
            canvas.Draw(*font, 10, y, 36 + i);
        } else {
            canvas.Draw(*font, 0, y, 36);
            canvas.Draw(*font, 10, y, 35);
        }
        canvas.Draw(*font, 24, y, 27);
        for (int j = 0; j < 8; ++j) {
            canvas.Draw(*font, 160 + 16 * j, y, NameGlyph(std::uint8_t(shown[std::size_t(j)])));
            // At most eight score characters are drawn, so longer scores are cut.
            if (std::size_t(j) < score.size())
                canvas.Draw(*font, 38 + 15 * j, y, ScoreGlyph(std::uint8_t(score[std::size_t(j)])));
        }
    }
}

void HallOfFameScreen::Tick() {
    DrawAttractFrame();
    if (TurnIsOver()) {
        Game.Credits.Enter();
        return;
    }
    FireworksNowAndThen();
    BackToTitleOnButton();
}

bool HallOfFameScreen::TurnIsOver() { return ++Game.ScreenTicks == 1000; }

void HallOfFameScreen::FireworksNowAndThen() {
    // Fireworks fire on every fourth tick: 3, 7, 11 and so on.
    if (Game.ScreenTicks % 4 != 3) return;
    if (FireworkStyle <= 4) {
        FireSparkBurst(FireworkStyle, 2);
        return;
    }
    FireScatteredSparks(EachItsOwnPicture, 1);
}

Json::Object HallOfFameScreen::Dump() const { return {{"FireworkStyle", FireworkStyle}}; }
