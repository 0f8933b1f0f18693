// SPDX-License-Identifier: GPL-3.0-or-later
// The artwork and sounds the data builder makes: what the pictures must show for the game to
// read right, the synthesiser's determinism and loudness, and the contact sheets.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/BuiltinFeatures.h"
#include "platform/Pictures.h"
#include "platform/Png.h"
#include "platform/SetFile.h"
#include "platform/SoundMeasure.h"
#include "platform/Waves.h"
#include "TestFiles.h"

namespace {

// Folder of the built data files; every path the tests read is formed as kDataDir + "/" + a file
// name.
const std::string kDataDir = GORBIN_DATA_DIR;


// Reads the pictures built into the program. A failed read is only recorded by EXPECT_TRUE, so the
// set can come back empty, and the caller's Find and ASSERT_NE then stop that test.
PictureCollection Builtin() {
    PictureCollection set;
    EXPECT_TRUE(ReadPictureSetBytes(std::string(BuiltinFeatureSetBytes()), set));
    return set;
}

// Reads one picture set from the data folder by its bare name; Set("kr3") reads kDataDir/kr3.cn,
// and the reader's error text is attached to the failure.
PictureCollection Set(const std::string& name) {
    PictureCollection set;
    std::string error;
    EXPECT_TRUE(ReadPictureSet(kDataDir + "/" + name + ".cn", set, &error)) << error;
    return set;
}

// Pixels of a pattern that are not the picture's transparent colour.
int DrawnPixels(const PictureItem& item, int pattern) {
    // Walks the pattern's rectangle with Right and Bottom excluded. A picture without a
    // transparent colour counts every pixel, so a 24x24 pattern of such a picture gives 576.
    const Rect r = item.PatternRect(pattern);
    int drawn = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            drawn += !item.Transparent || item.Picture.Pixel(x, y) != *item.Transparent;
    return drawn;
}

// Pixels are pushed row by row, so two patterns compare equal only when they have the same size
// and the same colour at every place; the tests use these vectors as std::set keys to find
// repeats.
std::vector<Colour> PatternPixels(const PictureItem& item, int pattern) {
    const Rect r = item.PatternRect(pattern);
    std::vector<Colour> out;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) out.push_back(item.Picture.Pixel(x, y));
    return out;
}

// Average colour of the drawn pixels, as doubles.
std::array<double, 3> MeanColour(const PictureItem& item, int pattern) {
    // Transparent pixels are skipped, so the mean is taken over what the game actually draws.
    const Rect r = item.PatternRect(pattern);
    std::array<double, 3> sum{};
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            const Colour c = item.Picture.Pixel(x, y);
            if (item.Transparent && c == *item.Transparent) continue;
            // A Colour packs red in bits 16-23, green in 8-15 and blue in 0-7; 0xFF8000 gives 255,
            // 128, 0.
            sum[0] += (c >> 16) & 0xFF;
            sum[1] += (c >> 8) & 0xFF;
            sum[2] += c & 0xFF;
            ++n;
        }
    // Dividing by at least 1 keeps a fully transparent pattern from dividing by zero; such a
    // pattern averages to black, 0,0,0.
    for (double& v : sum) v /= std::max(1, n);
    return sum;
}

// Straight-line distance in RGB space, computed with the three-argument std::hypot.
double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

}  // namespace

// ---- pictures -----------------------------------------------------------------------------------

struct DrawnCase {
    const char* set;  // "" for the built-in pictures
    // Name that the case passes to Find in its set.
    const char* picture;
    std::vector<bool> drawn;  // per pattern: shows something
};

