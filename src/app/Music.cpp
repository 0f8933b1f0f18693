// SPDX-License-Identifier: GPL-3.0-or-later
// The music: which tune the screen showing asks for, the "Play music" and "Volume" options.
// Tunes are Ogg Vorbis files of the data folder, named after the tune; one that is missing
// leaves the game silent, never stopped, since the game plays as well without music.
#include <string>

#include "app/TForm1.h"
#include "platform/SetFile.h"

void TForm1::ChooseMusic(const std::string& tune, bool loop) {
    if (tune == Music && loop == MusicLoops && !tune.empty()) {
        PauseMusic(false);  // a tune asked for again plays on from where it is
        return;
    }
    Music = tune;
    MusicLoops = loop;
    StartMusic();
}

void TForm1::StartMusic() {
    std::string ogg;
    MusicStarted = !Music.empty() && MusicOn && SoundOn && ReadFileBytes(DataFilePath(Music + ".ogg"), ogg);
    if (MusicStarted)
        DXSound1.PlayMusic(Music, ogg, MusicLoops);
    else
        DXSound1.StopMusic();
}

void TForm1::PauseMusic(bool paused) { DXSound1.PauseMusic(paused); }

Json TForm1::MusicHeard() const {
    return MusicStarted ? Json(Music) : Json();
}

void TForm1::PlayMusic1Click() {
    MusicOn = !MusicOn;
    if (MenuItem* item = MainMenu1.ByName("PlayMusic1")) item->Checked = MusicOn;
    StartMusic();
    if (Paused != 0) PauseMusic(true);
    SaveSettings();
}

void TForm1::VolumeClick(int percent) {
    Volume = percent;
    for (int step : VolumeSteps)
        if (MenuItem* item = MainMenu1.ByName("Volume" + std::to_string(step))) item->Checked = step == percent;
    DXSound1.SetVolume(Volume);
    SaveSettings();
}
