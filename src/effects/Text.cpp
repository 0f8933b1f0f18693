// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/Text.h"

#include <cmath>
#include <numbers>

#include "app/TForm1.h"

namespace {

// The font has patterns 0 to 45, and SetText draws only glyphs in that range; any other value
// leaves its cell blank.
constexpr int GlyphCount = 46;  // patterns of "gamefont"
constexpr int CursorGlyph = 45;

// The font pattern for one 8-bit (Western code page) character; outside 0..45 draws nothing.
int GlyphOf(unsigned char c) {
    // Lower case is folded to capitals, so 'a' and 'A' both give pattern 1.
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    switch (c) {
        case '.': return 27;
        case '!': return 28;
        case '*': return 29;  // star
        case '#': return 30;  // heart
        case 0xF6: return 31; // left arrow for the o umlaut
        case 0xE4: return 32; // right arrow for the a umlaut
        default: break;
    }
    // Digits take patterns 35 to 44: '0' gives 35 and '9' gives 44, which leaves 45 for the
    // cursor.
    if (c >= '0' && c <= '9') return 35 + (c - '0');
    // Letters map by their code: 'A' (65) gives 1 and 'Z' gives 26. A space (32) gives -32, so it
    // draws nothing but still takes a cell.
    return c - 64;
}

}  // namespace

// ---- tstringsprite ------------------------------------------------------------------------

tstringsprite::tstringsprite(TSpriteEngine& engine) : TImageSprite(engine) {
    Image = GameOf(*this).FeatureList.Find("fortext");
    SetZ(3);
    Visible = true;
}

void tstringsprite::SetText(const std::string& text) {
    TForm1& game = GameOf(*this);
    const PictureRef canvasItem = game.FeatureList.Find("fortext");
    const PictureRef font = game.FeatureList.Find("gamefont");
    // Without the "fortext" picture nothing changes. Without the font, the picture is still wiped
    // but no glyph is drawn.
    if (!canvasItem) return;
    PatternCanvas canvas(*canvasItem, 0);
    // Red is the picture's see-through colour, so this wipes the previous text.
    canvas.FillRect({0, 0, 512, 224}, RGB(255, 0, 0));
    constexpr int CellWidth = 16, LineHeight = 20, LastColumn = 45, MaxLines = 10;
    int column = 0, line = 0;
    for (const char ch : text) {
        if (ch == '+') {
            column = 0;
            if (++line == MaxLines) return;
            continue;
        }
        const int glyph = GlyphOf(static_cast<unsigned char>(ch));
        if (font && glyph >= 0 && glyph < GlyphCount)
            canvas.Draw(*font, CellWidth * column, LineHeight * line, glyph);
        // After column 45 the text wraps, so the 47th character on a line lands in column 0 of the
        // next one.
        if (++column > LastColumn) {
            column = 0;
            if (++line == MaxLines) return;
        }
    }
}

void tstringsprite::MoveStep(int lag) { TImageSprite::MoveStep(lag); }

tstringsprite2::tstringsprite2(TSpriteEngine& engine) : tstringsprite(engine) {}

// Visibility is set again on every step, so the text shows only while GameState is gsStageClear.
void tstringsprite2::MoveStep(int) { Visible = GameOf(*this).GameState == gsStageClear; }

// ---- TLetter and tcursor ------------------------------------------------------------------

TLetter::TLetter(TSpriteEngine& engine) : TImageSprite(engine) {
    Image = GameOf(*this).FeatureList.Find("gamefont");
    // With no font picture loaded, the count falls back to the 46 glyphs of "gamefont".
    PatternCount = Image ? Image->PatternCount() : GlyphCount;
    Looping = false;
    AnimSpeed = 0;
    Visible = true;
    SetZ(4);
}

void TLetter::MoveStep(int lag) {
    TImageSprite::MoveStep(lag);
    // Glyph is applied after the base step, so the owner's choice of glyph overrides any pattern
    // the base step moves to.
    PatternPos = Glyph;
}

