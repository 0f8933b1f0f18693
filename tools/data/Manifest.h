// SPDX-License-Identifier: GPL-3.0-or-later
// The text manifests under assets/sets/ that describe every picture and sound set.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

struct PictureSource {
    std::string Name;
    int Width = 0, Height = 0;
    int PatternWidth = 0, PatternHeight = 0;
    std::optional<Colour> Transparent;
    std::string Look = "numbered";     // how the picture is drawn (see Looks.h)
    std::vector<std::string> LookArgs;
    std::vector<Colour> Colours;       // empty: the look's own palette
    int Line = 0;                      // where the item starts, for messages
};

// One voice of a sound: a "tone" line (a shape gliding through frequency steps) or a "notes"
// line (a tune, one note after another).
struct WaveLayer {
    enum class Kind { Tone, Notes };
    Kind What = Kind::Tone;
    std::string Shape;                 // sine, square, triangle, saw or noise
    // Tone: each step lasts an equal share of the layer and glides from its first to its last
    // frequency (one number: a steady note).
    struct Step { double From = 0, To = 0; };
    std::vector<Step> Steps;
    // Notes: frequency in Hz (0 for a rest) and length in beats.
    struct Note { double Hz = 0; int Beats = 1; };
    std::vector<Note> Notes;
    double BeatMs = 0;
    // Options (key=value after the steps or notes).
    double Level = 1.0;                // share in the mix
    double AttackMs = 3;
    double DecayMs = 0;                // 0: held; otherwise falls to a twentieth over this time
    double StartMs = 0, ForMs = 0;     // where the layer sounds; ForMs 0: to the end
    double VibratoHz = 0, VibratoCents = 0;
    double Duty = 0.5;                 // square waves only
    std::vector<int> Arp;              // semitone offsets cycled every ArpMs
    double ArpMs = 40;
};

struct WaveSource {
    std::string Name;
    int LengthMs = 0;
    double GainDb = 0;                 // against the loudness every wave is brought to
    std::vector<WaveLayer> Layers;
    int Line = 0;
};

struct SetSource {
    enum class Kind { Pictures, Sounds };
    Kind What = Kind::Pictures;
    std::string Name;                  // written as Name + ".cn" or ".cm"
    std::string Path;                  // the manifest
    std::vector<PictureSource> Pictures;
    std::vector<WaveSource> Waves;

    std::string FileName() const { return Name + (What == Kind::Pictures ? ".cn" : ".cm"); }
};

// Parses one manifest; false with "path:line: reason" on any mistake.
bool ParseManifest(const std::string& path, const std::string& text, SetSource& out,
                   std::string& error);
// Every *.set file in `dir`, in name order.
bool LoadManifests(const std::string& dir, std::vector<SetSource>& out, std::string& error);