// Checks both ways: the pattern count must equal the vector's length, and each pattern must be
// non-empty exactly where its flag is true.
TEST(Art, PatternsAreDrawnExactlyWhereTheGameShowsSomething) {
    const std::vector<DrawnCase> cases = {
        // 0 HIGHSCORES, 1 GAME OVER, 2 GET READY, 3 STAGE, 4 CLEAR, 5 PUSH BUTTON, 6 empty, 7 PAUSE, 8 empty
        {"", "messages", {true, true, true, true, true, true, false, true, false}},
        // a white star shrinking; the last pattern empty
        {"", "Fx1", {true, true, true, true, false}},
        {"", "Player1", std::vector<bool>(10, true)},
        {"", "Bonus", std::vector<bool>(16, true)},
        {"", "Bonusmap", std::vector<bool>(8, true)},
        {"", "Smallscores", std::vector<bool>(18, true)},
        {"", "Tamashot", std::vector<bool>(8, true)},
        {"", "BigNums", std::vector<bool>(10, true)},
        {"", "Extrastones", {true, true}},
        {"bck", "theend", std::vector<bool>(6, true)},
        {"kr0", "Tamabuild", {true, true}},
    };
    for (const DrawnCase& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " " + c.picture);
        // An empty set name ("") picks the built-in pictures instead of a file.
        const PictureCollection set = *c.set ? Set(c.set) : Builtin();
        const PictureRef item = set.Find(c.picture);
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->PatternCount(), int(c.drawn.size()));
        // For "messages", pattern 6 must have zero drawn pixels while pattern 7, PAUSE, must have
        // at least one.
        for (int i = 0; i < item->PatternCount(); ++i) EXPECT_EQ(DrawnPixels(*item, i) > 0, c.drawn[std::size_t(i)]) << i;
    }
}

TEST(Art, PicturesThatNameDifferentThingsLookDifferent) {
    // every pattern of these pictures stands for something else, so none may repeat another
    const std::vector<std::pair<const char*, const char*>> pictures = {
        {"", "Player1"}, {"", "Bonus"}, {"", "Bonusmap"}, {"", "BigNums"}, {"", "Smallscores"}, {"bck", "theend"},
    };
    for (const auto& [setName, name] : pictures) {
        SCOPED_TRACE(name);
        const PictureCollection set = *setName ? Set(setName) : Builtin();
        const PictureRef item = set.Find(name);
        ASSERT_NE(item, nullptr);
        // insert(...).second is false when an identical pixel vector is already present, which is
        // how a repeated pattern is caught.
        std::set<std::vector<Colour>> seen;
        for (int i = 0; i < item->PatternCount(); ++i) {
            // "theend" spells T H E E N D: its two E's may be the same letter
            if (std::string(name) == "theend" && i == 3) continue;
            EXPECT_TRUE(seen.insert(PatternPixels(*item, i)).second) << "pattern " << i;
        }
    }
}

TEST(Art, WalkingLeftIsWalkingRightMirrored) {
    const PictureCollection set = Builtin();
    const PictureRef hero = set.Find("Player1");
    ASSERT_NE(hero, nullptr);
    // Pattern 2 must mirror pattern 4, and pattern 3 must mirror pattern 5.
    for (const auto& [left, right] : {std::pair{2, 4}, std::pair{3, 5}}) {
        const Rect l = hero->PatternRect(left), r = hero->PatternRect(right);
        // The loop runs over the left pattern's size, so both patterns are taken to be equally
        // big. Column x on the left matches column Right-1-x on the right; with a width of 16, x=0
        // is compared with r.Left+15.
        for (int y = 0; y < l.Height(); ++y)
            for (int x = 0; x < l.Width(); ++x)
                ASSERT_EQ(hero->Picture.Pixel(l.Left + x, l.Top + y), hero->Picture.Pixel(r.Right - 1 - x, r.Top + y))
                    << "patterns " << left << " and " << right << " at " << x << "," << y;
    }
}

TEST(Art, EmptyStoneIsSeeThroughInEveryTheme) {
    // the stone map draws every cell, pattern 0 over the backdrop included
    for (int theme = 0; theme < 10; ++theme) {
        // The ten level themes are the files kr0.cn to kr9.cn.
        const PictureCollection set = Set("kr" + std::to_string(theme));
        const PictureRef stones = set.Find("stones");
        ASSERT_NE(stones, nullptr);
        EXPECT_EQ(DrawnPixels(*stones, 0), 0) << "kr" << theme;
        // Every real stone must cover more than half of a 24x24 cell, that is more than 288 drawn
        // pixels.
        for (int value = 1; value < stones->PatternCount(); ++value)
            EXPECT_GT(DrawnPixels(*stones, value), 24 * 24 / 2) << "kr" << theme << " stone " << value;
    }
}

