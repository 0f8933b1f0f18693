// SPDX-License-Identifier: GPL-3.0-or-later
// Text drawn with the bitmap font: whole texts, single glyphs, the cursor, banners and the
// swinging letters of the ending.
#pragma once

#include <string>

#include "platform/Sprites.h"

// Shows the shared "fortext" picture; every instance shows the last text set on any of them.
class tstringsprite : public TImageSprite {
public:
    explicit tstringsprite(TSpriteEngine& engine);
    // Renders text into "fortext": "+" breaks the line, at most 10 lines of 46 cells.
    void SetText(const std::string& text);
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "tstringsprite"; }
};

// The same text, shown only during the stage-clear tally.
class tstringsprite2 : public tstringsprite {
public:
    explicit tstringsprite2(TSpriteEngine& engine);
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "tstringsprite2"; }
};

// One glyph of a picture ("gamefont" unless the creator swaps it).
class TLetter : public TImageSprite {
public:
    explicit TLetter(TSpriteEngine& engine);
    int Glyph = 0;
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "TLetter"; }
};

// The blinking block after the text being typed.
class tcursor : public TLetter {
public:
    explicit tcursor(TSpriteEngine& engine);
    int BlinkCount = 0;
    int BaseX = 0;
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "tcursor"; }
};

// A big banner word: still (Mode 0), blinking (1) or sliding in from below (2).
class tmessage : public TImageSprite {
public:
    explicit tmessage(TSpriteEngine& engine);
    int BlinkTimer = 0;
    bool Timed = false;
    int Message = 0;
    int Mode = 0;
    int TimeToLive = 200;
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "tmessage"; }
};

// A letter of THE END swinging across the ending screen.
class tendsprite : public TImageSprite {
public:
    explicit tendsprite(TSpriteEngine& engine);
    int PhaseY = 0;
    int PhaseX = 0;
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "tendsprite"; }
};
