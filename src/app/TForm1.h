// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the game sees it: its components, the game's long-lived state and the
// window's handlers. One object per game, so a test can make a fresh game in one line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bindings.h"
#include "platform/Bitmap.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/Json.h"
#include "platform/Menu.h"
#include "platform/Pictures.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/Sprites.h"
#include "platform/Waves.h"
#include "app/LogoIntro.h"
#include "data/LevelSource.h"
#include "data/Scoreboard.h"
#include "playfield/Playfield.h"
#include "screens/Credits.h"
#include "screens/Ending.h"
#include "screens/GameOver.h"
#include "screens/HallOfFame.h"
#include "screens/Initials.h"
#include "screens/Level.h"
#include "screens/LevelCode.h"
#include "screens/StageClear.h"
#include "screens/Title.h"

// The screen that is showing; no other value is in effect while the timer runs.
enum : std::uint8_t {
    gsPlaying = 0,
    gsEnding = 1,
    gsCredits = 2,
    gsHallOfFame = 3,
    gsTitle = 5,
    gsLevelCode = 6,
    gsStageClear = 7,
    gsGameOver = 8,
    gsLogoIntro = 9,
    gsEnterInitials = 11,
};

class TLetter;
class tstringsprite2;
class tmessage;
class tplayer;

// Fires the frame tick while enabled; the front end owns the clock.
struct FrameTimer {
    bool Enabled = true;
};

// Stops the frame timer while a command's box or window is up, and gives it back as it was
// found: a game paused before the command stays paused.
class TimerStopped {
public:
    explicit TimerStopped(FrameTimer& timer) : timer_(timer), wasEnabled_(timer.Enabled) {
        timer.Enabled = false;
    }
    ~TimerStopped() { timer_.Enabled = wasEnabled_; }
    TimerStopped(const TimerStopped&) = delete;
    TimerStopped& operator=(const TimerStopped&) = delete;
    // For a command that ends the game's run: the timer stays stopped.
    void KeepStopped() { wasEnabled_ = false; }
    // For a command that enters a screen of its own: the timer stays as that screen left it.
    void KeepAsLeft() { wasEnabled_ = timer_.Enabled; }

private:
    FrameTimer& timer_;
    bool wasEnabled_;
};

class TForm1;
// The game a sprite belongs to.
TForm1& GameOf(const TSprite& sprite);
TForm1& GameOf(const TSpriteEngine& engine);

class TForm1 : public SpriteOwner {
public:
    // Builds the window's components (FormCreate included); nothing runs until FormShow.
    explicit TForm1(Platform& platform);
    ~TForm1() override;

    static constexpr const char* ApplicationTitle = "Gorbins Bad Zezi";
    static constexpr const char* HelpFile = "Gorbin.hlp";
    std::string Caption = "Gorbins bad trip";
    static constexpr int InitialOuterWidth = 355, InitialOuterHeight = 338;
    // The window's client area for the title and play screens, from the logo's end on.
    static constexpr int ScreenClientWidth = 336, ScreenClientHeight = 320;
    // Where the player's settings are kept.
    static constexpr const char* SettingsKey = "Software\\Zephsoft\\Gorbin\\Settings";

    // ---- components ----
    Platform& Machine;
    GameDisplay DXDraw1;
    FrameTimer DXTimer1;
    TSpriteEngine DXSpriteEngine1;
    InputDevice DXInput1;
    SoundOutput& DXSound1;
    PictureCollection ImageList;
    PictureCollection FeatureList;
    WaveCollection DXWaveList1;
    Bitmap Tempdib;
    MainMenu MainMenu1;
    RandomGenerator Rng;
    // Typed keys reach FormKeyDown only while this is on.
    bool KeyPreview = false;

    // ---- state of the application shell ----
    std::uint8_t GameState = gsPlaying;
    bool FirstShow = true;
    int FrameExtraWidth = 0, FrameExtraHeight = 0;
    std::vector<std::string> LevelLines;
    // The animated backdrop shared by the attract and typing screens; never reset.
    int BackdropFrame = 0, BackdropDivider = 0;
    // Set by the settings store once it exists; these are its first-run values.
    bool FullScreen = false;
    bool StretchSurface = false;
    bool WaitVBlank = true;
    bool SoundOn = true;
    // The keys and pad inputs behind the input states; the front ends read them.
    Bindings Controls = Bindings::Defaults();
    int HighFx = 1;
    std::int32_t RunCount = 0;
    // Our own options beside those: music on or off, and the loudness of everything in percent.
    bool MusicOn = true;
    int Volume = 100;
    static constexpr int VolumeSteps[] = {100, 75, 50, 25};

