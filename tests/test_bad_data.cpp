// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged files and stores: the level file, the code file, the set files, the settings and
// hall-of-fame store, the snapshot folder and a full disk. Whatever the player's copy of the
// game holds, it tells the player what it cannot use, never crashes, and never loses the
// stored hall of fame to a read that failed.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "data/CodeFile.h"
#include "data/LevelFile.h"
#include "enemies/Tama.h"
#include "platform/SetFile.h"
#include "frontends/headless/HeadlessPlatform.h"
#include "frontends/headless/Runner.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

const std::string kSettings = "Software\\Zephsoft\\Gorbin\\Settings";
const std::string kCorrupt = "File corrupt!\r\nPlease reinstall gorbin.";

using test_files::DataFolder;
using test_files::ReadAll;
using test_files::Scratch;
using test_files::WriteAll;

struct Game {
    explicit Game(const DataFolder& data, const MemoryStore* store = nullptr) : machine(data.Path()) {
        machine.Machine.RandomSeed = 5;
        if (store) machine.Store = *store;
    }
    HeadlessPlatform machine;
    TForm1 form{machine.Machine};

    const std::vector<std::string>& Boxes() const { return machine.Boxes.Shown; }
    void Tick(int n) {
        for (int i = 0; i < n && form.DXTimer1.Enabled; ++i) form.FrameTick(16);
    }
    int Enemies() const {
        int n = 0;
        for (int i = 0; i < form.DXSpriteEngine1.Count(); ++i)
            if (dynamic_cast<const tTamasprite*>(&form.DXSpriteEngine1.At(i))) ++n;
        return n;
    }
};

// One level record: an arrow of stones of kind 1 and the enemy text as it reads unscrambled.
std::string Record(const std::string& text) {
    LevelRecord r;
    for (int c = 0; c < 9; ++c) r.Cells[0][c] = 1;
    r.TimeLimit = 60;
    r.PictureSetNo = 0;
    r.PlacementText = text;
    return PackLevelRecord(r);
}

// The level file with these records first and the shipped ones after them.
std::string LevelsStartingWith(const DataFolder& data, const std::vector<std::string>& records) {
    std::string file = data.Bytes("stm.cm");
    for (std::size_t i = 0; i < records.size(); ++i)
        file.replace(i * LevelFile::RecordSize, LevelFile::RecordSize, records[i]);
    return file;
}

// Plays on with the auto-fire held and a walk left and right, as a player would.
void Play(Game& g, int ticks) {
    InputDevice& input = g.form.DXInput1;
    g.form.Field.Hero.AutoFire = 5;
    for (int t = 0; t < ticks && g.form.DXTimer1.Enabled; ++t) {
        const InputBit key = (t / 30) % 2 ? InputBit::Button2 : ((t / 60) % 2 ? InputBit::Left : InputBit::Right);
        input.ReleaseAllPhysical();
        input.PhysicalDown(key);
        g.form.FrameTick(16);
        ASSERT_EQ(g.form.Field.EnemyCount, g.Enemies());
    }
}

// Runs `body` with files limited to `bytes`, as a disk that is full after them: writes beyond
// the limit fail.
void WithDiskFullAfter(rlim_t bytes, const std::function<void()>& body) {
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit limited = before;
    limited.rlim_cur = bytes;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    body();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
}

}  // namespace

// ---- the level file ------------------------------------------------------------------------

