// SPDX-License-Identifier: GPL-3.0-or-later
// A long run of the whole game with random input from fixed seeds: held and typed keys, menu
// commands, answers to every box, the mail window, quitting and starting again. On every tick
// it checks what must always hold; at the end, that every screen was reached.
//
// The normal run is short (20,000 ticks over two seeds). The full soak:
//   GORBIN_SOAK_TICKS=200000 ctest -R Soak --output-on-failure -V
// prints its figures (ticks, screens, peak sprites, peak memory) either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/TForm1.h"
#include "data/CodeFile.h"
#include "enemies/Tama.h"
#include "frontends/headless/HeadlessPlatform.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Far above anything a level makes (a bomb in a big group brings about 1800), far below
// what a sprite left behind every tick would pile up to.
constexpr int kSpriteLimit = 4000;
// What a screen may hold just after it opened: the screens build a few dozen at most.
constexpr int kFreshScreenLimit = 60;

long long SoakTicks() {
    const char* text = std::getenv("GORBIN_SOAK_TICKS");
    const long long ticks = text ? std::atoll(text) : 0;
    return ticks > 0 ? ticks : 20'000;
}

// The peak resident memory of the process so far, in kB.
long PeakMemoryKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Boxes answered as a player might: any of the buttons offered.
class RandomBoxes : public MessageBoxes {
public:
    explicit RandomBoxes(std::mt19937_64& rng) : rng_(rng) {}
    int Shown = 0;
    // The answer to the next box, when it offers it.
    std::optional<MsgButton> Next;

    MsgButton Show(const std::string&, MsgKind, const std::vector<MsgButton>& buttons) override {
        ++Shown;
        const std::optional<MsgButton> wanted = std::exchange(Next, std::nullopt);
        if (wanted && std::find(buttons.begin(), buttons.end(), *wanted) != buttons.end()) return *wanted;
        if (buttons.empty()) return MsgButton::OK;
        return buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(rng_)];
    }

private:
    std::mt19937_64& rng_;
};

// A mail server that takes some messages and fails others, at once.
class CoinMail : public MailClient {
public:
    explicit CoinMail(std::mt19937_64& rng) : rng_(rng) {}
    int Sent = 0, Failed = 0;

    bool Send(const MailMessage&, std::string& error) override {
        if (rng_() % 2) {
            ++Sent;
            return true;
        }
        ++Failed;
        error = "refused";
        return false;
    }

private:
    std::mt19937_64& rng_;
};

using test_files::WorkingFolder;

struct Figures {
    long long Ticks = 0;
    std::set<std::string> Screens;
    int PeakSprites = 0;
    int Starts = 0, Games = 0, StageClears = 0, HighestLevel = 0, MailWindows = 0, Snapshots = 0;
};

const std::map<int, std::string> kScreenNames = {
    {gsLogoIntro, "logo intro"}, {gsTitle, "title"},         {gsLevelCode, "level code"},
    {gsPlaying, "playing"},      {gsStageClear, "stage clear"}, {gsGameOver, "game over"},
    {gsEnterInitials, "initials"}, {gsHallOfFame, "hall of fame"}, {gsCredits, "credits"},
    {gsEnding, "ending"},
};

const char* const kMenuCommands[] = {
    "Reset",        "Save Snapshot",  "Export Highscorelist", "Clear Highscorelist",
    "Pause",        "Quit",           "High Fx mode",         "Low Fx mode",
    "Stretch Surface", "Wait vertical blank", "FullScreen",   "Play sound",
    "Contents",     "Visit Zephsoft",
};

constexpr InputBit kKeys[] = {InputBit::Up,      InputBit::Down,    InputBit::Left,   InputBit::Right,
                              InputBit::Button1, InputBit::Button2, InputBit::Button9};

// How the player behaves for a while: leaves the game alone (the attract cycle runs), plays
// with purpose (codes, auto-fire, initials), or mashes everything.
enum class Mood { Idle, Purpose, Mash };