    // ---- music (app/Music.cpp) ----
    // The tune the screen showing asks for ("title", "kr0" ... "kr9", "ending"), empty for
    // none; it is heard while sound and music are on.
    std::string Music;
    bool MusicLoops = true;
    // Whether the sound output was given the tune (its file read, sound and music on).
    bool MusicStarted = false;

    // ---- pause ----
    int Paused = 0;

    // ---- shared by the screens ----
    // Ticks of the attract and typing screens; the credits count on from the hall of fame's.
    int ScreenTicks = 0;
    // Where the last spark burst of the credits, the hall of fame or the ending came from.
    int FireworkCentre[2] = {};

    // ---- the parts the window owns ----
    Playfield Field;
    Scoreboard Scores;

    // ---- the screens, each entered with Enter() and ticked with Tick() ----
    LogoIntro Logo{*this};
    TitleScreen Title{*this};
    LevelCodeScreen CodeEntry{*this};
    LevelScreen Level{*this};
    StageClearScreen StageClear{*this};
    GameOverScreen GameOver{*this};
    InitialsScreen Initials{*this};
    HallOfFameScreen HallOfFame{*this};
    CreditsScreen Credits{*this};
    EndingScreen Ending{*this};

    // ---- the levels played: a pack's, or the built-in ones when it holds none ----
    // A pack set before start-up (the command line's) is played for that run; otherwise the
    // one the settings value "LevelPack" names.
    LevelPack Pack;
    int LastLevel() const { return Pack.Levels ? Pack.Levels : LevelFile::Records; }
    static constexpr const char* LevelPackValue = "LevelPack";
    // Where the last level code and the hall of fame of the levels played are kept: a pack's own
    // key, or the built-in levels' places.
    std::string LastCodeKey() const;
    std::string HallOfFameKey() const;
    // The folder the level-pack chooser offers first: the packs installed for the player.
    std::string PacksFolder;

    // ---- typed text: a level code, the initials, or the code a cleared stage gives ----
    std::string LevelCode;

    // ---- sprites the game keeps track of; empty once the engine has freed them ----
    SpriteRef<TLetter> ScoreLetters[7];
    SpriteRef<TLetter> LetterSlots[13];
    SpriteRef<TLetter> TimeUnitsDigit, TimeTensDigit, LevelUnitsDigit, LevelTensDigit;
    SpriteRef<tplayer> Player;
    SpriteRef<tstringsprite2> StageText;
    SpriteRef<tmessage> LevelMessage;
    // Set once the window has closed; nothing runs afterwards.
    bool Closed = false;

    // ---- handlers of the window ----
    void FormShow();
    void StartUp();
    // Closing is always allowed.
    bool FormCloseQuery();
    void DXDraw1Finalize();
    // A key going down, by its virtual-key code; reaches the game only while KeyPreview is on.
    void FormKeyDown(std::uint16_t key);
    void Quit1Click();
    void Contents1Click();
    void About1Click();
    void Reset1Click();
    // Reset's question; true when the player lets the running game go.
    bool ConfirmReset();
    // A level in play, or between two levels.
    bool GameRunning() const;
    void OpenLevelPack1Click();
    void BuiltinLevels1Click();
    // Plays `pack` from the title on (no levels: the built-in ones), with its own last code and
    // hall of fame, and keeps the choice in the settings.
    void SwitchLevels(LevelPack pack);
    void SaveSnapshot1Click();
    // Opens the score-mailing window (mail/).
    void ExportHighscorelist1Click();
    void ClearHighscores1Click();
    void Pause1Click();
    void High1Click();
    void low1Click();
    void DoStretch2Click();
    void DoHsync1Click();
    void FullScreen1Click();
    void Standard1Click();
    void Controls1Click();
    void PlayMusic1Click();
    void VolumeClick(int percent);

    // ---- settings (data/Settings.cpp) ----
    void LoadSettings();
    void SaveSettings();
    // The pack the settings name, unless one was set before start-up; a folder that is gone
    // or no longer packs gives the built-in levels and one warning box.
    void RestoreLevelPack();
    // The last level code of the levels played; a value of the wrong type goes into `unreadable`.
    void LoadLastCode(std::vector<std::string>& unreadable);

