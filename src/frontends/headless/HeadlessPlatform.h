// SPDX-License-Identifier: GPL-3.0-or-later
// The machine without a screen: recorded sounds and boxes, scripted answers, a window that
// exists only as numbers. Used by tests, tools and gorbin-headless.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/MemoryStore.h"
#include "platform/Services.h"
#include "platform/mail/SmtpMail.h"

class HeadlessWindow : public WindowHost {
public:
    // A frame like a typical desktop's: 8 pixels of border across, 46 of caption, menu bar
    // and border down, so the game's window arithmetic is exercised.
    static constexpr int FrameWidth = 8, FrameHeight = 46;

    bool CloseRequested = false;
    int Presents = 0;
    bool Visible = true;

    void RequestClose() override { CloseRequested = true; }
    int OuterWidth() const override { return outerWidth_; }
    int OuterHeight() const override { return outerHeight_; }
    int ClientWidth() const override { return outerWidth_ - FrameWidth; }
    int ClientHeight() const override { return outerHeight_ - FrameHeight; }
    void SetOuterSize(int width, int height) override;
    void ApplyDisplayOptions(unsigned) override {}
    void Present(const Bitmap&, unsigned) override { ++Presents; }
    void Hide() override { Visible = false; }
    void Show() override { Visible = true; }

private:
    int outerWidth_ = 355, outerHeight_ = 338;
};

class RecordingSound : public SoundOutput {
public:
    std::vector<std::string> Played;  // names of the waves heard, oldest first
    std::string Music;                // the tune heard now, empty for none
    std::size_t MusicBytes = 0;       // its Ogg Vorbis stream's size
    bool MusicLoops = false, MusicPaused = false;
    int Volume = 100;

    void Initialize() override { initialized_ = true; }
    void Finalize() override;
    bool Initialized() const override { return initialized_; }
    void Play(const WaveRef& wave, bool wait) override;
    void PlayMusic(const std::string& name, const std::string& ogg, bool loop) override;
    void StopMusic() override;
    void PauseMusic(bool paused) override { MusicPaused = paused && !Music.empty(); }
    void SetVolume(int percent) override { Volume = percent; }

private:
    bool initialized_ = false;
};

class ScriptedBoxes : public MessageBoxes {
public:
    // Used up one per box. An empty answer leaves the box open to `Driver`, which plays the
    // player's part while the box is up (the frame timer may go on ticking behind it) and
    // returns the button chosen.
    std::deque<std::optional<MsgButton>> Answers;
    std::function<std::optional<MsgButton>()> Driver;
    std::vector<std::string> Shown;  // texts, oldest first
    // Told of every box as it comes up, before it is answered.
    std::function<void(const std::string& text, MsgKind kind)> Reporter;

    // A box with no queued answer, or one the driver leaves unanswered, takes its first button.
    MsgButton Show(const std::string& text, MsgKind kind,
                   const std::vector<MsgButton>& buttons) override;
};

class RecordingShell : public Shell {
public:
    std::vector<std::string> Opened;  // URLs, and "help" for the help contents

    void OpenUrl(const std::string& url) override { Opened.push_back(url); }
    void OpenHelp() override { Opened.push_back("help"); }
};

// Modal windows without a screen: while one is up, `Driver` plays the player's part (a test's
// steps, or the runner's next script lines).
class ScriptedForms : public FormHost {
public:
    std::function<void(MailForm&)> Driver;
    MailForm* Showing = nullptr;  // the window up now
    int Shown = 0;

    // A window the driver leaves open is closed as the system would close it.
    void ShowModal(MailForm& form) override;
    void Repaint(MailForm&) override {}

    // Folder choosers take these answers one each, oldest first; with none left the player
    // cancels. Each chooser's opening folder and places are kept, oldest first.
    std::deque<std::string> Folders;
    struct FolderChooser {
        std::string Caption, Start;
        std::vector<std::string> Places;
    };
    std::vector<FolderChooser> FolderChoosers;
    bool ChoosesFolders() const override { return true; }
    std::optional<std::string> ChooseFolder(const std::string& caption, const std::string& start,
                                            const std::vector<std::string>& places) override;
};

class HeadlessPlatform {
public:
    explicit HeadlessPlatform(std::string dataDir);

    HeadlessWindow Window;
    ScriptedBoxes Boxes;
    RecordingSound Sound;
    MemoryStore Store;
    RecordingShell Desktop;
    SmtpMail Mail;
    ScriptedForms Forms;
    Platform Machine;
};