TEST(Art, EachStoneColourIsTheSameInEveryThemeAndUnlikeTheOthers) {
    // Players learn the twelve colours once: stone k of every theme is nearer in colour to
    // stone k of the first theme than to any other of its stones.
    const PictureCollection first = Set("kr0");
    const PictureRef reference = first.Find("stones");
    ASSERT_NE(reference, nullptr);
    std::vector<std::array<double, 3>> colours;
    // colours[k-1] holds the mean colour of stone k in the first theme.
    for (int k = 1; k <= 12; ++k) colours.push_back(MeanColour(*reference, k));
    for (int theme = 0; theme < 10; ++theme) {
        const PictureCollection set = Set("kr" + std::to_string(theme));
        const PictureRef stones = set.Find("stones");
        ASSERT_NE(stones, nullptr);
        for (int k = 1; k <= 12; ++k) {
            const auto mine = MeanColour(*stones, k);
            for (int other = 1; other <= 12; ++other)
                if (other != k) {
                    // The comparison is strict, so a stone that lies equally close to two
                    // reference colours fails. For theme 0 the distance to its own reference is 0.
                    EXPECT_LT(Distance(mine, colours[std::size_t(k - 1)]), Distance(mine, colours[std::size_t(other - 1)]))
                        << "kr" << theme << ": stone " << k << " looks like stone " << other;
                }
        }
    }
}