// A level whose record is missing or ends before its enemy text would be an empty level,
// cleared at once for points. It is reported as a missing file, with the level file's path,
// and never played: the window closes with nothing of the level built and no tick run.
TEST(BadLevelFile, ARecordMissingOrCutBeforeItsEnemiesIsReportedAndNeverPlayed) {
    enum class Door { Start, EnterOnTheCodeScreen, ButtonOneAfterTheStageClear };
    struct Case {
        const char* What;
        std::function<std::string(const DataFolder&)> File;  // nullptr: no level file
        Door Through;
    };
    const std::size_t record = LevelFile::RecordSize, enemies = LevelFile::PlacementOffset;
    // Level 1 has no enemies, so it is cleared at the first tick and its tally pays out.
    auto level1ThenCut = [](std::size_t keep) {
        return [keep](const DataFolder& d) { return LevelsStartingWith(d, {Record("z\r\n")}).substr(0, keep); };
    };
    const Case cases[] = {
        {"missing", nullptr, Door::Start},
        {"missing, from the code screen", nullptr, Door::EnterOnTheCodeScreen},
        {"empty", [](const DataFolder&) { return std::string(); }, Door::Start},
        {"cut inside the first record's head", level1ThenCut(100), Door::Start},
        {"cut a byte before the first record's enemies", level1ThenCut(enemies - 1), Door::EnterOnTheCodeScreen},
        {"cut a byte before the second record's enemies", level1ThenCut(record + enemies - 1),
         Door::ButtonOneAfterTheStageClear},
        {"ending where the second record starts", level1ThenCut(record), Door::ButtonOneAfterTheStageClear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        DataFolder data;
        if (c.File) data.Put("stm.cm", c.File(data));
        else data.Remove("stm.cm");
        Game g(data);
        g.form.FormShow();
        const auto hall = std::to_array(g.form.Scores.HallScores);
        std::int32_t scoreBefore = 0;
        switch (c.Through) {
            case Door::Start: g.form.StartGameAt(0); break;
            case Door::EnterOnTheCodeScreen:
                g.form.CodeEntry.Enter();
                g.form.LevelCode.clear();
                g.form.FormKeyDown(13);
                break;
            case Door::ButtonOneAfterTheStageClear:
                g.form.StartGameAt(0);
                g.Tick(1);
                ASSERT_EQ(g.form.GameState, gsStageClear);
                while (g.form.Field.TimeLeft >= 0) g.Tick(1);
                scoreBefore = g.form.Scores.Score;
                ASSERT_GT(scoreBefore, 0);
                ASSERT_TRUE(g.Boxes().empty());
                g.form.DXInput1.PhysicalDown(InputBit::Button1);
                g.Tick(2);
                break;
        }
        EXPECT_EQ(g.Boxes(), std::vector<std::string>{"File not found error...\r\nA required ressource could not be "
                                                      "loaded.\r\n(" + (data.Dir() / "stm.cm").string() +
                                                      ")\r\nPlease reinstall this game."});
        EXPECT_TRUE(g.machine.Window.CloseRequested);
        EXPECT_FALSE(g.form.DXTimer1.Enabled);
        EXPECT_EQ(g.form.DXSpriteEngine1.Count(), 0);
        EXPECT_EQ(g.form.Field.EnemyCount, 0);
        const std::uint8_t state = g.form.GameState;
        g.Tick(600);  // none run: the timer stays stopped until the window has closed
        EXPECT_EQ(g.form.GameState, state);
        EXPECT_EQ(g.form.Scores.Score, scoreBefore);
        EXPECT_EQ(std::to_array(g.form.Scores.HallScores), hall);
    }
}

// The record's head is whole: the level is played, and without enemy text it is cleared at
// once, as a level without enemy records is.
TEST(BadLevelFile, ARecordEndingWhereItsEnemiesStartStillPlays) {
    DataFolder data;
    data.Put("stm.cm", LevelsStartingWith(data, {Record("z\r\n")}).substr(0, LevelFile::PlacementOffset));
    Game g(data);
    g.form.FormShow();
    g.form.StartGameAt(0);
    EXPECT_TRUE(g.Boxes().empty());
    EXPECT_TRUE(g.form.DXTimer1.Enabled);
    EXPECT_EQ(g.form.Field.StoneGrid[0][1], 1);
    g.Tick(1);
    EXPECT_EQ(g.form.GameState, gsStageClear);
}

TEST(BadLevelFile, CutInsideALevelKeepsTheLevelsBeforeItAndWhatItHolds) {
    DataFolder whole, cut;
    // The file ends half-way through level 2's enemy text.
    LevelRecord level2;
    ASSERT_TRUE(ReadLevelRecord((whole.Dir() / "stm.cm").string(), 1, level2));
    const std::size_t end = LevelFile::RecordSize + LevelFile::PlacementOffset + level2.PlacementText.size() / 2;
    cut.Put("stm.cm", whole.Bytes("stm.cm").substr(0, end));

    Game full(whole), damaged(cut);
    for (Game* g : {&full, &damaged}) {
        g->form.FormShow();
        g->form.StartGameAt(0);
    }
    EXPECT_EQ(damaged.form.Field.EnemyCount, full.form.Field.EnemyCount);
    EXPECT_TRUE(damaged.form.Field.StoneGrid == full.form.Field.StoneGrid);

    for (Game* g : {&full, &damaged}) g->form.StartGameAt(2);
    EXPECT_EQ(damaged.form.GameState, gsPlaying);
    EXPECT_TRUE(damaged.form.Field.StoneGrid == full.form.Field.StoneGrid);
    EXPECT_LE(damaged.form.Field.EnemyCount, full.form.Field.EnemyCount);
    Play(damaged, 600);
    EXPECT_TRUE(damaged.Boxes().empty());
}

TEST(BadLevelFile, NoiseInEveryRecordPlaysWithoutFault) {
    DataFolder data;
    std::mt19937 noise(11);
    std::string file(std::size_t(LevelFile::RecordSize) * LevelFile::Records, '\0');
    for (char& c : file) c = char(noise());
    data.Put("stm.cm", file);
    for (std::uint32_t level : {1u, 60u, 120u}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Game g(data);
        g.form.FormShow();
        g.form.StartGameAt(2 * (level - 1));
        EXPECT_GE(g.form.Field.StoneKindCount, 1);
        EXPECT_LE(g.form.Field.StoneKindCount, 12);
        Play(g, 400);
    }
}

// The enemy text of a record as the level reads it, and the enemies that come of it.
TEST(BadLevelFile, EnemyTextWithoutTerminatorShortRecordsOrNoNumbers) {
    struct Case {
        const char* What;
        std::string Text;
        int Enemies;       // right after the set-up
        double X, Y;       // of the first enemy
        int HitPoints;     // of the first enemy
    };
    const Case cases[] = {
        {"no terminator anywhere", std::string("x1\n40\n50\n2\n1\n300\n1\n") + std::string(7900, ' '), 1, 40, 50, 2},
        // 399 records of 20 characters, and 20 bytes that read as no line break.
        {"no terminator and the area full of records",
         [] {
             std::string t;
             for (int i = 0; i < 399; ++i) t += "x1\n40\n50\n2\n1\n300\n1\n";
             return t;
         }(),
         399, 40, 50, 2},
        // A record cut short takes the next header as a value (0) and loses it.
        {"a record short of values", "x1\n40\n50\nx1\n100\n60\n2\n1\n300\n1\nz\r\n", 1, 40, 50, 0},
        {"the text ends inside a record", "x2\n10\n20\nz\r\n", 1, 10, 20, 0},
        {"values that are no numbers", "x1\nabc\n\n-\n1\n300\n1\nz\r\n", 1, 0, 0, 0},
        {"a value too big for 32 bits", "x1\n99999999999\n50\n2\n1\n300\n1\nz\r\n", 1, 0, 50, 2},
        {"an upper-case X is no header", "X1\n40\n50\n2\n1\n300\n1\nz\r\n", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        DataFolder data;
        data.Put("stm.cm", LevelsStartingWith(data, {Record(c.Text)}));
        Game g(data);
        g.form.FormShow();
        g.form.StartGameAt(0);
        EXPECT_EQ(g.form.GameState, gsPlaying);
        EXPECT_EQ(g.form.Field.EnemyCount, c.Enemies);
        const TSpriteEngine& engine = g.form.DXSpriteEngine1;
        for (int i = 0; i < engine.Count(); ++i)
            if (const auto* enemy = dynamic_cast<const tTamasprite*>(&engine.At(i))) {
                EXPECT_EQ(enemy->X, c.X);
                EXPECT_EQ(enemy->Y, c.Y);
                EXPECT_EQ(enemy->HitPoints, c.HitPoints);
                break;
            }
        Play(g, 300);
        EXPECT_TRUE(g.Boxes().empty());
    }
}

// Faults found by fuzzing the level file: an enemy placed at the edge of the 32-bit range
// (its box overflowed), a patroller waiting the longest 32-bit time (the wait overflowed) and a
// builder with the most negative interval (its countdown overflowed).
TEST(BadLevelFile, EnemyValuesAtTheEndsOfThe32BitRangePlayWithoutFault) {
    const std::string text =
        "x1\n2147483647\n-2147483648\n1\n1\n300\n1\n"
        "x1\n100\n2147483647\n1\n1\n2147483647\n3\n"
        // A wanderer just under the ceiling: it turns and waits on its first step up.
        "x2\n100\n30\n5\n2\n1\n-2147483648\n2\n2147483647\n100\n"
        "x3\n100\n60\n5\n1\n2\n300\n3\n0\n-2147483648\n-2147483648\n"
        "x4\n100\n90\n5\n0\n0\n2147483647\n1\n5\n3\n2147483647\n2147483647\n2147483647\n2147483647\n"
        "x4\n140\n170\n5\n-2147483648\n0\n1\n1\n5\n3\n300\n300\n0\n100\n"
        "z\r\n";
    DataFolder data;
    data.Put("stm.cm", LevelsStartingWith(data, {Record(text)}));
    Game g(data);
    g.form.FormShow();
    g.form.StartGameAt(0);
    EXPECT_EQ(g.form.Field.EnemyCount, 6);
    g.form.Field.Hero.AutoFire = 0;
    // Standing still out of everyone's way: the enemies live their whole lives.
    g.form.Field.Hero.ShieldTime = 1'000'000;
    for (int t = 0; t < 600; ++t) {
        g.form.FrameTick(16);
        ASSERT_EQ(g.form.Field.EnemyCount, g.Enemies());
    }
    EXPECT_TRUE(g.Boxes().empty());
}

// ---- the code file -----------------------------------------------------------------------

TEST(BadCodeFile, StageClearWithoutItsCodeShowsTheBoxAndTheGameGoesOn) {
    const std::pair<const char*, std::function<void(const DataFolder&)>> cases[] = {
        {"missing", [](const DataFolder& d) { d.Remove("stc.cm"); }},
        {"cut after the first line", [](const DataFolder& d) {
             const std::string codes = d.Bytes("stc.cm");
             d.Put("stc.cm", codes.substr(0, codes.find('\n') + 1));
         }},
        {"the second line damaged", [](const DataFolder& d) {
             std::string codes = d.Bytes("stc.cm");
             const std::size_t second = codes.find('\n') + 1;
             codes.replace(second, codes.find('\r', second) - second, "\x01\x02\xFF\x7F");
             d.Put("stc.cm", codes);
         }},
    };
    for (const auto& [what, damage] : cases) {
        SCOPED_TRACE(what);
        DataFolder data;
        damage(data);
        // Level 1 without enemies: it is cleared at the first tick and asks for level 2's code.
        data.Put("stm.cm", LevelsStartingWith(data, {Record("z\r\n")}));
        Game g(data);
        g.form.FormShow();
        g.form.StartGameAt(0);
        g.Tick(1);
        ASSERT_EQ(g.form.GameState, gsStageClear);
        EXPECT_EQ(g.Boxes(), std::vector<std::string>{kCorrupt});
        EXPECT_EQ(g.form.StageClear.StagePassword, "0");
        EXPECT_EQ(g.form.LevelCode, "0");
        // The tally runs out and button 1 starts level 2.
        for (int t = 0; t < 1'000 && g.form.Field.TimeLeft >= 0; ++t) g.Tick(1);
        ASSERT_LT(g.form.Field.TimeLeft, 0);
        g.form.DXInput1.PhysicalDown(InputBit::Button1);
        g.Tick(2);
        EXPECT_EQ(g.form.GameState, gsPlaying);
        EXPECT_EQ(g.form.Field.LevelNo, 4u);
    }
}

TEST(BadCodeFile, EnterWithoutAReadableCodeFileStartsLevelOne) {
    struct Case {
        const char* What;
        std::function<void(const DataFolder&)> Damage;
        std::vector<std::string> Boxes;
    };
    const Case cases[] = {
        {"missing", [](const DataFolder& d) { d.Remove("stc.cm"); }, {kCorrupt}},
        {"noise", [](const DataFolder& d) { d.Put("stc.cm", std::string("\x01\xFF\r\n\x80", 5)); }, {}},
        {"empty", [](const DataFolder& d) { d.Put("stc.cm", ""); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        DataFolder data;
        const std::string level5 = [&] {
            Game shipped(data);
            return shipped.form.CodeForLevel(5);
        }();
        c.Damage(data);
        Game g(data);
        g.form.FormShow();
        g.form.CodeEntry.Enter();
        g.form.LevelCode = level5;
        g.form.FormKeyDown(13);
        EXPECT_EQ(g.Boxes(), c.Boxes);
        EXPECT_EQ(g.form.GameState, gsPlaying);
        EXPECT_EQ(g.form.Field.LevelNo, 2u);
    }
}

// ---- set files -------------------------------------------------------------------------------

namespace {

// The set with one picture left out.
std::string WithoutPicture(const std::string& set, const std::string& name) {
    PictureCollection all, kept;
    EXPECT_TRUE(ReadPictureSetBytes(set, all));
    for (const PictureRef& item : all.Items())
        if (item->Name != name) kept.Add(*item);
    return WritePictureSetBytes(kept);
}

std::string WithoutWave(const std::string& set, const std::string& name) {
    WaveCollection all, kept;
    EXPECT_TRUE(ReadSoundSetBytes(set, all));
    for (const WaveRef& item : all.Items())
        if (item->Name != name) kept.Add(*item);
    return WriteSoundSetBytes(kept);
}

}  // namespace

TEST(BadSetFiles, EachIsReportedTheWindowClosesAndTheSetUpStillFinishes) {
    struct Case {
        const char* What;
        const char* File;
        std::function<std::string(const std::string&)> Damage;  // nullptr: removed
        bool AtLevelStart;
        std::string Box;  // how the box begins
    };
    const std::string gfxMissing = "File not found error...\r\nA required gfx ressource could not be loaded.";
    const std::string soundMissing = "File not found error...\r\nA required ressource could not be loaded.";
    const std::string gfxDamaged = "File damaged error...\r\nA required gfx ressource could not be read.";
    const std::string soundDamaged = "File damaged error...\r\nA required ressource could not be read.";
    auto cut = [](const std::string& b) { return b.substr(0, b.size() / 2); };
    auto noise = [](const std::string& b) {
        std::string d = b;
        for (std::size_t i = 40; i < d.size(); i += 97) d[i] = char(~d[i]);
        return d;
    };
    const Case cases[] = {
        {"start-up pictures missing", "Tessel.cn", nullptr, false, gfxMissing},
        {"start-up pictures cut short", "Tessel.cn", cut, false, gfxDamaged},
        {"start-up pictures with noise", "Tessel.cn", noise, false, gfxDamaged},
        {"start-up pictures without the title's backdrop", "Tessel.cn",
         [](const std::string& b) { return WithoutPicture(b, "titlefx"); }, false,
         gfxDamaged + "\r\n("},
        {"start-up sounds cut short", "Ts.cm", cut, false, soundDamaged},
        {"start-up sounds without the key click", "Ts.cm",
         [](const std::string& b) { return WithoutWave(b, "click"); }, false, soundDamaged},
        {"level pictures missing", "kr0.cn", nullptr, true, gfxMissing},
        {"level pictures with noise", "kr0.cn", noise, true, gfxDamaged},
        {"level pictures without stones", "kr0.cn",
         [](const std::string& b) { return WithoutPicture(b, "stones"); }, true, gfxDamaged},
        {"level sounds missing", "em.cm", nullptr, true, soundMissing},
        {"level sounds cut short", "em.cm", cut, true, soundDamaged},
        {"level sounds without the last wave played by position", "em.cm",
         [](const std::string& b) {
             WaveCollection all, kept;
             EXPECT_TRUE(ReadSoundSetBytes(b, all));
             for (int i = 0; i < 22; ++i) kept.Add(*all.Item(i));
             return WriteSoundSetBytes(kept);
         },
         true, soundDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        DataFolder data;
        if (c.Damage) data.Put(c.File, c.Damage(data.Bytes(c.File)));
        else data.Remove(c.File);
        Game g(data);
        g.form.FormShow();
        if (c.AtLevelStart) {
            ASSERT_TRUE(g.Boxes().empty());
            g.form.StartGameAt(0);
            EXPECT_EQ(g.form.GameState, gsPlaying);
            EXPECT_EQ(g.form.Field.LevelNo, 2u);
        } else {
            EXPECT_EQ(g.form.GameState, gsLogoIntro);
        }
        ASSERT_EQ(g.Boxes().size(), 1u);
        EXPECT_EQ(g.Boxes()[0].rfind(c.Box, 0), 0u) << g.Boxes()[0];
        EXPECT_TRUE(g.machine.Window.CloseRequested);
        EXPECT_TRUE(g.form.DXTimer1.Enabled);
        // Until the window closes, the game runs on with what it has.
        g.Tick(30);
    }
}

TEST(BadSetFiles, ALackingPictureIsNamedInTheBox) {
    DataFolder data;
    data.Put("kr3.cn", WithoutPicture(data.Bytes("kr3.cn"), "Tamabuild"));
    Game g(data);
    ASSERT_FALSE(g.form.LoadPictureSet("kr3"));
    ASSERT_EQ(g.Boxes().size(), 1u);
    EXPECT_NE(g.Boxes()[0].find((data.Dir() / "kr3.cn").string() + ": it holds no picture \"Tamabuild\""),
              std::string::npos)
        << g.Boxes()[0];
}

// ---- the store ---------------------------------------------------------------------------

TEST(BadStore, ValuesOfTheWrongTypeTakeTheirDefaultsAfterOneBoxAndAreMendedAtTheNextSave) {
    struct Case {
        const char* Name;
        bool Integer;  // write as an integer (else as text)
        std::function<bool(const TForm1&)> HasDefault;
    };
    const Case cases[] = {
        {"fullscreen", false, [](const TForm1& f) { return !f.FullScreen; }},
        {"Stretchsurface", false, [](const TForm1& f) { return !f.StretchSurface; }},
        {"waitblank", false, [](const TForm1& f) { return f.WaitVBlank; }},
        {"soundfx", false, [](const TForm1& f) { return f.SoundOn; }},
        {"fxmode", false, [](const TForm1& f) { return f.HighFx == 1; }},
        {"Prippssfatklassiisverige", false, [](const TForm1& f) { return f.RunCount == 1; }},
        {"Lastpassword", true, [](const TForm1& f) { return f.LevelCode.empty(); }},
        {"KeysLeft", true, [](const TForm1& f) { return f.Controls == Bindings::Defaults(); }},
        {"PadPause", false, [](const TForm1& f) { return f.Controls == Bindings::Defaults(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        DataFolder data;
        MemoryStore store;
        {
            Game first(data);
            first.form.FormShow();
            first.form.FormCloseQuery();
            store = first.machine.Store;
        }
        if (c.Integer) store.WriteInteger(kSettings, c.Name, 7);
        else store.WriteString(kSettings, c.Name, "yes please");
        Game g(data, &store);
        g.form.FormShow();
        EXPECT_TRUE(c.HasDefault(g.form));
        ASSERT_EQ(g.Boxes().size(), 1u);
        EXPECT_EQ(g.Boxes()[0],
                  std::string("Settings damaged...\r\nThese stored settings could not be read and take their "
                              "defaults:\r\n") + c.Name + ".");
        g.form.FormCloseQuery();
        Game next(data, &g.machine.Store);
        next.form.FormShow();
        EXPECT_TRUE(next.Boxes().empty());
    }
}

TEST(BadStore, AHallOfFameOfTheWrongTypeIsNoTableAndGivesTheDefaultsQuietly) {
    DataFolder data;
    MemoryStore store;
    store.WriteInteger(Scoreboard::HallKey, Scoreboard::HallValue, 12);
    Game g(data, &store);
    g.form.FormShow();
    EXPECT_EQ(g.form.Scores.HallScores[0], 150);
    EXPECT_EQ(g.form.Scores.HallNames[0], "*kalvex*");
    EXPECT_EQ(
        g.machine.Store.ReadString(Scoreboard::HallKey, Scoreboard::HallValue).value_or("").size(),
        151u);
    EXPECT_TRUE(g.Boxes().empty());
}

namespace {

struct RunResult {
    int Status;
    std::string Out, Err;
};

RunResult RunWithStore(const std::string& storeFile, const std::string& script) {
    RunnerOptions options;
    options.DataDir = GORBIN_DATA_DIR;
    options.StoreFile = storeFile;
    std::istringstream in(script);
    std::ostringstream out, err;
    const int status = RunHeadless(options, in, out, err);
    return {status, out.str(), err.str()};
}

// A store file whose hall of fame has a player's score at the top.
std::string PlayedStore(const fs::path& file) {
    const RunResult r = RunWithStore(file.string(), "tick 3\n");
    EXPECT_EQ(r.Status, 0) << r.Err;
    MemoryStore store;
    std::string error;
    EXPECT_TRUE(store.LoadFromFile(file.string(), &error)) << error;
    HeadlessPlatform machine(GORBIN_DATA_DIR);
    machine.Store = store;
    TForm1 game(machine.Machine);
    game.Scores.LoadHallOfFame();
    game.Scores.HallScores[9] = 777'777;
    game.Scores.HallNames[9] = "KEEPER";
    game.Scores.HallSettle();
    game.Scores.SaveHallOfFame();
    EXPECT_TRUE(machine.Store.SaveToFile(file.string()));
    return ReadAll(file);
}

}  // namespace

TEST(BadStore, AStoreThatCannotBeReadNeverLosesItsHallOfFame) {
    const std::pair<const char*, std::function<void(const fs::path&, const std::string&)>> cases[] = {
        // Where the file should be, something that cannot be read as one.
        {"a folder in the file's place", [](const fs::path& f, const std::string&) {
             fs::remove(f);
             fs::create_directory(f);
         }},
        {"a line the store cannot read", [](const fs::path& f, const std::string& kept) {
             WriteAll(f, kept + "int \"broken\n");
         }},
    };
    for (const auto& [what, damage] : cases) {
        SCOPED_TRACE(what);
        Scratch scratch;
        const fs::path file = scratch.Dir() / "store";
        const std::string kept = PlayedStore(file);
        damage(file, kept);
        const std::string before = fs::is_directory(file) ? "" : ReadAll(file);
        const RunResult r = RunWithStore(file.string(), "tick 3\nclose\n");
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Err.rfind("store file " + file.string() + ": ", 0), 0u) << r.Err;
        EXPECT_TRUE(r.Out.empty());
        if (!fs::is_directory(file)) {
            EXPECT_EQ(ReadAll(file), before);
        }
        EXPECT_FALSE(fs::exists(file.string() + ".new"));
    }
}

TEST(BadStore, ADamagedTableInAReadableStoreIsReplacedByTheDefaults) {
    Scratch scratch;
    const fs::path file = scratch.Dir() / "store";
    PlayedStore(file);
    MemoryStore store;
    std::string error;
    ASSERT_TRUE(store.LoadFromFile(file.string(), &error)) << error;
    std::string table = store.ReadString(Scoreboard::HallKey, Scoreboard::HallValue).value();
    table[3] = char(table[3] ^ 1);  // one odd code more or less: the check fails
    store.WriteString(Scoreboard::HallKey, Scoreboard::HallValue, table);
    ASSERT_TRUE(store.SaveToFile(file.string()));
    const RunResult r = RunWithStore(file.string(), "dump HallScores\n");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "{\"HallScores\":[150,140,130,120,110,100,90,80,70,60]}\n");
}

// ---- writing: the snapshot folder and a full disk ----------------------------------------

using test_files::WorkingFolder;

TEST(SnapshotFailures, AFolderNoOneCanWriteInOrAFullDiskIsReportedAndPlayGoesOn) {
    struct Case {
        const char* What;
        std::function<void()> Prepare;
        rlim_t DiskFullAfter;  // 0: room enough
    };
    const Case cases[] = {
        // Not even root may make files in /proc.
        {"a folder no one can write in", [] { fs::create_directory_symlink("/proc/self", "snapshots"); }, 0},
        {"a disk that fills up during the picture", [] { fs::create_directory("snapshots"); }, 4'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        WorkingFolder cwd;
        c.Prepare();
        DataFolder data;
        Game g(data);
        g.form.FormShow();
        g.form.StartGameAt(0);
        g.Tick(10);
        const std::uint8_t state = g.form.GameState;
        const int timeLeft = g.form.Field.TimeLeft;
        if (c.DiskFullAfter) WithDiskFullAfter(c.DiskFullAfter, [&] { g.form.SaveSnapshot1Click(); });
        else g.form.SaveSnapshot1Click();
        ASSERT_EQ(g.Boxes().size(), 1u);
        EXPECT_EQ(g.Boxes()[0].rfind("Cannot create the file \"", 0), 0u) << g.Boxes()[0];
        EXPECT_NE(g.Boxes()[0].find("Gorbin1.bmp"), std::string::npos);
        // Nothing half-written is left behind, and the game is where it was.
        EXPECT_FALSE(fs::exists("snapshots/Gorbin1.bmp"));
        EXPECT_EQ(g.form.GameState, state);
        EXPECT_EQ(g.form.Field.TimeLeft, timeLeft);
        EXPECT_TRUE(g.form.DXTimer1.Enabled);
        g.Tick(10);
        EXPECT_EQ(g.form.GameState, gsPlaying);
    }
}

TEST(StoreFailures, AFullDiskWhileSavingTheStoreKeepsTheOldFileWhole) {
    Scratch scratch;
    const fs::path file = scratch.Dir() / "store";
    const std::string kept = PlayedStore(file);
    RunResult r;
    // The run counts itself in the store; the disk is full before the new file is written.
    WithDiskFullAfter(64, [&] { r = RunWithStore(file.string(), "tick 3\n"); });
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Err, "store file " + file.string() + ": cannot write it; it keeps what it held\n");
    EXPECT_EQ(ReadAll(file), kept);
    EXPECT_FALSE(fs::exists(file.string() + ".new"));
}