tcursor::tcursor(TSpriteEngine& engine) : TLetter(engine) {
    Image = GameOf(*this).FeatureList.Find("gamefont");
    PatternCount = 0;
    Looping = false;
    AnimSpeed = 0;
    Visible = true;
    SetZ(4);
    Glyph = 0;
}

void tcursor::MoveStep(int lag) {
    TLetter::MoveStep(lag);
    // The cursor sits one cell past the typed code: with 3 characters and BaseX 100, X = 48 + 100
    // + 16 = 164.
    X = 16 * double(GameOf(*this).LevelCode.size()) + BaseX + 16;
    // Every 15 steps the glyph swaps between pattern 0 and the cursor pattern 45, so one full
    // blink takes 30 steps.
    if (++BlinkCount == 15) {
        BlinkCount = 0;
        Glyph = Glyph == 0 ? CursorGlyph : 0;
    }
}

void TForm1::ShowTimeDigits() {
    // C++ division truncates toward zero like the clock's own arithmetic; 100 and more puts
    // the tens beyond "bignums", which shows nothing.
    if (TLetter* units = TimeUnitsDigit.get()) units->Glyph = Field.TimeLeft % 10;
    // With TimeLeft 37, the units digit shows pattern 7 and the tens digit pattern 3.
    if (TLetter* tens = TimeTensDigit.get()) tens->Glyph = Field.TimeLeft / 10;
}

// ---- tmessage -----------------------------------------------------------------------------

tmessage::tmessage(TSpriteEngine& engine) : TImageSprite(engine) {
    Image = GameOf(*this).FeatureList.Find("messages");
    // Patterns 0 to 8 are the banners; MoveStep uses 9 as the blank phase of a blink.
    PatternCount = 9;
    Looping = false;
    AnimSpeed = 0;
    Visible = true;
    SetZ(4);
    // Message still holds its default 0 here. MoveStep applies it again each step, so a Message
    // set after creation shows from the first step.
    PatternPos = Message;
    // Banners start low at Y 400. Mode 2 lifts them 4 pixels a step to 100, which takes 75 steps.
    Y = 400;
}

void tmessage::MoveStep(int lag) {
    TImageSprite::MoveStep(lag);
    // A timed banner counts TimeToLive down once per step. With the default 200 it is killed on
    // step 201 and returns at once, so the killed sprite is not touched again.
    if (Timed) {
        if (TimeToLive > 0) {
            --TimeToLive;
        } else {
            Kill();
            return;
        }
    }
    constexpr int Hidden = 9;  // a pattern beyond the picture
    switch (Mode) {
        case 0:
            PatternPos = Message;
            break;
        case 1:
            // BlinkTimer counts 20 down to 0 and then toggles the pattern, so each phase lasts 21
            // steps.
            if (BlinkTimer > 0) {
                --BlinkTimer;
            } else {
                BlinkTimer = 20;
                PatternPos = PatternPos == Message ? Hidden : Message;
            }
            break;
        case 2:
            PatternPos = Message;
            if (Y > 100) Y -= 4;
            break;
        default:
            break;
    }
}

// ---- tendsprite ---------------------------------------------------------------------------

tendsprite::tendsprite(TSpriteEngine& engine) : TImageSprite(engine) {
    Image = GameOf(*this).ImageList.Find("theend");
    SetZ(3);
    Visible = true;
    Looping = false;
    AnimSpeed = 0;
    PatternCount = 6;
}

void tendsprite::MoveStep(int lag) {
    TImageSprite::MoveStep(lag);
    // PhaseY rises and PhaseX falls, one per step. Y swings between 40 and 280 every 256 steps,
    // and X between 30 and 230 every 192 steps, so the two periods make a looping path.
    Y = 160 - 120 * std::sin(PhaseY * std::numbers::pi / 128);
    X = 130 - 100 * std::cos(PhaseX * std::numbers::pi / 96);
    ++PhaseY;
    --PhaseX;
}