TEST(Art, StonesDifferInShapeNotOnlyInColour) {
    // Seen without colour, the twelve stones of a theme still differ in their marks: their
    // light-and-dark patterns are pairwise different.
    for (int theme = 0; theme < 10; ++theme) {
        const PictureCollection set = Set("kr" + std::to_string(theme));
        const PictureRef stones = set.Find("stones");
        ASSERT_NE(stones, nullptr);
        std::vector<std::vector<int>> shapes;
        for (int k = 1; k <= 12; ++k) {
            // each pixel as lighter or darker than its stone's mean brightness
            const std::vector<Colour> px = PatternPixels(*stones, k);
            double mean = 0;
            std::vector<double> luma;
            for (Colour c : px) {
                // Brightness uses the 0.299/0.587/0.114 weights of ITU-R BT.601.
                luma.push_back(0.299 * ((c >> 16) & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * (c & 0xFF));
                mean += luma.back();
            }
            mean /= double(px.size());
            std::vector<int> shape;
            // A pixel exactly at the mean counts as dark (0).
            for (double l : luma) shape.push_back(l > mean ? 1 : 0);
            shapes.push_back(shape);
        }
        for (std::size_t a = 0; a < shapes.size(); ++a)
            for (std::size_t b = a + 1; b < shapes.size(); ++b) {
                int differ = 0;
                for (std::size_t i = 0; i < shapes[a].size(); ++i) differ += shapes[a][i] != shapes[b][i];
                // The two light-and-dark masks must differ in at least 12 pixels. a and b start at
                // 0, so the message adds 1 to name stones 1 to 12.
                EXPECT_GE(differ, 12) << "kr" << theme << ": stones " << a + 1 << " and " << b + 1;
            }
    }
}

TEST(Art, LevelThemesLookDifferent) {
    // each theme has its own backdrop tile, stones, floor, frame and enemies
    const char* items[] = {"playfield", "stones", "boden1", "borderl", "bordero", "enemy1", "enemy2", "enemy3", "enemy4", "Tamabuild"};
    // Each item is compared over all ten themes as one whole picture, with every pattern at once
    // rather than pattern by pattern.
    for (const char* name : items) {
        SCOPED_TRACE(name);
        std::set<std::vector<Colour>> seen;
        for (int theme = 0; theme < 10; ++theme) {
            const PictureCollection set = Set("kr" + std::to_string(theme));
            const PictureRef item = set.Find(name);
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(seen.insert(item->Picture.Pixels()).second) << "kr" << theme << " repeats another theme";
        }
    }
}

TEST(Art, TitleBackdropMovesInEveryFrame) {
    for (const char* setName : {"Tessel", "Vorlund"}) {
        const PictureCollection set = Set(setName);
        const PictureRef backdrop = set.Find("titlefx");
        ASSERT_NE(backdrop, nullptr);
        std::set<std::vector<Colour>> frames;
        // Identical frames collapse into one set entry, so the count equals PatternCount only when
        // no two frames are the same.
        for (int i = 0; i < backdrop->PatternCount(); ++i) frames.insert(PatternPixels(*backdrop, i));
        EXPECT_EQ(int(frames.size()), backdrop->PatternCount()) << setName;
    }
}

TEST(Art, CanvasesAreAllTheirTransparentColour) {
    // the game writes text into these; red must stay see-through
    const std::vector<std::pair<std::string, const char*>> canvases = {{"", "fortext"}, {"Tessel", "Highsback"}};
    for (const auto& [setName, name] : canvases) {
        const PictureCollection set = setName.empty() ? Builtin() : Set(setName);
        const PictureRef item = set.Find(name);
        ASSERT_NE(item, nullptr);
        // The transparent colour must be exactly pure red; any other key, or none at all, fails
        // before the pixel count is taken.
        ASSERT_EQ(item->Transparent, Colour(0xFF0000)) << name;
        // Pattern 0 may hold no pixel other than the transparent red.
        EXPECT_EQ(DrawnPixels(*item, 0), 0) << name;
    }
}

TEST(Art, ParticlesEndWhereTheGameExpects) {
    // fire sparks end black; a drawn particle pixel is opaque
    const PictureCollection set = Builtin();
    const PictureRef fire = set.Find("Particle1");
    ASSERT_NE(fire, nullptr);
    EXPECT_FALSE(fire->Transparent.has_value());
    // Pixel (15,0) is where the spark ends, and it must be pure black.
    EXPECT_EQ(fire->Picture.Pixel(15, 0), Colour(0));
    // The green channel of the first pixel is above 0xE0, so the spark starts light.
    EXPECT_GT((fire->Picture.Pixel(0, 0) >> 8) & 0xFF, 0xE0u);  // starts pale yellow
}

// ---- sounds -------------------------------------------------------------------------------------

TEST(Art, WavesAreCleanPcmAtOneLoudness) {
    // Set apart on purpose: the tunes a little under the effects, the warning that repeats, and
    // the dust puffs well under them, as background.
    const std::set<std::string> tunes = {"ZephFX", "sacone", "newlevel", "stageclear", "gameover1", "hurry"};
    const std::set<std::string> background = {"dust1", "dust2"};
    // LUFS values are negative, so quietestEffect starts at 0 and can only fall through min, while
    // the loudest values start at -120 and can only rise. If no effect is seen, quietestEffect
    // stays 0.
    double quietestEffect = 0, loudestEffect = -120, loudestBackground = -120;
    for (const char* file : {"Ts.cm", "em.cm"}) {
        WaveCollection set;
        ASSERT_TRUE(ReadSoundSet(kDataDir + "/" + file, set));
        for (const WaveRef& w : set.Items()) {
            SCOPED_TRACE(std::string(file) + " " + w->Name);
            ASSERT_EQ(w->BitsPerSample, 16);
            ASSERT_EQ(w->Channels, 1);
            const std::vector<double> s = WaveSamples(*w);
            ASSERT_FALSE(s.empty());
            // no clipping: never two samples in a row at full scale, and headroom left
            int run = 0, longest = 0;
            for (double v : s) {
                // run counts how many samples in a row have a magnitude above 0.97 and resets on
                // any lower sample, so a single near-full sample is allowed and two in a row fail.
                run = std::abs(v) > 0.97 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            EXPECT_LT(longest, 2);
            const SoundFigures f = MeasureSound(s, w->SampleRate);
            EXPECT_LE(f.PeakDb, -0.9);
            EXPECT_LT(std::abs(f.DcPercent), 0.5);
            // Tunes fall into neither group, so their loudness is measured for peak and DC only
            // and never enters the spread checks.
            if (background.count(w->Name)) {
                loudestBackground = std::max(loudestBackground, f.LoudnessLufs);
            } else if (!tunes.count(w->Name)) {
                quietestEffect = std::min(quietestEffect, f.LoudnessLufs);
                loudestEffect = std::max(loudestEffect, f.LoudnessLufs);
            }
        }
    }
    // the effects within about 3 dB of each other; the dust under all of them
    EXPECT_LE(loudestEffect - quietestEffect, 3.1);
    // The dust puffs must sit more than 3 LU below the quietest effect.
    EXPECT_LT(loudestBackground, quietestEffect - 3);
}

namespace {

// Writes a manifest to the test temp folder, runs the data tool's set command on it, reads back
// the built bytes and deletes both files. The tag keeps each call's files apart; a failure is
// recorded, and the bytes come back as read, possibly empty.
std::string BuildProbeText(const std::string& text, const std::string& tag) {
    const std::string manifest = testing::TempDir() + "gorbin_probe_" + tag + ".set";
    const std::string out = testing::TempDir() + "gorbin_probe_" + tag + ".cm";
    EXPECT_TRUE(WriteFileBytes(manifest, text));
    int status = 0;
    // Both paths are wrapped in single quotes for the shell the tool command runs through.
    const std::string said = test_files::RunDataTool("set '" + manifest + "' '" + out + "'", status);
    EXPECT_EQ(status, 0) << said;
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(out, bytes));
    std::remove(manifest.c_str());
    std::remove(out.c_str());
    return bytes;
}

// DECAY is a placeholder that BuildProbe replaces, so probes can differ in one parameter only.
const char kWaveManifest[] =
    "sounds \"probe\"\n"
    "wave \"tune\"\n"
    "  length 400\n"
    "  notes square 50 C5 E5 G5 C6:4 duty=0.25 decay=DECAY\n"
    "  tone noise 3000-200 decay=150 level=0.5\n"
    "  tone sine 200 vibrato=6:30 arp=0,4,7\n"
    "end\n";

std::string BuildProbe(const std::string& decay, const std::string& tag) {
    std::string text = kWaveManifest;
    // The 5 is the length of "DECAY"; find throws nothing here because the manifest always
    // contains the word.
    text.replace(text.find("DECAY"), 5, decay);
    return BuildProbeText(text, tag);
}

// A missing wave records a failure and gives default-built figures, so the later comparisons fail
// instead of dereferencing null.
SoundFigures ProbeFigures(const WaveCollection& set, const char* name) {
    const WaveRef w = set.Find(name);
    EXPECT_NE(w, nullptr) << name;
    return w ? MeasureSound(WaveSamples(*w), w->SampleRate) : SoundFigures{};
}

}  // namespace

TEST(Art, ShortAndLongSoundsReachTheSameLoudness) {
    WaveCollection set;
    ASSERT_TRUE(ReadSoundSetBytes(BuildProbeText("sounds \"probe\"\n"
                                                 "wave \"short\"\n  length 120\n  tone sine 1000\nend\n"
                                                 "wave \"long\"\n  length 1500\n  tone sine 1000\nend\n"
                                                 "wave \"hiss\"\n  length 1500\n  tone noise 9000\nend\n"
                                                 "wave \"quieter\"\n  length 1500\n  tone sine 1000\n  gain -6\nend\n",
                                                 "loudness"),
                                  set));
    // The 1500 ms sine is the reference loudness that the other three are held to within 0.3 LU.
    const double target = ProbeFigures(set, "long").LoudnessLufs;
    EXPECT_NEAR(ProbeFigures(set, "short").LoudnessLufs, target, 0.3);
    EXPECT_NEAR(ProbeFigures(set, "hiss").LoudnessLufs, target, 0.3);
    // A gain of -6 must land 6 LU under the reference, so gain applies after the common loudness
    // levelling.
    EXPECT_NEAR(ProbeFigures(set, "quieter").LoudnessLufs, target - 6, 0.3);
}

TEST(Art, PulsesHaveNoDcAndFastShapesDoNotFoldBack) {
    WaveCollection set;
    ASSERT_TRUE(ReadSoundSetBytes(BuildProbeText("sounds \"probe\"\n"
                                                 "wave \"pulse\"\n  length 500\n  tone square 440 duty=0.2\nend\n"
                                                 "wave \"square\"\n  length 500\n  tone square 2637\nend\n"
                                                 "wave \"saw\"\n  length 500\n  tone saw 2637\nend\n",
                                                 "shapes"),
                                  set));
    // A 20% pulse has an uneven duty cycle, and its DC offset must stay under 0.2 percent.
    EXPECT_LT(std::abs(ProbeFigures(set, "pulse").DcPercent), 0.2);
    for (const char* fast : {"square", "saw"}) {
        SCOPED_TRACE(fast);
        EXPECT_LT(ProbeFigures(set, fast).OffHarmonicDb, -20);  // naive: about -9
    }
}

TEST(Art, SameSoundParametersGiveTheSameBytes) {
    const std::string first = BuildProbe("120", "a");
    const std::string again = BuildProbe("120", "b");
    const std::string other = BuildProbe("300", "c");
    ASSERT_FALSE(first.empty());
    // The two builds differ only in the tag, that is in their temporary file names, so identical
    // bytes show that the synthesis is repeatable.
    EXPECT_EQ(first, again);
    // Changing one decay value from 120 to 300 must change the output bytes.
    EXPECT_NE(first, other);
}

TEST(Art, BuildingTwiceGivesTheSameData) {
    const std::string dir = testing::TempDir() + "gorbin_rebuild";
    int status = 0;
    // Rebuilds all the data into a fresh temp folder; the six files are then compared byte for
    // byte with the checked-in build.
    const std::string said = test_files::RunDataTool("build '" + dir + "'", status);
    ASSERT_EQ(status, 0) << said;
    for (const char* file : {"Features.cn", "Tessel.cn", "kr3.cn", "bck.cn", "em.cm", "Ts.cm"}) {
        std::string fresh, built;
        ASSERT_TRUE(ReadFileBytes(dir + "/" + file, fresh));
        ASSERT_TRUE(ReadFileBytes(kDataDir + "/" + file, built));
        EXPECT_EQ(fresh, built) << file;
    }
}

// ---- sources and tools ----------------------------------------------------------------------------

TEST(Art, MistakesInTheArtSourcesAreReportedWithTheirPlace) {
    // file is a path relative to the case's root, text is its content, and said is the substring
    // the tool's report must contain.
    struct Case {
        const char* file;
        const char* text;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"art/broken.art", "sprite bad\n  ww.\n  w.\nend\n", "broken.art:3: row is 2 wide, the sprite 3"},
        {"art/broken.art", "sprite bad\n  wQ\nend\n", "broken.art:2: key 'Q' is not in the palette"},
        {"art/broken.art", "sprite bad\n  ww\n", "broken.art:2: sprite \"bad\" lacks its \"end\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const std::string root = testing::TempDir() + "gorbin_art_case";
        std::string palette;
        // The real palette is copied in, so a key missing from it, such as 'Q', is reported from
        // the case file rather than from the palette.
        ASSERT_TRUE(ReadFileBytes(std::string(GORBIN_TEST_DIR) + "/../assets/art/palette.txt", palette));
        std::system(("mkdir -p '" + root + "/art'").c_str());
        ASSERT_TRUE(WriteFileBytes(root + "/art/palette.txt", palette));
        ASSERT_TRUE(WriteFileBytes(root + "/" + c.file, c.text));
        const std::string manifest = root + "/one.set";
        // A minimal picture set; the case file is placed under root/art, and the tool is pointed
        // there with --assets.
        ASSERT_TRUE(WriteFileBytes(manifest, "pictures \"one\"\npicture \"p\"\n  size 8x8\n  pattern 0x0\n"
                                             "  transparent FF00FF\n  look blank\nend\n"));
        int status = 0;
        const std::string said = test_files::RunDataTool("set '" + manifest + "' '" + root + "/one.cn' --assets '" + root + "'", status);
        // The tool must refuse with exit status 1, not just print a message.
        EXPECT_EQ(status, 1);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // The case folder is removed, so the next case starts without the previous broken file.
        std::system(("rm -rf '" + root + "'").c_str());
    }
}

TEST(Art, ContactSheetShowsEveryPictureOfASet) {
    for (const char* file : {"kr0.cn", "Features.cn", "em.cm"}) {
        SCOPED_TRACE(file);
        const std::string out = testing::TempDir() + "gorbin_sheet.png";
        int status = 0;
        const std::string said = test_files::RunDataTool("sheet '" + kDataDir + "/" + file + "' '" + out + "'", status);
        ASSERT_EQ(status, 0) << said;
        std::string bytes;
        ASSERT_TRUE(ReadFileBytes(out, bytes));
        Bitmap sheet;
        ASSERT_TRUE(DecodePng(bytes, sheet));
        // The sheet has a fixed width of 1100, and a height above 200 shows it holds more than a
        // header.
        EXPECT_EQ(sheet.Width(), 1100);
        EXPECT_GT(sheet.Height(), 200);
        std::remove(out.c_str());
    }
    int status = 0;
    // stm.cm is the level file, not a picture or sound set, so the sheet command must fail with
    // status 1.
    test_files::RunDataTool("sheet '" + kDataDir + "/stm.cm' /dev/null", status);
    EXPECT_EQ(status, 1);
}
