// SPDX-License-Identifier: GPL-3.0-or-later
// Score display, bonus items and pop-ups, bitmap-font text and particle effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "effects/Bonus.h"
#include "effects/Particles.h"
#include "effects/Text.h"
#include "frontends/headless/HeadlessPlatform.h"

namespace {

// A shown game with the play sounds loaded and no sprites.
struct Game {
    // The seed makes every random draw the same on each run. The engine is cleared after FormShow
    // and the sound load so that a test starts without sprites, and the played-sound list is
    // emptied so that Heard counts only what the test itself triggers.
    Game() {
        machine.Machine.RandomSeed = 7;
        form.FormShow();
        form.LoadSoundSet("em");
        form.DXSpriteEngine1.Clear();
        form.GameState = gsPlaying;
        machine.Sound.Played.clear();
    }
    TSpriteEngine& Engine() { return form.DXSpriteEngine1; }
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> found;
        for (int i = 0; i < Engine().Count(); ++i)
            if (T* s = dynamic_cast<T*>(&Engine().At(i))) found.push_back(s);
        return found;
    }
    // How many times the named wave was played since construction.
    int Heard(const std::string& wave) const {
        return int(std::count(machine.Sound.Played.begin(), machine.Sound.Played.end(), wave));
    }

    // Declared before form, so it is built first and its Machine is ready when form is constructed
    // from it.
    HeadlessPlatform machine{GORBIN_DATA_DIR};
    TForm1 form{machine.Machine};
};

void Steps(TSprite& sprite, int n) {
    // Advances a sprite by n single steps, calling MoveStep(1) each time.
    for (int i = 0; i < n; ++i) sprite.MoveStep(1);
}

// Background for the expected text picture, so any pixel the text rendering does not cover must
// match it.
const Colour Red = RGB(255, 0, 0);

}  // namespace

// ---- score --------------------------------------------------------------------------------

