// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontends/headless/HeadlessPlatform.h"

#include <algorithm>

// The outer size is clamped to at least the frame, so ClientWidth and ClientHeight never go
// negative: SetOuterSize(5, 100) gives an outer 8 by 100 and a client 0 by 54.
void HeadlessWindow::SetOuterSize(int width, int height) {
    outerWidth_ = std::max(width, FrameWidth);
    outerHeight_ = std::max(height, FrameHeight);
}

// Before Initialize or after Finalize nothing is recorded, and the wait flag is ignored because
// nothing is really heard.
void RecordingSound::Play(const WaveRef& wave, bool) {
    if (initialized_) Played.push_back(wave->Name);
}

void RecordingSound::Finalize() {
    initialized_ = false;
    StopMusic();
}

// Only the stream's size is kept, not its bytes, and a new tune always starts unpaused.
void RecordingSound::PlayMusic(const std::string& name, const std::string& ogg, bool loop) {
    if (!initialized_) return;
    Music = name;
    MusicBytes = ogg.size();
    MusicLoops = loop;
    MusicPaused = false;
}

void RecordingSound::StopMusic() {
    Music.clear();
    MusicBytes = 0;
    MusicLoops = MusicPaused = false;
}

// The text is recorded and reported before any answer is taken. With the queue empty the driver is
// never asked. A queued empty answer hands the box to Driver, and if Driver also returns none the
// box takes its first button, or OK when it has no buttons.
MsgButton ScriptedBoxes::Show(const std::string& text, MsgKind kind, const std::vector<MsgButton>& buttons) {
    Shown.push_back(text);
    if (Reporter) Reporter(text, kind);
    if (!Answers.empty()) {
        std::optional<MsgButton> answer = Answers.front();
        Answers.pop_front();
        if (!answer && Driver) answer = Driver();
        if (answer) return *answer;
    }
    return buttons.empty() ? MsgButton::OK : buttons.front();
}

// The outer window is saved and put back so a modal window opened inside another leaves Showing
// pointing at the outer one again.
void ScriptedForms::ShowModal(MailForm& form) {
    MailForm* const outer = Showing;
    Showing = &form;
    ++Shown;
    if (Driver) Driver(form);
    if (!form.ModalResult) form.ModalResult = MsgButton::Cancel;
    Showing = outer;
}

// Every call is recorded, even one that finds no queued folder and returns none.
std::optional<std::string> ScriptedForms::ChooseFolder(const std::string& caption, const std::string& start,
                                                       const std::vector<std::string>& places) {
    FolderChoosers.push_back({caption, start, places});
    if (Folders.empty()) return std::nullopt;
    std::string chosen = std::move(Folders.front());
    Folders.pop_front();
    return chosen;
}

// Machine is declared last in the class, so the members it is given references to are already
// constructed.
HeadlessPlatform::HeadlessPlatform(std::string dataDir)
    : Machine{Window, Boxes, Sound, Store, Desktop, std::move(dataDir), std::nullopt, Mail, Forms} {}
