// SPDX-License-Identifier: GPL-3.0-or-later
// The game's tunes: note sequences in assets/music/*.tune, played by the sound synthesiser and
// written as Ogg Vorbis files of Data/ (docs/set-files.md, "Music").
#pragma once

#include <string>
#include <vector>

#include "Manifest.h"

struct TuneSource {
    std::string Name;        // written as Name + ".ogg"
    std::string Path;
    bool Loops = true;       // false: played once
    double BeatMs = 0;
    int Beats = 0;           // every voice lasts exactly this many beats
    std::vector<WaveLayer> Voices;
};

// Every tune is brought to this RMS level over its whole length (of full scale), so the tunes
// sit together and well under the effects, unless that would take its peak above kMusicPeak.
constexpr double kMusicRms = 0.035, kMusicPeak = 0.5;
// The Ogg stream's serial number: fixed, so the same tune always gives the same bytes.
constexpr int kMusicStreamSerial = 0x47425a4d;

// Parses one tune; false with "path:line: reason" on any mistake.
bool ParseTune(const std::string& path, const std::string& text, TuneSource& out, std::string& error);
// Every *.tune file in `dir`, in name order.
bool LoadTunes(const std::string& dir, std::vector<TuneSource>& out, std::string& error);
// 22050 Hz mono samples (-1 to 1): one period of a looping tune, which joins its own start
// without a break, or the whole of a tune played once.
std::vector<float> RenderTune(const TuneSource& tune);
// Mono Ogg Vorbis of the samples; the same samples always give the same bytes.
std::string EncodeOggVorbis(const std::vector<float>& samples, int rate);
// The tune's .ogg file.
std::string BuildTuneBytes(const TuneSource& tune);
// Every tune of ASSETS/music into OUT_DIR, as NAME.ogg.
bool BuildMusic(const std::string& assetsDir, const std::string& outDir, std::string& error);