class Soak {
public:
    Soak(std::uint64_t seed, Figures& figures)
        : rng_(seed), boxes_(rng_), mail_(rng_), headless_(GORBIN_DATA_DIR),
          machine_{headless_.Window, boxes_, headless_.Sound,   headless_.Store, headless_.Desktop,
                   GORBIN_DATA_DIR,  seed,   mail_,            headless_.Forms},
          figures_(figures) {
        headless_.Forms.Driver = [this](MailForm& form) { DriveMailWindow(form); };
        Start();
        for (int n = 1; n <= 121; ++n) codes_.push_back(game_->CodeForLevel(n));
    }

    // Runs until `ticks` frame ticks have passed.
    void Run(long long ticks) {
        for (long long done = 0; done < ticks;) {
            if (--moodLeft_ <= 0) PickMood();
            Act();
            if (game_->Closed || headless_.Window.CloseRequested) {
                Restart();
                continue;
            }
            if (!game_->DXTimer1.Enabled) {
                // Only a pause stops the game; the player resumes it sooner or later.
                ASSERT_NE(game_->Paused, 0) << "the timer stopped outside a pause";
                if (rng_() % 50 == 0) Menu("Pause");
                continue;
            }
            game_->DXTimer1Timer(1 + int(rng_() % 40));
            ++done;
            ++figures_.Ticks;
            if (game_->Closed || headless_.Window.CloseRequested) {
                Restart();
                continue;
            }
            CheckTick();
            if (HasFatalFailure()) return;
        }
    }

private:
    bool HasFatalFailure() const { return ::testing::Test::HasFatalFailure(); }

    void Start() {
        headless_.Window = HeadlessWindow{};
        game_ = std::make_unique<TForm1>(machine_);
        game_->FormShow();
        ++figures_.Starts;
        lastState_ = -1;
    }

    // Quit or the window's close: the store stays, the next start reads it.
    void Restart() {
        if (!game_->Closed) game_->FormCloseQuery();
        game_.reset();
        Start();
    }

    int Living() const {
        const TSpriteEngine& engine = game_->DXSpriteEngine1;
        int living = 0;
        for (int i = 0; i < engine.Count(); ++i)
            if (!engine.At(i).Dead()) ++living;
        return living;
    }

