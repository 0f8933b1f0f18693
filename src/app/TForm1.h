// The main window as the game sees it: its components, the game's long-lived state and the
// window's handlers. One object per game, so a test can make a fresh game in one line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Fires the frame tick while enabled; the front end owns the clock.
struct FrameTimer {
    bool Enabled = true;
};

class TForm1 : public SpriteOwner {
public:
    // Builds the window's components (FormCreate included); nothing runs until FormShow.
    explicit TForm1(Platform& platform);
    ~TForm1() override;

    static constexpr const char* ApplicationTitle = "Gorbins Bad Zezi";
    static constexpr const char* HelpFile = "Gorbin.hlp";
    std::string Caption = "Gorbins bad trip";
    static constexpr int InitialOuterWidth = 355, InitialOuterHeight = 338;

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
    // Set by the settings store once it exists; off until then.
    bool FullScreen = false;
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
    // Plays a wave of the loaded sound set by name or by position; a name the set lacks
    // stays silent.
    void PlayWave(const std::string& name, bool wait = false);
    void PlayWaveAt(int position, bool wait = false);
    void DrawBackdrop();
    // Tells the player through a modal box; the answer is the button chosen.
    MsgButton ShowMessage(const std::string& text, MsgKind kind,
                          const std::vector<MsgButton>& buttons);

    // Every long-lived value by its name, for the headless runner's dumps.
    Json::Object DumpGlobals() const;

private:
    void FormCreate();
    void BuildMainMenu();
};