    // The maker's web address: a store value, so a packager can point it elsewhere.
    static constexpr const char* LinksKey = "Software\\Zephsoft\\Gorbin\\Links";
    static constexpr const char* WebsiteValue = "Website";
    static constexpr const char* DefaultWebsite = "https://zephsoft.example.org/";
    // The frame timer's handler, given whole milliseconds since the previous tick (>= 1).
    void DXTimer1Timer(int lag) { FrameTick(lag); }
    void FrameTick(int lag);

    // ---- helpers shared by the screens ----
    int Random(int n) { return Rng.Random(n); }
    // Loads "<name>.cn" / "<name>.cm" from the data folder; false (after telling the player
    // and asking the window to close) when the set is missing or damaged.
    bool LoadPictureSet(const std::string& name);
    bool LoadSoundSet(const std::string& name);
    // A file of the data folder.
    std::string DataFilePath(const std::string& fileName) const;
    // Tells the player that a data file the game cannot do without is missing or damaged,
    // and asks the window to close; the caller finishes its own work first.
    void DataFileFailed(const std::string& text);
    // The same for a file that is not there, named in the box; `resource` says what it held
    // ("gfx ressource" for pictures, "ressource" for the rest).
    void DataFileNotFound(const std::string& resource, const std::string& path);
    // Plays a wave of the loaded sound set by name or by position; a name the set lacks
    // stays silent.
    void PlayWave(const std::string& name, bool wait = false);
    void PlayWaveAt(int position, bool wait = false);
    void DrawBackdrop();
    // The screen's tune: a tune already playing plays on; "" for silence. Heard only while
    // sound and music are on.
    void ChooseMusic(const std::string& tune, bool loop = true);
    // Starts the chosen tune afresh, or stops the music, as the options say.
    void StartMusic();
    void PauseMusic(bool paused);
    // The tune heard now, or null.
    Json MusicHeard() const;
    // Tells the player through a modal box; the answer is the button chosen.
    MsgButton ShowMessage(const std::string& text, MsgKind kind,
                          const std::vector<MsgButton>& buttons);

    // ---- playing a level (screens/Level.cpp, data/LevelSetUp.cpp) ----
    bool SetUpLevel();
    bool ReadLevel();
    void PlaceEnemies();
    void ForgetScreenSprites();
    // Starts a game at the level LevelNo names, as Enter on the level-code screen does.
    void StartGameAt(std::uint32_t levelNo);
    // The play surface, and nothing left of the screen before.
    void PrepareForPlay();

    // ---- the title and typed text (screens/Title.cpp, app/KeyEntry.cpp) ----
    // A new game's score, and the title screen with nothing left of the screen before.
    void ResetToTitle();
    // Shows LevelCode on the letter slots: character k on slot k, at most 12.
    void ShowTypedText();

    // ---- level codes (data/LevelCodes.cpp) ----
    // LevelNo for a typed code: 2 x (its line in the code file, from 0); 0 for any other text.
    std::uint32_t LevelForCode(const std::string& code);
    // The code on line n (from 1), upper-cased; "0" when the file lacks it.
    std::string CodeForLevel(int n);

    // ---- matching (playfield/Groups.cpp) ----
    void ClearGroup(int col, int row, int value);
    void RewardGroup(int col, int row);

    // ---- score and text (effects/) ----
    // Adds to the score and shows it on the score letters.
    void AddScore(int points);
    void ShowBonusScore(int pattern, double x, double y);
    void DropBonuses(int count, int col, int row);
    // One bonus item tossed up from within a cell's reach of (x, y).
    void ScatterBonusItem(double x, double y);
    void ShowSmallScore(int group, double x, double y);
    void ShowTimeDigits();
    void DustBurst();
    // A ring of stars where an enemy goes: eight one way at power 2, eight back at power 3.
    void StarRing(double x, double y);

    // Every long-lived value by its name, for the headless runner's dumps, gathered from the
    // parts and listed in DumpOrder().
    Json::Object DumpGlobals() const;
    static std::vector<std::string> DumpOrder();

private:
    void FormCreate();
    void BuildMainMenu();
    std::vector<MenuItem> VolumeItems();
};