    void CheckTick() {
        TForm1& g = *game_;
        const auto screen = kScreenNames.find(g.GameState);
        ASSERT_NE(screen, kScreenNames.end()) << "GameState " << int(g.GameState);
        figures_.Screens.insert(screen->second);
        if (g.Paused != 0 && g.GameState == gsPlaying) figures_.Screens.insert("pause");

        const int living = Living();
        figures_.PeakSprites = std::max(figures_.PeakSprites, living);
        ASSERT_LE(living, kSpriteLimit);

        int enemies = 0;
        for (int i = 0; i < g.DXSpriteEngine1.Count(); ++i)
            if (dynamic_cast<const tTamasprite*>(&g.DXSpriteEngine1.At(i))) ++enemies;
        ASSERT_EQ(g.Field.EnemyCount, enemies);

        if (g.GameState != lastState_) {
            // A screen that opened this tick holds only what it built: nothing of the last one.
            if (g.GameState == gsTitle || g.GameState == gsLevelCode || g.GameState == gsEnterInitials) {
                ASSERT_LE(living, kFreshScreenLimit) << screen->second;
            }
            if (g.GameState == gsPlaying && lastState_ != gsStageClear) ++figures_.Games;
            if (g.GameState == gsStageClear) ++figures_.StageClears;
            if (g.GameState == gsPlaying)
                figures_.HighestLevel = std::max(figures_.HighestLevel, int(g.Field.LevelNo / 2));
            lastState_ = g.GameState;
        }
        // The records of sounds and opened pages would grow without end.
        if (headless_.Sound.Played.size() > 10'000) headless_.Sound.Played.clear();
        if (headless_.Desktop.Opened.size() > 1'000) headless_.Desktop.Opened.clear();
    }

    void PickMood() {
        const int roll = int(rng_() % 10);
        if (roll < 2) {
            mood_ = Mood::Idle;
            moodLeft_ = 1'600 + int(rng_() % 1'000);  // long enough for the credits
            // Back to the title first, so the attract cycle runs.
            if (game_->GameState != gsTitle && game_->GameState != gsHallOfFame) {
                boxes_.Next = MsgButton::Yes;
                Menu("Reset");
            }
        } else if (roll < 8) {
            mood_ = Mood::Purpose;
            moodLeft_ = 1'500 + int(rng_() % 4'000);
        } else {
            mood_ = Mood::Mash;
            moodLeft_ = 200 + int(rng_() % 1'500);
        }
        ReleaseAll();
        typing_.clear();
    }

    bool Chance(int inN) { return rng_() % std::uint64_t(inN) == 0; }

    void Hold(InputBit key) {
        if (held_.insert(key).second) game_->DXInput1.PhysicalDown(key);
    }
    void Release(InputBit key) {
        if (held_.erase(key)) game_->DXInput1.PhysicalUp(key);
    }
    void ReleaseAll() {
        for (InputBit key : std::set<InputBit>(held_)) Release(key);
    }
    // A short press: down now, up a few ticks later (Act lets go of buttons by chance).
    void Press(InputBit key) {
        Release(key);
        Hold(key);
    }

    void Menu(const std::string& caption) {
        if (caption == "Export Highscorelist") ++figures_.MailWindows;
        if (caption == "Save Snapshot") ++figures_.Snapshots;
        ASSERT_TRUE(game_->MainMenu1.Click(caption)) << caption;
        if (caption == "Save Snapshot") fs::remove_all("snapshots");
        // A paused game runs no ticks, so the pause counts as reached here.
        if (game_->Paused != 0 && game_->GameState == gsPlaying && !game_->DXTimer1.Enabled)
            figures_.Screens.insert("pause");
    }

    void Act() {
        TForm1& g = *game_;
        switch (mood_) {
        case Mood::Idle:
            // Now and then a pause or the mail window, as a player away from the keys would not.
            if (Chance(4'000)) Menu(Chance(2) ? "Export Highscorelist" : "Pause");
            break;
        case Mood::Mash:
            for (InputBit key : kKeys)
                if (Chance(12)) held_.count(key) ? Release(key) : Hold(key);
            if ((g.GameState == gsLevelCode || g.GameState == gsEnterInitials) && Chance(4))
                g.FormKeyDown(std::uint16_t(rng_() % 140));
            if (Chance(150)) Menu(kMenuCommands[rng_() % std::size(kMenuCommands)]);
            if (Chance(6'000)) headless_.Window.RequestClose();
            if (Chance(1'500)) g.StartGameAt(std::uint32_t(2 * (rng_() % 122)));
            break;
        case Mood::Purpose:
            Play();
            if (Chance(600)) Menu(kMenuCommands[rng_() % std::size(kMenuCommands)]);
            break;
        }
    }

    // Plays as someone who knows the game: starts games at chosen levels, fires, types initials.
    void Play() {
        TForm1& g = *game_;
        // Presses are short: a button held a few ticks is let go.
        if (held_.count(InputBit::Button1) && Chance(4)) Release(InputBit::Button1);
        switch (g.GameState) {
        case gsTitle:
        case gsHallOfFame:
        case gsCredits:
        case gsEnding:
        case gsGameOver:
            ReleaseAll();
            if (Chance(60)) Press(InputBit::Button1);
            break;
        case gsStageClear:
            ReleaseAll();
            if (g.Field.TimeLeft < 0 && Chance(30)) Press(InputBit::Button1);
            break;
        case gsLevelCode:
        case gsEnterInitials:
            ReleaseAll();
            Type(g.GameState == gsLevelCode);
            break;
        case gsPlaying: {
            // Volleys (button 2 fires while the cheat is on) between short walks, and a stone
            // aimed and thrown by hand now and then.
            const int phase = int((figures_.Ticks / 40) % 4);
            const InputBit want = phase % 2 == 0 ? InputBit::Button2
                                  : phase == 1   ? InputBit::Left
                                                 : InputBit::Right;
            for (InputBit key : {InputBit::Button2, InputBit::Left, InputBit::Right, InputBit::Up,
                                 InputBit::Down, InputBit::Button9})
                if (key != want) Release(key);
            Hold(want);
            if (Chance(25)) Press(InputBit::Button1);
            if (Chance(3'000)) Menu("Pause");
            // Gives up on a game now and then, for another.
            if (Chance(4'000)) {
                boxes_.Next = MsgButton::Yes;
                Menu("Reset");
            }
            break;
        }
        default:
            break;
        }
    }

    // Types a code, the cheat phrase or a name, a key every few ticks, then Enter.
    void Type(bool levelCode) {
        TForm1& g = *game_;
        if (typing_.empty()) {
            std::string text;
            if (!levelCode) {
                text = std::string(1 + rng_() % 10, 'A');
                for (char& c : text) c = char('A' + rng_() % 26);
            } else if (Chance(3)) {
                text = CodeFile::CheatPhrase;
            } else {
                // Early levels most; sometimes the last level, or the code the last level
                // hands out, which leads to the ending.
                const std::size_t level = Chance(5) ? 119 + rng_() % 2 : rng_() % 12;
                text = codes_[level];
            }
            while (!g.LevelCode.empty() && typing_.size() < 20) typing_.push_back(8);
            for (char c : text) typing_.push_back(std::uint16_t(std::uint8_t(c)));
            typing_.push_back(13);
            std::reverse(typing_.begin(), typing_.end());
        }
        if (Chance(3)) {
            const std::uint16_t key = typing_.back();
            typing_.pop_back();
            g.FormKeyDown(key);
        }
    }

    void DriveMailWindow(MailForm& form) {
        const int steps = 1 + int(rng_() % 4);
        for (int i = 0; i < steps && !form.ModalResult; ++i) {
            switch (rng_() % 6) {
            case 0: form.Edit1 = Chance(2) ? "me@example.net" : "x@y"; break;
            case 1: form.Edit2 = Chance(2) ? "Gorbin" : "G"; break;
            case 2: form.Memo1 = {"a note", "", "\xE4\xF6\xFC"}; break;
            case 3: form.CheckBox1 = !form.CheckBox1; break;
            case 4: form.Button1Click(); break;
            default: Chance(2) ? form.Button2Click() : form.Image3Click(); break;
            }
        }
    }

    std::mt19937_64 rng_;
    RandomBoxes boxes_;
    CoinMail mail_;
    HeadlessPlatform headless_;
    Platform machine_;
    Figures& figures_;
    std::unique_ptr<TForm1> game_;
    std::vector<std::string> codes_;
    std::set<InputBit> held_;
    std::vector<std::uint16_t> typing_;
    Mood mood_ = Mood::Purpose;
    int moodLeft_ = 0;
    int lastState_ = -1;
};

}  // namespace

TEST(Soak, RandomPlayThroughEveryScreenStaysSoundAndBounded) {
    WorkingFolder folder;
    const long long total = SoakTicks();
    const std::uint64_t seeds[] = {1, 2};
    Figures figures;
    for (std::uint64_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Soak soak(seed, figures);
        soak.Run(total / std::size(seeds));
        if (HasFatalFailure()) return;
    }

    std::string screens;
    for (const std::string& s : figures.Screens) screens += (screens.empty() ? "" : ", ") + s;
    std::printf("soak: %lld ticks; screens: %s\n"
                "soak: peak sprites %d, peak memory %ld kB; %d starts, %d games, %d stage clears, "
                "highest level %d, %d mail windows, %d snapshots\n",
                figures.Ticks, screens.c_str(), figures.PeakSprites, PeakMemoryKb(), figures.Starts,
                figures.Games, figures.StageClears, figures.HighestLevel, figures.MailWindows,
                figures.Snapshots);
    RecordProperty("ticks", std::to_string(figures.Ticks));
    RecordProperty("peak_sprites", figures.PeakSprites);

    std::set<std::string> every;
    for (const auto& [state, name] : kScreenNames) every.insert(name);
    every.insert("pause");
    EXPECT_EQ(figures.Screens, every);
    EXPECT_EQ(figures.Ticks, total / std::size(seeds) * std::size(seeds));
}