TEST(AddScore, ShowsTheScoreRightAlignedInSevenDigits) {
    using Digits = std::array<int, 7>;
    struct Case {
        const char* what;
        int score;
        Digits before;
        int points;
        Digits shown;
    };
    // 999999 + 1 = 1000000 fills all seven places. 12345670 + 8 = 12345678 and 2000000000 + 123 =
    // 2000000123 keep only their first seven digits. In the last case the sum is 25, so only the
    // two rightmost places change and the five nines to their left stay.
    const Case cases[] = {
        {"leading zeros after a reset", 0, {0, 0, 0, 0, 0, 0, 0}, 250, {0, 0, 0, 0, 2, 5, 0}},
        {"adding nothing only refreshes", 1234, {0, 0, 0, 0, 0, 0, 0}, 0, {0, 0, 0, 1, 2, 3, 4}},
        {"seven digits fill every place", 999999, {0, 0, 0, 0, 0, 0, 0}, 1, {1, 0, 0, 0, 0, 0, 0}},
        {"eight digits show the first seven", 12345670, {0, 0, 0, 0, 0, 0, 0}, 8, {1, 2, 3, 4, 5, 6, 7}},
        {"ten digits show the first seven", 2000000000, {0, 0, 0, 0, 0, 0, 0}, 123, {2, 0, 0, 0, 0, 0, 0}},
        {"places left of the number keep what they held", 0, {9, 9, 9, 9, 9, 9, 9}, 25, {9, 9, 9, 9, 9, 2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        // Seven digit letters spaced 15 pixels apart. Glyph 35 is the digit 0, so a place shows
        // glyph 35 plus its digit.
        for (int i = 0; i < 7; ++i) {
            TLetter& letter = g.Engine().Add<TLetter>();
            letter.X = 86 + 15 * i;
            letter.Y = 13;
            letter.Glyph = 35;
            g.form.ScoreLetters[i] = &letter;
            g.form.Scores.ScoreDigits[i] = c.before[std::size_t(i)];
        }
        g.form.Scores.Score = c.score;
        g.form.AddScore(c.points);
        EXPECT_EQ(g.form.Scores.Score, c.score + c.points);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(g.form.Scores.ScoreDigits[i], c.shown[std::size_t(i)]) << "place " << i;
            EXPECT_EQ(g.form.ScoreLetters[i]->Glyph, 35 + c.shown[std::size_t(i)]) << "place " << i;
        }
    }
}

// ---- text ---------------------------------------------------------------------------------

TEST(SetText, RendersGlyphCellsIntoTheSharedTextPicture) {
    // Each expected line lists the glyphs from column 0 (0 is the blank glyph).
    using Lines = std::vector<std::vector<int>>;
    // Each line is one letter followed by 45 spaces, which is exactly 46 cells, so every line
    // wraps. The final "Z" would begin an eleventh line and must be dropped.
    std::string tenLinesByWrapping;
    for (int line = 0; line < 10; ++line)
        tenLinesByWrapping += char('A' + line) + std::string(45, ' ');
    tenLinesByWrapping += "Z";
    struct Case {
        const char* what;
        std::string text;
        Lines lines;
    };
    // The literal is split after "\xA8" because a hex escape would otherwise take the 'b' as
    // another hex digit. In that case each blank character still uses a cell, so 'b' lands in
    // column 7. Glyph cells are 16 pixels wide, so only 20 of a 46-cell line fit inside the
    // 320-pixel picture.
    const Case cases[] = {
        {"lower and upper case alike", "abz+ABZ", {{1, 2, 26}, {1, 2, 26}}},
        {"umlauts are arrows", "\xE4\xF6", {{32, 31}}},
        {"digits", "0123456789", {{35, 36, 37, 38, 39, 40, 41, 42, 43, 44}}},
        {"signs with glyphs", ".!*#", {{27, 28, 29, 30}}},
        {"codes 91 to 96 follow the letters", "[\\]^_`", {{27, 28, 29, 30, 31, 32}}},
        {"blank characters keep their cell", "a, -:?\xA8" "b", {{1, 0, 0, 0, 0, 0, 0, 2}}},
        {"plus breaks the line", "a++b+c", {{1}, {}, {2}, {3}}},
        {"ten line breaks drop the rest", "++++++++++x", {}},
        {"the tenth line is the last", "a+b+c+d+e+f+g+h+i+j+k",
         {{1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}}},
        {"wraps after 46 cells, only 20 of them inside the picture",
         std::string(46, 'q') + "r", {std::vector<int>(20, 17), {18}}},
        {"wrapping also stops at the tenth line", tenLinesByWrapping,
         {{1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        tstringsprite& first = g.Engine().Add<tstringsprite>();
        tstringsprite& second = g.Engine().Add<tstringsprite>();
        // Whatever was there before is wiped.
        first.SetText("WWWWWWWWWWWWWWWWWWWWWWWWW+W+W+W+W+W+W+W+W+W");
        second.SetText(c.text);

        const PictureRef font = g.form.FeatureList.Find("gamefont");
        // Built in the same way: glyphs at 16-pixel columns and 20-pixel lines on a red 320 by 320
        // ground.
        Bitmap expected(320, 320, Red);
        for (std::size_t line = 0; line < c.lines.size(); ++line)
            for (std::size_t col = 0; col < c.lines[line].size(); ++col)
                font->Draw(expected, 16 * int(col), 20 * int(line), c.lines[line][col]);
        // Checked first because the next line dereferences the picture.
        ASSERT_TRUE(first.Image);
        EXPECT_TRUE(first.Image->Picture == expected);
        // Both sprites share one text picture, which is why the first sprite's picture must show
        // the second sprite's text.
        EXPECT_EQ(first.Image, second.Image);
    }
}

TEST(StageText, ShowsOnlyDuringTheStageClearTally) {
    Game g;
    // Its visibility is worked out again on each step from GameState.
    tstringsprite2& text = g.Engine().Add<tstringsprite2>();
    // Stage clear appears twice to show that the text comes back after having been hidden.
    const std::pair<std::uint8_t, bool> cases[] = {
        {gsPlaying, false}, {gsStageClear, true}, {gsGameOver, false}, {gsStageClear, true}};
    for (const auto& [state, shown] : cases) {
        g.form.GameState = state;
        text.MoveStep(1);
        EXPECT_EQ(text.Visible, shown) << int(state);
    }
}

TEST(Banner, BlinksTwentyOneStepsOnAndOff) {
    struct Case {
        int message;
        bool shownFirst;
    };
    // The banner starts on pattern 0, so a banner of word 0 begins with its hidden half.
    const Case cases[] = {{2, true}, {5, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Game g;
        tmessage& banner = g.Engine().Add<tmessage>();
        banner.Message = c.message;
        // Mode 1 blinks in place.
        banner.Mode = 1;
        for (int step = 1; step <= 84; ++step) {
            banner.MoveStep(1);
            // Runs of 21 steps. For example, step 22 gives (21 / 21) % 2 = 1, the second half,
            // where the banner shows pattern 9 instead of its word.
            const bool shown = ((step - 1) / 21) % 2 == 0 ? c.shownFirst : !c.shownFirst;
            EXPECT_EQ(banner.PatternPos, shown ? c.message : 9) << "step " << step;
        }
    }
}

TEST(Banner, SlidesUpFromBelowToHeightHundred) {
    Game g;
    tmessage& banner = g.Engine().Add<tmessage>();
    banner.Message = 3;
    // Mode 2 slides the banner upwards from Y 400.
    banner.Mode = 2;
    EXPECT_EQ(banner.Y, 400);
    Steps(banner, 74);
    // 74 steps of 4 pixels: 400 - 296 = 104. The next step reaches 100, and after that the banner
    // stops there.
    EXPECT_EQ(banner.Y, 104);
    Steps(banner, 1);
    EXPECT_EQ(banner.Y, 100);
    Steps(banner, 50);
    EXPECT_EQ(banner.Y, 100);
    EXPECT_EQ(banner.PatternPos, 3);
}

TEST(Banner, TimedBannerLivesTwoHundredAndOneSteps) {
    Game g;
    tmessage& timed = g.Engine().Add<tmessage>();
    timed.Message = 2;
    // Only a timed banner dies on its own; the untimed one is still alive after 500 steps.
    timed.Timed = true;
    tmessage& still = g.Engine().Add<tmessage>();
    still.Message = 7;
    Steps(timed, 200);
    Steps(still, 500);
    EXPECT_FALSE(timed.Dead());
    EXPECT_EQ(timed.PatternPos, 2);
    Steps(timed, 1);
    EXPECT_TRUE(timed.Dead());
    EXPECT_FALSE(still.Dead());
    EXPECT_EQ(still.PatternPos, 7);
}

TEST(Cursor, SitsAfterTheTypedTextAndBlinksEveryFifteenSteps) {
    // X = BaseX + 16 + 16 per typed character. For example, "ABCDEF" gives 20 + 16 + 96 = 132.
    const std::pair<std::string, double> places[] = {{"", 36}, {"A", 52}, {"ABCDEF", 132}};
    for (const auto& [typed, x] : places) {
        Game g;
        tcursor& cursor = g.Engine().Add<tcursor>();
        cursor.BaseX = 20;
        g.form.LevelCode = typed;
        cursor.MoveStep(1);
        EXPECT_EQ(cursor.X, x) << typed;
    }

    Game g;
    tcursor& cursor = g.Engine().Add<tcursor>();
    for (int step = 1; step <= 60; ++step) {
        cursor.MoveStep(1);
        // Glyph 45 shows on steps 15 to 29 and 45 to 59, and the blank glyph 0 on the steps in
        // between.
        const bool block = ((step / 15) % 2) == 1;
        EXPECT_EQ(cursor.Glyph, block ? 45 : 0) << "step " << step;
    }
}

TEST(TimeDigits, ShowTheClockInTwoGlyphs) {
    struct Case {
        int timeLeft, units, tens;
    };
    // 100 and more leave the tens beyond the ten "bignums" digits; a negative clock keeps
    // its sign in both places.
    const Case cases[] = {{0, 0, 0}, {7, 7, 0}, {59, 9, 5}, {99, 9, 9}, {100, 0, 10},
                          {123, 3, 12}, {-7, -7, 0}, {-15, -5, -1}};
    Game g;
    TLetter& units = g.Engine().Add<TLetter>();
    TLetter& tens = g.Engine().Add<TLetter>();
    units.Image = tens.Image = g.form.FeatureList.Find("bignums");
    g.form.TimeUnitsDigit = &units;
    g.form.TimeTensDigit = &tens;
    for (const Case& c : cases) {
        g.form.Field.TimeLeft = c.timeLeft;
        g.form.ShowTimeDigits();
        EXPECT_EQ(units.Glyph, c.units) << c.timeLeft;
        EXPECT_EQ(tens.Glyph, c.tens) << c.timeLeft;
    }
}

// ---- bonus items --------------------------------------------------------------------------

TEST(BonusItem, FallsToTheFloorOfItsKindAndClicksOnce) {
    const std::pair<int, int> cases[] = {{0, 0}, {0, 4}, {7, 0}, {14, 0}, {14, 4}, {14, 6}};
    for (const auto& [kind, direction] : cases) {
        SCOPED_TRACE(kind);
        SCOPED_TRACE(direction);
        Game g;
        Tbonus& item = g.Engine().Add<Tbonus>();
        item.X = 100;
        item.Y = 150;
        item.Kind = kind;
        item.Direction = direction;
        item.Lifetime = 2000;
        // An item of kind k lands at Y 270 + k.
        const double floor = 270 + kind;
        double lastFallFrom = item.Y;  // where the last move before landing started
        // LandSound stays true until the item lands, so it ends the loop. The 1000-step cap keeps
        // the loop from running forever if it never lands.
        for (int i = 0; i < 1000 && item.LandSound; ++i) {
            const double from = item.Y;
            item.MoveStep(1);
            if (item.Y != from) lastFallFrom = from;
        }
        ASSERT_FALSE(item.LandSound);
        // The last move must start above the floor and end on or below it, so the item reaches its
        // floor by falling and does not simply start there.
        EXPECT_LT(lastFallFrom, floor);
        EXPECT_GE(item.Y, floor);
        EXPECT_EQ(item.PatternPos, kind);
        const double landed = item.Y, landedX = item.X;
        // Once landed, an item stays still, keeps its single click2 and, with a lifetime of 2000,
        // stays alive.
        Steps(item, 200);
        EXPECT_EQ(item.Y, landed);
        EXPECT_EQ(item.X, landedX);
        EXPECT_EQ(g.Heard("click2"), 1);
        EXPECT_FALSE(item.Dead());
    }
}

TEST(BonusItem, DriftStopsAtTheSideOfItsDirection) {
    struct Case {
        int direction;
        double startX;
        int towards;  // -1 left, +1 right, 0 straight down
        double limit;
    };
    // Directions 1 to 3 drift left and stop at X 16 or just past it. Directions 5 and 7 stop at
    // 242 and direction 6 at 228. Directions 0 and 4 fall straight. "Just past" means less than
    // one drift step of 0.9.
    const Case cases[] = {{0, 100, 0, 100},  {1, 40, -1, 16},  {2, 40, -1, 16},  {3, 40, -1, 16},
                          {4, 100, 0, 100},  {5, 220, 1, 242}, {6, 210, 1, 228}, {7, 220, 1, 242}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        Game g;
        Tbonus& item = g.Engine().Add<Tbonus>();
        item.X = c.startX;
        item.Y = 100;
        // An upward start, so the item rises before it falls and drifts.
        item.VY = -5;
        item.Drift = 0.9;
        item.Lifetime = 2000;
        item.Direction = c.direction;
        for (int i = 0; i < 1000 && item.LandSound; ++i) item.MoveStep(1);
        ASSERT_FALSE(item.LandSound);
        if (c.towards < 0) {
            EXPECT_LE(item.X, c.limit);
            EXPECT_GT(item.X, c.limit - 0.9);
        } else if (c.towards > 0) {
            EXPECT_GE(item.X, c.limit);
            EXPECT_LT(item.X, c.limit + 0.9);
        } else {
            EXPECT_EQ(item.X, c.limit);
        }
    }
}

TEST(BonusItem, LiesForItsLifetimeThenBlinksOutOverFiftySteps) {
    for (const int lifetime : {0, 10, 300}) {
        SCOPED_TRACE(lifetime);
        Game g;
        Tbonus& item = g.Engine().Add<Tbonus>();
        item.X = 100;
        item.Y = 290;  // on the floor already
        item.Lifetime = lifetime;
        // After Lifetime + 1 steps on the floor the item starts expiring but is still shown. This
        // also holds for a lifetime of 0.
        Steps(item, lifetime + 1);
        EXPECT_TRUE(item.Expiring);
        EXPECT_TRUE(item.Visible);
        std::vector<int> shownAt;
        for (int step = 1; step <= 50; ++step) {
            ASSERT_FALSE(item.Dead()) << "blink step " << step;
            item.MoveStep(1);
            if (item.Visible) shownAt.push_back(step);
        }
        EXPECT_TRUE(item.Dead());
        // Blinking shows the item every 8th step, starting at step 3, and it dies at the end of
        // the 50 steps.
        EXPECT_EQ(shownAt, (std::vector<int>{3, 11, 19, 27, 35, 43}));
    }
}

TEST(BonusItem, NewItemsStartWithinTheirRanges) {
    Game g;
    std::set<int> lifetimes;
    for (int i = 0; i < 400; ++i) {
        Tbonus& item = g.Engine().Add<Tbonus>();
        EXPECT_GE(item.Lifetime, 300);
        EXPECT_LE(item.Lifetime, 449);
        EXPECT_GE(item.Drift, 0.0);
        EXPECT_LE(item.Drift, 0.9);
        EXPECT_GE(item.VY, -9);
        EXPECT_LE(item.VY, -5);
        EXPECT_EQ(item.BlinkCount, 50);
        EXPECT_TRUE(item.LandSound);
        EXPECT_FALSE(item.Expiring);
        EXPECT_EQ(item.Width, 24);
        EXPECT_EQ(item.Height, 24);
        EXPECT_EQ(item.Z(), 3);
        lifetimes.insert(item.Lifetime);
    }
    // Lifetimes are drawn at random from 300 to 449. More than 100 distinct values among 400 items
    // rules out a constant or a small set.
    EXPECT_GT(lifetimes.size(), 100u);
}

TEST(DropBonuses, ScattersCountPlusTwoItemsOverTheCell) {
    struct Case {
        int count, col, row;
        int items;
        int left;  // first pixel column of the cell
    };
    // count + 2 items each. A cell's left edge is col × 24, for example column 5 at 120, although
    // the column 0 case expects the same left edge as column 1. Items sit in the 24 pixels above
    // (row - 1) × 24.
    const Case cases[] = {{0, 0, 3, 2, 24}, {1, 1, 3, 3, 24}, {1, 5, 1, 3, 120}, {32, 8, 9, 34, 192}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Game g;
        g.form.DropBonuses(c.count, c.col, c.row);
        const std::vector<Tbonus*> items = g.All<Tbonus>();
        ASSERT_EQ(int(items.size()), c.items);
        EXPECT_EQ(g.Engine().Count(), c.items);
        const int bottom = (c.row - 1) * 24;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Tbonus& item = *items[i];
            EXPECT_GE(item.X, c.left);
            EXPECT_LT(item.X, c.left + 24);
            EXPECT_LE(item.Y, bottom);
            EXPECT_GT(item.Y, bottom - 24);
            EXPECT_GE(item.Kind, 0);
            EXPECT_LE(item.Kind, 14);
            // The first item falls straight down, and the rest drift in directions 1 to 6.
            if (i == 0) {
                EXPECT_EQ(item.Direction, 0);
            } else {
                EXPECT_GE(item.Direction, 1);
                EXPECT_LE(item.Direction, 6);
            }
        }
    }
}

TEST(BonusLabels, BigLabelJumpsAndDiesBelowHeight340) {
    struct Case {
        double vy, y;
        int dyingStep;
    };
    // With VY -4 from Y 300 the label dies on step 91, and with -8 on step 167. A label that
    // already starts below 340 dies on its first step.
    const Case cases[] = {{-4, 300, 91}, {-8, 300, 167}, {-4, 341, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dyingStep);
        Game g;
        g.form.ShowBonusScore(6, 120, c.y);
        tbonusscore& label = *g.All<tbonusscore>().at(0);
        EXPECT_EQ(label.X, 120);
        label.VY = c.vy;
        double highest = label.Y;
        int step = 0;
        while (!label.Dead() && step < 1000) {
            label.MoveStep(1);
            ++step;
            highest = std::min(highest, label.Y);
            EXPECT_EQ(label.PatternPos, 6);
        }
        EXPECT_EQ(step, c.dyingStep);
        if (c.dyingStep > 1) {
            // Only a label that lives longer than one step must have risen above its start.
            EXPECT_LT(highest, c.y);
        }
    }
}

TEST(BonusLabels, SmallLabelShowsItsGroupAndFadesOverAThousandSteps) {
    // Each group begins at three times its number, and groups above 5 use the same first pattern
    // as group 5, which is 15.
    const std::pair<int, int> groups[] = {{0, 0}, {2, 6}, {5, 15}, {6, 15}, {200, 15}};
    for (const auto& [group, firstPattern] : groups) {
        SCOPED_TRACE(group);
        Game g;
        g.form.ShowSmallScore(group, 50, 200);
        tsmallscore& label = *g.All<tsmallscore>().at(0);
        EXPECT_EQ(label.X, 50);
        EXPECT_EQ(label.Y, 200);
        label.VY = -1;
        std::vector<int> patterns;
        double lowest = label.Y;
        for (int step = 1; step <= 1002; ++step) {
            label.MoveStep(1);
            lowest = std::max(lowest, label.Y);
            // The pattern drawn is the sum of PatternPos and PatternBase, so both are added up
            // here.
            const int shown = int(label.PatternPos) + label.PatternBase;
            if (patterns.empty() || patterns.back() != shown) patterns.push_back(shown);
            if (step == 1000) {
                EXPECT_FALSE(label.Dead());
                EXPECT_LT(label.Y, 200);  // risen again
            }
        }
        EXPECT_TRUE(label.Dead());
        EXPECT_GT(lowest, 200);  // sank first
        // The label sinks first and then rises again. Over 1002 steps it passes through exactly
        // three consecutive patterns, is still alive at step 1000 and dead after step 1002.
        EXPECT_EQ(patterns, (std::vector<int>{firstPattern, firstPattern + 1, firstPattern + 2}));
    }
}

// ---- particles ----------------------------------------------------------------------------

namespace {

using Maker = std::function<TImageSprite&(Game&)>;

// Makes a particle standing still at (x, y), with the given speed, power and direction.
Maker Particle(const std::string& cls) {
    // VY and Speed are zeroed, and for dust the direction too, so that a first step moves only
    // what a case sets. Any name other than the three TFX classes makes a TDust.
    return [cls](Game& g) -> TImageSprite& {
        if (cls == "TFX1") {
            TFX1& p = g.Engine().Add<TFX1>();
            p.VY = 0;
            p.Speed = 0;
            return p;
        }
        if (cls == "TFX2") {
            TFX2& p = g.Engine().Add<TFX2>();
            p.VY = 0;
            p.Speed = 0;
            return p;
        }
        if (cls == "TFX3") {
            TFX3& p = g.Engine().Add<TFX3>();
            p.VY = 0;
            p.Speed = 0;
            return p;
        }
        TDust& p = g.Engine().Add<TDust>();
        p.VY = 0;
        p.Speed = 0;
        p.Direction = 0;
        return p;
    };
}

}  // namespace

TEST(Particles, DieWhenTheyLeaveTheirArea) {
    struct Case {
        const char* cls;
        double x, y;
        bool dies;
    };
    // The first step moves nothing, so each particle is checked where it was put. TFX1 and TFX2
    // must stay within 350 on the right and bottom, and TFX1 has no top limit (Y -500 lives). TFX3
    // ends left of 0, and dust stays within 0 to 320.
    const Case cases[] = {
        {"TFX1", 350, 350, false}, {"TFX1", 350.5, 100, true}, {"TFX1", -0.5, 100, true},
        {"TFX1", 100, 350.5, true}, {"TFX1", 100, -500, false},
        {"TFX2", 350, 350, false}, {"TFX2", 351, 100, true},  {"TFX2", 100, 351, true},
        {"TFX3", 0, 350, false},   {"TFX3", -1, 100, true},   {"TFX3", 100, 351, true},
        {"TDust", 320, 320, false}, {"TDust", 321, 100, true}, {"TDust", -1, 100, true},
        {"TDust", 100, 320.5, true}, {"TDust", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        Game g;
        TImageSprite& p = Particle(c.cls)(g);
        p.X = c.x;
        p.Y = c.y;
        p.MoveStep(1);
        EXPECT_EQ(p.Dead(), c.dies);
    }
}

TEST(Particles, MoveByTheDirectionTableAndFall) {
    struct Case {
        const char* cls;
        int direction;
        double dx, dy;  // over the first step, which starts with no fall speed
    };
    // Speed 2, power 5: only the spinning stars and dust climb by their power, and only
    // going up-left.
    const Case cases[] = {
        {"TFX1", 0, 0, -2},  {"TFX1", 1, -2, -2}, {"TFX1", 2, -2, 0}, {"TFX1", 3, -2, 2},
        {"TFX1", 4, 0, 2},   {"TFX1", 5, 2, 2},   {"TFX1", 6, 2, 0},  {"TFX1", 7, 2, -2},
        {"TFX2", 1, -2, -2}, {"TFX2", 5, 2, 2},
        {"TFX3", 1, -2, -5}, {"TFX3", 3, -2, 2},  {"TFX3", 7, 2, -2},
        {"TDust", 1, -2, -5}, {"TDust", 0, 0, -2}, {"TDust", 6, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " direction " + std::to_string(c.direction));
        Game g;
        TImageSprite& p = Particle(c.cls)(g);
        p.X = 100;
        p.Y = 100;
        // Each class is set up through its own type. Power exists only on TFX3 and TDust.
        if (auto* q = dynamic_cast<TFX1*>(&p)) q->Speed = 2, q->Direction = c.direction;
        if (auto* q = dynamic_cast<TFX2*>(&p)) q->Speed = 2, q->Direction = c.direction;
        if (auto* q = dynamic_cast<TFX3*>(&p)) q->Speed = 2, q->Power = 5, q->Direction = c.direction;
        if (auto* q = dynamic_cast<TDust*>(&p)) q->Speed = 2, q->Power = 5, q->Direction = c.direction;
        p.MoveStep(1);
        EXPECT_DOUBLE_EQ(p.X, 100 + c.dx);
        EXPECT_DOUBLE_EQ(p.Y, 100 + c.dy);
    }
}

TEST(Particles, FallSpeedGrowsByTheirOwnIncrement) {
    const std::pair<const char*, double> cases[] = {{"TFX1", 0.2}, {"TFX3", 0.1}, {"TDust", 0.1}};
    for (const auto& [cls, increment] : cases) {
        SCOPED_TRACE(cls);
        Game g;
        TImageSprite& p = Particle(cls)(g);
        p.X = 100;
        p.Y = 100;
        // The fall speed grows after each move. Three steps therefore fall 0 + 1 + 2 increments in
        // all, for example 0.6 for TFX1.
        Steps(p, 3);  // falls 0, then one increment, then two
        EXPECT_NEAR(p.Y, 100 + 3 * increment, 1e-5);
    }
    Game g;
    TFX2& spark = g.Engine().Add<TFX2>();
    // A spark's gravity is either 0.1 or 0.2, so the expected fall is worked out from the value it
    // got.
    EXPECT_TRUE(spark.Gravity == 0.1f || spark.Gravity == 0.2f) << spark.Gravity;
    spark.X = spark.Y = 100;
    spark.VY = 0;
    Steps(spark, 3);
    EXPECT_NEAR(spark.Y, 100 + 3 * spark.Gravity, 1e-5);
}

TEST(Particles, DustBurnsOutAtBlackWhileSparksStayOnIt) {
    Game g;
    TDust& dust = g.Engine().Add<TDust>();
    TFX2& spark = g.Engine().Add<TFX2>();
    for (TImageSprite* p : {static_cast<TImageSprite*>(&dust), static_cast<TImageSprite*>(&spark)}) {
        p->X = p->Y = 100;
        p->AnimSpeed = 0.5;
    }
    dust.VY = spark.VY = 0;
    // Without a fall or a speed the spark stays inside its area, so only its animation can end it.
    spark.Gravity = 0;
    dust.Direction = 0;
    // Patterns 0.5, 1.0 ... 15.0: the dust reaches black on step 30.
    Steps(dust, 29);
    Steps(spark, 60);
    EXPECT_FALSE(dust.Dead());
    Steps(dust, 1);
    EXPECT_EQ(dust.PatternPos, 15);
    EXPECT_TRUE(dust.Dead());
    EXPECT_FALSE(spark.Dead());
    EXPECT_EQ(spark.PatternPos, 15);
}

TEST(Particles, LowEffectsKillOnePixelParticlesAtOnce) {
    struct Case {
        int highFx;
        bool sparksAndDustLive;
    };
    // With HighFx 0, sparks (TFX2) and dust die as soon as they are added, while TFX1 and TFX3
    // live either way.
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.highFx);
        Game g;
        g.form.HighFx = c.highFx;
        std::vector<TImageSprite*> made = {&g.Engine().Add<TFX1>(), &g.Engine().Add<TFX2>(),
                                           &g.Engine().Add<TFX3>(), &g.Engine().Add<TDust>()};
        std::vector<double> ys;
        for (TImageSprite* p : made) {
            p->X = p->Y = 100;
            ys.push_back(p->Y);
        }
        EXPECT_FALSE(made[0]->Dead());
        EXPECT_FALSE(made[2]->Dead());
        EXPECT_EQ(made[1]->Dead(), !c.sparksAndDustLive);
        EXPECT_EQ(made[3]->Dead(), !c.sparksAndDustLive);
        // After one engine step, a live spark or dust has moved and a dead one has not.
        g.Engine().Move(1);
        EXPECT_EQ(made[1]->Y != ys[1], c.sparksAndDustLive);
        EXPECT_EQ(made[3]->Y != ys[3], c.sparksAndDustLive);
    }
}

TEST(DustBurst, OneInFourIsASoundAloneOtherwise136Particles) {
    int quiet = 0, bursts = 0;
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        Game g;
        RandomGenerator peek;
        peek.Seed(seed);
        // A second generator with the same seed predicts DustBurst's first draw. A 2 out of
        // Random(4) gives the quiet outcome.
        const bool soundOnly = peek.Random(4) == 2;
        g.form.Rng.Seed(seed);
        g.form.DustBurst();
        const std::vector<TDust*> dust = g.All<TDust>();
        if (soundOnly) {
            ++quiet;
            EXPECT_EQ(g.machine.Sound.Played, (std::vector<std::string>{"dust2"}));
            EXPECT_EQ(g.Engine().Count(), 0);
            continue;
        }
        ++bursts;
        EXPECT_EQ(g.machine.Sound.Played, (std::vector<std::string>{"dust1"}));
        ASSERT_EQ(dust.size(), 136u);
        EXPECT_EQ(g.Engine().Count(), 136);
        std::map<int, int> perDirection;
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const TDust* d : dust) {
            ++perDirection[d->Direction];
            // Direction j draws its power from Random(j) - 3.
            EXPECT_GE(d->Power, -3);
            // With Random(j) - 3, directions 0 and 1 may only get -3, and direction 2 up to -2.
            EXPECT_LE(d->Power, std::max(d->Direction - 4, -3));
            minX = std::min(minX, d->X), maxX = std::max(maxX, d->X);
            minY = std::min(minY, d->Y), maxY = std::max(maxY, d->Y);
        }
        // Every one of the 8 directions gets 17 particles, which is 136 in all.
        for (int j = 0; j < 8; ++j) EXPECT_EQ(perDirection[j], 17) << "direction " << j;
        // The whole burst fits within 15 pixels in each direction.
        EXPECT_LE(maxX - minX, 15);
        EXPECT_LE(maxY - minY, 15);
        EXPECT_GE(minX, -42);
        EXPECT_LT(maxX, 340 + 15);
        // The first row starts exactly at the centre.
        EXPECT_EQ(dust[0]->X, minX);
        EXPECT_EQ(dust[0]->Y, minY);
    }
    // Seeds 1 to 24 must include both outcomes, so both branches are checked at least once.
    EXPECT_GT(quiet, 0);
    EXPECT_GT(bursts, 0);
}

TEST(Sweat, BlinksSixteenStepsBesideTheHeroWhileHurried) {
    const std::pair<int, double> poses[] = {{0, 43}, {1, 43}, {2, 50}};
    for (const auto& [pose, dx] : poses) {
        SCOPED_TRACE(pose);
        Game g;
        tsweat& sweat = g.Engine().Add<tsweat>();
        EXPECT_FALSE(sweat.Visible);
        g.form.Field.Hero.PlayerX = 100;
        g.form.Field.Hero.PlayerY = 250;
        g.form.Field.Hero.PlayerPose = pose;
        Steps(sweat, 20);
        EXPECT_FALSE(sweat.Visible);  // not hurried

        g.form.Field.Hurry = true;
        // While hurried the sweat is shown on steps 16 to 31 and 48 to 63.
        for (int step = 1; step <= 64; ++step) {
            sweat.MoveStep(1);
            EXPECT_EQ(sweat.Visible, (step / 16) % 2 == 1) << "step " << step;
        }
        // Placed 43 pixels right of the hero for poses 0 and 1, 50 for pose 2, and 26 pixels below
        // PlayerY.
        EXPECT_EQ(sweat.X, 100 + dx);
        EXPECT_EQ(sweat.Y, 276);

        Steps(sweat, 16);
        ASSERT_TRUE(sweat.Visible);
        g.form.Field.Hurry = false;
        // Ending the hurry hides the sweat on the next step, even in the middle of a shown run.
        sweat.MoveStep(1);
        EXPECT_FALSE(sweat.Visible);
    }
}
