// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/LevelCode.h"

#include "app/TForm1.h"
#include "effects/Text.h"

void LevelCodeScreen::Enter() {
    TSpriteEngine& engine = Game.DXSpriteEngine1;
    Game.DXTimer1.Enabled = false;
    // KeyPreview lets the form see the typed keys; this screen reads no input itself.
    Game.KeyPreview = true;
    engine.Clear();
    Game.DXDraw1.SetSurfaceSize(337, 324);
    Game.DXDraw1.Initialize();
    Game.GameState = gsLevelCode;
    Game.ChooseMusic("title");
    // Thirteen letter slots sit 16 pixels apart from x 65, so the last one is at 65 + 12 × 16 =
    // 257; the cursor's BaseX matches the first slot.
    for (int i = 0; i < 13; ++i) {
        auto& slot = engine.Add<TLetter>();
        slot.X = 65 + 16 * i;
        slot.Y = 230;
        Game.LetterSlots[i] = slot;
    }
    Game.ShowTypedText();
    auto& cursor = engine.Add<tcursor>();
    cursor.Y = 230;
    cursor.BaseX = 65;
    cursor.SetZ(5);
    PlacePicture(engine, Game.ImageList.Find("TitleLogo"), 165, 95, 0);
    auto& prompt = engine.Add<tstringsprite>();
    prompt.X = 200;
    prompt.Y = 290;
    prompt.SetText("+++enter level code");
    // The timer starts only once every sprite is in place.
    Game.DXTimer1.Enabled = true;
}

void LevelCodeScreen::Tick() {
    DrawBackdropAndSprites();
}
